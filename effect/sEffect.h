// Effect system (start-up form): the effect volume setting.
#pragma once

#include "core/app/cSystem.h"

class sEffect : public cSystem {
  ZE_DTI_DECLARE(sEffect)
public:
  sEffect();
  ~sEffect() override;
  static sEffect* get() { return spInstance; }
  s32 mEffectVolume = 2;

private:
  static sEffect* spInstance;
};
