// The common humanoid enemy's order set: its action order and attribute order.
#include "game/enemy/humanoid/cFSMOrderEm10.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/script/order/cFSMOrderParam.h"

// Registers two script orders for the common humanoid enemy, tells the enemy of a mapped action
// number before the base class handles it, and sets or clears bits of its attribute word.
ZE_DTI_DEFINE(cFSMOrderEm10, cFSMOrderEnemy, 0, 0)

void cFSMOrderEm10::registerOrders() {
  using F = cAIFSMFunc::Function;
  static const OrderRow kRows[] = {
      {"SetAction_Em10", static_cast<F>(&cFSMOrderPawn::setAction), nullptr,
       "cFSMOrderEm10::FuncParamSetAction_Em10"},
      {"Attr_Em10", static_cast<F>(&cFSMOrderEm10::attrEm10), nullptr, "cFSMOrderEm10::FuncParamAttr_Em10"},
  };
  registerTable(&cFSMOrderEm10::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderEm10::requestMapped(s32 no) {
  uPawn* owner = getOwner();
  if (uEm10* enemy = owner ? owner->castTo<uEm10>() : nullptr) enemy->notifyIntel(no);
  cFSMOrderEnemy::requestMapped(no);
}

void cFSMOrderEm10::attrEm10(cAIFSMAgent* agent) {
  uPawn* owner = getOwner();
  uEm10* enemy = owner ? owner->castTo<uEm10>() : nullptr;
  const FuncParamAttr_Em10* param = enemy ? getParam<FuncParamAttr_Em10>(agent) : nullptr;
  if (!param) return;
  // The bits outside mAttr keep their value: from 0x5 with mAttr 0x4, disabling gives 0x1 and
  // enabling leaves 0x5.
  enemy->mThinkAttr = param->mEnable ? enemy->mThinkAttr | param->mAttr : enemy->mThinkAttr & ~param->mAttr;
}
