// Primitive batches (start-up form): the effect quality setting.
#pragma once

#include "core/app/cSystem.h"

class sPrim : public cSystem {
  ZE_DTI_DECLARE(sPrim)
public:
  sPrim();
  ~sPrim() override;
  static sPrim* get() { return spInstance; }
  s32 mEffectQuality = 1;

private:
  static sPrim* spInstance;
};
