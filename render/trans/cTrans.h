// The draw context: every draw routine records its requests here as command
// records (cTransCommand.h) with a sort key, carved from the context's slice of
// the frame arena; the renderer sorts, merges and translates them one frame
// later. The device resource elements that records refer to are nested in the
// class (cTransElement.h, cTransTexture.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/math/ZeMatrix.h"
#include "core/object/ZeObject.h"

namespace gpu {
class Buffer;
class ShaderResourceView;
}  // namespace gpu
class rTexture;

class cTrans : public ZeObject {
  ZE_DTI_DECLARE(cTrans)
public:
  class Element;
  class VertexDecl;
  class VertexBuffer;
  class IndexBuffer;
  class OcclusionQuery;
  class Technique;
  class ExternalRegion;
  class TextureBase;
  class Texture;
  class ArrayTexture;
  class CubeTexture;
  class VolumeTexture;

  // Item: a record and its sort key.
  struct Tag {
    void* mpRecord;
    u32 mKey;
  };
  // Records (cTransCommand.h).
  struct ShaderRecord;
  struct ViewportRecord;
  struct StreamRecord;
  // The first six fields of every draw record.
  struct DrawHeader {
    u32 mCode;
    const ShaderRecord* mpShader;
    const StreamRecord* mpStream;
    const ViewportRecord* mpViewport;
    u32 mBlendWord;
    u32 mDepthWord;  // bit 28: the pass's flip-culling bit
  };

  static constexpr u32 kParamMax = 515;    // parameter table entries per pass state
  static constexpr u32 kPassStateMax = 4;  // the scene's block and three nested passes

  // mSelect bits.
  static constexpr u32 kSelectPassMask = 0xFF;
  static constexpr u32 kSelectVariationShift = 8;
  static constexpr u32 kSelectVariationMask = 0x1FFFFF00;  // 21 bits
  static constexpr u32 kShaderStale = 1u << 29;
  static constexpr u32 kStreamStale = 1u << 30;
  static constexpr u32 kDynamicStreamStale = 1u << 31;
  static constexpr u32 kAllStale = kShaderStale | kStreamStale | kDynamicStreamStale;

  // Pass-state words a new scene and pass start from.
  static constexpr u32 kDefaultBlendWord = 0x01220122;
  static constexpr u32 kDefaultDepthWord = 0x27D042A3;
  // mPassFlags fields.
  static constexpr u32 kPassKindMask = 0xFF;
  static constexpr u32 kPassFlipCulling = 1u << 8;
  static constexpr u32 kPassBit9 = 1u << 9;
  static constexpr u32 kPassSampleShift = 10;  // one-hot: bit 10 one sample .. bit 13 eight
  static constexpr u32 kPassSampleMask = 0xFu << kPassSampleShift;
  enum PassKind : u32 { kPassOrdinary = 1, kPassReflection = 2, kPassShadowCast = 8, kPassEnvFace = 16,
                        kPassShadowBlock = 128 };

  // Sort key fields.
  static constexpr u32 kKeySceneShift = 29;
  static constexpr u32 kKeySubSceneShift = 24;
  static constexpr u32 kKeyPhaseShift = 20;
  static constexpr u32 kKeyOrderMask = 0xFFFFF;
  static constexpr u32 kMainSubScene = 31;
  static constexpr u32 makeKey(u32 scene, u32 subScene, u32 phase, u32 order) {
    return ((scene & 7) << kKeySceneShift) | ((subScene & 31) << kKeySubSceneShift) | ((phase & 15) << kKeyPhaseShift) |
           (order & kKeyOrderMask);
  }
  // The phase and order of a key, the scene and sub-scene kept.
  static constexpr u32 withPhase(u32 key, u32 phase, u32 order) {
    return (key & 0xFF000000u) | ((phase & 15) << kKeyPhaseShift) | (order & kKeyOrderMask);
  }

  // One parameter table entry: a bool, s32 or f32 value in the low 32 bits, or
  // a pointer (a shader-resource view, 16-byte aligned vector or matrix data,
  // a register pair, a caller's object). Entries compare by their bits.
  struct Param {
    std::uintptr_t mBits = 0;
    static Param ofU32(u32 v) { return Param{v}; }
    static Param ofF32(f32 v) {
      u32 bits;
      std::memcpy(&bits, &v, 4);
      return Param{bits};
    }
    static Param ofPointer(const void* p) { return Param{reinterpret_cast<std::uintptr_t>(p)}; }
    u32 asU32() const { return u32(mBits); }
    f32 asF32() const {
      const u32 bits = u32(mBits);
      f32 v;
      std::memcpy(&v, &bits, 4);
      return v;
    }
    const void* asPointer() const { return reinterpret_cast<const void*>(mBits); }
    const f32* asFloats() const { return static_cast<const f32*>(asPointer()); }
    bool operator==(const Param&) const = default;
  };
  // The value of an array parameter: float4 registers in use (the top bit
  // clear) and the 16-byte aligned data.
  struct ArrayValue {
    u32 mCount;
    const ZeVector4* mpData;
  };

  // The vertex stream state of a pass, copied whole into the arena when stale.
  struct StreamRecord {
    struct Stream {
      gpu::Buffer* mpBuffer;
      u32 mOffset;
      u32 mStride;
      u32 mReserved;
    };
    VertexDecl* mpVertexDecl;
    gpu::Buffer* mpIndexBuffer;  // 16-bit indices
    u32 mClipFlags;              // bit 0: user clip plane on
    f32 mClipPlane[4];
    Stream mStream[4];
  };

  // One pass-state block.
  struct PassState {
    ZeMatrix mView;
    ZeMatrix mProj;
    ZeMatrix mProjI;
    ZeMatrix mViewProj;
    ZeMatrix mViewI;  // row 3 is the eye position
    ZeMatrix mViewProjI;
    ZeVector4 mPlane[7];  // right, left, top, bottom, far, near, middle
    f32 mPersScale;
    u32 mBlendWord;
    u32 mDepthWord;
    u32 mPassFlags;
    u32 mPassColour;  // the colour word of a full-screen pass (sRender::setFullScreenPass); 0 otherwise
    s32 mViewportRect[4];
    u32 mRefWidth, mRefHeight;
    TextureBase* mpRefTexture;
    // The targets a viewport hands over beside its colour target: depth,
    // quarter-size and auxiliary (null when it has none).
    TextureBase* mpRefDepthTexture;
    TextureBase* mpRefQuarterTexture;
    TextureBase* mpRefAuxTexture;
    const ViewportRecord* mpViewportRecord;
    u32 mKey;
    StreamRecord mStream;
    Param mParam[kParamMax];

    u32 getPassKind() const { return mPassFlags & kPassKindMask; }
  };

  // What the context refused instead of writing past its stores.
  struct Overflow {
    u32 mRecords = 0;  // records (and their items) dropped for want of arena
    u32 mValues = 0;   // parameter values not written for want of arena
    u32 mVertices = 0; // dynamic vertex or index reservations refused
    u32 mPasses = 0;   // beginPass refused at the deepest level
    u32 mParamIds = 0; // writes to parameter ids at or above kParamMax
  };

  cTrans();
  ~cTrans() override = default;
  void registerProperties(ZePropertyList* list) override;

  // The unit whose draw runs on the calling thread and the context it was
  // handed, while the render system's unit drawing runs it (both null
  // otherwise). What that draw asks of other systems records into the same
  // context: a list that another unit's draw records, on another job thread
  // and in no fixed order, may already be drawn.
  struct UnitDraw {
    cTrans* mpContext = nullptr;
    const void* mpUnit = nullptr;
  };
  static UnitDraw getUnitDraw();
  // Marks one unit's draw on this thread for its lifetime; an inner scope
  // (a draw that draws another unit) gives the outer one back as it ends.
  class UnitDrawScope {
  public:
    UnitDrawScope(cTrans* context, const void* unit);
    ~UnitDrawScope();
    UnitDrawScope(const UnitDrawScope&) = delete;
    UnitDrawScope& operator=(const UnitDrawScope&) = delete;

  private:
    UnitDraw mOuter;
  };

  // ---- Frame and pass control.
  void beginFrame(void* arena, u32 arenaBytes, VertexBuffer* vertexBuffer, void* vertexData, u32 vertexOffset,
                  u32 vertexBytes, IndexBuffer* indexBuffer, void* indexData, u32 indexOffset, u32 indexCount);
  void beginScene(u32 scene, u32 viewportNo);
  void beginPass(u32 subScene, u8 passKind, const char* name, u32 colour);
  void endPass();
  // Stable sort of the items by unsigned key; mpTag points at the sorted list.
  void sortTags();

  // ---- State setters.
  void setViewProjection(const ZeMatrix& view, const ZeMatrix& proj, const s32 rect[4]);
  void setViewport(const s32 rect[4], f32 minZ, f32 maxZ);
  void setRenderTarget(TextureBase* colour, TextureBase* depth, u32 flags, u32 level, u32 slice, s32 colourFormat,
                       s32 depthFormat);
  void copyTexture(Texture* dest, u32 flags, const s32* srcRect, const s32* destPoint, u32 subresource);
  // A clear record (flags: 1 depth, 2 stencil, 4 colour) of the whole target,
  // or of `rect` when one is given.
  void clear(u32 flags, u32 colour, f32 depth, u32 stencil, const s32* rect = nullptr);
  void fillOutsideRect(const s32 rect[4], const s32 size[2], u32 colour);
  // Points the parameter at the element's shader-resource view of the current
  // copy (null for a null element); the element is stamped as used.
  void setTexture(u32 id, TextureBase* texture);
  void setTexture(u32 id, rTexture* resource);
  void setRenderTargetResource(rTexture* colour, rTexture* depth, u32 flags, u32 level, u32 slice,
                               s32 colourFormat, s32 depthFormat);
  void setClipPlaneEnable(bool on);
  void setClipPlane(const f32 plane[4]);
  void setReferenceTexture(TextureBase* texture);

  // ---- Parameter writes. Ids at or above kParamMax are ignored (counted).
  // Each marks the shader record stale when it changes the entry.
  void setParam(u32 id, Param value);
  // Fresh 16-byte aligned arena copies; the "IfChanged" forms compare all
  // four components first (a NaN differs).
  void setVector(u32 id, const f32 v[4]) {
    f32* copy = id < kParamMax && mpParam ? static_cast<f32*>(allocRaw(16, 16)) : nullptr;
    if (!copy) return refuseValue(id);
    std::memcpy(copy, v, 16);
    mpParam[id] = Param::ofPointer(copy);
    mSelect |= kShaderStale;
  }
  bool setVectorIfChanged(u32 id, const f32 v[4]);
  // Technique and variation of the next draws (pass 0); the shader record
  // goes stale only when they change.
  void selectVariationIfChanged(u32 technique, u32 variation) {
    const u32 selection = (variation << kSelectVariationShift) & kSelectVariationMask;
    const u32 fields = kSelectPassMask | kSelectVariationMask;
    if (mTechnique == technique && (mSelect & fields) == selection) return;
    mTechnique = technique;
    mSelect = (mSelect & ~fields) | selection | kShaderStale;
  }
  void setMatrixTransposed(u32 id, const ZeMatrix& m);  // the 64-byte transposed copy
  void setMatrix(u32 id, const ZeMatrix& m);            // the 64 bytes as stored, row by row
  // Copies `count` float4 registers into the arena below their ArrayValue
  // header and points the entry at the header; nothing when either does not fit.
  void setArray(u32 id, const f32* data, u32 count);
  void setArray(u32 id, const ZeVector4* data, u32 count) { setArray(id, &data->x, count); }
  Param getParam(u32 id) const { return id < kParamMax && mpParam ? mpParam[id] : Param{}; }

  // ---- Recording support.
  // Takes bytes from the arena top (zeroed), or null when they do not fit
  // beside the items (each item keeps room for its scratch twin).
  void* allocRecord(u32 bytes, u32 align) {
    void* p = allocRaw(bytes, align);
    if (p) std::memset(p, 0, bytes);
    return p;
  }
  // allocRecord for writers that clear or fill every byte themselves.
  void* allocRecordUnzeroed(u32 bytes, u32 align) { return allocRaw(bytes, align); }
  // Appends an item; false when the item space is full.
  bool appendTag(void* record, u32 key) {
    if (!mpTop || reinterpret_cast<std::uintptr_t>(mpTop) < tagLimit(1)) return false;
    mpTag[mTagNum++] = Tag{record, key};
    return true;
  }
  // Record and item together, with the pass key; null when either does not fit.
  void* addRecord(u32 bytes, u32 align);
  template <class T>
  T* addRecord(u32 bytes = sizeof(T)) {
    return static_cast<T*>(addRecord(bytes, alignof(T)));
  }
  // A call of `Method` (a member function of the unit's class taking one
  // u32) on `unit` with `argument` when the context is executed, in sort-key
  // order with the other commands (cTransCommand.h defines it). The record
  // holds a checked unit handle: a unit deleted before the context runs is
  // not called. False when the arena is full.
  template <auto Method, class Unit>
  bool addCall(Unit* unit, u32 argument);
  ShaderRecord* captureShaderState();
  // A draw record with its header filled and its item appended, or null when
  // it does not fit (dropped and counted). The dynamic form points it at the
  // dynamic stream record, rebuilt when bit 31 of mSelect is set;
  // `batchOffset` is the byte offset from mpVertexBase of the batch's first
  // vertex, bound as stream 0 when the record is rebuilt.
  DrawHeader* recordDraw(u32 code, u32 size);
  DrawHeader* recordDynamicDraw(u32 code, u32 size, u32 stride, u32 batchOffset);
  template <class T>
  T* recordDraw(u32 code) {
    return static_cast<T*>(recordWith(code, sizeof(T), alignof(T), false, 0, 0));
  }
  // Space in this context's windows of the dynamic buffers, or null.
  u8* reserveVertices(u32 bytes);
  u16* reserveIndices(u32 count);

  void projectToScreen(f32 out[4], const f32 p[3]) const;
  void projectToScreenPixel(s32 out[2], const f32 p[3]) const;

  // ---- Queries.
  PassState* getState() const { return mpState; }
  u32 getTagNum() const { return mTagNum; }
  const Tag* getTags() const { return mpTag; }
  u32 getUsed() const;
  u32 getSize() const { return u32(mpEnd - mpBottom); }
  const Overflow& getOverflow() const { return mOverflow; }
  // The bytes an arena needs for n items and the given record bytes.
  static u32 arenaBytesFor(u32 items, u32 recordBytes);

  // Members, in the context's order.
  PassState* mpState = nullptr;
  Param* mpParam = nullptr;
  StreamRecord* mpStreamRecord = nullptr;
  ShaderRecord* mpShaderRecord = nullptr;
  u32 mTechnique = 0;
  u32 mSelect = kAllStale;
  Tag* mpTag = nullptr;
  u32 mTagNum = 0;
  u8* mpTop = nullptr;
  u8* mpBottom = nullptr;
  u8* mpEnd = nullptr;
  u32 mViewportNo = 0;
  u32 mDepth = 0;
  u32 mContextNo = 0;
  StreamRecord* mpDynamicStreamRecord = nullptr;
  IndexBuffer* mpDynamicIndexBuffer = nullptr;
  VertexBuffer* mpDynamicVertexBuffer = nullptr;
  u16* mpIndexBase = nullptr;
  u16* mpIndexStart = nullptr;  // this context's share begins here
  u16* mpIndexPos = nullptr;
  u16* mpIndexEnd = nullptr;
  u8* mpVertexBase = nullptr;
  u8* mpVertexStart = nullptr;
  u8* mpVertexPos = nullptr;
  u8* mpVertexEnd = nullptr;
  PassState mState[kPassStateMax];

private:
  friend struct cTransShaderLink;  // captures shader records with allocRaw
  // allocRecord without the zeroing.
  void* allocRaw(u32 bytes, u32 align) {
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(mpTop);
    const std::uintptr_t newTop = (top - bytes) & ~std::uintptr_t(align - 1);
    if (newTop > top || newTop < tagLimit(1)) return nullptr;  // no arena, or into the items
    mpTop = reinterpret_cast<u8*>(newTop);
    return mpTop;
  }
  std::uintptr_t tagLimit(u32 extra) const {
    return reinterpret_cast<std::uintptr_t>(mpBottom) + std::uintptr_t(mTagNum + extra) * (2 * sizeof(Tag));
  }
  // The shared records of the next draw, rebuilt when stale; false when the
  // arena has no room for them.
  bool refreshShaderRecord();
  void refuseValue(u32 id);
  bool refreshStreamRecord();
  bool refreshDynamicStreamRecord(u32 stride, u32 batchOffset);
  // The draw recorder's common path, inline so that a fixed record size
  // makes its zeroing a few stores.
  inline DrawHeader* recordWith(u32 code, u32 size, u32 align, bool dynamic, u32 stride, u32 batchOffset);
  void resetBlock(PassState* state, u32 key, u32 passKind);
  void fillDefaultsAndHook();
  void writeViewParams(const PassState& s);
  f32* allocValue(u32 bytes);
  u32 getUsedValue() { return getUsed(); }
  u32 getSizeValue() { return getSize(); }

  Overflow mOverflow;
};

// Both the shared records and the draw's own are checked; a draw that does
// not fit is dropped and counted, the shared records made for it stay valid.
inline cTrans::DrawHeader* cTrans::recordWith(u32 code, u32 size, u32 align, bool dynamic, u32 stride,
                                              u32 batchOffset) {
  const bool ready = mpState && size >= sizeof(DrawHeader) && (!(mSelect & kShaderStale) || refreshShaderRecord()) &&
                     (dynamic ? (!(mSelect & kDynamicStreamStale) || refreshDynamicStreamRecord(stride, batchOffset))
                              : (!(mSelect & kStreamStale) || refreshStreamRecord()));
  auto* h = ready ? static_cast<DrawHeader*>(allocRaw(size, align)) : nullptr;
  if (!h) {
    ++mOverflow.mRecords;
    return nullptr;
  }
  // Everything the record takes is read before the first store: stores
  // through the record could alias the context and force reloads. The two
  // record pointers are read one by one: a wide load over both, just stored
  // one by one by a refresh, would wait for those stores.
  const PassState& s = *mpState;
  const ShaderRecord* shader = mpShaderRecord;
  const StreamRecord* stream = dynamic ? mpDynamicStreamRecord : mpStreamRecord;
  asm("" : "+r"(shader), "+r"(stream));  // two loads, not one wide load
  const ViewportRecord* viewport = s.mpViewportRecord;
  const u32 blend = s.mBlendWord;
  const u32 depth = (s.mDepthWord & ~(1u << 28)) | (((s.mPassFlags >> 8) & 1) << 28);
  const u32 key = s.mKey;
  Tag* tag = mpTag + mTagNum;  // allocRaw kept room for it
  ++mTagNum;
  h->mCode = code;
  h->mpShader = shader;
  h->mpStream = stream;
  h->mpViewport = viewport;
  h->mBlendWord = blend;
  h->mDepthWord = depth;
  // The rest of the record starts zeroed.
  std::memset(reinterpret_cast<u8*>(h) + sizeof(DrawHeader), 0, size - sizeof(DrawHeader));
  *tag = Tag{h, key};
  return h;
}
