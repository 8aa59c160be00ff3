// The obstacle actions of the stage's action spots (40-45): the broad jumps
// over a gap, the jump down a drop, the step up and down a ledge and the vault
// over a fence. Each walks to the spot, lets one motion carry the player over
// through its root motion, probes the ground to land exactly on it and ends
// with the motion; the stage push-out sleeps meanwhile so that nothing pushes
// the player out of what it passes through. Also the ladder shell (46) and
// the provoke gesture (47).
#pragma once

#include "game/pawn/player/action/cPlAction.h"

namespace pljump {
constexpr u32 kMotionJump3m = 0x14F, kMotionJump4m = 0x153, kMotionBroadLand = 0x150;
constexpr u32 kMotionJumpDown = 0x14D, kMotionJumpDownLand = 0x14E;
constexpr u32 kMotionStepUpLow = 0x14A, kMotionStepUpHigh = 0x14C, kMotionStepDown = 0x14B;
constexpr u32 kMotionFence = 0x146, kMotionProvoke = 0x1BC;
constexpr f32 kBlend = 10.0f;
constexpr u32 kAttr = 4;
// The walk onto the spot: 40 beyond its point along its yaw, in 0.1 s.
constexpr f32 kApproachAhead = 40.0f, kApproachTime = 0.1f;
// Landing probes: from these frames on, ground no more than the tolerance below.
constexpr f32 kBroadProbeFrame = 25.0f;
constexpr f32 kDownProbeFrame[2] = {50.0f, 60.0f};  // by mSex 0, else
constexpr f32 kLandTolerance = 20.0f;
// A broad jump's landing line: from 80 above the feet to 50 ahead; a wall
// there wakes the stage push-out at once.
constexpr f32 kLandLineHeight = 80.0f, kLandLineAhead = 50.0f;
constexpr u32 kStageMask = 0x3FFFFF00u;
// The 4 m jump's end lets the push-out test one more kind of surface.
constexpr u32 kMaskAfter4m = 0x40000u;
// The jump down's landing: mState bit from frame 14; the fall in stage 402
// wakes the push-out 3.0 s after the motion ended without ground.
constexpr u32 kStateLanding = 0x40000u;
constexpr f32 kLandingStateFrame = 14.0f;
constexpr s32 kFallStage = 402;
constexpr f32 kFallWakeTime = 3.0f;
// The step up: the low motion up to this height, the ground probe's reach.
constexpr f32 kStepHeightThreshold = 150.0f, kStepReach = 50.0f;
constexpr u8 kStateByteStepUp = 3, kStateByteFence = 1;
// Stages whose fences carry the player by the motion's root.
constexpr s32 kFenceRootStages[] = {102, 200, 202, 311, 407};
// Activity bits: crossing an obstacle, provoking.
constexpr u32 kActivityCrossing = 0x800, kActivityProvoke = 0x100;
constexpr f32 kProvokeAttention = 50.0f;
}  // namespace pljump

// What 40 to 45 share: the start (event stop, push-out asleep, the walk onto
// the spot), phase 0's wait for the walk and the ending.
class cPlActJumpBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActJumpBase)
public:
  cPlActJumpBase() = default;
  void start() override;
  void move() override;

protected:
  // After the walk, once: the obstacle motion.
  virtual void startObstacle(uPlayer* player) = 0;
  // Every frame from phase 1 on: by default the ending at the motion's end.
  virtual void moveObstacle(uPlayer* player);
  virtual bool setsWaitPosture() const { return false; }
  virtual bool requestsWait() const { return false; }
  virtual bool detachesFromParent() const { return false; }
  // The partner think stops its walk, the done bit; with the wait request
  // (44, 45) action 0 is asked for too.
  void finishObstacle(uPlayer* player, bool requestWait);
  // The ground at the player's x and z, from 40 above `reference` down: its
  // height when the probe finds floor or slope.
  static bool probeGround(const uPlayer* player, f32 reference, f32& height);
  // The player put onto the height and resynchronised.
  static void landAt(uPlayer* player, f32 height);
};

// 40, 41: the landing probe from frame 25 on, the landing motion, and the
// wall ahead of the landing that wakes the push-out.
class cPlActJumpBroadBase : public cPlActJumpBase {
  ZE_DTI_DECLARE(cPlActJumpBroadBase)
public:
  cPlActJumpBroadBase() = default;

protected:
  void moveObstacle(uPlayer* player) override;
};

class cPlAction_pl_act_jump_broad_3m : public cPlActJumpBroadBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_jump_broad_3m)
public:
  cPlAction_pl_act_jump_broad_3m() = default;

protected:
  void startObstacle(uPlayer* player) override;
};

class cPlAction_pl_act_jump_broad_4m : public cPlActJumpBroadBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_jump_broad_4m)
public:
  cPlAction_pl_act_jump_broad_4m() = default;
  void end() override;

protected:
  void startObstacle(uPlayer* player) override;
};

// 42: the first probe from the height it started at; step byte 1 is the
// first-probe flag.
class cPlAction_pl_act_jump_down : public cPlActJumpBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_jump_down)
public:
  cPlAction_pl_act_jump_down() = default;
  void start() override;

  f32 mStartHeight = 0.0f;
  f32 mFallTimer = 0.0f;

protected:
  void startObstacle(uPlayer* player) override;
  void moveObstacle(uPlayer* player) override;
  bool detachesFromParent() const override { return true; }

private:
  // Phase 1: ground within the tolerance lands the player (phase 2).
  bool tryLanding(uPlayer* player);
  // Phase 1 after the motion's end without ground.
  void moveInPit(uPlayer* player);
};

class cPlAction_pl_act_bump_up : public cPlActJumpBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_bump_up)
public:
  cPlAction_pl_act_bump_up() = default;
  void start() override;

  // Motion index in list 1 (0x14A low, 0x14C high).
  s32 mMotionIndex = 0;

protected:
  void startObstacle(uPlayer* player) override;
  bool setsWaitPosture() const override { return true; }
  bool detachesFromParent() const override { return true; }
};

class cPlAction_pl_act_bump_down : public cPlActJumpBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_bump_down)
public:
  cPlAction_pl_act_bump_down() = default;

protected:
  void startObstacle(uPlayer* player) override;
  bool requestsWait() const override { return true; }
};

class cPlAction_pl_act_fence : public cPlActJumpBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_fence)
public:
  cPlAction_pl_act_fence() = default;

protected:
  void startObstacle(uPlayer* player) override;
  bool setsWaitPosture() const override { return true; }
  bool requestsWait() const override { return true; }
};

// 47: nearby enemies turn 50 more to this player and 50 away from its
// partner; done at the motion's end (the base's move). The ladder shell (46)
// has no body of its own: the ladder objects climb players with their own
// event actions.
class cPlAction_pl_act_provoke : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_provoke)
public:
  cPlAction_pl_act_provoke() = default;
  void start() override;
};
