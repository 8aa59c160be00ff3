// Enemy 45's weapons: the breakable club uWp78 (its montage, its placed hook
// and its whole active step) and the montage operations of uWp79.
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/sNoxEffect.h"
#include "render/resource/rModelMontage.h"

namespace wp_em45 {

// Enemy 45's effects: owner kind 3 (the enemy list), enemy 0x45.
constexpr u32 kEffectOwner = 3, kEffectEnemy = 0x45;
constexpr u32 kEffectSwingHit = 40, kEffectEvent = 63, kEffectBreak = 64, kEffectDamaged = 65;
constexpr s32 kSeHit = 3, kSeEvent = 10, kSeBreak = 15, kSeDamaged = 19;
constexpr s32 kModeIntact = 0, kModeDamaged = 1;
constexpr s32 kSwingNode = 1, kSwingHitParam = 0xF0001, kSwingValue = 1039;
constexpr u32 kContactFloor = 0x3;

sNoxEffect::EffectKey keyOf(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = kEffectOwner;
  key.mWord[2] = kEffectEnemy;
  key.mWord[3] = number;
  return key;
}

void spawnAt(u32 number, const ZeVector3& at) {
  if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnById(keyOf(number), at, {0, 0, 0}, 0, {});
}

ZeVector3 jointPos(uWeapon& weapon, s32 joint) {
  const ZeMatrix& m = weapon.getJointMatrix(joint);
  return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

// The weapon shatters: the break effect and sound at joint 0, its own
// effect ended, and it asks to be erased.
void shatter(uWp78& club) {
  const ZeVector3 at = jointPos(club, 0);
  spawnAt(kEffectBreak, at);
  club.playSeAt(kSeBreak, at);
  if (club.mEffect >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(club.mEffect);
  club.mEffect = -1;
  club.requestErase();
}

bool keepMontage(cResourceRef& ref, cResource* resource) {
  if (!resource || !resource->isKindOf(&rModelMontage::DTI)) return false;
  ref.set(resource);
  return true;
}

void applyMontage(uWeapon& weapon, const cResourceRef& ref, s32& state, s32 mode) {
  const rModelMontage* montage = ref.getAs<rModelMontage>();
  if (!montage || (mode != kModeIntact && mode != kModeDamaged)) return;
  montage->apply(&weapon, u32(mode));
  state = mode;
}

void setEnemyDrawPass(uWeapon& weapon) {
  weapon.mDrawWord = (weapon.mDrawWord & ~uItem::kDrawWordHeld) | uItem::kDrawWordHeldEnemy;
}

}  // namespace wp_em45

bool uWp78::setResource(cResource* resource, s32 index) {
  return wp_em45::keepMontage(mResource, resource) || uWeapon::setResource(resource, index);
}

void uWp78::setMontageMode(s32 mode) { wp_em45::applyMontage(*this, mResource, mMontageState, mode); }

void uWp78::aliveStart() {
  uItem::aliveStart();
  setMontageMode(wp_em45::kModeIntact);
  wp_em45::setEnemyDrawPass(*this);
}

void uWp78::moveActive() {
  using namespace wp_em45;
  uWeapon::moveActive();
  mHit.enableAllDamageNodes(true, 0, ~0u);
  const DmgInfo* record = mHit.getDmgInfo();
  if (mbAttack) {
    mHit.enableAttackNode(kSwingNode, true, kSwingValue, kSwingHitParam);
    // A swing that strikes a live unit shatters the club on it.
    const cUnit* victim = mHit.getVictim();
    const u8 victimState = victim ? victim->getMode() : 0;
    if (victimState == 1 || victimState == 2) {
      spawnAt(kEffectSwingHit, record ? record->DmgPos : jointPos(*this, 0));
      shatter(*this);
      return;
    }
  }
  if (record && record->Flag) {
    const uCoord* root = cHit::getAttackerRoot(record);
    if (root && root != this) {
      playSeAt(kSeHit, record->DmgPos);
      if (damage(record->DmgPoint, record->MutekiTimer)) {
        if (mbAttack) {
          shatter(*this);
          return;
        }
      } else if (!mbDamaged && mLife < mLifeMax / 2) {
        const ZeVector3 at = jointPos(*this, 0);
        spawnAt(kEffectDamaged, at);
        playSeAt(kSeDamaged, at);
        setMontageMode(kModeDamaged);
        mbDamaged = 1;
      }
    }
  }
  if (mbFlightContact && (mContactWord & kContactFloor)) shatter(*this);
}

bool uWp79::setResource(cResource* resource, s32 index) {
  return wp_em45::keepMontage(mResource, resource) || uWeapon::setResource(resource, index);
}

void uWp79::setMontageMode(s32 mode) { wp_em45::applyMontage(*this, mResource, mMontageState, mode); }

void uWp79::aliveStart() {
  uWeapon::aliveStart();
  wp_em45::setEnemyDrawPass(*this);
  setMontageMode(wp_em45::kModeIntact);
  playMotion(7, 0.0f, 0.0f, 1.0f, 0);
  mStepByte = 0;
}

void uWp79::breakMontage() {
  setMontageMode(wp_em45::kModeDamaged);
  mStepByte = 1;
}
