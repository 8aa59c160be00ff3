// The primitive batcher: effects, particles, overlays and tools record small
// dynamic primitives (polylines, strips, quads) as records in their draw
// context's arena with a sort item in the Context of that context's worker
// slot; the flush sorts every Context's items, cuts them into batches of equal
// state and records one indexed draw per batch (sPrimFlush.cpp). Recording
// lives in sPrimRecord.cpp, the direct model draws in sPrimModel.cpp.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/app/sApp.h"
#include "core/math/ZeMatrix.h"
#include "core/object/cSystem.h"
#include "render/trans/cTrans.h"

class ZeAllocator;
class rModel;
class rTexture;

class sPrim : public cSystem {
  ZE_DTI_DECLARE(sPrim)
public:
  static constexpr u32 kContextNum = 8;
  static constexpr u32 kSubSceneNum = 32;
  static constexpr u32 kTextureSetMax = 1024;  // entry 0 is never used
  static constexpr u32 kDefaultItemCapacity = 65536;
  static constexpr u32 kScreenSubScene = 31;

  // Primitive types (word 0 bits 0-4).
  enum Type : u32 {
    kTypeLine = 1,
    kTypeStrip = 2,
    kTypeStripTextured = 3,
    kTypeQuad = 4,
    kTypeLineNoFog = 9,
    kTypeStripNoFog = 11,
    kTypeScreenQuad = 13,
  };
  // Primitive flags (word 1).
  enum Flag : u32 {
    kFlagMode3 = 0x1,
    kFlagNoReduction = 0x2,
    kFlagNoDigit4 = 0x4,
    kFlagNoDepthTest = 0x8,
    kFlagDepthWrite = 0x10,
    kFlagOcclusion = 0x20,
    kFlagAlphaWrite = 0x40,
    kFlagLighting = 0x80,
    kFlagSoftDepth = 0x100,
    kFlagVolume = 0x200,
    kFlagMode4 = 0x400,
    kFlagParallax = 0x800,
    kFlagNoFog = 0x1000,
    kFlagFlipU = 0x2000,
    kFlagFlipV = 0x4000,
    kFlagTurn = 0x8000,
    kFlagFresnel = 0x10000,
    kFlagCullFront = 0x20000,
    kFlagDigit7 = 0x40000,
    kFlagUVClamp = 0x80000,
    kFlagMode8 = 0x100000,
    kFlagMode9 = 0x200000,
    // Flags whose records carry a copy of the Context's state set.
    kFlagStateSet = kFlagOcclusion | kFlagLighting | kFlagFresnel | kFlagUVClamp,
    // Flags that never split a batch.
    kFlagNoSplit = kFlagFlipU | kFlagFlipV | kFlagTurn,
  };

  // Two words callers prepare once: word 0 holds the type (bits 0-4), the
  // blend operation (5-7), source and destination factors (8-11, 12-15) and
  // the texture-set index (16-31); word 1 the flags.
  struct Param {
    u32 mWord0 = 0;
    u32 mWord1 = 0;
  };
  // Source SRC_ALPHA, destination INV_SRC_ALPHA, operation ADD.
  static const Param DefaultParam;

  struct Item {
    u32 mKey;
    void* mpRecord;
  };

  // What the state-set members point at.
  struct LightPoint {
    f32 mPos[3];
    u32 mLightMask;
  };
  struct StateSet {
    const LightPoint* mpLight = nullptr;    // member 0
    const ZeVector4* mpOcclusion = nullptr; // member 1
    const f32* mpFresnel = nullptr;         // member 2: two floats
    const ZeVector4* mpUVClamp = nullptr;   // member 3
    const void* member(u32 i) const;
  };

  // 32 bytes, copied unchanged into the vertex buffer.
  struct Vertex {
    f32 mPos[3];
    u8 mColour[4];  // R, G, B, A
    s16 mUV[4];     // u, v, z-term, w-term
    u8 mTex1[4];
    u8 mTex2[4];
  };

  // The prepared vertex of a quad as the effect and interface writers hand
  // it over: position, colour word (0xAARRGGBB), normalised texture
  // coordinates, size, value and spare bytes, and two directions.
  struct QuadVertex {
    f32 mPos[3];
    u32 mColour;
    f32 mU, mV;
    f32 mSize;
    u16 mValue;
    u8 mExtra;
    u8 mSpare;
    f32 mDirA[4];
    f32 mDirB[4];

    // A texture coordinate in 4.12 fixed point: the low 16 bits of the
    // truncated value, as the processor converts it (0 out of range).
    static s16 toFixed12(f32 v) {
      const f32 scaled = v * 4096.0f;
      return scaled >= -2147483648.0f && scaled < 2147483648.0f ? s16(s32(scaled)) : s16(0);
    }
  };

  // A vertex of the interface's text quads: screen position, colour word
  // (0xAARRGGBB) and normalised texture coordinates.
  struct ColourVertex {
    f32 mPos[3] = {};
    u32 mColour = 0;
    f32 mU = 0, mV = 0;
  };

  // Header of a primitive record; the vertices follow it directly.
  struct alignas(16) Record {
    u32 mWord0;
    u32 mWord1;
    u32 mCount;
    const StateSet* mpState;
    Vertex* vertices() { return reinterpret_cast<Vertex*>(this + 1); }
    const Vertex* vertices() const { return reinterpret_cast<const Vertex*>(this + 1); }
  };

  struct TextureSet {
    rTexture* mpBase = nullptr;
    rTexture* mpNormal = nullptr;
    rTexture* mpMask = nullptr;
    // Set after the three pointers: searches skip an entry still being written.
    std::atomic<u32> mReady{0};
  };

  struct SubSceneView {
    static constexpr u32 kViewParamNum = 9;
    // Written by the first worker that claims the view.
    std::atomic<u32> mClaim{0};
    std::atomic<u32> mCaptured{0};
    ZeMatrix mView;
    ZeMatrix mProj;
    s32 mRect[4];
    cTrans::Param mViewParam[kViewParamNum];
    f32 mClipPlane[4];
    u8 mClipEnable;
  };

  // A decal vertex as the decal unit hands it over.
  struct DecalVertex {
    f32 mPos[3];
    u32 mColour;  // 0xAARRGGBB
    u16 mWord;
    u8 mByte;
    f32 mU, mV;
    f32 mNormal[3];
    f32 mTangent[3];
  };

  struct Job {
    u32 mIndex;
    const Item* mpItem;
    u32 mItemNum;
    u32 mBatchEnds;
    u32 mDepthSplits;
    u32 mSizeSplits;
    u32 mStateChanges;
    u32 mTextureBatches;
  };

  class Context;

  explicit sPrim(u32 itemCapacity = kDefaultItemCapacity);
  ~sPrim() override;
  static sPrim* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;

  // ---- Recording (sPrimRecord.cpp).
  Context* begin(cTrans* trans, u32 phase, const void* owner);
  Context* beginSimple(cTrans* trans, u32 mode, const void* owner);
  // The index (1-1,023) of the set holding exactly these three, added when
  // missing; 0 when the table is full.
  u32 registerTextureSet(rTexture* base, rTexture* normal, rTexture* mask);
  void toVirtualScreen(s32 out[2], const s32 in[2]) const;
  void rectToVirtualScreen(s32 out[4], const s32 in[4]) const;
  // A viewport (pixels) in the screen layout's virtual units, and the
  // scales that take a point projected into it (viewport pixels) there.
  struct VirtualViewport {
    s32 mRect[4];
    f32 mWidth, mHeight, mToWidth, mToHeight;
  };
  VirtualViewport virtualViewport(const s32 viewport[4]) const;
  void setDepthBlendRange(f32 nearStart, f32 nearEnd, f32 farStart, f32 farEnd);
  // "DepthBlend": the near start, 1 / the near range, the far start, 1 / the far range.
  void getDepthBlend(f32 out[4]) const;

  // ---- Frame (sPrimFlush.cpp).
  void beginFrame();
  void flush(cTrans** contexts);

  Context* getContext(u32 i) const { return i < kContextNum ? mpContext[i] : nullptr; }
  const TextureSet& getTextureSet(u32 i) const { return mTextureSet[i < kTextureSetMax ? i : 0]; }
  const SubSceneView& getSubSceneView(u32 s) const { return mSubSceneView[s & 31]; }
  u32 getJobNum() const { return mJobNum; }
  // What the flush refused: items past the merged buffer's room, and whole
  // flushes without scratch memory.
  u32 getMergeDropped() const { return mMergeDropped; }
  u32 getScratchFailures() const { return mScratchFailures; }
  // The allocator of the flush's scratch buffer (null: the "Global" slot).
  // The scratch held from the allocator before goes back to it here.
  void setScratchAllocator(ZeAllocator* allocator) {
    if (allocator != mpScratchAllocator) releaseScratch();
    mpScratchAllocator = allocator;
  }

  // ---- Members, in the system's order.
  bool mEnableFog = false;
  bool mOverwriteFog = false;
  u32 mPrimNum = 0;
  u32 mDrawPrimitiveNum = 0;
  u32 mDrawSplitNum = 0;
  u32 mDepthSplitNum = 0;
  u32 mStateChangeNum = 0;
  u32 mTextureChangeNum = 0;
  f32 mNearStart = 256.0f, mNearEnd = 512.0f, mFarStart = 1024.0f, mFarEnd = 2048.0f;
  u32 mReductionDist = 2000;
  f32 mVolumeScale = 10.0f;
  f32 mParallaxScale = 1.0f;
  u32 mParallaxMinLoop = 4;
  u32 mParallaxMaxLoop = 64;
  f32 mParallaxFadeStart = 800.0f;
  f32 mParallaxFadeEnd = 1000.0f;
  u32 mVolumeEnable = 1;  // the "EffectQuality" item
  bool mParallaxEnable = true;
  bool mForceToneMap = false;
  SubSceneView mSubSceneView[kSubSceneNum];
  Context* mpContext[kContextNum] = {};
  Item* mpItemBuffer = nullptr;
  u32 mItemCapacity = 0;
  Item* mpMergedBuffer = nullptr;
  u32 mMergedNum = 0;
  u32 mTechnique = 0;
  TextureSet mTextureSet[kTextureSetMax];
  std::atomic<u32> mTextureSetNum{0};
  rTexture* mpEnvMap = nullptr;
  sApp::Size mScreenSize = {1280, 720};
  u32 mScreenLayout = 0;
  bool mTrans = true;
  cTrans::VertexDecl* mpVertexDecl = nullptr;
  f32 mSceneClampRange = 0.005f;
  // Raised to 1 by the game's event player when an event ends: the
  // batcher's state is renewed for the scene the event hands back.
  u8 mEventEndFlag[2] = {};

  // Parameter ids of the batcher's own names.
  enum ParamName : u32 {
    kViewZ, kInvViewportSize, kInvTextureSize, kZofsTrans, kDepthBlend, kParallaxFactor, kParallaxFade,
    kPrimUVClamp, kSceneUVClamp, kVolumeDepth, kSceneClampRange, kPrimType0, kPrimType1, kPrimType2,
    kPrimDepthBlend, kBasePointSampler, kBaseLinearSampler, kNormalLinearSampler, kMaskLinearSampler,
    kDepthPointSampler, kSceneSampler, kParamNameNum
  };
  u32 mParamId[kParamNameNum] = {};

  // ---- Flush steps (sPrimFlush.cpp), named for tests.
  static void sortItems(Item* items, Item* scratch, u32 count);
  // Merges sorted lists, descending; equal keys take the higher list first.
  static u32 mergeLists(Item* out, u32 room, Item* const* lists, const u32* counts, u32 listNum);
  void runBatchJob(cTrans* trans, Job* job);
  static u32 blendWord(u32 word0);
  // The pass state's scene colour and depth targets and its second depth
  // target, each may be none.
  static cTrans::TextureBase* sceneColourOf(const cTrans* trans);
  static cTrans::TextureBase* sceneDepthOf(const cTrans* trans);
  static cTrans::TextureBase* secondDepthOf(const cTrans* trans);
  static u32 shaderMode(u32 flags);

private:
  friend class Context;
  struct BatchState;
  static void sortJob(void* object, std::uintptr_t arg);
  static void batchJob(void* object, void* context, std::uintptr_t arg);
  void clearSubSceneViews();
  void captureSubScene(cTrans* trans, u32 subScene);
  void applySubScene(cTrans* trans, u32 subScene);
  void selectVariation(cTrans* trans, u32 word0, u32 flags);
  void setBlendWord(cTrans* trans, u32 word0);
  void emitBatch(cTrans* trans, u32 type, const Item* first, u32 primNum, u32 vertexNum, u32 indexNum);
  void endBatch(cTrans* trans, BatchState& b, Job* job, bool counted);
  void registerItem();
  u32 getVolumeEnableItem() { return mVolumeEnable; }

  static sPrim* spInstance;
  u32 mJobNum = 1;
  u32 mMergeDropped = 0;
  u32 mScratchFailures = 0;
  ZeAllocator* mpScratchAllocator = nullptr;
  // Scratch of the flushes, kept from one to the next (grown, never shrunk)
  // with the heap it came from, so a frame like the last allocates nothing.
  Item* mpScratch = nullptr;
  u32 mScratchCapacity = 0;
  ZeAllocator* mpScratchHeap = nullptr;
  void releaseScratch();
  u32 mSortOffset[kContextNum] = {};
  Job* mpJobs = nullptr;
};

// One per worker slot: the slice of the item storage that its draw context's
// writers append to, and the state they read while recording.
class sPrim::Context : public ZeObject {
public:
  Context() = default;

  // ---- Recording protocol, for writers elsewhere.
  // The depth key of a caller's value: -1 (drop) for a negative one, else at
  // most 32767; 0x8000 asks for the first vertex's depth (world writers).
  s32 depthKeyOf(s32 priority, const f32* firstVertex) const;
  // Takes a record of `vertexNum` vertices from the arena and appends its
  // item; null (dropped, counted) when the arena, the slice or the count
  // says no. The record's words are filled; the vertices are the caller's.
  Record* recordPrimitive(const Param& param, u32 type, u32 textureSet, u32 count, u32 vertexNum, s32 depthKey);
  // A 16-byte copy of the state set for flags that need it, else null.
  const StateSet* pushTextureState(const Param& param);

  void drawRect(f32 x, f32 y, f32 w, f32 h, f32 z, u32 colour, const Param& param, s32 priority, s16 tag);
  void drawRectUV(const f32 rect[4], f32 z, u8 tag2, const u16 uv[4], u32 colour, const Param& param, s32 priority,
                  s16 tag);
  void drawDecalTriangle(const DecalVertex& a, const DecalVertex& b, const DecalVertex& c, u8 tag2, s16 tag,
                         s32 priority, Param param);
  // The last corner of a single-colour quad: its position, then the colour
  // word (0xAARRGGBB) of the whole quad.
  struct ColourCorner {
    ZeVector3 mPos;
    u32 mColour;
  };
  // The quad recorders (sPrimQuad.cpp) share one path: depth 0x8000 sorts as
  // 0, a negative depth records nothing, a larger one sorts as 0x7fff; above
  // the fill limit, or without arena room for the record and its state copy,
  // nothing is taken. Corners run top-left, top-right, bottom-left,
  // bottom-right.
  // One quad of a single colour without a texture set (the letterbox bars):
  // a four-vertex strip of type 11.
  void drawQuad(const ZeVector3& c0, const ZeVector3& c1, const ZeVector3& c2, const ColourCorner& c3, u32 stateWord,
                u32 flags, s32 depth);
  // One screen quad of four prepared vertices textured with the current
  // texture set (the flat layout sprites).
  void drawQuad(const QuadVertex* vertices, u32 stateWord, u32 flags, s32 priority);
  // The message system's glyph quad: four vertices in quad order recorded
  // as a strip, state word from render word 1 (sPrimQuad.cpp).
  void drawQuadVertices(const ColourVertex* vertices, u32 renderWord1, u32 renderWord2, s32 priority);
  // One line of two points, and a line strip through n prepared vertices
  // (nothing for fewer than 2) (sPrimLine.cpp).
  void drawLine(const f32 p0[3], const f32 p1[3], u32 colour, const Param& param, s32 priority);
  void drawLineStrip(const QuadVertex* vertices, u32 n, const Param& param, s32 priority);

  // ---- Direct model draws (sPrimModel.cpp).
  void bindEffectMaterial(rModel* model, u32 lightMask, const ZeVector4& position, s32 keyOffset);
  // False when nothing was recorded (no model, a primitive, material or
  // vertex offset outside the model, or no arena room).
  bool drawModelPrimitive(const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity, const Param& param,
                          u32 volume, f32 fresnelW, const f32 uvScroll[2]);

  u32 mCapacity = 0;
  u32 mItemNum = 0;
  Item* mpItem = nullptr;
  cTrans* mpTrans = nullptr;
  ZeVector4 mViewZ = {0, 0, 0, 0};
  u32 mTextureSetNo = 0;
  u32 mKeyHigh = 0;
  u8 mKeyLow = 0;
  u32 mArenaLimit = 0;
  StateSet mState;
  s32 mModelMaterial = -1;
  rModel* mpModel = nullptr;
  s32 mModelKeyOffset = 0;
  // Primitives refused because the slice was full, and direct model draws
  // refused for indices outside the model.
  u32 mFullDropped = 0;
  u32 mModelRefused = 0;
  // Primitives refused for want of arena room (past the context's limit,
  // or the record or its state copy not fitting).
  u32 mArenaDropped = 0;
};
