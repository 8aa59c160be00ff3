// Volume noise and noise fog filters: their class records, property pages,
// shared move and draws.
#include "render/filter/uVolumeNoiseFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Lays drifting 3D noise over the frame with one full-screen pass, in two filters that differ in
// shader variation, blending and a few values of their own. Both draws go through drawNoise, which
// records the shared steps and calls back for the filter's own values just before the quad. The
// camera position travels in a loop: a draw stores mEye, the next move turns the eye's change into
// a new mUVWOffset, and the following draw sends that offset to the shader. The property pages are
// put together from shared groups, with each filter's own entries placed around them.
ZE_DTI_DEFINE(uVolumeNoiseFilter, uFilter, 0, 0)
ZE_DTI_DEFINE(uNoiseFogFilter, uFilter, 0, 0)

namespace {

constexpr u32 kNoiseGroupAttr = 6;
constexpr u32 kNoiseOffsetAttr = 1;

}  // namespace

// ---- Shared part

uVolumeNoiseFilterBase::uVolumeNoiseFilterBase() {
  // The noise path is tried once, here; a texture set later through setVolumeNoiseTexture takes
  // its place in the same reference, which the destructor releases.
  mPriority = kDefaultPriority;
  rTexture::holdPresent(mpVolumeNoiseTexture, kVolumeNoisePath);
}

uVolumeNoiseFilterBase::~uVolumeNoiseFilterBase() { mpVolumeNoiseTexture.release(); }

void uVolumeNoiseFilterBase::setVolumeNoiseTexture(cResource* resource) {
  holdTextureResource(mpVolumeNoiseTexture, resource);
}

void uVolumeNoiseFilterBase::move() {
  // If no draw ran since the last move, mEye still equals mPrevEye, so the camera adds nothing and
  // only the set direction moves the noise.
  driftNoise(mUVWOffset, mPrevEye, mEye, mDirection, mSpeed, mMoveScale, mDeltaTime);
}

// The shared group is split in two because the volume noise lists its ease curve and centre depth
// between "mBias" and "mUVWOffset"; the fog calls both halves back to back.
void uVolumeNoiseFilterBase::addNoiseHead(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uVolumeNoiseFilterBase;
  list->addMarker(this, P::kGroup, "Volume Noise", kNoiseGroupAttr);
  list->addCustomAccessor<&T::getVolumeNoiseTexture, &T::setVolumeNoiseTexture>(this, "mpVolumeNoiseTexture",
                                                                                "resource");
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMember(this, "mTexScale", P::kF32, &mTexScale);
  list->addMember(this, "mBias", P::kF32, &mBias);
}

void uVolumeNoiseFilterBase::addNoiseTail(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMember(this, "mUVWOffset", P::kVector3, &mUVWOffset, kNoiseOffsetAttr);
  list->addMember(this, "mDirection", P::kVector4, &mDirection);
  list->addMember(this, "mSpeed", P::kF32, &mSpeed);
  list->addMember(this, "mMoveScale", P::kF32, &mMoveScale);
}

// The operation's setter is each filter's own: the fog has no opaque case.
template <class T>
void uVolumeNoiseFilterBase::addBlendProperties(T* self, ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(self, P::kGroup, "Blend", kNoiseGroupAttr);
  using B = uVolumeNoiseFilterBase;
  list->template addAccessor<&B::getSrcBlend, &B::setSrcBlend>(self, "mSrcBlend", P::kU32);
  list->template addAccessor<&B::getDstBlend, &B::setDstBlend>(self, "mDstBlend", P::kU32);
  // `self` is this same object typed as the concrete filter, so the accessor binds to that
  // filter's own setBlendOp and a value coming from the property page meets the same refusal as
  // one set in code.
  list->template addAccessor<&T::getBlendOp, &T::setBlendOp>(self, "mBlendOp", P::kU32);
}

// The callback runs after the variation is selected and the shared values are written, and before
// the quad, so what it sets applies to this pass.
template <class Own>
void uVolumeNoiseFilterBase::drawNoise(cTrans* context, const char* label, u32 variation, u32 blend,
                                       bool bindScene, Own&& writeOwn) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  // Leaving here, before the marker is opened, keeps the markers paired and leaves mEye as the
  // last complete draw stored it.
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  cTrans::TextureBase* depth = s->mpRefDepthTexture;
  setDrawState(context, 0);
  addMarker(context, false, label);
  context->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
  selectVariation(context, tQdFilterVolumeNoise, variation);
  const f32 uv[4] = {mUVWOffset.x, mUVWOffset.y, mUVWOffset.z, 0.0f};
  context->setVector(gQdTVNoiseUVOffset, uv);
  context->setMatrixTransposed(gQdViewI, s->mViewI);
  const ZeMatrix& view = s->mView;
  // With row vectors, view-space depth is the dot product of a point with the third column, so
  // this column is the camera's depth axis in world space. The w of 0 marks a direction.
  const f32 direction[4] = {view.m[0][2], view.m[1][2], view.m[2][2], 0.0f};
  context->setVector(gQdDirection, direction);
  // Row 3 of the inverse view is the translation, which is the camera's world position.
  const ZeVector4 eye = s->mViewI.m[3];
  context->setVector(gQdEyePos, &eye.x);
  if (bindScene) uFilter::bindScene(context, scene);
  context->setTexture(PointSampler1, depth);
  context->setTexture(LinearSampler1, depth);
  context->setTexture(VolumeSampler, mpVolumeNoiseTexture.getAs<rTexture>());
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  // Despite the parameter's name this is the size in pixels, not its reciprocal: a 1280 by 720
  // scene sends (1280, 720, 0, 0).
  const f32 pixel[4] = {f32(size[0]), f32(size[1]), 0.0f, 0.0f};
  context->setVector(gQdPixelSizeHigh, pixel);
  // The offset is sent a second time, now with the texture scale in w; the earlier
  // gQdTVNoiseUVOffset carries 0 there. A change to the drift has to reach both.
  const f32 noise[4] = {mUVWOffset.x, mUVWOffset.y, mUVWOffset.z, mTexScale};
  context->setVector(gQdNoiseUVWOffset, noise);
  context->setVector(gQdNoiseColor, &mColor.x);
  setFloat(context, gQdNoiseBias, mBias);
  writeOwn(context);
  const s32* v = s->mViewportRect;
  // The same rectangle is destination and source, so each pixel reads its own place in the scene
  // and depth even when the viewport covers part of the target.
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, blend, kWhite);
  mEye = ZeVector3(eye.x, eye.y, eye.z);
  copyBack(context, rect);
  addMarker(context, true, nullptr);
}

// ---- Volume noise

void uVolumeNoiseFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  addNoiseHead(list);
  list->addMember(this, "mEaseCurve", P::kEaseCurve, &mEaseCurve);
  list->addMember(this, "mDepthCenter", P::kF32, &mDepthCenter);
  addNoiseTail(list);
  addBlendProperties(this, list);
}

void uVolumeNoiseFilter::draw(cTrans* context) {
  const bool blends = mBlendOp != 0;
  // Variation and blend word must change together. With mBlendOp 0 the pass is variation 0 with
  // the opaque word, and the two blend factors have no effect; with mBlendOp 1 it is variation 1
  // with the word made from mSrcBlend, mDstBlend and 1.
  drawNoise(context, "VolumeNoiseFilter", blends ? kBlendVariation : kOpaqueVariation,
            blends ? blendWord() : kOpaqueBlendWord, true, [this](cTrans* c) {
              const f32 ease[4] = {mEaseCurve.c1, mEaseCurve.c2, 0.0f, 0.0f};
              c->setVector(gQdEase, ease);
              setFloat(c, gQdFocus, mDepthCenter);
            });
}

// ---- Noise fog

uNoiseFogFilter::uNoiseFogFilter() {
  // The shared defaults are 0 for both fields. An operation of 0 is one the fog's own setter
  // refuses, so the constructor has to replace it before the first draw.
  mMoveScale = 1.0f;
  mBlendOp = 1;
}

void uNoiseFogFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  addBlendProperties(this, list);
  addNoiseHead(list);
  addNoiseTail(list);
  list->addMarker(this, P::kGroup, "Depth", kNoiseGroupAttr);
  list->addMember(this, "mDepthStart", P::kF32, &mDepthStart);
  list->addMember(this, "mDepthEnd", P::kF32, &mDepthEnd);
  list->addMarker(this, P::kGroup, "Height", kNoiseGroupAttr);
  list->addMember(this, "mHeightStart", P::kF32, &mHeightStart);
  list->addMember(this, "mHeightEnd", P::kF32, &mHeightEnd);
}

ZeVector4 uNoiseFogFilter::depthHeightFactor() const {
  // The defaults give (1000, 1 / 29000, 100, -0.01). The height range runs downwards, so its
  // reciprocal is negative and the fraction grows as the height falls: (50 - 100) * -0.01 = 0.5 at
  // height 50.
  return ZeVector4(mDepthStart, reciprocalOrZero(mDepthEnd - mDepthStart), mHeightStart,
                   reciprocalOrZero(mHeightEnd - mHeightStart));
}

void uNoiseFogFilter::draw(cTrans* context) {
  drawNoise(context, "NoiseFogFilter", kVariation, blendWord(), false, [this](cTrans* c) {
    const ZeVector4 factor = depthHeightFactor();
    c->setVector(gQdDepthHeightFactor, &factor.x);
  });
}
