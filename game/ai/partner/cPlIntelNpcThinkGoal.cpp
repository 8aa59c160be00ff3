// The partner think's move-goal providers: the goal computers, the weapon
// request, and one provider per think state (the follow goal of the guard
// state and the formation points among them).
#include <cmath>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

using namespace npcowner;

namespace npcthinkgoal {
constexpr u32 kB0 = 0x1;
constexpr f32 kNoLimit = 100000.0f;
constexpr f32 kPi = 3.1415927f;
}  // namespace npcthinkgoal

using namespace npcthinkgoal;

// ---- Goal computers

void cPlIntelNpcThink::adjustForStayOrder(ZeVector3&) {
  // The stay spot point comes from the stage's stay areas, which land with
  // the partner's orders; until then no stay order moves a goal.
}

void cPlIntelNpcThink::goalAt(const ZeVector3& point, f32 yaw, bool adjust, ZeVector3& outPos, f32& outYaw) {
  outPos = point;
  outYaw = yaw;
  if (adjust) adjustForStayOrder(outPos);
}

void cPlIntelNpcThink::goalNear(const ZeVector3& point, f32 distance, f32 yaw, bool adjust, ZeVector3& outPos,
                                f32& outYaw) {
  const ZeVector3 from = posOf(getOwner());
  auto placeNear = [&](const ZeVector3& centre, f32 d) {
    ZeVector3 p;
    cSub::transformPoint(p, ZeVector3(0, 0, d), centre, ZeVector3(0, yawFromTo(centre, from), 0));
    ZeVector3 probed;
    cSub::probeMovePoint(probed, centre, p, false);
    return probed;
  };
  outPos = placeNear(point, distance);
  outYaw = yaw;
  if (!adjust) return;
  const uPlayer* leader = mpLeader.get();
  const f32 radius = 2.0f * kPlayerParam.mApproachRadius;
  if (leader && cSub::isInCylinder(posOf(leader), outPos, radius, kNoLimit)) outPos = placeNear(posOf(leader), radius);
  adjustForStayOrder(outPos);
}

void cPlIntelNpcThink::goalOffset(const ZeVector3& base, const ZeVector3& angles, const ZeVector3& offset, f32 yaw,
                                  bool adjust, ZeVector3& outPos, f32& outYaw) {
  ZeVector3 p;
  cSub::transformPoint(p, offset, base, angles);
  cSub::probeMovePoint(outPos, base, p, false);
  outYaw = yaw;
  if (!adjust) return;
  const uPlayer* leader = mpLeader.get();
  const f32 radius = 1.5f * kPlayerParam.mApproachRadius;
  if (leader && cSub::isInCylinder(posOf(leader), outPos, radius, kNoLimit)) {
    const ZeVector3 lead = posOf(leader), from = posOf(getOwner());
    cSub::transformPoint(p, ZeVector3(0, 0, radius), lead, ZeVector3(0, yawFromTo(lead, from), 0));
    cSub::probeMovePoint(outPos, lead, p, false);
  }
  adjustForStayOrder(outPos);
}

void cPlIntelNpcThink::setMoveGoal(const ZeVector3& pos, f32 yaw, s32 kind) {
  // A non-finite goal is never walked to: the goal stays the owner's own.
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) || !std::isfinite(yaw)) return;
  mbMoveGoal = 1;
  mMoveGoalPos = pos;
  mMoveGoalYaw = yaw;
  mMoveGoalKind = kind;
}

void cPlIntelNpcThink::requestWeapon(bool thirteenAsEleven, bool onlyOffSlot10) {
  uPlayer* owner = getOwner();
  const u32 current = owner->mItemManager.getSlotNo(14);
  if (onlyOffSlot10 && current == 10) return;
  s32 slot = chooseWeaponSlot(7, mpTarget.get());
  if (thirteenAsEleven && slot == s32(kNoSlot)) slot = 11;
  requestEquip(slot, true);
}

bool cPlIntelNpcThink::isLeaderIdle() {
  const uPlayer* leader = mpLeader.get();
  if (!leader || mpTarget.get() || leader->mActionNo != 1) return false;
  mFrameFlagsA |= 0x10;
  return mIdleTime >= kPlayerParam.mIdleWait;
}

// ---- Follow goal of state 12

void cPlIntelNpcThink::followGoal() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  const ZeVector3 from = posOf(owner), lead = posOf(leader);
  ZeVector3 pos;
  f32 yaw = 0;
  auto lookYaw = [&](f32 otherwise) { return mpTarget.get() ? yawFromTo(from, mTargetPos) : otherwise; };
  if (mbLeaderIsNpc) {
    goalAt(from, lookYaw(yawFromTo(from, lead)), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    return;
  }
  const bool idle = isLeaderIdle();
  const f32 w = (idle || isStayOrderHeld() || cSub::countUpPassed(mGuardTimer, mGuardWaitTime))
                    ? yawFromTo(from, lead)
                    : yawOf(owner);
  // Slot 14's item 304 (with the partner's weapon choice) turns W to the
  // leader's yaw and renews the follow point.
  const bool hold = false;
  if (owner->mPartnerRequestKind == 1) {
    goalAt(from, lookYaw(yawFromTo(from, lead)), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    return;
  }
  if (owner->mStatus & 0x10) {
    goalAt(from, yawOf(leader), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    mSituation |= 0x40;
    return;
  }
  if (mSituation & 0x800000) {
    goalOffset(lead, anglesOf(leader), ZeVector3(0, 0, -100), yawOf(leader), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    return;
  }
  // The clear-line rule of a target (step 6) lands with the partner's targets.
  if (!idle) {
    if (!(mFrameFlagsA & 0x10)) mIdleTime = 0;
    if (mThinkFlags & 0x100000) {
      goalAt(mReleasePoint, lookYaw(w), true, pos, yaw);
      setMoveGoal(pos, yaw, 0);
      mMoveGoalSub = 1;
      return;
    }
    bool keep;
    if (mStateOld == 12 && mbGuardAlert && !mbArrivePending) {
      keep = true;
      if (mbArrived && (!mbNearLeader || (!mbLeaderNear && cSub::countUpPassed(mFollowLookTimer, mFollowLookWait))))
        keep = false;
    } else if (mStayEndTimer > 0.0f) {
      mFollowPoint = from;
      mFollowYaw = yawOf(owner);
      keep = true;
    } else {
      keep = false;
    }
    if ((mSituation & 0x1000) || hold) keep = false;
    if (keep) {
      pos = mFollowPoint;
      yaw = mFollowYaw;
      mbGuardAlert = 0;
    } else {
      goalNear(lead, mFollowDist, lookYaw(w), true, pos, yaw);
      mFollowPoint = pos;
      mFollowYaw = yaw;
      mFollowLookTimer = 0;
      mbGuardAlert = 1;
    }
    setMoveGoal(pos, yaw, 0);
    mMoveGoalSub = 1;
    return;
  }
  // The leader stands idle: a formation point at its side.
  s32 row = 2;
  if (isPartnerCountBelow(owner, 0))
    row = 0;
  else if (isPartnerCountBelow(owner, 1))
    row = 1;
  ZeVector3 offset = mIdleOffset[row];
  if (sideByte(owner) == 0) offset.x = -offset.x;
  goalOffset(lead, anglesOf(leader), offset, w, true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = row == 1 ? 1 : 0;
  if (!cSub::isInCylinder(lead, pos, kPlayerParam.mApproachRadius, kNoLimit)) {
    mbGuardAlert = 0;
    return;
  }
  goalNear(lead, mFollowDist, w, true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = 1;
}

// ---- Formation points of states 5 and 11

void cPlIntelNpcThink::formationGoal5() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  const ZeVector3 lead = posOf(leader);
  const f32 ly = yawOf(leader);
  const bool side0 = sideByte(owner) == 0;
  ZeVector3 offset(-10, 0, 100);
  f32 yaw = yawFromTo(posOf(owner), lead);
  switch (stanceKind(leader)) {
    case 2:
    case 3:
      offset = ZeVector3(side0 ? 70.0f : -70.0f, 0, 50);
      yaw = stanceKind(leader) == 2 ? ly : ly + kPi;
      break;
    case 4:
      yaw = ly - kPi / 2 + (side0 ? kPi : 0.0f);
      break;
    case 5:
    case 6:
      offset = ZeVector3(side0 ? 100.0f : -100.0f, 0, 50);
      yaw = ly;
      break;
    case 7:
      offset = ZeVector3(side0 ? -70.0f : 70.0f, 0, 50);
      yaw = ly + kPi;
      break;
    default:
      break;
  }
  // Kind 8 stands at the leader's stance point, kept with the leader's
  // stances; every kind not listed takes the kind-1 row.
  ZeVector3 pos;
  f32 out;
  goalOffset(lead, anglesOf(leader), offset, cSub::wrapAngle(yaw), false, pos, out);
  setMoveGoal(pos, out, 0);
}

void cPlIntelNpcThink::formationGoal11() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  ZeVector3 offset = mFollowCount == 4 ? ZeVector3(-80, 0, 0)
                                       : ZeVector3(-100, 0, (mThinkFlags & 0x20000000) ? 300.0f : 100.0f);
  if (sideByte(owner) == 0) offset.x = -offset.x;
  ZeVector3 pos;
  f32 yaw;
  goalOffset(posOf(leader), anglesOf(leader), offset, yawOf(leader), true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = 1;
}

// ---- Providers

void cPlIntelNpcThink::runProvider() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!leader) return;
  const ZeVector3 from = posOf(owner), lead = posOf(leader);
  ZeVector3 pos;
  f32 yaw;
  mMoveGoalSub = 0;
  auto nearLeader = [&] {
    goalNear(lead, mApproachDist, yawFromTo(from, lead), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
  };
  auto inReach = [&] { return owner->isInReachOf(leader); };
  switch (mState) {
    case 0:
      goalAt(from, yawFromTo(from, lead), true, pos, yaw);
      setMoveGoal(pos, yaw, 0);
      if (mbGoalDone) mFrameFlagsB |= kB0;
      break;
    case 1: {
      const s32 last = owner->findLastRequest(0);
      setMoveGoal(owner->getRequestPos(u32(last)), owner->getRequestDir(u32(last)).y, 0);
      requestWeapon(true, true);
      mMoveGoalSub = last == 0 && owner->isRequestUsed(0) ? 1 : 0;
      const s32 word = owner->getRequestWord(uCharacter::kNewestRecord);
      if (word == 0) mFrameFlagsA |= 0x1;
      if (word == 3) mFrameFlagsA |= 0x2;
      if (mbArrived && last == 0) {
        owner->releaseRequest(0);
        mFrameFlagsB |= kB0;
      }
      if (mbGoalDone) mFrameFlagsB |= kB0;
      break;
    }
    case 3:
      if (const uPawn* obstacle = mpScan5.get()) {
        goalAt(posOf(obstacle), yawFromTo(from, posOf(obstacle)), true, pos, yaw);
        setMoveGoal(pos, yaw, 0);
      }
      if (mbGoalDone) mFrameFlagsB |= kB0;
      mFrameFlagsC |= 0x4000000;
      break;
    case 4:
      if (mbLeaderMid && leader->mLife < leader->mLifeMax) {
        nearLeader();
        if ((mbArrived && inReach()) || (inReach() && (owner->mStatus & 0x500))) {
          mFrameFlagsB |= kB0;
          mFrameFlagsC |= 0x40000000;
        }
      } else {
        mFrameFlagsB |= kB0;
        mFrameFlagsC |= 0x20000000;
      }
      break;
    case 5:
      formationGoal5();
      if (!(owner->mItemManager.getSlotNo(14) == 10 && !mbGoalDone)) requestWeapon(true, false);
      if (mbGoalDone) mFrameFlagsB |= kB0;
      break;
    case 6:
      nearLeader();
      mFrameFlagsC |= 0x100;
      // Aiming at the leader's threat and firing land with the partner's targets.
      break;
    case 7:
    case 8:
      nearLeader();
      if (mState == 8) requestWeapon(true, false);
      if ((mbArrived && inReach()) || (mState == 7 && (owner->mStatus & 0x10)) ||
          (inReach() && (owner->mStatus & 0x500))) {
        mFrameFlagsB |= kB0;
        mFrameFlagsC |= 0x40000000;
      }
      break;
    case 11:
      formationGoal11();
      requestWeapon(true, true);
      if (mbArrived) mFrameFlagsB |= kB0;
      break;
    case 12:
      followGoal();
      requestWeapon(true, true);
      if (mbGoalDone) {
        mbNoLineRequest = 1;
        if (!mpTarget.get() && leader->mActionNo == 1) {
          mFrameFlagsA |= 0x10;
          if (mIdleTime >= kPlayerParam.mIdleWait && mpPadEx) mpPadEx->setRequest(1);
        }
        mFrameFlagsB |= kB0;
      }
      break;
    case 14:
    case 15: {
      const uPawn* unit = mState == 14 ? mpTargetCand2.get() : mpItemCand.get();
      if (unit && mCandTimer <= 0.0f) {
        goalNear(posOf(unit), mApproachDist2, yawFromTo(from, posOf(unit)), true, mSecondaryPoint, mSecondaryYaw);
        mCandTimer = mCandRefreshPeriod;
      }
      if (unit) setMoveGoal(mSecondaryPoint, mSecondaryYaw, 0);
      mMoveGoalSub = 1;
      if (mbArrived && (mState == 15 || !isFallbackMove())) {
        mFrameFlagsB |= kB0;
        (mState == 14 ? mbCand2Reachable : mbItemCandReachable) = 0;
      }
      break;
    }
    default:
      // 2 and 22 have providers of their own, and 9, 10, 13 and 16-26 act on
      // targets, items and orders: they land with those steps and set no goal.
      break;
  }
}
