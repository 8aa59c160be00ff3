// Locomotion, waits and cover of the common humanoid enemy that the family
// moves itself: the moves that only finish at motion end, and the waits that
// also finish past a frame limit. Moves in cEm10ActMove.cpp.
#pragma once

#include "game/enemy/em10/cEm10ActDmg.h"

// A class that only finishes at motion end, with a start of its own.
#define GW_EM10_FINISH_START_CLASS(No, Class)                         \
  class Class : public cEm10Action {                                  \
    GW_EM10_ACTION_BODY(No, Class)                                    \
    void start() override;                                            \
    void move() override { hasEnemy() ? finishAtMotionEnd() : void(); } \
  };
GW_EM10_FINISH_START_CLASS(1, cEm10ActWaitSearch)
GW_EM10_FINISH_START_CLASS(8, cEm10ActTurn)
GW_EM10_FINISH_START_CLASS(12, cEm10ActSideStep_L)
GW_EM10_FINISH_START_CLASS(13, cEm10ActSideStep_R)
GW_EM10_FINISH_START_CLASS(14, cEm10ActRoll)
GW_EM10_FINISH_START_CLASS(15, cEm10ActDownRoll_L)
GW_EM10_FINISH_START_CLASS(16, cEm10ActDownRoll_R)
GW_EM10_FINISH_START_CLASS(19, cEm10ActBobDown)

// Noticing the player: the body node raised every frame while turning.
class cEm10ActFind : public cEm10Action {
  GW_EM10_ACTION_BODY(20, cEm10ActFind)
  void start() override;
  void move() override;
  static constexpr u32 kNode = 22, kNodeValue = 512;
  static constexpr s32 kHitParam = 0x1002f;
};
class cEm10ActLanding : public cEm10Action {
  GW_EM10_ACTION_BODY(23, cEm10ActLanding)
  void start() override;
  void move() override;
};

// A wait that the start bounds by a frame limit.
class cEm10ActTimedWait : public cEm10Action {
public:
  // Until the starts give it, the limit is none: the wait runs to motion end.
  void start() override;
  void move() override;
  static constexpr f32 kNoLimit = 3.0e38f;
  f32 mFrameLimit = kNoLimit;
  // The wait's length in motion frames from the unit's seed: kind 16
  // (n mod 4) x 50 + 90; stance 1 (n mod 4) x 30 + 90; else (n mod 5) x 15 + 60.
  static f32 getWaitFrames(u32 seed, s32 wepType, s32 stance);
};
class cEm10ActSitWait : public cEm10ActTimedWait {
  GW_EM10_ACTION_BODY(33, cEm10ActSitWait)
  void start() override;
};
class cEm10ActWallWaitL : public cEm10ActTimedWait {
  GW_EM10_ACTION_BODY(36, cEm10ActWallWaitL)
  void start() override;
};
class cEm10ActWallWaitR : public cEm10ActTimedWait {
  GW_EM10_ACTION_BODY(39, cEm10ActWallWaitR)
  void start() override;
};

// ---- Locomotion, turning and cover that the intel steers by "mDestPos" and
// "mDestDir"; each ends at its motion's end (or on arrival) so the intel
// plans again at least once a motion cycle.

namespace em10 {
// Stage-collision masks: the normal one, and the one of a jump, which lets
// the enemy pass what attribute bits 0x000c4c00 mark.
constexpr u32 kMaskNormal = 0x3fffff00, kMaskJump = 0x3ff3b300;
// Action flags of traversal: airborne, climbing, in flight.
constexpr u32 kFlagAirborne = 0x100, kFlagClimb = 0x800, kFlagFlight = 0x1000000, kFlagJumpAside = 0x20000;
// Layer-0 attribute bits the approach steps raise.
constexpr u16 kMotionCtrlApproach = 0x1001, kMotionCtrlTurn = 0x1009;
}  // namespace em10

// Shared steps of the locomotion moves.
class cEm10ActLoco : public cEm10Action {
public:
  // Moves the enemy the fraction f of the horizontal way to "mDestPos"
  // (height kept); a position past +-1e8 is not taken.
  void approach(f32 f);
  // The horizontal distance to "mDestPos".
  f32 getDestDist() const;
  bool isAlignedToDestDir(f32 range) const;
  // Stage push-out contact bits 0-1: standing on ground.
  bool isOnGround() const;
  // The landing effect (3, 0, 16, 23) at the ground under the enemy.
  void spawnLanding();
  bool hasParasite() const;
  void turn(f32 rate, s32 jitter) { turnToTargetYaw(mpEnemy, rate, jitter); }
  void gotoDest(f32 rate, s32 jitter) { turnToTargetPos(mpEnemy, rate, jitter); }
};

class cEm10ActWait : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(0, cEm10ActWait)
  // Plain wait, the gun pose (with the carried piece's flourish when
  // mbNeckPieceAnim) and the warning burst.
  enum Mode : s32 { kModePlain = 0, kModeNeckPiece = 1, kModeGunWarmUp = 2 };
  void start() override;
  void move() override;
  void end() override;
  // Kinds 11 and 14 and the burst kind 15 face-test the target within 80 degrees.
  static constexpr f32 kFacingRange = 1.3962634f;
  static constexpr f32 kFirstShotFrame = 100.0f, kShotStep = 6.0f, kLastShotFrame = 180.0f;
  // The gun pose's flourish lights the enemy's joint 61 as the piece comes out.
  static constexpr s32 kFlourishJoint = 61;
  s32 mMode = kModePlain;
  u8 mbNeckPieceAnim = 0;
  f32 mNextFireFrame = 0;
};

// The walk family: the speed factor eases down to 1 (walks) and drives the
// model's speed; the walk proper plays its loop after its start motion and
// runs the parasite's form of the walk when one is out.
class cEm10ActWalkBase : public cEm10ActLoco {
public:
  void start() override;
  // The speed step; false when the enemy keeps its model speed.
  bool easeSpeed();
  // The parasite's walk: its loop motions, then the lean from the turn.
  void moveParasite(f32 yawBefore, bool run);
  f32 mSpeedFactor = 1.0f;
  static constexpr f32 kEasePerFrame = 0.005f;
};
class cEm10ActWalk : public cEm10ActWalkBase {
  GW_EM10_ACTION_BODY(2, cEm10ActWalk)
  void start() override;
  void move() override;
  u8 mbStartPending = 0;
};
class cEm10ActWalkSearch : public cEm10ActWalkBase {
  GW_EM10_ACTION_BODY(3, cEm10ActWalkSearch)
  void start() override;
  void move() override;
};
class cEm10ActWalkGuard : public cEm10ActWalkBase {
  GW_EM10_ACTION_BODY(4, cEm10ActWalkGuard)
  void start() override;
  void move() override;
};
class cEm10ActWalkNoMotion : public cEm10ActWalkBase {
  GW_EM10_ACTION_BODY(5, cEm10ActWalkNoMotion)
  void start() override;
  void move() override;
};
class cEm10ActRun : public cEm10ActWalkBase {
  GW_EM10_ACTION_BODY(6, cEm10ActRun)
  void start() override;
  void move() override;
  // The speed factor of a run toward a player of the level (0-10, clamped).
  static f32 getSpeedForLevel(s32 level, u32 seed);
  u8 mbStartPending[2] = {};  // the turning start, the variant's start motion
  s32 mRifleVariant = 0;
};

class cEm10ActBack : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(7, cEm10ActBack)
  void start() override;
  void move() override;
};
class cEm10ActRotate : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(9, cEm10ActRotate)
  void start() override;
  void move() override;
  static constexpr f32 kDoneWithin = 0.08726647f;  // 5 degrees
  static constexpr s32 kAttachJoint = 5;
  s32 mbFine = 0;
};
class cEm10ActPara_L : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(10, cEm10ActPara_L)
  void start() override;
  void move() override;
};
class cEm10ActPara_R : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(11, cEm10ActPara_R)
  void start() override;
  void move() override;
};
class cEm10ActBackStep : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(17, cEm10ActBackStep)
  void start() override;
  void move() override;
};
class cEm10ActIndiJump : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(18, cEm10ActIndiJump)
  void start() override;
  void move() override;
  static constexpr f32 kTakeOffFrame = 45.0f;
};
class cEm10ActFall : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(22, cEm10ActFall)
  void start() override;
  void move() override;
  static constexpr f32 kGravity = 1.98f, kMaxFall = 30.0f, kAhead = 100.0f;
};
class cEm10ActSideJump : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(26, cEm10ActSideJump)
  void start() override;
  void move() override;
  static constexpr f32 kApproach = 0.3f, kJumpWithin = 55.0f;
  static constexpr f32 kFlightFrame = 42.0f, kLandEndFrame = 70.0f;
  f32 mLandFrame = 0;
};
class cEm10ActOpenDoor : public cEm10ActLoco {
  GW_EM10_ACTION_BODY(31, cEm10ActOpenDoor)
  void start() override;
  void move() override;
};

// Sitting down and hiding at a wall: walk onto the spot (5% a frame), then
// the arrival motion; after 3 s without arriving the enemy crouches where it
// stands.
class cEm10ActApproachPose : public cEm10ActLoco {
public:
  void move() override;
  virtual f32 getArrival() const = 0;
  virtual s32 getArrivalMotion() const = 0;
  virtual f32 getArrivalBlend() const { return 10.0f; }
  virtual bool isCover() const { return true; }
  static constexpr f32 kApproach = 0.05f, kTimeout = 3.0f;
  static constexpr s32 kTimeoutMotion = 38;
  f32 mWalkTime = 0;
};
class cEm10ActSitDown : public cEm10ActApproachPose {
  GW_EM10_ACTION_BODY(32, cEm10ActSitDown)
  void start() override;
  f32 getArrival() const override { return 40.0f; }
  s32 getArrivalMotion() const override { return 38; }
  f32 getArrivalBlend() const override { return 60.0f; }
  bool isCover() const override { return false; }
  static constexpr f32 kSitAtOnce = 30.0f;
};
class cEm10ActWallHyde : public cEm10ActApproachPose {
public:
  void start() override;
  f32 getArrival() const override { return 20.0f; }
};
class cEm10ActWallHydeL : public cEm10ActWallHyde {
  GW_EM10_ACTION_BODY(35, cEm10ActWallHydeL)
  s32 getArrivalMotion() const override { return 41; }
};
class cEm10ActWallHydeR : public cEm10ActWallHyde {
  GW_EM10_ACTION_BODY(38, cEm10ActWallHydeR)
  s32 getArrivalMotion() const override { return 42; }
};
// Standing up and aiming from a wall: one motion while turning.
class cEm10ActTurnPose : public cEm10ActLoco {
public:
  void start() override;
  void move() override;
  virtual s32 getMotion() const = 0;
  virtual f32 getRate() const { return 60.0f; }
};
class cEm10ActSitStand : public cEm10ActTurnPose {
  GW_EM10_ACTION_BODY(34, cEm10ActSitStand)
  s32 getMotion() const override;
  f32 getRate() const override { return 130.0f; }
};
class cEm10ActWallAimL : public cEm10ActTurnPose {
  GW_EM10_ACTION_BODY(37, cEm10ActWallAimL)
  s32 getMotion() const override { return 43; }
};
class cEm10ActWallAimR : public cEm10ActTurnPose {
  GW_EM10_ACTION_BODY(40, cEm10ActWallAimR)
  s32 getMotion() const override { return 44; }
};
