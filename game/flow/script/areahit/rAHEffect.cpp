// Area-hit effect lists: the class record.
#include "game/flow/script/areahit/rAHEffect.h"

ZE_DTI_DEFINE(rAHEffect, cImageResource, 0, 0)
