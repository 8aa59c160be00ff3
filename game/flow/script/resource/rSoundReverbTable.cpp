// Reverb slot maps: the class record.
#include "game/flow/system/rSoundReverbTable.h"

ZE_DTI_DEFINE(rSoundReverbTable, cImageResource, 0, 0)
