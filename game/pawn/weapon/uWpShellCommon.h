// The shot of the firearms: a pooled weapon unit that the shell manager hands
// out for each player-side shot. It is not drawn and does not fly by
// velocity: it moves one capsule attack node along the line from the muzzle
// toward the aim point by a fixed length per frame, until the node touches
// something or the aim point is reached; a piercing shot goes on through
// what it strikes while the hit record allows. Each step queues a physics ray
// over the segment it swept. Twenty frames after it ends it clears itself and
// waits in the pool for the next shot.
#pragma once

#include <atomic>

#include "game/pawn/weapon/uWeapon.h"

class uWpShellCommon : public uWeapon {
  ZE_DTI_DECLARE(uWpShellCommon)
public:
  static constexpr u32 kKindId = 0x07012B00;
  // The step byte's stages: start, flight, contact, the end count.
  enum Stage : u8 { kStageStart, kStageFly, kStageContact, kStageEnd };
  static constexpr f32 kEndFrames = 20.0f;
  static constexpr s32 kNoEffect = 255;
  static constexpr u32 kAttackNum = 6;

  uWpShellCommon();

  // ---- Operations it overrides.
  void init() override;
  void aliveStart() override;
  void moveActive() override;

  // ---- Its own.
  // Aims the shot from `start` at `target`, `stepLength` a frame; the caller
  // sets the owner link.
  void launch(const ZeVector3& start, const ZeVector3& target, f32 stepLength, cUnit* owner);
  // Back into the pool: free, not moved, not drawn.
  virtual void returnToPool();
  void setRay(const ZeVector3& start, const ZeVector3& end, cUnit* owner, s32 value, bool extend);
  // Sound 1 at the contact point when node 0's record names a struck player.
  bool playerHitSe();
  u8 getStep() const { return u8(mRno >> 16); }
  void setStep(u8 step) { mRno = (mRno & ~0xFF0000u) | u32(step) << 16; }

  u32 mSerial = 0;  // numbered by the shell manager
  // ---- Fields, in order.
  f32 mTimer[2] = {};  // the second is the end counter (frames)
  f32 mTimer3 = 3.0f;
  s32 mAtkParamNo[kAttackNum] = {-1, -1, -1, -1, -1, -1};
  u8 mFlag = 1;
  u8 mVisible = 1;
  u8 mFrozen = 0;
  ZeVector3 mVelocity{-65.0f, 0, 0};
  ZeVector3 mCarrierVel{0, 0, 0};
  u8 mTargeted = 0;
  ZeVector3 mRayFrom{0, 0, 0};
  ZeVector3 mRayTo{0, 0, 0};
  s32 mRayValue = 0;
  cUnitHandle mRayOwner;
  s32 mEffectNo[2] = {kNoEffect, kNoEffect};
  // Set by the shell manager when it hands the shot out (under its lock),
  // cleared when the shot ends; read by the manager's search.
  std::atomic<u8> mInUse{0};
  f32 mStepLength = 0.0f;

private:
  // One step along the line: the node spans from here to the segment's end;
  // true when the target is reached.
  bool stepSegment();
  void queueRay();
  // The ray to node 0's contact point, pushed on; the set resolved.
  void endAtContact();
  // Free again, hidden and still: the pool's state.
  void clearForPool();
  void moveUntargeted();
  void stepFly(cHit::Node* node);
  void stepEnd();
};
