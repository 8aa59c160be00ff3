// The shoulder camera: the play camera behind and beside the player's head,
// described by poses in the player's own frame. Two sets of three poses
// (looking up, level, looking down; normal and ready) are blended by the
// vertical look value, turned by the horizontal look offset and carried into
// the world by the player's matrix. The controller embeds one as mQFPS, sets
// its mode flags and steps it every frame; the player hands it its frame.
#pragma once

#include "game/view/camera/uCameraBase.h"

class uPlayer;

class uCameraQFPS : public uCameraBase {
  ZE_DTI_DECLARE(uCameraQFPS)
public:
  // One pose in the player's frame: eye offset, target offset, a spare value
  // that travels with it (a resource point's roll) and the field of view.
  struct Pose {
    ZeVector3 mCameraOfs;
    ZeVector3 mTargetOfs;
    f32 mSpare = 0.0f;
    f32 mFov = 45.0f;
  };
  enum PoseNo : u32 { kPoseUp, kPoseLevel, kPoseDown, kPoseNum };
  static const Pose kNormalPoses[kPoseNum];
  static const Pose kReadyPoses[kPoseNum];

  // Class-wide values.
  static f32 sRightStickPlay;  // "RightStickPlay": stick-play vertical dead zone, fraction of the range
  static constexpr f32 kDefaultTracking = 0.8f;
  static constexpr f32 kStickRange = 32767.0f;
  static constexpr f32 kYawRange = 1.0471976f;  // pi/3 each side
  static constexpr f32 kSmoothSeconds = 0.5f;
  static constexpr f32 kLookAtPitchLimit = 0.5235988f;  // pi/6
  static constexpr f32 kUpHintHeightScale = 1.2f;
  static constexpr s32 kLoadingAction = 119;
  static constexpr f32 kDecayPerTick = 0.9f;  // per 1/60 s
  static constexpr f32 kDeadZone = 0.3f;

  uCameraQFPS();
  void registerProperties(ZePropertyList* list) override;

  // Every own field to its first value, the frames to the matrix, a first
  // aim, and a cut asked for when the controller leaves the camera.
  void initialize(const ZeMatrix& matrix, const ZeVector3& up);
  // The refresh does nothing here: the camera re-aims from its flags each step.
  void reset() override {}
  void update(f32 dt) override { step(dt); }
  void setInterSec(f32 seconds) override { beginBlend(seconds); }
  void step(f32 delta);
  // The next aims start from the current view and reach the new one when
  // the time runs out; 0 blends nothing.
  void beginBlend(f32 time);

  void setNormalPoses(const Pose* up, const Pose* level, const Pose* down);
  void setReadyPoses(const Pose* up, const Pose* level, const Pose* down);
  void getNormalPoses(Pose* up, Pose* level, Pose* down) const;
  void getReadyPoses(Pose* up, Pose* level, Pose* down) const;
  // All three given: the set uses copies of them; any null: its pointers again.
  void overrideNormalPoses(const Pose* a, const Pose* b, const Pose* c);
  void overrideReadyPoses(const Pose* a, const Pose* b, const Pose* c);
  // The player's matrix and up hint of this frame (the hint's height x 1.2).
  void setParentFrame(const ZeMatrix& matrix, const ZeVector3& up);

  void calcAim(ZeVector3& target, ZeVector3& eye, ZeVector3& up, f32& fov);
  void updateLookInput(cUnit* parent);
  void updateSmoothFrame();

  u8 mbTrackingEnable = 1;
  u8 mbReadyMode = 0;
  u8 mbFreeLook = 1;
  u8 mbLookAtPoint = 0;
  u8 mbLookAtPointOld = 0;
  ZeVector3 mLookAtPos;
  f32 mLookV = 0.0f;
  f32 mLookYaw = 0.0f;
  ZeMatrix mParentMtx;
  ZeVector3 mUpHint{0, 1, 0};
  ZeMatrix mSmoothMtx;
  u8 mbInputEnable = 1;
  const Pose* mpNormalPose[kPoseNum] = {};
  const Pose* mpReadyPose[kPoseNum] = {};
  Pose mNormalPoseOver[kPoseNum], mReadyPoseOver[kPoseNum];
  u8 mbReadyPoseOver = 0, mbNormalPoseOver = 0;
  Pose mReadyPoseCur[kPoseNum], mNormalPoseCur[kPoseNum];
  Pose mReadyPoseOld[kPoseNum], mNormalPoseOld[kPoseNum];
  f32 mBlendTimer = 0.0f;
  u8 mbStickPlayMode = 0;
  u8 mbYawLimit = 0;
  ZeVector3 mForceTarget;
  u8 mbForceTarget = 0;
  ZeVector3 mForceEye;
  u8 mbForceEye = 0;
  f32 mOneShotTracking = 0.0f;
  u8 mbOneShotTracking = 0;
  f32 mReadyCameraOfsLength = 0.0f;

private:
  void buildWorkingPoses();
  void freeLook(uPlayer& player, f32 t, f32 decay);
  void lookAtPoint(ZeVector3& target, ZeVector3& eye, ZeVector3& up, const ZeVector3& localTarget,
                   const ZeVector3& localEye);
  uPlayer* getPlayer() const;
};
