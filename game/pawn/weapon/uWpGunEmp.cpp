// The mounted-gun kind's record, its user binding, its yaw limit and the
// guns on stands that keep it.
#include "game/pawn/weapon/uWpGunEmp.h"

#include <cmath>

#include <algorithm>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEmc1.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"

// Ties a player and a mounted gun together in both directions: bindUserPlayer makes the player the
// gun's holder and the gun the player's parent, bindCameraUser then points the player's vehicle
// camera at the gun, and releaseUser undoes it. The camera steps depend on the live stage, with
// 111 and 205 treated specially. uWp2c and uWp2f hold their yaw inside a limit after the base
// step. uWp2f can also be taken by an enemy from its shared zone, and a cool-down that starts in
// releaseEnemyUser delays the next take.
ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmp, uWeapon, ZeDTI::kAbstract, 0)

uPlayer* uWpGunEmp::getUser() const {
  // Null when the handle no longer resolves and also when the unit is not a player, so callers
  // need only one test.
  cUnit* user = mpUser.get();
  return user ? user->castTo<uPlayer>() : nullptr;
}

// A null player changes nothing, not even the count. The state bits of an earlier user are not
// cleared here; detachUser does that, and only for the user the handle holds at that moment.
void uWpGunEmp::attachUser(uPlayer* player) {
  if (!player) return;
  mpUser = player;
  player->mState |= kUserState;
  ++mAttachCount;
}

// The count goes up even when no user was left to clear.
void uWpGunEmp::detachUser() {
  if (uPlayer* user = getUser()) user->mState &= ~kUserState;
  mpUser = nullptr;
  ++mDetachCount;
}

// Goes through detachUser, so one exit raises both mDetachAtExitCount and mDetachCount.
void uWpGunEmp::detachUserAtExit(s32 atExit) {
  mLastExitMode = atExit;
  ++mDetachAtExitCount;
  detachUser();
}

namespace gun_emp {

constexpr f32 kPi = 3.14159265f, kTwoPi = 6.2831853f;
constexpr f32 kPosLimit = 1.0e8f;

f32 wrapTwoPi(f32 a) { return uEmc1::wrapAngle2Pi(a); }

// A NaN coordinate fails its comparison as well, so pointBehind falls back to the kept point for
// it.
bool inPosLimit(const ZeVector3& p) {
  return std::fabs(p.x) <= kPosLimit && std::fabs(p.y) <= kPosLimit && std::fabs(p.z) <= kPosLimit;
}

// Handle 0 means no effect. It is zeroed even without an effect manager, so the caller may start a
// new one later and a second call does nothing.
void endEffect(s32& handle) {
  if (handle != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = 0;
}

// Bit 0 of the player's option byte picks the effects' second variant.
u32 variantOf(const uPlayer* player, const u32 (&variants)[2]) {
  // Without a player the first variant is used. With the default smoke pair {4, 5}, an option word
  // of 0x5 has bit 0 set and gives 5.
  return variants[player && (player->mPlFlag & 0x1) ? 1 : 0];
}

}  // namespace gun_emp

// ---- Per-id set-up

void uWpGunEmp::setHeatTimers(const f32 (&up)[kHeatColumnNum], const f32 (&overheat)[kHeatColumnNum],
                              const f32 (&normal)[kHeatColumnNum]) {
  // The heat look and the overheat sound test Enable together with Now, so a gun that never gets
  // its timers here is not switched on by this helper.
  Enable = 1;
  for (u32 i = 0; i < kHeatColumnNum; ++i) {
    TimerUp[i] = up[i];
    TimerDownOvh[i] = overheat[i];
    TimerDownNml[i] = normal[i];
  }
}

void uWpGunEmp::setHeatEffects(u32 effectNo, u32 overheatA, u32 overheatB, u32 smokeA, u32 smokeB, s32 seOption) {
  // Both effects share one effect number and differ only in their variants, of which variantOf
  // picks index 0 or 1 from the holding player.
  mOverheatEffectNo = mSmokeEffectNo = effectNo;
  mOverheatVariant[0] = overheatA;
  mOverheatVariant[1] = overheatB;
  mSmokeVariant[0] = smokeA;
  mSmokeVariant[1] = smokeB;
  mEffectSeOption = seOption;
  mbEffectsOn = 1;
}

void uWpGunEmp::setGunBarrelSounds() {
  static constexpr u32 kSounds[kBarrelSoundNum] = {20, 21, 22, 35, 36, 37};
  for (u32 i = 0; i < kBarrelSoundNum; ++i) mBarrelSe[i] = kSounds[i];
  mBarrelLoopPeriod = 0.5f;
}

// ---- Heat look

void uWpGunEmp::updateHeatEffects() {
  using namespace gun_emp;
  sNoxEffect* effects = sNoxEffect::get();
  uPlayer* player = getHolderPlayer();
  // Overheating comes first: the smoke ends at once, and a non-zero overheat handle shows that the
  // sounds and the effect have already started, so they are not repeated each step.
  if (Enable && Now) {
    endEffect(mSmokeEffect);
    if (mOverheatEffect != 0) return;
    if (player) playSe(getSeByView(player, kSeOverheatByView));
    if (effects)
      mOverheatEffect = effects->spawnOnUnit(wp_enemy::effectKeyOf(mOverheatEffectNo, variantOf(player, mOverheatVariant)),
                                             this);
    playSe(kSeOverheat);
    return;
  }
  endEffect(mOverheatEffect);
  if (TimerNow > kSmokeHeat) {
    // The hold is refilled on every step above the threshold and counts down only below it. Heat
    // that swings around 0.7 therefore keeps one smoke effect alive instead of restarting it.
    mSmokeTimer = kSmokeHold;
    if (mSmokeEffect == 0 && effects)
      mSmokeEffect =
          effects->spawnOnUnit(wp_enemy::effectKeyOf(mSmokeEffectNo, variantOf(player, mSmokeVariant)), this);
    return;
  }
  mSmokeTimer = std::max(0.0f, mSmokeTimer - getWeaponStep());
  if (mSmokeTimer <= 0.0f) endEffect(mSmokeEffect);
}

// ---- Users

s32 uWpGunEmp::liveStage() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

// Only x and z move along the forward axis; the height is the caller's. With the gun at x 0, z
// 500, forward (0, 0, 1) and `behind` 100, the point is x 0, z 400.
ZeVector3 uWpGunEmp::pointBehind(f32 behind, f32 height, const ZeVector3& keep) const {
  // The gun's frame: row 2 its forward axis, row 3 its place.
  const ZeVector4& forward = mWorldMat.m[2];
  const ZeVector4& place = mWorldMat.m[3];
  const ZeVector3 p(place.x - forward.x * behind, height, place.z - forward.z * behind);
  return gun_emp::inPosLimit(p) ? p : keep;
}

void uWpGunEmp::bindUserPlayer(uPlayer* player, s32 joint, u8 usedBit) {
  if (!player) return;
  static constexpr s32 kGunSlot = 10;
  const u8 levels[cItem::kLevelNum] = {};
  // The gun has to be in slot 10 before equipSlot below can select it there.
  player->mItemManager.requestItemSet(getItemId(), 1, 1, 0, 0, kGunSlot, levels, player,
                                      getHolderHandJoint(player), this);
  // Two opposite links: the player becomes the gun's holder, while setParent below hangs the
  // player on the gun's joint. releaseUser has to cut both.
  setParentWork(player);
  player->equipSlot(kGunSlot, 0);
  player->mControlMode = uPlayer::kControlModeGun;
  player->setParent(this, joint);
  // The old user bits are masked out first, so a former slot number cannot mix with the new one.
  // Player 2 gives 2 << 4 = 0x20, plus `usedBit`.
  mRequestByte = u8((mRequestByte & ~kReqUserMask) | ((player->mPlayerNo & 3) << kReqUserShift) | usedBit);
}

void uWpGunEmp::bindCameraUser(uPlayer* player, const CameraSet& set) {
  if (!player) return;
  const s32 stage = liveStage();
  mbCameraBound = stage == kStageCameraVehicle || stage == kStageCameraFixed;
  handCameraOver(player, set.mOfs, set.mFovy);
  // Read only after handCameraOver, which sets mpGunCamera. It is null when the player has no
  // camera controller, and the stage settings below are then skipped.
  uCameraCtrl* camera = mpGunCamera.get();
  if (camera && stage == kStageCameraVehicle) {
    camera->mVeh.mpUser = player;
    camera->mVeh.mbFollowUser = 1;
  }
  // Has to follow handCameraOver: its takeCameraBack marks a camera the gun still held as released
  // on this stage, and that may be this very camera.
  if (camera && stage == kStageCameraFixed) camera->mVeh.mbReleased = 0;
  if (stage == kStageCameraVehicle) setAngleY(kVehicleStageYaw);
  if (!mbCameraBound) return;
  mUserNo = player->mPlayerNo;
  mUserOption = s32(player->mPlFlag & 0xff);
}

void uWpGunEmp::handCameraOver(uPlayer* player, const ZeVector3 (&ofs)[3], const f32 (&fovy)[2]) {
  // Gives back a camera the gun may still hold before the handle is overwritten; otherwise its
  // callback entry would stay registered.
  takeCameraBack();
  uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
  if (!camera) return;
  uCameraVehicle& vehicle = camera->mVeh;
  vehicle.callReset();
  // The controller keeps one vehicle entry. An entry left by another gun is removed here, or the
  // callback would be registered twice.
  if (camera->mVehicleEntry != 0) camera->removeCallback(camera->mVehicleEntry);
  camera->mVehicleEntry = camera->addCallback(&uCameraVehicle::callback, &vehicle, uCameraCtrl::kVehiclePriority);
  mpGunCamera = camera;
  // This link marks the ownership: takeCameraBack leaves the camera alone once mpVehicle names
  // another gun.
  vehicle.mpVehicle = this;
  vehicle.mUserValue = kCameraUserValue;
  vehicle.mStartPos = kCameraStartPos;
  for (u32 i = 0; i < 3; ++i) vehicle.mEyeOfs[i] = ofs[i];
  vehicle.mFovA = fovy[0];
  vehicle.mFovB = fovy[1];
  vehicle.mOffsetBlend = 0.0f;
  vehicle.mTransSmooth = kCameraTransSmooth;
  vehicle.mOffsetSmooth = kCameraOffsetSmooth;
}

// May be called at any time: the handle is cleared first, so a second call finds no camera and
// returns.
void uWpGunEmp::takeCameraBack() {
  uCameraCtrl* camera = mpGunCamera.get();
  mpGunCamera = nullptr;
  // A camera another gun has taken since is that gun's to give back.
  if (!camera || camera->mVeh.mpVehicle.get() != this) return;
  if (liveStage() == kStageCameraFixed) camera->mVeh.mbReleased = 1;
  if (camera->mVehicleEntry != 0) camera->removeCallback(camera->mVehicleEntry);
  camera->mVehicleEntry = 0;
}

// Works without a player too: the gun still drops its request bits, camera, holder and user and
// goes back to waiting.
void uWpGunEmp::releaseUser(uPlayer* player, bool silent, u32 stateBits, u8 requestBits) {
  mRequestByte &= u8(~(requestBits | kReqUserMask));
  mbCameraBound = 0;
  takeCameraBack();
  // On stage 205 the gun turns back to the centre of its yaw limit, wrapped because the stored
  // centre may lie outside one turn.
  if (liveStage() == kStageCameraFixed) setAngleY(gun_emp::wrapTwoPi(mLimitAngle.y));
  if (player) {
    player->resetWorldTransform();
    player->setParent(nullptr, 0);
    if (!silent && getParent()) {
      // Read after the player has left the gun's joint. It supplies both the height to keep and
      // the fallback when the point behind the gun is out of range.
      const ZeVector3 at = player->mPos;
      player->mPos = pointBehind(kReleaseBehind, at.y, at);
    }
    player->mState &= ~stateBits;
    if (!silent) player->requestAction(0);
  }
  requestAction(kActWpWait, 0, nullptr, -1, 0);
  setParentWork(nullptr);
  mpUser = nullptr;
}

namespace gun_emp {

using CameraSet = uWpGunEmp::CameraSet;
// Stages 111 and 205, by weapon (0x12C, 0x12F, other) for user 0, then for the others.
const CameraSet kCameraFixed[2][3] = {
    {{{{0, 33, -60}, {0, 50, -140}, {0, 35, -85}}, {0, -5000, 7000}, {50, 20}},
     {{{0, 33, -60}, {0, 40, -139}, {0, 35, -85}}, {0, 0, 7000}, {60, 20}},
     {{{0, 13, -60}, {0, 14, -75}, {0, 15, -85}}, {0, 0, 7000}, {50, 25}}},
    {{{{0, 33, -60}, {0, 50, -139}, {0, 35, -85}}, {0, 0, 7000}, {50, 20}},
     {{{0, 33, -60}, {0, 40, -139}, {0, 35, -85}}, {0, 0, 7000}, {60, 20}},
     {{{0, 20, -90}, {0, 20, -100}, {0, 20, -120}}, {0, 0, 7000}, {50, 25}}},
};
const CameraSet kCameraDual[2] = {
    {{{0, 13, -60}, {0, 14, -75}, {0, 15, -85}}, {0, 0, 7000}, {45, 20}},
    {{{0, 18, -86}, {0, 19, -101}, {0, 20, -115}}, {0, 0, 7000}, {45, 20}},
};
// Other stages: the second vehicle gun, then by user (0, the others).
const CameraSet kCameraChase[3] = {
    {{{34, 36, -136}, {32, 21, -187}, {31, 10, -202}}, {0, 0, 7000}, {35, 35}},
    {{{-32, 41, -167}, {-38, 11, -192}, {-40, 7, -192}}, {0, 0, 7000}, {35, 35}},
    {{{34, 36, -176}, {32, 21, -187}, {31, 10, -202}}, {0, 0, 7000}, {35, 35}},
};

}  // namespace gun_emp

// On stages 111 and 205 the row follows the user and the column the weapon: weapon 0x12F with user
// 2 reads kCameraFixed[1][1], fields of view 60 and 20. On other stages 0x12E has one set for all
// users, and other weapons choose by user.
uWpGunEmp::CameraSet uWpGunEmp::getCameraSet(u32 weaponId, s32 user, s32 stage) {
  using namespace gun_emp;
  if (stage == kStageCameraVehicle || stage == kStageCameraFixed)
    return kCameraFixed[user == 0 ? 0 : 1][weaponId == 0x12C ? 0 : weaponId == 0x12F ? 1 : 2];
  if (weaponId == 0x12E) return kCameraChase[0];
  return kCameraChase[user == 0 ? 1 : 2];
}

uWpGunEmp::CameraSet uWpGunEmp::getDualCameraSet(s32 user) { return gun_emp::kCameraDual[user == 0 ? 0 : 1]; }

f32 uWpGunEmp::limitYaw(f32 centre, f32 range, f32 previous, f32 current) {
  using namespace gun_emp;
  const f32 cur = wrapTwoPi(current), prev = wrapTwoPi(previous);
  // Brought to the short way round, so the sign of d tells the turning direction even across yaw
  // 0: from 6.2 to 0.1 is -6.1, which becomes about +0.18.
  f32 d = cur - prev;
  if (d > kPi) d -= kTwoPi;
  else if (d < -kPi) d += kTwoPi;
  // Without a turn no edge is tested, so a gun resting outside its range is not pulled back.
  if (d == 0.0f) return cur;
  const f32 mid = wrapTwoPi(centre);
  const f32 lo = mid - range, hi = mid + range;
  if (d > 0.0f) {
    // The first test catches a crossing within one turn: centre 0, range 1, from 0.9 to 1.2 stops
    // at 1. The second catches an upper edge beyond 2 pi: centre 6, range 1 has its edge at 7, and
    // a yaw of 0.8 counts as 7.08, past it.
    if ((prev <= hi && cur >= hi) || (cur <= lo && hi < cur + kTwoPi)) return hi;
  } else {
    // The mirror case: with centre 0 and range 1, a turn from 5.5 to 5.2 counts as reaching -1.08,
    // past the lower edge, and the answer is -1.
    if ((cur <= lo && lo <= prev) || (cur >= hi && lo > cur - kTwoPi)) return lo;
  }
  return cur;
}

namespace gun_emp {

// A template over the concrete gun because mLimitPrevYaw is not a field of uWpGunEmp. The limited
// yaw is stored, not the wanted one, so the next step measures its turn from where the gun really
// stopped.
template <class Gun>
void applyYawLimitOf(Gun& gun) {
  const ZeVector3 angles = gun.getAngle();
  const f32 yaw = uWpGunEmp::limitYaw(gun.mLimitAngle.y, gun.mLimitRange, gun.mLimitPrevYaw, angles.y);
  gun.setAngleY(angles, yaw);
  gun.mLimitPrevYaw = yaw;
}

}  // namespace gun_emp

void uWp2c::applyYawLimit() { gun_emp::applyYawLimitOf(*this); }
void uWp2f::applyYawLimit() { gun_emp::applyYawLimitOf(*this); }

void uWp2c::moveActive() {
  // The base step goes first, so a turn made in it is limited within the same step.
  uWpGunEmpRide::moveActive();
  applyYawLimit();
}

void uWp2f::moveActive() {
  uWpGunEmpRide::moveActive();
  applyYawLimit();
  mEnemyCoolDown = std::max(0.0f, mEnemyCoolDown - getWeaponStep());
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // Equal counts mean that no requested spawn is outstanding. Without a game system the gun does
  // not wait.
  const bool settled = !sys || sys->mSpawnRequestCount == sys->mHostSpawnCount;
  const bool shared = mpSharedZone && (mpSharedZone->mResult & cAreaHit::kResultEnemy);
  // The cheap tests stand before findEnemyUser, which walks the enemy work list.
  if (settled && !(mRequestByte & kReqTake) && mEnemyCoolDown <= 0.0f && shared)
    if (uEnemy* enemy = findEnemyUser()) {
      takeByEnemy(enemy);
      // The gun's owner tells the others; their copies took it as well.
      sItem* items = sItem::get();
      if (sNoxNetwork* net = sNoxNetwork::get(); net && (!items || items->isLocalOwner(this)))
        net->sendItemToEnemy(this, enemy);
    }
  if (Enable && Now) {
    // mbOverheatSe remembers the last step, so the sound plays once when overheating begins and
    // again only after the gun has cooled.
    if (!mbOverheatSe) playSe(kSeOverheat);
    mbOverheatSe = 1;
  } else {
    mbOverheatSe = 0;
  }
  const DmgInfo* record = mHit.getDmgInfo();
  if (record && record->Flag) playSeAt(kSeHit, record->DmgPos);
}

namespace gun_emp {

// The take tests of a common humanoid enemy. Every test only reads, so the
// plain field tests go first (most enemies fail one of them) and the handle,
// the state and the zone come last.
bool mayManAsEm10(const cAreaHit* zone, uEnemy* enemy) {
  // The refuse bit wins over the permission bit when both are set.
  if ((enemy->mEmStatus & uWp2f::kEnemyRefuse) || !(enemy->mEmStatus & uWp2f::kEnemyMayMan)) return false;
  if (enemy->mActionNo == uPawn::kEventAction || !enemy->mIsCtrlHere) return false;
  if (!enemy->mpWeapon.get() || !enemy->isAlive()) return false;
  return zone && zone->isUnitInside(enemy);
}

}  // namespace gun_emp

// Takes any enemy, so the kind is checked here; findEnemyUser relies on the list's kind bits
// instead.
bool uWp2f::mayManGun(const uEnemy* enemy) const {
  if (!enemy || !enemy->isKindOf(&uEm10::DTI)) return false;
  return gun_emp::mayManAsEm10(mpSharedZone, const_cast<uEnemy*>(enemy));
}

// Answers the first fitting enemy in list order, not the nearest.
uEnemy* uWp2f::findEnemyUser() const {
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  const sEnemy::UnitList& list = enemies->getWorkList();
  // Only the common humanoid may man the gun. Its kind bit was read when the
  // unit joined the list, and a handle that still resolves is that unit.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!(enemies->getWorkKindAt(i) & sEnemy::kWorkEm10)) continue;
    auto* enemy = static_cast<uEm10*>(list[i].get());
    if (enemy && gun_emp::mayManAsEm10(mpSharedZone, enemy)) return enemy;
  }
  return nullptr;
}

void uWp2f::releaseEnemyUser() {
  cUnit* holder = getParentWork();
  if (uEnemy* enemy = holder ? holder->castTo<uEnemy>() : nullptr) {
    // The enemy leaves facing the way the gun points, so the gun's yaw is kept before the links
    // are cut.
    const f32 yaw = getAngle().y;
    enemy->resetWorldTransform();
    enemy->setParent(nullptr, 0);
    ZeVector3 place;
    copyPos(&place);
    enemy->mPos = pointBehind(kEnemyBehind, place.y, enemy->mPos);
    enemy->setAngle(ZeVector3(0, yaw, 0));
    // An enemy that already holds another weapon keeps it; only a reference to this gun is
    // dropped.
    if (enemy->mpWeapon.get() == this) {
      enemy->mpWeapon = nullptr;
      enemy->mWepUse = 0;
    }
  }
  setParentWork(nullptr);
  mRequestByte &= u8(~(kReqTake | kReqUsed));
  triggerOff();
  requestAction(kActWpWait, 0, nullptr, -1, 0);
  // Blocks the take test in moveActive until it has run down. Without it, an enemy still standing
  // in the zone could take the gun again on the next step.
  mEnemyCoolDown = kEnemyCoolDown;
}
