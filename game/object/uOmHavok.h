// The physics object base: a stage object that owns a body set built from its
// collision resource, knows which class broke it and how far the camera keeps
// from it, and tells the other members of a session when it broke.
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class cResource;

class uOmHavok : public uObjModel {
  ZE_DTI_DECLARE(uOmHavok)
public:
  // Placement parameter (the unit's mSetArg): 0 makes every body dynamic,
  // 1 fixed, others keep the build.
  enum Placement : s32 { kPlaceDynamic = 0, kPlaceFixed = 1 };
  static constexpr s32 kActBreak = 1;

  uOmHavok() {
    mSetArg = kPlaceDynamic;
    mCameraDist = kCameraDist;
  }
  ~uOmHavok() override;

  static constexpr u32 kLightViewAll = 15;
  static constexpr f32 kCameraDist = 100.0f;
  static constexpr u32 kActionNum = 5;

  // "uOmHavok" with "mHavok" and "mCameraDist".
  void registerProperties(ZePropertyList* list) override;
  // The pre-deletion hook: the running action ends and the table empties.
  void preDelete() override;
  // Physics rows to setHavokResource, the rest to the object base.
  bool setResource(cResource* resource, s32 index) override;
  // The base's answer for views whose bit the light view mask sets; refused
  // (not drawn there) for the others.
  bool getLightGroupAt(s32 view, u32& group) override;
  // A wait and four do-nothing rows, for families that keep the default.
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  // The common start: the object reset, its files and action table, action
  // 0 kept on this machine, then the placement's motion type.
  virtual void startObject();
  // Makes the body dynamic and pushes it at the point (metres) or, without
  // atPoint, at its centre of mass.
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;
  // A collision resource builds the body set (bodies named "null" left
  // out), a rigid-body list then sets the built bodies' mass, friction,
  // inertia and velocity limits; false for any other resource.
  virtual bool setHavokResource(cResource* resource, s32 index = 0);

  // The break message: sent in a session for an object with a work id.
  void sendBreakMessage();
  // A peer's break: taken only while the object has life (its own copy and
  // a second message change nothing); answers whether it broke here.
  bool takeBreakMessage(u32 breakerClassId, s8 killerSlot);
  // Wakes the body and applies the impulse without changing its motion type.
  static void pushBody(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, bool atPoint);

  // Views 0-3 (bit n) in which the object answers the light-group query.
  u32 mLightViewMask = kLightViewAll;
  cHavok mHavok;
  // The family word: the class that broke the object, -1 while none.
  s32 mBreakerClassId = -1;
  // The player slot that gets the dropped items (-1 none).
  s32 mKillerSlot = -1;
};

// Row 0 of the default table: waits, doing nothing else.
class cOmHavokAction_wait : public cAction {
  ZE_DTI_DECLARE(cOmHavokAction_wait)
};

// The table's spare rows.
class cOmHavokAction_dummy : public cAction {
  ZE_DTI_DECLARE(cOmHavokAction_dummy)
};
