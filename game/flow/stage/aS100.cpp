// Stage 100: the stage area's class record.
#include "game/flow/stage/aS100.h"

ZE_DTI_DEFINE(aS100, aStageBase, 0, 0)
