// The game's effect unit: the class record.
#include "game/view/uNoxEffect.h"

ZE_DTI_DEFINE(uNoxEffect, uEffectVFR, 0, 0)
