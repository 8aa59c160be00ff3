// Motion-blur filter unit: its targets, properties and pass sequence.
#include "core/math/ZeMatrixInverse.h"
#include "render/filter/uMotionBlurFilter.h"

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Blurs the frame along per-pixel velocities in three stages: copy the frame into a scratch
// target, build a velocity map, then gather the copy along that map back into the frame. The map
// starts with the camera's motion, found by reprojecting depth into the previous view, and units
// may then draw their own motion over it. draw checks the conditions and drawPasses does the work
// on the filter it is given. Both targets are borrowed at construction and returned at
// destruction.
ZE_DTI_DEFINE(uMotionBlurFilter, uFilter, 0, 0)

namespace {

constexpr u32 kMbGroupAttr = 6;
constexpr u32 kMbGroupEndAttr = 2;
constexpr u32 kMbRefAttr = 3;
constexpr u32 kMbTargetFlags = cTrans::Element::kFlagScreenRelative;
enum MotionBlurVariation : u32 { kFullScene, kVelocity, kGather };

cTrans::Texture* requestTarget(const char* name) {
  sRender* render = sRender::get();
  if (!render) return nullptr;
  const sRender::Size size = render->getScreenSize();
  // Negative sizes are clamped before the cast, since -1 would become 4294967295 as an unsigned
  // width.
  return render->getTempTexture(uMotionBlurFilter::kPoolName, name, u32(size.mWidth > 0 ? size.mWidth : 0),
                                u32(size.mHeight > 0 ? size.mHeight : 0), 1, uMotionBlurFilter::kTargetFormat,
                                kMbTargetFlags, 0);
}

void releaseTarget(cTrans::Texture*& target, const char* name) {
  // The pointer is cleared even when no render system is left to take the texture back, so it
  // cannot be released twice.
  if (sRender* render = sRender::get(); render && target) render->releaseTempTexture(target, uMotionBlurFilter::kPoolName, name);
  target = nullptr;
}

void setFactor(cTrans* context, const ZeVector4& v) { context->setVectorIfChanged(gQdVelocityFactor, &v.x); }

// The velocity map's reprojection: current clip space back to the world
// and into the camera's previous clip space.
ZeMatrix reprojection(const cTrans* context, const cTrans::PassState& s, bool disableCamera) {
  // The identity maps each position onto itself, so the camera contributes no velocity.
  if (disableCamera) return ZeMatrix::identity();
  ZeMatrix previous = s.mViewProj;  // no camera system: no camera motion
  if (sCamera* cameras = sCamera::get())
    if (const sCamera::Viewport* vp = cameras->getViewport(context->mViewportNo)) vp->getViewProjection(previous);
  // With row vectors the left matrix acts first: clip space to world, then world to previous clip
  // space. If no viewport replaced the matrix, the product is the identity up to rounding and the
  // camera counts as still.
  return s.mViewProjI * previous;
}

}  // namespace

uMotionBlurFilter::uMotionBlurFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
  mpTempTexture = requestTarget(kTempSceneName);
  mpVelocityMap = requestTarget(kVelocityName);
}

uMotionBlurFilter::~uMotionBlurFilter() {
  releaseTarget(mpVelocityMap, kVelocityName);
  releaseTarget(mpTempTexture, kTempSceneName);
}

void uMotionBlurFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Common", kMbGroupAttr);
  list->addMember(this, "mStretchBlur", P::kBool, &mStretchBlur);
  list->addMember(this, "mDepthLimit", P::kF32, &mDepthLimit);
  list->addMember(this, "mDisableCamera", P::kBool, &mDisableCamera);
  list->addMarker(this, P::kGroup, "FullScene Blur", kMbGroupAttr);
  list->addMember(this, "mFBLimit", P::kF32, &mFBLimit);
  list->addMember(this, "mFBScale", P::kF32, &mFBScale);
  list->addMember(this, "mFBDepthBias", P::kF32, &mFBDepthBias);
  list->addMarker(this, P::kGroup, "Stretch Blur", kMbGroupAttr);
  list->addMember(this, "mSBLimit", P::kF32, &mSBLimit);
  list->addMember(this, "mSBScale", P::kF32, &mSBScale);
  list->addMember(this, "mSBDepthBias", P::kF32, &mSBDepthBias);
  list->addMarker(this, P::kGroupEnd, "", kMbGroupEndAttr);
  list->addMarker(this, P::kGroup, "TempTexture", kMbGroupAttr);
  list->addMember(this, "mpVelocityMap", P::kClassRef, &mpVelocityMap, kMbRefAttr);
  list->addMember(this, "mpTempTexture", P::kClassRef, &mpTempTexture, kMbRefAttr);
}

// A limit of zero or less gives 0, which also cancels the depth bias in all three vectors of
// factors.
f32 uMotionBlurFilter::inverseDepthLimit() const { return mDepthLimit > 0.0f ? 1.0f / mDepthLimit : 0.0f; }

uMotionBlurFilter::Factors uMotionBlurFilter::factors() const {
  const f32 l = inverseDepthLimit();
  // The floor applies to the full-scene limit and also catches a NaN; the stretch limit passes
  // through as set. The velocity pass shares the full-scene values but with four times the scale,
  // so a scale of 0.5 is sent as 2.
  const f32 limit = mFBLimit > kMinLimit ? mFBLimit : kMinLimit;
  return {ZeVector4(l, limit, mFBScale, mFBDepthBias * l), ZeVector4(l, limit, 4.0f * mFBScale, mFBDepthBias * l),
          ZeVector4(l, mSBLimit, mSBScale, mSBDepthBias * l)};
}

ZeMatrix uMotionBlurFilter::velocityView(const ZeMatrix& proj, f32 inverseLimit, f32 depthBias) {
  // After the inverse projection, d replaces z by -(z + bias) * inverseLimit, for w = 1. With a
  // limit of 1000 and a bias of 10, a view depth of -500 becomes 0.49.
  ZeMatrix d = ZeMatrix::identity();
  d.m[2].z = -inverseLimit;
  d.m[3].z = -depthBias * inverseLimit;
  return zemath::inverseOrIdentity(proj) * d;
}

void uMotionBlurFilter::draw(cTrans* context) {
  const sShader* shader = sShader::get();
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!shader || !shader->mMotionBlur || !s || !s->mpRefTexture || !s->mpRefDepthTexture) return;
  if (s->getPassKind() != cTrans::kPassOrdinary) return;
  // A missing target is counted rather than drawn without; drawPasses does not check the targets
  // itself, so they must exist before it is called.
  if (!mpTempTexture || !mpVelocityMap) return countMissingTarget();
  // Overwriting the previous matrices with the current ones takes the camera out of the units' own
  // velocities as well; reprojection does the same for the full-screen part. This has to happen
  // before the passes run.
  if (mDisableCamera) {
    context->setMatrixTransposed(gQdPrevView, s->mView);
    context->setMatrixTransposed(gQdPrevProj, s->mProj);
    context->setMatrixTransposed(gQdPrevViewProj, s->mViewProj);
  }
  drawPasses(context, this);
}

void uMotionBlurFilter::drawPasses(cTrans* context, uMotionBlurFilter* filter) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !filter || !s->mpRefTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  cTrans::TextureBase* depth = s->mpRefDepthTexture;
  const s32 rect[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  const f32 inverseLimit = filter->inverseDepthLimit();
  const Factors factor = filter->factors();
  sRender* render = sRender::get();
  const bool antiAliased = render && render->getAntiAliasing() != 0;

  filter->setDrawState(context, 0);
  addMarker(context, false, kTrackName);

  // The frame, as drawn so far, into the scratch target.
  context->setRenderTarget(filter->mpTempTexture, nullptr, 0, 0, 0, -1, -1);
  // With alternate-frame rendering each GPU has its own copy of the target, and the clear removes
  // the need to carry old contents across.
  if (render && render->isAlternateFrame()) context->clear(4, kSLIClearColour, 1.0f, 0);
  selectVariation(context, tQdFilterMotionBlur, kFullScene);
  context->setTexture(PointSampler0, depth);
  context->setTexture(PointSampler1, scene);
  setFactor(context, factor.mFullScene);
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);

  // The velocity map: the camera's motion, then the units' own.
  addMarker(context, false, "VelocityMap");
  context->setParam(gQdStretchMotionBlur, cTrans::Param::ofU32(1));
  // With anti-aliasing the map is drawn into a separate colour buffer and reaches the texture
  // through the copy further down.
  context->setRenderTarget(filter->mpVelocityMap, filter->mpVelocityMap, antiAliased ? kOwnColourBuffer : 0, 0, 0,
                           -1, -1);
  selectVariation(context, tQdFilterMotionBlur, kVelocity);
  context->setTexture(PointSampler0, depth);
  // The pass borrows gQdView for velocityView. The real view must be back before drawLines,
  // because the units drawn there still need it.
  const cTrans::Param keptView = context->getParam(gQdView);
  setFactor(context, factor.mVelocity);
  context->setMatrixTransposed(gQdVelocityPrevViewProj, reprojection(context, *s, filter->mDisableCamera));
  context->setMatrixTransposed(gQdView, velocityView(s->mProj, inverseLimit, filter->mFBDepthBias));
  drawScreenPass(context, rect, rect, size, kVelocityRasterWord, kOpaqueBlendWord, kWhite);
  context->setParam(gQdView, keptView);
  if (filter->mStretchBlur) {
    setFactor(context, factor.mStretch);
    // The pass kind is switched so that units draw in stretch mode. Just the kind bits are saved
    // and put back, so changes to other flags during drawLines are kept.
    const u32 keptMode = s->mPassFlags & cTrans::kPassKindMask;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | kStretchMode;
    if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(kStretchMode));
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | keptMode;
  }
  if (antiAliased) {
    // The destination corner equals the rectangle's own corner, so the pixels keep their place.
    // This must come before the gather, which samples the texture.
    const s32 at[2] = {rect[0], rect[1]};
    context->copyTexture(filter->mpVelocityMap, 0, rect, at, 0);
  }
  addMarker(context, true, nullptr);

  // The scratch frame gathered along the velocities back into the frame.
  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  context->setTexture(BorderSampler, filter->mpTempTexture);
  context->setTexture(PointSampler0, filter->mpVelocityMap);
  selectVariation(context, tQdFilterMotionBlur, kGather);
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  // Closes the outer marker; the velocity map's inner one was closed before the gather.
  addMarker(context, true, nullptr);
}
