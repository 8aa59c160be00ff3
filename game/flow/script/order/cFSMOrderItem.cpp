// The item's order set: "ItemCheck".
#include "game/flow/script/order/cFSMOrderItem.h"

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/pawn/item/uItem.h"

// Registers one update-only order that looks up the owning item afresh on each call, reports while
// its pick-up area exists and is enabled, and clears the report in the other cases.
ZE_DTI_DEFINE(cFSMOrderItem, cFSMOrderPawn, 0, 0)

cFSMOrderItem::cFSMOrderItem(uItem* owner) : cFSMOrderPawn(owner) {}

uItem* cFSMOrderItem::getItem() const {
  uPawn* owner = getOwner();
  return owner ? owner->castTo<uItem>() : nullptr;
}

void cFSMOrderItem::registerOrders() {
  static const OrderRow kRows[] = {
      {"ItemCheck", nullptr, static_cast<cAIFSMFunc::Function>(&cFSMOrderItem::itemCheck),
       "cFSMOrderItem::FuncParamItemCheck"},
  };
  registerTable(&cFSMOrderItem::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderItem::itemCheck(cAIFSMAgent* agent) {
  uItem* item = getItem();
  // The record is fetched only when there is an item, so the null test below covers both, and in
  // either case the report stays as it was.
  const FuncParamItemCheck* param = item ? getParam<FuncParamItemCheck>(agent) : nullptr;
  if (!param) return;
  const cAreaHit* pickUp = item->mDropItem.mpAreaHit;
  if (param->mState == 0 && pickUp && pickUp->mbEnable)
    report(*param);
  else
    clearReport(*param);
}
