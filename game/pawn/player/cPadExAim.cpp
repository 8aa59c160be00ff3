// Aim and walk control: the walk values of the local step, the aim update
// (zoom, scales, acceleration, turning, waist range, sway, recoil), the
// camera-relative stick of a keyboard-and-mouse player and the aim start.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uWork.h"

namespace padexaim {
// Turns stick and mouse input into the walk and aim values that the player's actions read. For a
// keyboard-and-mouse player stickToCamera() rewrites the left stick, so it has to run before
// updateAim() for its result to count. updateAim() keeps an unswayed yaw and pitch between frames,
// hands yaw beyond the waist range to the turn value and adds sway last. Pitch is stored as a
// share of the weapon's range, negative up; yaw is in degrees, positive left. updateWalk() works
// apart from the aim, and startAim() sets the camera angles and may pick a knife target.
constexpr u32 kBottom = 0x4000, kTriggers = 0xC00;
constexpr u32 kStatusFirearm = 0x4, kStatusReady = 0x8, kStatusReload = 0x10000;
constexpr u32 kState2MouseAim = 0x40, kState2NoAim = 0x200, kState2KeepStick = 0x4;
constexpr u32 kState2KnifeStart = 0x400 | 0x200;
constexpr u32 kStateShot = 0x4, kStateFixedGun = 0xC0, kStateFixedGunB = 0x40, kStateCrouch = 0x100;
constexpr u32 kStateWall = 0x400;
// Walk.
constexpr f32 kRunDeadAngle = 20.0f, kRunDeadAngleMouse = 0.01f;
constexpr f32 kStrafeThreshold = 0.3f, kStrafeThresholdMouse = 0.01f;
constexpr f32 kWalkFactorMin = 0.2f, kWalkFactorMax = 1.2f;
constexpr f32 kMouseFactorMin = 0.173648f, kMouseFactorMax = 6.0f;
constexpr f32 kRightSideBound = 0.5f;  // |sin 30 degrees|
constexpr f32 kWalkTargetTurn = 150.0f;
// Aim.
constexpr f32 kAimRate = 57.9f;
constexpr f32 kPitchOrgLimit = 0.5f, kPitchLimit = 1.0f;
// The reciprocal of the 0.7764706 in updateAim()'s sway scale: with this floor the product is
// about 1 or more, so zooming in does not enlarge the sway.
constexpr f32 kMagnificationMin = 1.2878788f;
constexpr f32 kWaistFirst = 0.5f, kWaistStyleAdd = 14.0f, kWaistFinal = 7.0f, kWaistEdge = 27.0f;
constexpr f32 kCoverEdge = 0.0139626f;
constexpr f32 kCoverWindow[2][2] = {{-25.0f, 70.0f}, {-70.0f, 25.0f}};
constexpr f32 kSwayScale = 4.0f, kSwayYaw = 0.003f, kSwayPitch = 0.07f, kSwaySpeed = 1.0f;
constexpr f32 kSlotAimSpeed[5] = {0.8f, 0.9f, 1.0f, 1.3f, 1.6f};
constexpr f32 kZoomKeyTime = 0.4f, kZoomAccel = 4.0f, kZoomSpeedMax = 8.0f, kZoomKeyAdd = 5.0f;
constexpr f32 kZoomStickRate = 0.2f;
constexpr s32 kZoomIn = 120, kZoomOut = -120;
constexpr s32 kKeyZoomIn = 19, kKeyZoomOut = 20;
constexpr u32 kWeaponSlowPitch = 302;
constexpr s32 kSlowPitchProgress = 111;
constexpr f32 kSlowPitchFactor = 0.6f;
constexpr f32 kTurnPerSecond = 3.4906585f, kTurnStepMin = 0.00033f;
constexpr f32 kStickPointing = 1.4f, kStickPointingFixed = 2.0f;
constexpr s32 kStageFixedGun = 205;

// mBase is the share of the speed a stick gets at once; mGain and mLoss fill and drain the turbo
// count per second. The normal set fills in a third of a second and drains in a quarter.
struct Accel {
  f32 mBase, mGain, mLoss;
};
constexpr Accel kAccelNormal{0.5f, 3.0f, 4.0f}, kAccelScoped{0.4f, 2.0f, 6.0f};

// The aim values of slot 14's item: its weapon row, weapon row 6 for
// another item, fixed values without an item.
struct AimData {
  const sParameter::WEAPON_INFO_STRUCT* mpRow = nullptr;
  f32 mAimSpeed = 1.0f, mUp = 90.0f, mDown = 90.0f, mBulrSpeed = 1.0f, mBulrConv = 0.9f;
  bool mbScoped = false, mbScopedAim = false;
  u32 mId = 0;
};

// An id outside 0x100-0x1ff borrows the numbers of row 0x106 but leaves mpRow null, so a null
// mpRow means no weapon rather than no values. Id 0 or a row that is not found keeps the defaults.
AimData aimData(uPlayer* player) {
  AimData d;
  d.mId = player->getSlot14ItemId();
  if (d.mId == 0) return d;
  const bool weapon = d.mId >= 0x100 && d.mId <= 0x1ff;
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(weapon ? d.mId : 0x106);
  if (!row) return d;
  d.mAimSpeed = row->mAimSpeed;
  d.mUp = row->mAimAngXUp;
  d.mDown = row->mAimAngXDw;
  d.mBulrSpeed = row->mBulrSpeed;
  d.mBulrConv = row->mBulrConv;
  if (weapon) {
    d.mpRow = row;
    d.mbScoped = row->mScopeType != 0;
    d.mbScopedAim = row->mWepGroup == 4;
  }
  return d;
}

// The pitch range on the side of a normalised pitch: negative is up.
f32 pitchRange(const AimData& d, f32 rate) { return rate < 0 ? d.mUp : d.mDown; }

// Where the cover yaw lies against the stick-cover window: +1 on its left
// edge, -1 on its right edge, 0 elsewhere or out of cover.
s32 coverEdge(const uPlayer* player) {
  using namespace padex;
  if (!(player->mState & kStateWall)) return 0;
  const f32(&window)[2] = kCoverWindow[player->mWallSide ? 1 : 0];
  // Measured from the direction opposite the wall yaw. The tolerance is 0.8 degrees on both sides
  // of an edge.
  const f32 rel = cSub::wrapAngle(player->mCoverAngle - (player->mWallYaw + kPi));
  if (std::fabs(rel - window[1] * kRadPerDeg) <= kCoverEdge) return 1;
  if (std::fabs(rel - window[0] * kRadPerDeg) <= kCoverEdge) return -1;
  return 0;
}

f32 sign(f32 v) { return v < 0 ? -1.0f : 1.0f; }

// The knife start's search lists: (kind, sub-kind), 255 any.
using Kind = sWork::SearchKind;
constexpr Kind kKnifeListA[] = {{0x20, 255}, {0x22, 255}, {0x23, 255}, {0x24, 255}, {0x26, 255},
                                {0x34, 0},   {0x40, 0},   {0x41, 0},   {0x44, 255}, {0x80, 255},
                                {0x81, 255}, {0x82, 255}, {0x83, 255}, {0x84, 255}};
constexpr Kind kKnifeListB[] = {{0x13, 255}, {0x31, 255}, {0x32, 255}, {0x92, 255}, {0x0d, 255}, {0x0e, 255}};
constexpr Kind kKnifeListC[] = {{0x10, 255}, {0x11, 255}, {0x12, 255}, {0x14, 255}, {0x15, 255}, {0x1f, 255},
                                {0x21, 255}, {0x30, 255}, {0x9d, 255}, {0x0b, 255}, {0x0c, 255}, {0x66, 255}};
constexpr Kind kKnifeListD[] = {{0x11, 255}, {0xf802, 255}};
constexpr u32 kKnifeEnemyFlags = 0x100172, kKnifeDoorFlags = 0x100012;
constexpr u32 kDoorKind = 20;
constexpr f32 kKnifeReach = 200.0f, kKnifeAngle = 1.5707964f;

sWork::SearchParam knifeSearch(uPlayer* player, u32 flags, const Kind* kinds, s32 count) {
  sWork::SearchParam param;
  player->copyPos(&param.mPos);
  param.mFlags = flags;
  param.mRadius = param.mHeight = kKnifeReach;
  param.mYaw = player->getFacingYaw();
  param.mYawRange = kKnifeAngle;
  param.mpRequester = player;
  param.mpExclude = player;
  param.mpKinds = kinds;
  param.mKindNum = count;
  return param;
}

// A door counts when it lies within the angle of the facing, is solid and
// the player stands on the side its facing points to.
bool isKnifeDoor(uPlayer* player, uNoxModel* hit) {
  const ZeVector3 from = [&] {
    ZeVector3 v;
    player->copyPos(&v);
    return v;
  }();
  ZeVector3 at;
  hit->copyPos(&at);
  if (!cSub::isYawInRange(from, at, player->getFacingYaw(), kKnifeAngle)) return false;
  // A hit with a parent is judged by that parent; without one the hit itself has to be the door.
  const uWork* work = hit->castTo<uWork>();
  cUnit* owner = work ? work->getParentWork() : nullptr;
  uOmDoor* door = owner ? owner->castTo<uOmDoor>() : hit->castTo<uOmDoor>();
  if (!door || !(door->mDoorState & uOmDoor::kDoorSolid)) return false;
  const f32 yaw = door->getWorldAngle().y;
  return (from.x - at.x) * std::sin(yaw) + (from.z - at.z) * std::cos(yaw) > 0;
}
// The facing yaw whose aim line runs through the target, the aim's origin
// kept at its side offset from the player: ten Newton steps, from the
// plain yaw toward the target, on the target's distance from that line.
// Without an aim ray, or a target inside the offset, the plain yaw.
f32 solveFacingYaw(uPlayer* player, const ZeVector3& from, const ZeVector3& at) {
  constexpr s32 kNewtonSteps = 10;
  const f32 plain = cSub::yawTo(from, at);
  ZeVector3 origin, end;
  if (!player->getAimRay(origin, end)) return plain;
  const f32 facing = player->getFacingYaw();
  const f32 side = (origin.x - from.x) * std::cos(facing) - (origin.z - from.z) * std::sin(facing);
  const f32 dx = at.x - from.x, dz = at.z - from.z;
  // A target no farther away than the offset has no solution, since the line never passes nearer
  // to the player than that.
  if (!(side * side < dx * dx + dz * dz)) return plain;
  f32 yaw = plain;
  for (s32 i = 0; i < kNewtonSteps; ++i) {
    // The error is the target's sideways offset minus side, and slope is its derivative. With dx
    // 0, dz 100 and side 50 the first step goes from yaw 0 to -0.5, and the loop settles near
    // -0.5236, which is -30 degrees.
    const f32 c = std::cos(yaw), s = std::sin(yaw);
    const f32 slope = -dx * s - dz * c;
    if (!(std::fabs(slope) > 1e-6f)) break;
    yaw -= (dx * c - dz * s - side) / slope;
  }
  return std::isfinite(yaw) ? cSub::wrapAngle(yaw) : plain;
}
}  // namespace padexaim

f32 uPlayer::getZoomMagnification(s32 level) {
  // The scope column is the last of the level row's eight: after the row's
  // two head words and seven columns of 15 (a head and 14 levels).
  constexpr u32 kScopeWord = 2 + 7 * 15 + 1;
  // Level 0 reads word 108, just after the column's head. A level out of range gives 0, which
  // updateAim() lifts with its minimums.
  if (level < 0 || level >= s32(sParameter::kLevelNum)) return 0.0f;
  return getWeaponParam(getSlot14ItemId(), kScopeWord + u32(level));
}

cUnit* uPlayer::findKnifeTarget() {
  using namespace padexaim;
  // The first hit wins, so list order outranks distance between the lists, and enemies come before
  // doors and objects.
  if (sEnemy* enemies = sEnemy::get()) {
    const std::pair<const Kind*, s32> lists[] = {{kKnifeListA, s32(std::size(kKnifeListA))},
                                                 {kKnifeListB, s32(std::size(kKnifeListB))},
                                                 {kKnifeListC, s32(std::size(kKnifeListC))}};
    for (const auto& [kinds, count] : lists)
      if (uEnemy* hit = enemies->searchEnemy(knifeSearch(this, kKnifeEnemyFlags, kinds, count))) return hit;
  }
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  sWork::SearchParam door = knifeSearch(this, kKnifeDoorFlags, nullptr, 0);
  door.mId = kDoorKind;
  // A door that fails the test does not end the search; list D still gets its turn.
  if (uNoxModel* hit = objects->search(door); hit && isKnifeDoor(this, hit)) return hit;
  return objects->search(knifeSearch(this, kKnifeEnemyFlags, kKnifeListD, s32(std::size(kKnifeListD))));
}

void cPadEx::updateWalk(uPlayer* player, u32 a, f32 dL, f32 pL, f32 dR, f32 pR, f32 yawDiff) {
  using namespace padex;
  using namespace padexaim;
  const bool km = player->isKeyboardMouseInput();
  // A computer player never strafes here, even with a stored flag of 1.
  const bool strafe = mPadOptionFlag == 1 && player->mControlKind != uPlayer::kControlComputer;
  const bool run = (mPad.On & kBottom) != 0;
  const bool styleZero = km && keyboardStyle() == 0;
  // The mouse turn of the facing step: a quarter turn toward the desired
  // yaw, four times the yaw still to turn.
  const f32 mouseTurnDir = yawDiff < 0 ? -90.0f : 90.0f, mouseTurnPow = std::fabs(yawDiff) * 4.0f;
  // Cuts out a dead angle around straight ahead and stretches the rest, so small stick errors do
  // not bend the run. On a pad 100 degrees gives (100 - 20) * 180 / 160 = 90, and 180 stays 180.
  // With keyboard and mouse the mouse turn is mixed in first.
  auto runDead = [&](f32 d) {
    const f32 dead = km ? kRunDeadAngleMouse : kRunDeadAngle;
    if (km) {
      f32 power = 0;
      cPadEx::combineStick(d, power, d, pL, mouseTurnDir, mouseTurnPow);
    }
    if (std::fabs(d) <= dead) return 0.0f;
    return (d - sign(d) * dead) * 180.0f / (180.0f - kRunDeadAngle);
  };
  if (!strafe) {
    mWalkSpeedFactor = 1.0f;
    mWalkSideRate = 0;
    mWalkAngleY = a == kSectorForward ? runDead(dL) : dL;
  } else {
    // Speed factor.
    f32 factor = 1.0f;
    if (km) {
      f32 angle = dR, power = pR;
      if (keyboardStyle() == 0) {
        cPadEx::combineStick(angle, power, dR, std::fmin(pR, 0.9f), mouseTurnDir, mouseTurnPow);
      }
      factor = clampf(std::fabs(std::sin(angle * kRadPerDeg)) * power, kMouseFactorMin, kMouseFactorMax);
    } else if (!run) {
      // On a pad the right stick's sideways push sets the walking speed: 0.5 or less gives 0.2,
      // 0.75 gives 0.7 and 1 gives 1.2. Running keeps the factor at 1.
      const f32 t =
          (std::fmax(kRightSideBound, std::fabs(std::sin(dR * kRadPerDeg)) * pR) - kRightSideBound) /
          (1.0f - kRightSideBound);
      factor = kWalkFactorMin + (kWalkFactorMax - kWalkFactorMin) * t;
    }
    // Has to be set before the walk angle, which reads it below.
    mWalkSpeedFactor = std::fmax(factor, kWalkFactorMin);
    // Walk angle.
    f32 angle = dR;
    if (player->mState & kStateCrouch) {
      angle = dL;
    } else if (a == kSectorForward || a == kSectorLeft || a == kSectorRight) {
      if (player->mActionNo == 5 && run) {
        angle = runDead(dL);
      } else if (player->mActionNo == 5) {
        // Limited to 45 degrees, the inner 20 are dropped and the other 25 stretched over 45: 32.5
        // gives 12.5 * 45 / 25 = 22.5.
        const f32 v = clampf(std::sin(dR * kRadPerDeg) * pL * 45.0f, -45.0f, 45.0f);
        angle = std::fabs(v) < kRunDeadAngle ? 0.0f : (v - sign(v) * kRunDeadAngle) * 45.0f / 25.0f;
      } else if (pR < (styleZero ? kStrafeThresholdMouse : kStrafeThreshold)) {
        angle = 0;
      } else {
        angle = std::fmin(mWalkSpeedFactor / kWalkFactorMax * (styleZero ? pR * 360.0f : 45.0f), 45.0f);
        if (dR < 0) angle = -angle;
      }
    }
    // Side rate.
    f32 side = 0;
    // Walking back, the side rate falls from 1 at 90 degrees to 0 at 180, so 120 gives 0.67.
    // Running back puts the direction into the walk angle and leaves the rate at 0.
    if (a == kSectorBack) {
      if (run)
        angle = dL;
      else
        side = sign(dL) - (dL - sign(dL) * 90.0f) / 90.0f;
    } else if (std::fabs(dL) > 5.0f) {
      side = (dL - sign(dL) * 5.0f) / 85.0f;
    }
    mWalkSideRate = clampf(side, -1.0f, 1.0f);
    mWalkAngleY = angle;
  }
  // A walk target overrides the angle of both modes, but only when moving forward or back. More
  // than 150 degrees also raises request 9.
  if (player->mbWalkToTarget && (a == kSectorForward || a == kSectorBack)) {
    mWalkAngleY = finite(player->mWalkTargetYaw);
    if (std::fabs(mWalkAngleY) > kWalkTargetTurn) setRequest(9);
  }
}

void cPadEx::updateAim(uPlayer* player, f32 dL, f32 pL, f32 dR, f32 pR) {
  using namespace padex;
  using namespace padexaim;
  if (!player) return;
  // Partner values may come in unchecked.
  dL = finite(dL), pL = clampf(finite(pL), 0.0f, 1.0f), dR = finite(dR), pR = clampf(finite(pR), 0.0f, 1.0f);
  const bool km = player->isKeyboardMouseInput();
  // step includes the player's time factor, sec does not. The stick acceleration below uses sec,
  // so it ignores that factor.
  const f32 sec = frameSeconds(), tf = timeFactor(player), step = sec * tf;
  const s32 type = controlType(player);
  // 1. Aiming test.
  bool aiming;
  if (player->mControlKind != uPlayer::kControlPad) {
    aiming = (player->mStatus & (kStatusFirearm | kStatusReady)) || isRequest(109);
  } else {
    // Put the other way round, such a player aims while the mouse-aim bit is set without the
    // no-aim bit, a trigger is held, request 109 is up, or a firearm is being reloaded.
    const bool notAiming = (!(player->mStatus2 & kState2MouseAim) || (player->mStatus2 & kState2NoAim)) &&
                           !(mPad.On & kTriggers) && !isRequest(109) &&
                           !((player->mStatus & kStatusFirearm) && (player->mStatus & kStatusReload));
    aiming = !notAiming;
  }
  if (!aiming) {
    mAimAngleY = 0;
    mRecoilAng = mSwingAng = mRecoilCorrectAng = mSwingCorrectAng = 0;
    mbRecoilApplied = false;
    // In cover a moved stick sets mbAimKeep, and the rest of the step then runs on every frame
    // until real aiming clears it. The stored pitch is halved on each of these frames, 0.4 to 0.2
    // to 0.1, before the stick adds to it.
    if (!mbAimKeep) {
      if (!((player->mState & kStateWall) && (pL > 0 || pR > 0))) return;
      mbAimKeep = true;
      mWaistAngleYOrg = 0;
    }
    mAimRateXOrg *= 0.5f;
    mAimRateX = mAimRateXOrg;
  } else {
    mbAimKeep = false;
  }
  const AimData data = aimData(player);
  // 2. Zoom.
  if (player->mbScopeView) {
    const bool leftZoom = km || type == 1 || type == 3;
    if (km) {
      if (keyHeld(kKeyZoomIn)) {
        mZoomKeyTimer = kZoomKeyTime;
        mZoomKeyDir = kZoomIn;
      } else if (keyHeld(kKeyZoomOut)) {
        mZoomKeyTimer = kZoomKeyTime;
        mZoomKeyDir = kZoomOut;
      } else {
        // The zoom goes on for 0.4 seconds after the key is let go, since each frame with the key
        // held restarts the timer.
        mZoomKeyTimer -= step;
        if (mZoomKeyTimer <= 0) {
          mZoomKeyTimer = 0;
          mZoomKeyDir = 0;
        }
      }
      f32 change;
      if (mZoomKeyDir == kZoomIn) {
        // The fmax drops speed left from zooming out, so a reversal starts from rest. The speed
        // climbs by 4 per second up to 8, and the fixed 5 on top lets even a short press move the
        // zoom.
        mZoomSpeed = std::fmin(std::fmax(mZoomSpeed, 0.0f) + kZoomAccel * step, kZoomSpeedMax);
        change = mZoomSpeed + kZoomKeyAdd;
      } else if (mZoomKeyDir == kZoomOut) {
        mZoomSpeed = std::fmax(std::fmin(mZoomSpeed, 0.0f) - kZoomAccel * step, -kZoomSpeedMax);
        change = mZoomSpeed - kZoomKeyAdd;
      } else {
        mZoomSpeed = cSub::approachStep(mZoomSpeed, 0.0f, step);
        change = mZoomSpeed;
      }
      mAimRateZoom += step * change;
    } else {
      const f32 d = leftZoom ? dL : dR, p = leftZoom ? pL : pR;
      mAimRateZoom += step * std::cos(d * kRadPerDeg) * p * kZoomStickRate;
    }
    mAimRateZoom = clampf(finite(mAimRateZoom), 0.0f, 1.0f);
  }
  // 3. Scales.
  const f32 z = mAimRateZoom;
  f32 swayScale, turnScale;
  if (data.mpRow) {
    const cItem* entry = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
    const s32 level = entry ? entry->mLevel[cItem::kLvScope] : 0;
    const f32 m = std::fmax(player->getZoomMagnification(level), kMagnificationMin);
    const f32 m0 = std::fmax(player->getZoomMagnification(0), 1.0f);
    // Both scales are 1 without zoom. At full zoom a magnification of 2.5757576 gives a sway scale
    // of 1 / (1 * 0.4 + 1) = 0.71. The turn scale uses the level 0 magnification whatever the
    // scope's level: 4 gives 0.25.
    swayScale = 1.0f / ((z * m * 0.7764706f + (1.0f - z) - 1.0f) * 0.4f + 1.0f);
    turnScale = 1.0f / (z * m0 + (1.0f - z));
  } else {
    swayScale = turnScale = 1.0f - 0.9f * z;
  }
  const bool swayOn = km ? (data.mpRow && data.mbScoped) : true;
  // 4. Slot aim speed.
  f32 aimSpeed = data.mAimSpeed;
  if (!km) {
    const s32 c = slotOptionC(player);
    aimSpeed *= c >= 0 && c <= 4 ? kSlotAimSpeed[c] : 1.0f;
  }
  // 5. Aim stick.
  const bool rightAim = !km && (type == 1 || type == 3);
  const f32 aimDir = rightAim ? dR : dL;
  f32 aimPow = rightAim ? pR : pL;
  // 6. Acceleration.
  if (!km) {
    const Accel& accel = data.mbScopedAim ? kAccelScoped : kAccelNormal;
    if (aimPow >= kStickSaturation)
      mStickTurboCnt += accel.mGain * sec;
    else
      mStickTurboCnt -= accel.mLoss * sec;
    mStickTurboCnt = clampf(mStickTurboCnt, 0.0f, 1.0f);
    // 1.0526316 is 1 / 0.95. With the normal set a stick at 0.95 gives 0.5 at first and 0.95 once
    // the count is full, which deadZone() then raises to 1.
    aimPow = clampf((kStickSaturation - accel.mBase) * mStickTurboCnt + accel.mBase * aimPow * 1.0526316f,
                    0.0f, 1.0f);
  }
  // 7. Stick vector.
  ZeVector3 stick;
  cPad::angleToVector(stick, aimDir, aimPow);
  if (!km) stick = deadZone(stick);
  // 8. Inversion.
  const s32 invert = slotOptionB(player);
  // stickToCamera() turns its direction by the same option beforehand, so the two cancel out for
  // the mouse. Change both together.
  if (invert == 1 || invert == 3) stick.y = -stick.y;
  if (invert == 2 || invert == 3) stick.x = -stick.x;
  // 9. Turning.
  if (!(player->mStatus & kStatusReload)) {
    f32 yawSpeed = aimSpeed, pitchSpeed = aimSpeed;
    if (data.mId == kWeaponSlowPitch && mAimRateXOrg < 0 && progressWord() == kSlowPitchProgress)
      pitchSpeed *= kSlowPitchFactor;
    if (km) {
      yawSpeed *= mPointingAimSpd;
      pitchSpeed *= mPointingAimSpd;
    }
    if (player->getSlot14ItemClass() == 2) yawSpeed = pitchSpeed = mPointingAimSpd;
    // Stick x is negative to the left while yaw is positive to the left, hence the minus. At aim
    // speed 1 without zoom a full stick turns 57.9 degrees a second, or 1.93 in a step of 1/30.
    mWaistAngleYOrg -= yawSpeed * kAimRate * stick.x * step * turnScale;
    const f32 range = pitchRange(data, mAimRateXOrg);
    if (range > 0) {
      // Worked in degrees because up and down can have different ranges. With up 60 and down 30, a
      // rate of -0.1 is -6 degrees; moving 9 down gives 3, stored as 3 / 30 = 0.1. The stored rate
      // is held to half the range here, though recoil may push it further.
      f32 pitch = mAimRateXOrg * range - pitchSpeed * kAimRate * stick.y * step * turnScale;
      pitch = clampf(pitch, -data.mUp, data.mDown);
      const f32 side = pitchRange(data, pitch);
      if (side > 0) mAimRateXOrg = clampf(pitch / side, -kPitchOrgLimit, kPitchOrgLimit);
    }
  }
  // 10. Waist range.
  const s32 edge = coverEdge(player);
  if (player->mState & kStateFixedGun) {
    mAimAngleY = mWaistAngleYOrg;
    mWaistAngleYOrg = 0;
  } else {
    f32 range = player->getSlot14ItemClass() == 3 ? 0.0f : kWaistFirst;
    if (type == 1 && !data.mbScoped) range += kWaistStyleAdd;
    // Yaw beyond the waist range becomes the turn value: with range 0.5, a yaw of 1.9 leaves 0.5
    // in the waist and 1.4 for the turn. At an edge of the cover window the waist takes up to 27
    // degrees on that side.
    const f32 hi = edge > 0 ? kWaistEdge : range, lo = edge < 0 ? -kWaistEdge : -range;
    mAimAngleY = 0;
    if (mWaistAngleYOrg > hi) mAimAngleY = mWaistAngleYOrg - hi;
    if (mWaistAngleYOrg < lo) mAimAngleY = mWaistAngleYOrg - lo;
    mWaistAngleYOrg = clampf(mWaistAngleYOrg, lo, hi);
  }
  // 11. Sway: two fresh draws per phase.
  if (!(km && (player->mStatus & kStatusReload))) {
    const f32 c = km ? 0.0f : data.mBulrConv * 360.0f;
    f32* phases[2] = {&mBulrCnt.x, &mBulrCnt.y};
    for (f32* phase : phases) {
      const f32 u = ZeRandom::nextFloat();
      const f32 v = ZeRandom::nextFloat();
      // With c at 0 a mouse player's phase only runs forward. On a pad with mBulrConv 0.9, c is
      // 324 and the draw lies between -324 and 360, so the phase wanders both ways. A negative
      // phase needs no wrap, as sine and cosine repeat.
      const f32 d = (u - 0.5f) * 2.0f * c + v * (360.0f - c);
      *phase += d * kSwaySpeed * step * data.mBulrSpeed;
      if (*phase > 360.0f) *phase = 0;
    }
    const f32 amount = data.mBulrSpeed;
    // x goes into the pitch rate and y into the waist yaw, so the units differ: before the weapon
    // and zoom factors, x reaches 0.012 of the pitch range and y 0.28 degrees.
    mAimAngleBlur.x = std::cos(mBulrCnt.x * kRadPerDeg) * kSwayScale * kSwayYaw * amount * swayScale;
    mAimAngleBlur.y = std::sin(mBulrCnt.y * kRadPerDeg) * kSwayScale * kSwayPitch * amount * swayScale;
  }
  // 12. Recoil and swing return.
  if (mbRecoilApplied) {
    mbRecoilApplied = false;
  } else {
    if (mRecoilAng < 0) {
      // The correction is five times the kick, so the return takes 0.2 seconds: a kick of -2 gives
      // back 0.33 per step of 1/30. The fmin keeps it from passing 0.
      const f32 back = std::fmin(-(tf * mRecoilCorrectAng * sec), -mRecoilAng);
      mRecoilAng += back;
      const f32 range = pitchRange(data, mAimRateXOrg);
      if (range > 0) mAimRateXOrg += back / range;
      if (km) player->mCamPitchKick += back;
    }
    const f32 limit = std::fabs(mSwingCorrectAng) * step;
    const f32 old = mSwingAng;
    if (std::fabs(mSwingAng) < limit) {
      mSwingAng = mSwingCorrectAng = 0;
    } else {
      mSwingAng = cSub::approachStep(mSwingAng, 0.0f, limit);
    }
    if (!km) mWaistAngleYOrg -= old - mSwingAng;
  }
  // 13. A shot this frame.
  if (player->mState & kStateShot) {
    // A new shot replaces mRecoilAng, so what the last one had not yet given back stays in the
    // pitch and quick shots add up.
    mRecoilAng = player->getWeaponRecoil();
    const f32 range = pitchRange(data, mAimRateXOrg);
    if (range > 0) mAimRateXOrg += mRecoilAng / range;
    mRecoilCorrectAng = mRecoilAng * 5.0f;
    if (km) player->mCamPitchKick += mRecoilAng;
    // On a pad the swing not yet returned is taken out before the new one goes in, so swings do
    // not pile up.
    if (!km) mWaistAngleYOrg -= mSwingAng;
    mSwingAng = player->getWeaponSwing();
    mWaistAngleYOrg += mSwingAng;
    mSwingCorrectAng = mSwingAng * 5.0f;
    mbRecoilApplied = true;
    player->mCamKick[0] = player->mCamKick[1] = 0;
  }
  // 14. The values handed to the aim actions.
  const f32 finalRange = edge != 0 ? kWaistEdge : type == 1 ? kWaistFinal + kWaistStyleAdd : kWaistFinal;
  // Sway goes into the output only. Added to the stored values, it would build up in the aim from
  // frame to frame.
  mAimRateX = clampf(mAimRateXOrg + (swayOn ? mAimAngleBlur.x : 0.0f), -kPitchLimit, kPitchLimit);
  mWaistAngleY = clampf(mWaistAngleYOrg + (swayOn ? mAimAngleBlur.y : 0.0f), -finalRange, finalRange);
}

void cPadEx::stickToCamera(uPlayer* player, const ZeVector3& aimPoint, f32& dL, f32& pL, f32& dR, f32& pR) {
  using namespace padex;
  using namespace padexaim;
  const s32 style = keyboardStyle();
  if (style != 0 && style != 1) return;
  const f32 sec = frameSeconds(), tf = timeFactor(player), step = sec * tf;
  // Out of aim the ramp returns to 0, but it is armed only during a reload or action 33; unarmed,
  // aiming normally starts at full strength.
  if (!player->mbAim) {
    mStickRamp = 0;
    mbStickRamp = (player->mStatus & kStatusReload) || player->mActionNo == 33;
    return;
  }
  const AimData data = aimData(player);
  const bool fixedGun = (player->mState & kStateFixedGunB) ||
                        ((player->mState & 0x80) && player->getLiveStageNo() == kStageFixedGun);
  if ((data.mpRow && data.mbScoped) || fixedGun) {
    // The mouse axis is a movement, not a speed. updateAim() multiplies by step, so dividing by it
    // here lets the turn follow the mouse travel whatever the frame length, up to the power limit.
    const f32 s = (step != 0 ? 1.0f / step : 1.0f) * screenWidthRatio();
    // Cancels the pointing speed that updateAim() multiplies in for this player: at the default 5,
    // a held key adds 0.2.
    const f32 k = mPointingAimSpd > 0 ? 1.0f / mPointingAimSpd : 0.0f;
    const f32 scale = style == 1 ? 1.0f : k;
    f32 x = -std::sin(dL * kRadPerDeg) * pL * scale + finite(mPad.mMouseAxisX) * mScopeMousePowRateX * s;
    f32 y = std::cos(dL * kRadPerDeg) * pL * scale - finite(mPad.mMouseAxisY) * mScopeMousePowRateY * s;
    if (style == 1) {
      if (!data.mbScoped || player->mbScopeView || keyHeld(12)) {
        y += (keyHeld(0) ? k : 0.0f) - (keyHeld(1) ? k : 0.0f);
        x += (keyHeld(3) ? k : 0.0f) - (keyHeld(2) ? k : 0.0f);
      }
    } else {
      y += (keyHeld(7) ? k : 0.0f) - (keyHeld(8) ? k : 0.0f);
      x += (keyHeld(10) ? k : 0.0f) - (keyHeld(9) ? k : 0.0f);
    }
    const s32 setting = cameraSetting();
    if (setting == 1 || setting == 3) y = -y;
    if (setting == 2 || setting == 3) x = -x;
    if (!(style == 1 && (player->mStatus2 & kState2KeepStick))) {
      dL = -std::atan2(x, y) * kDegPerRad;
      pL = std::sqrt(x * x + y * y) *
           ((player->mState & kStateFixedGun) ? kStickPointingFixed : kStickPointing);
    }
  } else {
    // Imitates a stick held toward the aim point, using the angle between the present aim line and
    // that point. Without an aim ray the error stays 0 and so does the power.
    ZeVector3 origin, end;
    f32 a = 0, b = 0;
    if (player->getAimRay(origin, end)) {
      a = cSub::wrapAngle(cSub::yawTo(origin, aimPoint) - cSub::yawTo(origin, end));
      b = cSub::pitchTo(origin, aimPoint) - cSub::pitchTo(origin, end);
    }
    const f32 t = kTurnPerSecond * std::fmax(step, kTurnStepMin);
    dL = std::atan2(a, -b) * kDegPerRad;
    // Power 1 covers an error of t in both yaw and pitch. In a step of 1/30 t is 0.116, so a total
    // error of 0.082 gives 0.5. Larger errors can pass 1 and are cut in updateAim().
    pL = std::sqrt(a * a + b * b) / std::sqrt(2.0f * t * t);
    if (player->mStatus2 & kState2KnifeStart) {
      mStickRamp = 0;
      mbStickRamp = true;
    } else if (mbStickRamp || (player->mState & 0x80)) {
      // Fades the steering in over half a second of the player's time.
      mStickRamp += 2.0f * step;
      if (mStickRamp > 1.0f) {
        mStickRamp = 1.0f;
        mbStickRamp = false;
      }
    } else {
      mStickRamp = 1.0f;
    }
    pL *= mStickRamp;
    if (pL <= 0.01f) pL = 0;
    dR = pR = 0;
  }
  const s32 transform = slotOptionB(player);
  // Undoes updateAim()'s inversion in advance: option 1 turns 30 into -210, and flipping its
  // up-down part there leads back to 30.
  if (transform == 1) dL = -180.0f - dL;
  if (transform == 2) dL = -dL;
  if (transform == 3) dL = dL + 180.0f;
}

void cPadEx::startAim(uPlayer* player, bool knife) {
  using namespace padex;
  using namespace padexaim;
  if (!player) return;
  const bool km = player->isKeyboardMouseInput();
  const bool cover = (player->mState & kStateWall) != 0;
  const bool rightPushed = mPad.mStickPowR > 0;
  // In cover, keyboard style 0 and a pad with its right stick at rest keep the camera angles they
  // had.
  if (cover && ((km && keyboardStyle() == 0) || (!km && !rightPushed))) return;
  const f32 pitch = player->getCameraPitch();
  f32 divisor = 1.3f;
  if (cover || rightPushed) divisor = pitch < 0 ? 1.7f : knife ? 1.1f : 1.8f;
  mCamAng[0] = pitch / divisor;
  mCamAng[1] = player->getCameraYaw();
  if (!(km && knife && mbKnifeKey)) return;
  cUnit* target = player->findKnifeTarget();
  if (!target) return;
  mbAutoTarget = true;
  // Toward the target: style 1 turns the aim's yaw, style 0 the player's
  // desired yaw (the yaw that points at it).
  ZeVector3 from, at;
  player->copyPos(&from);
  uCoord* coord = target->castTo<uCoord>();
  if (!coord) return;
  coord->copyPos(&at);
  // Replaces the camera yaw set above with the target's yaw relative to the player's facing.
  if (keyboardStyle() == 1)
    mCamAng[1] = cSub::wrapAngle(cSub::yawTo(from, at) - player->getFacingYaw());
  else
    player->mDesiredYaw = solveFacingYaw(player, from, at);
}
