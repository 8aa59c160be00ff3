// Decal drawing: the pass and sort-layer choice; model-bound decals as the
// bound model's primitives drawn again with the decal technique; triangle
// decals as primitive batches (one textured triangle per node, a lighting
// sample per region of the light-group distance).
#include <cstring>

#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "render/decal/uAdhesion.h"
#include "render/model/uModel.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace {

constexpr u32 kAdhesionPrimPhase = 7;
constexpr u32 kAdhesionSortLayer = 8;
constexpr u32 kAdhesionDepthWord = 0x27D042A1u;
constexpr u32 kAdhesionBlendWord = 0x02A20625u;
constexpr u32 kAdhesionDrawnTypes = 0x0B;  // solid, alpha-tested, blended alpha-tested
constexpr u32 kAdhesionEnvSlot = 3;
constexpr u32 kAdhesionSkinMask = 7;  // the technique's first digit has eight values
// A collision link is an entry handle, whose top bit may be set: only -1 is none.
constexpr s32 kAdhesionNoLink = -1;

// The stored size of a texture over its device texture's, per axis.
void adhesionTextureScale(const rTexture* t, f32* su, f32* sv) {
  *su = *sv = 1.0f;
  const cTrans::TextureBase* device = t ? t->mpTexture : nullptr;
  if (!device || !device->getWidth() || !device->getHeight()) return;
  *su = f32(t->mWidth) / f32(device->getWidth());
  *sv = f32(t->mHeight) / f32(device->getHeight());
}

// A primitive whose bounding sphere lies wholly outside one view plane is
// not seen: it is skipped as the model's own view test skips it.
bool adhesionSphereSeen(const cTrans::PassState& s, const ZeVector3& c, f32 r) {
  for (u32 i = 0; i < 6; ++i) {
    const ZeVector4& n = s.mPlane[i];
    if (n.x * c.x + n.y * c.y + n.z * c.z + n.w < -r) return false;
  }
  return true;
}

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
  const sCollision::Sbc* entry = collision ? collision->getEntry(u32(r.mCollisionId)) : nullptr;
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

void uAdhesion::drawOnModel(cTrans* context) {
  rModel* mesh = mpModel->mpModel;
  if (!mesh) return;
  cTrans::PassState& s = *context->getState();
  sShader* shader = sShader::get();
  const ZeMatrix& world = mpModel->mWorldMat;
  const bool lod = mpModel->mJointNum > 0;
  const s32 lodMask = lod ? mpModel->getLodMask(mdraw::viewDepth(s, ZeVector3(world.m[3].x, world.m[3].y, world.m[3].z))) : 1;
  mdraw::setIndexBuffer(context, mesh->mpIndexBuffer);
  const u32 passNo = context->mViewportNo;  // the pass alpha factors are per view
  const AdhesionLink* cursor = mpLinkHead;
  s32 lastMaterial = -1;
  s32 lastPalette = -1;
  // Other units may have drawn since the model: its place (world matrix,
  // quantisation box) is set again, and for a skinned model each drawn
  // primitive's palette and shape maps, as the model's own pass binds them.
  const bool skinned = mpModel->mJointNum > 0;
  mpModel->setPlaceParams(context);
  for (u32 i = 0; i < mesh->mPrimitiveNum && i < mesh->mPrimitive.size(); ++i) {
    const rModel::Primitive& p = mesh->mPrimitive[i];
    if (!mdraw::primShown(*mpModel, p)) continue;
    cMaterial* material = mdraw::primMaterial(*mpModel, p);
    if (!material || !(material->getType() & kAdhesionDrawnTypes)) continue;
    if (!lod) {
      const rModel::Bound* b = mdraw::firstBound(p);
      if (b && !adhesionSphereSeen(s, mdraw::toWorld(world, b->mSphere[0], b->mSphere[1], b->mSphere[2]), b->mSphere[3]))
        continue;
    }
    if (!(p.mLodMask & lodMask)) continue;
    // The list leads with the every-primitive links, then runs by key: the
    // cursor only moves forward.
    while (cursor && cursor->mKey >= 0 && cursor->mKey < s32(i)) cursor = cursor->mpNext;
    bool any = false;
    for (const AdhesionLink* l = mpLinkHead; l && l->mKey < 0 && !any; l = l->mpNext) any = l->mpRecord->mpBase;
    for (const AdhesionLink* l = cursor; l && l->mKey == s32(i) && !any; l = l->mpNext) any = l->mpRecord->mpBase;
    if (!any) continue;
    if (s32(p.mMaterialNo) != lastMaterial) {
      lastMaterial = s32(p.mMaterialNo);
      material->apply(context);
    }
    if (skinned) {
      mdraw::bindShapeMaps(*mpModel, context, p);
      if (s32(p.mPaletteNo) != lastPalette && shader) {
        lastPalette = s32(p.mPaletteNo);
        shader->setMatrixMap(u32(mdraw::paletteHandle(*mpModel, p.mPaletteNo)), context);
      }
    }
    auto drawLink = [&](const AdhesionLink* l) {
      const AdhesionRecord& r = *l->mpRecord;
      if (!r.mpBase) return;
      context->setMatrixTransposed(mParamId[kParamProj], r.mTexMatrix);
      const f32 dir[4] = {r.mDir.x, r.mDir.y, r.mDir.z, 0.0f};
      const f32 tangent[4] = {r.mTangent.x, r.mTangent.y, r.mTangent.z, 0.0f};
      const ZeVector3 b = r.mTangent.cross(r.mDir);
      const f32 binormal[4] = {b.x, b.y, b.z, 0.0f};
      f32 su, sv;
      adhesionTextureScale(r.mpBase, &su, &sv);
      const f32 range[4] = {(r.mUV[2] - r.mUV[0]) * su, (r.mUV[3] - r.mUV[1]) * sv, r.mUV[0] * su, r.mUV[1] * sv};
      context->setVectorIfChanged(mParamId[kParamDir], dir);
      context->setVectorIfChanged(mParamId[kParamTangent], tangent);
      context->setVectorIfChanged(mParamId[kParamBinormal], binormal);
      context->setVectorIfChanged(mParamId[kParamUVRange], range);
      context->setTexture(mParamId[kParamSampler], r.mpBase);
      context->setTexture(QdSamplerNormalMap, r.mpNormal);
      context->setTexture(QdSamplerMaskMap, r.mpMask);
      const u8* c = reinterpret_cast<const u8*>(&r.mColor);
      const f32 alpha = passNo < 2 ? r.mPassAlpha[passNo] : 1.0f;
      const f32 colour[4] = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f * alpha};
      context->setVector(mParamId[kParamColor], colour);
      context->setTexture(QdSamplerEnvironmentMap, shader ? shader->getSystemTexture(kAdhesionEnvSlot) : nullptr);
      const f32 fresnel[4] = {r.mFresnelScale, r.mFresnelBias, f32(r.mSpecularPow), r.mEnvIntensity};
      context->setVectorIfChanged(gQdFresnelFactor, fresnel);
      context->setParam(gQdEnvMapFactor, cTrans::Param::ofF32(f32(r.mFlags & 0xF)));
      // The low digit is the material's "Skin" digit (its eight values pick
      // the vertex stage as in the material's own technique), not its type:
      // type 8 would carry into the alpha digit.
      const u32 variation = (material->getDigit(0) & kAdhesionSkinMask) +
                            8 * (mAlphaType + 2 * (r.mpNormal ? 1 : 0) + 4 * (r.mpMask ? 1 : 0));
      mdraw::setVertexDecl(context, shader ? shader->getSysVertexDecl(mdraw::sceneDeclId(p)) : nullptr);
      mdraw::setVertexStream(context, 0, mesh->mpVertexBuffer, p.mVertexOfs[0], mdraw::stride0(p));
      mdraw::setVertexStream(context, 1, mesh->mpVertexBuffer2, p.mVertexOfs[1], mdraw::stride1(p));
      s.mDepthWord = kAdhesionDepthWord;
      s.mBlendWord = kAdhesionBlendWord;
      mdraw::setTechnique(context, mTechnique, 0, variation);
      mdraw::Run run;
      run.add(i, p);
      run.record(context);
      ++mModelDrawNum;
    };
    for (const AdhesionLink* l = mpLinkHead; l && l->mKey < 0; l = l->mpNext) drawLink(l);
    for (const AdhesionLink* l = cursor; l && l->mKey == s32(i); l = l->mpNext) drawLink(l);
  }
}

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
      partLive = r.mCollisionId == kAdhesionNoLink || adhesionPartMatrix(r, &partMat);
    }
    if (!partLive) continue;
    const bool onPart = r.mCollisionId != kAdhesionNoLink;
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
