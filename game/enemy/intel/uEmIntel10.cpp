// The common enemy intel: record, creation, the start, set-up and per-frame
// steps of the think cycle, the idle decider, the goto rule and the filter
// every action request of the intel passes through.
#include "game/enemy/intel/uEmIntel10.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMAct.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

// Runs a walking enemy's think cycle and filters what it asks its body to do. thinkStart resets
// the state, thinkMain sets up once, lets one call pass and then stays in thinkStep, which renews
// target, timers and distance before hits, riding and thinking get their turn. The deciders turn
// mThinkReqNo into an action number. Each number passes through requestOwnerAction, where
// filterRequest may replace it by the owner's think attributes, goto order and target before the
// base class receives it.
ZE_DTI_DEFINE(uEmIntel10, uEmIntel, 0, 0)

namespace emintel10 {
// Think attribute bits of the owner.
constexpr u32 kAttrWaitAtStart = 1u << 3;
constexpr u32 kAttrRunNear = 1u << 7;
constexpr u32 kAttrWalkPref = 1u << 8;
constexpr u32 kAttrRunPref = 1u << 9;
constexpr u32 kAttrGotoNoMotion = 1u << 14;
constexpr u32 kAttrKeepGoto = 1u << 16;
constexpr u32 kAttrStayA = 1u << 17;
constexpr u32 kAttrStayB = 1u << 24;
// The enemy's action flag raised while an event action reports to it.
constexpr u32 kActFlagEvent = 0x40;
// The request bit of a goto walk that ends close.
constexpr u32 kReqFlagGotoNear = 1u << 5;
constexpr s32 kWepSitter = 16;
constexpr s32 kVoiceNotice = 302;
constexpr s32 kSightTestPeriod = 60;
constexpr f32 kSightTestRaise = 160.0f;
constexpr f32 kSightNearDist = 200.0f;
constexpr s32 kTargetJoint = 4;
constexpr f32 kRunNearDist = 250.0f;
constexpr f32 kHoldOffDist = 350.0f;
constexpr f32 kGotoFar = 100.0f, kGotoHeight = 50.0f, kGotoNear = 300.0f;

bool isMoveRequest(s32 n) { return (n >= 2 && n <= 4) || n == 6; }
bool isStayRequest(s32 n) { return isMoveRequest(n) || n == 7 || (n >= 10 && n <= 13) || n == 24; }
}  // namespace emintel10

using namespace emintel10;

uEmIntel10::uEmIntel10() {
  mThinkReqNo = kReqNone;
  mPathTrace.setNodeFlag(0, true);
  mNodeAttr = 0;
}

uEmIntel10* uEmIntel10::create(uEnemy* enemy) {
  auto* intel = uIntel::create<uEmIntel10>(enemy);
  // A failed creation returns before the enemy is dereferenced. The first target is chosen only
  // once mpEm10 is set.
  if (!intel) return nullptr;
  intel->mpEm10 = enemy->castTo<uEm10>();
  intel->chooseTarget();
  return intel;
}

void uEmIntel10::init() {
  uEmIntel::init();
  mFlags &= ~kFlagTrans;
}

uPlayer* uEmIntel10::getTargetPlayer() const { return uEnemy::asPlayerIfAlive(mpTargetPawn.get()); }

// Falls back to level 0 without a living target player or without the game area, so callers can
// index by the result up to kLevelMax.
s32 uEmIntel10::getTargetLevel() const {
  const uPlayer* player = getTargetPlayer();
  aGame* game = aGame::get();
  if (!player || !game) return 0;
  return std::clamp(game->getPlayerLevel(player->mPlayerNo), 0, kLevelMax);
}

s32 uEmIntel10::getWepKind() const {
  const uEm10* em10 = getEm10();
  return em10 ? em10->mWepType : -1;
}

bool uEmIntel10::hasGotoOrder() const {
  const uEm10* em10 = getEm10();
  return em10 && em10->hasGotoOrder();
}

// The stage is tested first and the objects only if it is clear. A manager that does not exist
// counts as no obstacle.
bool uEmIntel10::isSegmentBlocked(const ZeVector3& from, const ZeVector3& to, u32 kind, u32 mask) const {
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 point;
    ZePlane plane;
    if (stage->checkLine(ZeSegment(from, to), &point, &plane, nullptr, kind, mask, 0)) return true;
  }
  sObjModel* objects = sObjModel::get();
  return objects && objects->checkLine(from, to, 0.0f, mpOwner.get(), 0);
}

// ---- Routine 0

void uEmIntel10::thinkStart() {
  // Looked up again by kind and null if the owner is of another kind, which is why the steps below
  // and the other methods test it.
  mpEm10 = static_cast<uEm10*>(getOwnerOfKind(&uEm10::DTI));
  uEm10* em10 = getEm10();
  mPickUpWork.mpSubject = em10;
  setRoutines(kRoutineMain, kSubSetUp);
  chooseTarget();
  mTargetDist = 0.0f;
  mbLineClear = mbFocusOn = mbFocusAllowed = 0;
  mActionTimer = mCoolTimer = mHoldTimer = 0.0f;
  mbHoldRunning = mbRush = 0;
  mThinkMode = em10 && em10->mbAlert ? kThinkCombat : kThinkIdle;
  resetPathTrace();
  mWalkGoal = kWalkTarget;
  mCoverTries = mShotsFired = 0;
  if (em10) em10->setGotoState(0, uEm10::kGotoCurrent);
  mbFinalLeg = mbOnPath = 0;
  mbTargetChanged = mbBlowHit = 0;
}

// ---- Routine 1

void uEmIntel10::thinkMain() {
  switch (getSubRoutine()) {
    case kSubSetUp:
      thinkMainSetUp();
      break;
    case kSubPass:
      setRoutines(kRoutineMain, kSubStep);
      break;
    case kSubStep:
      thinkStep();
      break;
    default:
      break;
  }
}

void uEmIntel10::thinkMainSetUp() {
  // Moved on before the early returns, so the set-up is not repeated when it stops halfway.
  setRoutines(kRoutineMain, kSubPass);
  mThinkEnableFlag = true;
  uEm10* em10 = getEm10();
  if (!em10) return;
  const s32 kind = em10->mWepType;
  if (kind == kWepSitter) {
    if (uPawn* weapon = em10->mpWeapon.get()) weapon->kill();
    em10->mpWeapon.clear();
  }
  mGunStance = 0;
  // Only weapon kinds 11, 15 and 17 get a gun stance: body stance 1 gives 1, 2 gives 3 and any
  // other gives 4. All other kinds stay at 0.
  if (kind == 11 || kind == 15 || kind == 17)
    mGunStance = em10->mStance == 1 ? 1 : em10->mStance == 2 ? 3 : 4;
  chooseTarget();
  if (uPawn* target = mpTargetPawn.get()) mTargetDist = (target->mPos - em10->mPos).length();
  checkNotice(false);
  if (em10->mbAlert) em10->playVoice(kVoiceNotice);
  mOwnerAction = em10->mActionNo;
  if (mMode != kModeHere || isInEventAction(em10)) return;
  // The later lines win: an owner of the two kinds starts with 5, but the wait attribute puts 0 in
  // its place.
  if (mThinkReqNo == kReqNone) setThinkReqNo(kReqDecide);
  const u32 kindId = em10->getKindId();
  if (kindId == uEm10::kKindEm1d || kindId == uEm10::kKindEm1e) setThinkReqNo(5);
  if (em10->mThinkAttr & kAttrWaitAtStart) setThinkReqNo(0);
  // An idle body with a target gets its first action right here. An idle body without one leaves
  // the enable flag true.
  if (em10->mActionNo == 0 && mpTargetPawn.get()) {
    mThinkEnableFlag = false;
    if (mThinkMode == kThinkCombat)
      decideCombat();
    else
      decideIdle();
  } else if (em10->mActionNo != 0) {
    mThinkEnableFlag = false;
  }
}

void uEmIntel10::thinkStep() {
  uEm10* em10 = getEm10();
  if (!em10) return;
  updatePlayerRelations();
  // Without a living target player, the first player slot becomes the target for both intel and
  // enemy, even if it is empty, so the target may still be null below.
  if (!getTargetPlayer()) {
    const sPlayer* players = sPlayer::get();
    uPlayer* first = players ? players->getPlayer(0) : nullptr;
    mpTargetPawn = first;
    em10->mpTarget = first;
  }
  // Kept before the update, so that the end of an event action can be seen further down.
  const s32 previous = mOwnerAction;
  mOwnerAction = em10->mActionNo;
  if (isInEventAction(em10)) {
    if (em10->mEventWord != 0) {
      em10->mActFlag |= kActFlagEvent;
      if (checkNewHit(em10)) mOwnerAction = mReaction;
    } else if (em10->isEventActionOf(&cFSMAct::DTI)) {
      // A stage script's action holds the body, not its life: the hit lands
      // without the reaction that would end the script; a kill still dies.
      if (checkNewHit(em10, false)) mOwnerAction = mReaction;
    } else if (DmgInfo* latest = em10->mHit.getDmgInfo()) {
      latest->Flag = false;
    }
    em10->mEventWord = 0;
    return;
  }
  em10->mEventWord = 0;
  // The event action is over and the body stands in action 0, so the action is marked as ended for
  // whoever waits on that flag.
  if (previous == uPawn::kEventAction && !em10->isDead() && em10->mActionNo == 0) em10->mbActEnd = 1;

  const f32 dt = em10->getDeltaTime();
  mActionTimer += dt;
  mCoolTimer = std::max(0.0f, mCoolTimer - dt);
  if (mbHoldRunning) {
    mHoldTimer -= dt;
    // When the hold time runs out, the hold ends and mbRush is raised in the same step.
    if (mHoldTimer < 0.0f) {
      mHoldTimer = 0.0f;
      mbHoldRunning = 0;
      mbRush = 1;
    }
  }

  if (uPlayer* target = getTargetPlayer()) {
    ZeVector3 own, other;
    em10->getJointPos(&own, kTargetJoint, 0.0f);
    target->getJointPos(&other, kTargetJoint, 0.0f);
    mTargetDist = (other - own).length();
    if (cNeck* neck = em10->mpNeck) neck->TARGET_WORLD_POS = other;
    if (mThinkMode == kThinkCombat) {
      // Runs once in 60 frames, shifted by the creation counter so that enemies with different
      // counters do not all cast their lines in one frame. A counter of 125 gives 5, so the test
      // falls on frames 5, 65 and 125.
      if (em10->mFrameCount % kSightTestPeriod == em10->mCreateCounter % kSightTestPeriod) {
        const ZeVector3 raise{0, kSightTestRaise, 0};
        const bool clear = !isSegmentBlocked(em10->mPos + raise, target->mPos + raise);
        // Closer than 200 the neck looks at the target even if the line is blocked.
        if (em10->mpNeck)
          em10->mpNeck->setActionType(mTargetDist < kSightNearDist || clear ? cNeck::kLook
                                                                            : cNeck::kRestEyes);
      }
    } else if (em10->mpNeck) {
      em10->mpNeck->setActionType(cNeck::kFollowMotion);
    }
  }

  // Cleared before the hit check, so a reaction from an earlier frame is not taken for a new one.
  // A hit comes before the rider's reaction, and either one skips the thinking.
  mReaction = -1;
  if (checkNewHit(em10)) return;
  if (reactAsRider()) return;
  thinkByMode();
}

void uEmIntel10::thinkLocal() {
  mThinkEnableFlag = runActionRule();
  // Deciding needs both a 1 from checkObstacles and a target; otherwise the flag keeps what
  // runActionRule returned.
  if (checkObstacles() != 1 || !mpTargetPawn.get()) return;
  mThinkEnableFlag = false;
  if (mThinkMode == kThinkCombat)
    decideCombat();
  else
    decideIdle();
}

// ---- Deciders

void uEmIntel10::decideIdle() {
  uEm10* em10 = getEm10();
  if (!em10) return;
  const s32 kind = em10->mWepType;
  // Requests 0 and 2 become 1 and 3 in the idle state. For kReqDecide the goto rule answers first;
  // if it gives -1, 9 is used when no order is left and mbGotoAng is set, and 1 otherwise.
  s32 n = mThinkReqNo;
  if (n == 0)
    n = 1;
  else if (n == 2)
    n = 3;
  else if (n == kReqRepeat)
    n = em10->mActionNo;
  else if (n == kReqDecide) {
    chooseTarget();
    const s32 chosen = kind == kWepSitter ? -1 : applyGotoRule(false);
    n = chosen >= 0 ? chosen : !hasGotoOrder() && em10->mbGotoAng ? 9 : 1;
  }
  // For weapon kind 16 everything above is overruled: 33 is kept if running or asked for, else 32.
  if (kind == kWepSitter) n = em10->mActionNo == 33 || n == 33 ? 33 : 32;
  requestOwnerAction(n);
}

// Returns the request that serves the goto order, or -1 when there is none or it has just been
// completed. Arrival needs less than 100 across the ground and less than 50 in height: 80 away but
// 60 higher still walks. In combat, 250 away at the same height returns 2 with the near flag set.
s32 uEmIntel10::applyGotoRule(bool combat) {
  uEm10* em10 = getEm10();
  if (!em10 || !em10->hasGotoOrder()) return -1;
  const ZeVector3 goal = em10->getGotoPos(uEm10::kGotoCurrent);
  const f32 d = cSub::distXZ(goal, em10->mPos);
  const f32 h = std::fabs(goal.y - em10->mPos.y);
  if (d >= kGotoFar || h >= kGotoHeight) {
    mWalkGoal = kWalkGoto;
    if (!combat) return 3;
    if (d < kGotoNear && h < kGotoHeight) em10->mActReqFlags |= kReqFlagGotoNear;
    return 2;
  }
  em10->setGotoState(1, uEm10::kGotoCurrent);
  // With the keep attribute the order stays in force after arrival and 5 is returned. Otherwise
  // the order is cleared and the walk goal goes back to the target.
  if (em10->mThinkAttr & kAttrKeepGoto) {
    mWalkGoal = kWalkGoto;
    return 5;
  }
  mWalkGoal = kWalkTarget;
  em10->clearGoto(uEm10::kGotoPriDefault);
  return -1;
}

// ---- Requests

bool uEmIntel10::requestOwnerAction(s32 no) {
  // Clears the top byte of the routine word and the action time before the number is filtered, so
  // this happens even if the filter changes the request.
  mRno &= 0x00ffffffu;
  mActionTimer = 0.0f;
  mbBlowHit = 0;
  return uIntel::requestOwnerAction(prepareAction(filterRequest(no)));
}

// The rules run in order and each sees the number the one before left. With the run preference and
// an alert owner without an order, 2 becomes 6; if the target player's hold-off is running within
// 350, that 6 becomes 0.
s32 uEmIntel10::filterRequest(s32 n) {
  const uEm10* em10 = getEm10();
  if (!em10) return n;
  const u32 attr = em10->mThinkAttr;
  const bool gotoOrder = em10->hasGotoOrder();
  const bool alert = em10->mbAlert != 0;
  uPawn* target = mpTargetPawn.get();
  if (!(attr & kAttrRunNear)) {
    if ((attr & kAttrRunPref) && (n == 2 || n == 3) && (gotoOrder || alert)) n = 6;
    // The walk preference's condition as it reads: the goto test or the
    // alert byte differs from the goto test, so alert without an order.
    if ((attr & kAttrWalkPref) && n == 6 && (gotoOrder || alert) != gotoOrder) n = 2;
  } else if (n == 2 && target && mTargetDist >= kRunNearDist) {
    n = 6;
  }
  if (const uPlayer* player = target ? target->castTo<uPlayer>() : nullptr;
      player && !gotoOrder && player->mHoldOffTimer > 0.0f && isMoveRequest(n) && mTargetDist < kHoldOffDist)
    n = 0;
  // Replaces any request while the order stands. The stay rule below does not undo it, because 5
  // is not among the numbers isStayRequest accepts.
  if (gotoOrder && (attr & kAttrGotoNoMotion)) n = 5;
  if ((attr & (kAttrStayA | kAttrStayB)) && isStayRequest(n)) n = 0;
  if (em10->mpSkarnUnit.get() && em10->mSkarnType == 2 && (n == 28 || n == 29)) n = 0;
  return n;
}
