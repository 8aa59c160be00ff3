// The order sets of the kinds whose own orders are not here yet: three enemy
// kinds and the placed objects (co-op gate, dead body, door, elevator). Each
// is its parent's order set under its own class record, so that machines and
// the kinds' parameter records can name it; their orders join them with the
// kinds' scripted orders.
#pragma once

#include "game/flow/script/order/cFSMOrderEnemy.h"

class cFSMOrderEm30 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm30)
public:
  class FuncParamSetAction_Em30;
  cFSMOrderEm30() = default;
  explicit cFSMOrderEm30(uPawn* owner) : cFSMOrderEnemy(owner) {}
};

class cFSMOrderEm34 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm34)
public:
  class FuncParamEm34Start;
  cFSMOrderEm34() = default;
  explicit cFSMOrderEm34(uPawn* owner) : cFSMOrderEnemy(owner) {}
};

class cFSMOrderEm42 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm42)
public:
  class FuncParamSetAction_Em42;
  cFSMOrderEm42() = default;
  explicit cFSMOrderEm42(uPawn* owner) : cFSMOrderEnemy(owner) {}
};

// The order set of a placed object.
class cFSMOrderOM : public cFSMOrderPawn {
  ZE_DTI_DECLARE(cFSMOrderOM)
public:
  cFSMOrderOM() = default;
  explicit cFSMOrderOM(uPawn* owner) : cFSMOrderPawn(owner) {}
};

class cFSMOrderCoopGate : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderCoopGate)
public:
  class FuncParamCoopGateSetActionClosed;
  cFSMOrderCoopGate() = default;
  explicit cFSMOrderCoopGate(uPawn* owner) : cFSMOrderOM(owner) {}
};

class cFSMOrderDead : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderDead)
public:
  class FuncParamDeadSet;
  cFSMOrderDead() = default;
  explicit cFSMOrderDead(uPawn* owner) : cFSMOrderOM(owner) {}
};

class cFSMOrderDoor : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderDoor)
public:
  class FuncParamDoorSet;
  class FuncParamDoorCheck;
  cFSMOrderDoor() = default;
  explicit cFSMOrderDoor(uPawn* owner) : cFSMOrderOM(owner) {}
};

class cFSMOrderElevator : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderElevator)
public:
  class FuncParamElevatorSet;
  class FuncParamElevatorCamera;
  cFSMOrderElevator() = default;
  explicit cFSMOrderElevator(uPawn* owner) : cFSMOrderOM(owner) {}
};
