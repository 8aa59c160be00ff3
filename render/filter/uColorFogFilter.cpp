// Colour fog filter: its class record, property page and draw.
#include "render/filter/uColorFogFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Lays fog over the frame in a single screen pass that samples the scene depth and uses the
// filter's own blend settings. The property page exposes those settings, with the coded ones going
// through setters that refuse bad values. Drawing packs the depth and height ranges into one
// shader vector, taking the depth slope or density from falloff(), and picks the shader variation
// from the fog kind.
ZE_DTI_DEFINE(uColorFogFilter, uFilter, 0, 0)

namespace {

constexpr u32 kFogGroupAttr = 6;

}  // namespace

void uColorFogFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uColorFogFilter;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Blend", kFogGroupAttr);
  list->addAccessor<&T::getSrcBlend, &T::setSrcBlend>(this, "mSrcBlend", P::kU32);
  list->addAccessor<&T::getDstBlend, &T::setDstBlend>(this, "mDstBlend", P::kU32);
  list->addAccessor<&T::getBlendOp, &T::setBlendOp>(this, "mBlendOp", P::kU32);
  list->addMarker(this, P::kGroup, "Fog", kFogGroupAttr);
  list->addAccessor<&T::getType, &T::setType>(this, "mType", P::kU32);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMarker(this, P::kGroup, "Depth (Linear and Ease)", kFogGroupAttr);
  list->addMember(this, "mDepthStart", P::kF32, &mDepthStart);
  list->addMember(this, "mDepthEnd", P::kF32, &mDepthEnd);
  list->addMarker(this, P::kGroup, "Ease", kFogGroupAttr);
  list->addMember(this, "mEaseCurve", P::kEaseCurve, &mEaseCurve);
  list->addMarker(this, P::kGroup, "Exp/Exp2", kFogGroupAttr);
  list->addMember(this, "mDensity", P::kF32, &mDensity);
  list->addMarker(this, P::kGroup, "Height", kFogGroupAttr);
  list->addMember(this, "mHeightStart", P::kF32, &mHeightStart);
  list->addMember(this, "mHeightEnd", P::kF32, &mHeightEnd);
}

// With the default depths of 1000 and 30000, kind 0 gives 1 / 29000, about 0.0000345, while kind 2
// returns mDensity unchanged.
f32 uColorFogFilter::falloff() const {
  switch (mType) {
    case 0:
    case 1:
    case 4:
    case 5:
      return reciprocalOrZero(mDepthEnd - mDepthStart);
    case 2:
    case 3:
    case 6:
    case 7:
      return mDensity;
    default:
      return 0.0f;
  }
}

void uColorFogFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  cTrans::TextureBase* depth = s->mpRefDepthTexture;
  setDrawState(context, 0);
  addMarker(context, false, "FogFilter");
  context->setRenderTarget(scene, scene, 0, 0, 0, -1, -1);
  // Kinds 0-7 land on variations 7-14 of the volume noise shader, so kind 5 draws with variation
  // 12.
  selectVariation(context, tQdFilterVolumeNoise, mType + kVariationBase);
  context->setMatrixTransposed(gQdViewI, s->mViewI);
  // With row vectors the last row of the inverse view matrix is its translation, which is the eye
  // position.
  const ZeVector4 eye = s->mViewI.m[3];
  context->setVector(gQdEyePos, &eye.x);
  bindScene(context, scene);
  context->setTexture(PointSampler1, depth);
  context->setTexture(LinearSampler1, depth);
  context->setVector(gQdNoiseColor, &mColor.x);
  // Only the eased kinds, 1 and its upper-half twin 5, upload the curve.
  if (mType == 1 || mType == 5) {
    const f32 ease[4] = {mEaseCurve.c1, mEaseCurve.c2, 0.0f, 0.0f};
    context->setVector(gQdEase, ease);
  }
  // The start and reciprocal pairs let a position become a fraction of its range by one
  // subtraction and one multiplication.
  const f32 factor[4] = {mDepthStart, falloff(), mHeightStart, reciprocalOrZero(mHeightEnd - mHeightStart)};
  context->setVector(gQdDepthHeightFactor, factor);
  const s32* v = s->mViewportRect;
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, blendWord(), mVertexColor);
  addMarker(context, true, nullptr);
}
