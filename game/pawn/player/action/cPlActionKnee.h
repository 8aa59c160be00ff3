// The knee bazooka: a charging knee strike chained from a wind-up (71) that
// costs life, a steerable dash (72) with a permanent attack node that stops
// on a wall, an obstacle or its timer, the finishing knee (73), the miss
// recovery (74) and the 45-degree and reverse turns of the dash (75-77). The
// control handlers chain them; these actions open their windows in the
// status word, count the turns and mark their ends.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

namespace plknee {
constexpr u32 kMotionFirst = 0x116, kMotionDash = 0x117, kMotionFail = 0x118, kMotionKnee = 0x119;
constexpr u32 kMotionTurnR = 0x11A, kMotionTurnL = 0x11B, kMotionTurnB = 0x11C;
constexpr u32 kMotionRecover = 0x514, kMotionRecoverAlt = 0x1F0;
// Effects of the character's list (owner kind 2, group 3).
constexpr s32 kEffectFirst = 48, kEffectDash = 49, kEffectDashTurned = 52, kEffectDashTrail = 50;
constexpr s32 kEffectFail = 51, kEffectKnee = 55;
// Status bits every start sets, and the dash's lead phase.
constexpr u32 kStatusStart = 0x400000, kStatusKnee = 0x100000, kStatusLead = 0x40000000;
constexpr u32 kStatusCancel = 0x20000000;
constexpr f32 kDashTime = 1.5f, kDashWindowBelow = 1.3f;
// The wind-up steers only before this frame.
constexpr f32 kFirstSteerFrame = 54.0f;
// The dash's wall probe: from 80 above the root to 50 ahead.
constexpr f32 kWallProbeHeight = 80.0f, kWallProbeAhead = 50.0f;
constexpr u32 kStageMask = 0x3FFFFF00u, kResultWall = 0x4;
// A push-back longer than 15 against a movement below -2 along it stops the dash.
constexpr f32 kPushBackLength = 15.0f, kPushBackMove = -2.0f;
// The physics push of the dash: a sphere of 0.8 m at the root.
constexpr f32 kDashSphereRadius = 80.0f;
// The lead time counts in steps of a 30-Hz frame.
constexpr f32 kLeadFrameRate = 30.0f;
constexpr s32 kNodeDash = 31, kNodeKnee = 32, kHitParamDash = 72, kHitParamKnee = 73;
constexpr u32 kAttackAttrOff = 0x660;
constexpr s32 kSeDashHit = 17, kSeDashJoint = 2, kSeKneeHit = 20, kSeKneeJoint = 17;
constexpr s32 kVibrationKnee = 21;
}  // namespace plknee

class cPlAction_pl_act_attack_knee_bazooka_first : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_first)
public:
  cPlAction_pl_act_attack_knee_bazooka_first() = default;
  void start() override;
  void move() override;
  void end() override;
  f32 mSteer = 0.0f;
  s32 mpEffect = 0;
};

class cPlAction_pl_act_attack_knee_bazooka_second : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_second)
public:
  cPlAction_pl_act_attack_knee_bazooka_second() = default;
  void start() override;
  void move() override;
  void end() override;
  f32 mDashTime = 0.0f;
  f32 mSteer = 0.0f;
  s32 mpEffect = 0, mpEffect2 = 0;
  f32 mLeadTime = 0.0f;

private:
  // A wall ahead at chest height, or a non-character obstacle pushing back.
  static bool isBlocked(uPlayer* player);
};

// The knee (73) and the miss (74) share the recovery: the weapon comes back
// at the draw frame and the action is done at the end frame.
class cPlActKneeRecoverBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActKneeRecoverBase)
public:
  cPlActKneeRecoverBase() = default;
  void start() override;
  void move() override;
  void end() override;
  s32 mpEffect = 0;
  f32 mEndFrame = 0.0f;
  f32 mDrawFrame = 0.0f;

protected:
  virtual s32 openingEffect() const = 0;
  virtual s32 openingEffectJoint() const { return -1; }
  virtual u32 openingMotion() const = 0;
  // Every frame of the opening motion.
  virtual void moveOpening(uPlayer* player) {}
  // Plays the recovery and sets its frames (the alternative for character
  // 03 in costume 0 holding a weapon of group 4).
  void playRecovery(uPlayer* player);
  // Steps 2 and 3.
  void moveRecovery(uPlayer* player);
};

class cPlAction_pl_act_attack_knee_bazooka_third : public cPlActKneeRecoverBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_third)
public:
  cPlAction_pl_act_attack_knee_bazooka_third() = default;
  void start() override;
  u8 mbHit = 0;

protected:
  s32 openingEffect() const override { return plknee::kEffectKnee; }
  u32 openingMotion() const override { return plknee::kMotionKnee; }
  // The knee's node on the motion's bit 0x2, and its first landed hit.
  void moveOpening(uPlayer* player) override;
};

class cPlAction_pl_act_attack_knee_bazooka_fail : public cPlActKneeRecoverBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_fail)
public:
  cPlAction_pl_act_attack_knee_bazooka_fail() = default;

protected:
  s32 openingEffect() const override { return plknee::kEffectFail; }
  s32 openingEffectJoint() const override { return 0; }
  u32 openingMotion() const override { return plknee::kMotionFail; }
};

// The turns: right and left play their motion, turn the yaw at its end and
// take up the dash motion again; back only plays its motion.
class cPlActKneeTurnBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActKneeTurnBase)
public:
  cPlActKneeTurnBase() = default;
  void start() override;
  void move() override;
  u32 mWord = 0;

protected:
  virtual u32 turnMotion() const = 0;
  // Degrees added to the yaw at the motion's end (0: no turn).
  virtual f32 turnSign() const = 0;
  virtual bool enablesHit() const { return true; }
};

class cPlAction_pl_act_attack_knee_bazooka_turn_r : public cPlActKneeTurnBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_turn_r)
public:
  cPlAction_pl_act_attack_knee_bazooka_turn_r() = default;

protected:
  u32 turnMotion() const override { return plknee::kMotionTurnR; }
  f32 turnSign() const override { return -1.0f; }
};

class cPlAction_pl_act_attack_knee_bazooka_turn_l : public cPlActKneeTurnBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_turn_l)
public:
  cPlAction_pl_act_attack_knee_bazooka_turn_l() = default;

protected:
  u32 turnMotion() const override { return plknee::kMotionTurnL; }
  f32 turnSign() const override { return 1.0f; }
};

class cPlAction_pl_act_attack_knee_bazooka_turn_b : public cPlActKneeTurnBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_knee_bazooka_turn_b)
public:
  cPlAction_pl_act_attack_knee_bazooka_turn_b() = default;
  void end() override;

protected:
  u32 turnMotion() const override { return plknee::kMotionTurnB; }
  f32 turnSign() const override { return 0.0f; }
  bool enablesHit() const override { return false; }
};
