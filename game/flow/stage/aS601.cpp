// Stage 601: the stage area's class record.
#include "game/flow/stage/aS601.h"

ZE_DTI_DEFINE(aS601, aStageBase, 0, 0)
