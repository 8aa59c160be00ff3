// The physics object base: a stage object that owns a body set built from its
// collision resource, knows which class broke it and how far the camera keeps
// from it, and tells the other members of a session when it broke.
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"

class cResource;

class uOmHavok : public uObjModel {
  ZE_DTI_DECLARE(uOmHavok)
public:
  // Placement parameter (the unit's mSetArg): 0 makes every body dynamic,
  // 1 fixed, others keep the build.
  enum Placement : s32 { kPlaceDynamic = 0, kPlaceFixed = 1 };
  static constexpr s32 kActBreak = 1;

  uOmHavok() { mSetArg = kPlaceDynamic; }

  void registerProperties(ZePropertyList* list) override;
  // The common start: the object reset, its files and action table, action
  // 0 kept on this machine, then the placement's motion type.
  virtual void startObject();
  // Makes the body dynamic and pushes it at the point (metres) or, without
  // atPoint, at its centre of mass.
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;
  // Builds the body set when the resource is a collision resource; false otherwise.
  virtual bool setHavokResource(cResource* resource);

  // The break message: sent in a session for an object with a work id.
  void sendBreakMessage();
  // A peer's break: taken only while the object has life (its own copy and
  // a second message change nothing); answers whether it broke here.
  bool takeBreakMessage(u32 breakerClassId, s8 killerSlot);
  // Wakes the body and applies the impulse without changing its motion type.
  static void pushBody(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, bool atPoint);

  cHavok mHavok;
  s32 mBreakerClassId = -1;
  // The player slot that gets the dropped items (-1 none).
  s32 mKillerSlot = -1;
};
