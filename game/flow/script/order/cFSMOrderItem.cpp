// The item's scripted-order object.
#include "game/flow/script/order/cFSMOrderItem.h"

#include "game/pawn/item/uItem.h"

ZE_DTI_DEFINE(cFSMOrderItem, cFSMOrderPawn, 0, 0)

cFSMOrderItem::cFSMOrderItem(uItem* owner) : cFSMOrderPawn(owner) {}

uItem* cFSMOrderItem::getItem() const {
  uPawn* owner = getOwner();
  return owner ? owner->castTo<uItem>() : nullptr;
}
