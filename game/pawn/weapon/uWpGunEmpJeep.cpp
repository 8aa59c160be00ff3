// The vehicle-mounted guns: their users, chase camera, zoom and shots.
#include "game/pawn/weapon/uWpGunEmpJeep.h"

#include <algorithm>
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"

// Runs a vehicle gun's user and its chase camera: setVehicleUser binds the player and keeps the
// camera set in the gun, and moveActive turns the distance to the chase target and the player's
// input into a zoom that handZoomTo writes to the camera. moveActive also measures the gun's own
// velocity from mPrevPos and mPrevFrameTime, and fire passes it to the shell. onPlaced has to set
// both before the first step. uWp2e adds a turret joint whose yaw follows a network target, in
// equal steps or at once.
ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpJeep, uWpGunEmp, ZeDTI::kAbstract, 0)

namespace gun_emp_jeep {

constexpr f32 kZoomNear = 600.0f, kZoomPerCm = 0.0007142857f;
constexpr f32 kInputDeadShare = 0.3f;
constexpr f32 kNarrowFromDegrees = 140.0f, kNarrowPerDegree = 0.0125f;
// One 16-bit angle unit in radians, 2 pi / 65536.
constexpr f32 kRadiansPerUnit = 0.0000958738f;

}  // namespace gun_emp_jeep

// Zero up to 600 and full from 2000 on, since the factor is 1/1400: a distance of 1300 gives 700 /
// 1400 = 0.5.
f32 uWpGunEmpJeep::zoomOfDistance(f32 distance) {
  using namespace gun_emp_jeep;
  return std::clamp((distance - kZoomNear) * kZoomPerCm, 0.0f, 1.0f);
}

f32 uWpGunEmpJeep::updateZoom(f32 distance, f32 input, f32 inputMax, f32 rate, bool inputOn, f32 yawDegrees) {
  using namespace gun_emp_jeep;
  mCameraZoom = zoomOfDistance(distance);
  // Input within 30% of its maximum is ignored. Above that the player's share grows by the input's
  // fraction of the maximum times `rate`, and it stays in mPadZoom between steps.
  if (inputOn && inputMax > 0.0f && std::fabs(input) > kInputDeadShare * inputMax) mPadZoom += input / inputMax * rate;
  // Limits the share so that its sum with the distance zoom stays within 0 and 1. With a distance
  // zoom of 0.5 the player can add or take away at most 0.5, and input held at the stop does not
  // pile up.
  mPadZoom = std::clamp(mPadZoom, -mCameraZoom, 1.0f - mCameraZoom);
  // The bound falls by 0.0125 per degree beyond 140: at 160 degrees it is 0.75, at 180 it is 0.5.
  // It never drops below the distance zoom, and it limits only the answer, not the stored share.
  f32 bound = 1.0f;
  if (mAngleFlag)
    bound = std::max(mCameraZoom, 1.0f - std::max(0.0f, (std::fabs(yawDegrees) - kNarrowFromDegrees) * kNarrowPerDegree));
  return std::clamp(mPadZoom + mCameraZoom, 0.0f, bound);
}

f32 uWpGunEmpJeep::turnStepOf(s32 units, s32 frames) {
  using namespace gun_emp_jeep;
  const f32 radians = f32(units) * kRadiansPerUnit;
  // One frame or fewer takes the whole turn, which also keeps a zero out of the division. 16384
  // units are 1.5708 radians, or 0.3927 per frame over four frames.
  return frames <= 1 ? radians : radians / f32(frames);
}

// ---- Users

void uWpGunEmpJeep::bindVehicleUser(uPlayer* player) {
  static constexpr u32 kSecondVehicleGun = 0x12E;
  bindUserPlayer(player, getItemId() == kSecondVehicleGun ? 1 : 0, kReqBound);
}

void uWpGunEmpJeep::setVehicleUser(uPlayer* player) {
  if (!player) return;
  // With the bound bit already set the inventory and parent links are not made again, but the
  // camera is bound anew on every call.
  if (!(mRequestByte & kReqBound)) bindVehicleUser(player);
  bindCamera(player);
  player->mState |= kUserStateJeep;
  player->requestAction(kPlActOnGun);
  requestAction(kActGunEmpReadyLoop, 0, nullptr, -1, 0);
  // Set directly instead of through attachUser, so neither the attach count nor kUserState
  // changes; detachUser below clears kUserStateJeep to match.
  mpUser = player;
}

// Unlike releaseUser, this neither puts the player behind the gun nor turns the gun back. `silent`
// leaves out only the player's action request.
void uWpGunEmpJeep::detachUser(uPlayer* player, bool silent) {
  mRequestByte &= u8(~(kReqBound | kReqUserMask));
  mbCameraBound = 0;
  takeCameraBack();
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
  const CameraSet set = getCameraSet(getItemId(), player->mPlayerNo, stage);
  // The gun keeps its own copy because handZoomTo writes the offsets and fields of view to the
  // camera again with every zoom update.
  for (u32 i = 0; i < 3; ++i) mCameraOfs[i] = set.mOfs[i];
  mCameraFovy[0] = set.mFovy[0];
  mCameraFovy[1] = set.mFovy[1];
  mCameraBase = set.mBase;
  if (stage == kStageCameraVehicle) {
    const CameraSet dual = getDualCameraSet(player->mPlayerNo);
    for (u32 i = 0; i < 3; ++i) mCameraOfsDual[i] = dual.mOfs[i];
    mCameraFovyDual[0] = dual.mFovy[0];
    mCameraFovyDual[1] = dual.mFovy[1];
  }
  bindCameraUser(player, set);
}

void uWpGunEmpJeep::setGunMode(s32 mode) {
  requestAction(mode == 1 ? kActModeStand : kActModeRide, 0, nullptr, -1, 0);
}

void uWpGunEmpJeep::updateUser() {
  const uPlayer* user = getUser();
  // Only the handle is dropped: a player who has left these two states is no longer answered by
  // getUser, and none of the detach steps run.
  if (user && user->getState() != kStateInit && user->getState() != kStateActive) mpUser.clear();
}

// ---- Frame and shots

void uWpGunEmpJeep::aliveStart() {
  uWpGunEmp::aliveStart();
  onPlaced();
}

void uWpGunEmpJeep::onPlaced() {
  mObjAdj.setAllSkip(false);
  mObjAdj.enableAll();
  // Starts the velocity measurement at the new place; otherwise the first step would take the jump
  // from the old position for movement.
  mPrevPos = mPos;
  const sFps* fps = sFps::get();
  // moveActive divides by this time, so it must not be zero, even without a frame timer.
  mPrevFrameTime = std::max(fps ? fps->mDeltaSec : 0.0f, kMinFrameTime);
}

void uWpGunEmpJeep::preDelete() {
  uWpGunEmp::preDelete();
  // Silent, so the player gets no new action, but the parent link and the camera are released
  // before the gun goes away.
  if (uPlayer* user = getUser()) detachUser(user, true);
}

namespace gun_emp_jeep {

// The player's own zoom input a and its maximum: a pad user's stick Y (the
// left stick's for control types 1 and 3, else the right stick's), a mouse
// user's action keys 19 and 20 as plus and minus the maximum.
f32 zoomInputOf(const uPlayer& user) {
  const sNoxPad* pads = sNoxPad::get();
  if (!pads) return 0.0f;
  if (user.isKeyboardMouseInput()) {
    if (pads->isActionKeyOn(uWpGunEmpJeep::kKeyZoomIn)) return uWpGunEmpJeep::kStickMax;
    if (pads->isActionKeyOn(uWpGunEmpJeep::kKeyZoomOut)) return -uWpGunEmpJeep::kStickMax;
    return 0.0f;
  }
  const cPad* pad = user.getIntelPad();
  // A user without a pad of their own reads the port numbered like the player's slot.
  const s32 port = pad ? s32(pad->getPortNo()) : s32(user.mPlayerNo);
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  const s32 type = sys ? sys->getControlType(user.mPlayerNo) : 0;
  return f32(type == 1 || type == 3 ? pads->getLy(port) : pads->getRy(port));
}

// Neither the main system's pause nor an event's stop holds the game.
bool isZoomInputOn() {
  // Without a main state nothing can hold the game, so input counts as on.
  const cNoxMainState* state = cNoxMainState::get();
  return !state || (!state->isPaused() && state->getStopFlag(cNoxMainState::kStopEvent) == 0);
}

}  // namespace gun_emp_jeep

f32 uWpGunEmpJeep::getPitchInput() const {
  // The up and down aim layers' weights: the up weight, or the down weight
  // negated while only it is positive.
  const f32 up = mMotion[kLayerAimUp].mBlend, down = mMotion[kLayerAimDown].mBlend;
  // The up layer wins while both have weight: up 0.2 with down 0.6 gives 0.2, and up 0 with down
  // 0.6 gives -0.6.
  return up <= 0.0f && down > 0.0f ? -down : up;
}

void uWpGunEmpJeep::moveActive() {
  using namespace gun_emp_jeep;
  uWpGunEmp::moveActive();
  if (mbEffectsOn) updateHeatEffects();
  ZeVector3 at;
  copyPos(&at);
  // The movement since the last step belongs to the frame time stored in that step, so this has to
  // come before the time is replaced. Moving 30 units in 1/30 s gives 900 per second.
  mGunVelocity = (at - mPrevPos) * (1.0f / mPrevFrameTime);
  const sFps* fps = sFps::get();
  mPrevFrameTime = std::max(fps ? fps->mDeltaSec : 0.0f, kMinFrameTime);
  uCameraCtrl* camera = mpGunCamera.get();
  if (camera) camera->mVeh.mPitchInput = getPitchInput();
  if (mbCameraBound) {
    const cUnit* chase = mpChaseTarget.get();
    const uPlayer* user = getUser();
    if (chase && user) {
      const uCoord* target = static_cast<const uCoord*>(chase);
      ZeVector3 a, b;
      user->copyPos(&a);
      target->copyPos(&b);
      // Horizontal distance only, so a difference in height does not change the zoom.
      const f32 dx = b.x - a.x, dz = b.z - a.z;
      const f32 z = updateZoom(std::sqrt(dx * dx + dz * dz), zoomInputOf(*user), kStickMax,
                               kPadZoomPerSecond * getWeaponStep(), isZoomInputOn(), getAngle().y * 57.29578f);
      if (camera) handZoomTo(camera->mVeh, z);
    }
  }
  mPrevPos = at;
}

void uWpGunEmpJeep::handZoomTo(uCameraVehicle& camera, f32 zoom) const {
  const sNoxCamera* cameras = sNoxCamera::get();
  const bool split = cameras && cameras->countActiveViews() > 1;
  // More than one active view takes the split-view fields of view, which bindCamera fills on stage
  // 111.
  const f32(&fovy)[2] = split ? mCameraFovyDual : mCameraFovy;
  // The field of view (1 - z) x Fovy[0] + z x Fovy[1], as the camera blends it.
  camera.mFovA = fovy[0];
  camera.mFovB = fovy[1];
  // With fields of view of 50 and 25, a zoom of 0.4 gives 0.6 x 50 + 0.4 x 25 = 40 degrees.
  camera.mFovBlend = zoom;
  for (u32 i = 0; i < 3; ++i) camera.mEyeOfs[i] = mCameraOfs[i];
}

void uWpGunEmpJeep::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {
  static constexpr u32 kShellKind = 7;
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(kShellKind, mShellId[0], 0, 0) : nullptr;
  if (uWeapon* shell = made ? made->castTo<uWeapon>() : nullptr) {
    launchShell(this, shell, entry, 0);
    // The shell gets the velocity from the last moveActive as its carrier's. Shells of another
    // class are launched without it.
    if (uWpShell* round = shell->castTo<uWpShell>()) round->mCarrierVel = mGunVelocity;
  }
  // The muzzle flash: the common-effect set of the muzzle variant, at the
  // gun's joint.
  static constexpr u32 kMuzzleSet = 0, kMuzzleSetAlt = 2;
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnCommonEffectSet(this, mMuzzleVariant ? kMuzzleSetAlt : kMuzzleSet, s32(JointNo));
  // Reached even when no shell could be made, as is the muzzle flash.
  onShot();
}

// ---- The second vehicle gun's turret

void uWp2e::onPlaced() {
  uWpGunEmpJeep::onPlaced();
  // The belt's guide, belt and rider joints follow the gun itself.
  static constexpr ZeVector3 kRiderOffset{60, 39, -63};
  // Constraint i drives joint kConstraintJoint + i; only the third, the rider's, is set off from
  // the gun.
  for (u32 i = 0; i < kConstraintNum; ++i)
    mConstraint[i].follow(this, kConstraintJoint + s32(i), this, -1, i == 2 ? kRiderOffset : ZeVector3(0, 0, 0));
}

void uWp2e::setTurretAngles(const ZeVector3& angles) {
  uModel::Joint* joint = getJoint(kTurretJoint);
  if (!joint || getOrder() >= ZeMatrix::kOrderCount) return;
  ZeMatrix m;
  ZeMatrix::makeEulerOrder(m, getOrder(), angles);
  // The matrix built from the angles holds only a rotation. The joint's own translation goes back
  // into row 3, or the turret would jump to its parent joint's origin.
  m[3] = {joint->mTrans.x, joint->mTrans.y, joint->mTrans.z, 1.0f};
  joint->setLocalMat(m);
}

ZeVector3 uWp2e::getTurretPosition() {
  const ZeMatrix& m = getJointMatrix(kTurretJoint);
  return {m[3].x, m[3].y, m[3].z};
}

void uWp2e::turnTurretTo(f32 yaw) {
  // Recorded even when the joint cannot be turned, because the network turn measures from this
  // value.
  mTurretYaw = yaw;
  setTurretAngles(ZeVector3(0, yaw, 0));
}

void uWp2e::startNetTurn(f32 frames) {
  mTurretTurnLeft = 0;
  // A yaw that is not finite cannot be converted to an integer. The turret then stays where it is,
  // with any running turn already cancelled.
  if (!std::isfinite(mNetTargetYaw)) return;
  // The difference in 16-bit angle units, the short way round.
  static constexpr f32 kUnitsPerRadian = 10430.378f;
  const s32 target = s32(mNetTargetYaw * kUnitsPerRadian), current = s32(mTurretYaw * kUnitsPerRadian);
  // Cutting the difference to 16 bits picks the short way: from 6.2 rad (64668) to 0.1 rad (1043)
  // is -63625, which becomes +1911 units, about 0.18 rad across zero.
  const s16 diff = s16(u16(u32(target - current)));
  // Fewer than two frames, or a NaN, counts as one, and the turn is then done at once below.
  const s32 n = frames >= 2.0f ? s32(frames) : 1;
  mTurretTurnStep = turnStepOf(diff, n);
  if (n <= 1) {
    turnTurretTo(mTurretYaw + mTurretTurnStep);
    return;
  }
  mTurretTurnLeft = n;
}

// Has to run once per frame after startNetTurn; the counter ends the turn after exactly the
// planned number of steps.
void uWp2e::netTurnStep() {
  if (mTurretTurnLeft <= 0) return;
  --mTurretTurnLeft;
  turnTurretTo(mTurretYaw + mTurretTurnStep);
}

void uWp2e::snapToNetPose() {
  // Cancels a turn in progress, whose remaining steps would carry the turret past the pose set
  // here.
  mTurretTurnLeft = 0;
  // The peer's yaw is the turret's: the unit keeps its own.
  snapNetPosition();
  if (std::isfinite(mNetTargetYaw)) turnTurretTo(mNetTargetYaw);
  updateJointMatrices();
  // Without this the next moveActive would read the snap as movement and give the shells a false
  // carrier velocity.
  copyPos(&mPrevPos);
}
