// Afterimage filter.
#include "game/view/screen/uAfterimage.h"

#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Copies the scene into a texture on request and blends that stored copy over the scene in later
// draws. A request is just a byte: capture sets it, move also sets it when the routine byte asks,
// and draw spends it on its next ordinary pass. One draw call either copies or overlays, so the
// picture that is captured carries no overlay from that call. mCapturedSize ties the two halves
// together, as the copy writes it and the overlay reads back that area.
ZE_DTI_DEFINE(uAfterimage, uFilter, 0, 0)

uAfterimage::uAfterimage() {
  setTransMode(kFrameDrawMode);
  mPass = kDefaultPass;
  mRno = kRnoIdle;
}

uAfterimage::~uAfterimage() {
  if (mpTexture) mpTexture->release();
  mpTexture = nullptr;
}

void uAfterimage::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addEvent<&uAfterimage::capture>(this, "Capture");
  list->addMember(this, "mColorScale", P::kVector3, &mColorScale);
  list->addMember(this, "mBlendRate", P::kF32, &mBlendRate);
  list->addMarker(this, P::kGroup, "LinearCorrector");
}

void uAfterimage::move() {
  mConversion = uColorCorrectFilter::foldCorrectors(mCorrector, kCorrectorNum);
  // The routine byte moves on before the request is made, so one setting of 1 gives one capture
  // however many moves follow.
  if (u8(mRno) == kRnoCaptureOnce) {
    mRno = kRnoOverlay;
    capture();
  }
}

void uAfterimage::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  const s32* v = s->mViewportRect;
  // Taken by value, so the numbers stay those of entry even if calls on the context change the
  // state behind v.
  const s32 view[4] = {v[0], v[1], v[2], v[3]};
  if (!mpTexture) {
    // The sides are fixed from this first view: 0,0 to 1280,720 gives 1280 - 0 + 32 = 1312 by 704
    // - 0 + 32 = 736.
    mpTexture = new cTrans::Texture(u32(captureSide(view[0], view[2])), u32(captureSide(view[1], view[3])), 1,
                                    kCaptureFormat, kCaptureUsage, 0, 0);
    const s32 texSize[2] = {s32(mpTexture->getWidth()), s32(mpTexture->getHeight())};
    capturedArea(view, texSize, mCapturedSize);
  }
  // Other pass kinds leave with the request still set, so a capture waits for an ordinary pass.
  if (s->getPassKind() != cTrans::kPassOrdinary) return;
  setDrawState(context, 0);
  const s32 texSize[2] = {s32(mpTexture->getWidth()), s32(mpTexture->getHeight())};
  if (mCaptureRequest) {
    mCaptureRequest = 0;
    context->setRenderTarget(mpTexture, nullptr, 0, 0, 0, -1, -1);
    const f32 white[4] = {1, 1, 1, 1};
    context->setVector(gQdTextureColor, white);
    selectTechnique(context, tQdFilterStandard, 0);
    context->setTexture(PointSampler0, scene);
    context->setTexture(LinearSampler0, scene);
    capturedArea(view, texSize, mCapturedSize);
    const s32 dest[4] = {0, 0, mCapturedSize[0], mCapturedSize[1]};
    const s32 sceneSize[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
    drawScreenPass(context, dest, view, sceneSize, kScreenRasterWord, kOpaqueBlendWord, kWhite);
    context->setViewport(view, 0.0f, 1.0f);
    // Later draws of the pass go to the scene again, not into the capture.
    context->setRenderTarget(scene, s->mpRefDepthTexture, 0, 0, 0, -1, -1);
    return;
  }
  context->setRenderTarget(scene, s->mpRefDepthTexture, 0, 0, 0, -1, -1);
  selectTechnique(context, tQdFilterImagePlane, kOverlayPass);
  context->setMatrixTransposed(gQdConversionMatrix, mConversion);
  // The blend rate travels as the alpha beside the three colour factors, for the alpha blend of
  // the pass below.
  const f32 colour[4] = {mColorScale.x, mColorScale.y, mColorScale.z, mBlendRate};
  context->setVector(gQdTextureColor, colour);
  context->setTexture(LinearSampler0, mpTexture);
  context->setTexture(LinearSampler1, mprMaskTexture.getAs<rTexture>());
  const s32 source[4] = {0, 0, mCapturedSize[0], mCapturedSize[1]};
  drawScreenPass(context, view, source, texSize, kScreenRasterWord, kAlphaBlendWord, kWhite);
}
