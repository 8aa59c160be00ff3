// Player-bound rain effect: the class record.
#include "game/view/uEfPlRain.h"

ZE_DTI_DEFINE(uEfPlRain, uEffectVFR, 0, 0)
