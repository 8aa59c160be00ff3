// The vehicle-mounted guns: their users, chase camera, zoom and shots.
#include "game/pawn/weapon/uWpGunEmpJeep.h"

#include <algorithm>
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/view/sNoxEffect.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpJeep, uWpGunEmp, ZeDTI::kAbstract, 0)

namespace gun_emp_jeep {

constexpr f32 kZoomNear = 600.0f, kZoomPerCm = 0.0007142857f;
constexpr f32 kInputDeadShare = 0.3f;
constexpr f32 kNarrowFromDegrees = 140.0f, kNarrowPerDegree = 0.0125f;
constexpr f32 kRadiansPerUnit = 0.0000958738f;

}  // namespace gun_emp_jeep

f32 uWpGunEmpJeep::zoomOfDistance(f32 distance) {
  using namespace gun_emp_jeep;
  return std::clamp((distance - kZoomNear) * kZoomPerCm, 0.0f, 1.0f);
}

f32 uWpGunEmpJeep::updateZoom(f32 distance, f32 input, f32 inputMax, f32 rate, bool inputOn, f32 yawDegrees) {
  using namespace gun_emp_jeep;
  mCameraZoom = zoomOfDistance(distance);
  if (inputOn && inputMax > 0.0f && std::fabs(input) > kInputDeadShare * inputMax) mPadZoom += input / inputMax * rate;
  mPadZoom = std::clamp(mPadZoom, -mCameraZoom, 1.0f - mCameraZoom);
  f32 bound = 1.0f;
  if (mAngleFlag)
    bound = std::max(mCameraZoom, 1.0f - std::max(0.0f, (std::fabs(yawDegrees) - kNarrowFromDegrees) * kNarrowPerDegree));
  return std::clamp(mPadZoom + mCameraZoom, 0.0f, bound);
}

f32 uWpGunEmpJeep::turnStepOf(s32 units, s32 frames) {
  using namespace gun_emp_jeep;
  const f32 radians = f32(units) * kRadiansPerUnit;
  return frames <= 1 ? radians : radians / f32(frames);
}

// ---- Users

void uWpGunEmpJeep::bindVehicleUser(uPlayer* player) {
  static constexpr u32 kSecondVehicleGun = 0x12E;
  bindUserPlayer(player, getItemId() == kSecondVehicleGun ? 1 : 0, kReqBound);
}

void uWpGunEmpJeep::setVehicleUser(uPlayer* player) {
  if (!player) return;
  if (!(mRequestByte & kReqBound)) bindVehicleUser(player);
  bindCamera(player);
  if (mbCameraBound) {
    mUserNo = player->mPlayerNo;
    mUserOption = s32(player->mPlFlag & 0xff);
  }
  player->mState |= kUserStateJeep;
  player->requestAction(kPlActOnGun);
  requestAction(kActGunEmpReadyLoop, 0, nullptr, -1, 0);
  mpUser = player;
}

void uWpGunEmpJeep::detachUser(uPlayer* player, bool silent) {
  mRequestByte &= u8(~(kReqBound | kReqUserMask));
  mbCameraBound = 0;
  if (player) {
    player->resetWorldTransform();
    player->setParent(nullptr, 0);
    player->mState &= ~kUserStateJeep;
    if (!silent) player->requestAction(0);
  }
  requestAction(kActWpWait, 0, nullptr, -1, 0);
  mpUser = nullptr;
}

void uWpGunEmpJeep::bindCamera(uPlayer* player) {
  if (!player) return;
  const s32 stage = liveStage();
  mbCameraBound = stage == kStageCameraVehicle || stage == kStageCameraFixed;
  const CameraSet set = getCameraSet(getItemId(), player->mPlayerNo, stage);
  for (u32 i = 0; i < 3; ++i) mCameraOfs[i] = set.mOfs[i];
  mCameraFovy[0] = set.mFovy[0];
  mCameraFovy[1] = set.mFovy[1];
  mCameraBase = set.mBase;
  if (stage != kStageCameraVehicle) return;
  const CameraSet dual = getDualCameraSet(player->mPlayerNo);
  for (u32 i = 0; i < 3; ++i) mCameraOfsDual[i] = dual.mOfs[i];
  mCameraFovyDual[0] = dual.mFovy[0];
  mCameraFovyDual[1] = dual.mFovy[1];
  setAngleY(kVehicleStageYaw);
}

// ---- Frame and shots

void uWpGunEmpJeep::init() {
  uWpGunEmp::init();
  if (!mbPlaced) return;
  mObjAdj.setAllSkip(false);
  mObjAdj.enableAll();
  mPrevPos = mPos;
  const sFps* fps = sFps::get();
  mPrevFrameTime = std::max(fps ? fps->mDeltaSec : 0.0f, kMinFrameTime);
}

void uWpGunEmpJeep::preDelete() {
  uWpGunEmp::preDelete();
  if (uPlayer* user = getUser()) detachUser(user, true);
}

void uWpGunEmpJeep::moveActive() {
  uWpGunEmp::moveActive();
  if (mbEffectsOn) updateHeatEffects();
  ZeVector3 at;
  copyPos(&at);
  mGunVelocity = (at - mPrevPos) * (1.0f / mPrevFrameTime);
  const sFps* fps = sFps::get();
  mPrevFrameTime = std::max(fps ? fps->mDeltaSec : 0.0f, kMinFrameTime);
  if (mbCameraBound) {
    const cUnit* chase = mpChaseTarget.get();
    const uPlayer* user = getUser();
    if (chase && user) {
      const uCoord* target = static_cast<const uCoord*>(chase);
      ZeVector3 a, b;
      user->copyPos(&a);
      target->copyPos(&b);
      const f32 dx = b.x - a.x, dz = b.z - a.z;
      // The stick's share comes with the vehicle camera; the distance's here.
      updateZoom(std::sqrt(dx * dx + dz * dz), 0.0f, 0.0f, 0.0f, false, getAngle().y * 57.29578f);
    }
  }
  mPrevPos = at;
}

void uWpGunEmpJeep::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {
  static constexpr u32 kShellKind = 7;
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(kShellKind, mShellId[0], 0, 0) : nullptr;
  if (uWeapon* shell = made ? made->castTo<uWeapon>() : nullptr) {
    launchShell(this, shell, entry, 0);
    if (uWpShell* round = shell->castTo<uWpShell>()) round->mCarrierVel = mGunVelocity;
  }
  // The muzzle flash: the common-effect set of the muzzle variant, at the
  // gun's joint.
  static constexpr u32 kMuzzleSet = 0, kMuzzleSetAlt = 2;
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnCommonEffectSet(this, mMuzzleVariant ? kMuzzleSetAlt : kMuzzleSet, s32(JointNo));
  onShot();
}
