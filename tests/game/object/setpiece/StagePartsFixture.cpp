/*
 * Defines the type information of the stage fixture's two area classes.
 */
#include "tests/game/object/setpiece/StagePartsFixture.h"

ZE_DTI_DEFINE(tStagePartsHost, cArea, 0, 0)
ZE_DTI_DEFINE(tStagePartsStage, aS307, 0, 0)
