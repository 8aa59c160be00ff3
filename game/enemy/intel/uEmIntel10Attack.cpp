// The common enemy intel's attack choice: whether to attack now (timers, the
// gate of the current action, the line of fire), which attack by weapon
// kind, distance, angles, the target's level and chance, or a repositioning
// move; the attack gate that takes the enemy manager's attack token; the
// variant of an enemy riding a vehicle; and the attack ranges.
#include <cmath>
#include <initializer_list>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"

namespace emintel10attack {
// getAttackRange maps a kind outside 0 to 17 to row 0, so kRange needs a row for each index below
// this number.
constexpr s32 kKindNum = 18;
// mNear answers getAttackRange(false), the limit the attack choice tests against; mFar answers
// getAttackRange(true). In no row is mNear the smaller: kind 0 has 540 against 100.
struct Range {
  f32 mNear, mFar;
};
// Indexed by weapon kind, so the order of the rows matters. getAttackRange overrides some entries
// for riders, area keepers and certain kinds.
constexpr Range kRange[kKindNum] = {
    {540, 100},  {950, 100},  {800, 100},   {1600, 1600}, {9000, 1000}, {550, 300},
    {1400, 1400}, {800, 200}, {450, 200},   {650, 230},   {470, 210},   {5000, 2000},
    {4000, 4000}, {380, 200}, {850, 100},   {1800, 150},  {14000, 3000}, {4000, 4000},
};
// One level row: the distance band and the chance divisor.
struct Row {
  f32 mLow, mHigh;
  u32 mDivisor;
  // Both ends belong to the band: with {640, 740, 8} a distance of exactly 740 still counts.
  bool holds(f32 d) const { return d >= mLow && d <= mHigh; }
};
// Levels 0-3, 4-6, 7-9 and 10 take one row each. At distance 600 a level 5 target is outside the
// band (640-740), while at level 8 the band starts at 550 and the dash has a chance of 1 in 4.
const Row& dashRow(s32 l) {
  static constexpr Row rows[] = {{640, 740, 8}, {640, 740, 5}, {550, 740, 4}, {500, 740, 2}};
  return rows[l <= 3 ? 0 : l <= 6 ? 1 : l <= 9 ? 2 : 3];
}
// For level 10 chooseStunRod takes just the band from here and draws its own chance of 4 in 5.
const Row& stunDashRow(s32 l) {
  static constexpr Row rows[] = {{550, 740, 5}, {550, 740, 3}, {550, 740, 2}, {550, 740, 2}};
  return rows[l <= 3 ? 0 : l <= 6 ? 1 : l <= 9 ? 2 : 3];
}
// The band stays the same at each level; the divisor alone raises the chance, from 1 in 16 at
// levels 0-3 to 1 in 3 at level 10.
const Row& dashCatchRow(s32 l) {
  static constexpr Row rows[] = {{200, 540, 16}, {200, 540, 12}, {200, 540, 6}, {200, 540, 3}};
  return rows[l <= 3 ? 0 : l <= 6 ? 1 : l <= 9 ? 2 : 3];
}
// The levels split differently here: 0-2, 3-4, 5-6, 7-9 and 10. Level 10 has divisor 1, and a
// number modulo 1 is 0, so its draw always succeeds. chooseVehicleAttack uses mHigh as its
// throwing limit.
const Row& throwRow(s32 l) {
  static constexpr Row rows[] = {{650, 850, 3}, {550, 950, 2}, {550, 1000, 3}, {550, 1000, 2}, {550, 1000, 1}};
  return rows[l <= 2 ? 0 : l <= 4 ? 1 : l <= 6 ? 2 : l <= 9 ? 3 : 4];
}
// Player state bits: the aim states of state word B.
constexpr u32 kAimOn = 0x100 | 0x400, kAimOff = 0x200 | 0x800;
constexpr s32 kPlActRun = 5;
constexpr u32 kItemShield = 277;
constexpr s32 kSoundReposition = 313;
constexpr f32 kNearMelee = 160.0f;
// The fuse left (seconds) below which a lit charge is put out behind cover,
// thrown, or carried in a dash.
constexpr f32 kFusePutOut = 3.0f, kFuseThrow = 2.9f, kFuseDash = 4.5f;

// A start request already counts as lit, so the choice does not post 42 again while the lighting
// is still pending. litChargeFuse is stricter and wants the charge started.
bool isLit(uWeapon* w) {
  if (uWp54* charge = w ? w->castTo<uWp54>() : nullptr) return charge->mbStarted || charge->mbStartRequest;
  if (uWp6c* bottle = w ? w->castTo<uWp6c>() : nullptr) return bottle->mbStarted || bottle->mbStartRequest;
  return false;
}
// A lit timed charge's fuse left, or a negative value for anything else.
f32 litChargeFuse(uWeapon* w) {
  // Zero is a valid fuse, so callers must test for fuse >= 0 before they compare it with a limit;
  // a uWp6c gives -1 even when lit.
  uWp54* charge = w ? w->castTo<uWp54>() : nullptr;
  return charge && charge->mbStarted ? charge->mTimer : -1.0f;
}
bool isBomb(uWeapon* w) { return w && (w->castTo<uWp6c>() || w->castTo<uWp54>()); }
bool isInList(s32 v, std::initializer_list<s32> list) {
  for (s32 x : list)
    if (x == v) return true;
  return false;
}
// Forward axes of two units point the same way (positive dot product).
bool faceSameWay(const uCoord* a, const uCoord* b) { return std::cos(a->getAngleY() - b->getAngleY()) > 0.0f; }
}  // namespace emintel10attack

using namespace emintel10attack;

// The cases run from the most special to the table: a rider's range depends on the mount alone,
// whatever weapon is held.
f32 uEmIntel10::getAttackRange(bool far) {
  const uEm10* em = getEm10();
  if (!em) return 0.0f;
  if (em->mpSkarnUnit.get()) return far ? 150.0f : em->mSkarnType == 1 ? 250.0f : 420.0f;
  s32 kind = getWepKind();
  // Empty hands with weapons left and original type 6 are measured as kind 6, so the range is 1400
  // and not 540, and the overrides for kind 6 below apply too.
  if (kind == 0 && em->mWepNum > 0 && em->mWepTypeOrg == 6) kind = 6;
  if (kind < 0 || kind >= kKindNum) kind = 0;
  if (kind == 0 && em->getKindId() == uEm10::kKindEm13) return 400.0f;
  // These values replace the table's for both near and far. For kind 3 that raises 1600 to 5000,
  // for kind 4 it lowers the near 9000 to 5000. Area keeping is tested first and wins over riding
  // a vehicle.
  if (kind == 3 || kind == 4 || kind == 6) {
    if (em->mAreaKeepType == 1) return 5000.0f;
    if (em->mThinkAttr & kAttrVehicle) return 4000.0f;
  }
  // The longer range lets chooseStunRod reach its second-weapon request (80) beyond the 850 of the
  // table.
  if (kind == 14 && hasSecondWeapon() && !far) return em->mAreaKeepType == 1 ? 5000.0f : 2500.0f;
  return far ? kRange[kind].mFar : kRange[kind].mNear;
}

bool uEmIntel10::hasSecondWeapon() const {
  const uEm10* em = getEm10();
  return em && em->mWepNum > 0 && em->mSubBomb != 0;
}

// Asking has a side effect: an item the manager no longer lists, or a missing manager, clears
// mpLastThrown. The attack rules hold back the next throw or weapon change while this answers
// true.
bool uEmIntel10::thrownItemCounts() {
  uEm10* em = getEm10();
  uPawn* item = em ? em->mpLastThrown.get() : nullptr;
  sItem* items = sItem::get();
  if (item && items && items->isManaged(item)) return true;
  if (em) em->mpLastThrown = nullptr;
  return false;
}

// The attack slot is taken last, so a choice that comes to nothing takes none. The owner needs no
// null check here, because chooseAttack answers true only with one.
bool uEmIntel10::tryAttack() {
  if (!chooseAttack()) return false;
  const uEm10* em = getEm10();
  const u32 kind = em->getKindId();
  if (kind == uEm10::kKindEm23 || kind == uEm10::kKindEm24) return true;
  // These weapon kinds attack without a slot, as do the two unit kinds above.
  if (isInList(getWepKind(), {3, 4, 6, 11, 16, 17})) return true;
  // Walks, a new decision and the weapon requests 41 and 42 are not blows, so they pass without a
  // slot as well.
  if (isInList(mThinkReqNo, {2, 6, 41, 42, kReqDecide})) return true;
  sEnemy* enemies = sEnemy::get();
  return enemies && enemies->takeAttackSlot(getTargetPlayer());
}

// The common way out when no attack fits. Outside actions 0 and 1, or before 90 frames, it posts
// nothing and the current action runs on.
bool uEmIntel10::endRule() {
  if ((mOwnerAction == 0 || mOwnerAction == 1) && mActionTimer > 90.0f) return post(kReqDecide);
  return false;
}

// The timer is set even when endRule posts nothing. It keeps a failed draw from being repeated at
// the very next think, which would soon make a chance of 1 in 8 succeed anyway.
bool uEmIntel10::coolThenEnd(f32 frames) {
  mCoolTimer = frames;
  return endRule();
}

bool uEmIntel10::reposition(s32 no) {
  post(no);
  if (chance(8)) getEm10()->playVoice(kSoundReposition);
  return true;
}

// Tests run from cheap and general to specific: timers, evasion, gate, weapon in hand, line of
// fire, angles, range, then the choice by kind. True means the think is settled, which need not be
// a posted attack: an evasion or a charge put out also answers true.
bool uEmIntel10::chooseAttack() {
  uEm10* em = getEm10();
  if (!em) return false;
  if (em->mThinkAttr & kAttrVehicle) return chooseVehicleAttack();
  if (!getTargetPawn() || mThinkMode != kThinkCombat) return false;
  if (hasGotoOrder() && (em->mThinkAttr & kAttrGotoQuiet)) return false;
  const s32 l = getTargetLevel();
  const s32 kind = getWepKind();
  // The eager attribute skips both the 20-frame minimum and the cool timer.
  if (!(em->mThinkAttr & kAttrEager)) {
    if (mActionTimer <= 20.0f) return false;
    // The exempt draw again without waiting: skilled targets' opponents (level 9 and up) with the
    // listed kinds, and kinds 0 and 10 when riding or with no weapons left. For them the pause set
    // by coolThenEnd has no effect here.
    const bool coolExempt = (l >= 9 && isInList(kind, {1, 2, 5, 7, 8, 9})) ||
                            ((kind == 0 || kind == 10) && (em->mpSkarnUnit.get() || em->mWepNum <= 0));
    if (mCoolTimer > 0.0f && !coolExempt) return false;
  }
  if ((kind == 7 || kind == 11 || (kind == 0 && em->getKindId() == uEm10::kKindEm12)) && tryEvade()) return true;
  // A gate answer of 0 or 1 is final; -1 alone lets the choice go on.
  const s32 gate = passGate(l);
  if (gate >= 0) return gate != 0;
  // The target pawn may be something other than a live player. The choosers called further down
  // use the target player without a null check and rely on this test.
  uPlayer* target = getTargetPlayer();
  if (!target || target->mHoldOffTimer > 0.0f) return false;
  // Comes before the line of fire, since taking a weapon in hand needs no clear line.
  if (const s32 take = takeWeaponRule(); take >= 0) return take != 0;
  if (!checkLineOfFire(false, false, true)) return onBlockedLine();
  // An unlit bomb is lit first (42). A lit charge with 2.9 seconds or less is thrown at once (84),
  // ahead of the angle and range tests below, which could otherwise hold it back until the fuse
  // ends.
  if (kind == 6) {
    uWeapon* held = em->mpWeapon.get() ? em->mpWeapon.get()->castTo<uWeapon>() : nullptr;
    if (isBomb(held) && !isLit(held)) return post(42);
    const f32 fuse = litChargeFuse(held);
    if (fuse >= 0.0f && fuse <= kFuseThrow) return post(84);
  }
  if ((target->mStateA & uPlayer::kStateAExempt) ||
      ((target->mStateA & uPlayer::kStateAFacesAway) && !facesOwner(target, 80.0f)))
    return false;
  // Comes before the test for a target ahead, because the mounted choice has attacks for a target
  // behind too.
  if (em->mpSkarnUnit.get() && (em->mSkarnType == 1 || em->mSkarnType == 2)) return chooseSkarnAttack();
  const f32 ahead = l >= 9 ? 100.0f : 80.0f;
  if (!isAhead(target, ahead)) {
    // These kinds may go on with a target outside the front angle; kind 5 may do so within 200.
    const bool shoots = isInList(kind, {3, 4, 11, 15, 17}) || (kind == 5 && mTargetDist <= 200.0f);
    if (!shoots) return false;
  }
  if (mTargetDist > getAttackRange(false)) return endRule();
  return chooseByKind(l);
}

// Judges by the owner's current action whether it may be left for an attack. Chances are drawn
// anew at each call, and a higher target level loosens them.
s32 uEmIntel10::passGate(s32 l) {
  const uEm10* em = getEm10();
  const f32 d = mTargetDist, r = getAttackRange(false);
  const s32 kind = getWepKind();
  s32 action = mOwnerAction;
  // A runner that prefers running and follows a goto order is judged like a walker: the range
  // decides and not the 1 in 10 draw of action 6.
  if (action == 6 && (em->mThinkAttr & kAttrRunPref) && hasGotoOrder()) action = 2;
  switch (action) {
    case 0: case 1:
      if (d > r) return 0;
      return l >= 7 || chance(3) ? -1 : 0;
    case 6:
      if (d > r + 300.0f) return 0;
      // From level 7 a runner goes on to attack, with kind 11 just 1 time in 10. Below that, 9 of
      // 10 calls do nothing; the tenth attacks with kind 11 and decides anew with other kinds.
      if (l >= 7) return kind != 11 || chance(10) ? -1 : 0;
      if (!chance(10)) return 0;
      return kind == 11 ? -1 : s32(post(kReqDecide));
    case 2: case 3: case 4: case 5:
      return d <= kNearMelee || d < r ? -1 : 0;
    case 7:
      // With a range of 800, a distance of 850 or more decides anew, 740 up to 850 goes on 1 time
      // in 10 below level 9, and anything nearer goes on at once.
      if (d >= r + 50.0f) return s32(post(kReqDecide));
      if (d >= r - 60.0f && l < 9) return chance(10) ? -1 : 0;
      return -1;
    case 8:
      return isAhead(getTargetPawn(), 80.0f) ? -1 : 0;
    case 10: case 11:
      if (d > r) return 0;
      return l >= 9 || chance(4) ? -1 : 0;
    default:
      return -1;
  }
}

// Applies just to empty hands on foot with weapons left; otherwise -1 hands the choice back.
s32 uEmIntel10::takeWeaponRule() {
  uEm10* em = getEm10();
  if (getWepKind() != 0 || em->mpSkarnUnit.get() || em->mWepNum <= 0) return -1;
  if (thrownItemCounts()) {
    mCoolTimer = 10.0f;
    return 0;
  }
  if (chance(8)) return s32(post(41));
  // Original type 6 waits 10 frames and draws again for its next weapon, where other types go on
  // and fight with bare hands.
  if (em->mWepTypeOrg == 6) {
    mCoolTimer = 10.0f;
    return 0;
  }
  return -1;
}

// Putting out the charge posts no request but still answers true. The cast needs no check: a fuse
// of 0 or more comes from a uWp54 alone.
bool uEmIntel10::onBlockedLine() {
  uEm10* em = getEm10();
  uWeapon* held = em->mpWeapon.get() ? em->mpWeapon.get()->castTo<uWeapon>() : nullptr;
  const f32 fuse = litChargeFuse(held);
  if (getWepKind() == 6 && fuse >= 0.0f && fuse <= kFusePutOut) {
    held->castTo<uWp54>()->putOut();
    return true;
  }
  // These actions carry on despite the blocked line; the others are given up for a new decision.
  if (isInList(mOwnerAction, {2, 3, 4, 5, 6, 8, 9})) return false;
  return post(kReqDecide);
}

bool uEmIntel10::chooseSkarnAttack() {
  const uEm10* em = getEm10();
  uPawn* target = getTargetPawn();
  const f32 d = mTargetDist;
  if (em->mSkarnType == 1) {
    // The slack of 50 lets type 1 attack up to 300, since its range is 250.
    if (d > getAttackRange(false) + 50.0f) return false;
    const bool front = cSub::getDirectionQuadrant(em->mPos, target->mPos, em->getAngleY()) == 0;
    // In front, 99 comes 2 times in 3; the remaining third falls through and is split evenly
    // between 97 and 96.
    if (front && ZeRandom::next() % 3 != 0) return post(99);
    return post(ZeRandom::next() % 2 ? 97 : 96);
  }
  // Ahead there is a gap: up to 240 a close attack, from 350 to 420 the 105, and in between
  // nothing.
  if (isAhead(target, 90.0f)) {
    if (d <= 240.0f) return post(ZeRandom::next() % 4 != 0 ? 101 : 103);
    if (d >= 350.0f && d <= 420.0f) return post(105);
    return false;
  }
  if (d <= 280.0f) return post(ZeRandom::next() % 2 ? 104 : 102);
  return false;
}

// Kinds without a case, such as 0, 10 and 12, fight with bare hands.
bool uEmIntel10::chooseByKind(s32 l) {
  switch (getWepKind()) {
    case 1: return chooseOneHand(l);
    case 2: return chooseBothHands(l);
    case 3: case 4: return chooseBow();
    case 5: return chooseChain();
    case 6: return chooseBomb();
    case 7: return chooseSpear(l);
    case 8: return chooseShield();
    case 9: return chooseTorch();
    case 11: case 17: return chooseGun();
    case 13: return checkLineOfFire(true, false, false) ? post(mTargetDist <= 230.0f ? 92 : 91) : false;
    case 14: return chooseStunRod(l);
    case 15: return chooseGatling();
    case 16: return chooseMountedGun();
    default: return chooseBareHands(l);
  }
}

bool uEmIntel10::targetRuns() const {
  const uPlayer* p = getTargetPlayer();
  return p && p->mActionNo == kPlActRun;
}

// The bands are tested in order and the first that holds decides. At level 5 and distance 700 both
// the dash and the throw fit, but a failed dash draw ends in a pause and does not try the throw.
// Between 180 and 220 nothing fits.
bool uEmIntel10::chooseOneHand(s32 l) {
  const uEm10* em = getEm10();
  const uPlayer* target = getTargetPlayer();
  const f32 d = mTargetDist;
  if (d > 220.0f && d < 330.0f) return post(targetRuns() ? 48 : 2);
  if (d <= 180.0f)
    return post((target->mStateA & uPlayer::kStateAFacesAway) || facesOwner(target, 70.0f) ? 48 : 151);
  if (const Row& dash = dashRow(l); dash.holds(d)) return chance(dash.mDivisor) ? post(49) : coolThenEnd(10.0f);
  if (const Row& th = throwRow(l); th.holds(d)) {
    if (em->mAreaKeepType != 1 && !facesOwner(target, 70.0f)) return reposition(6);
    if (em->mThinkAttr & kAttrNoThrow) return endRule();
    return chance(th.mDivisor) ? post(84) : coolThenEnd(10.0f);
  }
  return endRule();
}

bool uEmIntel10::chooseBothHands(s32 l) {
  const f32 d = mTargetDist;
  if (d <= 240.0f || (d <= 300.0f && targetRuns())) return post(54);
  if (const Row& dash = dashRow(l); dash.holds(d)) return chance(dash.mDivisor) ? post(55) : coolThenEnd(10.0f);
  return endRule();
}

// Shoots when the target faces the owner within 70 degrees or the owner keeps an area; otherwise
// it moves for a better angle.
bool uEmIntel10::chooseBow() {
  const uEm10* em = getEm10();
  const bool bowgun = getWepKind() == 3;
  if (em->mAreaKeepType == 1 || facesOwner(getTargetPawn(), 70.0f)) return post(bowgun ? 56 : 57);
  if (mTargetDist > 600.0f) return reposition(6);
  if (!bowgun) return reposition(2);
  return reposition(ZeRandom::next() % 3 != 0 ? kReqDecide : 2);
}

bool uEmIntel10::chooseChain() {
  const f32 d = mTargetDist;
  const f32 h = std::fabs(getTargetPawn()->mPos.y - getEm10()->mPos.y);
  if (d <= 160.0f) return post(44);
  if (d <= 250.0f && h <= 100.0f && chance(2)) return post(52);
  if (d >= 450.0f && chance(3)) return post(53);
  return coolThenEnd(1.0f);
}

bool uEmIntel10::chooseBomb() {
  uEm10* em = getEm10();
  uPlayer* target = getTargetPlayer();
  const f32 d = mTargetDist;
  // The target is already known to be ahead, so facing the same way means the owner is at its
  // back.
  if (d <= 150.0f && faceSameWay(em, target) && !isTargetBlocked() && !target->hasItem(kItemShield)) return post(86);
  if (em->mAreaKeepType == 1 || facesOwner(target, 70.0f)) {
    uWeapon* held = em->mpWeapon.get() ? em->mpWeapon.get()->castTo<uWeapon>() : nullptr;
    // Fuses up to 2.9 were thrown in chooseAttack, so this covers those above 2.9 and up to 4.5
    // seconds.
    if (const f32 fuse = litChargeFuse(held); fuse >= 0.0f && fuse <= kFuseDash)
      return post(checkLineOfFire(true, false, false) && d < 800.0f ? 86 : 84);
    return chance(2) ? post(84) : coolThenEnd(10.0f);
  }
  return reposition(6);
}

bool uEmIntel10::chooseSpear(s32 l) {
  const uEm10* em = getEm10();
  uPlayer* target = getTargetPlayer();
  const f32 d = mTargetDist;
  const bool faceToFace = isAhead(target, 45.0f) && facesOwner(target, 45.0f);
  if (d >= 200.0f && d <= 350.0f && chance(4) && faceToFace) return post(88);
  if (d <= 210.0f) {
    if (facesOwner(target, 45.0f) || chance(5)) return post(48);
    // Reached when the target does not face the owner within 45 degrees. faceToFace is then false,
    // so the next test ends in endRule with this pause set.
    mCoolTimer = 5.0f;
  }
  if (d <= 310.0f) return faceToFace ? post(89) : endRule();
  if (d < 600.0f) return endRule();
  // From 600 on, 4 draws in 5 go to the dash (90) and the fifth to a throw, which also needs a
  // height difference of at most 150.
  if (ZeRandom::next() % 5 != 0) {
    if (!checkLineOfFire(true, false, false)) return false;
    if (!facesOwner(target, 60.0f)) {
      if (chance(8)) getEm10()->playVoice(kSoundReposition);
      return endRule();
    }
    return chance(l >= 7 ? 2 : 4) ? post(90) : coolThenEnd(10.0f);
  }
  if (em->mAreaKeepType == 1 || facesOwner(target, 70.0f)) {
    if (em->mThinkAttr & kAttrNoThrow) return endRule();
    return std::fabs(target->mPos.y - em->mPos.y) <= 150.0f ? post(84) : endRule();
  }
  return reposition(6);
}

bool uEmIntel10::chooseShield() {
  const f32 d = mTargetDist;
  if (d <= 260.0f) return post(91);
  // The upper end is the kind's range of 450, tested in chooseAttack.
  if (d >= 300.0f) return chance(5) ? post(92) : coolThenEnd(2.0f);
  return endRule();
}

bool uEmIntel10::chooseTorch() {
  const f32 d = mTargetDist;
  if (d >= 230.0f && d <= 350.0f) return post(ZeRandom::next() % 3 != 0 ? 93 : 95);
  // Also covers distances below 230, since just 230 to 350 was handled above.
  if (d <= 500.0f) return chance(2) ? coolThenEnd(5.0f) : post(93);
  if (d >= 550.0f && d <= 650.0f) {
    if (chance(3)) return post(94);
    mCoolTimer = 5.0f;
    return post(kReqDecide);
  }
  return endRule();
}

bool uEmIntel10::chooseGun() {
  const uPlayer* target = getTargetPlayer();
  if (mTargetDist <= 180.0f) return checkLineOfFire(true, false, false) ? post(79) : endRule();
  // A target with 1 life left is not shot at; the close blow above is still allowed.
  if (target->mLife == 1) return false;
  const sEnemy* enemies = sEnemy::get();
  if ((enemies && enemies->mArmyWaitFlag) || mGunStance == 2) return false;
  if (!thrownItemCounts()) {
    if (chance(8) && hasSecondWeapon()) return post(80);
    // A second draw for an aiming target: 1/8 plus 7/8 times 1/4 gives about 34 percent for the
    // second weapon, against 12.5 percent otherwise.
    if ((target->mStateB & uPlayer::kStateBAim) && chance(4) && hasSecondWeapon()) return post(80);
  }
  if (mGunStance == 4 && !checkLineOfFire(false, false, true)) return endRule();
  return post(64);
}

bool uEmIntel10::chooseStunRod(s32 l) {
  const uEm10* em = getEm10();
  const f32 d = mTargetDist;
  // A failed draw does not end the choice: up to 740 the dash band below can still hold.
  if (d > 450.0f && !thrownItemCounts() && hasSecondWeapon()) {
    if (em->mAreaKeepType == 1) {
      if (chance(2)) return post(80);
    } else {
      if (chance(8)) return post(80);
      mCoolTimer = 5.0f;
    }
  }
  if (d <= 180.0f) return checkLineOfFire(true, false, false) && post(50);
  if (const Row& dash = stunDashRow(l); dash.holds(d)) {
    if (!checkLineOfFire(true, false, false)) return false;
    if (l == 10) return ZeRandom::next() % 5 != 0 ? post(51) : coolThenEnd(5.0f);
    return chance(dash.mDivisor) ? post(51) : coolThenEnd(10.0f);
  }
  return endRule();
}

bool uEmIntel10::isAiming(const uPlayer* p) {
  // An off bit overrides an on bit, so a state with both does not count as aiming.
  return (p->mStateB & kAimOn) && !(p->mStateB & kAimOff);
}

bool uEmIntel10::chooseGatling() {
  uPlayer* target = getTargetPlayer();
  if (mTargetDist < 200.0f) return checkLineOfFire(true, false, false) ? post(79) : endRule();
  if (target->mLife == 1) return false;
  // Against an aiming target it looks for another active player in range who is neither exempt nor
  // aiming, and switches to the first one found. With none, it does nothing or uses the second
  // weapon.
  if (isAiming(target)) {
    const f32 r = getAttackRange(false);
    const sPlayer* players = sPlayer::get();
    for (s32 i = 0; players && i < s32(kPlayerNum); ++i) {
      uPlayer* p = players->isPlayerActive(i) ? players->getPlayer(i) : nullptr;
      if (!p || p == target || (p->mStateA & uPlayer::kStateAExempt) || isAiming(p) || distToUnit(p) > r) continue;
      setTarget(p);
      return post(67);
    }
    if (thrownItemCounts() || chance(2)) return false;
    return hasSecondWeapon() && post(80);
  }
  // The flag is cleared as it is read, so one change of target brings 67 once and later calls go
  // on to the requests below.
  if (mbTargetChanged) {
    mbTargetChanged = 0;
    return post(67);
  }
  if (thrownItemCounts()) return post(64);
  if (chance(3) && hasSecondWeapon()) return post(80);
  return post(64);
}

bool uEmIntel10::chooseMountedGun() {
  if (thrownItemCounts()) {
    mCoolTimer = 10.0f;
    return false;
  }
  if (isAhead(getTargetPawn(), 45.0f) && chance(2)) return post(84);
  return coolThenEnd(10.0f);
}

bool uEmIntel10::chooseBareHands(s32 l) {
  uEm10* em = getEm10();
  const uPlayer* target = getTargetPlayer();
  const f32 d = mTargetDist;
  const u32 unitKind = em->getKindId();
  if (unitKind == uEm10::kKindEm13) return d <= 130.0f ? post(46) : d >= 300.0f ? post(47) : endRule();
  const bool em12 = unitKind == uEm10::kKindEm12;
  // Tested before the close attacks, so from 200 to 240 the dash rule decides and they are left to
  // distances below 200.
  if (const Row& dash = dashCatchRow(l); dash.holds(d)) {
    if (!facesOwner(target, 70.0f)) {
      if (chance(16)) em->playVoice(kSoundReposition);
      return endRule();
    }
    if (chance(dash.mDivisor)) return post(152);
    mCoolTimer = 5.0f;
    return em->mAreaKeepType == 1 ? false : post(2);
  }
  if (d > 240.0f) return endRule();
  if (em12 && em->hasHeadGear()) return post(45);
  // With the target's back turned, a kKindEm12 owner must be within 100 to post 43; other kinds
  // may do so from anywhere left here.
  if (target->mStateA & uPlayer::kStateAFacesAway) return em12 && d > 100.0f ? endRule() : post(43);
  if (em12 && chance(3)) return post(45);
  return post(151);
}

bool uEmIntel10::chooseVehicleAttack() {
  uEm10* em = getEm10();
  uPawn* target = getTargetPawn();
  if (!em || !target) return false;
  // Ten frames suffice here, against 20 on foot; the eager attribute again skips both timers.
  if (!(em->mThinkAttr & kAttrEager) && (mActionTimer <= 10.0f || mCoolTimer > 0.0f)) return false;
  if (const sObjModel* objects = sObjModel::get())
    if (const uOmJeep* jeep = objects->findJeep();
        jeep && cSub::isYawInRange(em->mPos, target->mPos, jeep->getAngleY(), 100.0f * cSub::kPi / 180.0f))
      return false;
  if (const s32 take = takeWeaponRule(); take >= 0) return take != 0;
  const s32 kind = getWepKind();
  uWeapon* held = em->mpWeapon.get() ? em->mpWeapon.get()->castTo<uWeapon>() : nullptr;
  if (kind == 6 && isBomb(held) && !isLit(held)) return post(42);
  if (!isAhead(target, 80.0f) && !isInList(kind, {3, 4, 11, 15, 17})) return false;
  if (mTargetDist > getAttackRange(false)) return false;
  switch (kind) {
    case 1:
      // The kind's range of 950 was tested above, so this limit bites at levels 0 to 2, where
      // mHigh is 850.
      if (mTargetDist > throwRow(getTargetLevel()).mHigh || (em->mThinkAttr & kAttrNoThrow)) return false;
      return post(85);
    case 3:
      if (chance(2)) return post(56);
      // The low three bits give 0 to 7, so the pause is 3 to 10 frames.
      mCoolTimer = f32(3u + (ZeRandom::next() & 7u));
      return false;
    case 6: return post(85);
    case 16:
      if (chance(2)) return post(85);
      mCoolTimer = 10.0f;
      return false;
    default: return false;
  }
}
