// The lock-on launcher 0x134 and its sticking bomb 0x13F: the search and
// lock on enemy 42's weak part, the charge after a shot, the shot itself,
// and the bomb riding on what it was fired at.
#include <algorithm>

#include "game/enemy/uEm42.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpMelee.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"

namespace wp_lock {

// Sounds by view: locking, lost, locked; the lock dropped; the charge and
// its end.
constexpr s32 kSeLocking[3] = {60, 75, 60}, kSeLost[3] = {61, 76, 61}, kSeLocked[3] = {62, 77, 62};
constexpr s32 kSeDropped = 63, kSeCharging = 66, kSeCooled = 67;
constexpr u8 kLatchLocking = 0x1, kLatchLost = 0x2;
// Effects (5, 0, 52, n): idle, charging; the bomb's arrival, on each player.
constexpr u32 kEffectIdle = 0, kEffectCharging = 8, kEffectArrival = 1, kEffectArrivalOnPlayer = 5;
constexpr u32 kEffectDrawn = 0x800;

// Only flips the drawn bit, so a hidden effect lives on and can be shown again. Handles of 0 or
// below are ignored, which covers the -1 left by end() and by a failed spawnOn().
void showEffect(s32 handle, bool shown) {
  sNoxEffect* effects = sNoxEffect::get();
  uNoxEffect* effect = effects && handle > 0 ? effects->findOwnerEffect(handle) : nullptr;
  if (!effect) return;
  effect->mEffectFlags = shown ? (effect->mEffectFlags | kEffectDrawn) : (effect->mEffectFlags & ~kEffectDrawn);
}

s32 spawnOn(uWeapon* weapon, cUnit* on, u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(wp_melee::weaponKey(weapon, number), on) : -1;
}

// Takes the handle by reference and leaves -1 in every case, so a second call on the same handle
// does nothing.
void end(s32& handle) {
  if (handle > 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = -1;
}

}  // namespace wp_lock

bool uWp34::isLockClass(const cUnit* unit) {
  return unit && (unit->isKindOf(&uEm42::DTI) || unit->isKindOf(&uEm42Core::DTI));
}

void uWp34::init() {
  uWeapon::init();
  mEffect[0] = wp_lock::spawnOn(this, this, wp_lock::kEffectIdle);
}

// Returns to the search state with nothing gathered. Clearing the latch matters too: it lets the
// locking and lost sounds play again in the next search.
void uWp34::clearLock() {
  mpLockTarget.clear();
  mLockNode = -1;
  mbLockOn = mbFire = 0;
  mLockState = 0;
  mLockOnTimer = mLostTimer = 0.0f;
  mbSeLatch = 0;
}

// Runs in order: effect visibility, the lock (mLockState 0 searches, 1 is locked), the lock point
// and rate, then the charge. Without a holder all of it stands still.
void uWp34::moveActive() {
  using namespace wp_lock;
  uWeapon::moveActive();
  uPlayer* player = getHolderPlayer();
  if (!player) return;
  const f32 dt = getWeaponStep();
  const bool shown = getState() == kStateActive && isDraw() && !player->mbScopeView;
  showEffect(mEffect[0], shown);
  showEffect(mEffect[1], shown);

  uPawn* aim = player->mpAimUnit.get();
  const s32 part = player->mAimPart;
  if (mLockState == 0) {
    // While Now is set the search neither gains nor loses progress; the charge section further
    // down runs on the same flag.
    if (!Now) {
      if (!aim) {
        // Losing the aim drains the progress over time instead of dropping it, so a brief slip
        // costs only part of the search. Only when it reaches zero is the target forgotten.
        mLockOnTimer = std::max(0.0f, mLockOnTimer - dt * kSearchDecay);
        if (mLockOnTimer > 0.0f && !(mbSeLatch & kLatchLost)) {
          playSeEx(getSeByView(player, kSeLost), this, -1);
          mbSeLatch |= kLatchLost;
        }
        if (mLockOnTimer <= 0.0f) clearLock();
      } else {
        // Progress grows only in scope view, on a lockable class, and on the weak part unless
        // mbNoVexLimit lifts that. An aim that fails this adds nothing, but does not drain the
        // timer either.
        if (player->mbScopeView && isLockClass(aim) && (part == kWeakPart || mbNoVexLimit)) {
          mpLockTarget = aim;
          mLockNode = part;
          mLockOnTimer += dt;
        }
        // The latch bit keeps this to one sound per search, though the condition holds on each
        // following frame.
        if (mLockOnTimer > 0.0f && !(mbSeLatch & kLatchLocking)) {
          playSeEx(getSeByView(player, kSeLocking), this, -1);
          mbSeLatch |= kLatchLocking;
        }
        if (mLockOnTimer > kLockTime) {
          mbLockOn = mbFire = 1;
          mLockState = 1;
          mLostTimer = 0.0f;
          playSeEx(getSeByView(player, kSeLocked), this, -1);
        }
      }
    }
  } else if (!aim) {
    // Only an unbroken loss drops the lock, since a valid aim sets this timer back to zero below.
    mLostTimer += dt;
    if (mLostTimer >= kLostHold) {
      clearLock();
      playSeEx(kSeDropped, this, -1);
    }
  } else if (aim != mpLockTarget.get() && !isLockClass(aim) && !mbNoVexLimit) {
    // Must come before the assignments, as it empties the target, node and timer that they fill.
    clearLock();
    mpLockTarget = aim;
    mLockNode = part;
    mLockOnTimer = player->mAimTimer;
  } else {
    mLostTimer = 0.0f;
  }
  if (uPawn* target = mpLockTarget.get()) {
    mLockPoint = player->mShotTarget;
    if (!target->isAlive()) clearLock();
  }
  // Worked out after the dead-target check, so a target that dies brings the rate from 1 to 0 in
  // the same frame.
  mLockRate = mLockState == 1 ? 1.0f : std::clamp(mLockOnTimer, 0.0f, kLockTime) * kLockRateScale;

  if (Now) {
    if (!mbChargeMode) {
      mbChargeMode = 1;
      end(mEffect[0]);
      mEffect[1] = spawnOn(this, this, kEffectCharging);
      mChargeSeTimer = 0.0f;
    }
    // The timer starts at 0 and is lowered before the test, so the first charging sound plays at
    // once and the rest follow one period apart.
    mChargeSeTimer -= dt;
    if (mChargeSeTimer <= 0.0f) {
      playSeEx(kSeCharging, this, -1);
      mChargeSeTimer = kChargeSePeriod;
    }
  } else if (mbChargeMode) {
    mChargeCount = 1;
    mbChargeMode = 0;
    end(mEffect[1]);
    // The idle effect that returns after cooling goes to effect line 20, as
    // the bomb's arrival does.
    sNoxEffect* effects = sNoxEffect::get();
    mEffect[0] = effects ? effects->spawnOnUnitGroup20(wp_melee::weaponKey(this, kEffectIdle), this) : -1;
    playSeEx(kSeCooled, this, -1);
  }
  // Runs opposite to TimerNow: 0.25 there gives a rate of 0.75.
  mChargeRate = 1.0f - TimerNow;
}

void uWp34::fire(cItem*, const ZeVector3&, const ZeVector3&) { fireBomb(); }

// A bomb is made only with a lock on a living target. The lock is cleared and onShot() runs either
// way, so a null result still counts as a shot.
uWeapon* uWp34::fireBomb() {
  uWeapon* made = nullptr;
  uPawn* target = mpLockTarget.get();
  if (mbLockOn && target && target->isAlive()) {
    sItem* items = sItem::get();
    uItem* unit = items ? items->createById(uItem::kKindItem, kBombId, 0, 0) : nullptr;
    if (uWp3f* bomb = unit ? unit->castTo<uWp3f>() : nullptr) {
      bomb->mpFollow = target;
      bomb->mFollowNode = mLockNode;
      // The bomb starts on the locked hit node; a negative index or a missing node falls back to
      // the target's own position.
      const cHit::Node* node = mLockNode >= 0 ? target->mHit.getNode(u32(mLockNode)) : nullptr;
      bomb->setPosChecked(node ? node->getJointPoint(0) : target->mPos);
      bomb->mbThrown = true;
      bomb->mPendingHit = mPendingHit;
      // The pending hit is handed over, not shared: zeroing it here leaves the bomb as its one
      // holder.
      mPendingHit = 0;
      bomb->bindHitNode();
      registerShellNetAlt(this, bomb);
      made = bomb;
    }
  }
  clearLock();
  mbChargeMode = 1;
  onShot();
  return made;
}

// Places the bomb on its target first, so that the base class's push-out and explosion work with
// this frame's position.
void uWp3f::moveActive() {
  using namespace wp_lock;
  mElapsed += getItemStep();
  if (mbThrown && !mbExploded) {
    uPawn* follow = mpFollow.get();
    if (follow && !follow->isAlive()) {
      // Once the target has died the bomb lets go of it and is no longer moved along from here.
      mpFollow.clear();
      follow = nullptr;
    }
    if (follow) {
      const cHit::Node* node = mFollowNode >= 0 ? follow->mHit.getNode(u32(mFollowNode)) : nullptr;
      setPosChecked((node ? node->getJointPoint(0) : follow->mPos) + ZeVector3(0, kRide, 0));
    }
  }
  uWpBomb::moveActive();
  // mStep makes the arrival happen once. mElapsed counts from the first call, whether or not the
  // bomb has been thrown.
  if (mStep != 0 || mElapsed < kArrival) return;
  mStep = 1;
  // The effect and sound are set at height 0 below the bomb, not at the bomb itself.
  const ZeVector3 ground(mPos.x, 0.0f, mPos.z);
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnByIdGroup20(wp_melee::weaponKey(this, kEffectArrival), ground);
  playSeAt(kSeArrival, ground);
  for (s32 slot = 0; slot < cAreaHit::kPlayerSlotNum; ++slot)
    if (cUnit* player = cAreaHit::getPlayerUnit(slot)) spawnOn(this, player, kEffectArrivalOnPlayer);
}
