// The stun-rod kind's record and its frame: live only while out of the
// holster (and, for a player, with the weapon status on), it keeps a charge
// effect, strikes with one attack node and hums and crackles on two timers.
#include "game/pawn/weapon/uWpStunrod.h"

#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpMelee.h"

// Runs the rod's frame around mChargeEffect, which is nonzero while the charge effect runs.
// moveActive starts or ends that effect as isLive changes, arms the attack node of the hand in
// use, lets takeContact answer what was struck, and advances the two sound timers. Sound entries
// are chosen by the player's view.
ZE_DTI_DEFINE_NOINSTANCE(uWpStunrod, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_stunrod {

constexpr s32 kSeOut[3] = {29, 39, 49};
constexpr s32 kSeHum[3] = {21, 31, 41};
constexpr s32 kSeCrackle[3] = {20, 30, 40};
constexpr s32 kSeStruckOther[3] = {60, 63, 66};
constexpr s32 kSeStruckEnemy[3] = {1, 3, 51};
constexpr u32 kFlashEffect = 91;

// A holder that is no player hears the first view's entry.
s32 byView(const uPlayer* player, const s32 (&entries)[3]) {
  return player ? uWeapon::getSeByView(player, entries) : entries[0];
}

}  // namespace wp_stunrod

bool uWpStunrod::isLive() {
  if (!isDraw()) return false;
  const uPlayer* player = getHolderPlayer();
  if (!player) return true;
  // The holster joint depends on the character variant: joint 2 means holstered for the second
  // variant only, joint 117 for the others.
  const s32 holster = wp_melee::isSecondVariant(player) ? kHolsterJointVariant : kHolsterJoint;
  return mParentNo != holster && (player->mStatus & uPlayer::kStatusFirearm);
}

void uWpStunrod::moveActive() {
  sNoxEffect* effects = sNoxEffect::get();
  uPlayer* player = getHolderPlayer();
  if (!isLive()) {
    // The handle is cleared here, so the switch-off sound plays once and later idle steps do
    // nothing. A holder that is no player switches off silently.
    if (mChargeEffect != 0) {
      if (effects) effects->endOwnerEffect(mChargeEffect);
      mChargeEffect = 0;
      if (player) playSeEx(getSeByView(player, wp_stunrod::kSeOut), this, -1);
    }
    return;
  }
  // Both timers start at their full periods, so the hum and the crackle sound in this same step
  // instead of 2.5 and 2 seconds later.
  if (mChargeEffect == 0 && effects) {
    mChargeEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, 0), this);
    mHumTimer = kHumPeriod;
    mCrackleTimer = kCracklePeriod;
  }
  uWeapon::moveActive();
  if (mbAttack) {
    uPawn* holder = getHolder();
    mHit.enableAttackNode(wp_melee::holdsOffHand(holder) ? 1 : 0, true, wp_melee::attackValueOf(holder),
                          kHitParamEntry);
    wp_melee::sweep(this, mPos);
  } else {
    // Both nodes go off, since either may have been armed, depending on the hand that held the
    // rod.
    mHit.enableAttackNode(0, false, 0, -1);
    mHit.enableAttackNode(1, false, 0, -1);
  }
  takeContact(player);

  const f32 dt = getWeaponStep();
  mHumTimer += dt;
  // The timer restarts from zero and drops any overshoot, so a long step plays the hum once, not
  // several times.
  if (mHumTimer >= kHumPeriod) {
    mHumTimer = 0.0f;
    playSeEx(wp_stunrod::byView(player, wp_stunrod::kSeHum), this, -1);
  }
  mCrackleTimer += dt;
  if (mCrackleTimer >= kCracklePeriod) {
    mCrackleTimer = 0.0f;
    playSeEx(wp_stunrod::byView(player, wp_stunrod::kSeCrackle), this, -1);
  }
}

void uWpStunrod::takeContact(uPlayer* player) {
  const cAtkParam* contact = wp_melee::contactOf(mHit);
  if (!contact || contact->mHitNum == 0) return;
  // The hit count can be larger than the stored list, so the loop is capped at the list's size.
  const u32 targets = contact->mHitNum < cAtkParam::kHitUnitNum ? contact->mHitNum : cAtkParam::kHitUnitNum;
  // Without a player holder the loop is skipped, guard test included, but the hit effect and flash
  // below still play.
  for (u32 i = 0; i < targets && player; ++i) {
    const cAtkParam::HitUnit& target = contact->mHitUnit[i];
    cUnit* unit = target.mpUnit.get();
    if (!unit) continue;
    if (!unit->castTo<uEnemy>()) {
      playSeAt(getSeByView(player, wp_stunrod::kSeStruckOther), target.mPos);
      continue;
    }
    // A guarding enemy ends the whole contact: later targets get no sound, and there is no flash
    // or vibration. Sounds of targets before it have already played.
    if (wp_melee::isGuarding(unit)) return;
    playSeAt(getSeByView(player, wp_stunrod::kSeStruckEnemy), target.mPos);
  }
  sNoxEffect* effects = sNoxEffect::get();
  if (effects) {
    // The previous hit effect is ended first, because its handle is overwritten on the next line.
    if (mMuzzleEffect != 0) effects->endOwnerEffect(mMuzzleEffect);
    mMuzzleEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, 1), this);
    sNoxEffect::EffectKey flash;
    flash.mWord[3] = wp_stunrod::kFlashEffect;
    effects->spawnById(flash, contact->mPos);
  }
  if (player) player->requestVibration(wp_melee::kVibration, wp_melee::kVibrationOn);
}
