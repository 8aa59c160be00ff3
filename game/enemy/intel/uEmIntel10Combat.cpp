// The common enemy intel's combat decider: how the enemy places itself
// against its target (approach, hold, circle, back off, rush, turn, cover),
// the gun stances and their cover spots, the keep distance and hold time by
// the target's level, the army wait, the hand-over of grabs on remote
// players, the gun-butt rule and the rules of the sit, wall and gun actions.
#include <cmath>
#include <initializer_list>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/cCoverSpot.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpGunEmp.h"

namespace emintel10combat {

constexpr u32 kIdCrouch = 0xf103, kIdWall = 0xf104;
constexpr u32 kSpotAnyVariant = 0xff;
constexpr u32 kSpotSearch = sWork::kSearchNearest | sWork::kSearchRange;
constexpr f32 kSpotRadius = 150.0f, kSpotHeight = 250.0f;
constexpr f32 kWallBackAngle = 70.0f, kCrouchBackAngle = 80.0f;
constexpr f32 kSpotDegToRad = 0.017453292f;

constexpr f32 kStanceRunDist = 2000.0f;
constexpr s32 kCoverTriesMax = 3;
constexpr f32 kBackOffDist = 120.0f, kBackOffShare = 0.3f, kCircleExtra = 160.0f;
constexpr f32 kClimbHeight = 180.0f, kHighHeight = 200.0f;
constexpr f32 kRushFar = 1000.0f, kRushFarAlert = 500.0f;
constexpr f32 kFacingAngle = 160.0f;
constexpr f32 kHoldOffNear = 350.0f;
constexpr f32 kSkarnKeep = 350.0f, kGunKeepExtra = 480.0f;
constexpr f32 kFramesPerSecond = 30.0f;
constexpr f32 kGunBlowReach = 200.0f, kGunBlowRaise = 40.0f;
constexpr f32 kShotBlowReach = 180.0f;
// The action flag bits that keep a kind-11 enemy out of the army wait.
constexpr u32 kActFlagsBusy = 0x1f;
// The aiming bits of the player's state word B.
constexpr u32 kStateBAiming = 0x100 | 0x400;

// Level tables: min, max, step; min + step × (random mod (trunc((max - min) / step) + 1)).
struct LevelEntry {
  f32 mMin, mMax, mStep;
};
// Indexed straight by the target's level, as are the three tables below, so each needs a full row
// per level. A row left out would be zero-filled, and its step of 0 would be a division by zero in
// drawEntry.
constexpr LevelEntry kKeep[uEmIntel10::kLevelMax + 1] = {
    {1000, 1200, 200}, {750, 1150, 200}, {750, 1150, 200}, {400, 800, 200}, {400, 800, 200}, {300, 700, 200},
    {300, 700, 200},   {200, 500, 150},  {200, 500, 150},  {200, 500, 150}, {100, 300, 100},
};
constexpr LevelEntry kHold[uEmIntel10::kLevelMax + 1] = {
    {5, 8, 1}, {5, 8, 1}, {1, 4, 1}, {1, 4, 1}, {1, 3, 1}, {1, 3, 1}, {1, 3, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1},
};
constexpr LevelEntry kKeep24[uEmIntel10::kLevelMax + 1] = {
    {350, 650, 150}, {350, 650, 150}, {350, 650, 150}, {350, 650, 150}, {250, 550, 100}, {250, 550, 100},
    {250, 550, 100}, {150, 250, 50},  {150, 250, 50},  {150, 250, 50},  {150, 250, 50},
};
constexpr LevelEntry kHold24[uEmIntel10::kLevelMax + 1] = {
    {1.5f, 3.5f, 1}, {1.5f, 3.5f, 1},    {1.5f, 3.5f, 1},    {1.5f, 3.5f, 1},
    {0.5f, 1.5f, 0.5f}, {0.5f, 1.5f, 0.5f}, {0.5f, 1.5f, 0.5f}, {0, 1.5f, 0.5f},
    {0, 1.5f, 0.5f},    {0, 1.5f, 0.5f},    {0, 1.5f, 0.5f},
};

// Both ends can be drawn when the step divides the span. The row {200, 500, 150} gives trunc(300 /
// 150) + 1 = 3 steps, so the result is 200, 350 or 500.
f32 drawEntry(const LevelEntry& e) {
  const u32 steps = u32((e.mMax - e.mMin) / e.mStep) + 1;
  return e.mMin + e.mStep * f32(ZeRandom::next() % steps);
}

bool isOneOf(s32 n, std::initializer_list<s32> list) {
  for (s32 v : list)
    if (v == n) return true;
  return false;
}

// Tests for a life of exactly 1; a life of 0 does not count here.
bool isPlayerDying(const uPlayer* p) { return p->mLife == 1; }
bool isPlayerExempt(const uPlayer* p) { return (p->mStateA & uPlayer::kStateAExempt) != 0; }

}  // namespace emintel10combat

using namespace emintel10combat;

// ---- Distances by level

f32 uEmIntel10::getKeepDistance() {
  // Without an owner the distance is 0. The Skarn unit overrides the weapon, and the listed weapon
  // kinds and kind Em13 get a fixed distance beyond their far attack range. The others draw at
  // random on each call, so two calls in a row can differ; a caller that compares more than once
  // should keep the value.
  const uEm10* em = getEm10();
  if (!em) return 0.0f;
  if (em->mpSkarnUnit.get()) return kSkarnKeep;
  if (isOneOf(getWepKind(), {3, 4, 6, 11, 15, 16, 17}) || em->getKindId() == uEm10::kKindEm13)
    return getAttackRange(true) + kGunKeepExtra;
  const s32 level = getTargetLevel();
  return drawEntry(em->getKindId() == uEm10::kKindEm24 ? kKeep24[level] : kKeep[level]);
}

// The cast drops the fraction, which matters for the half-second rows of kHold24: {0.5, 1.5, 0.5}
// draws 0.5, 1.0 or 1.5 and so returns 0, 1 or 1.
s32 uEmIntel10::getHoldSeconds() {
  const uEm10* em = getEm10();
  const s32 level = getTargetLevel();
  if (em && em->getKindId() == uEm10::kKindEm24) return s32(drawEntry(kHold24[level]));
  return s32(drawEntry(kHold[level]));
}

// ---- Cover spots

void uEmIntel10::releaseCrouchSpot() {
  if (uEm10* em = getEm10()) uEm10::releaseSpot(em->mpCrouchSpot);
}

void uEmIntel10::releaseWallSpot() {
  if (uEm10* em = getEm10()) uEm10::releaseSpot(em->mpWallSpot);
}

// Claims a spot in two steps. While the found spot is not the granted object, it is only filed as
// a request and kSpotRequested comes back; once granted, a call that finds the same spot goes on
// to occupy it. Only kSpotTaken changes the owner's spot handle and the intel's target position. A
// negative backDegrees skips the angle test, while zero or more also demands a target.
uEmIntel10::SpotStep uEmIntel10::takeSpot(bool wall, f32 backDegrees, const cUnit* exclude) {
  uEm10* em = getEm10();
  sObjModel* objects = sObjModel::get();
  if (!em || !objects) return kSpotNone;
  uNoxModel* found = objects->findObject(wall ? kIdWall : kIdCrouch, kSpotAnyVariant, kSpotSearch, em->mPos,
                                         kSpotRadius, kSpotHeight, em, const_cast<cUnit*>(exclude), nullptr, 0,
                                         nullptr);
  cCoverSpot* cover = uEm10::getCoverOf(found);
  if (!cover || cover->getCoverValue(cCoverSpot::kKindEnemy) == 0) return kSpotNone;
  if (backDegrees >= 0.0f) {
    const uPawn* target = mpTargetPawn.get();
    // The spot's yaw is turned by half a turn, so the target has to lie behind the spot's facing.
    // For a spot facing yaw 0, the allowed range is centred on 180 degrees.
    if (!target || !cSub::isYawInRange(found->mPos, target->mPos, found->getAngleY() + cSub::kPi,
                                       backDegrees * kSpotDegToRad))
      return kSpotNone;
  }
  auto* spot = static_cast<uObjModel*>(found);
  if (em->mpObjGranted.get() != spot) {
    em->mpObjRequest = spot;
    return kSpotRequested;
  }
  // Even a granted spot can be refused here; the caller then sees kSpotNone and goes on to its
  // next choice.
  if (!uEm10::requestSpotUse(spot, em)) return kSpotNone;
  em->setIntelTargetPos(spot->mPos);
  (wall ? em->mpWallSpot : em->mpCrouchSpot) = spot;
  return kSpotTaken;
}

// Gives -1 without an owner or target, which matches none of the quadrants the callers compare
// with, so they go on to their other choices.
s32 uEmIntel10::getTargetQuadrant() const {
  const uEnemy* owner = getOwner();
  const uPawn* target = mpTargetPawn.get();
  if (!owner || !target) return -1;
  return cSub::getDirectionQuadrant(owner->mPos, target->mPos, owner->getAngleY());
}

s32 uEmIntel10::getAimShot() const {
  const s32 kind = getWepKind();
  return kind == 15 ? 67 : kind == 17 ? 68 : 65;
}

// Returns the first match in player slot order, not the nearest, and skips the current target.
// With exempt set, players in the exempt state are passed over before fits is asked.
template <class Fits>
uPlayer* uEmIntel10::findOtherPlayer(bool exempt, Fits fits) const {
  const sPlayer* players = sPlayer::get();
  if (!players) return nullptr;
  const uPawn* target = mpTargetPawn.get();
  for (s32 n = 0; n < uWork::kPlayerNum; ++n) {
    uPlayer* p = players->isPlayerActive(n) ? players->getPlayer(n) : nullptr;
    if (!p || p == target) continue;
    if (exempt && isPlayerExempt(p)) continue;
    if (fits(p)) return p;
  }
  return nullptr;
}

// ---- The decider

void uEmIntel10::decideCombat() {
  uEm10* em = getEm10();
  if (!em) return;
  // A request is either a concrete action number or one of two markers: kReqRepeat restarts the
  // running action, kReqDecide makes a new choice. Anything still negative afterwards becomes
  // action 0.
  s32 n = mThinkReqNo;
  if (n == kReqRepeat)
    n = em->mActionNo;
  else if (n == kReqDecide)
    n = decideAnew();
  if (n < 0) n = 0;
  // A grab on a player run on another member's machine is started there.
  if (isOneOf(n, {86, 88, 101, 102, 151, 152}) && notifyRemoteTarget(n)) return;
  // Applied last, so that it also covers repeated actions and numbers posted by the rules, not
  // just fresh decisions.
  n = applyArmyWait(n);
  // Must be stored before the new action is requested. The rules for 34, 37 and 40 read it to
  // learn whether they were entered from 81, 82 or 83.
  mPrevOwnerAction = em->mActionNo;
  requestOwnerAction(n);
}

s32 uEmIntel10::decideAnew() {
  uEm10* em = getEm10();
  chooseTarget();
  // Choosing a target can itself leave request 20, which then wins over everything below.
  if (mThinkReqNo == 20) return 20;
  const s32 kind = getWepKind();
  // Yields an action number or -1 for no choice. Without a goto order, a pending goto angle still
  // gives action 9.
  auto gotoRule = [&]() {
    const s32 chosen = applyGotoRule(true);
    if (chosen >= 0) return chosen;
    return !hasGotoOrder() && em->mbGotoAng ? 9 : -1;
  };
  // Stances 1 to 3 obey a goto before evading, seeking cover or attacking; the other stances reach
  // the same rule only after tryAttack.
  if (mGunStance >= 1 && mGunStance <= 3)
    if (const s32 chosen = gotoRule(); chosen >= 0) return chosen;
  // tryEvade and tryAttack hand their choice back through mThinkReqNo, so it is reset before each;
  // otherwise an older number could pass for their answer.
  mThinkReqNo = kReqDecide;
  if (tryEvade()) return mThinkReqNo;

  if (mGunStance == 2) {
    releaseCrouchSpot();
    const SpotStep crouch = takeSpot(false, -1.0f, nullptr);
    if (crouch != kSpotNone) {
      if (crouch == kSpotRequested) mGunStance = 1;
      mCoverTries = 0;
      return 0;
    }
    // Kind 13 never tries a wall spot. Without a crouch spot it goes on to the attack and goto
    // rules, and from there to decideOpenGround.
    if (kind != 13) {
      releaseWallSpot();
      const SpotStep wall = takeSpot(true, kWallBackAngle, nullptr);
      if (wall == kSpotNone) return 2;
      // A spot that is only requested moves the enemy to stance 1, while a taken one leaves it in
      // stance 2.
      if (wall == kSpotRequested) mGunStance = 1;
      mCoverTries = 0;
      return 0;
    }
  }

  mThinkReqNo = kReqDecide;
  if (tryAttack() && mThinkReqNo != kReqDecide) return mThinkReqNo;
  if (const s32 chosen = gotoRule(); chosen >= 0) return chosen;

  uPawn* target = mpTargetPawn.get();
  if (mGunStance == 1) {
    if (target && (target->mPos - em->mPos).length() > kStanceRunDist) {
      mGunStance = 2;
      return 6;
    }
    if (getTargetQuadrant() == 3) return 8;
    if (checkLineOfFire(false, false, false)) {
      // The spot just left is no new one.
      const cUnit* left = em->mpCrouchSpot.get();
      // The handle is read into left before this call because releaseSpot works on that same
      // handle; left then keeps the search from returning the old spot.
      releaseCrouchSpot();
      // Starting from 0 tries, two passes may look for a new spot (counts 1 and 2); the third
      // reaches 3 and falls to stance 2. The rule for action 65 presets the count to 3, so the
      // search is skipped at once.
      if (++mCoverTries < kCoverTriesMax && takeSpot(false, -1.0f, left) != kSpotNone) return 0;
    }
    mGunStance = 2;
    return 2;
  }
  if (mGunStance == 3) {
    const aGame* game = aGame::get();
    if (!(game && game->mEventMode) && kind != 13) {
      releaseWallSpot();
      if (takeSpot(true, kWallBackAngle, nullptr) != kSpotNone) {
        mCoverTries = 0;
        return 0;
      }
    }
    if (getTargetQuadrant() == 3) return 8;
    releaseCrouchSpot();
    // The result is not needed: action 0 follows whether the spot was taken, requested or not
    // found.
    takeSpot(false, kCrouchBackAngle, nullptr);
    return 0;
  }
  return decideOpenGround();
}

s32 uEmIntel10::decideOpenGround() {
  uEm10* em = getEm10();
  uPawn* target = mpTargetPawn.get();
  if (!em || !target) return 0;
  // With an area to keep, a target outside it is not pursued. For a radius of 500 and a target 600
  // from the centre, an enemy at 550 walks back while one at 300 stays with action 0. Both returns
  // leave the rush and hold flags as they were.
  if (em->mAreaKeepType == 1 && (target->mPos - em->mAreaKeepPos).length() >= em->mAreaKeepDist) {
    if ((em->mPos - em->mAreaKeepPos).length() >= em->mAreaKeepDist) {
      mWalkGoal = kWalkKeepArea;
      return 2;
    }
    return 0;
  }
  mWalkGoal = kWalkTarget;
  const bool clear = checkLineOfFire(false, false, false);
  const f32 h = std::fabs(target->mPos.y - em->mPos.y);
  const f32 d = mTargetDist, far = getAttackRange(true);
  const s32 kind = getWepKind();
  const bool noCircle = kind == 8 || kind == 13 || em->getKindId() == uEm10::kKindEm23;
  // Here the quadrant is the one the enemy occupies as seen from the target. In quadrant 0, or for
  // enemies that may not circle, a draw of five decides: 1 and 2 give a move, the other three give
  // action 0.
  auto circle = [&]() {
    if (!noCircle) {
      const s32 q = cSub::getDirectionQuadrant(target->mPos, em->mPos, target->getAngleY());
      if (q != 0) {
        if (chance(3)) return 2;
        const bool back = q == 3 || q == 1;
        return back != em->mbLefty ? 10 : 11;
      }
    }
    const u32 r = ZeRandom::next() % 5u;
    if (r == 1) return noCircle ? 2 : 10;
    if (r == 2) return noCircle ? 2 : 11;
    return 0;
  };
  s32 n;
  // This ladder only proposes an action; the rush, stance and range checks below can still replace
  // it. With a far range of 500, distances up to 120 back off for certain and those up to 150 half
  // of the time.
  if (!clear || h > kClimbHeight)
    n = 2;
  else if (getTargetQuadrant() == 3)
    n = 8;
  else if (d <= kBackOffDist)
    n = 7;
  else if (d <= kBackOffShare * far && (ZeRandom::next() & 1u))
    n = 7;
  else if (d <= far + kCircleExtra)
    n = circle();
  else
    n = 0;
  if (d < getAttackRange(false)) em->mbAlert = 0;

  // Drawn once per decision and held in a local, so that the checks below agree. The next decision
  // may draw another value, and the same distance can then fall on the other side of it.
  const f32 keep = getKeepDistance();
  bool holds = false;
  if (d > keep) {
    const s32 level = getTargetLevel();
    // Level 8 at distance 600 rushes because 600 > 500; level 3 at 600 does not, and needs more
    // than 1000. In both cases the distance must already exceed the keep distance.
    if (level == kLevelMax || (level >= 7 && d > kRushFarAlert) || d > kRushFar) {
      mbRush = 1;
      return 6;
    }
    if (facesOwner(target, kFacingAngle)) {
      holds = true;
      if (mbRush) return 6;
      // The flag makes the timer start once per hold; without it each decision would refill the
      // timer. A hold of 3 seconds sets it to 90.
      if (!mbHoldRunning) {
        mbHoldRunning = 1;
        mHoldTimer = kFramesPerSecond * f32(getHoldSeconds());
      }
    }
  }
  // Reached when the target is within the keep distance or does not face the enemy. It ends both
  // rush and hold, so the next hold starts with a fresh timer.
  if (!holds) mbRush = mbHoldRunning = 0;

  if (mGunStance == 4) return d > keep ? 6 : 2;
  if (d > far || h >= kHighHeight) return 2;
  const uPlayer* player = getTargetPlayer();
  // Only a proposal of action 0 is changed here; moves, turns and circling stay as chosen.
  if (player && player->mHoldOffTimer > 0.0f && n == 0 && d < kHoldOffNear && !chance(3)) return 7;
  return n;
}

// Leaves n alone unless the weapon type is 11, no busy bit is set and the army wait is on. Then 65
// becomes 0, or sometimes 6 if the enemy may run, while 36 stays 36 or becomes 6. Numbers in
// neither list pass unchanged.
s32 uEmIntel10::applyArmyWait(s32 n) {
  const uEm10* em = getEm10();
  const sEnemy* enemies = sEnemy::get();
  if (!em || em->mWepType != 11 || (em->mActFlag & kActFlagsBusy) || !enemies || !enemies->mArmyWaitFlag) return n;
  const bool mayRun = mGunStance == 3 && !(em->mThinkAttr & kAttrStayCover);
  if (isOneOf(n, {36, 37, 39, 40})) return mayRun && chance(3) ? 6 : n;
  if (isOneOf(n, {64, 65, 66, 67, 68, 70, 71, 72, 76, 77, 80, 81, 82, 83})) return mayRun && chance(3) ? 6 : 0;
  return n;
}

// ---- The gun butt

bool uEmIntel10::tryGunBlow() {
  const uEm10* em = getEm10();
  if (!em) return false;
  // Both ends of the line are lifted by the same amount, so the blocking test does not run along
  // the positions' own height.
  const ZeVector3 raise(0, kGunBlowRaise, 0);
  const sPlayer* players = sPlayer::get();
  if (!players) return false;
  for (s32 n = 0; n < uWork::kPlayerNum; ++n) {
    uPlayer* p = players->isPlayerActive(n) ? players->getPlayer(n) : nullptr;
    if (!p || isPlayerExempt(p) || (p->mPos - em->mPos).length() > kGunBlowReach) continue;
    if (isSegmentBlocked(em->mPos + raise, p->mPos + raise)) continue;
    // The target must be switched before 79 runs, since the rule for 79 compares the weapon's
    // victim with the current target.
    setTarget(p);
    return post(79);
  }
  return false;
}

// ---- The sit, wall and gun rules

bool uEmIntel10::runCoverRule(s32 action) {
  uEm10* em = getEm10();
  if (!em) return false;
  // Many rules act only once this is set; returning false lets the running action continue.
  const bool end = em->mbActEnd != 0;
  const s32 kind = em->mWepType;
  const sEnemy* enemies = sEnemy::get();
  const bool armyWait = enemies && enemies->mArmyWaitFlag;
  const bool gunKind = kind == 11 || kind == 15 || kind == 17;
  const bool mayRun = mGunStance == 3 && !(em->mThinkAttr & kAttrStayCover);
  uPawn* target = mpTargetPawn.get();
  uPlayer* player = getTargetPlayer();
  const f32 h = target ? std::fabs(target->mPos.y - em->mPos.y) : 0.0f;
  auto postAtEnd = [&](s32 n) { return end && post(n); };
  auto shot = [&]() {
    ++mShotsFired;
    mCoolTimer = 15.0f;
  };
  auto plainEnd = [&]() { return runRuleOf(43); };
  // The right-hand wall actions are their left twins' numbers + 3.
  switch (action) {
    case 33:
      if (kind == 16) return postAtEnd(kReqDecide);
      if (mActionTimer > 10.0f && checkLineOfFire(true, true, false)) {
        releaseCrouchSpot();
        return post(34);
      }
      // Checked before the end test, so these three ways out can cut the action short. The wall
      // twins 36 and 39 offer the like only at their end.
      if (kind == 11 && mActionTimer > 45.0f) {
        if (chance(5) && h <= 150.0f) return post(70);
        if (chance(5)) return post(73);
        if (mGunStance == 1 && h <= 250.0f) return post(81);
      }
      if (!end) return false;
      if (gunKind && armyWait) return post(33);
      if (kind == 11) return post(73);
      releaseCrouchSpot();
      return post(34);
    case 34:
      if (!end) return false;
      if (mayRun && chance(8)) return post(6);
      // Action 81 ends in 34, so this closes the sequence 81, 34, 6 and leaves the crouch stance.
      if (mPrevOwnerAction == 81) {
        mGunStance = 2;
        return post(6);
      }
      return post(kReqDecide);
    case 35:
    case 38:
      return postAtEnd(action + 1);
    case 36:
    case 39: {
      // The aim actions of the two sides lie 3 apart, but the shots lie next to each other: 36
      // leads to 37, 71, 74 or 82, and 39 to 40, 72, 75 or 83.
      const s32 off = action == 39 ? 1 : 0;
      if (mActionTimer > 10.0f && checkLineOfFire(true, true, false)) return post(37 + off * 3);
      if (!end) return false;
      if (kind == 11 && mActionTimer > 45.0f) {
        if (chance(5) && h <= 150.0f) return post(71 + off);
        if (chance(5)) return post(74 + off);
        if (mGunStance == 1 && h <= 250.0f) return post(82 + off);
      }
      if (gunKind && armyWait) return post(action);
      if (kind == 11) return post(74 + off);
      return post(37 + off * 3);
    }
    case 37:
    case 40: {
      if (!end) return false;
      releaseWallSpot();
      if (mayRun && chance(8)) return post(6);
      if (mPrevOwnerAction == (action == 37 ? 82 : 83)) {
        mGunStance = 2;
        return post(6);
      }
      return post(getAimShot());
    }
    case 59:
      return postAtEnd(61);
    case 60:
      return plainEnd();
    case 61: {
      if (!end) return false;
      uPawn* held = em->mpWeapon.get();
      if (!held) return post(kReqDecide);
      const uWpGunEmp* gun = held->castTo<uWpGunEmp>();
      if (!gun) return post(61);
      // A player fits if he is inside the gun's yaw limits, is not dying and has no hold-off time
      // left. The current target is tested first, then the others; if none fits, 61 is posted
      // again and the search repeats.
      auto fits = [&](const uPlayer* p) {
        return cSub::isYawInRange(gun->mPos, p->mPos, gun->mLimitAngle.y, gun->mLimitRange) && !isPlayerDying(p) &&
               p->mHoldOffTimer <= 0.0f;
      };
      if (player && fits(player)) return post(62);
      if (uPlayer* other = findOtherPlayer(false, fits)) {
        setTarget(other);
        return post(62);
      }
      return post(61);
    }
    case 62:
      if (end) {
        chooseTarget();
        return post(61);
      }
      // These checks run while the action is still going, so it breaks off as soon as the target
      // is dying or exempt.
      if (player && isPlayerDying(player)) return post(61);
      if (player && isPlayerExempt(player)) {
        if (uPlayer* other = findOtherPlayer(true, [](const uPlayer*) { return true; })) {
          setTarget(other);
          return post(62);
        }
        return post(61);
      }
      return false;
    case 63:
      if (!end) return false;
      mCoolTimer = 0.0f;
      return post(kReqDecide);
    case 64:
      if (target && mTargetDist <= kShotBlowReach) return post(79);
      return end && post(getAimShot());
    case 65:
      if (target && mTargetDist <= kShotBlowReach) return post(79);
      if (!end) return false;
      shot();
      // Giving up stance 3 also drops the area to keep. The try count is set to its maximum so
      // that stance 1 does not search for another crouch spot.
      if (mGunStance == 3 && !hasGotoOrder() && !(em->mThinkAttr & kAttrKeepStance) && chance(5)) {
        mGunStance = 1;
        mCoverTries = kCoverTriesMax;
        em->mAreaKeepType = 0;
      }
      if (chance(3) && ((player && player->mHoldOffTimer > 0.0f) || armyWait)) return post(0);
      return post(69);
    case 66:
    case 68:
      if (!end) return false;
      shot();
      return post(69);
    case 67: {
      if (player && isPlayerDying(player)) return post(21);
      const f32 nearRange = getAttackRange(false);
      auto near = [&](const uPlayer* p) { return distToUnit(p) <= nearRange; };
      // Looks for a non-exempt player within the near range and, with aimingToo, one who is not
      // aiming. If there is none, the attack is given up with a cool time of 120.
      auto handOver = [&](bool aimingToo) {
        uPlayer* other = findOtherPlayer(true, [&](const uPlayer* p) {
          return near(p) && !(aimingToo && (p->mStateB & kStateBAiming));
        });
        if (other) {
          setTarget(other);
          return post(67);
        }
        mCoolTimer = 120.0f;
        return post(2);
      };
      // Before the end, only an exempt target causes a hand-over; aiming is judged once the shot
      // is over and counted.
      if (!end) return player && isPlayerExempt(player) && handOver(false);
      ++mShotsFired;
      if (player && (player->mStateB & kStateBAiming)) return handOver(true);
      mCoolTimer = 120.0f;
      return post(2);
    }
    case 69:
      if (!end) return false;
      // Coming from 65, 66 or 68, this replaces the 15 that shot() had set.
      mCoolTimer = 3.0f;
      if (mayRun && chance(3)) return post(6);
      return post(kReqDecide);
    case 70:
    case 71:
    case 72:
      if (!end) return false;
      ++mShotsFired;
      if (mayRun && chance(5)) return post(6);
      // Maps 70, 71 and 72 to 73, 74 and 75, keeping the side.
      return post(action + 3);
    case 73:
    case 77:
      if (!end) return false;
      ++mShotsFired;
      releaseCrouchSpot();
      return post(34);
    case 74:
    case 75:
      if (!end) return false;
      ++mShotsFired;
      // The wall spot is not released here, because 37 and 40 do that at their own end.
      return post(action == 74 ? 37 : 40);
    case 76:
      return postAtEnd(77);
    case 78:
    case 81:
      if (!end) return false;
      // Action 81 keeps its crouch spot at this point, unlike 78.
      if (action == 78) releaseCrouchSpot();
      return post(34);
    case 79: {
      if (!end) {
        const uPawn* held = em->mpWeapon.get();
        // The hit is latched while the blow runs, so it is still known at the end, where kind 15
        // chooses its next action by it.
        if (held && target && held->mHit.getVictim() == target) mbBlowHit = 1;
        return false;
      }
      if (kind != 15) return plainEnd();
      if (player && isPlayerDying(player)) return post(21);
      if (!mbBlowHit) {
        mCoolTimer = 30.0f;
        return post(kReqDecide);
      }
      return post(ZeRandom::next() % 2u == 0 ? 21 : 7);
    }
    case 80:
      if (!end) return false;
      if (em->mAreaKeepType == 1) {
        mCoolTimer = 300.0f;
        return post(kReqDecide);
      }
      return plainEnd();
    case 82:
    case 83:
      return postAtEnd(action == 82 ? 37 : 40);
    default:
      break;
  }
  // Actions without a rule of their own ask for a new decision at their end.
  return postAtEnd(kReqDecide);
}
