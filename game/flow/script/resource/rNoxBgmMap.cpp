// Stage music maps: the class record.
#include "game/flow/script/resource/rNoxBgmMap.h"

ZE_DTI_DEFINE(rNoxBgmMap, cImageResource, 0, 0)
