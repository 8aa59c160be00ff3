// Stage music maps: the class record.
#include "game/flow/system/rNoxBgmMap.h"

ZE_DTI_DEFINE(rNoxBgmMap, cImageResource, 0, 0)
