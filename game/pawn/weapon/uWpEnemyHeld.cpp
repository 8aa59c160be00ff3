// What the enemy-held weapons share, the held charge's throw at a target and
// the bowgun's bolt.
#include "game/pawn/weapon/uWpEnemyHeld.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/model/uChainEx.h"

namespace wp_enemy {

// The state sits in bits 16-23 of mRno, so 0x00020100 reads as state 2; the narrowing cast drops
// the byte above.
u8 stateOf(const uItem& unit) { return u8(unit.mRno >> 16); }
// The mask clears just that byte and the shift binds before the OR, so the other three routine
// bytes keep their values.
void setStateOf(uItem& unit, u8 state) { unit.mRno = (unit.mRno & 0xFF00FFFFu) | u32(state) << 16; }

// Word 1 is not written here and stays as EffectKey constructs it.
sNoxEffect::EffectKey effectKeyOf(u32 list, u32 variant) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 5;
  key.mWord[2] = list;
  key.mWord[3] = variant;
  return key;
}

// Power 0 gives pi / 12.5 (14.4 degrees), 3000 gives w = 1 and pi / 9.5 (about 19 degrees), and
// from 4500 up the cap holds it at pi / 8 (22.5 degrees). The cap also keeps the divisor from
// nearing zero at high power.
f32 throwAngleOf(f32 power) {
  const f32 w = std::min(power * 0.00033333333f, 1.5f);
  return 3.14159265f / (12.5f - 3.0f * w);
}

ZeVector3 throwAimOf(const ZeVector3& from, const ZeVector3& target, u32 r, s32 stage) {
  ZeVector3 aim = target;
  const f32 dx0 = target.x - from.x, dy0 = target.y - from.y, dz0 = target.z - from.z;
  // The unscattered distance decides whether to scatter. The offsets run from 0 to 180 and are
  // never negative, so a far aim shifts toward +x and +z only: r = 25 gives 25 % 11 = 3 and (25 >>
  // 3) % 11 = 3, which is 54 on each axis.
  if (std::sqrt(dx0 * dx0 + dy0 * dy0 + dz0 * dz0) >= kThrowScatterFrom) {
    aim.x += f32(r % 11) * kThrowScatterStep;
    aim.z += f32((r >> 3) % 11) * kThrowScatterStep;
  }
  // Measured again because the scatter may have changed both direction and length.
  const f32 dx = aim.x - from.x, dy = aim.y - from.y, dz = aim.z - from.z;
  const f32 length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A target at the weapon itself gives no line to throw along: it stays.
  if (length > 1e-6f) {
    // The aim slides along its line to the allowed distance: a target 200 away has k = 2.5 and
    // ends 500 away, one 8000 away is pulled back to 5000 unless the stage allows the wide limit.
    const f32 reach =
        std::clamp(length, kThrowDistMin, stage == kStageWideThrow ? kThrowDistMaxWide : kThrowDistMax);
    const f32 k = reach / length;
    aim = ZeVector3(from.x + dx * k, from.y + dy * k, from.z + dz * k);
  }
  // Added after the clamp, so the raise is the same at every distance, and the final aim can lie
  // slightly outside the clamped range.
  aim.y += kThrowRaise;
  return aim;
}

// The jitter is one-sided, 0 to 0.09 radians on each angle. With r = 25 the pitch gains 0.05 and
// the yaw 0.03; the shift by 3 lets the two differ though they come from one word.
ZeVector3 throwAnglesOf(f32 pitch, f32 yaw, u32 r) {
  constexpr f32 kHalfPi = 1.5707964f;
  return {0.01f * f32(r % 10u) - pitch, yaw + kHalfPi + 0.01f * f32((r >> 3) % 10u), 0.0f};
}

ZeVector3 boltAnglesOf(f32 pitch, f32 yaw, u32 r) {
  // The remainder is taken unsigned and made signed before the 1 is subtracted, so both values are
  // -1, 0 or 1. With r = 25, tilt is 0 and turn is -1.
  const s32 tilt = s32(r % 3u) - 1, turn = s32((r >> 3) % 3u) - 1;
  return {0.01f * f32(tilt) - pitch, yaw + 0.01f * f32(turn), 0.0f};
}

// Pitch is positive when the axis points down, which is why the angle builders subtract it. A
// vertical axis has no heading: yaw becomes 0 and pitch plus or minus pi/2.
void pitchYawOf(const ZeMatrix& m, f32* pitch, f32* yaw) {
  const f32 x = m.m[2].x, y = m.m[2].y, z = m.m[2].z;
  const f32 flat = std::sqrt(x * x + z * z);
  *yaw = flat > 0.0f ? std::atan2(x, z) : 0.0f;
  *pitch = flat > 0.0f || y != 0.0f ? std::atan2(-y, flat) : 0.0f;
}

namespace {

// The holder's random word, when the holder is an active enemy.
bool activeEnemyWord(const uWeapon& weapon, u32* word) {
  // The word is written only when the result is true; both throws give up on false, before they
  // create or release anything.
  sEnemy* enemies = sEnemy::get();
  uPawn* holder = weapon.getHolder();
  if (!enemies || !enemies->isActiveEnemy(holder)) return false;
  *word = holder->mActRandom;
  return true;
}

// The held object let go at the weapon's world position: detached, shown,
// killable and loose. False (nothing moved) beyond the stage's limit.
bool letGo(const uWeapon& weapon, uItem& object) {
  ZeVector3 at;
  // Read and tested before any change, so a refused object stays attached and can be thrown by a
  // later call.
  weapon.copyPos(&at);
  if (!uItem::isInLimit(at)) return false;
  object.setParent(nullptr, -1);
  object.resetWorldTransform();
  // throwAt reads this position back as the start of the flight.
  object.mPos = at;
  object.setDrawEnable(true);
  object.setFix(false);
  return true;
}

// The peer's copy of the weapon throws its own held object alike; only the
// enemy's owner sends.
void tellPeer(const uWeapon& weapon, f32 value, const ZeVector3& vector) {
  sNoxNetwork* net = sNoxNetwork::get();
  uPawn* holder = weapon.getHolder();
  // The value is the speed from throwHeld or the power from throwAt. Without a network or a holder
  // the throw simply stays local.
  if (net && holder) net->sendWeaponUse(holder->castTo<uEnemy>(), &weapon, value, vector);
}

}  // namespace

}  // namespace wp_enemy

// Launches the held bolt along the weapon's forward axis, slightly jittered. Each check returns
// before mpChild is cleared, so a bolt that could not leave remains the weapon's child.
void uWp52::throwHeld(f32 speed) {
  u32 r = 0;
  if (!wp_enemy::activeEnemyWord(*this, &r)) return;
  // An empty weapon makes its bolt at the moment of the throw; the pointer is tested again below
  // because creation may yield nothing.
  if (!mpChild.get()) createChild();
  uItem* bolt = mpChild.get() ? mpChild.get()->castTo<uItem>() : nullptr;
  if (!bolt || !wp_enemy::letGo(*this, *bolt)) return;
  f32 pitch = 0.0f, yaw = 0.0f;
  wp_enemy::pitchYawOf(mWorldMat, &pitch, &yaw);
  bolt->setAngle(wp_enemy::boltAnglesOf(pitch, yaw, r));
  bolt->mVelocity = ZeVector3(0, -1.5f, speed);
  // The bolt is no longer the weapon's, so the next throw makes a new one instead of relaunching
  // this one.
  mpChild = nullptr;
  if (sItem* items = sItem::get()) items->handleUnitItem(bolt, 2);
  wp_enemy::tellPeer(*this, speed, ZeVector3(0, 0, 0));
}

// Releases the held charge toward an aim point derived from the target. The weapon's effect is
// killed first, so it ends even when the throw is then refused.
void uWp62::throwAt(const ZeVector3& target, f32 power) {
  wp_ops::killEffect(mEffect);
  u32 r = 0;
  if (!wp_enemy::activeEnemyWord(*this, &r)) return;
  if (!mpChild.get()) createChild();
  uItem* charge = mpChild.get() ? mpChild.get()->castTo<uItem>() : nullptr;
  if (!charge || !wp_enemy::letGo(*this, *charge)) return;
  const f32 angle = wp_enemy::throwAngleOf(power);
  f32 pitch = 0.0f, yaw = 0.0f;
  wp_enemy::pitchYawOf(mWorldMat, &pitch, &yaw);
  const ZeVector3 flight = wp_enemy::throwAnglesOf(pitch, yaw, r);
  // Taken after letGo, which has moved the charge to the weapon's world position.
  const ZeVector3 from = charge->mPos;
  // The same random word drives the scatter here and the flight angles above, so one word fixes
  // the whole throw.
  const ZeVector3 aim = wp_enemy::throwAimOf(from, target, r, sItem::getStageNo());
  // The charge turns toward the scattered aim, not the raw target, and only about the vertical
  // axis.
  charge->setAngle(ZeVector3(0, std::atan2(aim.x - from.x, aim.z - from.z), 0));
  charge->throwAtTarget(true, false, u16(charge->getItemId()), 0, aim, angle, {0, 0, 0}, flight, 0.3f, 1,
                        false);
  mpChild = nullptr;
  if (sItem* items = sItem::get()) items->handleUnitItem(charge, 2);
  // The peer gets the original power and target, not the angle and aim worked out from them.
  wp_enemy::tellPeer(*this, power, target);
}

// ---- Burning, electric and humming weapons

namespace wp_enemy {
namespace {
// Each name carries its list number in hexadecimal: 0x5e is 94, 0x65 is 101, 0x77 is 119.
constexpr u32 kList5e = 94, kList65 = 101, kList77 = 119;

// The list's effect on the unit, on the line of its kind; a weapon's own
// burning or electric glow goes to effect line 20 instead.
s32 spawnOn(cUnit* unit, u32 list, u32 variant) {
  sNoxEffect* effects = sNoxEffect::get();
  // 0 means nothing was started, which uWp65 reads as not yet running.
  return effects && unit ? effects->spawnOnUnit(effectKeyOf(list, variant), unit) : 0;
}
s32 spawnGlowOn(cUnit* unit, u32 list) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects && unit ? effects->spawnOnUnitGroup20(effectKeyOf(list, 0), unit) : 0;
}
}  // namespace
}  // namespace wp_enemy

void uWp5e::init() {
  uWeapon::init();
  mHit.enableAllDamageNodes(false, 0, 0);
  mEffect[0] = wp_enemy::spawnGlowOn(this, wp_enemy::kList5e);
}

// Kept apart from the weapon's own glow in slot 0. With no holder, spawnOn returns 0.
void uWp5e::startHolderEffect() { mEffect[1] = wp_enemy::spawnOn(getHolder(), wp_enemy::kList5e, 1); }

void uWp77::init() {
  uWeapon::init();
  mEffect = wp_enemy::spawnGlowOn(this, wp_enemy::kList77);
}

// Runs in two phases told apart by mEffect: while it is 0 the weapon waits for a living holder
// whose intel reports it ready, afterwards it only repeats the hum.
void uWp65::moveActive() {
  uWeapon::moveActive();
  if (mEffect == 0) {
    uPawn* pawn = getHolder();
    uEm10* holder = pawn ? pawn->castTo<uEm10>() : nullptr;
    const uEmIntel* intel = holder && holder->mLife > 0 && !holder->isDead() ? holder->getIntel() : nullptr;
    if (!intel || !intel->isWeaponReady()) return;
    mEffect = wp_enemy::spawnOn(this, wp_enemy::kList65, 0);
    playSe(kSeStart);
    mHumTimer = 0.0f;
    return;
  }
  mHumTimer += getItemStep();
  if (mHumTimer < kHumEvery) return;
  // Any time past the interval is dropped, so hums are never closer together than kHumEvery.
  mHumTimer = 0.0f;
  playSe(kSeHum);
}

// ---- uWp5d, enemy 23's shotgun arm

void uWp5d::registerProperties(ZePropertyList* list) {
  uWeapon::registerProperties(list);
  list->addMember(this, "mUVAdd", ZeProperty::kF32, &mUVAdd);
}

// Sets up the chain first, for any holder, then binds the joints, which needs a uEm10.
void uWp5d::aliveStart() {
  constexpr f32 kHalfPi = 1.5707964f, kGripTurn = -0.31415927f;
  constexpr s32 kJointGrip = 20, kJointBack = 1, kJointTie = 14, kJointTieTarget = 21;
  constexpr s32 kHolderGrip = 8, kHolderBack = 2;
  uWeapon::aliveStart();
  // The arm's chain hangs differently on the enemy's first body shape.
  static constexpr f32 kMontage1JointValues[uChain::kJointValueNum] = {0.74f, 0.0f, 0.0f, 1.0f, 4.0f};
  uPawn* pawn = getHolder();
  if (uChainEx* chain = getChainEx()) {
    chain->setTuningWord(sItem::getStageNo() == kStageChainTuneHigh ? kChainTuneHigh : kChainTunePlaced);
    chain->move();
    const uEnemy* enemy = pawn ? pawn->castTo<uEnemy>() : nullptr;
    if (enemy && enemy->getMontageNo() == 1) chain->setEveryJointValues(kMontage1JointValues);
  }
  uEm10* holder = pawn ? pawn->castTo<uEm10>() : nullptr;
  if (!holder || !getJoint(kJointGrip) || !getJoint(kJointBack) || !getJoint(kJointTie)) return;
  mConstraint[0].follow(this, kJointGrip, holder, kHolderGrip, {0, 0, 0}, {0, 0, kGripTurn});
  mConstraint[1].follow(this, kJointBack, holder, kHolderBack, {0, 0, 0}, {kHalfPi, kHalfPi, 0});
  // This one ties two of the weapon's own joints together; the other two bind it to the holder.
  mConstraint[2].follow(this, kJointTie, this, kJointTieTarget);
}

void uWp5d::releaseFromHolder() {
  for (wp_table::BoundJoint& c : mConstraint) c.reset();
}

// Start, run and stop share mMotor and one sound set, so the three trigger methods work on the
// same motor state.
void uWp5d::triggerOn() {
  uWeapon::triggerOn();
  wp_ops::startMotor(this, mMotor, kMotorSounds);
}

void uWp5d::onTriggerShot() { wp_ops::runMotor(this, mMotor, kMotorSounds); }

void uWp5d::triggerOff() {
  uWeapon::triggerOff();
  wp_ops::stopMotor(this, mMotor, kMotorSounds);
}

s32 uWp5d::fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument) {
  constexpr s32 kJointMuzzle = 100;
  // The base class fires; the rest only ends the old muzzle effect and plays the shot at the
  // muzzle joint's translation row. The base result is passed on unchanged.
  const s32 shot = uWeapon::fireFromPawn(origin, target, result, argument);
  wp_ops::endEffect(mMuzzleEffect, 0);
  const ZeMatrix& muzzle = getJointMatrix(kJointMuzzle);
  playSeAt(kSeShot, ZeVector3(muzzle.m[3].x, muzzle.m[3].y, muzzle.m[3].z));
  return shot;
}
