// Way-point resources: the class record.
#include "game/ai/rAIWayPoint.h"

ZE_DTI_DEFINE(rAIWayPoint, cImageResource, 0, 0)
