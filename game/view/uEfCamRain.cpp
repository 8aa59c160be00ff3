// Camera-bound rain effect: the class record.
#include "game/view/uEfCamRain.h"

ZE_DTI_DEFINE(uEfCamRain, uEffectVFR, 0, 0)
