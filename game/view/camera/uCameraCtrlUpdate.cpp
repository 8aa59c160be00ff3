// The play camera controller's frame: the choice of the live camera, the
// shoulder camera's modes, and the pipeline of filters that turns the live
// camera's aims into the pose the views render.
#include <cmath>

#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/camera/cCameraPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/camera/sNoxCamera.h"
#include "geometry/ZeGeomMath.h"

namespace {
// The shoulder camera's cover sets: the yaw stays in the cover's window and
// the area's own offsets do not apply.
bool isCoverNormalIndex(s32 index) { return index == 3 || index == 4; }
bool isCoverAimIndex(s32 index) { return index == 15 || index == 16; }
constexpr s32 kAimIndexNonGun = 13;
constexpr f32 kKeyboardAimOffset = -70.0f;
}  // namespace

void uCameraCtrl::Requests::take(uCameraBase& camera, u32 when, bool blendAllowed) {
  if (camera.mInterFlag == when && blendAllowed) {
    mbBlend = true;
    mBlendSec = camera.mInterSec;
  }
  if (camera.mRefreshFlag == when) {
    mbCut = true;
    camera.mRefreshFlag = kRequestNone;
  }
}

f32 uCameraCtrl::getFrameTime() const {
  const sFps* fps = sFps::get();
  const f32 dt = fps ? fps->mDeltaSec : 0.0f;
  cUnit* parent = mpParent.get();
  const uWork* work = parent ? parent->castTo<uWork>() : nullptr;
  return work ? dt * work->mTimeScale : dt;
}

void uCameraCtrl::moveLast() {
  const cNoxMainState* state = cNoxMainState::get();
  if (state && (state->getStopFlag(cNoxMainState::kStopMix) & kStopCameras)) return;
  update(getFrameTime());
  mHitKind = -1;
  adjustToWalls();
  keepAboveWater();
  updateSeeThrough();
  resetSeeThrough();
}

void uCameraCtrl::update(f32 dt) {
  if (mbSuspended) return;
  if (cUnit* player = mpParent.get(); player && !player->isAlive()) mpParent = nullptr;
  if (mParamResource.get()) applyReferenceSets();
  // An offset-type area camera sits on the new sets at once.
  if ((mNormalParamIndex != mNormalParamIndexOld || mAimParamIndex != mAimParamIndexOld) && mAreaNo != -1) {
    const rAHCamera* list = getStageCameras();
    const AHCameraInfo* info = list && mAreaNo >= 0 ? list->getInfo(u32(mAreaNo)) : nullptr;
    if (info && info->Id >= kAreaAddNormal && info->Id <= kAreaAddBoth) applyAreaCamera(mAreaNo, false);
  }
  mNormalParamIndexOld = mNormalParamIndex;
  mAimParamIndexOld = mAimParamIndex;

  Requests requests;
  requests.take(*mpLive, kRequestLeave, true);
  const u32 areaPriority = updateAreaCamera();
  mPriority = areaPriority;
  if (requests.mbCut) mpBaseCamera->setInterSec(0.0f);
  applyShoulderOverrides();

  const u32 callbackPriority = mCallback.getTopPriority();
  mpPrevLive = mpLive;
  if (callbackWins(callbackPriority, areaPriority)) {
    mpLive = &mCallback;
    mPriority = callbackPriority;
  } else {
    mpLive = mpBaseCamera;
  }
  chooseFpsMode();
  mbWeaponCameraLive = isCallbackLiveWith(kPriorityWeapon);

  uCameraBase& live = *mpLive;
  live.update(dt);
  mCameraAim = live.mCameraAim;
  mTargetAim = live.mTargetAim;
  mUpAim = live.mUpAim;
  mFovAim = live.mFovAim;
  mbFinal = live.mbFinal;
  // The area camera hands over to a callback without a blend.
  requests.take(live, kRequestEnter, !(mpLive == &mCallback && mpPrevLive == &mAnim));

  runFilters(dt, requests, stepCarrier());
  mQFPS.mbLookAtPointOld = mQFPS.mbLookAtPoint;
  mQFPS.mbLookAtPoint = 0;
  uCameraBase::update(dt);
}

void uCameraCtrl::applyReferenceSets() {
  // A missing entry, or one of fewer than three points, keeps the last sets.
  // The new copies replace the old ones in place: the shoulder camera never
  // points into the resource.
  uCameraQFPS::Pose set[uCameraQFPS::kPoseNum];
  if (readReferenceSet(mNormalParamIndex, set)) {
    for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) mNormalSet[i] = set[i];
    mQFPS.setNormalPoses(&mNormalSet[0], &mNormalSet[1], &mNormalSet[2]);
  }
  if (readReferenceSet(mAimParamIndex, set)) {
    for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) mAimSet[i] = set[i];
    mQFPS.setReadyPoses(&mAimSet[0], &mAimSet[1], &mAimSet[2]);
  }
}

bool uCameraCtrl::readReferenceSet(s32 entry, uCameraQFPS::Pose (&out)[uCameraQFPS::kPoseNum]) const {
  // Points 0, 1 and 2 of the entry's camera description: up, level, down.
  cResource* held = mParamResource.get();
  const rAHCamera* list = held ? held->castTo<rAHCamera>() : nullptr;
  const AHCameraInfo* info = list && entry >= 0 ? list->getInfo(u32(entry)) : nullptr;
  if (!info || info->getSequenceNum() < uCameraQFPS::kPoseNum) return false;
  for (u32 i = 0; i < uCameraQFPS::kPoseNum; ++i) {
    const CameraSequenceInfo::Values* point = info->getSequence(i);
    if (!point) return false;  // a record of another class
    out[i] = {point->mCamera, point->mTarget, point->mRoll, point->mFov};
  }
  return true;
}

void uCameraCtrl::applyShoulderOverrides() {
  mQFPS.mbYawLimit = 0;
  if (isCoverNormalIndex(mNormalParamIndex)) {
    mQFPS.mbYawLimit = 1;
    mQFPS.overrideNormalPoses(nullptr, nullptr, nullptr);
    mAreaOld = -1;
  }
  if (isCoverAimIndex(mAimParamIndex) || (mQFPS.mbReadyMode && mAimParamIndex == kAimIndexNonGun)) {
    mQFPS.overrideReadyPoses(nullptr, nullptr, nullptr);
    mAreaOld = -1;
  }
}

void uCameraCtrl::chooseFpsMode() {
  mLAG1.mbFpsMode = false;
  mQFPS.mbStickPlayMode = 0;
  mQFPS.mReadyCameraOfsLength = 0.0f;
  cUnit* parent = mpParent.get();
  const uPlayer* player = parent ? parent->castTo<uPlayer>() : nullptr;
  if (!player) return;
  const cameraplayer::FpsChoice choice = cameraplayer::fpsChoice(*player);
  if (choice == cameraplayer::kFpsKeyboardAim) mQFPS.mReadyCameraOfsLength = kKeyboardAimOffset;
  const bool on = choice == cameraplayer::kFpsTest && mpLive == &mQFPS && !mQFPS.mbReadyMode && !mQFPS.mbLookAtPoint;
  if (!on || isCoverNormalIndex(mNormalParamIndex)) return;
  mLAG1.mbFpsMode = true;
  mQFPS.mbStickPlayMode = 1;
}

ZeVector3 uCameraCtrl::stepCarrier() {
  cUnit* parent = mpParent.get();
  const uCoord* player = parent ? parent->castTo<uCoord>() : nullptr;
  uCoord* carrier = player ? player->getParent() : nullptr;
  if (!carrier) {
    mbCarrierValid = false;
    return ZeVector3();
  }
  ZeVector3 delta;
  if (carrier->isKindOf(&uPawn::DTI)) {
    const ZeVector3 pos = carrier->getJointMatrix(player->mParentNo).transformPoint(player->mPos);
    if (mbCarrierValid) delta = pos - mCarrierPos;
    mCarrierPos = pos;
  }
  mbCarrierValid = true;
  return delta;
}

void uCameraCtrl::runFilters(f32 dt, const Requests& requests, const ZeVector3& carrierDelta) {
  // Blend filter: from the pose on screen to the new camera's aims.
  if (!mLERP.isBlending()) {
    mLERP.mCameraPos = mCameraPos;
    mLERP.mTargetPos = mTargetPos;
    mLERP.mCameraUp = mCameraUp;
    mLERP.mFov = mFov;
  }
  if (requests.mbBlend && requests.mBlendSec > 0.0f) mLERP.start(requests.mBlendSec);
  if (mLERP.isBlending()) {
    mLERP.mCameraAim = mCameraAim;
    mLERP.mTargetAim = mTargetAim;
    mLERP.mUpAim = mUpAim;
    mLERP.mFovAim = mFovAim;
    mLERP.mCameraPos += carrierDelta;
    mLERP.mTargetPos += carrierDelta;
    mLERP.update(dt);
    mLAG1.mCameraAim = mLERP.mCameraPos;
    mLAG1.mTargetAim = mLERP.mTargetPos;
    mLAG1.mUpAim = mLERP.mCameraUp;
    mLAG1.mFovAim = mLERP.mFov;
  } else {
    mLAG1.mCameraAim = mCameraAim;
    mLAG1.mTargetAim = mTargetAim;
    mLAG1.mUpAim = mUpAim;
    mLAG1.mFovAim = mFovAim;
  }

  // Lag filter: a cut puts it on its aims and tells the views showing this
  // controller that their history ends here.
  mLAG1.setLagFrame(mQFPS.mParentMtx, carrierDelta);
  if (requests.mbCut) {
    mLAG1.cutLag(mLAG1.mCameraAim, mLAG1.mTargetAim, mLAG1.mUpAim, mLAG1.mFovAim, mCutCarry);
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->notifyCut(this);
  } else {
    mLAG1.mCameraPos += carrierDelta;
    mLAG1.mTargetPos += carrierDelta;
  }
  mLAG1.mbPriority4 = isCallbackLiveWith(kPriorityPlayerState);
  mLAG1.setFollow(mpLive->mTracking);
  mLAG1.update(dt);

  mQuake.mCameraPos = mLAG1.mCameraPos;
  mQuake.mTargetPos = mLAG1.mTargetPos;
  mQuake.mCameraUp = mLAG1.mCameraUp;
  mQuake.mFov = mLAG1.mFov;
  mQuake.update(dt);
  mCameraPos = mQuake.mCameraPos;
  mTargetPos = mQuake.mTargetPos;
  mCameraUp = mQuake.mCameraUp;
  mFov = mQuake.mFov;
  if (mbRolling && !mbWeaponCameraLive) sRoll.apply(mCameraPos, mTargetPos, mCameraUp);
}

void uCameraCtrl::RollRecord::apply(ZeVector3& eye, const ZeVector3& target, ZeVector3& up) const {
  if (!mEnabled) return;
  ZeVector3 axis;
  if (!cameramath::tryNormalize(mAxis, axis)) return;
  const ZeVector3 turned = cameramath::rotateAbout(up, axis, mAngle);
  ZeVector3 unitUp;
  if (!cameramath::tryNormalize(turned, unitUp)) return;
  up = turned;
  // The eye keeps its distance on the sphere round the target, on the plane
  // square to the new up.
  const ZeVector3 back = eye - target;
  ZeVector3 dir;
  if (!cameramath::tryNormalize(unitUp.cross(back.cross(unitUp)), dir)) return;
  eye = target + dir * back.length();
}
