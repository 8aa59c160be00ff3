// A motion camera that adds up to eight disturbances on top of its motion:
// sideways, vertical and forward sway of eye and target, roll about the view
// axis, and a random drift. Scripted scenes use it for hand-held or shaking
// views; it is made from its class name. The noise lasts from the move to the
// draw of a frame: the move keeps the clean pose before adding it, and the
// draw puts the clean pose back, so the motion never accumulates it.
#pragma once

#include "core/math/ZeVector.h"
#include "render/camera/uMotionCamera.h"

class uMotionCameraNoise : public uMotionCamera {
  ZE_DTI_DECLARE(uMotionCameraNoise)
public:
  static constexpr u32 kNoiseNum = 8;
  enum Mode : u32 { kOff, kSway, kRoll, kDrift };

  // One disturbance: per channel (x side, y up, z forward or roll) a period
  // and a phase in frames and an amplitude (length, or degrees for roll).
  class Noise : public ZeObject {
    ZE_DTI_DECLARE(Noise)
  public:
    void registerProperties(ZePropertyList* list) override;
    bool isAlive() override { return true; }
    // Whether the record does anything: a mode, an amplitude and a cycle.
    bool isActive() const;

    f32 mRandomTarget[2] = {0, 0};  // the drift's current goal (side, up)
    f32 mRandomStart[2] = {0, 0};   // its previous goal
    u32 mMode = kOff;
    ZeVector3 mCycle{0, 0, 0};
    ZeVector3 mAmplitude{0, 0, 0};
    ZeVector3 mPhase{0, 0, 0};
  };

  uMotionCameraNoise() = default;
  void registerProperties(ZePropertyList* list) override;
  // The motion, the clean pose kept, then the noise (unless asleep). A
  // noisy pose still standing from the last move (no draw put the clean
  // one back, and nothing has set the pose since) is made clean first, so
  // the noise never adds up.
  void move() override;
  // The clean pose back.
  void draw(cTrans* context) override { restorePose(); }
  void restorePose();
  // The clean pose of the last move.
  const ZeVector3& getCleanEye() const { return mSavedEye; }
  const ZeVector3& getCleanTarget() const { return mSavedTarget; }
  // A sway channel at clock t: A sin(2 pi ((t mod C) + P) / C); 0 for a
  // zero cycle or amplitude.
  static f32 swayValue(f32 t, f32 cycle, f32 amplitude, f32 phase);
  f32 getNoiseClock() const { return mNoiseClock; }

  bool mbNoiseSleep = false;
  Noise mNoise[kNoiseNum];

private:
  // A drift goal: the x amplitude times a draw in [-1, 1).
  static f32 drawGoal(f32 amplitude);

  f32 mNoiseClock = 0.0f;
  ZeVector3 mSavedEye{0, 0, 0}, mSavedTarget{0, 0, 0}, mSavedUp{0, 1, 0};
  // The noisy pose the last move left, while no draw has taken it back.
  bool mbNoisy = false;
  ZeVector3 mNoisyEye{0, 0, 0}, mNoisyTarget{0, 0, 0}, mNoisyUp{0, 1, 0};
};
