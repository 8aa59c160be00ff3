// The game's effect unit: plays one effect list where it stands, or on the
// joint it is bound to.
#pragma once

#include "effect/uEffectVFR.h"

class uNoxEffect : public uEffectVFR {
  ZE_DTI_DECLARE(uNoxEffect)
public:
  uNoxEffect() = default;
};
