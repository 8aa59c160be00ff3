// The scripted-order object of a plain pawn: the order set bound to the pawn
// it gives orders to. Characters and enemies have their own order classes.
#pragma once

#include "game/flow/script/order/cFSMOrder.h"

class uPawn;

class cFSMOrderPawn : public cFSMOrder {
  ZE_DTI_DECLARE(cFSMOrderPawn)
public:
  // Parameter records of the pawn orders (cFSMOrderParam.h).
  class FuncParamMotion;
  class FuncParamEventAct;
  class FuncParamPosition;
  class FuncParamSound;
  class FuncParamEffect;
  class FuncParamDamage;
  class FuncParamSetAction;
  class FuncParamObjAdj;
  cFSMOrderPawn() = default;
  explicit cFSMOrderPawn(uPawn* owner);

  uPawn* getOwner() const;
  // The request of the "SetAction" orders once their table has mapped the
  // order's number: the owner takes action `no` with network flag 1 (a pawn
  // refuses -1, the number of an unmapped order).
  virtual void setAction(s32 no);
};
