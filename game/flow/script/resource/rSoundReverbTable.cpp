// Reverb slot maps: the class record.
#include "game/flow/script/resource/rSoundReverbTable.h"

ZE_DTI_DEFINE(rSoundReverbTable, cImageResource, 0, 0)
