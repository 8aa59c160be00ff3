// The game's effect system: the effect control system with the effect
// volume setting (spawning by owner and path joins it with the effect units).
#pragma once

#include "effect/system/sEffectVFR.h"

class sEffect : public sEffectVFR {
  ZE_DTI_DECLARE(sEffect)
public:
  sEffect();
  ~sEffect() override;
  static sEffect* get() { return spInstance; }
  s32 mEffectVolume = 2;

private:
  static sEffect* spInstance;
};
