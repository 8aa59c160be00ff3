/*
 * Defines the type objects by which the belt tests' areas are requested.
 */
#include "tests/game/object/belt/BeltTestSupport.h"

ZE_DTI_DEFINE(tBeltHost, cArea, 0, 0)
ZE_DTI_DEFINE(tBeltStage, aS307, 0, 0)
