// The directional glow and fish-eye filter units: their scratch targets,
// property pages and passes.
#include "render/filter/uDirectionalGlowFilter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Both units work in the same two steps: the frame is copied into a scratch target, then the frame
// becomes the target again and one pass reads the scratch to write the filtered picture. Each
// constructor takes the scratch from the render system's pool and each destructor gives it back,
// so a draw only uses what was obtained at construction. A draw does nothing without a scene
// texture, and one without a scratch target is only counted. The glow also works out its light
// direction from the camera on every draw and leaves it in a property.
ZE_DTI_DEFINE(uDirectionalGlowFilter, uFilter, 0, 0)
ZE_DTI_DEFINE(uFishEyeFilter, uFilter, 0, 0)

namespace {

constexpr u32 kLensGroupAttr = 6;
constexpr f32 kLensTiny = 1.1920929e-7f;

// The back buffer's size is used unless either side is 0 or less, in which case the screen size
// replaces both. Null comes back without a render system, and the draws test for that.
cTrans::Texture* fullScreenTarget(const char* pool, const char* name) {
  sRender* render = sRender::get();
  if (!render) return nullptr;
  sRender::Size size = render->getBackBufferSize();
  if (size.mWidth <= 0 || size.mHeight <= 0) size = render->getScreenSize();
  // A negative side becomes 0 before the cast, since as an unsigned number it would turn into a
  // huge size. Both units get the glow's format constant.
  return render->getTempTexture(pool, name, u32(size.mWidth > 0 ? size.mWidth : 0),
                                u32(size.mHeight > 0 ? size.mHeight : 0), 1, uDirectionalGlowFilter::kTargetFormat,
                                cTrans::Element::kFlagScreenRelative, 0);
}

// The pointer is cleared even when the render system is already gone, so a second call has nothing
// to release.
void releaseTarget(cTrans::Texture*& t, const char* pool, const char* name) {
  if (sRender* render = sRender::get(); render && t) render->releaseTempTexture(t, pool, name);
  t = nullptr;
}

// A vector shorter than the limit comes back as it is, which keeps a zero length out of the
// division.
ZeVector3 normalisedIfPossible(const ZeVector3& v) {
  const f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len >= kLensTiny ? ZeVector3(v.x / len, v.y / len, v.z / len) : v;
}

// The frame copied into the scratch target over the viewport, and the frame
// made the target again with the scratch copy bound for the second pass.
void copyIntoScratch(cTrans* context, cTrans::TextureBase* scene, cTrans::Texture* scratch, const s32 v[4],
                     const s32 size[2]) {
  // The scratch is still the target on return, so the caller has to set the scene as target and
  // bind the scratch before its own pass. The viewport is both source and destination, which keeps
  // every pixel at its own coordinates.
  context->setRenderTarget(scratch, nullptr, 0, 0, 0, -1, -1);
  uFilter::selectVariation(context, tQdFilterStandard, 0);
  uFilter::bindScene(context, scene);
  uFilter::drawScreenPass(context, v, v, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                          uFilter::kWhite);
}

}  // namespace

// ---- Directional glow

uDirectionalGlowFilter::uDirectionalGlowFilter() {
  mPriority = kDefaultPriority;
  mpTempTexture = fullScreenTarget(kPoolName, kTempSceneName);
}

uDirectionalGlowFilter::~uDirectionalGlowFilter() { releaseTarget(mpTempTexture, kPoolName, kTempSceneName); }

void uDirectionalGlowFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Directional glow", kLensGroupAttr);
  list->addMember(this, "mLength", P::kF32, &mLength);
  list->addMember(this, "mPos", P::kVector4, &mPos);
  // An edited direction lasts only until the next completed draw, which works it out again from
  // `mPos` and the eye.
  list->addMember(this, "mDirection", P::kVector4, &mDirection);
  list->addMember(this, "mAlpha", P::kF32, &mAlpha);
  list->addMember(this, "mGlowThreshold", P::kF32, &mGlowThreshold);
  list->addMember(this, "mGlowOffset", P::kF32, &mGlowOffset);
  list->addMember(this, "mColor", P::kVector4, &mColor);
}

// The direction is multiplied as a row vector by the first three rows, so the view's translation
// has no part. With a view-space result of (0.6, 0, 0.8) and `mLength` 1 the centre is (0.2, 0.5)
// and the width -0.8; at z = 0 the width is 0.
uDirectionalGlowFilter::Aim uDirectionalGlowFilter::aim(const ZeVector3& d, const ZeMatrix& view) const {
  const ZeMatrix& m = view;
  const ZeVector3 v = normalisedIfPossible(ZeVector3(d.x * m.m[0].x + d.y * m.m[1].x + d.z * m.m[2].x,
                                                     d.x * m.m[0].y + d.y * m.m[1].y + d.z * m.m[2].y,
                                                     d.x * m.m[0].z + d.y * m.m[1].z + d.z * m.m[2].z));
  return {{0.5f - 0.5f * v.x, 0.5f * (v.y + 1.0f), v.z, 0.0f}, -(mLength * v.z)};
}

void uDirectionalGlowFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  // The scene is tested first, so a frame with nothing to filter is not counted as a missing
  // target.
  if (!mpTempTexture) return countMissingTarget();
  cTrans::TextureBase* scene = s->mpRefTexture;
  const s32 v[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  const s32 scratch[2] = {s32(mpTempTexture->getWidth()), s32(mpTempTexture->getHeight())};
  setDrawState(context, 0);
  copyIntoScratch(context, scene, mpTempTexture, v, size);
  const f32 colour[4] = {mColor.x, mColor.y, mColor.z, mColor.w};
  context->setVectorIfChanged(gQdScaleColor, colour);
  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterRadialBlur, kGlowVariation);

  // The fourth row of the inverse view is the eye's position in the world.
  const ZeVector4& eye = s->mViewI.m[3];
  const ZeVector3 d = normalisedIfPossible(ZeVector3(eye.x - mPos.x, eye.y - mPos.y, eye.z - mPos.z));
  // The world-space direction is what is stored; `aim` carries it into the view separately. With
  // the eye exactly at `mPos` it is zero, and the centre falls on (0.5, 0.5) with no width.
  mDirection = ZeVector4(d.x, d.y, d.z, 0.0f);
  const Aim at = aim(d, s->mView);
  setFloat(context, gQdBrightPassOffset, mGlowOffset);
  setFloat(context, gQdBrightPassThreshold, mGlowThreshold);
  setFloat(context, gQdAlpha, mAlpha);
  setFloat(context, gQdBlurStart, 1.0f);
  setFloat(context, gQdBlurWidth, at.mWidth);
  context->setVectorIfChanged(gQdScreenCenter, at.mCentre);
  const f32 pos[4] = {mPos.x, mPos.y, mPos.z, mPos.w};
  context->setVectorIfChanged(gQdPosition, pos);
  // The second pass reads the scratch, whose size therefore divides the source rectangle, while
  // the scene is being written.
  bindScene(context, mpTempTexture);
  drawScreenPass(context, v, v, scratch, kScreenRasterWord, kOpaqueBlendWord, kWhite);
}

// ---- Fish eye

uFishEyeFilter::uFishEyeFilter() {
  mPriority = kDefaultPriority;
  mpTempTexture = fullScreenTarget(kPoolName, kTempSceneName);
}

uFishEyeFilter::~uFishEyeFilter() { releaseTarget(mpTempTexture, kPoolName, kTempSceneName); }

void uFishEyeFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FishEye", kLensGroupAttr);
  list->addMember(this, "mCurvature", ZeProperty::kF32, &mCurvature);
}

void uFishEyeFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  // A frame without a depth texture is left unfiltered too, although neither pass binds one.
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture) return;
  if (!mpTempTexture) return countMissingTarget();
  cTrans::TextureBase* scene = s->mpRefTexture;
  const s32 v[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  setDrawState(context, 0);
  copyIntoScratch(context, scene, mpTempTexture, v, size);
  // The scene can be written now because its picture is already in the scratch, which the pass
  // below reads.
  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterVolumeNoise, kVariation);
  setFloat(context, gQdNoiseScale, mCurvature);
  bindScene(context, mpTempTexture);
  drawScreenPass(context, v, v, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
}
