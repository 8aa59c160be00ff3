// Decal drawing: the pass and sort-layer choice, and triangle decals as
// primitive batches (one textured triangle per node, a lighting sample per
// region of the light-group distance).
#include <cstring>

#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "render/decal/uAdhesion.h"
#include "render/model/uModel.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace {

constexpr u32 kAdhesionPrimPhase = 7;
constexpr u32 kAdhesionSortLayer = 8;

// Bytes R, G, B, A in memory order into the batcher's 0xAARRGGBB.
u32 adhesionArgb(u32 rgbaBytes) {
  return (rgbaBytes & 0xFF00FF00u) | ((rgbaBytes >> 16) & 0xFFu) | ((rgbaBytes & 0xFFu) << 16);
}

// A copy in the context's arena, alive until the batcher's flush reads it.
template <class T>
const T* adhesionArenaCopy(cTrans* t, const T& value) {
  auto* p = static_cast<T*>(t->allocRecordUnzeroed(sizeof(T), 16));
  if (p) *p = value;
  return p;
}

const sPrim::LightPoint* adhesionLightSample(cTrans* t, const ZeVector3& at, u32 word) {
  sPrim::LightPoint sample;
  sample.mPos[0] = at.x;
  sample.mPos[1] = at.y;
  sample.mPos[2] = at.z;
  sample.mLightMask = word;
  return adhesionArenaCopy(t, sample);
}

// The current matrix of a record's collision part; false while the object
// or part is gone or the part is switched off.
bool adhesionPartMatrix(const AdhesionRecord& r, ZeMatrix* out) {
  const sCollision* collision = sCollision::get();
  const sCollision::Sbc* entry = collision && r.mCollisionId >= 0 ? collision->getEntry(u32(r.mCollisionId)) : nullptr;
  const sCollision::Sbc::Parts* part =
      entry && r.mCollisionPart >= 0 ? entry->getPart(u32(r.mCollisionPart)) : nullptr;
  if (!part || !part->mActive) return false;
  *out = part->mMat[0];
  return true;
}

}  // namespace

void uAdhesion::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  const u32 kind = s->getPassKind();
  if (kind != cTrans::kPassOrdinary && kind != cTrans::kPassReflection) return;
  ++mDrawnNum;
  if (!mpShader || (!mpLinkHead && !mpTriangleHead)) return;
  s->mKey = cTrans::withPhase(s->mKey, kAdhesionSortLayer, 0);
  if (mpLinkHead && mpModel && kind == cTrans::kPassOrdinary) drawOnModel(context);
  if (mpTriangleHead) drawTriangles(context);
}

// Model-bound decals are drawn with the model's primitives once the decal
// technique's model path is in; until then they record nothing.
void uAdhesion::drawOnModel(cTrans* context) { (void)context; }

void uAdhesion::drawTriangles(cTrans* context) {
  sPrim* prim = sPrim::get();
  sPrim::Context* c = prim ? prim->begin(context, kAdhesionPrimPhase, this) : nullptr;
  if (!c) return;
  const u32 lightWord = mLightGroup;
  ZeVector3 lastSample(0, 0, 0);
  c->mState.mpLight = adhesionLightSample(context, lastSample, lightWord);
  const f32 sampleDistSq = mLightGroupDistance * mLightGroupDistance;
  ZeMatrix modelMat;
  if (mpModel) modelMat = mpModel->mWorldMat;

  const AdhesionRecord* current = nullptr;
  ZeMatrix partMat;
  bool partLive = true;
  for (const AdhesionTriangle* node = mpTriangleHead; node; node = node->mpNext) {
    if (node->mKey >= 0 && (!mpModel || !mpModel->getPartDisp(u32(node->mKey)))) continue;
    const AdhesionRecord& r = *node->mpRecord;
    if (&r != current) {
      current = &r;
      c->mTextureSetNo = prim->registerTextureSet(r.mpBase, r.mpNormal, r.mpMask);
      static_assert(offsetof(AdhesionRecord, mFresnelBias) == offsetof(AdhesionRecord, mFresnelScale) + 4);
      if (r.mpMask) c->mState.mpFresnel = &r.mFresnelScale;
      if (r.mFlags & 0x10) c->mState.mpUVClamp = adhesionArenaCopy(context, ZeVector4(r.mUV2[0], r.mUV2[1], r.mUV2[2], r.mUV2[3]));
      partLive = r.mCollisionId < 0 || adhesionPartMatrix(r, &partMat);
    }
    if (!partLive) continue;
    const bool onPart = r.mCollisionId >= 0;
    sPrim::DecalVertex v[3];
    for (u32 i = 0; i < 3; ++i) {
      const ZeVector3& p = node->mPos[i];
      const ZeVector3 at = mpModel ? modelMat.transformPoint(p) : onPart ? partMat.transformPoint(p) : p;
      // Texture coordinates from the stored position: the decal stays put on
      // a moving part.
      const f32 x = p.x * r.mTexMatrix.m[0].x + p.y * r.mTexMatrix.m[1].x + p.z * r.mTexMatrix.m[2].x + r.mTexMatrix.m[3].x;
      const f32 y = p.x * r.mTexMatrix.m[0].y + p.y * r.mTexMatrix.m[1].y + p.z * r.mTexMatrix.m[2].y + r.mTexMatrix.m[3].y;
      const f32 w = p.x * r.mTexMatrix.m[0].w + p.y * r.mTexMatrix.m[1].w + p.z * r.mTexMatrix.m[2].w + r.mTexMatrix.m[3].w;
      const f32 inv = w != 0.0f ? 1.0f / w : 1.0f;
      v[i].mPos[0] = at.x;
      v[i].mPos[1] = at.y;
      v[i].mPos[2] = at.z;
      v[i].mColour = adhesionArgb(r.mColor);
      v[i].mWord = r.mIntensity;
      v[i].mByte = r.mVertexByte;
      v[i].mU = r.mUV[0] + x * inv * (r.mUV[2] - r.mUV[0]);
      v[i].mV = r.mUV[1] + y * inv * (r.mUV[3] - r.mUV[1]);
      std::memcpy(v[i].mNormal, &node->mNormal.x, sizeof(v[i].mNormal));
      std::memcpy(v[i].mTangent, &node->mTangent.x, sizeof(v[i].mTangent));
    }
    const ZeVector3 first(v[0].mPos[0], v[0].mPos[1], v[0].mPos[2]);
    if ((first - lastSample).lengthSq() > sampleDistSq) {
      lastSample = first;
      c->mState.mpLight = adhesionLightSample(context, first, lightWord);
    }
    sPrim::Param param;
    param.mWord0 = r.mStateWord1;
    param.mWord1 = r.mStateWord2;
    c->drawDecalTriangle(v[0], v[1], v[2], r.mVertexByte, s16(r.mVertexShort), r.mSortBias, param);
  }
  c->mState = sPrim::StateSet{};
}
