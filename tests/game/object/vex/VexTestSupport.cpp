// The stage 504 test world's area records.
#include "tests/game/object/vex/VexTestSupport.h"

ZE_DTI_DEFINE(tVexHost, cArea, 0, 0)
ZE_DTI_DEFINE(tVexStage, aS504, 0, 0)
