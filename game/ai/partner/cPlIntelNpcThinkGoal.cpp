// The partner think's move-goal providers: the goal computers, the weapon
// request, and one provider per think state (the follow goal of the guard
// state and the formation points among them).
#include <cmath>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sItem.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "game/pawn/weapon/uWeapon.h"

using namespace npcowner;

namespace npcthinkgoal {
constexpr u32 kB0 = 0x1;
// Passed as the height of cylinder tests, so that in practice only the horizontal distance
// decides.
constexpr f32 kNoLimit = 100000.0f;
constexpr f32 kPi = 3.1415927f;
// The pick-up kinds a partner in cover leaves its fire for.
constexpr sWork::SearchKind kCoverPickUps[] = {{0x183, 0xff, 0}, {0x182, 0xff, 0}};
constexpr u32 kCoverPickUpFlags = 0x200051;
// The run is 262 to 264 plus 266; 265 is not part of it.
bool isHeldItemWithoutAim(u32 id) { return (id >= 262 && id <= 264) || id == 266; }
}  // namespace npcthinkgoal

using namespace npcthinkgoal;

// ---- Goal computers

void cPlIntelNpcThink::adjustForStayOrder(ZeVector3& point) {
  // Told to stay and arrived at its move target: every goal keeps to the
  // stay spot (unless the leader asked for an item).
  const uPlayer* owner = getOwner();
  // Kind 2 is the leader's item request, which must let the partner leave its spot. Request state
  // 0 means that it has not yet arrived there.
  if (!owner || !isStayOrderHeld() || owner->getRequestState(uCharacter::kNewestRecord) == 0 ||
      owner->mPartnerRequestKind == 2)
    return;
  getStaySpotPoint(owner, point);
}

// Only the position is subject to the stay order. The yaw is kept even when the point is replaced,
// so a partner held at its spot still turns as the caller asked.
void cPlIntelNpcThink::goalAt(const ZeVector3& point, f32 yaw, bool adjust, ZeVector3& outPos, f32& outYaw) {
  outPos = point;
  outYaw = yaw;
  if (adjust) adjustForStayOrder(outPos);
}

// Gives a point at the distance from the target point, on the side where the owner stands, so it
// need not walk round to the far side. If the owner lies at yaw 0 from the centre and the distance
// is 150, the offset (0, 0, 150) is added unrotated. probeMovePoint then has the last word on the
// position.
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
  // A goal within twice the approach radius of the leader would crowd it, so it is replaced by a
  // point at that radius on the owner's side. The stay order comes after this and therefore wins
  // over it.
  if (leader && cSub::isInCylinder(posOf(leader), outPos, radius, kNoLimit)) outPos = placeNear(posOf(leader), radius);
  adjustForStayOrder(outPos);
}

// The offset is in the frame given by the angles: with the leader's angles, (0, 0, -100) is 100
// units behind it and x is to its side.
void cPlIntelNpcThink::goalOffset(const ZeVector3& base, const ZeVector3& angles, const ZeVector3& offset, f32 yaw,
                                  bool adjust, ZeVector3& outPos, f32& outYaw) {
  ZeVector3 p;
  cSub::transformPoint(p, offset, base, angles);
  cSub::probeMovePoint(outPos, base, p, false);
  outYaw = yaw;
  if (!adjust) return;
  const uPlayer* leader = mpLeader.get();
  const f32 radius = 1.5f * kPlayerParam.mApproachRadius;
  // The distance kept here is 1.5 approach radii, against 2 in goalNear. Callers that use the
  // leader as base and ask for adjustment lose their offset when it falls inside that radius: the
  // point moves to the owner's side of the leader.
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
  // A later call in the same frame replaces an earlier goal, and some states rely on that.
  // mMoveGoalSub is not part of it and has to be set by the caller.
  mbMoveGoal = 1;
  mMoveGoalPos = pos;
  mMoveGoalYaw = yaw;
  mMoveGoalKind = kind;
}

// Asks for the slot chosen for a purpose. Purpose 5 is chosen without a target. When nothing
// suits, slot 11 is requested if the first argument allows it; otherwise the no-slot value itself
// goes to requestEquip.
void cPlIntelNpcThink::requestWeapon(bool thirteenAsEleven, bool onlyOffSlot10, s32 purpose) {
  uPlayer* owner = getOwner();
  const u32 current = owner->mItemManager.getSlotNo(14);
  // Slot 10 in hand is left alone for callers that ask for it, so a follow or walk state does not
  // put that item away.
  if (onlyOffSlot10 && current == 10) return;
  s32 slot = chooseWeaponSlot(purpose, purpose == 5 ? nullptr : mpTarget.get());
  if (thirteenAsEleven && slot == s32(kNoSlot)) slot = 11;
  requestEquip(slot, true);
}

void cPlIntelNpcThink::requestBestWeapon() {
  uPlayer* owner = getOwner();
  cItemManager& items = owner->mItemManager;
  const cItem* held = items.getSlot(cItemManager::kSelectEquip1);
  const uWeapon* unit = items.getWeaponUnit(cItemManager::kSelectEquip1);
  // A thrown item, or a gun with nothing left to fire, never waits.
  if ((held && isHeldItemWithoutAim(held->Id)) || (unit && held && !cItemManager::hasBullet(held) &&
                                                   items.findReloadableSlot() == kNoSlot)) {
    mEquipWaitTimer = 0;
    return;
  }
  // The wait is not counted down here. It keeps the choice from being made again on each frame.
  if (mEquipWaitTimer > 0.0f) return;
  const s32 slot = chooseWeaponSlot(6, mpTarget.get());
  if (slot == s32(kNoSlot)) return;
  // The best slot is already in hand, so the next look is put off by mEquipWait. A real change
  // starts no wait, and the choice is made again on the next call.
  if (u32(slot) == items.getSlotNo(cItemManager::kSelectEquip1))
    mEquipWaitTimer = mEquipWait;
  else
    requestEquip(slot, true);
}

void cPlIntelNpcThink::aimAndUse(s32 type, const ZeVector3& point, uPawn* unit) {
  // The aim point must be set before the weapon is used, so that the use and the point belong to
  // the same frame. A throw goes through selector 3 and takes mThrowAimPos whatever point is
  // passed.
  updateAimPoint(type == kUseThrow ? 3 : 0, point, unit);
  useWeapon(type);
}

bool cPlIntelNpcThink::isLeaderIdle() {
  const uPlayer* leader = mpLeader.get();
  if (!leader || mpTarget.get() || leader->mActionNo != 1) return false;
  // The flag is raised as soon as the leader is seen standing without a target, even if the wait
  // is not over and the result is false. followGoal relies on this to let mIdleTime go on growing.
  mFrameFlagsA |= 0x10;
  return mIdleTime >= kPlayerParam.mIdleWait;
}

// ---- Follow goal of state 12

void cPlIntelNpcThink::followGoal() {
  // A ladder of cases, from the most binding to the least: each one sets its goal and returns, so
  // the order is the priority. The last part, reached only with an idle leader, sets a formation
  // point.
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  const ZeVector3 from = posOf(owner), lead = posOf(leader);
  ZeVector3 pos;
  f32 yaw = 0;
  // A target decides where the partner looks; the value passed in counts only without one.
  auto lookYaw = [&](f32 otherwise) { return mpTarget.get() ? yawFromTo(from, mTargetPos) : otherwise; };
  if (mbLeaderIsNpc) {
    goalAt(from, lookYaw(yawFromTo(from, lead)), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    return;
  }
  const bool idle = isLeaderIdle();
  // The tests run from left to right, so the guard timer is consulted only when the leader is not
  // idle and no stay order holds. Until it passes, the partner keeps its own yaw.
  f32 w = (idle || isStayOrderHeld() || cSub::countUpPassed(mGuardTimer, mGuardWaitTime)) ? yawFromTo(from, lead)
                                                                                           : yawOf(owner);
  // Item 304 in hand: the partner faces the way the leader faces and keeps
  // up with it (the follow point is renewed every frame).
  const bool hold = equipIdOf(owner) == 304;
  if (hold) w = yawOf(leader);
  // For request kind 1 the goal is where the partner already stands, so it turns but does not
  // walk.
  if (owner->mPartnerRequestKind == 1) {
    goalAt(from, lookYaw(yawFromTo(from, lead)), true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    return;
  }
  if (owner->mState & kStateSeated) {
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
  // A target in the clear: behind the leader, away from the enemy (the
  // second candidate, or the target itself without one).
  if (hasLineOnTarget()) {
    // The yaw runs from the leader to the enemy, so an offset of -100 along it puts the leader
    // between the two. With the enemy at yaw 0 from the leader, the partner is sent 100 units to
    // the opposite side and still faces yaw 0, towards the enemy.
    const uPawn* cand = mpTargetCand2.get();
    const f32 away = yawFromTo(lead, cand ? posOf(cand) : mTargetPos);
    goalOffset(lead, ZeVector3(0, away, 0), ZeVector3(0, 0, -100), away, true, pos, yaw);
    setMoveGoal(pos, yaw, 0);
    return;
  }
  if (!idle) {
    // isLeaderIdle has already run this frame. Its flag means that the leader is standing still,
    // so the idle time is kept; without the flag it starts again.
    if (!(mFrameFlagsA & 0x10)) mIdleTime = 0;
    if (mThinkFlags & 0x100000) {
      goalAt(mReleasePoint, lookYaw(w), true, pos, yaw);
      setMoveGoal(pos, yaw, 0);
      mMoveGoalSub = 1;
      return;
    }
    bool keep;
    // A stored follow point can be used again if state 12 came before, mbGuardAlert marks the
    // point as fresh and no arrival is pending. Before arrival it then holds even if the leader
    // moves. After arrival it is dropped when mbNearLeader is off, or when mbLeaderNear is off and
    // the look timer has passed.
    if (mStateOld == 12 && mbGuardAlert && !mbArrivePending) {
      keep = true;
      if (mbArrived && (!mbNearLeader || (!mbLeaderNear && cSub::countUpPassed(mFollowLookTimer, mFollowLookWait))))
        keep = false;
    } else if (mStayEndTimer > 0.0f) {
      // While the stay order's end timer runs, the partner's own place and yaw become the follow
      // point, so it does not set off at once.
      mFollowPoint = from;
      mFollowYaw = yawOf(owner);
      keep = true;
    } else {
      keep = false;
    }
    // These two override the reasons above for keeping the point. Item 304 needs a new point each
    // frame to keep up with the leader.
    if ((mSituation & 0x1000) || hold) keep = false;
    if (keep) {
      pos = mFollowPoint;
      yaw = mFollowYaw;
      mbGuardAlert = 0;
    } else {
      goalNear(lead, mFollowDist, lookYaw(w), true, pos, yaw);
      mFollowPoint = pos;
      mFollowYaw = yaw;
      // The look timer starts again with each new point, so the wait is measured from when the
      // point was set.
      mFollowLookTimer = 0;
      mbGuardAlert = 1;
    }
    setMoveGoal(pos, yaw, 0);
    mMoveGoalSub = 1;
    return;
  }
  // The leader stands idle: a formation point at its side.
  s32 row = 2;
  // The row comes from the count of partners as seen from this owner, with the last row for a
  // count below neither limit.
  if (isPartnerCountBelow(owner, 0))
    row = 0;
  else if (isPartnerCountBelow(owner, 1))
    row = 1;
  ZeVector3 offset = mIdleOffset[row];
  // The table holds the offsets for one side; side 0 uses the mirror image, so an x of 80 becomes
  // -80 and two partners do not share a place.
  if (sideByte(owner) == 0) offset.x = -offset.x;
  goalOffset(lead, anglesOf(leader), offset, w, true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = row == 1 ? 1 : 0;
  // The formation point is kept only if it ended up outside the approach radius of the leader.
  // Clearing mbGuardAlert makes a later follow frame compute a new point.
  if (!cSub::isInCylinder(lead, pos, kPlayerParam.mApproachRadius, kNoLimit)) {
    mbGuardAlert = 0;
    return;
  }
  // The formation point lies too close to the leader, so this goal replaces the one set above.
  goalNear(lead, mFollowDist, w, true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = 1;
}

// ---- Formation points of states 5 and 11

void cPlIntelNpcThink::formationGoal5() {
  // Position and yaw come from the leader's stance. The goal is made without adjustment, so these
  // short offsets are neither pushed away from the leader nor replaced by the stay spot.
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
      // In stance 2 the partner faces the same way as the leader, in stance 3 the opposite way.
      yaw = stanceKind(leader) == 2 ? ly : ly + kPi;
      break;
    case 4:
      // A quarter turn off the leader's yaw: side 0 gets ly - pi/2 + pi, which is ly + pi/2, and
      // the other side ly - pi/2. The default offset stays in use.
      yaw = ly - kPi / 2 + (side0 ? kPi : 0.0f);
      break;
    case 5:
    case 6:
      offset = ZeVector3(side0 ? 100.0f : -100.0f, 0, 50);
      yaw = ly;
      break;
    case 7:
      // The sides are swapped compared with the stances above: side 0 goes to negative x here.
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
  // The sums above can leave the normal angle range, for example a leader yaw of 3 plus pi, so the
  // yaw is wrapped before it is used.
  goalOffset(lead, anglesOf(leader), offset, cSub::wrapAngle(yaw), false, pos, out);
  setMoveGoal(pos, out, 0);
}

void cPlIntelNpcThink::formationGoal11() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  ZeVector3 offset = mFollowCount == 4 ? ZeVector3(-80, 0, 0)
                                       : ZeVector3(-100, 0, (mThinkFlags & 0x20000000) ? 300.0f : 100.0f);
  // Side 0 stands on the other side of the leader: -80 becomes 80 and -100 becomes 100.
  if (sideByte(owner) == 0) offset.x = -offset.x;
  ZeVector3 pos;
  f32 yaw;
  goalOffset(posOf(leader), anglesOf(leader), offset, yawOf(leader), true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = 1;
}

// ---- Providers

void cPlIntelNpcThink::runProvider() {
  // Runs the one provider that belongs to mState. A provider sets the move goal, may ask for a
  // weapon and raises kB0 in mFrameFlagsB once its condition for acting or finishing is met.
  // Without a leader nothing is changed, so the helpers called from here may use the leader
  // directly.
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!leader) return;
  const ZeVector3 from = posOf(owner), lead = posOf(leader);
  ZeVector3 pos;
  f32 yaw;
  // States 18 and 19 keep the word their test set this frame.
  const s32 testSub = mMoveGoalSub;
  // Cleared first, so a state that sets no value of its own does not inherit last frame's.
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
      // Position and direction are both read from the request found last, and before the release
      // further down, which applies to request 0.
      setMoveGoal(owner->getRequestPos(u32(last)), owner->getRequestDir(u32(last)).y, 0);
      requestWeapon(true, true);
      mMoveGoalSub = last == 0 && owner->isRequestUsed(0) ? 1 : 0;
      const s32 word = owner->getRequestWord(uCharacter::kNewestRecord);
      if (word == 0) mFrameFlagsA |= 0x1;
      if (word == 3) mFrameFlagsA |= 0x2;
      // Only arrival at request 0 gives it back. Arrival at another one leaves the requests as
      // they are.
      if (mbArrived && last == 0) {
        owner->releaseRequest(0);
        mFrameFlagsB |= kB0;
      }
      if (mbGoalDone) mFrameFlagsB |= kB0;
      break;
    }
    case 2:
      gotoStaySpot();
      break;
    case 3:
      // Without an obstacle no new goal is set, but the completion test below still runs.
      if (const uPawn* obstacle = mpScan5.get()) {
        goalAt(posOf(obstacle), yawFromTo(from, posOf(obstacle)), true, pos, yaw);
        setMoveGoal(pos, yaw, 0);
      }
      if (mbGoalDone) mFrameFlagsB |= kB0;
      mFrameFlagsC |= 0x4000000;
      break;
    case 4:
      // If the leader is no longer hurt enough, the state ends at once and marks this with a
      // different flag, 0x20000000, from the 0x40000000 of a leader reached.
      if (mbLeaderMid && leader->mLife < leader->mLifeMax) {
        nearLeader();
        if ((mbArrived && inReach()) || (inReach() && npcowner::isStatus3Flagged(owner))) {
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
      // The weapon request is held back only while slot 10 is in hand and the goal is not yet
      // reached.
      if (!(owner->mItemManager.getSlotNo(14) == 10 && !mbGoalDone)) requestWeapon(true, false);
      if (mbGoalDone) mFrameFlagsB |= kB0;
      break;
    case 6: {
      nearLeader();
      // A stay order that has been reached changes the attack from melee to fire, since the
      // partner cannot walk up to the target. Slot 11 is used if no weapon suits.
      const bool stay = isStayOrderHeld() && owner->getRequestState(uCharacter::kNewestRecord) != 0;
      if (stay) {
        s32 slot = chooseWeaponSlot(7, mpTarget.get());
        requestEquip(slot == s32(kNoSlot) ? 11 : slot, true);
      }
      mFrameFlagsC |= 0x100;
      // Kind 194 is attacked without waiting for the goal to be reached, and by firing.
      const bool kind194 = cPlIntelNpcThink::kindNumberOf(mpTarget.get()) == 194;
      if ((mbGoalDone && !isFallbackMove()) || kind194) {
        mFrameFlagsB |= kB0;
        aimAndUse(stay || kind194 ? kUseFire : kUseMelee2, mAimJointPos, mpTarget.get());
      }
      break;
    }
    case 7:
    case 8:
      nearLeader();
      if (mState == 8) requestWeapon(true, false);
      // State 7 can also end on the owner's status bit 0x10, without having reached the leader.
      // State 8 has no such exit.
      if ((mbArrived && inReach()) || (mState == 7 && (owner->mStatus & 0x10)) ||
          (inReach() && npcowner::isStatus3Flagged(owner))) {
        mFrameFlagsB |= kB0;
        mFrameFlagsC |= 0x40000000;
      }
      break;
    case 9:
    case 10: {
      // Bring the leader the item it asked for, or ammunition for its gun.
      nearLeader();
      s32 slot = s32(kNoSlot);
      if (mState == 10) {
        slot = findAmmoForLeader();
      } else if (const cItem* item = mRequestItem ? owner->mItemManager.findItem(u32(mRequestItem)) : nullptr) {
        slot = s32(item->SlotNo);
      }
      // The item is gone or there is no ammunition to give, so the state ends instead of walking
      // on with nothing to hand over.
      if (slot == s32(kNoSlot)) {
        mFrameFlagsB |= kB0;
        break;
      }
      requestEquip(slot, true);
      // The equip request need not be carried out in the same frame, so the slot in hand is
      // compared again. The handover needs all three: goal reached, item in hand and leader in
      // reach.
      const bool inHand = owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(slot);
      if (inHand) mFrameFlagsC |= 0x800;
      if (mbGoalDone && inHand && inReach()) mFrameFlagsB |= kB0;
      break;
    }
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
          // Request 1 goes to the pad only after the full idle wait, the same limit isLeaderIdle
          // uses.
          if (mIdleTime >= kPlayerParam.mIdleWait && mpPadEx) mpPadEx->setRequest(1);
        }
        mFrameFlagsB |= kB0;
      }
      break;
    case 14:
    case 15: {
      const uPawn* unit = mState == 14 ? mpTargetCand2.get() : mpItemCand.get();
      // The goal is worked out again only when the timer has run out; in between, the stored point
      // is reused. This saves a probe each frame, at the price of following a moving candidate in
      // steps.
      if (unit && mCandTimer <= 0.0f) {
        goalNear(posOf(unit), mApproachDist2, yawFromTo(from, posOf(unit)), true, mSecondaryPoint, mSecondaryYaw);
        mCandTimer = mCandRefreshPeriod;
      }
      if (unit) setMoveGoal(mSecondaryPoint, mSecondaryYaw, 0);
      mMoveGoalSub = 1;
      // State 15 takes arrival by a fallback move as good enough; state 14 does not. The
      // candidate's reachable flag is cleared along with completion.
      if (mbArrived && (mState == 15 || !isFallbackMove())) {
        mFrameFlagsB |= kB0;
        (mState == 14 ? mbCand2Reachable : mbItemCandReachable) = 0;
      }
      break;
    }
    case 13:
      goalAt(mSecondaryPoint, mSecondaryYaw, true, pos, yaw);
      setMoveGoal(pos, yaw, 0);
      mMoveGoalSub = 1;
      // Being blocked for long enough counts as arrival, so the partner does not push against an
      // obstacle without end.
      if (mbArrived || mBlockedTime >= mBlockedLong) {
        mbStepAsideHold = 0;
        mFrameFlagsB = (mFrameFlagsB & ~0x200u) | kB0;
      }
      break;
    case 16:
      if (uPawn* enemy = mpTarget2.get()) {
        goalNear(posOf(enemy), mApproachDist2, yawFromTo(from, posOf(enemy)), true, pos, yaw);
        setMoveGoal(pos, yaw, 0);
        mFrameFlagsC |= 0x600;
        if (mbGoalDone && !isFallbackMove()) {
          mFrameFlagsB |= kB0;
          aimAndUse(kUseMelee2, posOf(enemy), enemy);
        }
      }
      break;
    case 17: {
      goalNear(mTargetPos, mLeaderMargin, yawFromTo(from, mTargetPos), true, pos, yaw);
      setMoveGoal(pos, yaw, 0);
      mMoveGoalSub = 1;
      // Walking into the target: close enough to strike for a while.
      // (The pre-step counts the hold down.)
      if ((owner->mStatus & kStatusOnFoot) && mBlockedTime >= mBlockedShort) {
        mTargetHoldTimer = mTargetHoldMax;
        mbTargetNearOwner = 1;
      }
      if (mTargetHoldTimer > 0.0f) mbTargetNearOwner = 1;
      if (mbTargetNearOwner) {
        mFrameFlagsB |= kB0;
        aimAndUse(equipIdOf(owner) == 290 ? kUseQuick : kUseMelee, mAimJointPos, mpTarget.get());
      }
      break;
    }
    case 18: {
      setMoveGoal(mSecondaryPoint, mSecondaryYaw, 0);
      mMoveGoalSub = testSub;
      // Slot 10 is kept in hand until the goal is reached, so no other weapon is requested on the
      // way.
      if (owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == 10 && !mbGoalDone) break;
      requestWeapon(false, false, 5);
      // The throw waits for a true arrival and for mThrowHold to run out. No unit is passed,
      // because the throw point alone decides where it goes.
      if (mbGoalDone && !isFallbackMove() && mThrowHold <= 0.0f) {
        mFrameFlagsB |= kB0;
        aimAndUse(kUseThrow, mThrowAimPos, nullptr);
      }
      break;
    }
    case 19: {
      setMoveGoal(mSecondaryPoint, mSecondaryYaw, 0);
      mMoveGoalSub = testSub;
      requestBestWeapon();
      shootFromPoint();
      break;
    }
    case 20:
      standAndShoot();
      break;
    case 23:
      mStartTimer2 = mCoverWait;
      coverGoal();
      requestBestWeapon();
      fireFromCover();
      mFrameFlagsC |= 0x4000;
      break;
    case 24:
      approachGoal(mpObjFar.get());
      // The strike needs the second stage of the approach, marked by mbArriveC, unless mbAtObjFar
      // already reports the partner at the object. The aim point is raised by 50 above the
      // object's position.
      if (uPawn* object = mpObjFar.get();
          object && ((mbGoalDone && !isFallbackMove() && mbArriveC) || mbAtObjFar)) {
        mFrameFlagsB = (mFrameFlagsB & ~0x2000u) | kB0;
        aimAndUse(kUseMelee2, posOf(object) + ZeVector3(0, 50, 0), object);
      }
      break;
    case 25:
      approachGoal(mpItemFar.get());
      requestWeapon(true, false);
      if (mbGoalDone && !isFallbackMove() && mbArriveC) mFrameFlagsB = (mFrameFlagsB & ~0x2000u) | kB0;
      mFrameFlagsC |= 0x20;
      break;
    case 26:
      approachGoal(mpItemFar.get());
      // approachGoal leaves kind 1, so this has to come after the call.
      mMoveGoalKind = 0;
      if (mbGoalDone && !isFallbackMove()) mFrameFlagsB |= kB0;
      mFrameFlagsC |= 0x80000;
      break;
    case 22:
      // Reload where it stands, or switch to the slot that can be reloaded.
      reloadOrSwitch();
      break;
    case 21:
      manGun();
      break;
    default:
      break;
  }
}

// ---- The riding gun of state 21

void cPlIntelNpcThink::manGun() {
  // Sends the partner to the riding place of the requested gun, then fires it once the partner is
  // on it. Without a gun as request target nothing is set.
  uPlayer* owner = getOwner();
  const uWpGunEmpRide* gun = requestedRideGun(owner);
  if (!gun) return;
  ZeVector3 pos;
  f32 yaw;
  const ZeVector3 angles = anglesOf(gun);
  // The ride offset is in the gun's own frame, so the place turns with the gun, and the partner
  // faces along the gun's yaw.
  goalOffset(posOf(gun), angles, mGunRideOffset, angles.y, true, pos, yaw);
  setMoveGoal(pos, yaw, 0);
  mMoveGoalSub = 0;
  mFrameFlagsC |= 0x2000;
  // On the gun: the owner's activity shows a gun in use (what enemies read
  // as shooting, as the fire request marks it), its button is pressed (B0)
  // and it fires at the target.
  if (!uWpGunEmpRide::isUsedBy(gun, s32(owner->mPlayerNo))) return;
  constexpr u32 kActivityGun = 0x10;
  owner->mActivity |= kActivityGun;
  mFrameFlagsB |= kB0;
  if (mpTarget.get()) useWeapon(kUseFire);
}

// ---- Shooting states

void cPlIntelNpcThink::shootFromPoint() {
  const uPlayer* owner = getOwner();
  if (!mbArrived || isFallbackMove()) return;
  // These action and move states cancel the facing flag, so no shot leaves in this call.
  if (owner->mActionNo == 9 || mMoveState == 3) mbOwnerFacesTarget = 0;
  if (!mbOwnerFacesTarget) {
    // The walk is finished but the partner does not face its target; clearing the arrival lets the
    // move act again to turn it.
    if (mbGoalDone) clearArrival();
    return;
  }
  if ((mThinkFlags & 0x20000000) && !isForcedAimActive(true)) {
    // Bit 0x800 marks this spot as given up. While it is set there is no more fire from here
    // unless the aim is forced.
    if (mFrameFlagsB & 0x800) return;
    // The spot is given up when a line that existed last frame is lost on an unchanged target, or
    // when the aim wait is over. A change of target does not count as a lost line.
    const bool lineLost = mbLineOfFireOld && !mbLineOfFire && !mbTargetChanged && mbGoalDone;
    if (lineLost || mAimWaitTime > mAimWaitMax) {
      mFrameFlagsB |= 0x800;
      return;
    }
  }
  mFrameFlagsB |= kB0;
  // Frame flag 0x20 holds back the shot but not the completion mark above.
  if (!(mFrameFlagsA & 0x20)) useWeapon(kUseFire);
}

void cPlIntelNpcThink::standAndShoot() {
  uPlayer* owner = getOwner();
  const bool forced = isForcedAimActive(true);
  if (mpTarget.get() || forced) requestBestWeapon();
  mFrameFlagsB |= kB0;
  // This state counts the line as free whatever updateLineOfFire found.
  mbLineOfFire = 1;
  // With no weapon unit in the hand there is no burst to time, so the use is requested on each
  // frame.
  if (!owner->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1)) {
    useWeapon(kUseFire);
    return;
  }
  if (forced) {
    // A forced aim fires without pauses and leaves the rhythm at the start of a firing phase.
    mbBurstPause = 0;
    mBurstCycleTime = 0;
  } else {
    // Firing and pause phases take turns. With a fire time of 2 and a pause time of 1, the switch
    // to the pause comes in the frame where the sum reaches 2. The sum then starts again at 0, so
    // any excess is not carried over.
    mBurstCycleTime += frameTime();
    const f32 phase = mbBurstPause ? mBurstPauseTime : mBurstFireTime;
    if (mBurstCycleTime >= phase) {
      mBurstCycleTime = 0;
      mbBurstPause = mbBurstPause ? 0 : 1;
    }
  }
  if (!mbBurstPause) useWeapon(kUseFire);
}

// ---- Cover and the approach to an object or item

void cPlIntelNpcThink::coverGoal() {
  // Reaches the cover in two legs: first to mSecondaryPoint in front of it, then straight to the
  // object itself. mbArriveC tells which leg is running.
  const uPawn* object = mpObjNear.get();
  if (!object) return;
  if (!mbArriveC && mbGoalDone && !isFallbackMove()) {
    // In front of the cover: the last step is a direct move onto it.
    mbArriveC = 1;
    mbDirectMove = 1;
    // The arrival belongs to the first leg. It has to be cleared, or the second leg would count as
    // finished before it began.
    clearArrival();
  }
  const ZeVector3 from = posOf(getOwner());
  const f32 yaw = yawFromTo(from, posOf(object));
  ZeVector3 point = mbArriveC ? posOf(object) : mSecondaryPoint;
  mMoveGoalSub = 0;
  if (!mpLeader.get()) return;
  adjustForStayOrder(point);
  setMoveGoal(point, yaw, 1);
}

// The same two legs as in coverGoal, for a unit given by the caller. A null unit leaves the goal
// as it was.
void cPlIntelNpcThink::approachGoal(const uPawn* unit) {
  if (!unit) return;
  if (!mbArriveC && mbGoalDone && !isFallbackMove()) {
    mbArriveC = 1;
    mbDirectMove = 1;
    clearArrival();
  }
  const f32 yaw = yawFromTo(posOf(getOwner()), posOf(unit));
  ZeVector3 pos;
  f32 out;
  goalAt(mbArriveC ? posOf(unit) : mSecondaryPoint, yaw, true, pos, out);
  setMoveGoal(pos, out, 1);
  mMoveGoalSub = 0;
}

void cPlIntelNpcThink::fireFromCover() {
  // A chain of conditions that each return without a shot; a shot is requested only when all of
  // them are passed. kB0 is raised early, so it does not mean that the partner fires.
  uPlayer* owner = getOwner();
  if (!npcowner::isStatus3Flagged(owner)) return;
  mFrameFlagsB |= kB0;
  if (!mpCoverUnit.get()) mFrameFlagsB &= ~0x1000u;
  // The time in cover grows only while the owner has the required status, and the delay is
  // compared after the current frame has been added.
  mCoverTime += frameTime();
  if (mCoverTime < mCoverFireDelay) return;
  // A target engaged with the partner itself (holding it in its grab
  // exchange): no shot at it this frame, and a short pause after. An enemy
  // that merely has the partner as its target is fired at as any other.
  if (uPawn* target = mpTarget.get()) {
    const uEnemy* foe = target->castTo<uEnemy>();
    if (foe && npcowner::grabSlotOf(foe) == s32(owner->mPlayerNo)) {
      mCoverPauseTimer = mCoverFirePause;
      return;
    }
  }
  const uPawn* object = mpObjNear.get();
  if (object && object->isKindOf(&uOmWallStick::DTI)) {
    const cCoverSpot& cover = static_cast<const uOmWallStick*>(object)->mCover;
    // At such a spot, value 8 without value 4 rules out firing from this cover.
    if (cover.getCoverValue(8) && !cover.getCoverValue(4)) return;
  }
  const cItem* held = owner->mItemManager.getSlot(cItemManager::kSelectEquip1);
  if (!held) return;
  s32 type = kUseFire;
  // The range test depends on the weapon: guns use the weapon range flag, while the ids below act
  // at close quarters and need the target near the owner.
  u8 inRange = mbTargetInWeaponRange;
  if (held->Id == 257 || held->Id == 270 || held->Id == 291 || held->Id == 292) {
    type = kUseMelee;
    inRange = mbTargetNearOwner;
  } else if (held->Id == 290) {
    type = kUseQuick;
    inRange = mbTargetNearOwner;
  }
  uPawn* target = mpTarget.get();
  // The weapon choice is asked for only to learn whether something suits the target; the slot it
  // gives is not requested here.
  if (!target || mCoverPauseTimer > 0.0f || mpItemNear.get() || mpCoverUnit.get() || !inRange ||
      chooseWeaponSlot(6, target) == s32(kNoSlot))
    return;
  // A pick-up lying near keeps the partner from firing.
  if (sItem* items = sItem::get()) {
    // Searches around the owner's reference position for the kinds in kCoverPickUps. One hit is
    // enough to give up this frame's shot.
    sWork::SearchParam p;
    p.mFlags = kCoverPickUpFlags;
    p.mPos = mOwnerRefPos;
    p.mRadius = mNearItemRadius;
    p.mHeight = mHeightStay;
    p.mpRequester = owner;
    p.mpExclude = owner;
    p.mpKinds = kCoverPickUps;
    p.mKindNum = s32(sizeof(kCoverPickUps) / sizeof(kCoverPickUps[0]));
    if (items->search(p)) return;
  }
  useWeapon(type);
}

// Gives null without an owner, without a request target, or when that target is not a riding gun,
// so callers need just one test.
const uWpGunEmpRide* cPlIntelNpcThink::requestedRideGun(const uPlayer* owner) {
  cUnit* target = owner ? owner->mpPartnerRequestTarget.get() : nullptr;
  return target ? target->castTo<uWpGunEmpRide>() : nullptr;
}
