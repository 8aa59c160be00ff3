// The order sets of the enemy kinds with orders of their own (30, 34, 42)
// and of the placed objects: every object's set, and the co-op gate's, the
// dead body's, the door's and the elevator's orders.
#pragma once

#include "game/flow/script/order/cFSMOrderEnemy.h"

// Declares order sets that layer on a shared base: the enemy kinds extend the enemy set, and the
// placed objects extend a common object set that adds two readable values. A set supplies its
// orders by overriding registerOrders, whose table points at the virtual handlers declared beside
// it, and two enemy kinds also override mapActionNo with a table of their own.
class uObjModel;

class cFSMOrderEm30 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm30)
public:
  class FuncParamSetAction_Em30;
  static constexpr s32 kActionTable[1] = {39};
  cFSMOrderEm30() = default;
  explicit cFSMOrderEm30(uPawn* owner) : cFSMOrderEnemy(owner) {}
  void registerOrders() override;
  // The count is written by hand and has to match the length of kActionTable, so the two change
  // together.
  s32 mapActionNo(s32 no) override { return mapFromTable(kActionTable, 1, no); }
};

class cFSMOrderEm34 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm34)
public:
  class FuncParamEm34Start;
  cFSMOrderEm34() = default;
  explicit cFSMOrderEm34(uPawn* owner) : cFSMOrderEnemy(owner) {}
  void registerOrders() override;
  // Being virtual, it is still dispatched to a derived class's override when called through the
  // pointer stored in the order table.
  virtual void startEm34(cAIFSMAgent* agent);
};

class cFSMOrderEm42 : public cFSMOrderEnemy {
  ZE_DTI_DECLARE(cFSMOrderEm42)
public:
  class FuncParamSetAction_Em42;
  static constexpr s32 kActionTable[2] = {3, 8};
  cFSMOrderEm42() = default;
  explicit cFSMOrderEm42(uPawn* owner) : cFSMOrderEnemy(owner) {}
  void registerOrders() override;
  // The 2 is the length of kActionTable; adding an action to the table means raising it too.
  s32 mapActionNo(s32 no) override { return mapFromTable(kActionTable, 2, no); }
};

// The order set of a placed object: the pawn's orders and two read-only
// values of the object.
class cFSMOrderOM : public cFSMOrderPawn {
  ZE_DTI_DECLARE(cFSMOrderOM)
public:
  cFSMOrderOM() = default;
  explicit cFSMOrderOM(uPawn* owner) : cFSMOrderPawn(owner) {}
  void registerProperties(ZePropertyList* list) override;
  // Deliberately registers nothing at this level; the gate, body, door and elevator sets override
  // it with their own tables.
  void registerOrders() override {}
  uObjModel* getObject() const;

private:
  f32 getOmVol() const;
  bool getOmFlag() const;
  // The property accessor takes a getter and a setter, so these stand in as setters and drop the
  // value they are given.
  void ignoreF32(f32) {}
  void ignoreBool(bool) {}
};

class cFSMOrderCoopGate : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderCoopGate)
public:
  class FuncParamCoopGateSetActionClosed;
  cFSMOrderCoopGate() = default;
  explicit cFSMOrderCoopGate(uPawn* owner) : cFSMOrderOM(owner) {}
  void registerOrders() override;
  virtual void coopGateSetActionClosed(cAIFSMAgent* agent);
};

class cFSMOrderDead : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderDead)
public:
  class FuncParamDeadSet;
  cFSMOrderDead() = default;
  explicit cFSMOrderDead(uPawn* owner) : cFSMOrderOM(owner) {}
  void registerOrders() override;
  virtual void deadSetEnter(cAIFSMAgent* agent);
  // Works with deadSetEnter through the record's mCounter: entry sets it to 0, and the update acts
  // until it has raised it to 1.
  virtual void deadSetUpdate(cAIFSMAgent* agent);
};

class cFSMOrderDoor : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderDoor)
public:
  class FuncParamDoorSet;
  class FuncParamDoorCheck;
  static constexpr s32 kGimmickValve = 2162, kGimmickBolt = 2207;
  cFSMOrderDoor() = default;
  explicit cFSMOrderDoor(uPawn* owner) : cFSMOrderOM(owner) {}
  void registerOrders() override;
  virtual void doorSet(cAIFSMAgent* agent);
  // Does nothing each frame, as the door is set on entry; it fills the update column of the
  // "DoorSet" row.
  virtual void doorSetUpdate(cAIFSMAgent*) {}
  virtual void doorCheck(cAIFSMAgent* agent);
  // The bolt gimmick's mode on a stage: 1 on 200-202, 300-303 and 313, 2 on 207.
  static s32 getBoltMode(s32 stage);
};

class cFSMOrderElevator : public cFSMOrderOM {
  ZE_DTI_DECLARE(cFSMOrderElevator)
public:
  class FuncParamElevatorSet;
  class FuncParamElevatorCamera;
  cFSMOrderElevator() = default;
  explicit cFSMOrderElevator(uPawn* owner) : cFSMOrderOM(owner) {}
  void registerOrders() override;
  virtual void elevatorSet(cAIFSMAgent* agent);
  virtual void elevatorCamera(cAIFSMAgent* agent);
};
