// Cross-fade and feedback blur filter units: the two filters that keep a
// frame image of their own from one frame to the next.
#include "render/filter/uCrossFadeFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/filter/uFeedbackBlurFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Keeps a screen-size image per filter across frames and mixes it with the live scene. The cross
// fade fills its image once when mCapture is set, then overlays it on later draws at the opacity
// in mBlend. The feedback blur reads its image as history and rewrites it on every completed draw,
// using the frame number to tell whether the history belongs to the frame just before. Both create
// the image in the constructor and release it in the destructor, and neither draws without it.
ZE_DTI_DEFINE(uCrossFadeFilter, uFilter, 0, 0)
ZE_DTI_DEFINE(uFeedbackBlurFilter, uFilter, 0, 0)

namespace {

constexpr u32 kFadeRefAttr = 3;
constexpr u32 kFeedbackRefAttr = 1;
constexpr u32 kFeedbackGroupAttr = 6;
constexpr u32 kFadeCopyVariation = 0;

// A screen-size texture of the filter's own.
cTrans::Texture* screenTexture(u32 format, u32 flags) {
  const sRender* render = sRender::get();
  const sRender::Size size = render ? render->getScreenSize() : sRender::Size{};
  return new cTrans::Texture(u32(size.mWidth > 0 ? size.mWidth : 0), u32(size.mHeight > 0 ? size.mHeight : 0), 1,
                             format, flags, 0, 0);
}

// Takes the pointer by reference so that the owner's field is cleared with the release; a null
// pointer is accepted.
void dropTexture(cTrans::Texture*& texture) {
  if (texture) texture->release();
  texture = nullptr;
}

// Axis 0 is the width and any other value the height. The texture is read without a test, so
// callers check it for null first.
s32 textureSize(const cTrans::Texture* t, u32 axis) { return s32(axis == 0 ? t->getWidth() : t->getHeight()); }

}  // namespace

// ---- Cross fade

uCrossFadeFilter::uCrossFadeFilter() {
  mPriority = kDefaultPriority;
  mpTexture = screenTexture(kTextureFormat, kTextureFlags);
}

uCrossFadeFilter::~uCrossFadeFilter() { dropTexture(mpTexture); }

void uCrossFadeFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMember(this, "mCapture", P::kBool, &mCapture);
  list->addMember(this, "mBlend", P::kF32, &mBlend);
  list->addMember(this, "mpTexture", P::kClassRef, &mpTexture, kFadeRefAttr);
}

void uCrossFadeFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  // Returning here leaves mCapture set, so a request made before a pass of another kind waits for
  // the next ordinary one.
  if (!s || !s->mpRefTexture || !mpTexture || s->getPassKind() != cTrans::kPassOrdinary) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  setDrawState(context, 0);
  u32 blend;
  if (mCapture) {
    // Cleared at once so that one request freezes one picture; the next draw takes the overlay
    // branch.
    mCapture = false;
    context->setRenderTarget(mpTexture, nullptr, 0, 0, 0, -1, -1);
    const f32 white[4] = {1, 1, 1, 1};
    // The overlay branch leaves mBlend in this vector's alpha, so the copy sets it back to white.
    context->setVectorIfChanged(gQdTextureColor, white);
    selectVariation(context, tQdFilterStandard, kFadeCopyVariation);
    bindScene(context, scene);
    blend = kOpaqueBlendWord;
  } else {
    context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
    selectVariation(context, tQdFilterImagePlane, 0);
    // The alpha drives the overlay's source-alpha blend: a source alpha of 0.25 leaves 0.75 of the
    // live frame's colour.
    const f32 colour[4] = {1, 1, 1, mBlend};
    context->setVectorIfChanged(gQdTextureColor, colour);
    bindScene(context, mpTexture);
    blend = kOverlayBlendWord;
  }
  const s32* v = s->mViewportRect;
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  const s32 size[2] = {textureSize(mpTexture, 0), textureSize(mpTexture, 1)};
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, blend, kWhite);
}

// ---- Feedback blur

uFeedbackBlurFilter::uFeedbackBlurFilter() {
  mPriority = kDefaultPriority;
  mpTempTexture = screenTexture(kTextureFormat, kTextureFlags);
}

uFeedbackBlurFilter::~uFeedbackBlurFilter() { dropTexture(mpTempTexture); }

void uFeedbackBlurFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Feedback Blur", kFeedbackGroupAttr);
  list->addMember(this, "mBlurStart", P::kF32, &mBlurStart);
  list->addMember(this, "mBlurWidth", P::kF32, &mBlurWidth);
  list->addMember(this, "mCenter", P::kVector4, &mCenter);
  list->addMember(this, "mAlpha", P::kF32, &mAlpha);
  list->addMember(this, "mReset", P::kBool, &mReset);
  list->addMember(this, "mpTempTexture", P::kClassRef, &mpTempTexture, kFeedbackRefAttr);
}

void uFeedbackBlurFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !mpTempTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  const s32* v = s->mViewportRect;
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  const s32 history[2] = {textureSize(mpTempTexture, 0), textureSize(mpTempTexture, 1)};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  const sRender* render = sRender::get();
  const s32 frame = render ? s32(render->getFrame()) : 0;

  setDrawState(context, 0);
  addMarker(context, false, "FeedbackBlurFilter");
  context->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
  selectVariation(context, tQdFilterFeedbackBlur, 0);
  // A reset sends an alpha of 0 for one draw only, since the flag is cleared straight after it is
  // read.
  setFloat(context, gQdAlpha, mReset ? 0.0f : mAlpha);
  mReset = false;
  context->setVectorIfChanged(gQdScreenCenter, &mCenter.x);
  // The shader receives the sum of start and width, not the two values apart.
  setFloat(context, gQdBlurStart, mBlurStart + mBlurWidth);
  bindScene(context, scene);
  context->setTexture(PointSampler1, mpTempTexture);
  context->setTexture(LinearSampler1, mpTempTexture);
  // The history is fresh only when the filter drew on the frame just before.
  if (frame == mLastFrame + 1) drawScreenPass(context, rect, rect, history, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  // Has to come before the history copy, which reads the scene texture and would otherwise miss
  // this frame's blend.
  copyBack(context, rect);
  // This frame's result becomes the history.
  context->setRenderTarget(mpTempTexture, nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterStandard, 0);
  bindScene(context, scene);
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  // The history texture is still bound as the target here, so the scene is put back for whatever
  // draws next.
  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  // Recorded only on a completed draw; the early return above leaves it old, which makes the next
  // draw skip its blend.
  mLastFrame = frame;
  addMarker(context, true, nullptr);
}
