// The scripted-event task unit: owns its order set and runs it in the pass the
// order asks for.
#include "game/flow/script/uFSMTask.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/pawn/work/uPawn.h"

ZE_DTI_DEFINE(uFSMTask, cUnit, 0, 0)

namespace {
constexpr const char* kNoOrderName = "_NO ORDER_";
}

// A pawn whose order is still linked hears that the order is gone, so it never
// keeps a pointer to a deleted order.
uFSMTask::~uFSMTask() {
  if (!mpOrder) return;
  if (uPawn* pawn = cFSMOrder::getOwnerPawn(mpOrder)) pawn->clearFsmOrderLink(mpOrder);
  delete mpOrder;
}

void uFSMTask::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mpOrder", ZeProperty::kClassRef, &mpOrder);
}

bool uFSMTask::keepOrder() {
  if (!mpOrder) return false;
  uPawn* pawn = cFSMOrder::getOwnerPawn(mpOrder);
  if (pawn && !pawn->isAlive()) {
    pawn->clearFsmOrderLink(mpOrder);
    delete mpOrder;
    mpOrder = nullptr;
    return false;
  }
  // An order bound to a pawn that has already been deleted goes with it.
  if (!mpOrder->getOwnerUnit() && mpOrder->hasOwnerUnit()) {
    delete mpOrder;
    mpOrder = nullptr;
    return false;
  }
  mpOrder->mpTaskUnit = this;  // the owner of the prompts the order makes
  return true;
}

void uFSMTask::move() {
  if (keepOrder() && !mpOrder->isAfterPass()) mpOrder->move();
}

void uFSMTask::moveAfter() {
  if (keepOrder() && mpOrder->isAfterPass()) mpOrder->move();
}

const char* uFSMTask::getName() { return mpOrder ? mpOrder->getMachineName() : kNoOrderName; }

void uFSMTask::dropOrder(const cFSMOrder* order) {
  if (mpOrder == order) mpOrder = nullptr;
}
