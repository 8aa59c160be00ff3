// The 0b parasite's intel: record and factory, the think routines, feelers
// and timers, target search, goal and walk planning, the decision stage with
// its deciders, the executor, and the damage and death answers.
#include "game/enemy/intel/uEmIntel0b.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

ZE_DTI_DEFINE(uEmIntel0b, uEmIntel, 0, 0)

namespace emintel0b {
using namespace emparasite;
constexpr f32 kBehindPlayer = 2.0943952f;  // 120 degrees off a player's facing
constexpr f32 kTurnBack = 2.6179938f;      // beyond 150 degrees: the turn around
constexpr u32 kFeelerKind = 1;
constexpr f32 kFeelerHeight = 40.0f, kFeelerLength = 100.0f;
constexpr f32 kKillProbe = 20.0f;
constexpr f32 kGrabHeight = 150.0f;
constexpr f32 kGoalKeep = 400.0f, kGoalRefresh = 4.0f;
constexpr f32 kWalkRange = 150.0f;
constexpr f32 kLedgeDrop = 90.0f, kLineHeight = 100.0f;
constexpr f32 kRetarget = 5.0f;
constexpr f32 kFeelerStuck = 1.0f;
constexpr f32 kJumpOverStep = 50.0f;
constexpr f32 kNearGoal = 300.0f;
constexpr u32 kGroundBits = 0x3;
constexpr u32 kActFlagDamage = 0x1, kActFlagBlown = 0x80;

// Choices: 0 face, 1 walk; side steps 2-4. A negative value ends a table.
const cSub::WeightedRow kChoiceNoTarget[] = {{80, 0}, {20, 1}, {0, -1}};
// Weights of face against walk by distance band. Bands 0 to 2, 900 units and beyond, share the
// walk-heavy table, while band 5, under 300, holds no walk row and so leaves the parasite facing
// its target.
const cSub::WeightedRow kChoiceFar[] = {{5, 0}, {95, 1}, {0, -1}};
const cSub::WeightedRow kChoiceBand3[] = {{20, 0}, {80, 1}, {0, -1}};
const cSub::WeightedRow kChoiceBand4[] = {{5, 0}, {35, 1}, {0, -1}};
const cSub::WeightedRow kChoiceBand5[] = {{100, 0}, {0, -1}};
const cSub::WeightedRow* const kChoiceByBand[uEmIntel0b::kBandNum] = {kChoiceFar,   kChoiceFar,   kChoiceFar,
                                                                      kChoiceBand3, kChoiceBand4, kChoiceBand5};
const cSub::WeightedRow kSideStepDraw[] = {{40, 2}, {40, 3}, {20, 4}, {0, -1}};

// Out of reach for a grab: protected, excluded or hidden (unless seen),
// waiting for help at 1 hit point, or held.
bool isUngrabbable(const uPlayer* p) {
  // Tested in checkGrab, after target choice, and stricter there than isOutOfSearch0b: the
  // hold-off time and the down bit also count. A hidden player with the seen bit passes here,
  // although the search leaves out hidden players.
  if (p->mHoldOffTimer > 0.0f) return true;
  if (p->mStatus & (kStatusExcluded | kStatusDown)) return true;
  if ((p->mStatus & kStatusHidden) && !(p->mState & kPawnStateSeen)) return true;
  return p->mLife == 1 || p->isHeld();
}

// For deaths the intel itself decides, in the kill volume and on a frozen landing. The kill is
// credited to the enemy's last attacker.
void recordStageKill(uEnemy* e) {
  if (aGame* game = aGame::get()) game->recordEnemyKillByPlayer(e, e->mLastAttacker, -1);
}

}  // namespace emintel0b

namespace emparasite {
ZeVector3 localToWorld(const uEnemy* e, const ZeVector3& local) {
  ZeVector3 out;
  return cSub::transformPoint(out, local, e->mPos, e->getAngle());
}

// The stage line query over the attribute mask; the hit written when given.
u32 stageLine(const ZeVector3& a, const ZeVector3& b, u32 kinds, u32 mask, ZeVector3* at, ZePlane* plane, u32* attr) {
  sNoxCollision* stage = sNoxCollision::get();
  // No stage answers like a line that hits nothing, so callers treat the way as clear.
  if (!stage) return 0;
  ZeVector3 point;
  ZePlane hitPlane;
  sNoxCollision::HitPolygon polygon;
  const u32 result = stage->checkLine(ZeSegment(a, b), &point, &hitPlane, &polygon, kinds, mask, 0);
  // The outputs are written on a hit alone. After a miss the caller's variables keep what they
  // held, so test the result before reading them.
  if (result) {
    if (at) *at = point;
    if (plane) *plane = hitPlane;
    if (attr) *attr = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  }
  return result;
}

bool objectLine(const ZeVector3& a, const ZeVector3& b, cUnit* skip) {
  sObjModel* objects = sObjModel::get();
  return objects && objects->checkLine(a, b, 0.0f, skip, 0);
}


bool isActivePlayer(const cUnit* unit) {
  const sPlayer* players = sPlayer::get();
  return unit && players && players->isPlayer(unit);
}


void addRank(const uPlayer* p, s32 event) {
  aGame* game = aGame::get();
  if (game && p) game->addRankEvent(p->mPlayerNo, event);
}

// The lowest score wins, and the score to match is the current target's plain distance. With the
// target at 1000, a player at 600 whose facing is outside the range scores 900 and wins; one at
// 700 scores 1050 and loses. Forced targets return before these tests, so that answer can be null,
// excluded or the current target.
uPlayer* searchPlayer(uEnemy* e, uPawn* target, f32 facingRange, bool (*excluded)(const uPlayer*)) {
  const sPlayer* players = sPlayer::get();
  if (!e || !players) return nullptr;
  if (e->mForceTarget == 4) return players->getPlayer(0);
  if (e->mForceTarget == 5) return players->getPlayer(1);
  f32 best = target ? (target->mPos - e->mPos).length() : kNoTarget;
  const bool padFirst = sItem::getDifficulty() == 3 && !sItem::isOnlineSession();
  uPlayer* answer = nullptr;
  for (s32 n = 0; n < s32(uEmIntel::kPlayerNum); ++n) {
    uPlayer* p = players->getPlayer(n);
    if (!p || !players->isPlayer(p) || p == target || excluded(p)) continue;
    f32 score = (p->mPos - e->mPos).length();
    // Set before the facing factor, as zero times 1.5 stays zero: the pad player wins at whatever
    // distance or facing.
    if (padFirst && p->mControlKind == uPlayer::kControlPad) score = 0.0f;
    if (!cSub::isYawInRange(p->mPos, e->mPos, p->getAngle().y, facingRange)) score *= 1.5f;
    // Equal scores pass, so a player exactly as far as the target replaces it, and of two equal
    // players the later number wins.
    if (score > best) continue;
    best = score;
    answer = p;
  }
  return answer;
}

// Limits must fall as the index rises, since the scan starts at the last, narrowest band. With the
// 0b's limits, 400 fails 300, passes 500 and gives band 4; exactly 300 is also band 4, and 2100 or
// more gives 0. The entry at index 0 is not read.
s32 bandOf(const f32* limits, s32 num, f32 dist) {
  for (s32 b = num - 1; b >= 1; --b)
    if (limits[b] > dist) return b;
  return 0;
}

// Frame time scaled by the enemy's own time scale. It is 0 without an enemy or a frame clock, and
// timers stepped with it then stand still.
f32 frameStepOf(const uEnemy* e) {
  const sFps* fps = sFps::get();
  return e && fps ? e->mTimeScale * fps->mDeltaSec : 0.0f;
}

ZeVector3 clampToTerritory(const uEnemy* e, ZeVector3 goal) {
  if (e->mTerritoryMode != 1) return goal;
  // The offset is three-dimensional, so a goal pulled inside has its height scaled too. With
  // radius 1000 and a goal 1500 away the factor is 0.9 * 1000 / 1500 = 0.6, which puts the goal
  // 900 from the centre.
  const ZeVector3 off = goal - e->mTerritoryCenter;
  const f32 d = off.length();
  if (d > e->mTerritoryRadius && d > 0.0f) goal = e->mTerritoryCenter + off * (kTerritoryInside * e->mTerritoryRadius / d);
  return goal;
}
}  // namespace emparasite

using namespace emintel0b;
using namespace emparasite;

// ---- Record and factory

uEmIntel0b::uEmIntel0b() { mFeelerNo = s32(ZeRandom::next() % kFeelerNum); }

uEmIntel0b::~uEmIntel0b() = default;

uEmIntel0b* uEmIntel0b::create(uEm0b* enemy) {
  auto* intel = uIntel::create<uEmIntel0b>(enemy);
  if (!intel) return nullptr;
  intel->mpEmOwner = enemy;
  intel->mActionTimer = enemy->mAppearType != 0 ? 8.0f : 1.0f;
  intel->mThinkTimer = 15.0f;
  return intel;
}

void uEmIntel0b::init() {
  uEmIntel::init();
  mFlags &= ~kFlagTrans;
  resetPathTrace();
  mPathTrace.allocNodeFlags();
  mPathTrace.setNodeFlag(0, true);
}

f32 uEmIntel0b::frameStep() const { return frameStepOf(getOwner()); }

uPlayer* uEmIntel0b::targetPlayer() const {
  uPawn* target = mpTargetPawn.get();
  return target ? target->castTo<uPlayer>() : nullptr;
}

s32 uEmIntel0b::bandOf(f32 dist) { return emparasite::bandOf(kBandLimit, kBandNum, dist); }

s32 uEmIntel0b::levelOf(uPawn* unit) {
  const uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
  aGame* game = aGame::get();
  const s32 level = player && game ? game->getPlayerLevel(player->mPlayerNo) : 0;
  // The clamp keeps the level a valid index for the grab and dodge tables, which have 11 entries:
  // -1 reads entry 0 and 12 reads entry 10.
  return level < 0 ? 0 : level >= kLevelNum ? kLevelNum - 1 : level;
}

// Gives the new action its time budget. The action timer ends an action whose end flag has not
// come, and the think timer forces a fresh choice if no decider asks for one. Walking gets just
// 0.6 seconds, so decideWalk renews its heading often.
bool uEmIntel0b::requestOwnerAction(s32 action) {
  // Each new action starts with no grab made. decideGrab relies on this at the end of a catch to
  // tell a miss from a grab.
  mbGrabDone = false;
  if (action == 0) {
    mActionTimer = 1.0f;
    mThinkTimer = 15.0f;
  } else if (action == 1) {
    mActionTimer = 0.6f;
    mThinkTimer = 4.0f;
  } else {
    mActionTimer = 8.0f;
    mThinkTimer = 15.0f;
    uPlayer* player = targetPlayer();
    uEnemy* e = getOwner();
    // A catch aims at the player's position at the moment of the request, replacing the
    // destination set before it.
    if (action == uEm0b::kActCatch && e && isActivePlayer(player)) setDestPos(player->mPos, false);
  }
  return uEmIntel::requestOwnerAction(action);
}

// The base rule, and surfaces the parasite may not cross.
bool uEmIntel0b::isPathPassable(const Node& from, const Node& to) {
  // The attribute of the node being left is tested; the node being entered is left to the base
  // rule.
  return uEmIntel::isPathPassable(from, to) && !(from.mAttr & kAttrNotPassable);
}

// ---- Think routines

void uEmIntel0b::thinkStart() {
  mbSubFlag0 = false;
  // Clears the step byte above the low one, so that thinkMain begins again with startUp.
  mRno &= 0xffu;
  mThinkMode = 0;
  setRoutine(kRoutineMain);
  uEnemy* e = getOwner();
  uPawn* target = nullptr;
  if (e && e->mbAlert == 1) {
    target = searchPlayer();
    mThinkMode = 1;
  }
  setTargetPawn(target);
  if (e) e->mpTarget = target;
  // Comes after the target is set, because the goal is taken from the target, or from the
  // territory centre when there is none.
  updateGoal(true);
}

// The second byte of mRno counts the start steps. A low byte of 0x01, for example, goes 0x0001,
// 0x0101, 0x0201 over the first two calls; thinkStep runs from the third on.
void uEmIntel0b::thinkMain() {
  switch ((mRno >> 8) & 0xffu) {
    case 0:
      startUp();
      break;
    case 1: mRno = (mRno & 0xffu) | (2u << 8); break;
    default: thinkStep(); break;
  }
}

void uEmIntel0b::startUp() {
  // The step moves on before the early return, so the start is tried once whatever the conditions
  // are.
  mRno = (mRno & 0xffu) | (1u << 8);
  uEnemy* e = getOwner();
  uEm0b* em = owner0b();
  if (!e || !em || mMode != kModeHere || em->mAppearType != 0 || !e->hasGotoOrder()) return;
  // Freezes the goal at the goto point; otherwise updateGoal would replace it with the target or
  // the territory centre. It is switched on again once the order is gone.
  mbGoalUpdate = false;
  mGoalPos = e->getGotoPos(uEnemy::kGotoCurrent);
  planWalk();
  setDestPos(walkGoal(), false);
  requestOwnerAction(uEm0b::kActWalk);
}

void uEmIntel0b::thinkStep() {
  updatePlayerRelations();
  uEnemy* e = getOwner();
  if (!e || isInEventAction(e)) return;
  // The feeler is cast before the timers step, because stepTimers reads the hit flags to grow or
  // clear the contact times. A new hit then takes the place of this frame's thinking.
  castFeeler();
  stepTimers();
  if (!checkNewHit(e)) thinkByMode();
}

// Casts one of three rays per call: 0 ahead, 1 toward local +x, 2 toward local -x. A result can
// therefore be two calls old when it is read.
void uEmIntel0b::castFeeler() {
  static const ZeVector3 kEnds[kFeelerNum] = {
      {0, kFeelerHeight, kFeelerLength}, {kFeelerLength, kFeelerHeight, 0}, {-kFeelerLength, kFeelerHeight, 0}};
  uEnemy* e = getOwner();
  if (!e) return;
  Feeler& f = mFeeler[mFeelerNo];
  const ZeVector3 a = localToWorld(e, {0, kFeelerHeight, 0}), b = localToWorld(e, kEnds[mFeelerNo]);
  ZeVector3 at{0, 0, 0};
  ZePlane plane;
  u32 attr = 0;
  f.mHitFlags = s32(stageLine(a, b, kFeelerKind, uEmIntel::kStageTestMask, &at, &plane, &attr));
  if (f.mHitFlags) {
    f.mHitAttr = s32(attr);
    f.mHitPos = at;
    f.mHitNormal[0] = plane.n.x;
    f.mHitNormal[1] = plane.n.y;
    f.mHitNormal[2] = plane.n.z;
    f.mHitNormal[3] = plane.e;
  } else {
    // On a miss the position and normal keep their last values, so they mean something only while
    // mHitFlags is set.
    f.mHitAttr = 0;
  }
  mFeelerNo = (mFeelerNo + 1) % s32(kFeelerNum);
}

void uEmIntel0b::stepTimers() {
  uEnemy* e = getOwner();
  if (!e) return;
  const f32 dt = frameStep();
  if (mMode == kModeHere) {
    for (f32* t : {&mActionTimer, &mThinkTimer, &mRetargetTimer, &mGrabTimer, &mDodgeTimer})
      if (*t > 0.0f) *t -= dt;
  } else {
    // While the enemy is not driven here the timers are pinned, not counted. If it comes back to
    // this side they start from these full values.
    mActionTimer = kHeldAction;
    mThinkTimer = kHeldThink;
    mRetargetTimer = mGrabTimer = mDodgeTimer = kHeldOther;
  }
  for (Feeler& f : mFeeler) f.mHitTime = f.mHitFlags ? f.mHitTime + dt : 0.0f;
  if (!e->hasGotoOrder()) return;
  mPointWalkTime += dt;
  if (mPointWalkTime < kGotoGiveUp) return;
  e->clearGoto(uEnemy::kGotoPriDefault);
  // clearGoto is given the default priority, so an order may remain. The goal stays on the goto
  // point until none is left.
  if (!e->hasGotoOrder()) mbGoalUpdate = true;
}

// The order matters: the target decides the goal and the band, and decide and execute read all
// three. A result of 1 from decide means a think request is set and execute must turn it into an
// action.
void uEmIntel0b::thinkLocal() {
  uEnemy* e = getOwner();
  if (!e) return;
  if (chooseTarget()) {
    mThinkMode = mpTargetPawn.get() ? 1 : 0;
    e->mpTarget = mpTargetPawn.get();
  }
  updateGoal(false);
  uPawn* target = mpTargetPawn.get();
  mTargetBand = target ? bandOf((target->mPos - e->mPos).length()) : 0;
  const s32 d = decide();
  mThinkEnableFlag = d != 0;
  if (d == 1) execute();
}

// ---- Target

bool uEmIntel0b::chooseTarget() {
  uEnemy* e = getOwner();
  if (!e || e->hasGotoOrder()) return false;
  uPawn* target = mpTargetPawn.get();
  if (target && (target->getState() == kStateInit || target->getState() == kStateActive)) {
    const s32 a = e->mActionNo;
    // Turns (5 to 7) and 11 to 18, which include the hold actions 12 to 15, keep their target, so
    // a turn ends toward the player it began with and a hold is not handed to another.
    if ((a >= 5 && a <= 7) || (a >= 11 && a <= 18)) return false;
    if (mRetargetTimer > 0.0f) return false;
    mRetargetTimer = kRetarget;
    uPlayer* better = searchPlayer();
    if (!better || better == target) return false;
    setTargetPawn(better);
    mTargetBand = bandOf((better->mPos - e->mPos).length());
    return true;
  }
  // Returns true even when the search finds nobody. thinkLocal must then clear the enemy's target
  // and go back to think mode 0.
  setTargetPawn(searchPlayer());
  return true;
}

// Excluded from the search: status 0x1 or 0x80000000, waiting for help at
// 1 hit point, or held.
static bool isOutOfSearch0b(const uPlayer* p) {
  return (p->mStatus & (kStatusExcluded | kStatusHidden)) || p->mLife == 1 || p->isHeld();
}

uPlayer* uEmIntel0b::searchPlayer() {
  return emparasite::searchPlayer(getOwner(), mpTargetPawn.get(), kBehindPlayer, &isOutOfSearch0b);
}

// ---- Goal and walk

void uEmIntel0b::updateGoal(bool reset) {
  // A reset skips the 4 second wait but not this gate, so a goal fixed by a goto order survives
  // it.
  if (!mbGoalUpdate) return;
  uEnemy* e = getOwner();
  if (!e) return;
  if (!reset) {
    mGoalTimer -= frameStep();
    if (mGoalTimer > 0.0f) return;
  }
  mGoalTimer = kGoalRefresh;
  ZeVector3 goal = mGoalPos;
  if (uPawn* target = mpTargetPawn.get()) {
    // A target that has moved less than 400 on the ground from the old goal leaves the goal as it
    // is, though the walk is still planned again below.
    if (reset || cSub::distXZ(mGoalPos, target->mPos) >= kGoalKeep) goal = target->mPos;
  } else {
    goal = e->mTerritoryCenter;
  }
  mGoalPos = clampToTerritory(e, goal);
  if (mbUsePath) planWalk();
}

// The line flag goes false when the stage blocks the line to the target or their heights differ by
// 100 or more. Both points are raised by 30 to keep the line off the floor. Without a target it
// stays true.
void uEmIntel0b::planWalk() {
  uEnemy* e = getOwner();
  if (!e) return;
  bool line = true;
  if (uPawn* target = mpTargetPawn.get()) {
    const ZeVector3 raise{0, kLineRaise, 0};
    if (stageLine(e->mPos + raise, target->mPos + raise, kAllKinds, uEmIntel::kStageTestMask) ||
        std::fabs(target->mPos.y - e->mPos.y) >= kLineHeight)
      line = false;
  }
  planMove(e->mPos, mGoalPos, kWalkRange, 0, line, false, false);
}

ZeVector3 uEmIntel0b::walkGoal() const { return mbUsePath && mbPathMode ? mWayPoint : mGoalPos; }

// Not a pure test: reaching the goal also clears a goto order and drops the pending action. The 15
// shifts the height window downward: a height of 20 accepts a goal from less than 35 below to less
// than 5 above. A target within 300 counts as reached whatever the radius, unless the goal is
// fixed.
bool uEmIntel0b::testGoal(f32 ahead, f32 radius, f32 height) {
  uEnemy* e = getOwner();
  if (!e) return false;
  uPawn* target = mpTargetPawn.get();
  if (mbGoalUpdate && target && cSub::distXZ(target->mPos, e->mPos) < kNearGoal &&
      height > std::fabs(target->mPos.y - e->mPos.y + 15.0f))
    return true;
  const ZeVector3 point = localToWorld(e, {0, 0, ahead});
  const ZeVector3 goal = walkGoal();
  if (cSub::distXZ(goal, point) > radius || !(height > std::fabs(goal.y - point.y + 15.0f))) return false;
  if (e->hasGotoOrder()) {
    e->clearGoto(uEnemy::kGotoPriDefault);
    dropPending();
  }
  return true;
}

// ---- Decision

void uEmIntel0b::holdTimers() {
  // Called every frame of a hold, this keeps the think timer from running out and breaking the
  // hold with a new choice.
  mActionTimer = kHeldAction;
  mThinkTimer = kHeldThink;
}

// The kill volume comes first, then grab and dodge, which may interrupt the current action, then
// that action's own decider. Returns 1 when execute must run, and 0 when nothing changes or the
// action was already requested here.
s32 uEmIntel0b::decide() {
  uEnemy* e = getOwner();
  if (!e) return 0;
  mLastActionNo = e->mActionNo;
  if (mLastActionNo == uPawn::kEventAction) return 0;
  if (checkKillVolume()) return 0;
  if (checkGrab()) {
    setThinkReqNo(kReqGrab);
    // A leftover pending action would otherwise be resumed when the new action ends.
    dropPending();
    return 1;
  }
  if (checkDodge()) {
    setThinkReqNo(kReqDodge);
    dropPending();
    return 1;
  }
  s32 r = 0;
  const bool ended = e->mbActEnd != 0;
  switch (mLastActionNo) {
    case uEm0b::kActWalk: r = decideWalk(); break;
    case uEm0b::kActCatch: r = decideGrab(); break;
    case uEm0b::kActCatchHitFront:
    case uEm0b::kActCatchHitBack:
      holdTimers();
      if (ended) requestOwnerAction(mLastActionNo == uEm0b::kActCatchHitBack ? 15 : 14);
      break;
    case uEm0b::kActCatchLoopFront:
    case uEm0b::kActCatchLoopBack:
      holdTimers();
      if (ended) requestOwnerAction(mLastActionNo == uEm0b::kActCatchLoopBack ? 17 : 16);
      break;
    case 16:
    case 17:
    case 20:
    case 21:
    case 22:
    case 23: r = decideRecovery(); break;
    case 18:
    case 24:
    case 25:
    case 26: holdTimers(); break;
    case uEm0b::kActDmgS:
      if (e->mStateFlag & uEm0b::kStateFrozen) {
        // Gives back what stepTimers took this frame, so the damage action's time does not run
        // while the body is frozen.
        mActionTimer += frameStep();
        mThinkTimer += frameStep();
      }
      r = decideDefault();
      break;
    default: r = decideDefault(); break;
  }
  if (e->isDead()) return r;
  // A finished turn asks for a new decision, and the action stored by pend runs in its place. That
  // request refills the think timer, to 4 seconds for a walk, so the test below then returns 0 and
  // execute is not run over it.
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

bool uEmIntel0b::checkKillVolume() {
  uEnemy* e = getOwner();
  // A vertical probe from 20 above the origin to 20 below it, tested against the kill attribute
  // alone.
  const ZeVector3 a = localToWorld(e, {0, kKillProbe, 0}), b = localToWorld(e, {0, -kKillProbe, 0});
  if (!stageLine(a, b, kAllKinds, kAttrKill)) return false;
  // Life is taken and the kill recorded once, on first contact. Later frames see a dead enemy and
  // only make sure the right death action is playing.
  if (!e->isDead()) {
    e->setLife(0);
    killOwner();
    recordStageKill(e);
  }
  if (e->mActionNo != uEm0b::kActDieInvalid) requestOwnerAction(uEm0b::kActDieInvalid);
  return true;
}

s32 uEmIntel0b::decideDefault() {
  uEnemy* e = getOwner();
  if (!e->mbActEnd && mActionTimer > 0.0f) return 0;
  setThinkReqNo(kReqChoose);
  return 1;
}

s32 uEmIntel0b::decideWalk() {
  uEnemy* e = getOwner();
  const bool wall = (e->mScrAdj.mHitFlag & kHitWall) != 0;
  const Feeler& ahead = mFeeler[0];
  // A jump down needs wall contact on the body, a wall on the forward feeler, a ledge bit, and a
  // walk goal at least 90 lower. From height 200 a goal at 100 qualifies; one at 120 does not, and
  // the climb bit is tried next.
  if (wall && isAttributed(0) && (u32(ahead.mHitAttr) & kAttrLedge) && e->mPos.y - walkGoal().y >= kLedgeDrop) {
    setThinkReqNo(kReqJumpDown);
  } else if (wall && isAttributed(0) && (u32(ahead.mHitAttr) & kAttrClimb)) {
    setThinkReqNo(kReqJumpOver);
  } else if (mbUsePath && followPath(e->mPos, kWalkRange, 0) == kFollowNewPoint) {
    setThinkReqNo(kReqHeadForGoal);
  } else if (testGoal(0.0f, 80.0f, 20.0f)) {
    setThinkReqNo(kReqChoose);
  } else if (e->mbActEnd || mActionTimer <= 0.0f) {
    setThinkReqNo(kReqHeadForGoal);
  } else {
    return 0;
  }
  return 1;
}

s32 uEmIntel0b::decideGrab() {
  uEnemy* e = getOwner();
  uPlayer* player = targetPlayer();
  if (e->mbActEnd) {
    // The catch ended without a grab, which counts as avoided by the player.
    if (player && !mbGrabDone) addRank(player, kRankAvoided);
    setThinkReqNo(kReqChoose);
    return 1;
  }
  if (!player) return 0;
  if (player->isHeld()) {
    // A player already held makes this catch neither a success nor an avoided one.
    mbGrabDone = true;
    return 0;
  }
  if (!claimTargetPlayer(e, player)) return 0;
  mbGrabDone = true;
  const ZeVector3 raise{0, kLineRaise, 0};
  const ZeVector3 a = e->mPos + raise, b = player->mPos + raise;
  if (stageLine(a, b, kAllKinds, uEmIntel::kStageTestMask) || objectLine(a, b, e)) return 0;
  // Compares the two facings. Enemy at 0 and player at 170 degrees stand face to face, giving the
  // front hit; a player at 30 degrees looks the same way, giving the back hit.
  const f32 apart = std::fabs(cSub::wrapAngle(player->getAngle().y - e->getAngle().y));
  requestOwnerAction(apart >= kPi / 2 ? uEm0b::kActCatchHitFront : uEm0b::kActCatchHitBack);
  addRank(player, kRankCaught);
  return 0;
}

s32 uEmIntel0b::decideRecovery() {
  uEnemy* e = getOwner();
  if (e->mStateFlag & uEm0b::kStateFrozen) {
    // A frozen body dies as soon as it touches the ground. Until then its timers are held.
    if (e->mScrAdj.mHitFlag & kGroundBits) {
      e->setLife(0);
      killOwner();
      recordStageKill(e);
      requestOwnerAction(uEm0b::kActDieFreeze);
      return 0;
    }
    mActionTimer += frameStep();
    mThinkTimer += frameStep();
  }
  if (e->mbActEnd) requestOwnerAction(e->isDead() ? uEm0b::kActDie : uEm0b::kActGetup);
  return 0;
}

bool uEmIntel0b::checkGrab() {
  uEnemy* e = getOwner();
  uPlayer* player = targetPlayer();
  if (e->isDead() || !isActivePlayer(player)) return false;
  if (mGrabTimer > 0.0f) return false;
  const s32 level = levelOf(player);
  // Set before the remaining tests, so a failed try also costs the full interval: 2 seconds at
  // level 0, 0.3 at level 10.
  mGrabTimer = kGrabInterval[level];
  if (isUngrabbable(player)) {
    // Lets chooseTarget look for another player on its next call instead of waiting out the 5
    // seconds.
    mRetargetTimer = 0.0f;
    return false;
  }
  // With the partner held, protected or at 1 hit point, the grab goes on just by chance: 0.05 at
  // level 0, 0.6 at level 10.
  const uPlayer* partner = player->getPartner(1);
  if (isActivePlayer(partner) && (partner->mHoldOffTimer > 0.0f || partner->isHeld() || partner->mLife == 1) &&
      !(ZeRandom::nextFloat() <= kGrabChance[level]))
    return false;
  // Band 4 or higher means closer than 500, and grabs start from the wait action alone.
  if (mThinkMode != 1 || e->mActionNo != uEm0b::kActWait || e->hasGotoOrder() || mTargetBand < 4) return false;
  if (std::fabs(player->mPos.y - e->mPos.y) > kGrabHeight) return false;
  ZeVector3 a, b;
  e->getJointPos(&a, 0, 0.0f);
  player->getJointPos(&b, 0, 0.0f);
  if (stageLine(a, b, kAllKinds, uEmIntel::kStageTestMask)) return false;
  if (std::fabs(cSub::yawDiffTo(player->mPos, e->mPos, player->getAngle().y)) > kBehindPlayer) return false;
  sEnemy* enemies = sEnemy::get();
  // Must stay last: it takes an attack slot, which a later failing test would leave taken without
  // a grab.
  return enemies && enemies->takeAttackSlot(player);
}

bool uEmIntel0b::checkDodge() {
  uEnemy* e = getOwner();
  uPlayer* player = targetPlayer();
  if (e->isDead() || !isActivePlayer(player) || mDodgeTimer > 0.0f) return false;
  const s32 level = levelOf(player);
  // Being aimed at is sampled once per interval, not every frame. At level 3 that is a half chance
  // every 1.5 seconds; at levels 0 to 2 the chance is 0.
  mDodgeTimer = kDodgeInterval[level];
  if (mThinkMode != 1 || e->hasGotoOrder()) return false;
  if (e->mActionNo != uEm0b::kActWait && e->mActionNo != uEm0b::kActWalk) return false;
  if (e->mAimedByMask == 0) return false;
  return ZeRandom::nextFloat() < kDodgeChance[level];
}

// ---- Executor

void uEmIntel0b::destToward(const ZeVector3& point) { setDestPos(point, false); }

bool uEmIntel0b::isFacingWithin(f32 range) const {
  const uEnemy* e = getOwner();
  return e && std::fabs(cSub::wrapAngle(e->mDestDir - e->getAngle().y)) <= range;
}

// Reads mDestDir, so the destination must be set first. A wrapped difference of 160 degrees gives
// 7, 40 gives 5 and -40 gives 6.
s32 uEmIntel0b::getTurnAction() const {
  const uEnemy* e = getOwner();
  const f32 d = e ? cSub::wrapAngle(e->mDestDir - e->getAngle().y) : 0.0f;
  if (std::fabs(d) > kTurnBack) return 7;
  return d >= 0.0f ? 5 : 6;
}

// Stores an action to follow a turn, with the destination it was chosen for. With faceTarget set,
// resume aims at where the target stands by then, and uses the stored destination only if the
// target is gone.
void uEmIntel0b::pend(s32 action, bool faceTarget) {
  const uEnemy* e = getOwner();
  mPendingActionNo = action;
  mbPendingFaceTarget = faceTarget ? 1 : 0;
  mPendingDestPos = e->mDestPos;
  mPendingDestDir = e->mDestDir;
}

void uEmIntel0b::resume() {
  uEnemy* e = getOwner();
  uPawn* target = mpTargetPawn.get();
  if (mbPendingFaceTarget && target) {
    destToward(target->mPos);
  } else {
    e->mDestPos = mPendingDestPos;
    e->mDestDir = mPendingDestDir;
  }
  // Copied first, because dropPending overwrites it. Dropping it before the request keeps it from
  // being resumed twice.
  const s32 action = mPendingActionNo;
  dropPending();
  requestOwnerAction(action);
}

s32 uEmIntel0b::faceAction() {
  uPawn* target = mpTargetPawn.get();
  if (!target || mThinkMode == 0) return uEm0b::kActWait;
  // Moves the destination as well as picking an action; the dodge request and others depend on
  // that side effect.
  destToward(target->mPos);
  return isFacingWithin(kPi / 4) ? uEm0b::kActWait : getTurnAction();
}

void uEmIntel0b::execute() {
  uEnemy* e = getOwner();
  mThinkEnableFlag = false;
  uPawn* target = mpTargetPawn.get();
  s32 a = uEm0b::kActWait;
  switch (mThinkReqNo) {
    case kReqFace: a = faceAction(); break;
    case kReqWalk:
      // Ends the freeze set by startUp once no goto order is left, so that the update below may
      // follow the target again.
      if (!e->hasGotoOrder()) mbGoalUpdate = true;
      updateGoal(true);
      if (mThinkMode == 0) {
        a = uEm0b::kActWalk;
        break;
      }
      destToward(walkGoal());
      a = uEm0b::kActWalk;
      if (testGoal(0.0f, 100.0f, 45.0f)) a = faceAction();
      // A wall ahead for more than a second overrides the walk or the facing with side step 4.
      if (isAttributed(0) && mFeeler[0].mHitAttr != 0 && mFeeler[0].mHitTime > kFeelerStuck) {
        a = 4;
      } else if (a == uEm0b::kActWalk && !isFacingWithin(kPi / 6)) {
        pend(uEm0b::kActWalk, false);
        a = getTurnAction();
      }
      break;
    case kReqGrab:
      if (!target || !target->castTo<uPlayer>()) {
        a = faceAction();
        break;
      }
      destToward(target->mPos);
      if (isFacingWithin(kPi / 6)) {
        a = uEm0b::kActCatch;
      } else {
        // The target may move during the turn, so the catch is stored to aim at it afresh.
        pend(uEm0b::kActCatch, true);
        a = getTurnAction();
      }
      break;
    case kReqHeadForGoal:
      destToward(walkGoal());
      if (isFacingWithin(kPi / 6)) {
        a = uEm0b::kActWalk;
      } else {
        pend(uEm0b::kActWalk, false);
        a = getTurnAction();
      }
      break;
    case kReqDodge: {
      if (target) destToward(target->mPos);
      else faceAction();
      const bool plus = isAttributed(1), minus = isAttributed(2);
      // A wall on the +x feeler leaves step 3 and one on the -x feeler leaves step 2. Both walls
      // give 4, and with none the step is drawn.
      a = plus && minus ? 4 : plus ? 3 : minus ? 2 : cSub::pickWeighted(kSideStepDraw);
      break;
    }
    case kReqJumpDown:
      if (!isAttributed(0)) {
        a = faceAction();
        break;
      }
      e->mDestPos = mFeeler[0].mHitPos;
      // Faces against the surface normal, into the wall. A normal of (0, 0, -1) gives 180 degrees,
      // plus 180 wraps to 0, which is +z.
      e->mDestDir = cSub::wrapAngle(std::atan2(mFeeler[0].mHitNormal[0], mFeeler[0].mHitNormal[2]) + kPi);
      a = uEm0b::kActJumpDown;
      break;
    case kReqJumpOver: {
      const Feeler& f = mFeeler[0];
      // The start point lies 50 out from the wall along its normal, at the enemy's own height. A
      // hit at z 500 with normal z -1 gives z 450.
      e->mDestPos = {f.mHitPos.x + f.mHitNormal[0] * kJumpOverStep, e->mPos.y, f.mHitPos.z + f.mHitNormal[2] * kJumpOverStep};
      e->mDestDir = cSub::wrapAngle(std::atan2(f.mHitNormal[0], f.mHitNormal[2]) + kPi);
      a = uEm0b::kActJumpOver;
      break;
    }
    case kReqChoose: {
      const cNoxMainState* main = cNoxMainState::get();
      if (main && (main->getStatusFlag() & kMainEventBits)) {
        a = faceAction();
        break;
      }
      const bool withTarget = mThinkMode == 1;
      const s32 band = mTargetBand < 0 ? 0 : mTargetBand >= kBandNum ? kBandNum - 1 : mTargetBand;
      const s32 pick = cSub::pickWeighted(withTarget ? kChoiceByBand[band] : kChoiceNoTarget);
      if (pick == 1) {
        mThinkReqNo = kReqWalk;
        // Goes one level deep at most, since the walk request does not call execute again.
        execute();
        return;
      }
      a = faceAction();
      break;
    }
    default: requestOwnerAction(uEm0b::kActWait); return;
  }
  // When notifyRemoteTarget returns true, the catch is not requested here.
  if (a == uEm0b::kActCatch && notifyRemoteTarget(uEm0b::kActCatch)) return;
  requestOwnerAction(a);
}

// ---- Damage and death

void uEmIntel0b::markFreezeOption() {
  uEnemy* e = getOwner();
  if (e && e->mbDmgFreeze) e->mFlag3 = u8(e->mFlag3 | uEnemy::kDmgOptionFreeze);
}

s32 uEmIntel0b::holdReaction(s32 action) const {
  const uEnemy* e = getOwner();
  // A burst outranks the hold side. Otherwise 12 and 14 are the front pair, and 13 and 15 the back
  // pair.
  if (e->mbDmgBurst) return uEm0b::kActDieCatchBomb;
  return action == 12 || action == 14 ? uEm0b::kActKnockedOffFront : uEm0b::kActKnockedOffBack;
}

// Faces where the hit came from (the back toward it for a hit from behind).
s32 uEmIntel0b::blownReaction() {
  uEnemy* e = getOwner();
  const ZeVector3 v = e->mHitVec;
  const bool behind = e->mHitSector == 2;
  // A hit vector along +z gives 180 degrees, facing back to where it came from; for a hit from
  // behind the extra half turn gives 0.
  f32 yaw = std::atan2(-v.x, -v.z);
  if (behind) yaw = cSub::wrapAngle(yaw + kPi);
  ZeVector3 angles = e->getAngle();
  angles.y = yaw;
  e->setAngle(angles);
  return behind ? uEm0b::kActDmgBlownBack : uEm0b::kActDmgBlown;
}

// A hold is answered first, then a burst. -1 means no new reaction, and it leaves the pending
// action in place, unlike the other answers.
s32 uEmIntel0b::getDamageActionNo() {
  uEnemy* e = getOwner();
  if (!e) return -1;
  markFreezeOption();
  s32 answer;
  if (isHoldAction(e->mActionNo)) {
    answer = holdReaction(e->mActionNo);
  } else if (e->mbDmgBurst) {
    answer = uEm0b::kActDieBomb;
  } else if (e->mActFlag & kActFlagDamage) {
    // During a damage action only a blow restarts the reaction, and a body already blown needs a
    // freezing blow.
    if ((!e->mbDmgFreeze && (e->mActFlag & kActFlagBlown)) || !e->mbDmgBlow) return -1;
    answer = blownReaction();
  } else if (!e->mIsFly && !e->mbDmgBlow) {
    answer = uEm0b::kActDmgS;
  } else {
    // Any other hit reaching this point is a blow or struck a flying body, so the small reaction
    // is not used in the air.
    answer = blownReaction();
  }
  dropPending();
  return answer;
}

s32 uEmIntel0b::getDeathActionNo() {
  uEnemy* e = getOwner();
  // Dropped whatever the answer, so no stored walk or catch can follow the death.
  dropPending();
  if (!e) return -1;
  markFreezeOption();
  if (isHoldAction(e->mActionNo)) return holdReaction(e->mActionNo);
  // Tested before the burst, so a frozen body hit by a burst still dies by the freeze action.
  if (e->mStateFlag & uEm0b::kStateFrozen) return uEm0b::kActDieFreeze;
  if (e->mbDmgBurst) return uEm0b::kActDieBomb;
  return blownReaction();
}

void uEmIntel0b::onHit(uEnemy* owner, const DmgInfo* record) {
  sEnemy* enemies = sEnemy::get();
  if (!owner || !record || !enemies || !enemies->isActiveEnemy(owner)) return;
  if ((owner->mStateFlag & uEm0b::kStateFrozen) || (record->Attribute1 & kA1Burst) || (record->Attribute2 & kA2Shock))
    // The enemy's hit step hands its own record, which the mark is for.
    const_cast<DmgInfo*>(record)->Attribute1 |= kA1Marked;
}
