// Moves an enemy smoothly to a set pose within a set time: the position
// slides from where it started to the target point, the yaw turns toward
// the target's at a limited rate, and at the end action 0 is requested.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/humanoid/cEmAction.h"

class cEmActInterpolation : public cEmAction {
  ZE_DTI_DECLARE(cEmActInterpolation)
public:
  static constexpr f32 kTime = 30.0f;          // frames
  static constexpr f32 kArriveDist = 4.0f;
  static constexpr f32 kYawStep = 0.34906587f;  // 20 degrees per frame
  static constexpr f32 kPosLimit = 1e8f;
  // The start of the enemy action starts: the common start, the start point,
  // the target (-40, 0, -20) with angles 0, 30 frames (none when already
  // there).
  void start() override;
  void move() override;

  ZeVector3 mStartPos{0, 0, 0};
  ZeVector3 mTargetPos{-40, 0, -20};
  ZeVector3 mTargetAngle{0, 0, 0};
  f32 mTimeLeft = kTime;
};
