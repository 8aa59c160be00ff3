// The weapon's frame: its passes (the erase request, the fire request, the
// attack nodes switched off), the per-frame active step with the spinning
// barrel and its sounds, and the overheat meter.
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

namespace weapon_active {

// Weapon actions that keep the muzzle effect: the ready loop and the fire.
constexpr s32 kMuzzleActions[2] = {uWeapon::kActReadyLoop, uWeapon::kActFire};
// Player levels at which the heat column steps up.
constexpr s32 kHeatLevelMid = 7, kHeatLevelHigh = 10;
// The jeep guns: a partner or peer holder adds no heat.
constexpr u32 kJeepGunA = 0x12D, kJeepGunB = 0x12E;

bool keepsMuzzle(s32 action) { return action == kMuzzleActions[0] || action == kMuzzleActions[1]; }

}  // namespace weapon_active

f32 uWeapon::getWeaponStep() { return getItemStep(); }

// ---- Passes

bool uWeapon::checkStop() { return uItem::checkStop(); }

void uWeapon::moveLast() {
  if (checkStop()) return;
  uItem::moveLast();
  if (mbFireRequest) {
    if (uPlayer* player = getHolderPlayer()) fire(mpFireEntry, player->mShotOrigin, player->mShotTarget);
  }
  mpFireEntry = nullptr;
  mbFireRequest = 0;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->updateWeaponEffectTimer(this);
}

void uWeapon::moveAfter() {
  if (mbFrozen) return;
  if (mbEraseRequest) {
    kill();
    return;
  }
  uItem::moveAfter();
  mHit.enableAllAttackNodes(false, -1, 0);
}

void uWeapon::update() {
  if (mbFrozen) return;
  uItem::update();
  if (getParent()) {
    updateViewFade();
    return;
  }
  for (s32 v = 0; v < s32(kFadeViewNum); ++v) setViewFade(v, 1.0f);
}

// ---- Active step

void uWeapon::moveActive() {
  uItem::aliveStep();
  endMuzzleUnlessShown();
  const f32 dt = getWeaponStep();
  // Most weapons have no barrel and no heat meter: their holder is not
  // looked up, nor the steps called, nor the empty node table walked.
  if (hasBarrel() || Enable) {
    const uPlayer* player = getHolderPlayer();
    stepBarrel(dt, player);
    stepHeat(dt, player);
  }
  if (mHit.getUsedCount() != 0) adoptOrphanAttackNodes();
  if (mPendingHit) reportPendingHit();
}

void uWeapon::endMuzzleUnlessShown() {
  if (mMuzzleEffect == 0) return;
  if (isDraw() && weapon_active::keepsMuzzle(mActionNo)) return;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mMuzzleEffect);
}

void uWeapon::adoptOrphanAttackNodes() {
  for (u32 n = 0, used = mHit.getUsedCount(); n < used; ++n) {
    cHitTree::Node* node = mHit.getNode(n);
    if (!node) continue;
    cUnit* source = node->getSource();
    if (!source || !source->isAlive()) node->mpSource = this;
  }
}

// ---- Barrel

void uWeapon::stepBarrel(f32 dt, const uPlayer* player) {
  if (!hasBarrel()) return;
  const u32 index = mpJointNoMap[JointNo];
  if (index == kNoJoint || index >= mJointNum) return;
  if (bRot) {
    RotSpd += RotAdd * dt;
    if (RotSpd >= RotLim) RotSpd = RotLim;
  } else {
    RotSpd -= RotSub * dt;
    if (RotSpd <= 0.0f) RotSpd = 0.0f;
  }
  RotAng += RotSpd * dt;
  setBarrelJointRotation(index);
  playBarrelSounds(dt, player);
}

// The joint's quaternion of the rotation matrix about the barrel axis, as
// the largest-diagonal method gives it: for a turn about one axis that is
// (sin h on the axis, cos h) with h the half angle, signed so that w is
// positive while the trace 1 + 2 cos(2h) is, and else the axis part. Only
// the rotation changes: the joint keeps its place.
void uWeapon::setBarrelJointRotation(u32 jointIndex) {
  const u32 axis = mBarrelAxis;
  if (axis > 2) return;
  const f32 half = 0.5f * RotAng;
  f32 s = std::sin(half), c = std::cos(half);
  // |cos h| > 1/2 exactly when the trace is positive.
  const bool byTrace = std::fabs(c) > 0.5f;
  if ((byTrace && c < 0.0f) || (!byTrace && s < 0.0f)) {
    s = -s;
    c = -c;
  }
  ZeQuaternion q{0.0f, 0.0f, 0.0f, c};
  (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
  mJoint[jointIndex].mQuat = q;
}

bool uWeapon::usesAltBarrelSounds(const uPlayer* player) { return !player || player->isComputerControlled(); }

void uWeapon::playBarrelSounds(f32 dt, const uPlayer* player) {
  if (mBarrelSeState == 0 && bRot) {
    mbBarrelSeAlt = usesAltBarrelSounds(player);
    playBarrelSe(kSeSpinStart);
    mBarrelLoopTimer = 0.0f;
    mBarrelSeState = 1;
  } else if (mBarrelSeState == 1 && bRot) {
    if (mBarrelLoopTimer < mBarrelLoopPeriod) {
      mBarrelLoopTimer += dt;
      return;
    }
    mBarrelLoopTimer -= mBarrelLoopPeriod;
    mbBarrelSeAlt = usesAltBarrelSounds(player);
    playBarrelSe(kSeSpinLoop);
  } else if (mBarrelSeState == 1) {
    // The stop sound belongs to the set the last sound came from.
    playBarrelSe(kSeSpinStop);
    mBarrelLoopTimer = 0.0f;
    mBarrelSeState = 0;
  }
}

void uWeapon::playBarrelSe(u32 which) {
  const u32 id = mBarrelSe[which + (mbBarrelSeAlt ? u32(kSeAltOffset) : 0u)];
  if (id == kNoSound) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJointEx(mSoundResource.get(), s32(id), this, this);
}

// ---- Overheat

void uWeapon::stepHeat(f32 dt, const uPlayer* player) {
  if (!Enable) return;
  selectHeatColumn(player);
  const u32 column = mHeatColumn < kHeatColumnNum ? mHeatColumn : 0;
  if (Add) {
    const f32 t = TimerUp[column];
    TimerNow = t == 0.0f ? 1.0f : TimerNow + dt / t;
    if (TimerNow >= 1.0f) {
      Now = 1;
      TimerNow = 1.0f;
    }
  } else if (TimerNow > 0.0f) {
    const f32 t = Now ? TimerDownOvh[column] : TimerDownNml[column];
    TimerNow = t == 0.0f ? 0.0f : TimerNow - dt / t;
    if (TimerNow <= 0.0f) {
      Now = 0;
      TimerNow = 0.0f;
    }
  }
  Add = 0;
}

void uWeapon::selectHeatColumn(const uPlayer* player) {
  using namespace weapon_active;
  if (!player) return;
  if (player->mControlKind == 0) {
    aGame* game = aGame::get();
    const s32 level = game ? game->getPlayerLevel(player->mPlayerNo) : 0;
    mHeatColumn = level < kHeatLevelMid ? 0 : level < kHeatLevelHigh ? 1 : 2;
    return;
  }
  mHeatColumn = 0;
  const u32 id = getItemId();
  if (id == kJeepGunA || id == kJeepGunB) Add = 0;
}
