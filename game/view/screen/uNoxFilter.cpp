// Base of the game's screen filters.
#include "game/view/screen/uNoxFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/trans/cTransCommand.h"

// Gives derived filters a stencil test and a frame-size temporary texture. The stencil settings
// are written as records into the context, so their place among the draws matters, and a filter
// that turns the test on has to turn it off after its pass. Each texture taken needs one drop
// under the same pool name.
ZE_DTI_DEFINE_NOINSTANCE(uNoxFilter, uFilter, 0, 0)

void uNoxFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mStencilFunc", ZeProperty::kU32, &mStencilFunc);
  list->addMember(this, "mStencilRef", ZeProperty::kU32, &mStencilRef);
}

void uNoxFilter::setRenderState(cTrans* context, u32 item, u32 value) {
  auto* r = context ? context->addRecord<cTransStencil>() : nullptr;
  // With no context or no room for a record the setting is dropped without notice.
  if (!r) return;
  r->mCode = CMD_STENCIL;
  r->mItem = item;
  r->mValue = value;
}

void uNoxFilter::applyStencil(cTrans* context) const {
  if (mStencilFunc == 0) {
    setRenderState(context, kStencilEnable, 0);
    setRenderState(context, kStencilWriteMask, 0);
    return;
  }
  setRenderState(context, kStencilEnable, 1);
  setRenderState(context, kStencilFunc, mStencilFunc);
  setRenderState(context, kStencilRef, mStencilRef);
  setRenderState(context, kStencilReadMask, kStencilMaskAll);
  setRenderState(context, kStencilWriteMask, kStencilMaskAll);
  // All three outcomes keep the stored value, so the pass is masked by the stencil but leaves it
  // unchanged, even with the write mask open.
  setRenderState(context, kStencilFail, kStencilKeep);
  setRenderState(context, kStencilZFail, kStencilKeep);
  setRenderState(context, kStencilPass, kStencilKeep);
}

cTrans::Texture* uNoxFilter::takeTempScene(const char* pool) {
  sRender* render = sRender::get();
  if (!render) return nullptr;
  // The size is read at this moment; the texture does not follow a later change of screen size.
  const sRender::Size size = render->getScreenSize();
  return render->getTempTexture(pool, kTempSceneName, u32(size.mWidth), u32(size.mHeight), 1, kTempSceneFormat,
                                kTempSceneFlags, 0);
}

void uNoxFilter::dropTempScene(cTrans::Texture* texture, const char* pool) {
  sRender* render = sRender::get();
  if (render && texture) render->releaseTempTexture(texture, pool, kTempSceneName);
}
