// The pawn base: a work unit with life, the hit masks of its hit set, the
// current action number and the per-player marks the unit search reads; and,
// for physics, the kind id word of the class record and the push that shots
// and blasts hand to a pawn's body.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/work/uWork.h"
#include "platform/physics/Physics.h"

class uPawn : public uWork {
  ZE_DTI_DECLARE(uPawn)
public:
  static constexpr s32 kEventAction = s32(0x80000000u);  // action number while an event action runs

  uPawn() = default;

  // The class record's kind id word (kind byte, 16-bit id, variant); 0 for a
  // class that registers none.
  u32 getKindId() const { return getDTI()->getId(); }
  // Bits 8-23 of the kind id word: the object or weapon group.
  u32 getKindGroup() const { return (getKindId() >> 8) & 0xFFFFu; }

  // A push from the physics passes: impulse and point in metres. Pawns that
  // own no bodies of their own ignore it.
  virtual void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                              bool atPoint) {}

  // Life. The stored value is s16: a set or an add past its range saturates
  // instead of wrapping into the other sign.
  virtual void setLife(s32 n);
  virtual void addLife(s32 n) { setLife(s32(mLife) + n); }
  bool isDead() const { return mLife <= 0; }
  // The per-player acceptance query of the unit search; true unless a class overrides it.
  virtual bool acceptsPlayer(s32 slot) { return true; }
  // Alive, active, drawn and visible, and excluded by neither exclusion word.
  bool isTargetable() const {
    return mLife > 0 && isDraw() && !(mExcludeFlag[0] & kExcludeTarget0) && !(mExcludeFlag[1] & kExcludeTarget1);
  }

  // The hit set's masks: every attack node takes `target` as its target mask
  // and every damage node takes `group` as its group.
  virtual void setHitMasks(u32 target, u32 group) {
    mHitTargetMask = target;
    mHitGroup = group;
  }

  // Asks for an action; the pawn takes it at its next action step.
  virtual void requestAction(s32 no) {
    mActionRequest = no;
  }
  // Steps the action at once: the pending request becomes the current action.
  virtual void stepAction() {
    if (mActionRequest >= 0) mActionNo = mActionRequest;
    mActionRequest = -1;
  }

  // The stage push-out helper (cScrAdj) holds the pawn on the ground while it
  // is off and holds a ground polygon; such a pawn does not splash through a
  // water plane.
  bool isHeldByScrAdj() const { return !mbScrAdjOn && mGroundRef != 0; }

  s16 mLife = 0;
  s16 mLifeMax = 0;
  u8 mbScrAdjOn = 1;   // the stage push-out helper runs
  u32 mGroundRef = 0;  // non-zero while the push-out helper holds a ground polygon
  s32 mActionNo = 0;
  s32 mActionRequest = -1;
  s32 mLastAttacker = -1;  // slot 0-3 of the player who last hit the pawn
  u32 mHitTargetMask = 0;
  u32 mHitGroup = 0;
  cObjAdj mObjAdj;  // push-out shapes (none until the pawn's family gives it some)

  // The hit set: attack and damage nodes with the latest damage record. The
  // hit pass asks the hurt pawn first (true: the pawn takes the hit itself),
  // then hands it the points, which it may change.
  virtual bool onHitCheck(cHitTree::Node* attackNode, cHitTree::Node* damageNode, cAtkParam* block,
                          const ZeVector3& position) {
    return false;
  }
  virtual void onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) {}
  cHit mHit;
  f32 mMutekiTimer = 0;  // invincibility left; hit effects wait for it to run out
  ZeVector3 mPosBeforeMotion;  // where the pawn stood before this frame's motion
  u32 mPlayerMark[kPlayerNum] = {};
  // Exclusion words: bit 1 of the first and bit 2 of the second keep the pawn
  // from being targeted; bit 1 of the first also marks it as taken (not free).
  static constexpr u32 kExcludeTarget0 = 0x2, kExcludeTarget1 = 0x4;
  u32 mExcludeFlag[2] = {};
  f32 mPlayerTimer[kPlayerNum] = {};
};
