// Scripted orders: a set of orders that a stage's state machines run. This
// form holds what the stage flow reads of it (the enable bit "IsEnable") and
// the registration of the orders' names with the state-machine registry; the
// orders' own work and their parameter classes are not here yet.
#pragma once

#include "core/object/ZeObject.h"

class cAIFSMManager;
class cUnit;
class uPawn;

class cFSMOrder : public ZeObject {
  ZE_DTI_DECLARE(cFSMOrder)
public:
  // The 51 orders of the base set in registration order; "Flag" is
  // registered twice (its entry and its every-frame form).
  static constexpr u32 kOrderNum = 51;
  static constexpr u32 kRegistrationNum = kOrderNum + 1;
  struct OrderName {
    const char* mName;
    const char* mpParamClass;  // null: the order takes no parameter object
  };
  static const OrderName kOrders[kRegistrationNum];

  void registerProperties(ZePropertyList* list) override;

  bool getIsEnable() const { return (mFlag & 1) != 0; }
  // Only the low byte of the value counts.
  void setIsEnable(bool on) { mFlag = on ? u8(mFlag | 1) : u8(mFlag & ~1); }

  // One step of the order's machine; the machines themselves are not held
  // here yet, so the base steps nothing.
  virtual void move() {}
  // True when the order steps in the second pass instead of the first.
  virtual bool isAfterPass() const { return false; }
  // The name of the machine the order runs ("" while none is held).
  virtual const char* getFsmName() const { return ""; }
  // The unit the order belongs to: null for a stage's own order, and for a
  // pawn's order once its pawn has been deleted.
  virtual cUnit* getOwnerUnit() const { return nullptr; }
  // True when the order was made for an owner unit, deleted or not.
  virtual bool hasOwnerUnit() const { return false; }
  // The order's owner when it is a pawn, else null.
  static uPawn* getOwnerPawn(const cFSMOrder* order);

  // The AI system's state-machine registry; null without one.
  static cAIFSMManager* getFSMManager();
  // Registers the orders of this class with the registry.
  virtual void registerOrders();
  // Once at start-up: a temporary order set of this class, then one of every
  // class derived from it (depth first), registers its orders.
  static void registerAllOrderClasses();

  u8 mFlag = 0;
};
