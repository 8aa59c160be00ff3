// Stage 114: the stage area's class record.
#include "game/flow/stage/aS114.h"

ZE_DTI_DEFINE(aS114, aStageBase, 0, 0)
