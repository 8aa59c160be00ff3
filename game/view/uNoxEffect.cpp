// The game's effect unit: the class record and leaving the effect list.
#include "game/view/uNoxEffect.h"

#include "game/view/effect/sNoxEffect.h"

ZE_DTI_DEFINE(uNoxEffect, uEffectVFR, 0, 0)
ZE_DTI_DEFINE(uAutoEffect, uNoxEffect, 0, 0)

uNoxEffect::~uNoxEffect() {
  if (sNoxEffect* effects = sNoxEffect::get()) effects->unlinkEffect(this);
}
