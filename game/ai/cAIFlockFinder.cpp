// The finder object's class record.
#include "game/ai/cAIFlockFinder.h"

ZE_DTI_DEFINE(cAIFlockFinder, ZeObject, 0, 0)
