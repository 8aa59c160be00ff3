// The filter unit base: only made through a filter class of its own.
#include "render/filter/uFilter.h"

#include <iterator>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

ZE_DTI_DEFINE_NOINSTANCE(uFilter, cUnit, 0, 0)

namespace {

constexpr u32 kFilterCopyVariant = 15;             // tQdScreenCopy's plain copy
constexpr u32 kFilterCopyDepthWord = uFilter::kScreenRasterWord;
constexpr u32 kFilterCopyColour = uFilter::kWhite;
constexpr u32 kFilterMarkerSubScene = 31;
constexpr u32 kFilterBlendFactor[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};
constexpr u32 kFilterBlendOpNum = 6;
constexpr u32 kFilterBlendAlphaPart = 0x02A20000u;  // alpha: one, max, one

}  // namespace

void uFilter::copySceneTo(cTrans::TextureBase* texture, cTrans* context, const s32 rectangle[4]) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  sRender* render = sRender::get();
  if (!s || !s->mpRefTexture || !texture || !render) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  cTrans::TextureBase* depth = s->mpRefDepthTexture;
  context->setRenderTarget(texture, nullptr, 0, 0, 0, -1, -1);
  context->mTechnique = tQdScreenCopy;
  context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                     (kFilterCopyVariant << cTrans::kSelectVariationShift) | cTrans::kShaderStale;
  context->setTexture(QdBaseSampler, scene);
  context->setTexture(QdBaseMipSampler, scene);
  const s32 source[4] = {0, 0, s32(scene->getWidth()), s32(scene->getHeight())};
  const s32 sourceSize[2] = {source[2], source[3]};
  const u32 savedBlend = s->mBlendWord, savedDepth = s->mDepthWord;
  render->drawScreenQuad(rectangle, source, context, sourceSize, kFilterCopyColour, kFilterCopyDepthWord);
  s->mBlendWord = savedBlend;
  s->mDepthWord = savedDepth;
  context->setViewport(s->mViewportRect, 0.0f, 1.0f);
  context->setRenderTarget(scene, depth, 0, 0, 0, -1, -1);
}

void uFilter::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mPass", ZeProperty::kU16, &mPass);
  list->addMember(this, "mPriority", ZeProperty::kU32, &mPriority);
}

void uFilter::setDrawState(cTrans* context, u32 extra) const {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  s->mKey = cTrans::withPhase(s->mKey, renderPassOf(mPass), mPriority + extra);
}

u32 uFilter::renderPassOf(u32 pass) {
  return pass < std::size(kPassTable) ? kPassTable[pass] : kPassTable[kDefaultPass];
}

void uFilter::drawScreenPass(cTrans* context, const s32 dest[4], const s32 source[4], const s32 sourceSize[2],
                             u32 rasterWord, u32 blendWord, u32 colour) {
  sRender* render = sRender::get();
  if (render) render->drawScreenQuad(dest, source, context, sourceSize, colour, rasterWord, blendWord);
}

void uFilter::addMarker(cTrans* context, bool end, const char* name) {
  auto* m = context ? context->addRecord<cTransPass>() : nullptr;
  if (!m) return;
  m->mCode = CMD_PASS;
  m->mEnd = end ? 1 : 0;
  m->mSubScene = end ? 0 : kFilterMarkerSubScene;
  m->mpName = end || !name ? "" : name;
  m->mColour = kMarkerColour;
}

void uFilter::selectTechnique(cTrans* context, u32 technique, u32 pass) {
  context->mTechnique = technique;
  context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                     (pass & cTrans::kSelectPassMask) | cTrans::kShaderStale;
}

u32 uFilter::blendWordOf(u32 srcBlend, u32 dstBlend, u32 blendOp) {
  const u32 src = srcBlend < 14 ? kFilterBlendFactor[srcBlend] : 0;
  const u32 dst = dstBlend < 14 ? kFilterBlendFactor[dstBlend] : 0;
  const u32 op = blendOp < kFilterBlendOpNum ? blendOp : 0;
  return kFilterBlendAlphaPart | (dst & 0x1F) << 8 | (op & 7) << 5 | (src & 0x1F);
}
