// The game's pad system: its class record.
#include "game/view/sNoxPad.h"

ZE_DTI_DEFINE(sNoxPad, sPad, 0, 0)
