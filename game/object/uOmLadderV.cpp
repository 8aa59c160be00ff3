// The LadderV object's class record.
#include "game/object/uOmLadderV.h"


ZE_DTI_DEFINE(uOmLadderV, uOmLadder, 0, 0)
