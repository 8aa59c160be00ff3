// The common enemy intel's target choice (lock, hate, nearest, the enemy
// manager's focus players), its noticing of the target, its line-of-fire
// tests, the hate raised by player hits and the evasion of incoming attacks.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace emintel10target {
constexpr f32 kDegToRad = cSub::kPi / 180.0f;
constexpr s32 kSlotNum = 4;
// Seed of the search in chooseNearestTarget: a player at 100000 units or farther cannot win it by
// distance.
constexpr f32 kNearestStart = 100000.0f;
// Hate is clamped to 0..100 in onHit, and chooseTargetByHate acts only on the full value, so this
// number is both the ceiling and the trigger.
constexpr s32 kHateMax = 100;
constexpr s32 kLockPlayer0 = 4, kLockPlayer1 = 5;
constexpr s32 kTwoSlotStage = 204, kQuietStage = 100;
constexpr s32 kHardDifficulty = 3;
// Focus: the current target near enough keeps the owner on it.
constexpr f32 kFocusKeep = 350.0f, kFocusKeepAheadA = 400.0f, kFocusKeepAheadB = 450.0f;
constexpr f32 kFocusAngleA = 90.0f, kFocusAngleB = 80.0f;
constexpr f32 kCombatLoseExtra = 6000.0f;
constexpr f32 kNoticeAngle = 85.0f;
constexpr u32 kEnemyHurt = 1u << 11;
// A squared distance, 2500 * 2500, so that it can be compared with mPlDistSq without taking a
// root.
constexpr f32 kNearAwareSq = 6250000.0f;
// Line-of-fire heights, query kinds and masks. A mask with the top bit set
// names the surfaces a shot goes through (glass, nets); the stage query
// counts every other surface.
constexpr u32 kKindMove = 1, kKindSight = 2;
// The sight mask is the move mask without bit 0x1000. The two gun masks differ only in one bit,
// 0x400 against 0x800.
constexpr u32 kMaskMove = 0x3fffff00, kMaskSight = 0x3fffef00, kMaskGun = 0x80005400, kMaskGunRR = 0x80005800;
constexpr f32 kLowRaise = 20.0f, kBlockRaise = 40.0f;
constexpr s32 kAimJoint = 4;
constexpr s32 kSoundNotice = 302;
constexpr s32 kHeadPart = 2;
constexpr s32 kHeadBonus = 50;
constexpr s32 kScriptLift = 410;
constexpr u32 kActRolledDown = 0x8;  // the owner's action flag: down from a roll

bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}
cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }
bool isOnline() {
  const cGameSys* sys = gameSys();
  return sys && sys->mOnline != 0;
}
bool isActiveSlot(s32 n) {
  const cGameSys* sys = gameSys();
  return sys && sys->isActiveSlot(n);
}
// Null when there is no player manager or the slot has no active player. Life is not looked at, so
// a caller that needs a living target has to test mLife itself.
uPlayer* activePlayer(s32 n) {
  const sPlayer* players = sPlayer::get();
  return players && players->isPlayerActive(n) ? players->getPlayer(n) : nullptr;
}
// The amount of hate a hit by a weapon of these class bits gives.
s32 hateOfClass(u32 bits) {
  // The first match wins, so the order of the tests matters: class bits 0x4 and 0x10 together give
  // 35, not 80. A class with none of the listed bits gives 45.
  if (bits & 0x40) return 15;
  if (bits & (0x4 | 0x8000)) return 35;
  if (bits & 0x8) return 60;
  if (bits & (0x10 | 0x20)) return 80;
  return 45;
}
}  // namespace emintel10target

using namespace emintel10target;

// ---- Shared queries

bool uEmIntel10::isAhead(const uCoord* unit, f32 degrees) const {
  const uEnemy* owner = getOwner();
  return owner && unit && cSub::isYawInRange(owner->mPos, unit->mPos, owner->getAngleY(), degrees * kDegToRad);
}

bool uEmIntel10::facesOwner(const uCoord* unit, f32 degrees) const {
  const uEnemy* owner = getOwner();
  return owner && unit && cSub::isYawInRange(unit->mPos, owner->mPos, unit->getAngleY(), degrees * kDegToRad);
}

// Straight distance with height included. A missing owner or unit gives 0, which reads as "very
// near", so callers have to test the unit before they trust a small value.
f32 uEmIntel10::distToUnit(const uCoord* unit) const {
  const uEnemy* owner = getOwner();
  return owner && unit ? (unit->mPos - owner->mPos).length() : 0.0f;
}

// True about once in m calls. An m of 0 is taken as 1, which avoids a division by zero and makes
// the answer true on each call.
bool uEmIntel10::chance(u32 m) { return ZeRandom::next() % (m ? m : 1) == 0; }

// The intel and the owner each hold the target, and both are written here so that they stay in
// step.
void uEmIntel10::setTarget(uPawn* unit) {
  mpTargetPawn = unit;
  if (uEnemy* owner = getOwner()) owner->mpTarget = unit;
}

// ---- Target choice

s32 uEmIntel10::getTargetSlotNum() const {
  if (isOnline()) return kSlotNum;
  const uEm10* em = getEm10();
  if ((em && (em->mThinkAttr & kAttrTwoSlots)) || sItem::getStageNo() == kTwoSlotStage) return 2;
  return kSlotNum;
}

// A true result also promises that activePlayer(n) is not null, which chooseNearestTarget relies
// on when it reads the player without a test. At difficulty 3 computer partners are left out.
bool uEmIntel10::isTargetSlot(s32 n) const {
  if (!isActiveSlot(n)) return false;
  const uPlayer* p = activePlayer(n);
  return p && !(sInfoMan::getLiveDifficulty(0) == kHardDifficulty && p->mControlKind == uPlayer::kControlComputer);
}

// The order sets the priority: a lock beats full hate, full hate beats distance, and the focus can
// only override the nearest choice, since the hate branch returns before applyFocus.
void uEmIntel10::chooseTarget() {
  uEm10* em = getEm10();
  if (!em) return;
  const s32 n = getTargetSlotNum();
  // A lock on player 0 or 1 decides alone; other lock words mean no lock.
  if (em->mTargetLock == kLockPlayer0 || em->mTargetLock == kLockPlayer1) {
    // Lock word 5 gives slot 1. If that player is not active the old target stays, and the return
    // below still keeps the other rules from running.
    if (uPlayer* p = activePlayer(em->mTargetLock - kLockPlayer0)) setTarget(p);
    return;
  }
  if (chooseTargetByHate(n)) return;
  chooseNearestTarget(n);
  applyFocus();
}

bool uEmIntel10::chooseTargetByHate(s32 n) {
  uEm10* em = getEm10();
  s32 best = -1;
  // The >= lets the higher slot win a tie: with hate 100 in slots 0 and 1, slot 1 is chosen and
  // slot 0 is then cleared below.
  for (s32 i = 0; i < n; ++i)
    if (isTargetSlot(i) && (best < 0 || em->mHate[i] >= em->mHate[best])) best = i;
  // Hate short of the maximum has no effect on the choice: at 99 the method answers false and the
  // nearest player is taken.
  if (best < 0 || em->mHate[best] != kHateMax) return false;
  uPlayer* p = activePlayer(best);
  if (!p) return false;
  // The timers and the changed flag are touched only on a real change of target. The test has to
  // come before setTarget, after which the two pointers would be equal.
  if (p != getTargetPawn()) {
    mCoolTimer = 0.0f;
    if (em->getKindId() == uEm10::kKindEm24) mActionTimer = 100.0f;
    mbTargetChanged = 1;
  }
  setTarget(p);
  // All four slots are cleared, even when only n = 2 were searched, so the losers have to build up
  // hate from 0 again. The winner keeps its 100.
  for (s32 i = 0; i < kSlotNum; ++i)
    if (i != best) em->mHate[i] = 0;
  return true;
}

void uEmIntel10::chooseNearestTarget(s32 n) {
  uEm10* em = getEm10();
  const bool skipDying = em->getKindId() == uEm10::kKindEm14;
  f32 nearest = kNearestStart;
  // Slot 0 is the fallback: if no candidate passes the life test, the player in slot 0 becomes the
  // target when active, else the old target stays.
  s32 slot = 0;
  for (s32 i = 0; i < n; ++i) {
    if (!isTargetSlot(i)) continue;
    const uPlayer* p = activePlayer(i);
    // Kind kKindEm14 also passes over a player with exactly 1 life left. The other kinds skip only
    // those at 0 or below.
    if (p->mLife <= 0 || (skipDying && p->mLife == 1)) continue;
    const f32 d = distToUnit(p);
    if (d < nearest) {
      nearest = d;
      slot = i;
    }
  }
  if (uPlayer* p = activePlayer(slot)) setTarget(p);
}

// Runs after the nearest choice because it measures how near that fresh target is. The focus works
// only offline, below difficulty 3's rule, in combat think, and not during a quiet goto order.
void uEmIntel10::applyFocus() {
  uEm10* em = getEm10();
  sEnemy* enemies = sEnemy::get();
  if (!enemies || isOnline() || sInfoMan::getLiveDifficulty(0) == kHardDifficulty || mThinkMode != kThinkCombat) return;
  if (hasGotoOrder() && (em->mThinkAttr & kAttrGotoQuiet)) return;
  const u32 kind = em->getKindId();
  if (kind == uEm10::kKindEm13 || kind == uEm10::kKindEm23 || kind == uEm10::kKindEm24 ||
      (em->mThinkAttr & kAttrTwoSlots))
    return;
  uPawn* target = getTargetPawn();
  const f32 d = distToUnit(target);
  if (kind == uEm10::kKindEm14) {
    const sEnemy::FocusPlayer& focus = enemies->getFocusPlayer2();
    if (!focus.mFlag) {
      // checkNotice clears mbFocusAllowed, and it is set again only while the focus flag is down.
      // A focus that was already up when the enemy noticed its target therefore has no pull until
      // it has dropped once.
      mbFocusAllowed = 1;
      return;
    }
    if (!mbFocusAllowed) return;
    if (target && (d <= kFocusKeep || (d <= kFocusKeepAheadB && isAhead(target, kFocusAngleB)))) return;
    uPlayer* p = uEnemy::asPlayerIfAlive(focus.mpPlayer.get());
    // The line test stands first in the condition, so mbLineClear is refreshed even when there is
    // no living focus player to switch to.
    if (checkLineOfFire(false, false, false) && p && p != target) setTarget(p);
    return;
  }
  const sEnemy::FocusPlayer& focus = enemies->getFocusPlayer();
  if (!focus.mFlag) {
    mbFocusOn = 0;
    mbFocusAllowed = 1;
    return;
  }
  if (!mbFocusAllowed) return;
  if (em->mAreaKeepType == 1) return;
  // Example: a target at 380 units is kept if it is within 90 degrees ahead, but given up for the
  // focus player if it is behind. At 350 or less it is kept in any direction.
  if (target && (d <= kFocusKeep || (d <= kFocusKeepAheadA && isAhead(target, kFocusAngleA)))) return;
  if (uPlayer* p = uEnemy::asPlayerIfAlive(focus.mpPlayer.get())) {
    mbFocusOn = 1;
    setTarget(p);
  }
}

// ---- Hearing

// A shot carries all round, as far as the farthest band in which a noise
// is heard at all (2000): unlike sight it needs neither a facing nor a
// clear line. The humanoid notices the shooter as if it had seen him
// (combat think, its first request: it turns to him or decides anew).
void uEmIntel10::hearShot(uPlayer* shooter, const ZeVector3& at) {
  constexpr f32 kShotHeardSq = 2000.0f * 2000.0f;
  sEnemy* enemies = sEnemy::get();
  if (!enemies || !shooter) return;
  for (s32 n = 0; n < enemies->getWorkNum(); ++n) {
    uNoxModel* unit = enemies->getWork(n);
    uEm10* em = unit ? unit->castTo<uEm10>() : nullptr;
    if (!em || !em->isAlive() || em->mLife <= 0 || (em->mPos - at).lengthSq() > kShotHeardSq) continue;
    uEmIntel* intel = em->getIntel();
    uEmIntel10* brain = intel ? intel->castTo<uEmIntel10>() : nullptr;
    // An enemy already in combat think is left alone, so a shot heard does not pull it off its
    // present target.
    if (!brain || brain->mThinkMode == kThinkCombat) continue;
    // The target has to be set first, because checkNotice reads it. Forcing skips the sight tests
    // only: an enemy with kAttrNoNotice or a quiet goto order keeps its think mode although its
    // target has changed.
    brain->setTarget(shooter);
    brain->checkNotice(true);
  }
}

// ---- Noticing

bool uEmIntel10::checkNotice(bool forced) {
  uEm10* em = getEm10();
  uPawn* target = getTargetPawn();
  // The method answers true only when it enters combat and posts a first request. Staying in
  // combat and dropping out of it both give false, so the result does not tell whether the enemy
  // is in combat.
  if (!em || !target || (em->mThinkAttr & kAttrNoNotice)) return false;
  if (hasGotoOrder() && (em->mThinkAttr & kAttrGotoQuiet)) return false;
  const f32 d = distToUnit(target);
  if (mThinkMode == kThinkCombat) {
    // Weapon kind 16 gives up as soon as the target is out of sight range. The other kinds hold on
    // much longer: with mSightDist 1500 they go idle from 7500 units, and not at all while alerted
    // or marked kAttrKeepCombat.
    if (getWepKind() == 16) {
      if (d > em->mSightDist && !(d <= em->mSightDistNear && isAhead(target, kNoticeAngle))) mThinkMode = kThinkIdle;
    } else if (!em->mbAlert && !(em->mThinkAttr & kAttrKeepCombat) && d >= em->mSightDist + kCombatLoseExtra) {
      mThinkMode = kThinkIdle;
    }
    return false;
  }
  if (!noticesTarget(forced, d)) return false;
  mThinkMode = kThinkCombat;
  em->mbNoticed = 1;
  mbFocusAllowed = 0;
  // The think mode is already changed here, so a bearer of this weapon does enter combat. It
  // merely keeps its goto order and gets no first request.
  if (uPawn* weapon = em->mpWeapon.get(); weapon && weapon->castTo<uWp2f>()) return false;
  if (hasGotoOrder() && em->mAreaKeepType != 1 && !(em->mThinkAttr & kAttrKeepGoto)) {
    mWalkGoal = kWalkTarget;
    em->clearGoto(uEm10::kGotoPriDefault);
    em->mbGotoAng = false;
  }
  postFirstRequest();
  // Has to follow postFirstRequest, which sets a cool time of 45 for weapon kind 17: an eager
  // enemy overrides that with 0.
  if (em->mThinkAttr & kAttrEager) {
    mActionTimer = 100.0f;
    mCoolTimer = 0.0f;
  }
  return true;
}

bool uEmIntel10::noticesTarget(bool forced, f32 d) {
  uEm10* em = getEm10();
  uPawn* target = getTargetPawn();
  // Within mSightDist the target is noticed in any direction and through walls. The facing and
  // line test below adds something only where mSightDistNear is the larger distance, and it comes
  // last there because it costs a collision query.
  if (forced || d <= em->mSightDist) return true;
  if (d <= em->mSightDistNear && isAhead(target, kNoticeAngle) && checkLineOfFire(false, true, false)) return true;
  if (em->mEnemyFlags & kEnemyHurt) return true;
  return em->getKindId() == uEm10::kKindEm14 && isPlayerNearAware();
}

void uEmIntel10::postFirstRequest() {
  uEm10* em = getEm10();
  const s32 kind = getWepKind();
  s32 no = kReqDecide;
  // The attribute forces request 20 without a look at facing, weapon or line of fire. Otherwise
  // weapon kinds 0, 1 and 7 get it only with the target ahead and a clear line, and fall back to
  // kReqDecide.
  if (em->mThinkAttr & kAttrFindFirst) {
    no = 20;
  } else if (isAhead(getTargetPawn(), kNoticeAngle) && (kind == 0 || kind == 1 || kind == 7) &&
             !(em->mThinkAttr & kAttrNoFind)) {
    no = checkLineOfFire(false, false, false) ? 20 : kReqDecide;
  } else if (kind == 14 && hasSecondWeapon()) {
    mActionTimer = 100.0f;
    mCoolTimer = 0.0f;
  } else if (kind == 11) {
    no = 63;
  } else if (kind == 17) {
    mCoolTimer = 45.0f;
    no = 0;
  }
  setThinkReqNo(no);
  // The notice voice is played here for every first request but 20.
  if (no != 20) em->playVoice(kSoundNotice);
}

bool uEmIntel10::isPlayerNearAware() {
  for (s32 i = 0; i < kSlotNum; ++i) {
    const uPlayer* p = isActiveSlot(i) ? activePlayer(i) : nullptr;
    // A negative mPlDistSq is not taken as a distance, so it is refused before the upper limit is
    // tested. All four slots count, not just those getTargetSlotNum allows.
    if (p && (p->mStateB & uPlayer::kStateBNearAware) && mPlDistSq[i] >= 0.0f && mPlDistSq[i] <= kNearAwareSq)
      return true;
  }
  return false;
}

// ---- Lines of fire

bool uEmIntel10::checkLineOfFire(bool low, bool filtered, bool aimPoint) {
  uEm10* em = getEm10();
  // The result is returned and also kept in mbLineClear, which evadeAgile reads later without a
  // new query. An inert enemy reports a clear line without any test.
  if (em && (em->mThinkAttr & uEm10::kThinkInert)) return (mbLineClear = 1) != 0;
  mbLineClear = 0;
  uPlayer* target = getTargetPlayer();
  if (!em || !target) return false;
  ZeVector3 from = em->mPos, to = target->mPos;
  u32 kind = kKindMove;
  bool gunMask = false;
  bool goalPoint = false;
  const s32 wk = getWepKind();
  auto raise = [&](f32 own, f32 other) {
    from.y += own;
    to.y += other;
  };
  // The low test overrides the weapon: both ends sit 20 above the ground and the gun mask stays
  // off, even for a gun bearer.
  if (low) {
    raise(kLowRaise, kLowRaise);
  } else if (wk == 3 || wk == 15) {
    const f32 h = wk == 3 ? 160.0f : 115.0f;
    raise(h, h);
    kind = kKindSight;
    gunMask = goalPoint = true;
  } else if (wk == 4) {
    raise(120.0f, 150.0f);
    kind = kKindSight;
    gunMask = true;
  } else if (wk == 6 || wk == 16) {
    raise(250.0f, 250.0f);
    kind = kKindSight;
  } else if (wk == 11 || wk == 17) {
    from.y += 160.0f;
    // In stance 4 about two shots in three are tested against the aim joint and the rest against a
    // point 160 above the target's base. Weapon kind 14 below uses the joint each time in that
    // stance.
    if (mGunStance == 4 && ZeRandom::next() % 3 != 0)
      target->getJointPos(&to, kAimJoint, 0.0f);
    else
      to.y += 160.0f;
    kind = kKindSight;
    gunMask = goalPoint = true;
  } else if (wk == 14 && hasSecondWeapon()) {
    from.y += 160.0f;
    if (mGunStance == 4)
      target->getJointPos(&to, kAimJoint, 0.0f);
    else
      to.y += 160.0f;
    kind = kKindSight;
  } else {
    raise(100.0f, 100.0f);
  }
  // An aiming player who has picked a point is shot at that point.
  if (aimPoint && goalPoint && (target->mStateB & uPlayer::kStateBAimPoint) &&
      !(target->mStateB & uPlayer::kStateBAimAway) && target->mbGoalPoint)
    to = target->mGoalPoint;
  // Turns a movement query into a sight query. Weapons that chose sight already are not affected.
  if (filtered) kind = kKindSight;
  // Examples: bare default weapons get the move mask, kind 6 the sight mask, kind 4 the gun mask
  // and kind 17 its own gun mask.
  const u32 mask = kind == kKindMove ? kMaskMove : !gunMask ? kMaskSight : wk == 17 ? kMaskGunRR : kMaskGun;
  mbLineClear = isSegmentBlocked(from, to, kind, mask) ? 0 : 1;
  return mbLineClear != 0;
}

// Tests for obstacles 40 units above the ground and leaves mbLineClear as it was. Without an owner
// or a target it answers "not blocked".
bool uEmIntel10::isTargetBlocked() {
  const uEnemy* owner = getOwner();
  const uPawn* target = getTargetPawn();
  if (!owner || !target) return false;
  const ZeVector3 up(0, kBlockRaise, 0);
  return isSegmentBlocked(owner->mPos + up, target->mPos + up, kKindMove, kMaskMove);
}

// ---- Hate

void uEmIntel10::onHit(uEnemy* owner, const DmgInfo* record) {
  uEm10* em = getEm10();
  if (!record || !em) return;
  uCoord* root = cHit::getAttackerRoot(record);
  const uPlayer* player = root ? root->castTo<uPlayer>() : nullptr;
  // The number indexes mHate, which is used with four slots, so a larger one has to be refused.
  if (!player || player->mPlayerNo >= kSlotNum) return;
  s32 amount = hateOfClass(sParameter::getWepGroupOf(record->mAttackerKindId));
  if (em->getPartKind(record->NodeNo) == kHeadPart) amount += kHeadBonus;
  // Halving comes after the head bonus and drops the fraction: a class 0x4 hit to the head gives
  // 35 + 50 = 85 from a person and 42 from a computer partner.
  if (player->mControlKind == uPlayer::kControlComputer) amount /= 2;
  const s32 sum = em->mHate[player->mPlayerNo] + amount;
  // The sum is clamped before it is stored: 60 + 85 = 145 becomes 100, the exact value
  // chooseTargetByHate waits for.
  em->mHate[player->mPlayerNo] = sum < 0 ? 0 : sum > kHateMax ? kHateMax : sum;
}

// ---- Evasion

s32 uEmIntel10::getIncomingClass(s16 attackKind) {
  // Class 0 is the only one that can lead to request 19 in evadeAgile or to request 4 in
  // evadePlain. Class 2 has its own branch in evadeAgile, and kinds not listed fall into class 1.
  if (attackKind == 4 || (attackKind >= 56 && attackKind <= 61)) return 0;
  if ((attackKind >= 16 && attackKind <= 23) || (attackKind >= 66 && attackKind <= 69)) return 2;
  return 1;
}

// True means that an evasion request has been posted. Tests of the enemy and its weapon come
// first, then the attack, the chance and last the distances.
bool uEmIntel10::tryEvade() {
  uEm10* em = getEm10();
  if (!em) return false;
  const u32 unitKind = em->getKindId();
  const s32 wk = getWepKind();
  if (unitKind == uEm10::kKindEm23 || unitKind == uEm10::kKindEm24 || em->mpSkarnUnit.get()) return false;
  if (wk == 3 || wk == 4 || wk == 8 || wk == 13 || wk == 17) return false;
  const uEnemy::IncomingAttack& incoming = em->mIncomingAttack;
  if (!incoming.mbValid) return false;
  const s32 cls = getIncomingClass(incoming.mKind);
  // An attack without a known attacker is taken to come from the current target.
  uPawn* attacker = incoming.mpAttacker.get();
  if (!attacker) attacker = getTargetPawn();
  if (!attacker) return false;
  // The attacker's level decides how often the owner dodges at all; a spear
  // bearer and the bare-handed uEm12 draw too but read their own chances.
  const bool agile = wk == 7 || (unitKind == uEm10::kKindEm12 && wk == 0);
  const bool evade = pickEvade(attacker);
  if (!evade && !agile) return false;
  const s32 action = em->mActionNo;
  if (action == 19 || action == 4 || action == 12 || action == 13 || action == 17 || action == 18) return false;
  const f32 d = distToUnit(attacker);
  const f32 h = std::fabs(attacker->mPos.y - em->mPos.y);
  return agile ? evadeAgile(attacker, cls, d, h) : evadePlain(attacker, cls, d, h);
}

bool uEmIntel10::pickEvade(uPawn* attacker) {
  s32 level = 0;
  const uPlayer* player = uEnemy::asPlayerIfAlive(attacker);
  if (aGame* game = aGame::get(); player && game) level = game->getPlayerLevel(player->mPlayerNo);
  level = level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
  // Levels 0 to 3 give 35 in 100, 4 to 6 give 55 and higher ones 85. An attacker that is not a
  // living player counts as level 0.
  const f32 weight = level <= 3 ? 35.0f : level <= 6 ? 55.0f : 85.0f;
  const cSub::WeightedRow rows[] = {{weight, 1}, {100.0f - weight, 0}, {0.0f, -1}};
  return cSub::pickWeighted(rows) == 1;
}

bool uEmIntel10::evadeAgile(uPawn* attacker, s32 cls, f32 d, f32 h) {
  if (cls == 2) {
    if (!isAhead(attacker, 120.0f) || d < 450.0f) return false;
    // Below 1500 units the draw is one in three, beyond it one in two. At 1200 with a clear line
    // that makes request 18 about 3 times in 9, request 17 about 4 times and no evasion about 2
    // times.
    const u32 r = ZeRandom::next() % (d < 1500.0f ? 3u : 2u);
    if (r == 0) {
      if (!checkLineOfFire(false, true, false)) return false;
      return post(18);
    }
    // mbLineClear is the result of the latest line test made elsewhere, since this path has made
    // no query of its own.
    if (mbLineClear == 1 && ZeRandom::next() % 3 != 0) return post(17);
    return false;
  }
  if (!isAhead(attacker, 90.0f) || d < 250.0f) return false;
  const u32 r = ZeRandom::next() % (d < 1000.0f ? 3u : 8u);
  // The line is queried only when the draw succeeds. If it is blocked, control goes on to the test
  // for request 19 instead of giving up.
  if (r == 0 && checkLineOfFire(false, true, false)) return sideStep(attacker);
  if (cls == 0 && d <= 1000.0f && ZeRandom::next() % 3 != 0 && h <= 150.0f) return post(19);
  return false;
}

bool uEmIntel10::evadePlain(uPawn* attacker, s32 cls, f32 d, f32 h) {
  uEm10* em = getEm10();
  // This is the only way to get false here: once the attacker is within 80 degrees ahead, each
  // path below posts a request.
  if (!isAhead(attacker, 80.0f)) return false;
  const s32 wk = getWepKind();
  auto duckOrSide = [&] { return isAhead(attacker, 45.0f) && d <= 1000.0f && h <= 150.0f ? post(19) : sideStep(attacker); };
  if ((wk == 11 || wk == 14) && (em->mActFlag & kActRolledDown)) return post(ZeRandom::next() % 2 ? 16 : 15);
  if (wk == 11) {
    const s32 action = em->mActionNo;
    if ((mGunStance == 1 || mGunStance == 3) && action != 2 && action != 6 && isAhead(attacker, 45.0f) &&
        d <= 1000.0f && h <= 150.0f)
      return post(19);
    return ZeRandom::next() % 3 != 0 ? post(14) : sideStep(attacker);
  }
  if (cls != 0) return sideStep(attacker);
  // Four equal cases: request 4 takes half of them, a side step a quarter, and the last quarter
  // tries request 19 first and side steps if the attacker is too far, too high or too far off
  // centre.
  switch (ZeRandom::next() & 3) {
    case 0: return duckOrSide();
    case 1: case 2: return post(4);
    default: return sideStep(attacker);
  }
}

bool uEmIntel10::sideStep(uPawn* attacker) {
  const uEm10* em = getEm10();
  const bool negative = cSub::isTargetOnNegSide(em->mPos, attacker->mPos, em->getAngleY());
  // The side the attacker is on picks the step, and mbLefty mirrors it: 12 when exactly one of the
  // two is true, else 13.
  return post(negative != em->mbLefty ? 12 : 13);
}

bool uEmIntel10::post(s32 no) {
  setThinkReqNo(no);
  return true;
}

// ---- Scripted requests

void uEmIntel10::prepareScripted(s32 no) {
  uEnemy* owner = getOwner();
  if (!owner) return;
  if (no == 5 && sItem::getStageNo() == kQuietStage) return;
  if (no == 30) {
    // Request 30 aims 410 units straight above the owner's own position and keeps its heading, so
    // the player's position is not used.
    owner->mDestPos = owner->mPos + ZeVector3(0, f32(kScriptLift), 0);
    owner->mDestDir = owner->getAngleY();
    return;
  }
  // No return follows, so after the kill the destination is still set to the player's position as
  // for the other requests.
  if (no >= 144 && no <= 146) killOwner();
  if (const uPlayer* p = getTargetPlayer()) setDestPos(p->mPos, false);
}
