// Haze filter.
#include "render/filter/uHazeFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Mixes drifting noise into the frame in two screen passes: the frame is copied into a temporary
// texture, then drawn back from that copy with the noise applied. The constructor borrows the
// temporary texture and the destructor returns it. Drawing and moving feed each other: a draw
// stores the camera position in mEye, move passes it to driftNoise, and the resulting offset is
// what the next draw sends to the shader. Without a render system there is no temporary texture
// and the draw does nothing.
ZE_DTI_DEFINE(uHazeFilter, uFilter, 0, 0)

namespace hazefilter {

constexpr u32 kNoiseVariation = 2;
constexpr u32 kNoiseVariationInverse = 3;
constexpr u32 kNoiseVariationDepth = 4;
constexpr u32 kOffsetAttr = 1;

}  // namespace hazefilter

uHazeFilter::uHazeFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
  rTexture::holdPresent(mpVolumeNoiseTexture, kVolumeNoisePath);
  rTexture::holdPresent(mpHazeSrc, kHazeSrcPath);
  sRender* render = sRender::get();
  if (render) {
    // The size is read once, so the texture keeps the screen size of the moment the filter was
    // constructed.
    const sRender::Size size = render->getScreenSize();
    mpTempScene = render->getTempTexture(DTI.getName(), kTempSceneName, u32(size.mWidth), u32(size.mHeight),
                                         1, kTempSceneFormat, kTempSceneFlags, 0);
  }
}

uHazeFilter::~uHazeFilter() {
  sRender* render = sRender::get();
  // The owner and texture name must stay the same pair that the constructor used for its request.
  if (render && mpTempScene) render->releaseTempTexture(mpTempScene, DTI.getName(), kTempSceneName);
}

void uHazeFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  using T = uHazeFilter;
  list->addMarker(this, P::kGroup, "Volume Noise", 6);
  // Both textures go through their setters, so a value from the property list meets the same type
  // check as one set in code.
  list->addCustomAccessor<&T::getVolumeNoiseTexture, &T::setVolumeNoiseTexture>(this, "mpVolumeNoiseTexture",
                                                                                "resource");
  list->addCustomAccessor<&T::getHazeSrc, &T::setHazeSrc>(this, "mpHazeSrc", "resource");
  list->addMember(this, "mNoiseTexScale", P::kF32, &mNoiseTexScale);
  list->addMember(this, "mInvSrc", P::kBool, &mInvSrc);
  list->addMember(this, "mHazeScale", P::kF32, &mHazeScale);
  list->addMember(this, "mUVWOffset", P::kVector3, &mUVWOffset, hazefilter::kOffsetAttr);
  list->addMember(this, "mDirection", P::kVector4, &mDirection);
  list->addMember(this, "mSpeed", P::kF32, &mSpeed);
  list->addMember(this, "mMoveScale", P::kF32, &mMoveScale);
  list->addMarker(this, P::kGroup, "Depth&Height", 6);
  list->addMember(this, "mSrcZ", P::kBool, &mSrcZ);
  list->addMarker(this, P::kGroup, "Depth", 6);
  list->addMember(this, "mDepthStart", P::kF32, &mDepthStart);
  list->addMember(this, "mDepthEnd", P::kF32, &mDepthEnd);
  list->addMarker(this, P::kGroup, "Height", 6);
  list->addMember(this, "mHeightStart", P::kF32, &mHeightStart);
  list->addMember(this, "mHeightEnd", P::kF32, &mHeightEnd);
}

void uHazeFilter::move() {
  driftNoise(mUVWOffset, mPrevEye, mEye, mDirection, mSpeed, mMoveScale, mDeltaTime);
}

void uHazeFilter::setVolumeNoiseTexture(cResource* resource) {
  holdTextureResource(mpVolumeNoiseTexture, resource);
}

void uHazeFilter::setHazeSrc(cResource* resource) { holdTextureResource(mpHazeSrc, resource); }

void uHazeFilter::selectNoisePass(cTrans* context) {
  // mSrcZ is tested first: with both flags set the variation is 4 and mInvSrc has no effect.
  const u32 variation = mSrcZ     ? hazefilter::kNoiseVariationDepth
                        : mInvSrc ? hazefilter::kNoiseVariationInverse
                                  : hazefilter::kNoiseVariation;
  selectVariation(context, tQdFilterVolumeNoise, variation);
}

void uHazeFilter::drawHaze(cTrans* context, bool clearCopy) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture || !mpTempScene) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  cTrans::TextureBase* depth = s->mpRefDepthTexture;
  setDrawState(context, 0);
  const s32* v = s->mViewportRect;
  // A local copy keeps both passes on one rectangle, whatever the target changes below do to the
  // state's own.
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};

  // The noise pass cannot sample the scene while drawing into it, so the frame is set aside here
  // first.
  context->setRenderTarget(mpTempScene, nullptr, 0, 0, 0, -1, -1);
  if (clearCopy) context->clear(4, 0, 1.0f, 0);
  selectTechnique(context, tQdFilterStandard, 0);
  context->setTexture(PointSampler0, scene);
  context->setTexture(LinearSampler0, scene);
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);

  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  selectNoisePass(context);
  const f32 uv[4] = {mUVWOffset.x, mUVWOffset.y, mUVWOffset.z, 0.0f};
  context->setVector(gQdTVNoiseUVOffset, uv);
  context->setMatrixTransposed(gQdViewI, s->mViewI);
  const ZeMatrix& m = s->mView;
  // With row vectors the third column of the view matrix is the camera's z axis in world space; w
  // is 0 because it is a direction. The eye below is the translation row of the inverse view.
  const f32 direction[4] = {m.m[0][2], m.m[1][2], m.m[2][2], 0.0f};
  context->setVector(gQdDirection, direction);
  const ZeVector4 eye = s->mViewI.m[3];
  context->setVector(gQdEyePos, &eye.x);
  // These bindings must agree with selectNoisePass: the flag that picks variation 4 also puts
  // depth in slot 1, while variations 2 and 3 read the haze source there.
  if (mSrcZ) {
    context->setTexture(PointSampler1, depth);
    context->setTexture(LinearSampler1, depth);
    // Start and reciprocal length turn a distance into a 0 to 1 weight without a division in the
    // shader. The height defaults run downwards, 100 to 0, giving -0.01, so a height of 25 yields
    // (25 - 100) * -0.01 = 0.75.
    const f32 factor[4] = {mDepthStart, reciprocalOrZero(mDepthEnd - mDepthStart), mHeightStart,
                           reciprocalOrZero(mHeightEnd - mHeightStart)};
    context->setVector(gQdDepthHeightFactor, factor);
  } else {
    rTexture* src = mpHazeSrc.getAs<rTexture>();
    context->setTexture(PointSampler1, src);
    context->setTexture(LinearSampler1, src);
  }
  context->setTexture(VolumeSampler, mpVolumeNoiseTexture.getAs<rTexture>());
  const f32 pixel[4] = {f32(size[0]), f32(size[1]), 0.0f, 0.0f};
  context->setVector(gQdPixelSizeHigh, pixel);
  const f32 noise[4] = {mUVWOffset.x, mUVWOffset.y, mUVWOffset.z, mNoiseTexScale};
  context->setVector(gQdNoiseUVWOffset, noise);
  context->setParam(gQdNoiseScale, cTrans::Param::ofF32(mHazeScale));
  // Slot 0 still holds the scene from the copy pass, and the scene is now the target, so the copy
  // has to replace it before drawing.
  context->setTexture(PointSampler0, mpTempScene);
  context->setTexture(LinearSampler0, mpTempScene);
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  // Kept for the next move; a draw that returned early leaves the previous position in place.
  mEye = ZeVector3(eye.x, eye.y, eye.z);
}
