// The enemy kinds' order sets: the action tables of 30 and 42, and the
// start order of 34.
#include "game/flow/script/order/cFSMOrderKinds.h"

#include "game/enemy/uEmKinds.h"
#include "game/flow/script/order/cFSMOrderParam.h"

// Each set registers a single order that runs on entry and has no update function. The sets for 30
// and 42 both bind theirs to the pawn set's setAction and differ here only in the order's name and
// record type, while the set for 34 has its own handler that picks a start by number.
ZE_DTI_DEFINE(cFSMOrderEm30, cFSMOrderEnemy, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm34, cFSMOrderEnemy, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm42, cFSMOrderEnemy, 0, 0)

namespace {
using F = cAIFSMFunc::Function;
}  // namespace

void cFSMOrderEm30::registerOrders() {
  static const OrderRow kRows[] = {
      {"SetAction_Em30", static_cast<F>(&cFSMOrderPawn::setAction), nullptr, "cFSMOrderEm30::FuncParamSetAction_Em30"},
  };
  registerTable(&cFSMOrderEm30::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderEm42::registerOrders() {
  static const OrderRow kRows[] = {
      {"SetAction_Em42", static_cast<F>(&cFSMOrderPawn::setAction), nullptr, "cFSMOrderEm42::FuncParamSetAction_Em42"},
  };
  registerTable(&cFSMOrderEm42::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderEm34::registerOrders() {
  static const OrderRow kRows[] = {
      {"Start_Em34", static_cast<F>(&cFSMOrderEm34::startEm34), nullptr, "cFSMOrderEm34::FuncParamEm34Start"},
  };
  registerTable(&cFSMOrderEm34::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderEm34::startEm34(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  uEm34* enemy = pawn ? pawn->castTo<uEm34>() : nullptr;
  // An owner of another kind, or none, ends the order before the record is looked at.
  if (!enemy) return;
  // Without a record the order starts the enemy as ActType 0 does.
  const FuncParamEm34Start* param = getParam<FuncParamEm34Start>(agent);
  // The accepted values are 0, 10, 11 and 20; another number leaves the enemy as it is.
  switch (param ? param->mS32 : 0) {
    case 0:
      enemy->setStartMark();
      break;
    case 10:
      enemy->startLinkedPart(1);
      break;
    case 11:
      enemy->startLinkedPart(0);
      break;
    case 20:
      enemy->requestAction(1, 0, nullptr, -1, 0);
      break;
    default:
      break;
  }
}
