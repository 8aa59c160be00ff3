// The position list's record.
#include "game/flow/script/resource/rPos.h"

ZE_DTI_DEFINE(rPos, cResource, 0, 0)
