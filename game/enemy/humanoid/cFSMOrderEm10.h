// The order set of the common humanoid enemy: the enemy's, plus its action
// order (script numbers 0-7 through its table, told to its intel before the
// request) and "Attr_Em10" on its script attribute word.
#pragma once

#include "game/flow/script/order/cFSMOrderEnemy.h"

class cFSMOrderEm10 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm10)
public:
  class FuncParamSetAction_Em10;
  class FuncParamAttr_Em10;
  // Script action 0-7 as the enemy's own action.
  static constexpr s32 kActionTable[8] = {151, 152, 146, 145, 5, 30, 21, 144};

  cFSMOrderEm10() = default;
  explicit cFSMOrderEm10(uPawn* owner) : cFSMOrderEnemy(owner) {}

  void registerOrders() override;
  s32 mapActionNo(s32 no) override { return mapFromTable(kActionTable, 8, no); }
  // For a uEm10 owner the intel hears of the number first (it prepares the
  // action), then the action is requested as for every pawn.
  void requestMapped(s32 no) override;
  virtual void attrEm10(cAIFSMAgent* agent);
};
