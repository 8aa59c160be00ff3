// The action base: one object per thing a pawn can do. A pawn builds one
// object per row of its class's action table and installs them one at a time
// (uPawn::requestAction, uPawn::stepAction); holders count the references.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cUnit;
class uPlayer;

class cAction : public ZeObject {
  ZE_DTI_DECLARE(cAction)
public:
  cAction() = default;
  ~cAction() override;

  // Every action object comes from the "Unit" heap on 32-byte boundaries.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  static void* allocate(size_t size);
  static void deallocate(void* p);

  virtual void init(cUnit* partner, s32 arg) {
    mpPartner = partner;
    mArg = arg;
  }
  virtual void start() {}
  virtual void move() {}
  virtual void end() {}
  // Drops one reference. A table action belongs to its table and is never
  // deleted here.
  virtual void release() { --mRefCount; }
  void addRef() { ++mRefCount; }

  // The partner is still there: a unit counts while it is waiting for its
  // first move or active; a killed or deleted unit does not.
  bool isPartnerValid() const;
  // The partner when it is a player (of any player class), else null.
  uPlayer* getPartnerPlayer() const;

  cUnit* getOwner() const { return mpOwner.get(); }
  cUnit* getPartner() const { return mpPartner.get(); }
  void setOwner(cUnit* owner) { mpOwner = owner; }
  void setPartner(cUnit* partner) { mpPartner = partner; }

  s32 mRefCount = 0;
  cUnitHandle mpOwner;
  cUnitHandle mpPartner;
  s32 mArg = 0;
  u8 mStep[4] = {};  // the action's own sequencing bytes
};
