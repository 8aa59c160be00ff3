// The three filters of the play camera controller's pipeline, which sit
// between its live camera and the view: the timed blend to a newly chosen
// camera, the lag that follows the live camera's aims, and the quake that
// shakes the result. They are cameras without records of their own, seen as
// uCameraCtrl::LerpFilter, uCameraCtrl::LagFilter and uCameraCtrl::QuakeFilter
// (the controller derives from this holder); the roll helpers they share with
// wall avoidance sit here too.
#pragma once

#include "game/view/camera/uCameraBase.h"

struct uCameraCtrlFilters {
  // The signed roll (radians) of `up` about the view line from the up that a
  // level view would have; 0 when eye and target coincide or the view is
  // vertical.
  static f32 getRollAngle(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up);
  // The level view's up turned about the view line by `angle`; false (out
  // untouched) when eye and target coincide or the view is vertical.
  static bool makeRollUp(const ZeVector3& eye, const ZeVector3& target, f32 angle, ZeVector3& out);

  // Blend filter: each update closes dt / remaining of the gap to the aims,
  // so a blend toward fixed aims is linear and ends when the time runs out.
  class LerpFilter : public uCameraBase {
  public:
    void reset() override;
    void update(f32 dt) override;
    // A new blend of that many seconds (the controller's blend request).
    void start(f32 seconds) { mRemaining = seconds; }
    bool isBlending() const { return mRemaining > 0.0f; }
    f32 mRemaining = 0.0f;
  };

  // Lag filter: follows its aims by the fraction 1 - f a step, f = t^(30 dt)
  // for the live camera's tracking t; settles while the aims stay within
  // reach and wakes when they jump. In FPS mode it follows in the player's
  // frame instead, by fixed rotation and per-axis travel factors.
  class LagFilter : public uCameraBase {
  public:
    LagFilter() { reset(); }
    void registerProperties(ZePropertyList* list) override;
    void reset() override;
    void update(f32 dt) override;
    // A cut: the pose becomes the given one, the carry value is kept, then reset.
    void cutLag(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up, f32 fov, u8 carry);
    // This frame's reference (the shoulder camera's frame); the last frame's
    // reference moves with the carrier the player stands on.
    void setLagFrame(const ZeMatrix& matrix, const ZeVector3& carrierDelta);
    // The follow factor t and its per-second factor t^30.
    void setFollow(f32 tracking);
    // Replaces the settle threshold of the next update once.
    void overrideThreshold(f32 threshold) {
      mThresholdOverride = threshold;
      mbThresholdOverride = true;
    }

    static constexpr f32 kMovingThreshold = 0.1f;  // while moving: settle below this
    static constexpr f32 kWakeThreshold = 3.0f;    // while settled: wake above this

    f32 mStep = 0.0f;
    f32 mPerSecond = 0.0f;
    f32 mFollow = 0.8f;
    bool mbPerSecondValid = false;  // mPerSecond is mFollow^30
    bool mbMoving = false;
    u8 mCutCarry = 0;
    bool mbPriority4 = false;
    bool mbFpsMode = false;
    ZeMatrix mLastFrame;
    ZeMatrix mFrame;
    f32 mAlphaTravelX = 0.2f, mAlphaTravelY = 0.9f, mAlphaTravelZ = 0.8f;
    f32 mAlphaRotateFPS = 0.7f;
    f32 mAlphaRotate = 0.7f;
    ZeVector3 mRotatedEye, mRotatedTarget;
    f32 mThresholdOverride = 0.0f;
    bool mbThresholdOverride = false;

  private:
    bool isOutsideReach(f32 threshold) const;
    void followAims(f32 f);
    void followInPlayerFrame(f32 f);
  };

  // Quake filter: up to 16 quakes, each a spherical wave from its epicentre
  // that starts shaking the camera when it reaches it, with an attack, hold
  // and release; only the strongest shakes in a frame, by a fixed pattern.
  class QuakeFilter : public uCameraBase {
  public:
    static constexpr u32 kSlotNum = 16;
    enum SlotState : s32 { kFree, kTravelling, kShaking };
    struct Slot {
      s32 mState = kFree;
      s32 mKey = 0;
      f32 mTime = 0.0f;
      f32 mAttack = 0.0f, mHold = 0.0f, mRelease = 0.0f;
      ZeVector3 mAmplitude;  // camera space: x right, y up, z forward
      ZeVector3 mEpicentre;
      f32 mRadius = 0.0f;
      f32 mSpeed = 0.0f;
      f32 mAttenuation = 0.0f;  // percent left at the wave's edge
      f32 mLife = 0.0f;
      f32 mRoll = 0.0f;   // degrees
      f32 mPivot = 0.0f;  // -1 all on the target ... 1 all on the eye
      u8 mbSeparateTarget = 0;
      u8 mbStrongTable = 0;
    };
    struct Quake {
      s32 mKey;
      f32 mAttack, mHold, mRelease;
      ZeVector3 mAmplitude;
      ZeVector3 mEpicentre;
      f32 mStartRadius, mSpeed, mAttenuation, mLife, mRoll, mPivot;
      u8 mbSeparateTarget, mbStrongTable;
    };

    QuakeFilter() { reset(); }
    // The first free slot takes the quake; -1 (the quake dropped) when all are in use.
    s32 addQuake(const Quake& quake);
    void reset() override;
    void update(f32 dt) override;

    Slot mSlot[kSlotNum];
    u8 mCounterA = 0, mCounterB = 0;
    ZeVector3 mStrongAmplitude;
    f32 mStrongRoll = 0.0f, mStrongPivot = 0.0f;
    u8 mbStrongSeparate = 0, mbStrongTable = 0;
    u8 mbPause = 0;

  private:
    void stepQuakes(f32 dt);
    void shake();
  };
};
