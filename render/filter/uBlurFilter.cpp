// The blur and contrast filter units: the blur's targets, property page and
// passes, the contrast's factors and in-place pass.
#include "render/filter/uBlurFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Two filters drawn over the whole frame. The blur takes two half-size targets in its constructor;
// each draw reduces the scene into the first, bounces the picture between them for the set number
// of rounds, and lays the last one written back over the scene with the blend its settings give.
// Its rounds and its final pass share one blur parameter. The contrast filter holds no targets: it
// turns its single setting into a scale and an offset at each draw and runs one in-place pass.
ZE_DTI_DEFINE(uBlurFilter, uFilter, 0, 0)
ZE_DTI_DEFINE(uContrastFilter, uFilter, 0, 0)

namespace {

constexpr u32 kBlurGroupAttr = 6;
constexpr u32 kBlurAccessorAttr = 0x80;
constexpr u32 kBlurRoundVariation[3] = {0, 1, 2};  // of "tQdFilterDOF", by type

void bindBoth(cTrans* context, cTrans::TextureBase* t) {
  context->setTexture(PointSampler0, t);
  context->setTexture(LinearSampler0, t);
}

}  // namespace

// ---- Blur

uBlurFilter::uBlurFilter() {
  mPriority = kDefaultPriority;
  sRender* render = sRender::get();
  // Without a render system both targets stay null, and draw stops at its own check for them.
  if (!render) return;
  sRender::Size size = render->getBackBufferSize();
  if (size.mWidth <= 0 || size.mHeight <= 0) size = render->getScreenSize();
  // Negative sizes become 0 before the cast to u32, which would otherwise wrap to a huge number.
  // Halving rounds down: 1920 x 1081 gives 960 x 540.
  const u32 w = u32(size.mWidth > 0 ? size.mWidth : 0) / 2, h = u32(size.mHeight > 0 ? size.mHeight : 0) / 2;
  for (u32 i = 0; i < 2; ++i)
    mpTempTexture[i] = render->getTempTexture(kPoolName, kTargetName[i], w, h, 1, kTargetFormat,
                                              cTrans::Element::kFlagScreenRelative, 0);
}

uBlurFilter::~uBlurFilter() {
  sRender* render = sRender::get();
  for (u32 i = 0; i < 2; ++i) {
    // The pool name and target name must be the pair the constructor asked with.
    if (render && mpTempTexture[i]) render->releaseTempTexture(mpTempTexture[i], kPoolName, kTargetName[i]);
    mpTempTexture[i] = nullptr;
  }
  mpMaskTexture.release();
}

void uBlurFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uBlurFilter;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Blend", kBlurGroupAttr);
  // The blend settings and the type go through their setters, so a code outside the tables leaves
  // the old value; the count, strength and colour below are written straight to the fields.
  list->addAccessor<&T::getSrcBlend, &T::setSrcBlend>(this, "mSrcBlend", P::kU32, kBlurAccessorAttr);
  list->addAccessor<&T::getDstBlend, &T::setDstBlend>(this, "mDstBlend", P::kU32, kBlurAccessorAttr);
  list->addAccessor<&T::getBlendOp, &T::setBlendOp>(this, "mBlendOp", P::kU32, kBlurAccessorAttr);
  list->addMarker(this, P::kGroup, "Blur", kBlurGroupAttr);
  list->addAccessor<&T::getType, &T::setType>(this, "mType", P::kU32, kBlurAccessorAttr);
  list->addMember(this, "mBlurCount", P::kU32, &mBlurCount);
  list->addMember(this, "mBlurParam", P::kF32, &mBlurParam);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addCustomAccessor<&T::getMaskTexture, &T::setMaskTexture>(this, "MaskTexture", "resource");
}

void uBlurFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture) return;
  if (!mpTempTexture[0] || !mpTempTexture[1]) return countMissingTarget();
  cTrans::TextureBase* scene = s->mpRefTexture;
  // The viewport is copied here because the target changes several times below, and the final pass
  // must cover the same rectangle the reduction read.
  const s32 v[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  const s32 half[2] = {s32(mpTempTexture[0]->getWidth()), s32(mpTempTexture[0]->getHeight())};
  const s32 halfRect[4] = {0, 0, half[0], half[1]};

  setDrawState(context, 0);
  addMarker(context, false, "BlurFilter");
  // The frame reduced into the first half-size target, 2 x 2 texels a pixel.
  context->setRenderTarget(mpTempTexture[0], nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterToneMap, kReduceVariation);
  bindBoth(context, scene);
  setSampleOffsets2x2(context, half[0], half[1]);
  drawScreenPass(context, halfRect, v, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);

  // The rounds, ping-pong: even rounds write the second target.
  for (u32 i = 0; i < mBlurCount; ++i) {
    // Round 0 reads target 0 and writes target 1, round 1 reads 1 and writes 0. A round never
    // reads the target it writes.
    context->setRenderTarget(mpTempTexture[(i & 1) ? 0 : 1], nullptr, 0, 0, 0, -1, -1);
    bindBoth(context, mpTempTexture[(i & 1) ? 1 : 0]);
    // mType indexes the three-entry variation table below, so other values must not get past this
    // line.
    if (mType != kTypePlain && mType != kTypeMasked) continue;
    selectVariation(context, tQdFilterDOF, kBlurRoundVariation[mType]);
    setGaussianWeights13(context, half[0], half[1], half[0], half[1], mBlurParam);
    if (mType == kTypeMasked) context->setTexture(LinearSampler1, mpMaskTexture.getAs<rTexture>());
    drawScreenPass(context, halfRect, halfRect, half, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  }

  // The blurred picture laid over the frame.
  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterBlur, mType);
  // The target written last: with 2 rounds that is target 0, with 3 it is target 1. With no rounds
  // it is target 0, which holds the reduced frame.
  bindBoth(context, mpTempTexture[(mBlurCount & 1) ? 1 : 0]);
  const f32 colour[4] = {mColor.x, mColor.y, mColor.z, mColor.w};
  context->setVectorIfChanged(gQdNoiseColor, colour);
  setGaussianWeights13(context, size[0], size[1], size[0], size[1], mBlurParam);
  drawScreenPass(context, v, v, size, kScreenRasterWord, finalBlendWord(), kWhite);
  addMarker(context, true, nullptr);
}

// ---- Contrast

uContrastFilter::Factors uContrastFilter::factorsOf(f32 contrast) {
  // The same result as a contrast of 0.01: 1 / 0.01 = 100 and 0.5 - 50 = -49.5.
  if (contrast == 0.0f) return {100.0f, -49.5f};
  const f32 m = 1.0f / contrast;
  // The offset keeps middle grey in place. A contrast of 0.5 gives scale 2 and offset -0.5, so 0.5
  // stays 0.5 while 0.75 becomes 1; a contrast of 2 gives 0.5 and 0.25 and flattens the picture.
  // Smaller settings therefore mean stronger contrast.
  return {m, 0.5f - 0.5f * m};
}

void uContrastFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mContrast", ZeProperty::kF32, &mContrast);
}

void uContrastFilter::draw(cTrans* context) {
  drawInPlace(
      context, "ContrastFilter", tQdFilterColorCorrect, kVariation,
      [this](cTrans* c) {
        const Factors f = factorsOf(mContrast);
        const f32 v[4] = {f.mScale, f.mOffset, 0.0f, 0.0f};
        c->setVectorIfChanged(gQdTextureColor, v);
      },
      [](cTrans*) {});
}
