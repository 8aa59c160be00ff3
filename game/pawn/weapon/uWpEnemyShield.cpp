// How an enemy shield takes a hit: its damage, the parts that fall, and
// the shield units uWp60 and uWp63 that apply it every frame; the shotgun
// arm uWp61's hits.
#include "game/pawn/weapon/uWpEnemyShield.h"

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/view/effect/sNoxEffect.h"

namespace wp_enemy {

namespace {

// The distances that decide the damage of a close hit and of a blast.
constexpr f32 kBlastNear = 260.0f, kCloseNear = 300.0f, kBlastPlayerFar = 600.0f;

}  // namespace

// Pierce outranks close, and close outranks blast, so only the first matching rule applies. For
// 100 points, a pierce gives 80; a blast from 600 or farther gives 50 if a player caused it,
// otherwise 80. A close hit beyond 300 keeps its full points.
s32 shieldDamage(s32 points, u32 flags, f32 distance, bool attackerIsPlayer) {
  s32 d = points;
  if (flags & kHitPierce) {
    d = s32(f32(points) * 0.8f);
  } else if (flags & kHitClose) {
    if (distance <= kCloseNear) d = kShieldCrushDamage;
  } else if (flags & kHitBlast) {
    if (distance <= kBlastNear)
      d = kShieldCrushDamage;
    else if (attackerIsPlayer && distance >= kBlastPlayerFar)
      d = s32(f32(points) * 0.5f);
    else
      d = s32(f32(points) * 0.8f);
  }
  // Tested last and outside the chain, so a crush flag overrides even a reduced pierce.
  if (flags & (kHitCrushA | kHitCrushB)) d = kShieldCrushDamage;
  return d;
}

// These are plain numeric ranges, not bit tests: 65 to 127, like anything below 8 or above 1024,
// gives variant 0.
u32 shieldBreakVariant(u32 damageKind) {
  if (damageKind >= 8 && damageKind <= 64) return 1;
  if (damageKind >= 128 && damageKind <= 1024) return 2;
  return 0;
}

// Parts count from 1 while points and mask bits count from 0. A full list drops only the report;
// the part is still gone and counted.
void ShieldParts::take(u32 part, u8 effectPart, Removal (&out)[kRemovalMax], u32& num) {
  mPoints[part - 1] = 0;
  mMask &= ~(1u << (part - 1));
  ++mBreakCount;
  if (num < kRemovalMax) out[num++] = {u8(part), effectPart};
}

// Returns how many parts fell. If part 3 has 50 points and takes 60 while 2 and 4 are already
// gone, part 3 falls, part 1 loses its last support, and the result is 2. A result of 0 covers
// both a part that held and one already gone.
u32 ShieldParts::hit(u32 part, s32 damage, Removal (&out)[kRemovalMax]) {
  if (!stands(part)) return 0;
  mPoints[part - 1] -= damage;
  if (mPoints[part - 1] > 0) return 0;
  u32 num = 0;
  // Marks only the part that was struck, not those that fall with it.
  mLastBroken = 1u << (part - 1);
  take(part, u8(part), out, num);
  // Part 1 rests on parts 2-4, parts 8 and 9 on parts 5-7.
  if (stands(1) && !stands(2) && !stands(3) && !stands(4)) take(1, 1, out, num);
  if (!stands(5) && !stands(6) && !stands(7))
    for (u32 p = 8; p <= 9; ++p)
      if (stands(p)) take(p, u8(part), out, num);
  return num;
}

// Takes exactly this part: the support rules of hit are not applied and mLastBroken is untouched.
bool ShieldParts::remove(u32 part) {
  if (!stands(part)) return false;
  Removal unused[kRemovalMax];
  u32 num = 0;
  take(part, u8(part), unused, num);
  return true;
}

}  // namespace wp_enemy

// ---- The shield units.

namespace wp_enemy {

namespace {

constexpr f32 kFallTime = 1.0f;
constexpr s32 kSeHold = 0, kSeBreak = 1;
constexpr u32 kEffectPartOne = 3, kEffectFall = 4;
constexpr s32 kJointPartOne = 1;
// A record marks the shield weak: a strong strike (first flag byte bits 6-7)
// from this close, or a close hit.
constexpr u32 kStrongStrike = 0xC0;
// Compared with the record's own attack length, not with the distance stepShield measures.
constexpr f32 kWeakNear = 300.0f;
// The effect a shotgun arm leaves when it goes: (0, 0, 20, 0).
constexpr u32 kArmGoneList = 20;

s32 spawnOn(uItem& unit, u32 list, u32 variant, s32 joint) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(effectKeyOf(list, variant), &unit, joint) : 0;
}

void resetHolder(uItem& unit) {
  if (uEm10* holder = unit.getParent() ? unit.getParent()->castTo<uEm10>() : nullptr)
    holder->resetWeaponState();
}

// The attacker's damage kind is its class parameter's drop item; until that
// table is read, every attacker counts as kind 0.
u32 damageKindOf(const DmgInfo*) { return 0; }

// One frame of either shield. A live shield takes hits and set-up removals, then may enter the
// fallen state, which waits out kFallTime before erasure; a break request goes to the broken state
// instead, where only the steps above the state checks still run.
template <class Shield>
void stepShield(Shield& s) {
  // The qualified call reaches the base step; a plain moveActive would come back into this
  // function without end.
  s.uWeapon::moveActive();
  s.mbWeak = 0;
  s.mParts.mLastBroken = 0;
  // Damage node p belongs to part p, so a lost part stops taking hits; node 0 is left alone.
  for (u32 p = 1, used = s.mHit.getUsedCount(); p <= kShieldPartNum && p < used; ++p)
    s.mHit.enableDamageNode(p, s.mParts.stands(p), 0, ~0u);
  const u8 state = stateOf(s);
  if (state == Shield::kStateFallen) {
    s.mFallTimer += s.getItemStep();
    if (s.mFallTimer < kFallTime) return;
    resetHolder(s);
    s.requestErase();
    return;
  }
  if (state != Shield::kStateLive) return;
  // Handled before the hit record, so a requested break ignores any hit of the same frame.
  if (s.mbBreakNow) {
    s.onBroken();
    setStateOf(s, Shield::kStateBroken);
    return;
  }
  const DmgInfo* record = s.mHit.getDmgInfo();
  const uCoord* attacker = record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
  if (attacker && attacker != &s) {
    ZeVector3 from, at;
    attacker->copyPos(&from);
    s.copyPos(&at);
    const f32 dx = from.x - at.x, dy = from.y - at.y, dz = from.z - at.z;
    const f32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const bool byPlayer = attacker->isKindOf(&uPlayer::DTI);
    const s32 d = shieldDamage(record->DmgPoint, record->Attribute2, distance, byPlayer);
    // The same damage goes to the shield's overall life here and to the struck part below; either
    // can bring the shield down.
    s.damage(d, record->MutekiTimer);
    if (((record->Attribute1 & kStrongStrike) && record->mAttackLength <= kWeakNear) ||
        (record->Attribute2 & kHitClose))
      s.mbWeak = 1;
    const u32 part = u32(s.mHit.getPartNo(record->NodeNo));
    ShieldParts::Removal fell[ShieldParts::kRemovalMax];
    const u32 num = s.mParts.hit(part, d, fell);
    // A hit on a part that is already gone makes neither sound.
    if (num == 0 && s.mParts.stands(part)) s.playSe(kSeHold);
    if (num > 0) s.playSe(kSeBreak);
    for (u32 n = 0; n < num; ++n) {
      if (fell[n].mPart == 1)
        spawnOn(s, Shield::kEffectList, kEffectPartOne, kJointPartOne);
      else
        s.spawnBreakEffect(damageKindOf(record), fell[n].mEffectPart);
    }
    // Brings the set-up mask in line with the parts: with only part 3 gone it becomes 4. The
    // removal below then finds nothing left to take this frame.
    if (num > 0) s.mSetUpBroken = ~s.mParts.mMask & kShieldPartMask;
  }
  // Only a part the set-up marks broken that still stands is taken.
  const u32 setUpStanding = s.mSetUpBroken & s.mParts.mMask & kShieldPartMask;
  if (!(s.mRequestByte & cNetRecordItemState::kExplodeRequest) && setUpStanding != 0)
    for (u32 p = 1; p <= kShieldPartNum; ++p)
      if (((s.mSetUpBroken >> (p - 1)) & 1u) && s.mParts.remove(p)) s.spawnBreakEffect(0, p);
  // Removals from the set-up count as breaks too, so enough of them end the shield with life
  // remaining.
  if (s.mLife <= 0 || s.mParts.mBreakCount >= kShieldBreakFall) {
    s.sendExplosion();
    spawnOn(s, Shield::kEffectList, kEffectFall, -1);
    s.setLife(0);
    s.mParts.mMask = 0;
    // The unit is hidden now but erased only after the fall time, and the holder's weapon state is
    // reset then as well.
    s.setDrawEnable(false);
    setStateOf(s, Shield::kStateFallen);
    s.mFallTimer = 0.0f;
    s.mbWeak = 1;
  }
}

// The immediate end: no fall delay. The effect is spawned at a position rather than on the unit,
// which is about to be erased.
template <class Shield>
void breakShield(Shield& s) {
  s.setLife(0);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    ZeVector3 at;
    s.copyPos(&at);
    effects->spawnById(effectKeyOf(Shield::kEffectList, kEffectFall), at);
  }
  resetHolder(s);
  s.playSe(kSeBreak);
  s.requestErase();
}

}  // namespace

}  // namespace wp_enemy

// The arm has no parts, so its single life value decides. Its end is checked only in a frame with
// a hit from another unit.
void uWp61::moveActive() {
  using namespace wp_enemy;
  uWeapon::moveActive();
  mbWeak = 0;
  mHit.enableAllDamageNodes(true, 0, ~0u);
  const DmgInfo* record = mHit.getDmgInfo();
  const uCoord* attacker = record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
  if (!attacker || attacker == this) return;
  // Unlike the shields, a strong strike weakens the arm from any distance.
  if ((record->Attribute1 & kStrongStrike) || (record->Attribute2 & (kHitCrushA | kHitClose))) mbWeak = 1;
  playSe(kSeHold);
  if (mLife > 0) return;
  resetHolder(*this);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    // Only word 2 is set; effectKeyOf would also put 5 in word 0 and select a different effect.
    sNoxEffect::EffectKey key;
    key.mWord[2] = kArmGoneList;
    ZeVector3 at;
    copyPos(&at);
    effects->spawnById(key, at);
  }
  requestErase();
}

void uWp60::moveActive() { wp_enemy::stepShield(*this); }
void uWp63::moveActive() { wp_enemy::stepShield(*this); }
void uWp60::onBroken() { wp_enemy::breakShield(*this); }
void uWp63::onBroken() { wp_enemy::breakShield(*this); }
// The part number is ignored: the damage kind alone picks the variant, and no particular joint is
// named.
void uWp60::spawnBreakEffect(u32 damageKind, u32) {
  wp_enemy::spawnOn(*this, kEffectList, wp_enemy::shieldBreakVariant(damageKind), -1);
}
// Differs from uWp60 only through this class's own kEffectList.
void uWp63::spawnBreakEffect(u32 damageKind, u32) {
  wp_enemy::spawnOn(*this, kEffectList, wp_enemy::shieldBreakVariant(damageKind), -1);
}
