// The player's weapon aim: the laser line from the weapon's laser joint, the
// aim angles the mouse, keys and sticks turn, the sight line from the camera
// eye, the aim yaw window of cover and fixed guns, and the recoil of shots.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/uPlayerAimRules.h"
#include "game/pawn/player/uPlayerLineSensor.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpGunEmp.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uLaserSight.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

namespace plaim {
constexpr f32 kPi = 3.1415927f, k2Pi = 6.2831855f;
// kSightLength sets how far mSightEnd and mCamera5000 lie from the eye. kSightFar is the longer
// reach that updateSight then cuts at the first thing its collision query finds.
constexpr f32 kSightLength = 5000.0f, kSightFar = 1000000.0f;
constexpr u32 kSightMask = 0x3fffff00;
constexpr f32 kScopeLaserHold = 0.2f;
constexpr u32 kStatusAimFrozen = 0x10000;
constexpr u32 kStatus2AimFrozen = 0x80;
constexpr f32 kMouseGain = 1.2f, kMouseStep = 0.02f;
// The extra yaw room of camera-mode aiming from cover, degrees (its tuning
// entry has no place in the block yet).
constexpr f32 kCoverYawExtra = 25.0f;
// Kicks by the weapon's recoil class.
constexpr s32 kRecoilClassNum = 6;
// Entries must be zero or negative: updateRecoil gives a pitch kick back only while mPitchKickLeft
// is below zero, so a positive entry would never return.
constexpr f32 kRecoilPitchKick[kRecoilClassNum] = {0.0f, -0.2f, -0.4f, -0.7f, -1.0f, -0.2f};
// These are the largest sizes of a yaw kick; getRecoilYawKick picks the share and the sign at
// random.
constexpr f32 kRecoilYawKick[kRecoilClassNum] = {0.0f, 1.5f, 2.0f, 3.5f, 4.0f, 0.0f};
constexpr f32 kRecoilReturnRate = 5.0f;  // a kick returns in a fifth of a second
constexpr f32 kNoWeaponRange = 90.0f;

// A weapon whose laser origin slides along the muzzle's local x axis while mAimPitch is above 0.
// The shift is mAimPitch times mDistance, so 0.5 with a distance of 70 moves it 35 units.
struct LongBarrel {
  u32 mId;
  f32 mDistance;
};
constexpr LongBarrel kLongBarrels[] = {{0x10D, 70.0f}, {0x134, 70.0f}, {0x135, 70.0f}, {0x138, 70.0f}, {0x120, 60.0f}};

const sParameter::WEAPON_INFO_STRUCT* weaponRow(u32 id) {
  return isWeaponId(id) ? sParameter::findWeaponInfo(id) : nullptr;
}

f32 wrapPositive(f32 a) {
  a = std::fmod(a, k2Pi);
  return a < 0.0f ? a + k2Pi : a;
}

// A vector of zero, infinite or NaN length has no usable direction, so the caller's fallback comes
// back instead of a division that would spread NaN into the aim.
ZeVector3 normalizedOr(const ZeVector3& v, const ZeVector3& keep) {
  const f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len > 0.0f && std::isfinite(len) ? v * (1.0f / len) : keep;
}

// Pointing mode: the keys' and stick's turn, the accelerator's tuning, the
// trigger bits of the pad and of the frame's control word, the cursor-hold
// turn's dead angle.
constexpr f32 kPointKeyStep = 2.0f, kPointTurn = -5.0f;
// With these rates the accelerator needs half a second to rise from 0 to 1 and a hundredth of a
// second to fall back.
constexpr f32 kAccelThreshold = 1.0f, kAccelStep = 15.0f, kAccelRise = 2.0f, kAccelFall = 100.0f;
constexpr u32 kCtlTrigger = 0x10, kCtlAimHold = 0x40, kPadTriggerR = 0x800, kPadTriggerL = 0x400;
constexpr s32 kKeyAimHold = 39;
// A tenth of a degree, in radians.
constexpr f32 kCursorHoldDead = 0.0017453294f;
// Locking: what makes the sight lock its pawn, and the look joint's lift.
constexpr u32 kStateLockSight = 0x40 | 0x80;
// The lock lasts 1.5 s (its tuning entry has no place in the block yet).
constexpr f32 kLockJointLift = 1.0f, kLockTime = 1.5f;
// Aim guide modes of the cockpit, and the stage whose fixed guns show none.
constexpr s32 kGuideNone = 0, kGuidePad = 1, kGuideMouse = 2, kGuideMouseScoped = 3;
constexpr s32 kStageNoGuide = 205;

// The range the recoil's pitch kick is divided by; an authored range of 0 or
// less leaves the kick undivided.
f32 recoilRange(f32 range) { return range > 0.0f ? range : 1.0f; }
}  // namespace plaim

using namespace plaim;

// ---- Aim helpers

f32 uPlayer::stepAimAccel(f32 value, f32& accel, f32 threshold, f32 step, f32 rise, f32 fall, f32 dt) {
  // The accelerator is kept by the caller between steps, one for each axis. With value -5, accel
  // 0, rise 2, step 15 and dt 0.1 it grows to 0.2 and the result is -8; at full acceleration it is
  // -20. At or below the threshold the value passes unchanged while the accelerator drains.
  if (std::fabs(value) > threshold) {
    accel = std::fmin(accel + rise * dt, 1.0f);
    return value + (value < 0.0f ? -accel * step : accel * step);
  }
  accel = std::fmax(accel - fall * dt, 0.0f);
  return value;
}

// Limits a turn from yaw a to yaw b to the window lo..hi. Both yaws are expected wrapped to one
// turn, but lo may be below 0 and hi above a full turn, so the result can lie outside that range
// too.
f32 uPlayer::limitAimYaw(f32 a, f32 b, f32 lo, f32 hi, bool wrapCover) {
  f32 d = b - a;
  if (d == 0.0f) return b;
  if (wrapCover && std::fabs(d) > kPi) d += d > 0.0f ? -k2Pi : k2Pi;
  // Only the sign of e is used below, as the direction of the turn. Yaws more than half a turn
  // apart are taken to have crossed the seam at 0: from 0.1 to 5.9 is a small negative turn, not a
  // large positive one.
  const f32 e = std::fabs(d) > kPi ? -d : d;
  f32 r = b;
  if (e < 0.0f) {
    if (b <= lo && lo <= a) r = lo;
    // Catches a window that reaches below 0. With lo -0.3, hi 1.0 and a turn from 0.1 to 5.9, b is
    // -0.383 one turn lower, which is past lo, so the result is -0.3.
    if (hi <= r && r - k2Pi < lo) r = lo;
  } else {
    if (a <= hi && hi <= b) r = hi;
    // The same case at the other end: with lo 5.5, hi 6.6 and a turn from 6.2 to 0.4, b is 6.683
    // one turn higher, which is past hi, so the result is 6.6.
    if (r <= lo && hi < r + k2Pi) r = hi;
    // A positive turn that already starts beyond hi is pulled back to hi: with the window 1..2, a
    // turn from 3 to 3.1 gives 2.
    if (hi < a && a < lo + k2Pi) r = hi;
  }
  return r;
}

// The window is centred on the direction opposite mWallYaw and is lopsided by wall side. With
// mWallYaw 0, no parameter block and mAimOptionCopy 0, the right side gives 85 to 205 degrees and
// the left side 155 to 275.
void uPlayer::getCoverYawWindow(f32& lo, f32& hi) const {
  const sParameter* params = sParameter::get();
  const bool right = mWallSide == 1;
  const f32 minDeg = params ? (right ? params->mCoverYawMinR : params->mCoverYawMinL) : (right ? -70.0f : -25.0f);
  const f32 maxDeg = params ? (right ? params->mCoverYawMaxR : params->mCoverYawMaxL) : (right ? 25.0f : 70.0f);
  const f32 base = wrapPositive(mWallYaw + kPi);
  // Only the base is wrapped, so lo stays below hi even when the window crosses the seam; wrapping
  // each end by itself would break that order.
  lo = base + minDeg * kDegToRad;
  hi = base + maxDeg * kDegToRad;
  if (mAimOptionCopy == 0) {
    if (right)
      lo -= kCoverYawExtra * kDegToRad;
    else
      hi += kCoverYawExtra * kDegToRad;
  }
}

// Returns 3 on a stage hit and 0 otherwise. The far end is stored first, so out holds a valid end
// point on a miss as well, and resolveSightLine uses it without looking at the result.
s32 uPlayer::testStageSegment(const ZeVector3& from, const ZeVector3& to, ZeVector3& out) const {
  out = to;
  sCollision* collision = sCollision::get();
  if (!collision) return 0;
  sCollision::HitInfo info;
  if (!collision->findSegment(ZeSegment(from, to), 0, &info, &sCollision::QueryInfo::kDefault)) return 0;
  out = info.mPoint;
  return 3;
}

f32 uPlayer::getLaserLengthFactor() const {
  const s32 stage = getLiveStageNo();
  const sParameter::STAGE_INFO_STRUCT* row = stage >= 0 ? sParameter::findStageInfo(u32(stage)) : nullptr;
  // A stage without a row leaves the weapon's laser length unscaled.
  return row ? row->mLaserLengthMagAsl : 1.0f;
}

// ---- The weapon aim step

void uPlayer::updateWeaponAim() {
  cItem* entry = mItemManager.getSlot(cItemManager::kSelectEquip1);
  if (!entry) return;
  uWeapon* unit = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  const bool keyboard = isKeyboardMouseInput();
  // Without a drawn unit in the selected slot, only keyboard and mouse input goes on, with the
  // no-equip slot standing in. For other input the aim does not turn in this step.
  if (!unit) {
    if (!keyboard) return;
    entry = mItemManager.getSlot(cItemManager::kSlotNoEquip);
    unit = mItemManager.getWeaponUnit(cItemManager::kSlotNoEquip);
    if (!entry || !unit) return;
  }
  const u32 id = entry->Id;
  if (!isWeaponId(id)) return;
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(id);
  const f32 dt = getTimerStep();
  // The order matters: turning the aim adds the parent yaw change found by trackParentYaw, and a
  // computer player's sight line is built from the laser points set here.
  updateLaserLine(unit, id, row, keyboard);
  trackParentYaw();
  if (mpSightLine.get()) updateSight(row, keyboard, dt);
}

void uPlayer::updateLaserLine(uWeapon* unit, u32 id, const sParameter::WEAPON_INFO_STRUCT* row, bool keyboard) {
  const f32 length = (row ? row->mLaserLength : 0.0f) * getLaserLengthFactor();
  // Without a weapon row the length is 0.
  const ZeVector3 local = laserAxis(row ? row->mLaserDir : 0, length);
  unit->updateWorldMatrix();
  s32 muzzle = unit->getKindGroup() == kMuzzleClassShort ? kMuzzleJointShort : kMuzzleJoint;
  // A model without the expected muzzle joint falls back to joint 0, and one without a laser joint
  // lets the laser start at the muzzle.
  if (!unit->getJoint(muzzle)) muzzle = 0;
  const s32 laserJoint = unit->getJoint(kLaserJoint) ? kLaserJoint : muzzle;
  ZeVector3 origin, muzzlePos;
  unit->getJointPos(&origin, laserJoint, 0.0f);
  unit->getJointPos(&muzzlePos, muzzle, 0.0f);
  const ZeMatrix& muzzleMat = unit->getJointMatrix(muzzle);
  ZeVector3 end = muzzleMat.transformPoint(local);
  const f32 w = local.x * muzzleMat[0].w + local.y * muzzleMat[1].w + local.z * muzzleMat[2].w + muzzleMat[3].w;
  // Brings the point back to a w of 1. A w of 0 is left alone, as dividing by it would give
  // infinite coordinates.
  if (w != 0.0f && w != 1.0f) end = end * (1.0f / w);
  // False only for keyboard and mouse outside the scope view with a weapon that has no scope type;
  // a missing row counts as no scope. The laser then ends at mSightEnd, which still holds an
  // earlier result because updateSight runs after this.
  mbLaserFromMuzzle = !(keyboard && !mbScopeView && !(row && row->mScopeType != 0));
  if (!mbLaserFromMuzzle) end = mSightEnd;

  // Smoothing: entering the scope view while aiming out of cover holds the
  // laser unsmoothed for a moment.
  if (!(mState & kStateWallReady)) mbLaserSmooth = 0;
  const bool scopeLaser = mbScopeView && !getParent();
  // The hold starts on the step the scope view opens, and once per stay in cover: mbLaserSmooth is
  // cleared here when kStateWallReady drops, so reopening the scope in between does not start it
  // again.
  if (scopeLaser && !mbScopeLaserOld && (mState & kStateWall) && !mbLaserSmooth) {
    mbLaserSmooth = 1;
    mLaserHoldTimer = kScopeLaserHold;
  }
  mbScopeLaserOld = scopeLaser;
  if (!scopeLaser || mLaserHoldTimer > 0.0f) {
    mLaserOrigin = origin;
    mMuzzlePos = muzzlePos;
    mLaserEnd = end;
  } else {
    // The blend is the share of the new points: 1 takes them at once, 0 keeps the old ones. The
    // muzzle position itself is never smoothed.
    const f32 k = mLaserBlend;
    mLaserDir = normalizedOr(end - mMuzzlePos, mLaserDir);
    mLaserOrigin = origin * k + mLaserOrigin * (1.0f - k);
    mMuzzlePos = muzzlePos;
    mLaserEnd = end * k + mLaserEndOld * (1.0f - k);
  }
  for (const LongBarrel& barrel : kLongBarrels)
    if (barrel.mId == id && mAimPitch > 0.0f) mLaserOrigin = muzzleMat.transformPoint(ZeVector3(mAimPitch * barrel.mDistance, 0, 0));

  // Taken after the long barrel shift, so the copy matches the origin that the laser line is given
  // below.
  mLaserOriginCopy = mLaserOrigin;
  if (mLaserHoldTimer > 0.0f) mLaserHoldTimer -= getTimerStep();
  // Keeps the end before resolveLaserLine shortens mLaserEnd to a hit; blending from the shortened
  // end would make the smoothed laser jump with whatever it touches.
  mLaserEndOld = mLaserEnd;
  if (uLaserSight* laser = mpLaserSight.get()) laser->setLine(mLaserOrigin, mLaserEnd, mHitSetGroup);
  if (mbLaserDisp == 1) plline::place(*this, mHitSub, mLaserOrigin, mLaserEnd);
}

void uPlayer::trackParentYaw() {
  uCoord* parent = getParent();
  // Cleared first, so the turning code adds nothing when no parent is followed.
  mParentYawChange = 0.0f;
  if (mbFollowParent && parent) {
    const f32 yaw = ZeMatrix::toEulerXMiddle(parent->getJointMatrix(mParentNo)).y;
    // The first step on a parent only records its yaw. Without this test the aim would jump by the
    // parent's whole yaw on boarding.
    if (mbParentYawTracking) mParentYawChange = yaw - mLastParentYaw;
    mLastParentYaw = yaw;
    mbParentYawTracking = 1;
    return;
  }
  mbParentYawTracking = 0;
  if (!mbFollowParent) mLastParentYaw = 0.0f;
}

// Camera mode: the mouse and the aim keys (7/8 forward and back, 9/10 the
// sides) with the aim stick turn the aim; the frozen bit stops all of them
// but not a ridden parent's yaw.
void uPlayer::turnAimByCamera(f32 dt) {
  const sParameter* params = sParameter::get();
  const f32 yawRate = params ? params->mAimYawRate : 5.0f;
  const f32 pitchRate = params ? params->mAimPitchRate : 0.1f;
  const f32 pitchMin = params ? params->mAimPitchMin : -2.5f;
  const f32 pitchMax = params ? params->mAimPitchMax : 1.8f;
  const bool frozen = (mStatus2 & kStatus2AimFrozen) != 0;
  const cPad* pad = getIntelPad();
  const s32 reverse = getAimReverseOption();
  const f32 s = padex::screenWidthRatio();
  f32 mouseX = (pad ? pad->mMouseAxisX : 0.0f) * s * kMouseGain;
  f32 mouseY = (pad ? pad->mMouseAxisY : 0.0f) * s * kMouseGain;
  // The option reverses nothing at 0, the vertical axis at 1, the horizontal at 2 and both at 3.
  if (reverse == 2 || reverse == 3) mouseX = -mouseX;
  if (reverse == 1 || reverse == 3) mouseY = -mouseY;
  const f32 forward = f32(padex::keyHeld(7)) - f32(padex::keyHeld(8));
  const f32 side = f32(padex::keyHeld(10)) - f32(padex::keyHeld(9));
  // Opposite keys cancel out. Key 7 alone gives 0 degrees and key 10 alone gives -90. A diagonal
  // has a power of 1.414, and the combined power is cut to 1 below so that it turns no faster than
  // a straight push.
  const f32 keyDir = -std::atan2(side, forward) * cSub::kRadToDeg;
  const f32 keyPow = std::sqrt(forward * forward + side * side);
  f32 dir = 0.0f, pow = 0.0f;
  cPadEx::combineStick(dir, pow, pad ? pad->mStickDirR : 0.0f, pad ? pad->mStickPowR : 0.0f, keyDir, keyPow);
  pow = frozen ? 0.0f : std::fmin(pow, 1.0f);
  ZeVector3 planar;
  cPad::angleToVector(planar, dir, pow);
  // The mouse part is not scaled by dt, but the stick part is. With a yaw rate of 5 and a scaled
  // mouse value of 12 the mouse turns the aim by about -0.021 rad, or -1.2 degrees.
  f32 yaw = frozen ? 0.0f : yawRate * kDegToRad * mouseX * -kMouseStep - dt * planar.x;
  if (mbFollowParent) yaw += mParentYawChange;
  if (mbAimTurnAllowed) mAimYaw += yaw;
  const f32 pitch = frozen ? 0.0f : pitchRate * mouseY * kMouseStep - dt * planar.z;
  if (mbAimTurnAllowed) mAimPitchAngle += pitch;
  // Runs even when turning is not allowed, so a pitch left by other code or another aim mode is
  // brought into this mode's range.
  mAimPitchAngle = std::fmin(std::fmax(mAimPitchAngle, pitchMin), pitchMax);
  const cPadEx* padEx = getPlIntel();
  // The blur goes into a separate value and is limited again; adding it to mAimPitchAngle would
  // pile it up step after step.
  mAimPitchBlur = std::fmin(std::fmax(mAimPitchAngle + (padEx ? padEx->mAimAngleBlur.x : 0.0f), pitchMin), pitchMax);
}

void uPlayer::updateSight(const sParameter::WEAPON_INFO_STRUCT* row, bool keyboard, f32 dt) {
  (void)keyboard;
  ZeVector3 eye(0, 0, 0), direction(0, 0, 1);
  // Taken before any turning, since the yaw window needs the start of the turn to know which way
  // the aim moved.
  const f32 startYaw = mAimYaw;
  if (uCameraCtrl* camera = getCameraCtrl()) {
    const bool aiming = (mStatus & (kStatusAimA | kStatusAimB)) && !(mStatus & kStatusAimFrozen);
    if (mAimOptionCopy == 0) {
      eye = camera->mCameraPos;
      // A camera whose eye and target meet keeps last frame's direction.
      direction = mCameraDir = normalizedOr(camera->mTargetPos - camera->mCameraPos, mCameraDir);
      if (aiming) turnAimByCamera(dt);
    } else if (mAimOptionCopy == 1) {
      // Sets the ray before any turning, while turnTowardCursorHold still aims at the mSightEnd of
      // an earlier step, because the new one is stored further down.
      pointThroughCursor(eye, direction);
      if (mbCursorHold)
        turnTowardCursorHold(camera, dt);
      else
        turnAimByPointing(dt, aiming);
    }
  }
  if (mControlKind == kControlPad) applyAimYawWindow(startYaw);
  // With a scoped weapon the pitch turned above is replaced by mRecoilPitch, the value that
  // updateRecoil kicks and returns.
  if (row && row->mScopeType != 0) mAimPitchAngle = mAimPitchBlur = mRecoilPitch;
  mSightOrigin = eye;
  // While turning is not allowed the sight ends keep their last values, though the origin still
  // follows the eye.
  if (mbAimTurnAllowed) {
    // Stored before the swing is applied, so it marks the plain view direction.
    mCamera5000 = eye + direction * kSightLength;
    const cPadEx* padEx = getPlIntel();
    const f32 swing = (padEx ? padEx->mSwingAng : 0.0f) * kDegToRad;
    const f32 c = std::cos(swing), sn = std::sin(swing);
    // Rotates the direction about the vertical axis and leaves its y alone: a swing of 90 degrees
    // takes (0, 0, 1) to (1, 0, 0).
    direction = ZeVector3(direction.x * c + direction.z * sn, direction.y, direction.z * c - direction.x * sn);
    mSightEnd = eye + direction * kSightLength;
    mSightFar = eye + direction * kSightFar;
  }
  // A computer player aims by its gun, not by a view: its sight line, and so
  // the aim record that says what it aims at, runs along its laser.
  if (isComputerControlled()) {
    // The zero fallback marks a laser without length; the sight line then stays on the view.
    const ZeVector3 along = normalizedOr(mLaserEnd - mLaserOrigin, ZeVector3(0, 0, 0));
    if (along.x != 0.0f || along.y != 0.0f || along.z != 0.0f) {
      mSightOrigin = mLaserOrigin;
      mSightEnd = mLaserOrigin + along * kSightLength;
      mSightFar = mLaserOrigin + along * kSightFar;
    }
  }
  if (sCollision* collision = sCollision::get()) {
    // A copy of the default query, so the changed mask does not leak into other queries.
    sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
    query.mAttrMask = kSightMask;
    sCollision::HitInfo info;
    // Only mSightFar is cut here; resolveSightLine later starts mSightEnd again from it.
    if (collision->findSegment(ZeSegment(mSightOrigin, mSightFar), 0, &info, &query)) mSightFar = info.mPoint;
  }
  if (uLaserSight* sight = mpSightLine.get()) {
    sight->setLine(mSightOrigin, mSightFar, mHitSetGroup);
    // The sensor gets the same two points as the line, because testLineNode later checks the
    // touched node against this segment.
    plline::place(*this, mHitSub2, mSightOrigin, mSightFar);
  }
}

// The ray from this player's camera through the cursor (the screen centre
// when the cursor is off the screen); eye and direction stay without a view.
void uPlayer::pointThroughCursor(ZeVector3& eye, ZeVector3& direction) {
  sNoxCamera* cameras = sNoxCamera::get();
  const s32 view = cameras ? cameras->getViewOfPlayer(mPlayerNo) : -1;
  uCamera* camera = view >= 0 ? cameras->getViewportCamera(u32(view)) : nullptr;
  if (!camera) return;
  const sRender::Size size = padex::screenSize();
  f32 x = mScreenCursor[0], y = mScreenCursor[1];
  // Written as a negated inside test so that a NaN cursor also ends up at the screen centre.
  if (!(x >= 0.0f && x <= f32(size.mWidth) && y >= 0.0f && y <= f32(size.mHeight))) {
    x = f32(size.mWidth) * 0.5f;
    y = f32(size.mHeight) * 0.5f;
  }
  cSub::Ray ray;
  cSub::getScreenRay(ray, s32(x), s32(y), camera, u32(view));
  eye = ray.mOrigin;
  // The stored direction is also the fallback, so a ray without length repeats the last good one.
  direction = mCameraDir = normalizedOr(ray.mDir, mCameraDir);
}

// Pointing mode's keys (0/1 forward and back, 2/3 the sides, 2 a press) and
// aim stick, through the accelerators; only while a trigger or the aim-hold
// key asks for them.
void uPlayer::turnAimByPointing(f32 dt, bool aiming) {
  if (!aiming) {
    mState &= ~kStateScopeHold;
    return;
  }
  const cPad* pad = getIntelPad();
  const u32 on = pad ? pad->On : 0;
  const bool keys = ((mFrameControlFlag & kCtlTrigger) && (on & kPadTriggerR)) ||
                    ((mFrameControlFlag & kCtlAimHold) && ((on & kPadTriggerL) || padex::keyHeld(kKeyAimHold)));
  // The scope hold mutes the four direction keys until neither key 0 nor key 1 is held, so a key
  // still down from before does not turn the aim. The stick is not muted.
  if ((mState & kStateScopeHold) && !padex::keyHeld(0) && !padex::keyHeld(1)) mState &= ~kStateScopeHold;
  if (!keys) return;
  const sParameter* params = sParameter::get();
  const f32 yawRate = params ? params->mAimYawRate : 5.0f;
  const f32 pitchRate = params ? params->mAimPitchRate : 0.1f;
  const f32 pitchMin = params ? params->mAimPitchMinPt : -1.0f;
  const f32 pitchMax = params ? params->mAimPitchMaxPt : 1.0f;
  f32 forward = 0.0f, side = 0.0f;
  if (!(mState & kStateScopeHold)) {
    forward = kPointKeyStep * (f32(padex::keyHeld(0)) - f32(padex::keyHeld(1)));
    side = kPointKeyStep * (f32(padex::keyHeld(3)) - f32(padex::keyHeld(2)));
  }
  const f32 keyDir = -std::atan2(side, forward) * cSub::kRadToDeg;
  const f32 keyPow = std::sqrt(forward * forward + side * side);
  f32 dir = 0.0f, pow = 0.0f;
  cPadEx::combineStick(dir, pow, pad ? pad->mStickDirR : 0.0f, pad ? pad->mStickPowR : 0.0f, keyDir, keyPow);
  pow = (mStatus2 & kStatus2AimFrozen) ? 0.0f : std::fmin(pow, 1.0f);
  const f32 a = dir * kDegToRad;
  // A full sideways push gives 5 before acceleration and 20 after it. At a yaw rate of 5 that is
  // 25 and then 100 degrees a second. The threshold of 1 is passed once the power exceeds 0.2.
  const f32 yawValue = stepAimAccel(std::sin(a) * pow * kPointTurn, mYawAccel, kAccelThreshold, kAccelStep, kAccelRise,
                                    kAccelFall, dt);
  f32 yaw = -(yawRate * kDegToRad * dt * yawValue);
  if (mbFollowParent) yaw += mParentYawChange;
  if (mbAimTurnAllowed) mAimYaw += yaw;
  const f32 pitchValue = stepAimAccel(std::cos(a) * pow * kPointTurn, mPitchAccel, kAccelThreshold, kAccelStep,
                                      kAccelRise, kAccelFall, dt);
  // A full forward push lowers the pitch by 0.5 a second at a rate of 0.1, and by 2 a second when
  // fully accelerated.
  if (mbAimTurnAllowed) mAimPitchAngle += pitchRate * dt * pitchValue;
  mAimPitchAngle = std::fmin(std::fmax(mAimPitchAngle, pitchMin), pitchMax);
  const cPadEx* padEx = getPlIntel();
  mAimPitchBlur = std::fmin(std::fmax(mAimPitchAngle + (padEx ? padEx->mAimAngleBlur.x : 0.0f), pitchMin), pitchMax);
}

// The cursor hold: the aim turns from the camera's direction toward the
// sight end until both differences are within the dead angle.
void uPlayer::turnTowardCursorHold(uCameraCtrl* camera, f32 dt) {
  const ZeVector3& from = camera->mCameraPos;
  const f32 yawNow = cSub::yawTo(from, camera->mTargetPos), pitchNow = cSub::pitchTo(from, camera->mTargetPos);
  const f32 yawDiff = cSub::yawDiffTo(from, mSightEnd, yawNow);
  const f32 pitchDiff = cSub::pitchDiffTo(from, mSightEnd, pitchNow);
  const bool yawDone = std::fabs(yawDiff) <= kCursorHoldDead, pitchDone = std::fabs(pitchDiff) <= kCursorHoldDead;
  // The step is a share of what is left, so the turn slows as it closes in: a speed of 6 at 30
  // steps a second takes a fifth of the difference each time.
  if (!yawDone) mAimYaw += mAimTurnSpeed * dt * yawDiff;
  if (!pitchDone) mAimPitchAngle += mAimTurnSpeed * dt * pitchDiff;
  // Both axes must be inside the dead angle in the same step; until then an axis that drifts out
  // again is turned again.
  if (yawDone && pitchDone) mbCursorHold = 0;
}

void uPlayer::applyAimYawWindow(f32 startYaw) {
  // Wrapped because limitAimYaw compares the yaws directly. After a turn mAimYaw is stored in
  // wrapped form too, unless a window end replaces it.
  const f32 a = wrapPositive(startYaw), b = wrapPositive(mAimYaw);
  f32 lo = 0.0f, hi = 0.0f;
  bool cover = false;
  // The fixed gun's window comes first. If no such gun is in the slot the cover window is tried,
  // and without either the yaw stays free.
  if ((mState & kStateFixedGun) && getFixedGunYawWindow(lo, hi)) {
  } else if (mState & kStateWallReady) {
    getCoverYawWindow(lo, hi);
    cover = true;
  } else {
    return;
  }
  if (b - a != 0.0f) mAimYaw = limitAimYaw(a, b, lo, hi, cover);
}

// On failure lo and hi are left untouched. On success the window is symmetric and not wrapped: a
// limit angle of 0.2 with a range of 0.5 gives -0.3 to 0.7.
bool uPlayer::getFixedGunYawWindow(f32& lo, f32& hi) {
  uWeapon* unit = getSlot14Weapon();
  if (!unit || !unit->isKindOf(&uWpGunEmp::DTI)) return false;
  const uWpGunEmp* gun = static_cast<const uWpGunEmp*>(unit);
  const f32 g = wrapPositive(gun->mLimitAngle.y);
  lo = g - gun->mLimitRange;
  hi = g + gun->mLimitRange;
  return true;
}

// ---- Sight and laser lines

s32 uPlayer::resolveSightLine() {
  // Result codes are 0 for nothing, 3 for the stage, 2 for a physics body and 1 for a pawn's hit
  // node. Each test runs only to the end left by the one before, so a later hit is the nearer one
  // and replaces the code.
  s32 r = 0;
  mSightEnd = mSightFar;
  ZeVector3 hit;
  if (testStageSegment(mSightOrigin, mSightFar, hit) == 3) {
    r = 3;
    mSightEnd = hit;
  }
  if (sNoxHavok* havok = sNoxHavok::get()) {
    ZeVector3 body;
    if (havok->rayCastUnit(mSightOrigin, mSightEnd, 0.0f, &body)) {
      mSightEnd = body;
      r = 2;
    }
  }
  uPawn* aimed = nullptr;
  s32 aimedNode = -1;
  if (const uLaserSight* sight = mpSightLine.get()) {
    ZeVector3 point;
    uPawn* owner = nullptr;
    s32 nodeNo = -1;
    if (testLineNode(*sight, mSightOrigin, mSightEnd, point, owner, nodeNo)) {
      mNodeFlags = owner->mHit.getNode(u32(nodeNo))->mAttr1;
      // A fixed gun's own mount is never aimed at from it.
      if (!((mState & kStateFixedGun) && owner == getParent())) {
        // Touching a node with the sight is not enough to lock; it takes kStatusAimA or one of the
        // lock states.
        if ((mStatus & kStatusAimA) || (mState & kStateLockSight)) lockPawn(owner, nodeNo);
        mSightEnd = point;
        r = 1;
        aimed = owner;
        aimedNode = nodeNo;
      }
    }
  }
  // Called with null as well, which is what resets the aim timer when the sight leaves a pawn.
  recordAimUnit(aimed, aimedNode);
  mbSightResolved = 1;
  const u32 id = getSlot14ItemId();
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(id);
  const f32 range = row ? row->mLaserLength * getLaserLengthFactor() : kSightLength;
  const ZeVector3 d = mSightEnd - mLaserOrigin;
  const f32 lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
  if (lengthSq > cSub::kTinySq) {
    // The sight may end nearer or farther than the weapon reaches, so the direction is stretched
    // to the range: a distance of 200 with a range of 1000 scales it by 5. Points that nearly meet
    // are skipped by the test above and keep the old hit position.
    const ZeVector3 far = mLaserOrigin + d * (range / std::sqrt(lengthSq));
    testStageSegment(mLaserOrigin, far, mLaserHitPos);
    if (sNoxHavok* havok = sNoxHavok::get()) {
      ZeVector3 body;
      if (havok->rayCastUnit(mLaserOrigin, mLaserHitPos, 0.0f, &body)) mLaserHitPos = body;
    }
  }
  return r;
}

// Shortens the laser in the same order as the sight line. It returns 1 for a hit node, 2 for a
// physics body and 0 otherwise, a stage hit included.
s32 uPlayer::resolveLaserLine() {
  s32 r = 0;
  mLaserHitPos = mLaserEnd;
  ZeVector3 hit;
  if (testStageSegment(mLaserOrigin, mLaserEnd, hit) == 3) mLaserEnd = mLaserHitPos = hit;
  if (sNoxHavok* havok = sNoxHavok::get()) {
    ZeVector3 body;
    if (havok->rayCastUnit(mLaserOrigin, mLaserEnd, 0.0f, &body)) {
      mLaserEnd = mLaserHitPos = body;
      r = 2;
    }
  }
  const uLaserSight* laser = mpLaserSight.get();
  if (laser && !(mbLaserDisp == 1 && !mbLaserKeep)) {
    ZeVector3 point;
    uPawn* owner = nullptr;
    s32 nodeNo = -1;
    if (testLineNode(*laser, mLaserOrigin, mLaserEnd, point, owner, nodeNo)) {
      // Unlike the sight line, the laser locks the pawn on any node it reaches, without asking for
      // an aim state.
      lockPawn(owner, nodeNo);
      mLaserEnd = point;
      r = 1;
    }
  }
  return r;
}

bool uPlayer::testLineNode(const uLaserSight& line, const ZeVector3& from, const ZeVector3& to, ZeVector3& point,
                           uPawn*& owner, s32& nodeNo) const {
  if (!line.showsNode()) return false;
  cUnit* unit = line.mpNodeOwner.get();
  // The kind test must come before the cast, and a negative node number means that plline::show
  // found no node.
  if (!unit || !unit->isKindOf(&uPawn::DTI) || line.mNodeNo < 0) return false;
  uPawn* pawn = static_cast<uPawn*>(unit);
  const cHit::Node* node = pawn->mHit.getNode(u32(line.mNodeNo));
  if (!node) return false;
  f32 t = 0.0f;
  ZeContact onLine, onShape;
  // The node recorded by the sensor is tested again here, as the line may have been shortened or
  // moved since.
  if (!node->castSegment(ZeSegment(from, to), &t, &onLine, &onShape)) return false;
  // Nearer than the end only: a node beyond what the line already hit is hidden.
  const ZeVector3 toHit = onLine.point - from, toEnd = to - from;
  // Compares squared lengths, which keeps the order without square roots. A node exactly at the
  // end counts as hidden.
  if (toHit.x * toHit.x + toHit.y * toHit.y + toHit.z * toHit.z >=
      toEnd.x * toEnd.x + toEnd.y * toEnd.y + toEnd.z * toEnd.z)
    return false;
  point = onLine.point;
  owner = pawn;
  nodeNo = line.mNodeNo;
  return true;
}

// ---- Line sensors

namespace plline {

// Clearing mEntry also makes show report the line as inactive until place turns the sensor on
// again.
void switchOff(uPlayer& player) {
  for (cHit* set : {&player.mHitSub, &player.mHitSub2})
    if (cHit::Node* node = set->getNode(0)) node->mEntry = false;
}

void place(uPlayer& player, cHit& set, const ZeVector3& from, const ZeVector3& to) {
  cHit::Node* node = set.getNode(0);
  if (!node || !node->isSensor()) return;
  // World ends: the node follows no joint.
  node->setJnt0(cNoxTree::Node::kJointNone);
  node->setJnt1(cNoxTree::Node::kJointNone);
  node->setOffset(0, from);
  node->setOffset(1, to);
  // The masks are copied on each placing, so a change of the player's hit group reaches the sensor
  // the next time.
  node->mAttackMask = player.mHitSetGroup[0];
  node->mDamageMask = player.mHitSetGroup[1];
  node->mEntry = true;
}

// Carries the sensor's result over to the line, where testLineNode reads it. When nothing valid
// was touched, or ran is false, it clears the owner and sets the node to -1, so no old target
// survives.
void show(uLaserSight* line, const cHit& set, bool ran) {
  if (!line) return;
  const cHit::Node* sensor = set.getNode(0);
  const bool active = ran && sensor && sensor->mEntry && sensor->mActiveOld;
  const cAtkParam* block = active ? sensor->getAtkParam() : nullptr;
  // The nearest pointer is read only when the hit count is above zero.
  const cHit::Node* nearest = block && block->mHitNum > 0 ? block->mpNearest : nullptr;
  cUnit* unit = nearest ? nearest->getUnit() : nullptr;
  uPawn* owner = unit ? unit->castTo<uPawn>() : nullptr;
  // Only a node of the owner's own set: the node tests look it up there.
  const s32 index = owner && nearest->getHit() == &owner->mHit ? owner->mHit.indexOfNode(nearest) : -1;
  line->mbNodeDisp[0] = active ? 1 : 0;
  line->mbNodeDisp[1] = index >= 0 ? 1 : 0;
  line->mpNodeOwner = index >= 0 ? owner : nullptr;
  line->mNodeNo = index;
  line->mNodeState = index >= 0 ? s32(owner->getState()) : 0;
}

}  // namespace plline

// The aim record others read (the partner's fire, the lock-on launcher):
// the pawn the sight line touches this frame, its hit node, and how long
// the line has rested on that same pawn.
void uPlayer::recordAimUnit(uPawn* pawn, s32 nodeNo) {
  // The first step on a pawn sets the timer to 0 and later steps add to it. Moving between nodes
  // of one pawn keeps the time and changes only mAimPart.
  if (pawn && pawn == mpAimUnit.get()) {
    mAimTimer += getTimerStep();
  } else {
    mpAimUnit = pawn;
    mAimTimer = 0.0f;
  }
  mAimPart = pawn ? nodeNo : -1;
}

// The pawn must not be null. The player's own lock is stored first and stands even when sPlayer is
// not there.
void uPlayer::lockPawn(uPawn* pawn, s32 nodeNo) {
  mpLockedTarget = pawn;
  const s32 joint = cSub::getEnemyInfoWord(pawn);
  pawn->getJointPos(&mLockPoint, joint, kLockJointLift);
  mLockTime = kLockTime;
  mLockedNode = nodeNo;
  sPlayer* players = sPlayer::get();
  if (!players) return;
  // The count before this aimer is its slot. Once kAimerNum slots are taken, further aimers raise
  // the count but are not stored.
  const s32 n = pawn->mAimerCount;
  if (n < uPawn::kAimerNum) {
    players->setAimerNode(pawn, n, nodeNo);
    players->setAimer(pawn, n, this);
  }
  players->addAimerCount(pawn, 1);
}

// ---- Aim guide and options

void uPlayer::updateAimGuide() {
  if (mbScopeView) return;
  const bool fixedGun = (mState & kStateFixedGun) != 0;
  const bool noGuideStage = getLiveStageNo() == kStageNoGuide;
  s32 mode = kGuideNone;
  // Without keyboard and mouse only a fixed gun sets the guide; the early returns leave both the
  // cockpit and mbAimGuideSet as they were.
  if (mControlKind != kControlPad || !isKeyboardMouseInput()) {
    if (!fixedGun) return;
    mode = noGuideStage ? kGuideNone : kGuidePad;
  } else {
    const u32 id = getSlot14ItemId();
    const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(id);
    const s32 option = getAimOption();
    const bool scoped = (row && row->mScopeType != 0) || option != 0;
    if (fixedGun)
      mode = noGuideStage ? kGuideNone : option != 0 ? kGuideMouseScoped : kGuideMouse;
    else if (scoped)
      return;
    else
      mode = kGuideMouse;
  }
  mbAimGuideSet = 1;
  if (uIdCockpit00* cockpit = mpIdCockpit.get()) cockpit->setAimGuide(mode);
}

s32 uPlayer::getAimReverseOption() const {
  sInfoMan* info = sInfoMan::get();
  // Without the info manager no axis is reversed.
  return info ? info->getLiveSystemInfo().mLive.mInvertY : 0;
}

// ---- Recoil

f32 uPlayer::getRecoilPitchKick(u32 id) {
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(id);
  if (!row || row->mRecoilShock >= u32(kRecoilClassNum)) return 0.0f;  // a class past the table kicks nothing
  const f32 u = ZeRandom::nextFloat();
  // The kick is 70 to 100 percent of the table entry: class 3 gives -0.49 to -0.7.
  return kRecoilPitchKick[row->mRecoilShock] * (0.7f + 0.3f * u);
}

f32 uPlayer::getRecoilYawKick(u32 id, f32 current) {
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(id);
  if (!row || row->mRecoilShock >= u32(kRecoilClassNum)) return 0.0f;
  const f32 a = kRecoilYawKick[row->mRecoilShock];
  const u32 wide = ZeRandom::next() & 1u;
  const f32 u = ZeRandom::nextFloat();
  // Half of the kicks fall between 0.3 and 1 of the class size and the other half below 0.3, so
  // small and large ones mix.
  const f32 m = wide ? 0.3f + 0.7f * u : 0.3f * u;
  f32 d = m * a;
  if (ZeRandom::next() & 1u) d = -d;
  // Keeps the new kick within one class size of the current one: with a size of 2, a current of
  // 1.5 and a draw of -1, the result is -0.5. With a current of 0 it changes nothing.
  if (std::fabs(d - current) > a) return d > 0.0f ? current + a : current - a;
  return d;
}

f32 uPlayer::getWeaponRecoil() { return getRecoilPitchKick(getSlot14ItemId()); }

f32 uPlayer::getWeaponSwing() { return getRecoilYawKick(getSlot14ItemId(), 0.0f); }

void uPlayer::updateRecoil() {
  f32 up = kNoWeaponRange, down = kNoWeaponRange;
  const u32 id = getSlot14ItemId();
  if (const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(id)) {
    up = recoilRange(row->mAimAngXUp);
    down = recoilRange(row->mAimAngXDw);
  }
  const f32 dt = getTimerStep();
  // The step after a shot returns nothing, so the full kick stands for one step before it fades.
  if (mbJustFired) {
    mbJustFired = 0;
  } else {
    if (mPitchKickLeft < 0.0f) {
      // Speed and remainder are both negative, so the step is positive, and the smaller value
      // stops it from overshooting. A kick of -0.7 at 30 steps a second returns about 0.117 a step
      // and is gone after six.
      const f32 step = std::fmin(-(mPitchKickSpeed * dt), -mPitchKickLeft);
      mRecoilPitch += step / (mRecoilPitch > 0.0f ? up : down);
      mPitchKickLeft += step;
    }
    const f32 f = dt * mYawKickSpeed;
    const f32 left = mYawKickLeft;
    // The last step returns exactly what is left, so the waist angle ends without drift. Equality
    // also covers the rest state, where both values are 0.
    if (left == f || (left > 0.0f ? left < f : left > f)) {
      mCtlWaistAngleY -= left;
      mYawKickLeft = 0.0f;
      mYawKickSpeed = 0.0f;
    } else {
      mYawKickLeft -= f;
      mCtlWaistAngleY -= f;
    }
  }
  // Set up after the return above, so a new kick is not reduced in the step that fires it.
  if (!(mState & kStateRoundFired)) return;
  const f32 p = getRecoilPitchKick(id);
  // What an earlier pitch kick has not returned stays in mRecoilPitch, so fast fire adds up. The
  // yaw below takes its remainder back first and does not build up.
  mPitchKickLeft = p;
  mRecoilPitch += p / (mRecoilPitch > 0.0f ? up : down);
  mPitchKickSpeed = kRecoilReturnRate * p;
  mCtlWaistAngleY -= mYawKickLeft;  // what the last kick has not yet returned
  // The current value passed is 0 because the last kick has just been removed.
  const f32 y = getRecoilYawKick(id, 0.0f);
  mYawKickLeft = y;
  mCtlWaistAngleY += y;
  mYawKickSpeed = kRecoilReturnRate * y;
  mbJustFired = 1;
}
