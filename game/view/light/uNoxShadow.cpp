// The game's shadow map: its parameters and its guarded draw.
#include "game/view/light/uNoxShadow.h"

#include "core/object/ZePropertyList.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"

// Looks up the game's shadow parameters at construction, then wraps the engine's shadow draw so
// that the depth weight holds for that draw alone. While the light linker forbids shadows, the
// draw is skipped before the context is touched.
ZE_DTI_DEFINE(uNoxShadow, uShadow, 0, 0)

uNoxShadow::uNoxShadow() {
  struct Info {
    const char* mpName;
    u8 mType;
  };
  // The rows stand in the order of GameParam, because the loop index picks both the row and the
  // id's slot; a new parameter needs the same position in both.
  static constexpr Info kInfo[kGameParamNum] = {{kKX7ShadowEnable, sShader::kTypeBool},
                                                {kStaticShadowEnable, sShader::kTypeBool},
                                                {kShadowDepthWeight, sShader::kTypeF32}};
  sShader* shader = sShader::get();
  for (u32 i = 0; i < kGameParamNum; ++i)
    mGameParamId[i] = shader ? shader->getParameterIdByName(kInfo[i].mpName, kInfo[i].mType, 1) : sShader::kInvalidId;
}

void uNoxShadow::registerProperties(ZePropertyList* list) {
  uShadow::registerProperties(list);
  list->addMember(this, "mEnableDepthWeight", ZeProperty::kBool, &mEnableDepthWeight);
  list->addMember(this, "mDepthWeightS", ZeProperty::kF32, &mDepthWeightS);
}

void uNoxShadow::draw(cTrans* context) {
  // Without a linker nothing forbids shadows: the engine unit's behaviour.
  const sLightLinker* linker = sLightLinker::get();
  if (linker && !linker->isShadowEnabled()) return;
  if (!context) return;
  const u32 weight = mGameParamId[kGameDepthWeight];
  context->setParam(weight, cTrans::Param::ofF32(mDepthWeightS));
  uShadow::draw(context);
  // Later draws on this context would otherwise inherit this unit's weight, 500 by default.
  context->setParam(weight, cTrans::Param::ofF32(kNeutralDepthWeight));
}
