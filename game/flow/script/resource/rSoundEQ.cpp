// Equaliser presets: the class records.
#include "game/flow/script/resource/rSoundEQ.h"

ZE_DTI_DEFINE(rSoundEQ, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundEQ::cEQData, ZeObject, 0, 0)
