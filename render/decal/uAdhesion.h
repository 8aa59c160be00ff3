// The decal unit: a fixed pool of decal records and two pools of list nodes,
// all taken once by createPools and handed out from pointer stacks. Triangle
// decals are clipped stage triangles stored as triangle nodes (world space, or
// the space of a moving collision part) and drawn as primitive batches; decals
// bound to a model carry a texture projection, are linked to some or all of
// its primitives and are drawn by re-drawing those with the decal technique.
// The unit keeps no time: a record lives until its caller releases it.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"

class rShader;
class rTexture;
class uModel;

// One decal. Fields newAdhesion leaves alone keep the previous user's values.
struct AdhesionRecord {
  ZeMatrix mTexMatrix;  // world position (row vector, w 1) into texture space
  ZeVector3 mDir;       // from the projection target back towards the eye
  ZeVector3 mTangent;   // model-bound decals: direction x up
  rTexture* mpBase = nullptr;
  rTexture* mpNormal = nullptr;
  rTexture* mpMask = nullptr;
  u32 mColor = 0;  // bytes R, G, B, A in memory order
  f32 mUV[4] = {0, 0, 1, 1};  // u0, v0, u1, v1
  f32 mEnvIntensity = 0.0f;
  u32 mSpecularPow = 16;
  f32 mFresnelScale = 0.0f;
  f32 mFresnelBias = 0.0f;
  u8 mFlags = 1;  // bits 0-3 envmap factor, bit 4 second rectangle present
  u8 mVertexByte = 0;
  u16 mIntensity = 256;
  s32 mVertexShort = -1;
  u32 mStateWord1 = 0;
  u32 mStateWord2 = 0;
  f32 mUV2[4] = {0, 0, 1, 1};
  s32 mCollisionId = -1;
  s32 mCollisionPart = -1;
  f32 mPassAlpha[2] = {1.0f, 1.0f};
  s32 mSortBias = 0;
  bool mbLive = false;  // off the free stack
};

// A model-bound link: the record is drawn on primitive mKey, or on every
// primitive for a negative key. The list runs in ascending key order.
struct AdhesionLink {
  AdhesionLink* mpPrev = nullptr;
  AdhesionLink* mpNext = nullptr;
  AdhesionRecord* mpRecord = nullptr;
  s32 mKey = -1;
};

// One clipped triangle of a triangle decal; the list keeps the nodes of one
// base texture, and within it of one record, next to each other.
struct AdhesionTriangle {
  AdhesionTriangle* mpPrev = nullptr;
  AdhesionTriangle* mpNext = nullptr;
  AdhesionRecord* mpRecord = nullptr;
  s32 mKey = -1;  // -1 stage decals; a model part number on a model-bound unit
  ZeVector3 mPos[3];
  ZeVector3 mNormal;
  ZeVector3 mTangent;
};

class uAdhesion : public cUnit {
  ZE_DTI_DECLARE(uAdhesion)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdAdhesion";
  static constexpr u32 kDefaultLightGroup = 3;
  static constexpr u32 kPointMax = 16;  // clipped polygon points per triangle
  // Shader parameters the unit sets, in its id table's order.
  enum Param : u32 {
    kParamSampler, kParamProj, kParamDir, kParamColor, kParamTangent, kParamBinormal, kParamUVRange, kParamNum
  };

  uAdhesion() : uAdhesion(nullptr) {}
  explicit uAdhesion(uModel* model);
  ~uAdhesion() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;  // uAdhesionDraw.cpp

  // ---- Pools. Frees the previous ones; a zero count leaves a pool absent.
  // False, with no pools at all, when an allocation fails.
  bool createPools(u32 records, u32 links, u32 triangles);
  void freePools();

  // ---- Records.
  // A record index with the defaults written, or -1 when none is free.
  s32 newAdhesion();
  // Unlinks the record's nodes and frees it. A record that is not live or an
  // index outside the pool is refused (counted): freeing one twice would hand
  // it to two decals.
  void releaseAdhesion(s32 n);
  void removeLinks(s32 n);
  void removeTriangles(s32 n);
  // Every node back on its stack, every record free; the record capacity.
  u32 resetRecords();
  // The live record n, or null.
  const AdhesionRecord* getRecord(s32 n) const;
  u32 getLiveNum() const { return mRecordNum - mRecordFree; }
  u32 getRecordNum() const { return mRecordNum; }
  u32 getRefusedNum() const { return mRefusedNum; }

  // ---- Record setters (an index outside the pool is ignored).
  // Texture matrix := box x bias; direction := -normalise(direction).
  void setDecalMatrix(s32 n, const ZeMatrix& box, const ZeVector3& direction);
  // Texture matrix := look-at(eye, target, up) x projection x bias; direction
  // := normalise(eye - target); tangent := direction x up.
  void setProjection(s32 n, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up, const ZeMatrix& proj);
  void setDecalUV(s32 n, f32 u0, f32 v0, f32 u1, f32 v1);
  void setSecondUV(s32 n, f32 u0, f32 v0, f32 u1, f32 v1);
  void setTextures(s32 n, rTexture* base, rTexture* normal, rTexture* mask);
  void setDecalColor(s32 n, u32 color);
  void setParams(s32 n, f32 envIntensity, u32 envFactor, f32 specularPow, f32 fresnelScale, f32 fresnelBias);
  void setDrawStates(s32 n, u32 word1, u32 word2);
  void setIntensity(s32 n, u16 intensity);
  void setVertexByte(s32 n, u8 value);
  void setVertexShort(s32 n, s32 value);
  void setCollisionLink(s32 n, s32 objectId, s32 partIndex);
  void setPassAlpha(s32 n, u32 pass, f32 alpha);
  void setSortBias(s32 n, s32 bias);

  // ---- Lists.
  // A link node of record n at its key's place (after equal keys), or -1.
  s32 addLink(s32 n, s32 key);
  // A triangle node of record n grouped by base texture, then record; or -1.
  s32 addTriangleNode(s32 n, s32 key);
  void setLightGroup(u32 word) { mLightGroup = word; }
  u32 getLightGroup() const { return mLightGroup; }
  u32 getAlphaType() const { return mAlphaType; }
  void setAlphaType(u32 type) { mAlphaType = type; }
  const AdhesionLink* getLinkHead() const { return mpLinkHead; }
  const AdhesionTriangle* getTriangleHead() const { return mpTriangleHead; }
  u32 getTriangleFreeNum() const { return mTriangleFree; }
  u32 getLinkFreeNum() const { return mLinkFree; }
  const AdhesionTriangle* getTriangleNode(s32 i) const {
    return i >= 0 && u32(i) < mTriangleNum ? &mpTriangle[i] : nullptr;
  }
  uModel* getModel() const { return mpModel; }
  rShader* getShader() const { return mpShader; }

  // ---- Clipping (uAdhesionClip.cpp).
  // Clips the triangle (three points of four floats, the fourth ignored) to
  // the box's sides and stores the fan, lifted by d along the normal, as
  // triangle nodes of record n. False only when fewer nodes are free than
  // the clipped polygon has points (nothing stored).
  bool projectDecal(s32 n, s32 key, const ZeMatrix& box, const f32 (*triangle)[4], const ZeVector3& normal, f32 d);
  // The point p carried onto the plane (unit normal, distance term) by the
  // rotation that turns u onto the normal; p itself when u is (anti)parallel.
  static ZeVector3 foldPointOntoPlane(const ZeVector4& plane, const ZeVector3& u, const ZeVector3& p);

  f32 mLightGroupDistance = 100.0f;

  // Draws handed a pass of a kind that shows decals (kinds 1 and 2).
  u32 getDrawnNum() const { return mDrawnNum; }
  // Model primitives drawn with a decal so far.
  u32 getModelDrawNum() const { return mModelDrawNum; }

protected:
  // Draw parts (uAdhesionDraw.cpp).
  void drawOnModel(cTrans* context);
  void drawTriangles(cTrans* context);

  rShader* mpShader = nullptr;  // released by the destructor

private:
  AdhesionRecord* record(s32 n) const { return n >= 0 && u32(n) < mRecordNum ? &mpRecord[n] : nullptr; }
  void unlinkRecordNodes(const AdhesionRecord* r, bool links, bool triangles);
  void resetLinks();
  void resetTriangles();

  u32 mParamId[kParamNum] = {};
  u32 mTechnique = 0;
  AdhesionRecord* mpRecord = nullptr;
  AdhesionRecord** mpRecordStack = nullptr;
  u32 mRecordFree = 0;  // top of the record stack
  AdhesionLink* mpLink = nullptr;
  AdhesionLink** mpLinkStack = nullptr;
  u32 mLinkFree = 0;
  AdhesionLink* mpLinkHead = nullptr;
  AdhesionTriangle* mpTriangle = nullptr;
  AdhesionTriangle** mpTriangleStack = nullptr;
  u32 mTriangleFree = 0;
  AdhesionTriangle* mpTriangleHead = nullptr;
  u32 mRecordNum = 0, mLinkNum = 0, mTriangleNum = 0;
  uModel* mpModel = nullptr;
  u32 mAlphaType = 0;
  u32 mLightGroup = kDefaultLightGroup;
  u32 mRefusedNum = 0;
  u32 mDrawnNum = 0;
  u32 mModelDrawNum = 0;
  // The last box projectDecal saw, its inverse and the decal tangent.
  bool mbClipCache = false;
  ZeMatrix mClipBox, mClipInverse;
  ZeVector3 mClipTangent;
};
