// The projected effect unit: its camera and shadow link properties, the
// camera placed from the unit after the move, and the projection pass.
#include "effect/particle/uProjectionEffect.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/shadow/uProjectionShadow.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"
#include "resource/cResource.h"

// Draws a particle unit's groups a second time into a render-target texture, through an
// orthographic camera held in the unit's own fields, and keeps an optional shadow unit in step
// with those fields. Setters for shared values store them and pass them on if a shadow exists;
// fillShadow copies the whole set when one is made, so values may be set before or after it.
// moveAfter can recompute the camera's place, which draw then uses for the projection pass. The
// unit owns the shadow and holds one reference on the texture.
ZE_DTI_DEFINE(uProjectionEffect, uEffectVFR, 0, 0)

namespace {

// A direction shorter than this is kept as given.
constexpr f32 kShortVector = 1.1920929e-7f;

// Built for row vectors and a camera that sees along negative z: depth is 0 at the near plane and
// 1 at the far one. With near 10 and far 10000, z = -10 gives (-10 + 10) / -9990 = 0, and z =
// -10000 gives -9990 / -9990 = 1. A zero size or equal planes would divide by zero, so
// getProjection tests for them first.
ZeMatrix orthographic(f32 width, f32 height, f32 nearZ, f32 farZ) {
  ZeMatrix m;
  m.m[0] = ZeVector4(2.0f / width, 0, 0, 0);
  m.m[1] = ZeVector4(0, 2.0f / height, 0, 0);
  m.m[2] = ZeVector4(0, 0, 1.0f / (nearZ - farZ), 0);
  m.m[3] = ZeVector4(0, 0, nearZ / (nearZ - farZ), 1);
  return m;
}

// The sort word's layer (bits 20-23), its low 20 bits cleared.
void setLayer(cTrans* context, u32 layer) {
  u32& key = context->getState()->mKey;
  key = cTrans::withPhase(key, layer, 0);
}

}  // namespace

// The matrix starts from the same numbers as the default view box, so getProjection has a finite
// one to return even if the first box it meets is unusable.
uProjectionEffect::uProjectionEffect() : mProjection(orthographic(1000.0f, 1000.0f, 10.0f, 10000.0f)) {}

uProjectionEffect::~uProjectionEffect() {
  // The shadow goes first, since it was handed the texture whose reference is given up next.
  setProjectionShadow(false);
  if (mpRTTexture) static_cast<cResource*>(mpRTTexture)->release();
  mpRTTexture = nullptr;
}

// Units come from the unit heap, whose new answers null when it is full.
uEffectVFR* uProjectionEffect::createChildUnit() { return new uProjectionEffect; }

void uProjectionEffect::registerProperties(ZePropertyList* list) {
  uEffectVFR::registerProperties(list);
  using P = ZeProperty;
  using S = uProjectionEffect;
  list->addMarker(this, P::kGroup, "Projection", P::kAttrNotStored);
  list->addAccessor<&S::getSwitchOf<kTransEffect>, &S::setSwitchOf<kTransEffect>>(this, "mTransEffect", P::kBool);
  list->addAccessor<&S::getSwitchOf<kTransProjection>, &S::setSwitchOf<kTransProjection>>(this, "mTransProjection",
                                                                                          P::kBool);
  list->addAccessor<&S::getViewWidth, &S::setViewWidth>(this, "mViewWidth", P::kF32);
  list->addAccessor<&S::getViewHeight, &S::setViewHeight>(this, "mViewHeight", P::kF32);
  list->addAccessor<&S::getViewNear, &S::setViewNear>(this, "mViewNear", P::kF32);
  list->addAccessor<&S::getViewFar, &S::setViewFar>(this, "mViewFar", P::kF32);
  list->addAccessor<&S::getSwitchOf<kCalcViewPos>, &S::setSwitchOf<kCalcViewPos>>(this, "mCalcViewPos", P::kBool);
  list->addMember(this, "mViewDirDist", P::kF32, &mViewDirDist);
  list->addCustomAccessor<&S::getRTTexture, &S::setRTTexture>(this, "mpRTTexture", "resource");
  list->addAccessor<&S::getViewPos, &S::setViewPos>(this, "mViewPos", P::kVector3);
  list->addAccessor<&S::getViewDir, &S::setViewDir>(this, "mViewDir", P::kVector3);
  list->addAccessor<&S::getViewUpVec, &S::setViewUpVec>(this, "mViewUpVec", P::kVector3);
  list->addAccessor<&S::getViewOfs, &S::setViewOfs>(this, "mViewOfs", P::kVector3);
  list->addAccessor<&S::hasProjectionShadow, &S::setProjectionShadow>(this, "mProjectionShadow", P::kBool);
  list->addAccessor<&S::getShadowGroup, &S::setShadowGroup>(this, "mShadowGroup", P::kU32);
  list->addAccessor<&S::getShadowChannel, &S::setShadowChannel>(this, "mShadowChannel", P::kU32);
  list->addAccessor<&S::getShadowIntensity, &S::setShadowIntensity>(this, "mShadowIntensity", P::kF32);
  list->addAccessor<&S::getShadowFadeInEnd, &S::setShadowFadeInEnd>(this, "mShadowFadeInEnd", P::kF32);
  list->addAccessor<&S::getShadowFadeOutStart, &S::setShadowFadeOutStart>(this, "mShadowFadeOutStart", P::kF32);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);
}

// ---- Properties

void uProjectionEffect::setViewPos(const ZeVector3& v) {
  mViewPos = v;
  // While the camera follows the unit, the shadow keeps the computed place.
  if (mpProjectionShadow && !getSwitch(kCalcViewPos)) mpProjectionShadow->mLightPos = v;
}

void uProjectionEffect::setViewDir(const ZeVector3& v) {
  const f32 length = v.length();
  // For example, (0, -3, 4) has length 5 and is stored as (0, -0.6, 0.8). A zero vector takes the
  // other branch, which avoids a division by zero.
  mViewDir = length >= kShortVector ? v * (1.0f / length) : v;
  if (mpProjectionShadow) mpProjectionShadow->mLightDir = mViewDir;
}

void uProjectionEffect::setViewUpVec(const ZeVector3& v) {
  mViewUpVec = v;
  if (mpProjectionShadow) mpProjectionShadow->mUpVector = v;
}

void uProjectionEffect::setViewWidth(f32 v) {
  mViewWidth = v;
  if (mpProjectionShadow) mpProjectionShadow->mWidth = v;
}

void uProjectionEffect::setViewHeight(f32 v) {
  mViewHeight = v;
  if (mpProjectionShadow) mpProjectionShadow->mHeight = v;
}

void uProjectionEffect::setViewNear(f32 v) {
  mViewNear = v;
  if (mpProjectionShadow) mpProjectionShadow->mNear = v;
}

void uProjectionEffect::setViewFar(f32 v) {
  mViewFar = v;
  if (mpProjectionShadow) mpProjectionShadow->mFar = v;
}

rTexture* uProjectionEffect::getRTTexture() const { return mpRTTexture; }

void uProjectionEffect::setRTTexture(rTexture* texture) {
  if (texture && !texture->getDTI()->isKindOf(&rRenderTargetTexture::DTI)) return;
  // The new reference is taken before the old one is dropped, so setting the texture already held
  // cannot free it in between. Null passes both tests and just clears the field, while a texture
  // of another kind leaves the old one in place.
  if (texture) texture->addRef();
  if (mpRTTexture) static_cast<cResource*>(mpRTTexture)->release();
  mpRTTexture = static_cast<rRenderTargetTexture*>(texture);
  if (mpProjectionShadow) mpProjectionShadow->setTexture(mpRTTexture);
}

void uProjectionEffect::setShadowGroup(u32 v) {
  // Only the low 8 bits are kept, so 257 is stored as 1; the shadow gets the stored value, not the
  // argument.
  mShadowGroup = u8(v);
  if (mpProjectionShadow) mpProjectionShadow->mShadowGroup = mShadowGroup;
}

void uProjectionEffect::setShadowChannel(u32 v) {
  mShadowChannel = u8(v);
  if (mpProjectionShadow) mpProjectionShadow->mChannel = mShadowChannel;
}

void uProjectionEffect::setShadowIntensity(f32 v) {
  mShadowIntensity = v;
  if (mpProjectionShadow) mpProjectionShadow->mIntensity = v;
}

void uProjectionEffect::setShadowFadeInEnd(f32 v) {
  mShadowFadeInEnd = v;
  if (mpProjectionShadow) mpProjectionShadow->mFadeInEnd = v;
}

void uProjectionEffect::setShadowFadeOutStart(f32 v) {
  mShadowFadeOutStart = v;
  if (mpProjectionShadow) mpProjectionShadow->mFadeOutStart = v;
}

void uProjectionEffect::setProjectionShadow(bool on) {
  if (!on) {
    delete mpProjectionShadow;
    mpProjectionShadow = nullptr;
    return;
  }
  // Setting true again keeps the existing shadow unit instead of building a second one.
  if (mpProjectionShadow) return;
  mpProjectionShadow = new uProjectionShadow;
  if (mpProjectionShadow) fillShadow();
}

void uProjectionEffect::fillShadow() {
  uProjectionShadow& s = *mpProjectionShadow;
  s.setTexture(mpRTTexture);
  s.mLightPos = mViewPos, s.mLightDir = mViewDir, s.mUpVector = mViewUpVec;
  s.mWidth = mViewWidth, s.mHeight = mViewHeight, s.mNear = mViewNear, s.mFar = mViewFar;
  s.mShadowGroup = mShadowGroup, s.mChannel = mShadowChannel, s.mIntensity = mShadowIntensity;
  s.mFadeInEnd = mShadowFadeInEnd, s.mFadeOutStart = mShadowFadeOutStart;
}

// ---- Move and draw

void uProjectionEffect::moveAfter() {
  uEffectVFR::moveAfter();
  if (!getSwitch(kCalcViewPos)) return;
  // Steps back from the unit against the view direction: with the unit at (0, 0, 0), no offset,
  // direction (0, -1, 0) and distance 500, the camera stands at (0, 500, 0). A place given to
  // setViewPos lasts only until this runs again.
  mViewPos = mPos + mViewOfs - mViewDir * mViewDirDist;
  if (mpProjectionShadow) mpProjectionShadow->mLightPos = mViewPos;
}

void uProjectionEffect::draw(cTrans* context) {
  if (!context || isSleep()) return;
  if (getSwitch(kTransEffect)) uEffectVFR::draw(context);
  if (!getSwitch(kTransProjection)) return;
  const cTrans::PassState* s = context->getState();
  // Only the pass depends on the texture and on the kind of the current pass; the shadow draw
  // below needs neither, though it is skipped too when kTransProjection is off.
  if (mpRTTexture && mpRTTexture->mpTexture && s && s->getPassKind() == kPassKind) drawProjection(context);
  // The owned shadow is in no line, so nothing else reads its draw bit.
  if (mpProjectionShadow && (mpProjectionShadow->mFlags & cUnit::kFlagTrans))
    mpProjectionShadow->draw(context);
}

const ZeMatrix& uProjectionEffect::getProjection() {
  const f32 depth = mViewNear - mViewFar;
  if (mViewWidth != 0.0f && mViewHeight != 0.0f && depth != 0.0f) {
    const ZeMatrix m = orthographic(mViewWidth, mViewHeight, mViewNear, mViewFar);
    bool finite = true;
    for (const ZeVector4& r : m.m) finite &= std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) &&
                                             std::isfinite(r.w);
    // The new matrix replaces the last one only after this test. A width of 1e-39 is not 0, yet 2
    // / 1e-39 overflows to infinity, so the previous matrix stays.
    if (finite) mProjection = m;
  }
  return mProjection;
}

void uProjectionEffect::drawProjection(cTrans* context) {
  cTrans::TextureBase* target = mpRTTexture ? mpRTTexture->mpTexture : nullptr;
  // Tested again because this method is public and can be called without the checks in draw.
  if (!context || !context->getState() || !target) return;
  sRender* render = sRender::get();
  const s32 scene = render ? render->reserveSubScenes(1) : 0;
  const cResource* list = getEffectList();
  context->beginPass(u32(scene), kPassKind, list ? list->getPath() : "", kPassMarker);
  setLayer(context, 0);
  ZeMatrix view;
  ZeMatrix::makeLookAt(view, mViewPos, mViewPos + mViewDir, mViewUpVec);
  // The view box is stretched over the whole target, so a 1000 by 500 box on a square texture
  // comes out twice as tall.
  const s32 rect[4] = {0, 0, s32(target->getWidth()), s32(target->getHeight())};
  context->setViewProjection(view, getProjection(), rect);
  context->setRenderTarget(target, target, 0, 0, 0, -1, -1);
  // Depth is cleared to 1, the value the projection gives the far plane, so the whole view box
  // lies at or before it.
  context->clear(kClearFlags, 0, 1.0f, 0);
  drawVisibleGroups(context);
  // Raises the layer from 0 to 14, so the mipmap work, which needs the finished image, has a
  // higher sort word than the groups.
  setLayer(context, kLayerAfter);
  // The target becomes the context's scene texture.
  if (render && target->getDTI()->isKindOf(&cTrans::Texture::DTI))
    render->generateMipmaps(context, static_cast<cTrans::Texture*>(target), 1.0f, false, false);
  context->endPass();
}
