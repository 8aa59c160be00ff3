// Stage 201: the stage area's class record.
#include "game/flow/stage/aS201.h"

ZE_DTI_DEFINE(aS201, aStageBase, 0, 0)
