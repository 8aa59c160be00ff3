// Enemy 22's intel: record and factory, the think routines, target choice
// with the computer partner's holder, the deciders by the owner's action, the
// executor of think requests, the cut choice, the cutting grab and the
// damage, death and dying answers.
#include "game/enemy/intel/uEmIntel22.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

// Runs enemy 22's decisions as a loop over the owner's current action. Once past two warm-up
// calls, thinkMain hands over to the step; thinkLocal then refreshes distance and sight, and the
// decider for the action either acts directly and answers false, or stores a think request and
// answers true. Only a true answer leads to a fresh target choice and to the executor, which turns
// the request into an owner action. Target, action timer and request number are shared between
// these stages, so the surroundings must be updated before a decider runs. Damage and death are
// answered separately with an action number, where -1 asks for none.
ZE_DTI_DEFINE(uEmIntel22, uEmIntel, 0, 0)

namespace emintel22 {
// Seconds of action time that must pass before an attack, a target switch, a sneak test or the end
// of the frenzy is considered.
constexpr f32 kAttackDelay = 0.5f;
constexpr f32 kCutReach = 100.0f, kCutHeight = 150.0f;
// Another player within this distance may replace a protected target even when he is the farther
// of the two.
constexpr f32 kSwitchNear = 350.0f;
constexpr f32 kSightRaise = 30.0f;
constexpr u32 kStageMask = 0x3fffff00;
constexpr f32 kSneakReach = 100.0f;
constexpr f32 kSneakAhead = 1.25664f;   // 72 degrees off the enemy's facing
constexpr f32 kPlayerFacing = 2.0944f;  // 120 degrees off the player's facing
constexpr f32 kTurnCutRange = 1.5708f;  // beyond 90 degrees: the turning cut
constexpr s32 kCriticalLevel = 5;
constexpr f32 kArrivedRun = 1.0f, kRunOnDist = 200.0f;
constexpr f32 kRunRange = 100.0f, kRanbuRange = 80.0f, kRanbuOtherRange = 100.0f;
// kGrabLevel is the largest height difference at which the cutting grab works; the probe runs 120
// ahead along the facing, raised by 30.
constexpr f32 kGrabLevel = 10.0f, kGrabProbe = 120.0f, kGrabProbeRaise = 30.0f;
constexpr s32 kSeGrabFailed = 29;
constexpr u32 kGrabProbeKind = 2;
constexpr u32 kEventBlow = 0x1;  // the frenzy's motion event of a landed blow
// The player's status bits of a felled player and the blow-away damage actions.
constexpr u32 kStatusFelled = 0x10 | 0x2;
constexpr s32 kBlownFirst = 134, kBlownLast = 138;
// The owner's action flags and damage bits the answers read.
constexpr u32 kFlagDamage = 0x1, kFlagAirborne = 0x100, kFlagButton = 0x200, kFlagHeavy = 0x2000;
constexpr u32 kFlagBombDeath = 0x800000;
constexpr u32 kHitPlayer = 0x1, kHitKnock = 0x2, kHitPart = 0x4, kHitStagger = 0x8, kHitHeavy = 0x10,
              kHitStrong = 0x20;
constexpr s32 kSubTypeWalk = 2;

// The owner's time scale stretches its timers: at a scale of 0.5 a wait of one second lasts two.
// Without an enemy or frame clock the step is 0 and timers stand still.
f32 frameStep(const uEnemy* e) {
  const sFps* fps = sFps::get();
  return e && fps ? e->mTimeScale * fps->mDeltaSec : 0.0f;
}
cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }
bool isVersus() {
  const cGameSys* sys = gameSys();
  return sys && sys->mPlayMode == cGameSys::kModeVersus;
}
bool isComputerPartner(const uPlayer* p) { return p && p->mControlKind == uPlayer::kControlComputer; }

// True when the stage blocks the segment between two points, both raised.
bool stageBlocks(const ZeVector3& a, const ZeVector3& b, u32 kinds, f32 raise) {
  // With no collision manager nothing counts as blocking, so sight and grab tests pass.
  sNoxCollision* stage = sNoxCollision::get();
  return stage && stage->checkLineNearest(a, b, kinds, kStageMask, raise);
}
}  // namespace emintel22

namespace e22 = emintel22;

// ---- Record and factory

uEmIntel22::uEmIntel22() { mTargetDist = -1.0f; }

uEmIntel22* uEmIntel22::create(uEnemy* enemy) {
  auto* intel = uIntel::create<uEmIntel22>(enemy);
  if (intel) intel->mpEm22 = enemy->castTo<uEm22>();
  return intel;
}

// Returns the value of the first row whose level reaches the given one. With rows for 3, 6 and -1,
// level 4 passes the 3 and takes the 6, and level 7 takes the -1 row. The table must end with a
// negative level, since nothing else stops the loop.
f32 uEmIntel22::lookUp(const LevelRow* rows, s32 level) {
  for (;; ++rows)
    if (rows->mLevel < 0 || rows->mLevel >= level) return rows->mValue;
}

// Anything that is no player, and a missing game area, counts as level 0. The result is clamped to
// 0..kLevelMax.
s32 uEmIntel22::levelOf(const uPawn* unit) {
  const uPlayer* player = unit ? const_cast<uPawn*>(unit)->castTo<uPlayer>() : nullptr;
  aGame* game = aGame::get();
  const s32 level = player && game ? game->getPlayerLevel(player->mPlayerNo) : 0;
  return level < 0 ? 0 : level > kLevelMax ? kLevelMax : level;
}

uPlayer* uEmIntel22::targetPlayer() const { return uEnemy::asPlayerIfAlive(mpTargetPawn.get()); }

bool uEmIntel22::post(s32 request) { return postIfActionDone(em22(), request); }

// ---- Think routines

void uEmIntel22::thinkStart() {
  mRno = kRoutineMain;
  chooseTarget(nullptr);
  resetPathTrace();
}

void uEmIntel22::thinkMain() {
  // The second byte of mRno counts the start-up: 0 becomes 1, 1 becomes 2, and from 2 on each call
  // thinks. A routine entered with that byte at 0 therefore spends two calls without deciding
  // anything.
  switch ((mRno >> 8) & 0xffu) {
    case 0:
      mRno = (mRno & ~0xff00u) | (1u << 8);
      break;
    case 1:
      mRno = (mRno & ~0xff00u) | (2u << 8);
      break;
    default:
      thinkStep();
      break;
  }
}

void uEmIntel22::thinkStep() { thinkStepOutsideEvents(); }

void uEmIntel22::thinkLocal() {
  uEnemy* owner = getOwner();
  uEm22* em = owner ? owner->castTo<uEm22>() : nullptr;
  if (!em) return;
  mpEm22 = em;
  // The deciders read this copy, not the owner's live number, so one step judges a single action
  // even if a request changes the owner meanwhile.
  mOwnerActionNo = em->mActionNo;
  updateSurroundings();
  // False means either that nothing is due or that the decider has already requested an action
  // itself; running the executor then would override that action.
  mThinkEnableFlag = decideByAction();
  if (!mThinkEnableFlag) return;
  mThinkEnableFlag = false;
  // The target is chosen again just before the request is carried out, so the executor's level and
  // direction tests use the new one, not the one the decider saw.
  chooseTarget(nullptr);
  mThinkMode = 1;
  executeThinkRequest();
}

void uEmIntel22::updateSurroundings() {
  uEnemy* owner = em22();
  if (!owner) return;
  mActionTimer += e22::frameStep(owner);
  // Without a target the distance is 0 and sight stays 1, so these values mean something only
  // together with a target check.
  uPawn* target = mpTargetPawn.get();
  mTargetDist = target ? (target->mPos - owner->mPos).length() : 0.0f;
  mbTargetInSight = 1;
  if (target && e22::stageBlocks(owner->mPos, target->mPos, ~0u, e22::kSightRaise)) mbTargetInSight = 0;
}

void uEmIntel22::thinkDying() {
  uEnemy* owner = getOwner();
  if (owner) {
    mOwnerActionNo = owner->mActionNo;
    // A plain death already under way can still turn into the bomb death, if the newest damage
    // record is flagged, has points and the bomb flag is set. Any other action must first end,
    // outside events, before the plain death is requested; the lying, bomb and ice deaths are left
    // to run.
    if (mOwnerActionNo == uEm22::kActDie) {
      const DmgInfo* latest = owner->mHit.getDmgInfo();
      if ((owner->mActFlag & e22::kFlagBombDeath) && latest && latest->Flag && latest->DmgPoint > 0)
        requestOwnerAction(uEm22::kActDieBomb);
    } else if (mOwnerActionNo != uEm22::kActDieLie && mOwnerActionNo != uEm22::kActDieBomb &&
               mOwnerActionNo != uEm22::kActDieIce && !isInEventAction(owner) && owner->mbActEnd) {
      requestOwnerAction(uEm22::kActDie);
    }
  }
  uEmIntel::thinkDying();
}

// ---- Target choice

bool uEmIntel22::isUsableSlot(s32 n) {
  const cGameSys* sys = e22::gameSys();
  const sPlayer* players = sPlayer::get();
  return sys && sys->isActiveSlot(n) && players && players->isPlayerActive(n);
}

// Takes the lowest usable slot, not the nearest player; -1 skips none. A usable slot implies that
// the player manager exists, so the pointer needs no test of its own.
uPlayer* uEmIntel22::firstOtherUsable(s32 skipSlot) const {
  const sPlayer* players = sPlayer::get();
  for (s32 n = 0; n < s32(kPlayerNum); ++n)
    if (n != skipSlot && isUsableSlot(n)) return players->getPlayer(n);
  return nullptr;
}

// Gives up this enemy's hold on each usable slot except the one kept; -1 keeps none.
void uEmIntel22::releaseSlotsBut(s32 keep) {
  uEnemy* owner = em22();
  sEnemy* enemies = sEnemy::get();
  if (!owner || !enemies) return;
  for (s32 n = 0; n < s32(kPlayerNum); ++n)
    if (n != keep && isUsableSlot(n)) enemies->releaseSlot(n, owner);
}

// A given unit is taken as it is, unless it is a computer partner that cannot be held; with null
// the nearest eligible player is searched. Intel and owner both receive the result, which may be
// null.
void uEmIntel22::chooseTarget(uPawn* unit) {
  uEnemy* owner = em22();
  const sPlayer* players = sPlayer::get();
  sEnemy* enemies = sEnemy::get();
  if (!owner) return;
  uPawn* choice = unit;
  if (!choice && players) {
    // On difficulty 3 the search passes over computer partners altogether; otherwise one is
    // considered only while its holder slot is free for this enemy.
    const bool skipPartner = sItem::getDifficulty() == 3;
    f32 best = -1.0f;
    for (s32 n = 0; n < s32(kPlayerNum); ++n) {
      if (!isUsableSlot(n)) continue;
      uPlayer* p = players->getPlayer(n);
      if (e22::isVersus() && p->isDead()) continue;
      if (e22::isComputerPartner(p) && (skipPartner || (enemies && !enemies->isHolderFree(n, owner))))
        continue;
      const f32 d = (p->mPos - owner->mPos).length();
      if (best <= 0.0f || d < best) {
        best = d;
        choice = p;
      }
    }
  }
  // The computer partner is held by one enemy 22 at a time.
  uPlayer* chosen = choice ? choice->castTo<uPlayer>() : nullptr;
  if (e22::isComputerPartner(chosen) && (!enemies || !enemies->tryHold(chosen->mPlayerNo, owner)))
    choice = nullptr;
  // Reached with nothing found or the hold refused. The first usable human in slot order is taken
  // regardless of distance, and only if there is none does any usable slot do, a partner included.
  if (!choice && players) {
    for (s32 n = 0; n < s32(kPlayerNum) && !choice; ++n)
      if (isUsableSlot(n) && !e22::isComputerPartner(players->getPlayer(n))) choice = players->getPlayer(n);
    if (!choice) choice = firstOtherUsable(-1);
  }
  chosen = choice ? choice->castTo<uPlayer>() : nullptr;
  // Old holds are dropped only once the final choice is known, so the hold on a partner that stays
  // the target is not lost in between.
  releaseSlotsBut(chosen && players && players->isPlayer(chosen) ? chosen->mPlayerNo : -1);
  mpTargetPawn = choice;
  owner->mpTarget = choice;
}

// ---- Deciders

bool uEmIntel22::decideByAction() {
  uEm22* em = em22();
  if (!em) return false;
  const s32 a = mOwnerActionNo;
  if (a == uPawn::kEventAction) return false;
  switch (a) {
    case uEm22::kActWait:
      return decideWait();
    case uEm22::kActWait2:
      return decideWaitBehind();
    case uEm22::kActWalk:
      return post(kReqRun);
    case uEm22::kActRun:
      return decideRun();
    case uEm22::kActEngine:
      return post(em->SArg0 == e22::kSubTypeWalk ? kReqRun : kReqWalk);
    case uEm22::kActAtkCut:
    case uEm22::kActAtkTurnCut:
      return decideCut(uEm22::kActAtkCutting);
    case uEm22::kActAtkCritical:
      return decideCut(uEm22::kActAtkCutsDown);
    case uEm22::kActAtkRanbu:
      return decideRanbu();
    case uEm22::kActDie:
    case uEm22::kActDieBomb:
    case uEm22::kActDieIce:
      return false;
    case uEm22::kActDieLie:
      return post(kReqGetup);
    default:
      break;
  }
  // After a damage reaction the enemy resumes what it was doing: the frenzy if that is on, else
  // the run.
  if (a >= uEm22::kActDmg23 && a <= uEm22::kActDmg30) return post(em->mIsRanbu ? kReqRanbu : kReqRun);
  // Wait (0), the turns, jumps, door breaking, drops, the cutting grabs and
  // the rise: the next decision once they end.
  return a >= 0 && post(kReqNext);
}

bool uEmIntel22::decideWait() {
  uEm22* em = em22();
  if (em->mIsRanbu) return post(kReqRanbu);
  // chooseAttack is also true when it merely switched the target, so no run is posted in that step
  // either.
  if (chooseAttack()) return false;
  return post(kReqRun);
}

// While the wait timer lasts, no attack is tried and only a run is posted; the cut is considered
// once the timer has run out.
bool uEmIntel22::decideWaitBehind() {
  mWaitTimer -= e22::frameStep(em22());
  if (mWaitTimer > 0.0f) return post(kReqRun);
  if (chooseAttack()) return false;
  return post(kReqRun);
}

bool uEmIntel22::decideCut(s32 grabAction) {
  // A successful grab is fatal at once: the target's life goes to 0 as the grab action is
  // requested. A failed one lets the cut lead to the next decision.
  if (tryCuttingGrab(grabAction)) {
    if (uPawn* target = mpTargetPawn.get()) target->setLife(0);
    return false;
  }
  return post(kReqNext);
}

// On a new way point the owner faces it and the answer is true: the caller
// asks the running action again, so the run and the frenzy take the heading.
bool uEmIntel22::facesNewWayPoint(s32 follow) {
  if (follow != kFollowNewPoint) return false;
  updateTargetYawDiff(mWayPoint, false);
  return true;
}

bool uEmIntel22::decideRun() {
  uEnemy* owner = em22();
  // Each of these requests its own action when it applies, so the order is a priority: attack,
  // then door, then explosive.
  if (chooseAttack() || handleDoorAhead() || avoidExplosiveAhead()) return false;
  const s32 r = checkUnitRange(owner, e22::kRunRange, 0);
  if (r == kFollowArrived && mActionTimer >= e22::kArrivedRun) {
    updateTargetYawDiff(mWayPoint, false);
    // After a second of running an arrival ends the run: at 200 or more from the target it runs
    // on, as at 250, while at 150 request 0 is set.
    setThinkReqNo(mTargetDist >= e22::kRunOnDist ? kReqRun : 0);
    return true;
  }
  if (facesNewWayPoint(r)) {
    if (isSneakChance()) {
      setThinkReqNo(kReqWaitBehind);
      return true;
    }
    owner->requestAction(mOwnerActionNo, 0, mpTargetPawn.get(), -1, 0);
  } else if (r != kFollowArrived && isSneakChance()) {
    updateTargetYawDiff(mWayPoint, false);
    setThinkReqNo(kReqWaitBehind);
    return true;
  }
  if (checkJumpAhead() || checkJumpUp()) return false;
  return post(kReqRun);
}

// One try per approach: the first test within 100 and in sight uses it up even if the angles fail,
// and leaving that range or losing sight allows another. It succeeds when the player is within 72
// degrees of the enemy's facing and the enemy more than 120 degrees off the player's; 150 passes,
// 100 does not.
bool uEmIntel22::isSneakChance() {
  uEnemy* owner = em22();
  uPawn* target = mpTargetPawn.get();
  if (mActionTimer < e22::kAttackDelay || !target || !owner) return false;
  if (mTargetDist > e22::kSneakReach || !mbTargetInSight) {
    mbSneakTried = 0;
    return false;
  }
  if (mbSneakTried) return false;
  mbSneakTried = 1;
  return cSub::isYawInRange(owner->mPos, target->mPos, owner->getAngleY(), e22::kSneakAhead) &&
         !cSub::isYawInRange(target->mPos, owner->mPos, target->getAngleY(), e22::kPlayerFacing);
}

bool uEmIntel22::decideRanbu() {
  uEnemy* owner = em22();
  uEm22* em = em22();
  // Step 0 plans the route once, to the stored destination if a replan was asked for, else to the
  // target; if the path fails, another usable player is tried. Step 1 then follows the route on
  // later thinks.
  if (getRanbuStep() == 0) {
    setRanbuStep(1);
    if (mbReplanToDest) {
      mbReplanToDest = 0;
      planMoveFromUnit(owner, owner->mDestPos, e22::kRanbuRange, 0, true, false, false);
    } else if (uPawn* target = mpTargetPawn.get()) {
      planMoveFromUnit(owner, target->mPos, e22::kRanbuRange, 0, true, false, false);
      if (mbPathFailed) {
        const uPlayer* own = target->castTo<uPlayer>();
        if (uPlayer* other = firstOtherUsable(own ? own->mPlayerNo : -1)) {
          chooseTarget(other);
          planMoveFromUnit(owner, other->mPos, e22::kRanbuOtherRange, 0, true, false, false);
        }
      }
    }
    updateTargetYawDiff(mWayPoint, false);
    return false;
  }
  if (getRanbuStep() != 1) return false;
  if (handleDoorAhead()) return false;
  if (facesNewWayPoint(checkUnitRange(owner, e22::kRanbuRange, 0)))
    owner->requestAction(mOwnerActionNo, 0, mpTargetPawn.get(), -1, 0);
  // Once the player has been seen felled or blown away the flag is set, and it is not cleared
  // here, so the frenzy can still end after he gets up.
  if (const uPlayer* p = targetPlayer())
    if ((p->mStatus & e22::kStatusFelled) ||
        (p->mActionNo >= e22::kBlownFirst && p->mActionNo <= e22::kBlownLast))
      em->mbRanbuFlag = 1;
  if (checkJumpAhead() || checkJumpUp()) return false;
  // The blow's event raised this frame (set now, clear the frame before).
  const bool blowRaised = (em->mMotion[0].mSequence[0] & e22::kEventBlow) &&
                          !(em->mMotion[0].mPrevSequence[0] & e22::kEventBlow);
  // The frenzy stops only on the frame a blow's event rises, so a swing is not cut off midway. The
  // pause that follows depends on the player's level.
  if (blowRaised && mActionTimer >= e22::kAttackDelay && em->mbRanbuFlag) {
    setThinkReqNo(kReqPause);
    return true;
  }
  return post(kReqRanbu);
}

// ---- Executor

void uEmIntel22::executeThinkRequest() {
  uEm22* em = em22();
  if (!em) return;
  auto wait = [&](f32 seconds) {
    em->mWaitTime = seconds;
    requestOwnerAction(uEm22::kActWait);
  };
  switch (mThinkReqNo) {
    case kReqWaitBehind:
      requestOwnerAction(uEm22::kActWait2);
      return;
    case kReqWalk:
      requestOwnerAction(uEm22::kActWalk);
      return;
    case kReqRun:
      requestOwnerAction(uEm22::kActRun);
      return;
    case kReqRanbu:
      requestOwnerAction(uEm22::kActAtkRanbu);
      return;
    case kReqPause: {
      const uPlayer* p = targetPlayer();
      wait(p ? lookUp(kPauseWait, levelOf(p)) : kNoTargetPauseWait);
      return;
    }
    case kReqGetup:
      requestOwnerAction(uEm22::kActGetup);
      return;
    case kReqNext: {
      if (em->mIsRanbu) {
        requestOwnerAction(uEm22::kActAtkRanbu);
        return;
      }
      // Outside the frenzy the low random bit decides: even waits, odd moves on, turning first if
      // the target lies in direction quadrant 3.
      if ((ZeRandom::next() & 1u) == 0) {
        wait(kDefaultWait);
        return;
      }
      const uPawn* target = mpTargetPawn.get();
      const bool behind = target && cSub::getDirectionQuadrant(em->mPos, target->mPos, em->getAngleY()) == 3;
      requestOwnerAction(behind ? uEm22::kActTurnL : uEm22::kActRun);
      return;
    }
    default:
      wait(kDefaultWait);
      return;
  }
}

// ---- Attacks

bool uEmIntel22::switchFromProtected(uPlayer*& p) {
  // Looks for a replacement for a player whose hold-off timer runs. With the target at 200,
  // another at 300 is taken because he is within 350; one at 400 only while the enemy waits.
  uEnemy* owner = em22();
  const sPlayer* players = sPlayer::get();
  bool switched = false;
  const bool waiting = mOwnerActionNo >= uEm22::kActWait0 && mOwnerActionNo <= uEm22::kActWait2;
  const s32 own = p->mPlayerNo;
  for (s32 j = 0; j < s32(kPlayerNum); ++j) {
    if (j == own || !isUsableSlot(j)) continue;
    uPlayer* q = players->getPlayer(j);
    if (q->mHoldOffTimer > 0.0f) continue;
    const f32 dP = (p->mPos - owner->mPos).length();
    const f32 dQ = (q->mPos - owner->mPos).length();
    if (dP >= dQ || dQ <= e22::kSwitchNear || waiting) {
      chooseTarget(q);
      owner->mbActEnd = 1;
      // Later slots are compared with the new target, so with several candidates the last that
      // qualifies wins, not necessarily the nearest. The caller's pointer changes too.
      p = q;
      switched = true;
    }
  }
  return switched;
}

bool uEmIntel22::chooseAttack() {
  uEnemy* owner = em22();
  uPlayer* p = targetPlayer();
  if (!p || !owner) return false;
  bool switched = false;
  if (p->mHoldOffTimer > 0.0f && mActionTimer >= e22::kAttackDelay) {
    switched = switchFromProtected(p);
    // A protected player with no replacement is not attacked at all.
    if (!switched) return false;
  }
  if (mActionTimer < e22::kAttackDelay || std::fabs(p->mPos.y - owner->mPos.y) > e22::kCutHeight)
    return switched;
  const f32 d = getPlayerDist(p->mPlayerNo);
  // A negative distance rules the cut out, and the reach is exclusive: 99 is cut, 100 is not.
  if (d < 0.0f || d >= e22::kCutReach) return switched;
  return requestCut(4) || switched;
}

bool uEmIntel22::requestCut(s32 kind) {
  uEm22* em = em22();
  const uPlayer* p = targetPlayer();
  if (kind != 4 || !p || !em) return false;
  const s32 level = levelOf(p);
  const f32 hold = lookUp(kCutHold, level);
  s32 action = uEm22::kActAtkCut;
  // The turning cut comes first, for a player more than 90 degrees off the facing. The critical
  // cut needs a run and level 5 or more, and alone leaves mWaitTime untouched.
  if (!cSub::isYawInRange(em->mPos, p->mPos, em->getAngleY(), e22::kTurnCutRange)) {
    em->mWaitTime = hold;
    action = uEm22::kActAtkTurnCut;
  } else if (mOwnerActionNo == uEm22::kActRun && level >= e22::kCriticalLevel) {
    action = uEm22::kActAtkCritical;
  } else {
    em->mWaitTime = hold;
  }
  // When the remote target has been notified no local request is made, yet the attack still counts
  // as chosen.
  if (!notifyRemoteTarget(action)) requestOwnerAction(action);
  return true;
}

bool uEmIntel22::tryCuttingGrab(s32 action) {
  uEm22* em = em22();
  const sPlayer* players = sPlayer::get();
  if (!em || (players && players->isDemoPlay())) return false;
  uPawn* weapon = em->mpWeapon.get();
  uPawn* target = mpTargetPawn.get();
  // The claim must succeed before the obstacle tests, so a cut that claimed nobody ends without
  // the failure sound.
  if (!weapon || !target || !claimTargetPlayer(weapon, target)) return false;
  // Four tests follow, each run only if the earlier ones passed: height difference, the stage
  // straight ahead, the stage up to the target, and objects on that line.
  bool blocked = std::fabs(em->mPos.y - target->mPos.y) > e22::kGrabLevel;
  if (!blocked) {
    sNoxCollision* stage = sNoxCollision::get();
    blocked = stage && stage->checkLineNearestRotY(ZeVector3(0, 0, 0), ZeVector3(0, 0, e22::kGrabProbe),
                                                   em->getAngleY(), em->mPos, e22::kGrabProbeKind, e22::kStageMask,
                                                   e22::kGrabProbeRaise);
  }
  if (!blocked) blocked = e22::stageBlocks(em->mPos, target->mPos, ~0u, e22::kSightRaise);
  if (!blocked) {
    sObjModel* objects = sObjModel::get();
    blocked = objects && objects->checkLine(em->mPos, target->mPos, e22::kSightRaise, em, 0);
  }
  if (blocked) {
    em->playSe(e22::kSeGrabFailed);
    return false;
  }
  requestOwnerAction(action);
  return true;
}

// ---- Damage, death

s32 uEmIntel22::getDamageActionNo() {
  uEm22* em = em22();
  if (!em) return -1;
  const u32 f = em->mActFlag, d = em->mHitBits;
  const bool front = em->mHitSector == 1;
  if (f & e22::kFlagAirborne) return -1;
  // Comes before the reaction tests, so any hit leaving life at 1 or at the frenzy threshold lays
  // the enemy down. Lying leads to getting up and then to the next decision, which picks the
  // frenzy if mIsRanbu is set by then.
  if (em->mIsRanbuOk && !em->mIsRanbu && (em->mLife <= 1 || em->mLife <= em->mRanbuSetLife))
    return uEm22::kActDieLie;
  if (f & e22::kFlagDamage) {
    s32 r = -1;
    if ((f & e22::kFlagButton) && (d & e22::kHitPlayer)) {
      skipAttackerOf(em, d);
      r = front ? uEm22::kActDmgActBtn27 : uEm22::kActDmgActBtn28;
    }
    // During a damage action only player hits can answer, and the heavy reaction wins over the
    // button one when both flags are set.
    if ((f & e22::kFlagHeavy) && (d & e22::kHitPlayer)) return front ? uEm22::kActDmg29 : uEm22::kActDmg30;
    return r;
  }
  const s32 plain = front ? uEm22::kActDmg23 : uEm22::kActDmg24;
  // The order ranks the hit bits: stagger and heavy answer even without mbShrinkReq, the rest need
  // it. Bits 0x12, knock with heavy, give the plain reaction; 0x2 alone gives Staggers25 if
  // mbShrinkReq is set.
  if (d & e22::kHitStagger) return uEm22::kActStaggers26;
  if (d & e22::kHitHeavy) return plain;
  if (!em->mbShrinkReq) return -1;
  if (d & e22::kHitStrong) return plain;
  if (d & e22::kHitKnock) return uEm22::kActStaggers25;
  if (d & e22::kHitPart) return uEm22::kActStaggers26;
  return plain;
}

s32 uEmIntel22::getDeathActionNo() {
  uEnemy* owner = getOwner();
  if (!owner) return -1;
  const sPlayer* players = sPlayer::get();
  uPawn* target = mpTargetPawn.get();
  // The hold on the target is released even if the airborne flag then defers the death with -1, so
  // another enemy can take the slot.
  if (players && players->isPlayer(target))
    if (sEnemy* enemies = sEnemy::get()) enemies->releaseSlot(target->castTo<uPlayer>()->mPlayerNo, owner);
  return (owner->mActFlag & e22::kFlagAirborne) ? -1 : uEm22::kActDie;
}
