// The scripted-order object of the common humanoid enemy: the enemy's order
// set, bound to the uEm10 it gives orders to; a scripted action request is
// told to the enemy's intel before it is made.
#pragma once

#include "game/flow/script/order/cFSMOrderEnemy.h"

class cFSMOrderEm10 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm10)
public:
  class FuncParamSetAction_Em10;
  class FuncParamAttr_Em10;
  cFSMOrderEm10() = default;
  explicit cFSMOrderEm10(uPawn* owner) : cFSMOrderEnemy(owner) {}

  // For a uEm10 owner the intel hears of the number first (it prepares the
  // action), then the action is requested as for every pawn.
  void setAction(s32 no) override;
};
