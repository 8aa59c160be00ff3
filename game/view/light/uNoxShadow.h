// The game's shadow map: the engine shadow unit drawn only while the light
// linker allows shadows, with its depth weight in "QdShadowDepthWeightS" for
// the length of its draw (-1, the neutral value, after it).
#pragma once

#include "render/shadow/uShadow.h"

class uNoxShadow : public uShadow {
  ZE_DTI_DECLARE(uNoxShadow)
public:
  static constexpr const char* kKX7ShadowEnable = "QdKX7ShadowEnable";
  static constexpr const char* kStaticShadowEnable = "QdStaticShadowEnable";
  static constexpr const char* kShadowDepthWeight = "QdShadowDepthWeightS";
  static constexpr f32 kNeutralDepthWeight = -1.0f;
  enum GameParam : u32 { kGameKX7ShadowEnable, kGameStaticShadowEnable, kGameDepthWeight, kGameParamNum };

  uNoxShadow();
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  f32 mDepthWeightS = 500.0f;
  bool mEnableDepthWeight = true;  // carried and saved; the draw does not read it
  u32 mGameParamId[kGameParamNum];
};
