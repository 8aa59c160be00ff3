// The scripted-order object of an item: the pawn order set bound to the item.
#pragma once

#include "game/flow/script/order/cFSMOrderPawn.h"

class uItem;

class cFSMOrderItem : public cFSMOrderPawn {
  ZE_DTI_DECLARE(cFSMOrderItem)
public:
  class FuncParamItemCheck;
  cFSMOrderItem() = default;
  explicit cFSMOrderItem(uItem* owner);

  uItem* getItem() const;
};
