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

class AHCameraElement;
class uPlayer;
class AreaHitShape;
class rAHCamera;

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
  // The same with the parameter resource ("rAHCamera") of a path; without
  // a path, or where the tree has none of it, the controller has none.
  static uCameraCtrl* createByPath(cUnit* player, const char* path);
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
  // A ride camera's motion plays: its entry is live and it holds a motion.
  bool isPlayingMotion() const;
  void setVehicleTargetOffsets(const ZeVector3& point);
  void setVehicleEyeOffsets(const ZeVector3& point);

  bool isQFPSLive() const;
  bool isCallbackPriority4Live() const;
  bool isOwnerCameraLive() const;
  u8 getOwnerCameraMode() const;
  bool isFadeHeld() const;
  // One view-volume test for every caller.
  bool isSphereInView(const ZeSphere& sphere) const { return isSphereVisible(sphere); }
  const uCameraBase* getLiveCamera() const { return mpLive; }

  // ---- Area and list cameras (uCameraCtrlArea.cpp)
  // The stage's camera list ("ahc"): one for the whole program, held by one
  // reference from the stage's start to its end.
  static void setStageCameraList(cResource* list);
  static cResource* getStageCameraList() { return spStageCameraList; }
  // The list as a camera list (null for a list of another class).
  static rAHCamera* getStageCameras() { return spStageCameras; }
  // Switches every entry on again, then gives the list back.
  static void releaseStageCameraList();
  // Entry n's "Attr" bit 0x80 set (off) or cleared; nothing without entry n.
  static void setListCameraOff(s32 n, bool off);
  static void setAllListCamerasOn();
  static void setListCameraTarget(s32 n, u32 mask);
  // 8 for a key-framed entry (type 4), else 2 (also without an entry).
  static u32 getAreaPriority(const AHCameraElement* entry);
  // Area bits of "Attr".
  enum AreaAttr : u32 { kAttrNoSearch = 0x01, kAttrPriority = 0x04, kAttrOff = 0x80 };
  enum AreaType : u32 {
    kAreaNone = 0,
    kAreaNormal = 1,
    kAreaAim = 2,
    kAreaBoth = 3,
    kAreaAnimation = 4,
    kAreaAddNormal = 5,
    kAreaAddAim = 6,
    kAreaAddBoth = 7,
  };
  static constexpr u32 kAreaPriority = 2, kAreaPriorityAnimation = 8;
  // Sub-camera flag bit: a list camera runs.
  static constexpr u32 kSubListCamera = 0x1;

  // False without a list, entry n or its area; otherwise the entry plays
  // (blended in when it asks for it) until stopListCamera.
  bool startListCamera(s32 n);
  // Only while a list camera runs: a cut back, and the search resumes.
  void stopListCamera();
  bool testListCameraAttr(u32 mask) const;
  // The per-frame area search: the area priority (0, 2 or 8).
  u32 updateAreaCamera();
  // Sets up the shoulder or the animation camera for entry `number` (-1:
  // none) and makes it the base camera.
  void applyAreaCamera(s32 number, bool blend);
  // The current list or area entry (null when none, or gone from the list).
  const AHCameraElement* getCurrentEntry() const;
  // The direction window (wrapped into [0, 2 pi)) and the shape's own test.
  static bool testAreaShape(const AreaHitShape& shape, f32 yaw, const ZeVector3& position);

  // ---- Walls, water and see-through (uCameraCtrlAdjust.cpp)
  // The tuning all controllers share (groups "adjust", "WaterSurface" and
  // "Penetration" of the property list).
  struct AdjustTuning {
    f32 mCellHeightT0 = 200.0f, mCellHeightT1 = 100.0f;
    f32 mCellHeightR0 = 190.0f, mCellHeightR1 = 100.0f;
    f32 mWallFace[3] = {10.0f, -30.0f, -70.0f};
    f32 mEscToTop = 35.0f;
    // Ear anchor offsets by side (right, left) and kind (gun, knife, throw).
    ZeVector3 mEscToEar[2][3] = {{{-20, 20, -10}, {-10, 20, -10}, {-20, 20, -10}},
                                 {{20, 20, -10}, {15, 20, -10}, {20, 20, -10}}};
    f32 mAdjustScr = 18.0f;
    f32 mAdjustObj = 12.0f;
    f32 mAdjustEm = 12.0f;
    f32 mAdjustAbv = 10.0f;
    f32 mAdjustDir = 50.0f;
    f32 mWaterMargin = 30.0f;
    f32 mPlayerOffTimerMax = 0.2f;
    // By profile: Org, Thr, Rfl, Prt.
    f32 mTrans[4] = {0.4f, 0.4f, 0.0f, 0.4f};
    f32 mDepthOff[4] = {15.0f, 25.0f, 45.0f, 30.0f};
    f32 mDepthOn[4] = {20.0f, 30.0f, 50.0f, 35.0f};
    f32 mWepOffTimerMax = 0.2f;
    f32 mWepDispDistSqOff = 3600.0f, mWepDispDistSqOn = 4900.0f;
  };
  static AdjustTuning sAdjust;
  // The attribute mask of the stage sweeps.
  static u32 sAdjustAttrMask;
  enum FadeProfile : u32 { kProfileOrg, kProfileThr, kProfileRfl, kProfilePrt };
  enum HitKind : s32 { kHitGun = 0, kHitKnife = 1, kHitThrow = 2 };
  // The margin with the player's state bit 10; the anchor's radius is kept
  // this much inside the camera distance beyond the margin.
  static constexpr f32 kMarginWide = 24.0f, kAnchorInset = 3.0f;
  static constexpr u32 kStateKnife = 1u << 3, kStateKnifeProbe = 1u << 7, kStateWideMargin = 1u << 10;
  static constexpr s32 kAnchorJoint = 4;

  void adjustToWalls();
  // The object and enemy passes: both move the eye (and mCameraPos) in
  // place; the object pass may move the anchor too.
  void pushFromObjects(ZeVector3& anchor, ZeVector3& eye, const ZeVector3& playerPos, bool flag);
  void pushFromEnemies(const ZeVector3& anchor, ZeVector3& eye);
  void keepAboveWater();
  void updateSeeThrough();
  // A sphere of that radius round the eye overlaps one of the player's
  // active damage shapes.
  bool hitsOwnerShapes(f32 radius) const;
  void resetSeeThrough();
  FadeProfile getFadeProfile() const;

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
  s32 mListEntry = -1;  // the current entry's position in the stage list
  u32 mPriority = 0;
  s32 mAreaNo = -1;
  s32 mAreaOld = -1;

  // ---- What other systems keep on the controller beside the cameras.
  // The scope mode's two bytes (either set: the player looks through a
  // scope), its camera option, its second view angle (degrees) and the
  // first-person zoom (mode, level).
  bool isScope() const { return mbScope[0] != 0 || mbScope[1] != 0; }
  u8 mbScope[2] = {};
  // Set by the camera work that wants the owner's in-game map shown whatever
  // its toggle says (the map still needs to be available).
  u8 mbMapForce = 0;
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
  // The player as a uPlayer; null for none or another kind.
  uPlayer* getPlayer() const;
  bool isCallbackLiveWith(u32 priority) const {
    return mpLive == &mCallback && mCallback.hasEntry() && mCallback.getTopPriority() == priority;
  }
  void applyReferenceSets();
  bool readReferenceSet(s32 entry, uCameraQFPS::Pose (&out)[uCameraQFPS::kPoseNum]) const;
  void applyShoulderOverrides();
  void chooseFpsMode();
  ZeVector3 stepCarrier();
  void runFilters(f32 dt, const Requests& requests, const ZeVector3& carrierDelta);

  // The reference sets the shoulder camera points at: copies of the
  // resource's points, so no pointer outlives the resource they came from.
  uCameraQFPS::Pose mNormalSet[uCameraQFPS::kPoseNum];
  uCameraQFPS::Pose mAimSet[uCameraQFPS::kPoseNum];
  cResourceRef mParamResource;
  static cResource* spStageCameraList;
  static rAHCamera* spStageCameras;
};
