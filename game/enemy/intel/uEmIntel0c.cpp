// The 0c flying parasite's intel: record and factory, the think routines,
// probes and timers, target search, flight goal and ground mode, the
// decision stage with the swoop, the drain and the avoid point, the
// executor, and the damage and death answers.
#include "game/enemy/intel/uEmIntel0c.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/intel/uEmIntel0b.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

// Drives a flying enemy that hovers near its target, swoops, seizes a player and drains life.
// thinkStart picks a first target, thinkMain runs startUp once, and thinkStep then casts a probe,
// steps the timers, checks for a new hit and otherwise hands on to the mode's thinking. In
// thinkLocal the target comes first, then the goal and the ground check, since decide reads the
// results of all three. decide leaves a request number in mThinkReqNo and returns 1 when execute
// shall turn it into an owner action. requestOwnerAction refills the timers that decide later
// finds run out.
ZE_DTI_DEFINE(uEmIntel0c, uEmIntel, 0, 0)

namespace emintel0c {
using namespace emparasite;
constexpr f32 kDeg = kPi / 180.0f;
constexpr u32 kDownKind = 1;
constexpr f32 kFlyRetarget = 3.0f, kFlyGoalRefresh = 2.5f, kGroundModeTime = 5.0f, kAvoidTime = 4.0f;
constexpr f32 kFlyGoalKeep = 200.0f;
constexpr s32 kHighStage = 105;
constexpr f32 kHighStageCeiling = 800.0f;
constexpr f32 kProbeDepth = 3000.0f, kProbeAhead = 300.0f;
constexpr f32 kAvoidNear = 400.0f, kGroundMissRaise = 100.0f;
constexpr f32 kAvoidStuck = 3.0f;
constexpr f32 kCatchFacingChance = 0.05f;
constexpr f32 kUnderTarget = 150.0f;
constexpr f32 kAttackRise = 300.0f, kAttackReplace = 200.0f, kAttackNear = 100.0f;
// The enemy's state bits: the kept target, the catch and dodge hold, the
// flight check's pause, damage running, holding a player.
constexpr u32 kStateKeepTarget = 0x50310004, kStateNoCatch = 0x50310010, kStateNoFlightCheck = 0x300000;
constexpr u32 kStateNoReaction = 0x100000, kStateHolding = 0x20000000;
// Hit reaction bits.
constexpr u32 kReactBlow = 0x2, kReactFlash = 0x8, kReactFreeze = 0x40, kReactExplosion = 0x80;
constexpr u32 kA1Fire = 0x2000, kA2Freeze = 0x8000000;

// Each row pairs a weight with a pick, and the row with weight 0 ends the table. execute flies on
// pick 1 and turns to face the target on any other value, -1 included.
const cSub::WeightedRow kFlyChoiceNoTarget[] = {{50, 0}, {50, 1}, {0, -1}};
const cSub::WeightedRow kFlyChoiceFar[] = {{5, 0}, {95, 1}, {0, -1}};
const cSub::WeightedRow kFlyChoiceBand3[] = {{10, 0}, {70, 1}, {0, -1}};
const cSub::WeightedRow kFlyChoiceBand4[] = {{10, 0}, {30, 1}, {0, -1}};
const cSub::WeightedRow kFlyChoiceBand5[] = {{30, 1}, {0, -1}};
// Indexed by distance band. The band limits fall from 1500 to 200, so a higher band is a closer
// target, and the weight of flying shrinks against facing as the target nears: 95 to 5 far off, 30
// to 10 in band 4.
const cSub::WeightedRow* const kFlyChoiceByBand[uEmIntel0c::kBandNum] = {kFlyChoiceFar,   kFlyChoiceFar,   kFlyChoiceFar,
                                                                      kFlyChoiceBand3, kFlyChoiceBand4, kFlyChoiceBand5};
struct ProbeLine {
  ZeVector3 mFrom, mTo;
};
// Lines in the enemy's own space: ahead, to +x and to -x. The index is the bit number in
// mProbeBits, so execute's dodge reads bits 1 and 2 as the two sides. The last two slots are
// empty, and castProbe counts their zero length as no hit.
const ProbeLine kProbe[uEmIntel0c::kProbeNum] = {
    {{0, -50, 0}, {0, -50, 150}}, {{0, -50, 0}, {80, -50, 0}}, {{0, -50, 0}, {-80, -50, 0}}, {}, {}};
struct AvoidCandidate {
  ZeVector3 mFirst, mSecond, mPoint;
};
// Ways round an obstacle ahead: over it, by +x and by -x. mFirst must be reachable from the enemy,
// mSecond lies 100 further forward from there, and mPoint is where the enemy is sent.
const AvoidCandidate kAvoid[3] = {{{0, 300, 0}, {0, 300, 100}, {0, 180, 50}},
                                  {{300, 0, 0}, {300, 0, 100}, {180, 50, 50}},
                                  {{-300, 0, 0}, {-300, 0, 100}, {-180, 50, 50}}};

bool isSideStep(s32 a) { return a == uEmIntel0c::kActStepA || a == uEmIntel0c::kActStepB; }
}  // namespace emintel0c

using namespace emintel0c;
using namespace emparasite;

// ---- Record and factory

uEmIntel0c::~uEmIntel0c() = default;

// mpEmOwner keeps the owner under its own type, so that startUp can read uEm0c fields the base
// owner pointer does not offer.
uEmIntel0c* uEmIntel0c::create(uEm0c* enemy) {
  auto* intel = uIntel::create<uEmIntel0c>(enemy);
  if (intel) intel->mpEmOwner = enemy;
  return intel;
}

void uEmIntel0c::init() {
  uEmIntel::init();
  mFlags &= ~kFlagTrans;
}

f32 uEmIntel0c::frameStep() const { return frameStepOf(getOwner()); }

uPlayer* uEmIntel0c::targetPlayer() const {
  uPawn* target = mpTargetPawn.get();
  return target ? target->castTo<uPlayer>() : nullptr;
}

s32 uEmIntel0c::bandOf(f32 dist) { return emparasite::bandOf(kBandLimit, kBandNum, dist); }

// Each request clears the drain sums and the catch claim, so a new hold starts from zero. The
// short action timer makes decide look at a move again after 0.66, while the think timer is the
// longer deadline after which any living enemy chooses anew.
bool uEmIntel0c::requestOwnerAction(s32 action) {
  mDrainAcc = mDrainTotal = 0;
  mbCatchClaimed = false;
  mCatchSpare = 0;
  mActionTimer = 8.0f;
  mThinkTimer = 15.0f;
  if (action == kActWait) {
    mActionTimer = 0.66f;
  } else if (action == kActMove || action == kActHover) {
    mActionTimer = 0.66f;
    mThinkTimer = 4.0f;
  } else if (action == kActAttack) {
    // Replaces the destination execute set: the swoop heads for the target's place at the moment
    // of the request, raised by the hover height, not for mAttackPos.
    if (uPawn* target = mpTargetPawn.get()) setDestPos(target->mPos + ZeVector3{0, mHoverHeight, 0}, false);
  } else if ((action >= 20 && action <= 23) || action == kActDieFlash) {
    mThinkTimer = 4.0f;
  }
  return uEmIntel::requestOwnerAction(action);
}

// ---- Think routines

void uEmIntel0c::thinkStart() {
  uEnemy* e = getOwner();
  uPawn* target = nullptr;
  if (e && e->mbAlert == 1) {
    target = searchPlayer();
    mThinkMode = 1;
  }
  setTargetPawn(target);
  if (e) e->mpTarget = target;
  setRoutine(kRoutineMain);
  // Only the routine number in the low byte stays. The cleared second byte sends thinkMain through
  // startUp again.
  mRno &= 0xffu;
}

// The second byte of mRno is the step: 0 sets up, 1 lets one call pass without thinking, and 2
// stays in thinkStep.
void uEmIntel0c::thinkMain() {
  switch ((mRno >> 8) & 0xffu) {
    case 0: startUp(); break;
    case 1: mRno = (mRno & 0xffu) | (2u << 8); break;
    default: thinkStep(); break;
  }
}

void uEmIntel0c::startUp() {
  // The step moves on before the early returns, so the set-up runs once even when there is no
  // owner or no order to follow.
  mRno = (mRno & 0xffu) | (1u << 8);
  uEnemy* e = getOwner();
  uEm0c* em = owner0c();
  if (!e || !em) return;
  mHomePos = e->mPos;
  if (mMode != kModeHere || (em->mAppearKind >= 1 && em->mAppearKind <= 3) || !e->hasGotoOrder()) return;
  // Goal updates are switched off so that updateGoal does not replace the ordered position, and
  // path mode is off so that flightGoal returns that position and not a way point.
  mbGoalUpdate = false;
  mGoalPos = e->getGotoPos(uEnemy::kGotoCurrent);
  mbPathMode = false;
  setDestPos(flightGoal(), false);
  requestOwnerAction(kActMove);
}

void uEmIntel0c::thinkStep() {
  updatePlayerRelations();
  uEnemy* e = getOwner();
  // During an event action nothing below runs, so the timers and probes stand still as well. The
  // probe is cast before the timers because stepTimers reads the fresh bit.
  if (!e || isInEventAction(e)) return;
  castProbe();
  stepTimers();
  if (!checkNewHit(e)) thinkByMode();
}

// One line is tested per call, in turn, so each bit is renewed every fifth call and holds its last
// result in between. Only the bit of the current probe is touched.
void uEmIntel0c::castProbe() {
  uEnemy* e = getOwner();
  const ProbeLine& line = kProbe[mProbeNo];
  const bool hit = (line.mFrom - line.mTo).lengthSq() > 0.0f &&
                   stageLine(localToWorld(e, line.mFrom), localToWorld(e, line.mTo), kAllKinds, kProbeMask) != 0;
  mProbeBits = hit ? mProbeBits | (1u << mProbeNo) : mProbeBits & ~(1u << mProbeNo);
  mProbeNo = (mProbeNo + 1) % s32(kProbeNum);
}

void uEmIntel0c::stepTimers() {
  uEnemy* e = getOwner();
  const f32 dt = frameStep();
  if (mMode == kModeHere) {
    // mCatchTimer is missing here on purpose of the split: checkCatch counts it down itself, and
    // only while there is a player it could catch.
    for (f32* t : {&mActionTimer, &mThinkTimer, &mRetargetTimer, &mDodgeTimer, &mGroundModeTimer})
      if (*t > 0.0f) *t -= dt;
    if (mAvoidTimer > 0.0f) {
      mAvoidTimer -= dt;
      if (mAvoidTimer <= 0.0f) {
        // When the avoid time ends, the goal timer is zeroed with it, so the next updateGoal
        // leaves the avoid point at once and does not wait out the rest of its 2.5.
        mGoalTimer = 0.0f;
        mAvoidTimer = 0.0f;
        mAvoidNo = -1;
      }
    }
  } else {
    // In any other mode the timers are refilled on every call, so none of them can run out until
    // the mode is kModeHere again.
    mActionTimer = kHeldAction;
    mThinkTimer = kHeldThink;
    mRetargetTimer = mDodgeTimer = mCatchTimer = mGroundModeTimer = kHeldOther;
    mAvoidTimer = 0.0f;
    mGoalTimer = 0.0f;
    mAvoidNo = -1;
  }
  // Counts how long each probe has been blocked without a break; one clear result sets it back to
  // zero. chooseAvoid asks for 3.0 on the forward probe.
  for (u32 k = 0; k < kProbeNum; ++k) mProbeTime[k] = (mProbeBits >> k) & 1u ? mProbeTime[k] + dt : 0.0f;
  if (!e->hasGotoOrder()) return;
  mPointWalkTime += dt;
  if (mPointWalkTime >= kGotoGiveUp) e->clearGoto(uEnemy::kGotoPriDefault);
}

void uEmIntel0c::thinkLocal() {
  uEnemy* e = getOwner();
  if (!e) return;
  // True also means that the search ran and found nobody. The think mode then drops to 0 and the
  // enemy's own target is cleared together with the intel's.
  if (chooseTarget()) {
    mThinkMode = mpTargetPawn.get() ? 1 : 0;
    e->mpTarget = mpTargetPawn.get();
  }
  updateGoal(false);
  checkFlight();
  uPawn* target = mpTargetPawn.get();
  mTargetBand = target ? bandOf((target->mPos - e->mPos).length()) : 0;
  const s32 d = decide();
  // The flag is raised for a result of 1 and execute lowers it again, so it ends up false on both
  // paths.
  mThinkEnableFlag = d != 0;
  if (d == 1) execute();
}

// ---- Target

bool uEmIntel0c::isExcluded(const uPlayer* p) {
  return (p->mStatus & (kStatusExcluded | kStatusDown | kStatusHidden)) || p->mHoldOffTimer > 0.0f;
}

// A target in a live state is kept, and compared with a new search only every 3.0 and only without
// the keep bit. Without such a target the search runs on every call. The result tells whether the
// target was set anew.
bool uEmIntel0c::chooseTarget() {
  uEnemy* e = getOwner();
  uPawn* target = mpTargetPawn.get();
  if (target && (target->getState() == kStateInit || target->getState() == kStateActive)) {
    if ((e->mStateFlag & kStateKeepTarget) || mRetargetTimer > 0.0f) return false;
    mRetargetTimer = kFlyRetarget;
    uPlayer* other = searchPlayer();
    if (!other || other == target) return false;
    setTargetPawn(other);
    return true;
  }
  setTargetPawn(searchPlayer());
  return true;
}

uPlayer* uEmIntel0c::searchPlayer() {
  return emparasite::searchPlayer(getOwner(), mpTargetPawn.get(), kPi / 2, &uEmIntel0c::isExcluded);
}

// ---- Flight goal and ground mode

ZeVector3 uEmIntel0c::flightGoal() const {
  // The way point lies on the path itself, so the hover height is added here. mGoalPos already
  // contains its height and is returned as it is.
  if (!mbGroundMode && mbUsePath && mbPathMode) return mWayPoint + ZeVector3{0, mHoverHeight, 0};
  return mGoalPos;
}

// The territory limit comes first and the ceiling second, so the ceiling holds even if the
// territory allows more: on stage 105 a goal at y 950 comes out at 800.
ZeVector3 uEmIntel0c::clampGoal(ZeVector3 goal) const {
  goal = clampToTerritory(getOwner(), goal);
  sInfoMan* info = sInfoMan::get();
  if (info && info->getLiveGameInfo().mProgress.mStage == kHighStage && goal.y > kHighStageCeiling)
    goal.y = kHighStageCeiling;
  return goal;
}

// Renews mGoalPos every 2.5, or at once with reset. A goto order comes before ground mode, then
// the avoid point, then the target, and last a random place in the territory. The home and avoid
// points are used without clampGoal.
void uEmIntel0c::updateGoal(bool reset) {
  if (!mbGoalUpdate) return;
  uEnemy* e = getOwner();
  mGoalTimer = reset ? 0.0f : mGoalTimer - frameStep();
  if (mGoalTimer > 0.0f) return;
  mGoalTimer = kFlyGoalRefresh;
  ZeVector3 goal;
  if (e->hasGotoOrder()) {
    goal = e->getGotoPos(uEnemy::kGotoCurrent);
  } else if (mbGroundMode) {
    // Home is taken once and updating stops, so the goal stays there until flyAction switches the
    // updates on again.
    mbGoalUpdate = false;
    mGoalPos = mHomePos;
    return;
  } else if (mAvoidNo >= 0) {
    mGoalPos = mAvoidPos;
    return;
  } else if (uPawn* target = mpTargetPawn.get()) {
    // Measured across the ground: the goal hovers 250 or more above the target.
    if (cSub::distXZ(mGoalPos, target->mPos) <= kFlyGoalKeep) return;
    // A point on the enemy's side of the target, at most 10 degrees off the line between them.
    // With all three draws at 0.5 it lies 150 out and 275 up with no turn. The height is kept in
    // mHoverHeight, which way points and the swoop use too.
    const f32 r1 = ZeRandom::nextFloat(), r2 = ZeRandom::nextFloat(), r3 = ZeRandom::nextFloat();
    const f32 a = 250.0f + 50.0f * r1, b = 100.0f + 100.0f * r2;
    mHoverHeight = a;
    const f32 angle = cSub::yawTo(target->mPos, e->mPos) + (20.0f * r3 - 10.0f) * kDeg;
    goal = target->mPos + ZeVector3{b * std::sin(angle), a, b * std::cos(angle)};
  } else {
    // Without a target any direction from the territory centre will do: draws of 0.5 give 250 out,
    // 325 up, at 180 degrees. mHoverHeight is left alone here.
    const f32 r1 = ZeRandom::nextFloat(), r2 = ZeRandom::nextFloat(), r3 = ZeRandom::nextFloat();
    const f32 a = 250.0f + 150.0f * r1, b = 200.0f + 100.0f * r2, angle = 360.0f * r3 * kDeg;
    goal = e->mTerritoryCenter + ZeVector3{b * std::sin(angle), a, b * std::cos(angle)};
  }
  mGoalPos = clampGoal(goal);
  // The way point belonged to the old goal, so flightGoal must return the new goal itself.
  if (mbUsePath) mbPathMode = false;
}

void uEmIntel0c::checkFlight() {
  uEnemy* e = getOwner();
  if (mGroundModeTimer <= 0.0f) mbGroundMode = false;
  if (e->mStateFlag & kStateNoFlightCheck) return;
  ZeVector3 hit{0, 0, 0};
  u32 attr0 = 0, attr1 = 0;
  const bool hit0 = stageLine(localToWorld(e, {0, 0, 0}), localToWorld(e, {0, -kProbeDepth, 0}), kDownKind,
                              uEmIntel::kStageTestMask, &hit, nullptr, &attr0) != 0;
  ZeVector3 ahead;
  const bool hit1 = stageLine(localToWorld(e, {0, 0, kProbeAhead}), localToWorld(e, {0, -kProbeDepth, kProbeAhead}),
                              kDownKind, uEmIntel::kStageTestMask, &ahead, nullptr, &attr1) != 0;
  const bool forbidden = (hit0 && (attr0 & kAttrNoFly)) || (hit1 && (attr1 & kAttrNoFly));
  mbCanFly = !forbidden;
  // Leaving here keeps mHomePos at the last place found over permitted ground, which is where
  // ground mode sends the enemy.
  if (mbGroundMode) return;
  if (forbidden) {
    mbGroundMode = true;
    mGroundModeTimer = kGroundModeTime;
    return;
  }
  // Home is set over the ground point, clear of both ground and target, and not below the present
  // height. With ground at 0, the target at 120 and a hover height of 270, top is 390; an enemy at
  // 350 gets a home at 390.
  mHoverHeight = 250.0f + 50.0f * ZeRandom::nextFloat();
  uPawn* target = mpTargetPawn.get();
  const f32 reference = target ? target->mPos.y : e->mTerritoryCenter.y;
  // Without a hit the point keeps its start value, the origin.
  const f32 top = std::fmax(hit.y, reference) + mHoverHeight;
  mHomePos = clampGoal({hit.x, std::fmax(e->mPos.y, top), hit.z});
}

// ---- Decision

void uEmIntel0c::holdTimers() {
  // decide calls this for actions that must play to their end. Refilling the timers on each pass
  // keeps the think deadline from cutting in.
  mActionTimer = kHeldAction;
  mThinkTimer = kHeldThink;
}

// More than a test: arriving also ends a goto order and drops the pending action. Callers should
// ask only when they mean to act on the arrival, as flyAction does with its radius of 200.
bool uEmIntel0c::testGoal(f32 ahead, f32 radius) {
  uEnemy* e = getOwner();
  const ZeVector3 point = localToWorld(e, {0, 0, ahead});
  if ((point - mGoalPos).length() > radius) return false;
  if (e->hasGotoOrder()) {
    e->clearGoto(uEnemy::kGotoPriDefault);
    dropPending();
  }
  return true;
}

// Returns 1 when mThinkReqNo is set for execute and 0 when the running action goes on or was
// already replaced here. Catch and dodge are asked before the action's own rules, so they can
// break off whatever the checks allow, and they discard a pending action.
s32 uEmIntel0c::decide() {
  uEnemy* e = getOwner();
  mLastActionNo = e->mActionNo;
  if (mLastActionNo == uPawn::kEventAction) return 0;
  if (checkCatch()) {
    setThinkReqNo(kReqCatch);
    dropPending();
    return 1;
  }
  if (checkDodge()) {
    setThinkReqNo(kReqDodge);
    dropPending();
    return 1;
  }
  const bool ended = e->mbActEnd != 0;
  s32 r = 0;
  switch (mLastActionNo) {
    case kActMove:
      // chooseAvoid is asked only while flight is allowed. When it finds a way round, the new
      // choice lets flyAction pick up the avoid point through updateGoal.
      if (mbCanFly && !chooseAvoid()) {
        if (testGoal(50.0f, 80.0f)) {
          setThinkReqNo(kReqChoose);
          r = 1;
        } else if (ended || mActionTimer <= 0.0f) {
          setThinkReqNo(kReqHeadForGoal);
          r = 1;
        }
      } else {
        setThinkReqNo(kReqChoose);
        r = 1;
      }
      break;
    case kActHover:
      if (chooseAvoid() || testGoal(30.0f, 50.0f) || ended) {
        setThinkReqNo(kReqChoose);
        r = 1;
      }
      break;
    case kActReady:
      if (ended) {
        setThinkReqNo(kReqSwoop);
        r = 1;
      }
      break;
    case kActAttack: r = decideSwoop(); break;
    case kActCatch: r = decideDrain(); break;
    default:
      if (mLastActionNo == kActReadyBgn || (mLastActionNo >= 20 && mLastActionNo <= 33)) {
        holdTimers();
        break;
      }
      if (ended || mActionTimer <= 0.0f) {
        // A finished side step clears the catch wait, so checkCatch can try again on the next
        // call.
        if (isSideStep(mLastActionNo)) mCatchTimer = 0.0f;
        setThinkReqNo(kReqChoose);
        r = 1;
      }
      break;
  }
  if (e->isDead()) return r;
  // A pending action takes the place of the new request: after a turn, the stored move or hover
  // starts. requestOwnerAction has then just refilled the think timer, so the check below returns
  // 0 and execute does not override it.
  if (r == 1 && mPendingActionNo >= 0) {
    resume();
    r = 0;
  } else if (r != 0) {
    return r;
  }
  if (mThinkTimer > 0.0f) return 0;
  setThinkReqNo(kReqChoose);
  return 1;
}

// The claim is tried on every call of the swoop. It is remembered even if a wall or object then
// blocks the line, so a player who was reached is not given the avoided rank when the swoop ends.
s32 uEmIntel0c::decideSwoop() {
  uEnemy* e = getOwner();
  uPlayer* player = targetPlayer();
  if (claimTargetPlayer(e, player)) {
    mbCatchClaimed = true;
    const ZeVector3 raise{0, kLineRaise, 0};
    const ZeVector3 a = e->mPos + raise, b = player->mPos + raise;
    if (!stageLine(a, b, kAllKinds, uEmIntel::kStageTestMask) && !objectLine(a, b, e) && !player->getParent()) {
      setThinkReqNo(kReqSeize);
      addRank(player, kRankCaught);
      return 1;
    }
  }
  if (!e->mbActEnd) return 0;
  if (player && !mbCatchClaimed) addRank(player, kRankAvoided);
  setThinkReqNo(kReqFace);
  return 1;
}

// Life is taken in whole points, with the fraction kept in the low 16 bits of mDrainAcc. In versus
// at scale 0.5, n is 3; with a delta of 1 the first call adds 98304, takes 1 point and keeps
// 32768, and the second takes 2. The limit for one hold is 210 * n, here 630.
void uEmIntel0c::drain(uPlayer* player) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  const bool versus = sys && sys->mPlayMode == cGameSys::kModeVersus;
  const s32 n = kDrain[versus ? kVersusLevel : uEmIntel0b::levelOf(player)];
  const s32 limit = kDrainLimitFactor * n;
  f32 scale = 1.0f;
  if (versus) scale = sys->mPlayKind == 0 || sys->mPlayKind == 2 ? 0.7f : 0.5f;
  if (mDrainTotal >= limit) return;
  // The increment saturates at what is left of the limit: a long frame step
  // cannot overflow the accumulator.
  const s64 room = (s64(limit - mDrainTotal) << 16) + 0xffff;
  const f32 add = f32(n) * 65536.0f * mDeltaTime * scale;
  // The negated test also sends a NaN to 0. The comparison with room comes before the cast, so a
  // value too large for s64 is never converted.
  const s64 step16 = !(add > 0.0f) ? 0 : add >= f32(room) ? room : s64(add);
  s64 acc = s64(mDrainAcc) + step16;
  if (acc > room) acc = room;
  s32 step = s32(acc >> 16);
  mDrainTotal += step;
  if (mDrainTotal > limit) {
    step -= mDrainTotal - limit;
    mDrainTotal = limit;
  }
  // The killer is named before the damage, so it is already known if this step ends the player's
  // life.
  player->setKiller(getOwner());
  player->damage(step, 0.0f);
  mDrainAcc = s32(acc & 0xffff);
}

// Works on the pawn the enemy holds, which need not be mpTargetPawn. It requests the release
// itself and therefore returns 0, since a 1 would make execute run on an old request number.
s32 uEmIntel0c::decideDrain() {
  uEnemy* e = getOwner();
  uPawn* held = e->getTarget();
  uPlayer* player = held ? held->castTo<uPlayer>() : nullptr;
  if ((e->mStateFlag & kStateHolding) && isActivePlayer(player)) {
    drain(player);
    if (player->getParent()) requestOwnerAction(kActRelease);
  }
  if (e->mbActEnd || !mbCanFly) requestOwnerAction(kActRelease);
  return 0;
}

bool uEmIntel0c::checkCatch() {
  uEnemy* e = getOwner();
  uPlayer* player = targetPlayer();
  if (e->isDead() || !isActivePlayer(player) || player->mLife == 1) return false;
  if (mCatchTimer > 0.0f) mCatchTimer -= frameStep();
  if (mCatchTimer > 0.0f) return false;
  // The wait is refilled before the remaining tests, so a failed try costs a whole interval as
  // well: 2.0 at level 0, 0.1 at level 10.
  mCatchTimer = kCatchInterval[uEmIntel0b::levelOf(player)];
  if (e->hasGotoOrder() || mbGroundMode || mThinkMode != 1 || mTargetBand < 4 || mPendingActionNo >= 0 ||
      (e->mStateFlag & kStateNoCatch))
    return false;
  if (player->mHoldOffTimer > 0.0f || (player->mStatus & (kStatusExcluded | kStatusDown)) ||
      ((player->mStatus & kStatusHidden) && !(player->mState & kPawnStateSeen))) {
    // This player cannot be caught now, so the retarget wait is cut short and the next
    // chooseTarget may look for another.
    mRetargetTimer = 0.0f;
    return false;
  }
  // The swoop would end at the player, so no-fly ground from 150 above to 150 below the player's
  // position rules it out.
  if (stageLine(player->mPos + ZeVector3{0, kUnderTarget, 0}, player->mPos - ZeVector3{0, kUnderTarget, 0},
                kAllKinds, kAttrNoFly))
    return false;
  // An enemy outside the player's facing range goes on only with a draw of 0.05 or less, so most
  // swoops start where the player can see them.
  if (!cSub::isYawInRange(player->mPos, e->mPos, player->getAngle().y, kPi / 2) &&
      !(ZeRandom::nextFloat() <= kCatchFacingChance))
    return false;
  ZeVector3 a, b;
  e->getJointPos(&a, 0, 0.0f);
  player->getJointPos(&b, 0, 0.0f);
  if (stageLine(a, b, kAllKinds, kProbeMask) || objectLine(a, b, e)) return false;
  sEnemy* enemies = sEnemy::get();
  // Asked last because it takes a slot: a test failing after it would leave the slot taken with no
  // attack.
  return enemies && enemies->takeAttackSlot(player);
}

bool uEmIntel0c::checkDodge() {
  uEnemy* e = getOwner();
  uPlayer* player = targetPlayer();
  if (e->isDead() || !isActivePlayer(player) || mDodgeTimer > 0.0f) return false;
  const s32 level = uEmIntel0b::levelOf(player);
  // Refilled before the tests, so the dodge is considered once per interval and not on every call
  // while the player aims. Levels 0 to 2 have a chance of 0, which the strict comparison below
  // turns into no dodge.
  mDodgeTimer = kDodgeInterval[level];
  if (mThinkMode != 1 || e->hasGotoOrder() || (e->mStateFlag & kStateNoCatch)) return false;
  if (e->mActionNo != kActWait && e->mActionNo != kActMove) return false;
  const u32 slot = player->mPlayerNo;
  // The slot is checked against the player count before it is used as a shift amount in the aim
  // mask.
  if (slot >= kPlayerNum || !((e->mAimedByMask >> slot) & 1u)) return false;
  return ZeRandom::nextFloat() < kDodgeChance[level];
}

bool uEmIntel0c::chooseAvoid() {
  uEnemy* e = getOwner();
  if (!mbCanFly || e->hasGotoOrder() || mAvoidTimer > 0.0f || !(mProbeBits & 1u) || mProbeTime[0] < kAvoidStuck)
    return false;
  mAvoidNo = -1;
  // reach marks the candidates whose first leg is open, free those with the forward leg open too.
  // Bits 0, 1 and 2 stand for over, +x and -x. Free ones are preferred; if there are none, any
  // reachable one is taken.
  u32 reach = 0, free = 0;
  for (u32 k = 0; k < 3; ++k) {
    const ZeVector3 first = localToWorld(e, kAvoid[k].mFirst), second = localToWorld(e, kAvoid[k].mSecond);
    if (stageLine(e->mPos, first, kAllKinds, kProbeMask) || objectLine(e->mPos, first, e)) continue;
    reach |= 1u << k;
    if (!stageLine(first, second, kAllKinds, kProbeMask) && !objectLine(first, second, e)) free |= 1u << k;
  }
  ZeVector3 ground;
  const bool hit = stageLine(e->mPos, e->mPos - ZeVector3{0, kProbeDepth, 0}, kDownKind, uEmIntel::kStageTestMask,
                             &ground) != 0;
  // Without ground below, the ground is placed 100 above the enemy. The height difference is then
  // -100, so near is true and going over is preferred.
  const f32 groundY = hit ? ground.y : e->mPos.y + kGroundMissRaise;
  const bool near = e->mPos.y - groundY <= kAvoidNear;
  const u32 s = (reach & free) ? (reach & free) : reach;
  const s32 side = ZeRandom::nextFloat() < 0.5f ? 1 : 2;
  s32 choice = -1;
  // Low down the way over wins, higher up a side does. For s = 5, over and -x are open: at 300
  // above the ground the choice is 0, at 600 it is 2. With s = 0 nothing is open and mAvoidNo
  // stays -1.
  switch (s) {
    case 1: choice = 0; break;
    case 2: choice = 1; break;
    case 4: choice = 2; break;
    case 3: choice = near ? 0 : 1; break;
    case 5: choice = near ? 0 : 2; break;
    case 6: choice = side; break;
    case 7: choice = near ? 0 : side; break;
    default: return false;
  }
  // Turned into a world position once, so the goal stays put while the enemy turns and moves.
  mAvoidPos = localToWorld(e, kAvoid[choice].mPoint);
  mAvoidNo = choice;
  mAvoidTimer = kAvoidTime;
  return true;
}

// ---- Executor

bool uEmIntel0c::isFacingWithin(f32 range) const {
  const uEnemy* e = getOwner();
  return std::fabs(cSub::wrapAngle(e->mDestDir - e->getAngle().y)) <= range;
}

// Keeps the destination with the action, because the turn that plays first works with the same two
// fields of the enemy.
void uEmIntel0c::pend(s32 action) {
  const uEnemy* e = getOwner();
  mPendingActionNo = action;
  mPendingDestPos = e->mDestPos;
  mPendingDestDir = e->mDestDir;
}

void uEmIntel0c::resume() {
  uEnemy* e = getOwner();
  e->mDestPos = mPendingDestPos;
  e->mDestDir = mPendingDestDir;
  // Read before dropPending, which overwrites it with -1.
  const s32 action = mPendingActionNo;
  dropPending();
  requestOwnerAction(action);
}

s32 uEmIntel0c::faceAction() {
  uPawn* target = mpTargetPawn.get();
  if (!target) return kActWait;
  setDestPos(target->mPos, false);
  return isFacingWithin(40.0f * kDeg) ? kActWait : kActTurn;
}

// Picks by distance to the goal: within 50 face the target, within 200 hover, beyond that move. If
// the heading is more than 40 degrees off, the turn comes first: at 120 away and 90 degrees off,
// hover is stored and turn returned.
s32 uEmIntel0c::flyAction() {
  uEnemy* e = getOwner();
  if (!e->hasGotoOrder()) mbGoalUpdate = true;
  updateGoal(true);
  setDestPos(flightGoal(), false);
  if (testGoal(0.0f, 50.0f)) return faceAction();
  const s32 a = testGoal(0.0f, 200.0f) ? kActHover : kActMove;
  if (isFacingWithin(40.0f * kDeg)) return a;
  pend(a);
  return kActTurn;
}

void uEmIntel0c::execute() {
  uEnemy* e = getOwner();
  mThinkEnableFlag = false;
  uPawn* target = mpTargetPawn.get();
  s32 a = kActWait;
  switch (mThinkReqNo) {
    case kReqFace: a = faceAction(); break;
    case kReqFly: a = flyAction(); break;
    case kReqCatch:
      if (target && !mbGroundMode && cSub::isYawInRange(e->mPos, target->mPos, e->getAngle().y, 60.0f * kDeg)) {
        if (mTargetBand < 4) {
          a = flyAction();
        } else {
          setDestPos(target->mPos + ZeVector3{0, mHoverHeight, 0}, false);
          a = kActAttack;
        }
      } else {
        a = faceAction();
      }
      break;
    case kReqHeadForGoal:
      if (!mbCanFly) {
        a = faceAction();
        break;
      }
      setDestPos(flightGoal(), false);
      a = kActMove;
      break;
    case kReqDodge: {
      if (!target) {
        a = kActStepA;
        break;
      }
      setDestPos(target->mPos, false);
      // Steps away from the blocked side: a hit at +x gives kActStepB, one at -x kActStepA. With
      // both or neither blocked, the side on which the target lies decides.
      const bool plus = mProbeBits & 2u, minus = mProbeBits & 4u;
      if (plus && !minus) a = kActStepB;
      else if (minus && !plus) a = kActStepA;
      else a = cSub::yawDiffTo(e->mPos, target->mPos, e->getAngle().y) <= 0.0f ? kActStepA : kActStepB;
      break;
    }
    case kReqHover:
      e->mDestPos = target ? target->mPos : flightGoal();
      updateTargetYawDiff(flightGoal(), false);
      a = kActHover;
      break;
    case kReqSwoop: {
      if (mbGroundMode || !target) {
        a = kActReadyEnd;
        break;
      }
      const f32 r1 = ZeRandom::nextFloat(), r2 = ZeRandom::nextFloat();
      const f32 angle = target->getAngle().y + (30.0f * r1 - 15.0f) * kDeg, d = 100.0f + 100.0f * r2;
      const ZeVector3 point = target->mPos + ZeVector3{d * std::sin(angle), kAttackRise, d * std::cos(angle)};
      // The point is drawn at random on every request, so the old one is kept unless the new one
      // is more than 200 away. Otherwise the destination would jump each time and the enemy might
      // not get within the 100 it needs to attack.
      if ((point - mAttackPos).length() > kAttackReplace) mAttackPos = point;
      e->mDestPos = mAttackPos;
      updateTargetYawDiff(target->mPos, false);
      a = kActReadyEnd;
      if (mTargetBand == 4 || mTargetBand == 5)
        a = (e->mPos - mAttackPos).length() <= kAttackNear ? kActAttack : kActReady;
      break;
    }
    case kReqSeize: requestOwnerAction(kActCatch); return;
    case kReqChoose: {
      const cNoxMainState* main = cNoxMainState::get();
      if (main && (main->getStatusFlag() & kMainEventBits)) {
        a = faceAction();
        break;
      }
      s32 pick;
      if (mThinkMode != 1) {
        pick = cSub::pickWeighted(kFlyChoiceNoTarget);
      } else {
        // Keeps the band inside the six-entry table.
        const s32 band = mTargetBand < 0 ? 0 : mTargetBand >= kBandNum ? kBandNum - 1 : mTargetBand;
        pick = cSub::pickWeighted(kFlyChoiceByBand[band]);
        if (e->hasGotoOrder()) pick = 1;
      }
      a = pick == 1 ? flyAction() : faceAction();
      break;
    }
    default: requestOwnerAction(kActWait); return;
  }
  // If the notice reports true, the attack is not requested here.
  if (a == kActAttack && notifyRemoteTarget(kActAttack)) return;
  requestOwnerAction(a);
}

// ---- Damage and death

s32 uEmIntel0c::getDamageActionNo() {
  uEnemy* e = getOwner();
  if (!e) return -1;
  const u32 react = e->mDmgReq;
  if ((e->mStateFlag & kStateNoReaction) || (e->mModelFlag & 0x80000000u)) return -1;
  if (!(react & 0x7fffffffu) && !e->mIsHit) return -1;
  // A hit cancels the move waiting behind a turn, but not while a goto order is being followed.
  if (!e->hasGotoOrder()) dropPending();
  static const s32 kBySide[5] = {-1, 0, 2, 1, 3};
  const s32 side = e->mHitSector;
  if (side < 1 || side > 4) return -1;
  // Adds the side offset to the first action of the row: a blow from sector 2 gives 16 + 2 = 18, a
  // plain hit from sector 3 gives 12 + 1 = 13. Results stay within 12 to 19, the range
  // isDamageAction tests.
  return ((react & kReactBlow) ? kActDmgBlow : kActDmgBack) + kBySide[side];
}

s32 uEmIntel0c::getDeathActionNo() {
  uEnemy* e = getOwner();
  dropPending();
  if (!e) return -1;
  const u32 react = e->mDmgReq;
  // Unlike the damage table, an unknown sector maps to offset 0 here, so a death gets an action
  // whatever the sector. Flash comes before freeze, and freeze before explosion, when several bits
  // are set.
  static const s32 kBySide[5] = {0, 0, 2, 1, 3};
  const s32 side = e->mHitSector >= 1 && e->mHitSector <= 4 ? e->mHitSector : 0;
  if (react & kReactFlash) return kActDieFlash;
  if (react & kReactFreeze) return kActDieBlowFreeze + kBySide[side];
  if (react & kReactExplosion) return kActDieExplosion;
  return kActDieBlow + kBySide[side];
}

void uEmIntel0c::onHit(uEnemy* owner, const DmgInfo* record) {
  sEnemy* enemies = sEnemy::get();
  if (!owner || !record || !enemies || !enemies->isActiveEnemy(owner)) return;
  // Freeze or shock is enough alone; fire counts only together with burst.
  if ((record->Attribute2 & (kA2Freeze | kA2Shock)) ||
      ((record->Attribute1 & kA1Fire) && (record->Attribute1 & kA1Burst)))
    // The enemy's hit step hands its own record, which the mark is for.
    const_cast<DmgInfo*>(record)->Attribute1 |= kA1Marked;
}
