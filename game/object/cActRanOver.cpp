// The run-over action's class record.
#include "game/object/cActRanOver.h"

ZE_DTI_DEFINE(cActRanOver, cEventAct, 0, 0)
