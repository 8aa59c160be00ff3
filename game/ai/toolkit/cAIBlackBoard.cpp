// The AI blackboard: the class record.
#include "game/ai/toolkit/cAIBlackBoard.h"

ZE_DTI_DEFINE(cAIBlackBoard, cAIModule, 0, 0)
