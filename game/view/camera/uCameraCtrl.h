// The play camera controller: the camera of one player, which the camera
// system puts into the views that show that player. Its own pose is what the
// view renders; every frame it picks one of its embedded sub-cameras as the
// live camera (the shoulder camera, the area camera, or the callback camera
// through which vehicles, rides, scopes and events take the view over) and
// runs that camera's aims through the blend, lag and quake filters.
#pragma once

#include "game/view/camera/uCameraAnimation.h"
#include "game/view/camera/uCameraCallback.h"
#include "game/view/camera/uCameraCtrlFilters.h"
#include "game/view/camera/uCameraMotion.h"
#include "game/view/camera/uCameraQFPS.h"
#include "game/view/camera/uCameraVehicle.h"
#include "game/view/camera/uCameraWep.h"
#include "resource/cResourceRef.h"

class uCameraCtrl : public uCameraBase, public uCameraCtrlFilters {
  ZE_DTI_DECLARE(uCameraCtrl)
public:
  // Play cameras move on this line of the unit manager.
  static constexpr u32 kMoveLine = 8;
  // The callback priorities in use.
  enum Priority : u32 {
    kPriorityVehicle = 3,
    kPriorityPlayerState = 4,
    kPriorityPlayerEvent = 5,
    kPriorityWeapon = 7,
    kPriorityEvent = 8,
  };
  static constexpr s32 kVehiclePriority = kPriorityVehicle;
  // The main system's combined stop bit that holds every controller's third pass.
  static constexpr u32 kStopCameras = 0x4000000;
  static constexpr s32 kNormalIndexFirst = 0;
  static constexpr s32 kAimIndexFirst = 12;

  uCameraCtrl();
  ~uCameraCtrl() override;
  void registerProperties(ZePropertyList* list) override;

  // ---- Creation and life (uCameraCtrl.cpp)
  // A player's controller, in the camera line and kept alive until released;
  // null for a null player.
  static uCameraCtrl* create(cUnit* player, cResource* paramResource);
  // Holds a new camera parameter set (an rAHCamera) unless it is the one held.
  void setParamResource(cResource* resource) {
    if (resource != mParamResource.get()) mParamResource.set(resource);
  }
  cResource* getParamResource() const { return mParamResource.get(); }
  void release();
  // Back behind the player at the matrix, with the shoulder camera's up hint.
  void resetCameras(const ZeMatrix& matrix, const ZeVector3& up);
  u8 mbFemale = 0;  // the camera's player is female (mSex 1)

  // ---- Per frame (uCameraCtrlUpdate.cpp)
  void move() override {}
  void moveLast() override;
  void update(f32 dt) override;
  // The frame time the controller runs on: the frame's seconds times the
  // player's own time factor.
  f32 getFrameTime() const;
  // The choice of step 9: a callback wins only above the area camera.
  static bool callbackWins(u32 callbackPriority, u32 areaPriority) { return callbackPriority > areaPriority; }

  // ---- Callbacks, ride and vehicle cameras, queries (uCameraCtrlCallback.cpp)
  using CallbackRecord = uCameraCallback::Request;
  using Callback = uCameraCallback::Function;
  // A player-less controller first saves the camera system's views and takes
  // them all; 0 when all eight entries are in use.
  uCameraCallback::Handle addCallback(Callback function, void* data, u32 priority);
  // A player-less controller gives the views back first.
  void removeCallback(uCameraCallback::Handle entry);
  u32 getCallbackNum() const { return mCallback.getEntryCount(); }
  // The priority of a live entry; -1 for a handle that is gone.
  s32 getCallbackPriority(uCameraCallback::Handle entry) const;
  void startRideCamera(cResource* cameraMotion, u32 motionNo);
  void endRideCamera();
  void setVehicleTargetOffsets(const ZeVector3& point);
  void setVehicleEyeOffsets(const ZeVector3& point);
  // The vehicle camera's function: following comes with the vehicle camera.
  static s32 vehicleCallback(void* data, CallbackRecord* record);

  bool isQFPSLive() const;
  bool isCallbackPriority4Live() const;
  bool isOwnerCameraLive() const;
  u8 getOwnerCameraMode() const;
  bool isFadeHeld() const;
  // One view-volume test for every caller.
  bool isSphereInView(const ZeSphere& sphere) const { return isSphereVisible(sphere); }
  const uCameraBase* getLiveCamera() const { return mpLive; }

  // The stage's camera list ("ahc"), held by one reference until released.
  void setStageCameraList(cResource* list) { mStageCameraList.set(list); }
  cResource* getStageCameraList() const { return mStageCameraList.get(); }
  void releaseStageCameraList() { mStageCameraList.set(nullptr); }

  // The shared camera-roll record that stage code sets: while enabled, the
  // up vector turns by the angle about the axis and the eye follows on the
  // sphere round the target.
  struct RollRecord {
    s32 mEnabled = 0;
    ZeVector3 mAxis{1, 0, 0};
    f32 mAngle = 0.0f;
    void apply(ZeVector3& eye, const ZeVector3& target, ZeVector3& up) const;
  };
  static RollRecord sRoll;
  // Shared by all controllers: the shoulder camera's tracking and a value
  // only registered.
  static f32 sTrackingParam;
  static f32 sJiggleParam;

  // The live camera, the last frame's, and the one the area logic chose.
  uCameraBase* mpLive = nullptr;
  uCameraBase* mpPrevLive = nullptr;
  uCameraBase* mpBaseCamera = nullptr;
  LerpFilter mLERP;
  LagFilter mLAG1;
  QuakeFilter mQuake;
  uCameraQFPS mQFPS;
  uCameraAnimation mAnim;
  uCameraWep mWep;
  uCameraMotion mMot;
  uCameraCallback::Handle mRideEntry = 0;
  uCameraVehicle mVeh;
  uCameraCallback::Handle mVehicleEntry = 0;
  uCameraCallback mCallback;
  bool mbRolling = true;
  bool mbCarrierValid = false;
  ZeVector3 mCarrierPos;
  bool mbEvent = false;
  bool mbSuspended = false;
  bool mbFadeHold = false;
  bool mbListCameraActive = false;
  bool mbListCameraStarted = false;
  bool mbListCameraEnded = false;
  bool mbLeftSide = false;
  u8 mCutCarry = 0;
  bool mbWeaponCameraLive = false;
  s32 mNormalParamIndex = kNormalIndexFirst;
  s32 mNormalParamIndexOld = kNormalIndexFirst;
  s32 mAimParamIndex = kAimIndexFirst;
  s32 mAimParamIndexOld = kAimIndexFirst;
  bool mbSeeThrough[2] = {true, true};
  f32 mSeeThroughTimer[2] = {};
  s32 mHitKind = -1;
  bool mbRaise = true;
  u32 mSubCameraFlags = 0;
  const void* mpListEntry = nullptr;
  u32 mPriority = 0;
  s32 mAreaNo = -1;
  s32 mAreaOld = -1;

  // ---- What other systems keep on the controller beside the cameras.
  // The scope mode's two bytes (either set: the player looks through a
  // scope), its camera option, its second view angle (degrees) and the
  // first-person zoom (mode, level).
  bool isScope() const { return mbScope[0] != 0 || mbScope[1] != 0; }
  u8 mbScope[2] = {};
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

private:
  struct Requests {
    bool mbCut = false;
    bool mbBlend = false;
    f32 mBlendSec = 0.0f;
    void take(uCameraBase& camera, u32 when, bool blendAllowed);
  };
  cUnit* getPlayerUnit() const { return mpParent.get(); }
  bool isCallbackLiveWith(u32 priority) const {
    return mpLive == &mCallback && mCallback.hasEntry() && mCallback.getTopPriority() == priority;
  }
  void applyReferenceSets();
  bool readReferenceSet(s32 entry, uCameraQFPS::Pose (&out)[uCameraQFPS::kPoseNum]) const;
  u32 stepAreaCamera();
  void applyShoulderOverrides();
  void chooseFpsMode();
  ZeVector3 stepCarrier();
  void runFilters(f32 dt, const Requests& requests, const ZeVector3& carrierDelta);

  // The reference sets the shoulder camera points at: copies of the
  // resource's points, so no pointer outlives the resource they came from.
  uCameraQFPS::Pose mNormalSet[uCameraQFPS::kPoseNum];
  uCameraQFPS::Pose mAimSet[uCameraQFPS::kPoseNum];
  cResourceRef mParamResource;
  cResourceRef mStageCameraList;
};
