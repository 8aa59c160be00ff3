// Climbing and windows of the common humanoid enemy: onto a ledge, up a high
// wall, through a window. The intel writes "mDestPos" (x and z the foot of
// the obstacle, y the edge the hands grip), "mDestDir" facing it and its
// target position, the point on top where the climb ends. While it climbs
// the enemy is off the stage and object push-out and placed by the action.
// Moves in cEm10ActClimb.cpp, starts in cEm10ActClimbStart.cpp.
#pragma once

#include "game/enemy/em10/cEm10ActMove.h"

class cEm10ActClimbBase : public cEm10ActLoco {
public:
  // Holding on: stage push-out off and object push-out held; letting go.
  void holdOn(bool on);
  // The climb's last step: at motion end, down, let go and done.
  void letGoAtMotionEnd();
  // At the enemy's x and z with the height y; the movement vector zeroed.
  void placeAtHeight(f32 y);
};

class cEm10ActHangWall : public cEm10ActClimbBase {
  GW_EM10_ACTION_BODY(28, cEm10ActHangWall)
  void start() override;
  void move() override;
  static constexpr f32 kReach = 90, kReachEm23 = 30;
  static constexpr f32 kProbeUp = 75, kProbeAhead = 80;
  static constexpr f32 kStepUp = 150, kPullUp = 210;
  static constexpr f32 kJumpSpeed = 40, kGravity = 1.96f, kHandReach = 156, kHangBelow = 154, kPullBelow = 148;
  // A ledge ahead of the foot point: the probe 75 up, 80 ahead meets stage.
  bool findLedge() const;
};

class cEm10ActHangWall2 : public cEm10ActClimbBase {
  GW_EM10_ACTION_BODY(29, cEm10ActHangWall2)
  void start() override;
  void move() override;
  // The wall touch: the surface sound at the wall 70 ahead, when one is there.
  virtual void playWallTouch();
  static constexpr f32 kReach = 100, kReachStage102 = 75, kClimbReach = 210, kTopBelow = 220;
  static constexpr f32 kQuickFrame = 20, kFlagFrame = 96, kLetGoFrame = 120, kTouchAhead = 70;
  s32 mbQuick = 0;
};

class cEm10ActOverWindow : public cEm10ActClimbBase {
  GW_EM10_ACTION_BODY(27, cEm10ActOverWindow)
  void start() override;
  void move() override;
  // Action flag bit: inside the window frame.
  static constexpr u32 kFlagInFrame = 0x40000;
  f32 mFrameMark = 0;
};

// ---- Jumps: over a gap, down a drop, up onto a ledge.

class cEm10ActJumpBase : public cEm10ActClimbBase {
public:
  // Turned to "mDestDir" within 0.01; otherwise turns this frame.
  bool turnForJump();
  bool isPlaying(s32 list, s32 index) const;
  // The landing waits out the crouch: turning to the player while (7, 92) plays.
  void moveLanded(f32 rate, s32 jitter, bool endOffGround);
  static constexpr u32 kThinkCrouchLanding = 0x8000000;  // think bit 27
};

class cEm10ActJump : public cEm10ActJumpBase {
  GW_EM10_ACTION_BODY(24, cEm10ActJump)
  void start() override;
  void move() override;
  static constexpr f32 kTakeOff = 26.0f, kGravity = 1.96f, kForward = 300.0f;
};

class cEm10ActJumpDown : public cEm10ActJumpBase {
  GW_EM10_ACTION_BODY(25, cEm10ActJumpDown)
  void start() override;
  void move() override;
  // Forward speed before the take-off, and the take-off frame, by kind.
  f32 getCreep() const;
  f32 getTakeOffFrame() const;
};

class cEm10ActHighJump : public cEm10ActJumpBase {
  GW_EM10_ACTION_BODY(30, cEm10ActHighJump)
  void start() override;
  void move() override;
  static constexpr f32 kReach = 110, kLow = 305, kFlightFrame = 56;
  f32 mClimbEndFrame = 0;

private:
  void climb();
};
