// The play camera controller as the enemy manager's level-of-detail pass sees
// it: the eye and target of the view, its two scope-mode bytes (either set:
// the player looks through a scope) and the test whether a sphere lies in its
// view volume.
#pragma once

#include "geometry/ZeGeomRecords.h"
#include "render/camera/uCamera.h"
#include "game/view/uCameraVehicle.h"
#include "resource/cResourceRef.h"

class uCameraCtrl : public uCamera {
  ZE_DTI_DECLARE(uCameraCtrl)
public:
  // Play cameras move on this line of the unit manager.
  static constexpr u32 kMoveLine = 8;

  uCameraCtrl() = default;
  // A player's controller over its first camera set, in the camera line and
  // kept alive until the player lets it go; null when it cannot be made.
  static uCameraCtrl* createForPlayer(cResource* cameraSet, bool female);
  u8 mbFemale = 0;  // the camera's player is female (mSex 1)

  // The camera set (an rAHCamera of the player) the controller's cameras take
  // their parameters from, held by one reference; a set other than the
  // active one replaces it (the old one let go). Null lets it go.
  void setAHCamera(cResource* cameraSet) {
    if (cameraSet != mAHCamera.get()) mAHCamera.set(cameraSet);
  }
  cResource* getAHCamera() const { return mAHCamera.get(); }
  // The reset of a warp or respawn: the cameras start again behind the
  // player at its model matrix and position. The sub-cameras and filters
  // that the reset puts there are the play camera's, still to come; this
  // form keeps what it was given.
  void resetCameras(const ZeMatrix& matrix, const ZeVector3& position) {
    mResetMatrix = matrix;
    mResetPos = position;
    ++mResetCount;
  }
  ZeMatrix mResetMatrix;
  ZeVector3 mResetPos{0, 0, 0};
  u32 mResetCount = 0;

  ZeMatrix* getViewMatrix(ZeMatrix* out) override;
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override;

  bool isScope() const { return mbScope[0] != 0 || mbScope[1] != 0; }
  // The sphere (centre, radius in w) touches the view volume: the perspective
  // volume of mFov (vertical, degrees) and mAspect between the near and far
  // planes, looking from mCameraPos to mTargetPos. A camera whose eye and
  // target coincide sees nothing.
  bool isSphereInView(const ZeSphere& sphere) const;

  u8 mbScope[2] = {};
  // The scope mode's camera option, its second view angle (degrees) and the
  // first-person zoom (mode, level).
  s32 mScopeOption = 0;
  f32 mScopeFov2 = 0.0f;
  s32 mZoomMode = 0, mZoomLevel = 0;
  // The shake a player asked for: strength, time (seconds) and flags.
  f32 mShakeStrength = 0.0f, mShakeTime = 0.0f;
  u8 mShakeFlags = 0;
  // Asks the controller to take its owner's state afresh at its next move.
  void requestRefresh() { ++mRefreshCount; }
  u32 mRefreshCount = 0;

  // What pawns read of the controller for their camera-distance fade: the
  // cut bit (a cut camera plays), the fade-off and hold flags, and a flag that
  // asks for the distance rule instead of the timed fade.
  enum FadeFlag : u32 { kFadeOff = 0x1, kFadeHold = 0x2, kFadeCut = 0x4, kFadeByDistance = 0x8 };
  // The state in which a sub-camera asks for the distance rule.
  static constexpr s32 kSubStateDistanceFade = 4;
  bool isCut() const { return mFadeFlags & kFadeCut; }
  bool isFadeOff() const { return mFadeFlags & kFadeOff; }
  bool isFadeHold() const { return mFadeFlags & kFadeHold; }
  // The current sub-camera is in state 4, or a flag asks for the distance rule.
  bool usesDistanceFade() const {
    return mSubCameraState == kSubStateDistanceFade || (mFadeFlags & kFadeByDistance);
  }
  u32 mFadeFlags = 0;
  s32 mSubCameraState = 0;  // state of the current sub-camera

  // Callback cameras: a unit (a pawn playing a camera motion) fills the
  // camera entry record every camera frame; the highest priority wins.
  struct CallbackRecord {
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mTarget{0, 0, 1};
    f32 mRoll = 0.0f;      // degrees
    f32 mFovY = 0.0f;      // vertical view angle, degrees
    f32 mDuration = 0.0f;  // seconds
    u8 mbCut = 0;          // a new cut starts
    u8 mbFlag2 = 0;
  };
  using Callback = s32 (*)(void* data, CallbackRecord* record);
  static constexpr u32 kCallbackMax = 8;
  // The entry's handle (never 0); 0 when every entry is taken.
  u32 addCallback(Callback function, void* data, s32 priority);
  bool removeCallback(u32 handle);
  u32 getCallbackNum() const;
  // Asks the highest-priority callback for this frame's camera; false without one.
  bool runCallback(CallbackRecord* record);
  // The priority of a live entry; -1 for a handle that is gone.
  s32 getCallbackPriority(u32 handle) const;

  // The vehicle camera, the callback vehicles register with it as data
  // (priority 3) and the entry they keep here to remove it by.
  static constexpr s32 kVehiclePriority = 3;
  static s32 vehicleCallback(void* data, CallbackRecord* record);
  uCameraVehicle mVeh;
  u32 mVehicleEntry = 0;

  // The stage's camera list ("ahc"), held by one reference until released.
  void setStageCameraList(cResource* list) { mStageCameraList.set(list); }
  cResource* getStageCameraList() const { return mStageCameraList.get(); }
  void releaseStageCameraList() { mStageCameraList.set(nullptr); }

  // What the player's view step leaves for the controller each frame: the
  // camera types while not aiming and while aiming, the first-person
  // sub-camera's record and the ground part word (-1 without contact).
  struct FirstPerson {
    u8 mbAim = 0;
    u8 mbLookAtPartner = 0;
    ZeVector3 mPartnerTarget{0, 0, 0};
    ZeMatrix mViewMatrix;
    ZeVector3 mGroundNormal{0, 1, 0};
    f32 mBlend = 0.0f;
    u8 mbBlend = 0;
    f32 mFpsValue = 0.0f;
    u8 mbFpsValue = 0;
  };
  s32 mNormalType = 0;
  s32 mAimType = 0;
  FirstPerson mFirstPerson;
  s32 mGroundPart = -1;

private:
  struct CallbackEntry {
    Callback mpFunction = nullptr;
    void* mpData = nullptr;
    s32 mPriority = 0;
    u32 mHandle = 0;
    bool isUsed() const { return mpFunction != nullptr; }
  };
  CallbackEntry mCallback[kCallbackMax];
  u32 mNextHandle = 1;
  cResourceRef mStageCameraList;
  cResourceRef mAHCamera;
};
