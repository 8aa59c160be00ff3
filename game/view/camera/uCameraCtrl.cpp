// The play camera controller: its record and properties, its creation for a
// player and the reset that puts every camera behind the player again.
#include "game/view/camera/uCameraCtrl.h"

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "resource/sResource.h"

// Creates, exposes and resets the camera controller of one player. createByPath looks up a
// parameter resource and hands it to create, which ties the new controller to the player and adds
// it to the unit manager's camera line; release lets it go again. The constructor ends in
// resetCameras, which makes the shoulder camera live and starts the blend and lag filters from its
// aims. The tuning values are static, so a change through one controller's properties reaches them
// all.
ZE_DTI_DEFINE(uCameraCtrl, uCameraBase, 0, 0)

uCameraCtrl::RollRecord uCameraCtrl::sRoll;
f32 uCameraCtrl::sTrackingParam = 0.8f;
f32 uCameraCtrl::sJiggleParam = 2.5f;

// The reference sets start as copies of the built-in poses, so they are filled even when no
// parameter resource is ever given.
uCameraCtrl::uCameraCtrl() {
  for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) {
    mNormalSet[i] = uCameraQFPS::kNormalPoses[i];
    mAimSet[i] = uCameraQFPS::kReadyPoses[i];
  }
  resetCameras(ZeMatrix::identity(), ZeVector3(0, 1, 0));
}

uCameraCtrl::~uCameraCtrl() {
  // The shoulder camera may point at the copies below; nothing reads them
  // once the controller goes.
  mParamResource.release();
}

void uCameraCtrl::registerProperties(ZePropertyList* list) {
  uCameraBase::registerProperties(list);
  // Registered on this object, yet the address is that of a static: editing it here edits it for
  // every controller.
  list->addMember(this, "trackingParam", ZeProperty::kF32, &sTrackingParam);
  list->addMember(this, "jiggleParam", ZeProperty::kF32, &sJiggleParam);
  list->addMarker(this, ZeProperty::kGroup, "Hit Area");
  list->addMember(this, "mAreaNo", ZeProperty::kS32, &mAreaNo);
  list->addMember(this, "mAreaOld", ZeProperty::kS32, &mAreaOld);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mLERP", ZeProperty::kClass, &mLERP);
  list->addMember(this, "mLAG1", ZeProperty::kClass, &mLAG1);
  list->addMember(this, "mQuake", ZeProperty::kClass, &mQuake);
  list->addMember(this, "mQFPS", ZeProperty::kClass, &mQFPS);
  list->addMember(this, "mAnim", ZeProperty::kClass, &mAnim);
  list->addMember(this, "mWep", ZeProperty::kClass, &mWep);
  list->addMember(this, "mMot", ZeProperty::kClass, &mMot);
  list->addMember(this, "mVeh", ZeProperty::kClass, &mVeh);
  list->addMember(this, "mCallback", ZeProperty::kClass, &mCallback);
  list->addMember(this, "mbRolling", ZeProperty::kBool, &mbRolling);
  // The shared tuning of the corrections (one value for all controllers).
  AdjustTuning& a = sAdjust;
  list->addMarker(this, ZeProperty::kGroup, "adjust");
  list->addMember(this, "CellHeight T0", ZeProperty::kF32, &a.mCellHeightT0);
  list->addMember(this, "CellHeight T1", ZeProperty::kF32, &a.mCellHeightT1);
  list->addMember(this, "CellHeight R0", ZeProperty::kF32, &a.mCellHeightR0);
  list->addMember(this, "CellHeight R1", ZeProperty::kF32, &a.mCellHeightR1);
  // The three labels are the elements 0, 1 and 2 of one array; the blanks that pad a label are
  // part of the property's name.
  list->addMember(this, "WallFace  ", ZeProperty::kF32, &a.mWallFace[0]);
  list->addMember(this, "WallFace D", ZeProperty::kF32, &a.mWallFace[1]);
  list->addMember(this, "WallFace F", ZeProperty::kF32, &a.mWallFace[2]);
  list->addMember(this, "mEscToTop", ZeProperty::kF32, &a.mEscToTop);
  // The first index is the side (0 right, 1 left), the second the kind of hit.
  list->addMember(this, "EscToEar(R) Gun", ZeProperty::kVector3, &a.mEscToEar[0][kHitGun]);
  list->addMember(this, "EscToEar(R) Knf", ZeProperty::kVector3, &a.mEscToEar[0][kHitKnife]);
  list->addMember(this, "EscToEar(R) Thr", ZeProperty::kVector3, &a.mEscToEar[0][kHitThrow]);
  list->addMember(this, "EscToEar(L) Gun", ZeProperty::kVector3, &a.mEscToEar[1][kHitGun]);
  list->addMember(this, "EscToEar(L) Knf", ZeProperty::kVector3, &a.mEscToEar[1][kHitKnife]);
  list->addMember(this, "EscToEar(L) Trh", ZeProperty::kVector3, &a.mEscToEar[1][kHitThrow]);
  list->addMember(this, "mAdjustScr", ZeProperty::kF32, &a.mAdjustScr);
  list->addMember(this, "mAdjustObj", ZeProperty::kF32, &a.mAdjustObj);
  list->addMember(this, "mAdjustEm", ZeProperty::kF32, &a.mAdjustEm);
  list->addMember(this, "mAdjustAbv", ZeProperty::kF32, &a.mAdjustAbv);
  list->addMember(this, "mAdjustDir", ZeProperty::kF32, &a.mAdjustDir);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "WaterSurface");
  list->addMember(this, "mWaterMargin", ZeProperty::kF32, &a.mWaterMargin);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Penetration");
  list->addMember(this, "mPlayerOffTimerMax", ZeProperty::kF32, &a.mPlayerOffTimerMax);
  list->addMember(this, "Trans (Org)", ZeProperty::kF32, &a.mTrans[kProfileOrg]);
  list->addMember(this, "Trans (Thr)", ZeProperty::kF32, &a.mTrans[kProfileThr]);
  list->addMember(this, "Trans (Rfl)", ZeProperty::kF32, &a.mTrans[kProfileRfl]);
  list->addMember(this, "Trans (Prt)", ZeProperty::kF32, &a.mTrans[kProfilePrt]);
  // In the defaults each profile's off depth lies 5 below its on depth, such as 15 and 20 for Org.
  // Nothing here enforces that order when the values are edited.
  list->addMember(this, "depth OFF (Org)", ZeProperty::kF32, &a.mDepthOff[kProfileOrg]);
  list->addMember(this, "depth ON  (Org)", ZeProperty::kF32, &a.mDepthOn[kProfileOrg]);
  list->addMember(this, "depth OFF (Thr)", ZeProperty::kF32, &a.mDepthOff[kProfileThr]);
  list->addMember(this, "depth ON  (Thr)", ZeProperty::kF32, &a.mDepthOn[kProfileThr]);
  list->addMember(this, "depth OFF (Rfl)", ZeProperty::kF32, &a.mDepthOff[kProfileRfl]);
  list->addMember(this, "depth ON  (Rfl)", ZeProperty::kF32, &a.mDepthOn[kProfileRfl]);
  list->addMember(this, "depth OFF (Prt)", ZeProperty::kF32, &a.mDepthOff[kProfilePrt]);
  list->addMember(this, "depth ON  (Prt)", ZeProperty::kF32, &a.mDepthOn[kProfilePrt]);
  list->addMember(this, "mWepOffTimerMax", ZeProperty::kF32, &a.mWepOffTimerMax);
  // These two hold squares: the defaults 3600 and 4900 stand for 60 and 70, so a distance of 80 is
  // entered as 6400.
  list->addMember(this, "WepDispDistSq OFF", ZeProperty::kF32, &a.mWepDispDistSqOff);
  list->addMember(this, "WepDispDistSq ON ", ZeProperty::kF32, &a.mWepDispDistSqOn);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// Null when there is no player, no unit manager or no room made for the unit in the line. The
// first two are checked before anything is allocated.
uCameraCtrl* uCameraCtrl::create(cUnit* player, cResource* paramResource) {
  if (!player) return nullptr;
  sUnit* units = sUnit::get();
  if (!units) return nullptr;
  auto* camera = new uCameraCtrl();
  camera->setFix(true);
  // The player is set before addUnit, so the controller is already tied to it when the manager
  // takes it. The shoulder, callback and weapon cameras carry their own reference to the same
  // player.
  camera->mpParent = player;
  camera->mQFPS.mpParent = player;
  camera->mCallback.mpParent = player;
  camera->mWep.mpParent = player;
  if (!units->addUnit(kMoveLine, camera)) {
    // The manager did not take the unit, so it is still ours to delete.
    delete camera;
    return nullptr;
  }
  // Without a resource the sets from the constructor stay in use.
  if (paramResource) camera->setParamResource(paramResource);
  return camera;
}

uCameraCtrl* uCameraCtrl::createByPath(cUnit* player, const char* path) {
  if (!player) return nullptr;
  // A missing manager, a null or empty path and a resource that is not present all lead to a
  // controller without parameters, not to a failure.
  sResource* manager = sResource::get();
  // Asked for what is there: a load-now of a missing file would end the program.
  cResource* resource = manager && path && path[0] ? manager->getPresentResource(&rAHCamera::DTI, path) : nullptr;
  uCameraCtrl* camera = create(player, resource);
  // Gives back the reference obtained here, whether or not a controller was made; the controller
  // holds the resource through mParamResource.
  if (resource) resource->release();
  return camera;
}

// Lifts the fix that create set before killing the unit. The parameter resource is given back at
// once rather than in the destructor.
void uCameraCtrl::release() {
  mParamResource.release();
  setFix(false);
  kill();
}

// Callback entries and the ride and vehicle handles are not touched, so an entry added before the
// reset is still registered after it.
void uCameraCtrl::resetCameras(const ZeMatrix& matrix, const ZeVector3& up) {
  mbSuspended = mbFadeHold = mbListCameraActive = mbListCameraStarted = mbListCameraEnded = false;
  // Live and previous live camera are made equal, so the reset itself does not look like a change
  // of camera.
  mpBaseCamera = mpLive = mpPrevLive = &mQFPS;
  mQFPS.initialize(matrix, up);
  // A step of no time works out the aims from the new matrix; the lines below copy them, so it has
  // to come first.
  mQFPS.step(0.0f);
  // The blend filter gets its pose before its own reset, and the lag filter is cut to the same
  // four values, so both start from one view.
  mLERP.mCameraPos = mQFPS.mCameraAim;
  mLERP.mTargetPos = mQFPS.mTargetAim;
  mLERP.mCameraUp = mQFPS.mUpAim;
  mLERP.mFov = mQFPS.mFovAim;
  mLERP.reset();
  mLAG1.setLagFrame(matrix, ZeVector3());
  mLAG1.cutLag(mQFPS.mCameraAim, mQFPS.mTargetAim, mQFPS.mUpAim, mQFPS.mFovAim, mLAG1.mCutCarry);
  mbCarrierValid = false;
  mCarrierPos = ZeVector3();
  mbEvent = false;
  mbWeaponCameraLive = false;
  // Current and old indices are set together, which leaves no pending change of parameter set: 0
  // for normal, 12 for aiming.
  mNormalParamIndex = mNormalParamIndexOld = kNormalIndexFirst;
  mAimParamIndex = mAimParamIndexOld = kAimIndexFirst;
  mbSeeThrough[0] = mbSeeThrough[1] = true;
  mbRaise = true;
  mSeeThroughTimer[0] = mSeeThroughTimer[1] = 0.0f;
  mHitKind = -1;
  mAreaNo = mAreaOld = -1;
  mSubCameraFlags = 0;
  // -1 is no entry, as 0 is a valid position in the stage list.
  mListEntry = -1;
  mPriority = 0;
  mQuake.reset();
  // Marks the next frame as the first, as uCameraBase::reset would.
  mbInitial = true;
}
