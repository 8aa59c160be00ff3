// The player's event action of being run over by the test truck. Only its
// class record is here: stage 104 looks for it on the players to hand their
// cameras the scene.
#pragma once

#include "game/pawn/work/cEventAct.h"

class cActRanOver : public cEventAct {
  ZE_DTI_DECLARE(cActRanOver)
public:
  cActRanOver() = default;
};
