// The filter unit base: only made through a filter class of its own.
#include "render/filter/uFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

ZE_DTI_DEFINE_NOINSTANCE(uFilter, cUnit, 0, 0)

namespace {

constexpr u32 kFilterCopyVariant = 15;             // tQdScreenCopy's plain copy
constexpr u32 kFilterCopyDepthWord = 0x07C842A0u;  // no depth test or write, colour writes on
constexpr u32 kFilterCopyColour = 0xFFFFFFFFu;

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
