// The order set of an item lying in the stage: the pawn's orders and
// "ItemCheck", which reports while the item can be picked up.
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
  void registerOrders() override;
  virtual void itemCheck(cAIFSMAgent* agent);
};
