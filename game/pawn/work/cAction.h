// The base of every action a pawn runs: a counted object that holders keep
// alive through cActionRef, with the init, start, move and end steps the
// pawn's action step calls.
#pragma once

#include <cstddef>

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cAction : public ZeObject {
  ZE_DTI_DECLARE(cAction)
public:
  cAction() = default;
  ~cAction() override;

  // Action objects come from the "Unit" heap on 32-byte boundaries.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  virtual void init(cUnit* partner, s32 arg) {
    mpPartner = partner;
    mArg = arg;
  }
  virtual void start() {}
  virtual void move() {}
  virtual void end() {}
  // Gives back one reference. Table actions belong to their table and are
  // never deleted here; event actions override it to delete themselves.
  virtual void release() { --mRefCount; }
  void addRef() { ++mRefCount; }

  s32 mRefCount = 0;
  cUnitHandle mpOwner;
  cUnitHandle mpPartner;
  s32 mArg = 0;
  u8 mStep[4] = {};
};
