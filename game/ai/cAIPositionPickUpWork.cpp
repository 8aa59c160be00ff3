// The position pick-up's work record: its class record.
#include "game/ai/cAIPositionPickUpWork.h"

ZE_DTI_DEFINE(cAIPositionPickUpWork, ZeObject, 0, 0)
