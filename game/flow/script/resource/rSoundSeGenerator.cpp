// Sound-effect generator layouts: the class record.
#include "game/flow/script/resource/rSoundSeGenerator.h"

ZE_DTI_DEFINE(rSoundSeGenerator, cImageResource, 0, 0)
