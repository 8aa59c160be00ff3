// The plain pawn's order object: record, heap and owner.
#include "game/flow/script/order/cFSMOrderPawn.h"

#include "game/pawn/work/uPawn.h"

ZE_DTI_DEFINE(cFSMOrderPawn, cFSMOrder, 0, 0)

cFSMOrderPawn::cFSMOrderPawn(uPawn* owner) : cFSMOrder(owner) {}

uPawn* cFSMOrderPawn::getOwner() const {
  return getOwnerPawn();
}

void cFSMOrderPawn::setAction(s32 no) {
  if (uPawn* owner = getOwner()) owner->requestAction(no, 1, nullptr, -1, 0);
}
