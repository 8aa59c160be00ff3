// Goal-position lists: the class record.
#include "game/flow/script/resource/rGoalPos.h"

ZE_DTI_DEFINE(rGoalPos, cImageResource, 0, 0)
