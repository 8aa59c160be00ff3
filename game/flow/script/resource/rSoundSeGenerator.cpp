// Sound-effect generator layouts: the class record.
#include "game/view/rSoundSeGenerator.h"

ZE_DTI_DEFINE(rSoundSeGenerator, cImageResource, 0, 0)
