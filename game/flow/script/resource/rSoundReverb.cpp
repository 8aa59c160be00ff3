// Reverb presets: the class records.
#include "game/flow/script/resource/rSoundReverb.h"

ZE_DTI_DEFINE(rSoundReverb, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundReverb::cSoundReverbData, ZeObject, 0, 0)
