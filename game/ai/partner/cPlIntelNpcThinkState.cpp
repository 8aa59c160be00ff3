// The partner think's states: the state setter with its restart, the state
// tests, the arrival bookkeeping and the decision chain that picks the
// state of the frame.
#include <cmath>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"

using namespace npcowner;

namespace npcthinkstate {
// The digit is the bit's position in mFrameFlagsB, so kB4 is 0x10. isNewState reads kB0 and kB4 as
// requests to restart. decideState raises and lowers kB1 and kB2 between its tests, and the values
// left when a state is taken steer the steps after the choice.
constexpr u32 kB0 = 0x1, kB1 = 0x2, kB2 = 0x4, kB4 = 0x10;
// A bit of the main state's status flag; tryGuard reads it to pick the alarm wait.
constexpr u32 kAlarm = 0x4000000;
// State 13's test without the leader's aim line (its mode 0).
constexpr s32 kStepAsideOnly = 113;
// State 21's test with the gun's aim check (the leader's gun request).
constexpr s32 kManGunAimed = 121;
// Both ends belong to the range: 13 to 15 takes 13, 14 and 15.
bool inRange(s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; }
}  // namespace npcthinkstate

using namespace npcthinkstate;

// ---- State setter

bool cPlIntelNpcThink::isNewState(s32 state) const {
  // The comparison is with mStateOld, not mState, so a state stored earlier in the same decision
  // does not affect the answer.
  if (state != mStateOld) return true;
  // A state carried over from mStateOld can still count as new: 13 to 15 when kB0 is set, any
  // state when kB4 is set.
  if ((mFrameFlagsB & kB0) && inRange(state, 13, 15)) return true;
  return (mFrameFlagsB & kB4) != 0;
}

// Leaves mbArrivePending alone, so a pending arrival survives the restart of a state.
void cPlIntelNpcThink::clearArrival() {
  mbArrived = 0;
  mbAtMovePoint = mbGoalNear = mbGoalYawReached = mbFacingSteer = mbLeaderClose = false;
  mbGoalDone = 0;
}

// Returns true only when the state was restarted, and callers use that to reset their own timers.
// Without a restart just the number is stored, and timers, arrival flags and movement run on.
bool cPlIntelNpcThink::setState(s32 state, bool restart) {
  if (!restart) {
    mState = state;
    return false;
  }
  // Clearing kB0 and kB4 uses up the restart requests; left set, they would make isNewState answer
  // true again on the next test.
  mFrameFlagsB &= ~(kB0 | kB4 | 0x100u | 0x200u);
  mFrameFlagsA |= 0x20;
  for (s32& w : mSpareWord) w = 0;
  mFireCooldown = mBurstTime = 0;
  // Each of these three bits belongs to the states named beside it and outlives a restart of those
  // states. tryState sets 0x400 just before it takes state 22, so clearing it here without the
  // test would undo that at once.
  if (state != 23) mFrameFlagsB &= ~0x1000u;
  if (state != 24 && state != 25) mFrameFlagsB &= ~0x2000u;
  if (state != 22) mFrameFlagsB &= ~0x400u;
  mIdleTime = 0;
  mbDirectMove = 0;
  if (!mpTargetLost.get()) mbOwnerFacesTarget = 0;
  resetMoveState();
  // States 12 and 19 keep their arrival flags. With no arrival pending they begin as already
  // arrived; with one pending the flags stay as they are.
  if (state != 12 && state != 19) {
    clearArrival();
  } else if (!mbArrivePending) {
    mbArrived = 1;
    mbAtMovePoint = true;
  }
  switch (state) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 15:
      // The partner steps back from the fight: the enemies near it care
      // less about it.
      if (uPlayer* owner = getOwner()) {
        owner->addEnemyAttention(-mAggroDrop, 0.0f);
        owner->updateEscapeRate();
      }
      break;
    default:
      break;
  }
  mState = state;
  return true;
}

// ---- Helpers of the tests

bool cPlIntelNpcThink::needsHealing(const uPlayer* unit) const {
  if (!unit) return false;
  // Life 1 counts as well as life danger, but a unit for which refusesHeal answers true is left
  // out.
  if ((unit->isLifeDanger() || unit->mLife == 1) && !refusesHeal(unit)) return true;
  // With the top think-flag bit set, healing starts below half life and refusesHeal has no say: of
  // a maximum of 600, 299 qualifies and 300 does not.
  return (mThinkFlags & 0x80000000u) && unit->mLife < unit->mLifeMax / 2;
}

// Past helping: a downed leader whose down time has less than the threshold
// left, or whom an enemy has stopped for a grab. The time left is the
// player's down timer; a leader just gone down has all of it left and is
// helped up, even on the frame his life fell.
bool cPlIntelNpcThink::isLeaderCritical() const {
  const uPlayer* leader = mpLeader.get();
  if (!leader) return false;
  // Both reasons need life 1. A timer exactly at the threshold is not yet critical, while the grab
  // counts whatever the timer says.
  return leader->mLife == 1 && (leader->mDownTimer < getCriticalThreshold() || (leader->mStatus & kStatusGrabbed));
}

// When this is false, mainChain offers only states 13, 11 and 12.
bool cPlIntelNpcThink::mayActFreely() const {
  const uPlayer* owner = getOwner();
  if (!owner || owner->mLife == 1 || owner->mLife <= 0) return false;
  // The player's down byte, as the player's own item-change test reads it.
  if (owner->mDownByte >= 1) return false;
  sInfoMan* info = sInfoMan::get();
  const cGameInfo::Progress* p = info ? &info->getLiveGameInfo().mProgress : nullptr;
  // Without sInfoMan both values are 0, which passes the stage test. From stage 100 on, progress
  // must have reached 1160.
  const s32 stage = p ? p->mStage : 0, progress = p ? p->mProgress : 0;
  return stage < 100 || progress > 1159;
}

// Flag 1 also sets mbStayCoolOnArrive, which makes decideState stop at states 11, 14 and 12 before
// it gets to mainChain. Other values leave that flag as it was.
void cPlIntelNpcThink::startArrival(s32 flag) {
  mbArrivePending = 1;
  mbStayEndOnArrive = 0;
  if (flag == 1) mbStayCoolOnArrive = 1;
  clearArrival();
  mStayEndTimer = 0;
  if (uPlayer* owner = getOwner()) owner->pollPartnerRequest();
}

// Drops all three arrival flags before the owner polls its request, and keeps the place where the
// partner was released in mReleasePoint.
void cPlIntelNpcThink::cancelArrival() {
  mbStayCoolOnArrive = mbArrivePending = mbStayEndOnArrive = 0;
  if (uPlayer* owner = getOwner()) {
    owner->pollPartnerRequest();
    mReleasePoint = posOf(owner);
  }
}

// Runs at the end of decideState. An open request, an event stop or an arrival already pending
// blocks a new start; without the pending test the arrival flags and mStayEndTimer would be reset
// on every call.
void cPlIntelNpcThink::afterState() {
  const uPlayer* owner = getOwner();
  if ((mThinkFlags & 0x20000000) || !owner || owner->mPartnerRequestKind != 0 || (owner->mStatus & kStatusEventStop) ||
      mbArrivePending)
    return;
  // Only following (11) or guarding (12) away from the leader starts an arrival.
  if ((mState == 11 || mState == 12) && !mbNearLeader) startArrival(0);
}

// ---- State tests

bool cPlIntelNpcThink::tryStayOrder() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  const s32 last = owner->findLastRequest(0);
  if (!leader || !owner->isRequestUsed(u32(last))) {
    // The order is over. The end timer is loaded once, because clearing the flag keeps later
    // failed tests from loading it again.
    if (mbStayEndOnArrive) {
      mStayEndTimer = mStayEndTime;
      mFrameFlagsA |= 0x80;
      mbStayEndOnArrive = 0;
    }
    return false;
  }
  setState(1, isNewState(1));
  // The record number doubles as the kind of order: only record 2 ends a hold, and only while the
  // leader has the stage-hold status.
  if ((leader->mStatus & kStatusStageHold) && last == 2) owner->endHoldState(0, mHoldEndTime);
  return true;
}

bool cPlIntelNpcThink::tryLeaveHold() {
  // The owner's pose query for its move-target slot belongs to the stay
  // spots of the partner's orders: until they land, no pose answers 1.
  if (!isStayOrderHeld()) return false;
  setState(2, isNewState(2));
  return true;
}

bool cPlIntelNpcThink::tryFollowFar() {
  const uPlayer* leader = mpLeader.get();
  if (!leader || mbLeaderIsNpc) return false;
  const bool wide = (mThinkFlags & 0x20000000) != 0;
  // Starting to follow is stricter than going on: the count must be at least 2 and several other
  // reasons can forbid it, while a running state 11 is dropped only by the two exits below.
  if (mStateOld != 11) {
    mFollowCount = followRecordWord(leader, wide ? 0 : 1);
    if (mFollowCount < 2) return false;
    if (isStayOrderHeld() || (mThinkFlags & 0x100000) || (mpTarget.get() && mbLineOfFire)) return false;
    const ZeVector3 to = posOf(leader);
    // An empty slot counts as not in the way. A second candidate or an item lying on the path to
    // the leader stops the start, which leaves the choice to the other states of the chain.
    auto inPath = [&](const uPawn* unit) { return unit && isOnPathTo(posOf(unit), to); };
    if (inPath(mpTargetCand2.get()) || inPath(mpItemCand.get())) return false;
  } else {
    // First exit: record word 1 has dropped to 1 or less. With the wide flag set this counts only
    // if kB0 is set too.
    if ((!wide || (mFrameFlagsB & kB0)) && followRecordWord(leader, 1) <= 1) return false;
    // Second exit: record word 0 is at most 1, the partner has been blocked for mBlockedLong or
    // longer, and it is near the leader.
    if (followRecordWord(leader, 0) <= 1 && mBlockedTime >= mBlockedLong && mbNearLeader) return false;
  }
  setState(11, isNewState(11));
  return true;
}

// Fails only without a leader, which is why state 12 stands last in the chains that contain it.
bool cPlIntelNpcThink::tryGuard() {
  if (!mpLeader.get()) return false;
  if (mStateOld != 12 || (mFrameFlagsB & kB4)) {
    const cNoxMainState* main = cNoxMainState::get();
    // Coming straight from one of the states 16 to 21 counts as alarm even when the main state's
    // bit is clear.
    const bool alarm = (main && (main->getStatusFlag() & kAlarm)) || inRange(mStateOld, 16, 21);
    mGuardWaitTime = alarm ? mGuardWaitAlarm : mGuardWait;
    mGuardTimer = mGuardLookTimer = 0;
    mbGuardAlert = 0;
    // With an arrival pending the look timer starts at the full wait time instead of 0.
    if (mbArrivePending) mGuardLookTimer = mGuardWaitTime;
    setState(12, true);
  } else {
    setState(12, false);
  }
  return true;
}

// A test that passes has already set the state, so the caller must stop there. One that fails may
// still have changed something: case 5 calls endHoldState before its range test, and tryObstacle
// can drop its obstacle.
bool cPlIntelNpcThink::tryState(s32 state) {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  auto take = [this](s32 s) {
    setState(s, isNewState(s));
    return true;
  };
  switch (state) {
    case 1:
      return tryStayOrder();
    case 2:
      return tryLeaveHold();
    case 3:
      return tryObstacle();
    case 4:
      if (!needsHealing(owner) || owner->mItemManager.chooseSupplyItem(owner->mLife, false, true) == 0)
        return false;
      // Gives the same answer as isNewState(4), because kB0 matters only for states 13 to 15.
      setState(4, mStateOld != 4 || (mFrameFlagsB & kB4));
      return true;
    case 5:
      if (!leader || !(leader->mStatus & kStatusStageHold)) return false;
      // For hold kind 1, slot 14 must be empty or contain item 529.
      if (holdKind(leader) == 1) {
        const cItem* equip = owner->mItemManager.getSlot(14);
        if (equip && equip->Id != 529) return false;
      }
      owner->endHoldState(0, mHoldEndTime);
      if (holdValue(leader) < mTakeHoldRange) return false;
      return take(5);
    case 6:
      if (!isLeaderDowned()) return false;
      setState(6, mStateOld != 6 || (mFrameFlagsB & kB4));
      return true;
    case 7: {
      if (!leader || !needsHealing(leader)) return false;
      // The item is chosen from the partner's own inventory to suit the leader's life. An id of 0
      // means there is nothing to use.
      const u32 id = owner->mItemManager.chooseSupplyItem(leader->mLife, false, true);
      const sPlayer* players = sPlayer::get();
      if (id == 0 || ((id == 769 || id == 773) && players && (players->mFlag & 0x1)) || isLeaderCritical())
        return false;
      return take(7);
    }
    case 8:
      // Takes a leader at exactly life 1 for as long as isLeaderCritical is false.
      if (!leader || leader->mLife != 1 || isLeaderCritical()) return false;
      return take(8);
    case 9:
      return tryGiveRequested(false);
    case 10:
      // Ammunition for the leader's gun, brought to it while it is within
      // the far range.
      if (!leader || !mbLeaderFar || ((mThinkFlags & 0x20000000) && mpTarget.get() && mbLineOfFire)) return false;
      if (isStayOrderHeld() && !isInStaySpotOrNear(leader, owner, mLeaderNearEnter)) return false;
      if (findAmmoForLeader() == s32(kNoSlot) || owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == 10)
        return false;
      return take(10);
    case 11:
      return tryFollowFar();
    case 12:
      return tryGuard();
    case 14:
      if (!((mbLeaderIsNpc || (mThinkFlags & 0x20000000)) && mpTargetCand2.get() && mbCand2Reachable &&
            !(mThinkFlags & 0x8000)))
        return false;
      // The candidate timer goes back to 0 only on a restart, so it runs on while the state is
      // kept.
      if (setState(14, isNewState(14))) mCandTimer = 0;
      return true;
    case 15:
      if (!((mbLeaderIsNpc || (mThinkFlags & 0x20000000)) && mpItemCand.get() && mbItemCandReachable)) return false;
      if (setState(15, isNewState(15))) mCandTimer = 0;
      return true;
    case 22: {
      if (owner->mItemManager.getSlotNo(14) == 10 || (mSituation & 0x38000)) return false;
      if (owner->mItemManager.findReloadableSlot() == kNoSlot) return false;
      if (mpTarget.get()) {
        // With a target, state 22 has to wait until there has been no line for longer than
        // mNoLineMax. Once taken, 0x400 lifts that wait, so the state is not lost when mNoLineTime
        // falls; setState clears the bit when another state restarts.
        if (!(mFrameFlagsB & 0x400) && !(mNoLineTime > mNoLineMax)) return false;
        mFrameFlagsB |= 0x400;
      }
      return take(22);
    }
    case 13:
      return tryStepAside(1);
    case kStepAsideOnly:
      return tryStepAside(0);
    case 16:
      return tryButtonEnemy();
    case 17:
      return tryCloseIn();
    case 18:
      return tryThrow();
    case 19:
      return tryShootFromPoint();
    case 20:
      return tryStandAndShoot();
    case 23:
      return tryCover();
    case 24:
      return tryWorkObject();
    case 25:
      return tryCollectItem();
    case 26:
      return tryRequestKind3();
    case 21:
      return tryManGun(false);
    case kManGunAimed:
      return tryManGun(true);
    default:
      return false;
  }
}

bool cPlIntelNpcThink::tryObstacle() {
  const uPlayer* owner = getOwner();
  // While state 3 runs, its timer grows and the obstacle already found is tested again without a
  // new scan.
  if (mStateOld == 3) {
    mStateTimer += frameTime();
    const uPawn* obstacle = mpScan5.get();
    // The obstacle may lie below the partner by up to mObstacleHeight: with a height of 100 and
    // the partner at 500, it is kept down to 400.
    if (obstacle && posOf(obstacle).y >= posOf(owner).y - mObstacleHeight && !(mStateTimer > mObstacleGiveUp)) {
      if (setState(3, isNewState(3))) mStateTimer = 0;
      return true;
    }
    // Given up (or gone): the next scan has to find it again.
    mpScan5 = nullptr;
    return false;
  }
  // Only a steering point well above the partner asks for a way up.
  if (posOf(owner).y > mSteerPoint.y - mObstacleHeight) return false;
  // The scan is left until the cheaper height test has passed, and an empty slot after it means
  // there is no state 3.
  scanSlot5();
  if (!mpScan5.get()) return false;
  if (setState(3, isNewState(3))) mStateTimer = 0;
  return true;
}

// Writes mRequestItem as a side effect, also when the later tests fail. The reach argument adds
// the hand-over distance, which mainChain asks for and state 9's own test does not.
bool cPlIntelNpcThink::readRequestedItem(bool reach) {
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  if (!owner || !leader || !hasRequestRecord(leader)) return false;
  if (reach && !owner->canReach(leader, uPlayer::kReachHandOver)) return false;
  // Situation bit 0x800 puts the override in place of the item the leader's record asks for.
  mRequestItem = (mSituation & 0x800) ? mRequestItemOverride : requestItemId(leader);
  if (mRequestItem == 0) return false;
  const cItem* entry = owner->mItemManager.findItem(u32(mRequestItem));
  // The partner must carry the item, its parameter flag must be set, and the leader must have room
  // to take one.
  return entry && cItemManager::hasParamFlag(entry) && leader->canPickUpItem(u32(mRequestItem), 1);
}

bool cPlIntelNpcThink::tryGiveRequested(bool reach) {
  if (!readRequestedItem(reach)) return false;
  setState(9, isNewState(9));
  getOwner()->endHoldState(1, mHoldEndTime);
  return true;
}

bool cPlIntelNpcThink::tryManGun(bool aimed) {
  uPlayer* owner = getOwner();
  if (!owner || !mpLeader.get()) return false;
  const uWpGunEmpRide* gun = requestedRideGun(owner);
  // A gun this partner already uses passes as well; otherwise mounting it could make the next test
  // fail.
  if (!gun || !(uWpGunEmpRide::canUse(gun) || uWpGunEmpRide::isUsedBy(gun, s32(owner->mPlayerNo)))) return false;
  if (aimed && mpTarget.get()) {
    const f32 yaw = cSub::yawTo(posOf(gun), mTargetPos);
    // The target must lie within mLimitRange either side of the gun's limit angle: an angle of 1.0
    // and a range of 0.5 allow yaws from 0.5 to 1.5. Without a target this test is skipped.
    if (std::fabs(cSub::angleDiff(yaw, gun->mLimitAngle.y)) > gun->mLimitRange) return false;
  }
  // A changed target restarts state 21 even while it is running.
  setState(21, isNewState(21) || mbTargetChanged);
  if (owner->mPartnerRequestKind == 1) owner->endHoldState(1, 0.0f);
  return true;
}

// ---- Decision

void cPlIntelNpcThink::decideState() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  // Without a leader or a stage nothing below runs, so the state, the move goal and the requests
  // stay as they were.
  if (!leader || !mpPlIntel || !mpPlIntel->mpNpcStage) return;
  // Counts down and stops at 0: with 0.02 left and a frame of 0.03 the result is 0, not -0.01.
  mEquipWaitTimer = mEquipWaitTimer > frameTime() ? mEquipWaitTimer - frameTime() : 0.0f;
  mFrameFlagsB &= ~(kB1 | kB2);
  // The owner's seat or gun (its state word) narrows the choice.
  const u32 seat = owner->mState;
  // The order in the list is the priority, since the first test that passes ends the chain.
  auto chain = [this](std::initializer_list<s32> states) {
    for (s32 s : states)
      if (tryState(s)) return true;
    return false;
  };
  auto mainChain = [&] {
    mFrameFlagsB &= ~(kB1 | kB2);
    // The hand-over: while busy with a request the partner still brings the
    // leader an item it asked for, once it can reach the leader.
    if ((mThinkFlags & 0x20000) && readRequestedItem(true)) {
      // Only the change into state 9 restarts it here; kB4 is not consulted.
      setState(9, mStateOld != 9);
      owner->endHoldState(1, mHoldEndTime);
      return;
    }
    // These situation bits put states 17 and 19 ahead of the stay orders.
    if ((mSituation & 0x38000) && chain({17, 19})) return;
    if (chain({1, 2})) return;
    mFrameFlagsB |= kB1;
    // A pending arrival leaves just 11, 14 and 12 to choose from, unless think flag 0x20000 opens
    // the full list.
    if ((mThinkFlags & 0x20000) || mbArrivePending != 1) {
      mFrameFlagsB &= ~kB1;
      if (!mayActFreely() || (mThinkFlags & 0x40000)) {
        chain({13, 11, 12});
        return;
      }
      if (chain({15, 14, 16, 4, 22, kStepAsideOnly})) return;
      // State 10 has two places in the order: here, ahead of states 23, 25 and 24, when think flag
      // 0x20000000 is clear, and behind them when it is set. With 0x20000 it is not tried at all.
      if (!(mThinkFlags & 0x20000000) && !(mThinkFlags & 0x20000) && tryState(10)) return;
      // While bit 0x1000 is set and the near object still exists, that object is kept. Otherwise
      // the slot is scanned again before state 23 is tested.
      if (!(mpObjNear.get() && (mFrameFlagsB & 0x1000))) scanSlot0();
      updateObjNearFlags();
      if (tryState(23)) return;
      if (!(mThinkFlags & 0x80000) && chain({25, 24})) return;
      if ((mThinkFlags & 0x20000000) && !(mThinkFlags & 0x20000) && tryState(10)) return;
      chain({11, 13, 18, 17, 19, 12});
    } else {
      chain({11, 14, 12});
    }
  };
  // A seated, riding or gun-mounted partner uses a short chain of its own and never comes to the
  // obstacle test or the request states below.
  if (seat & kStateSeated) {
    chain({7, 5, 4, 22, 20, 12});
  } else if (seat & kStateRiding) {
    chain({5, 12});
  } else if (seat & kStateRideGun) {
    chain({20, 12});
  } else if (tryState(3)) {
  } else if (!(mThinkFlags & 0x20000)) {
    // Wrapped in a lambda so that its returns leave only the choice; the steps after the choice
    // must run in every case.
    [&] {
      mFrameFlagsB |= kB1;
      if (tryState(6)) return;
      mFrameFlagsB |= kB2;
      if (tryState(8)) return;
      mFrameFlagsB &= ~(kB1 | kB2);
      // State 12 passes whenever there is a leader, so with the leader at life 1 or with status
      // 0x100 the choice ends here and the request tests below are not reached.
      if ((leader->mLife == 1 || (leader->mStatus & 0x100)) && chain({17, 19, 12})) return;
      if ((mSituation & 0x30000) && chain({17, 19})) return;
      if (owner->mPartnerRequestKind == 3 && tryState(26)) return;
      if (owner->mPartnerRequestKind == 2 && tryState(25)) return;
      if (tryState(1)) return;
      // States 7, 5 and 9 are taken with both bits set, the gun request after them with both
      // clear.
      mFrameFlagsB |= kB1 | kB2;
      if (chain({7, 5, 9})) return;
      mFrameFlagsB &= ~(kB1 | kB2);
      if (owner->mPartnerRequestKind == 1 && tryState(kManGunAimed)) return;
      mFrameFlagsB |= kB1 | kB2;
      if (mbStayCoolOnArrive == 1 || owner->mLife == 1) {
        chain({11, 14, 12});
        return;
      }
      mainChain();
    }();
  } else {
    mainChain();
  }
  // After the choice.
  if ((mFrameFlagsB & kB1) && mbArrivePending == 0) owner->pollPartnerRequest();
  // The goal goes back to the partner's own place and yaw before runProvider is called, and the
  // last flag is saved in mbMoveGoalOld before it is cleared.
  mMoveGoalPos = posOf(owner);
  mMoveGoalYaw = yawOf(owner);
  mbMoveGoalOld = mbMoveGoal;
  mbMoveGoal = 0;
  if ((mFrameFlagsB & kB2) && (mSituation & 0x10))
    for (u32 n = 0; n < uCharacter::kRecordNum; ++n) owner->releaseRequest(n);
  // The tests for states 4, 7, 9 and 10 choose by what the inventory contains, so it is not tidied
  // or reloaded under them.
  if (mState != 4 && !(mState >= 7 && mState <= 10)) {
    tidyInventory(false);
    loadAmmoForTarget();
  }
  if (mSituation & 0x2000) {
    // The bit is cleared as it is read, so one setting gives at most one pad request.
    mSituation &= ~0x2000u;
    if (mpPadEx) mpPadEx->setRequest(47);
  }
  runProvider();
  afterState();
}
