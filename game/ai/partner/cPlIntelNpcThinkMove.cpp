// The partner think's movement: the named point queries and the path query
// to the move goal (with its fallback point near the leader), the move mode
// and steering point, the steering output into the control state, and the
// end of the think.
#include <cmath>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sObjModel.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

namespace npcthinkmove {
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kNoLimit = 100000.0f;
constexpr u32 kLineKinds = 1, kLineMask = 0x3fffff00;
// The line test runs at the height the path finder looks up positions at,
// clear of the floor the partner stands on.
constexpr f32 kLineRaise = 50.0f;
constexpr f32 kPointRaise = 5.0f;
// Owner status-word bits: stopped or dead.
constexpr u32 kOwnerStopped = 0x3;
// The stage push-out's contact bit for a wall.
constexpr u32 kWallContact = 0x4;
// Walk commands of the control state.
constexpr u32 kCmdStand = 0, kCmdWalk = 2, kCmdRun = 5, kCmdBack = 6, kCmdTurnPos = 7, kCmdTurnNeg = 8,
              kCmdTurnAbout = 9;

const cAIPathFinding* pathFinder() {
  const sAI* ai = sAI::get();
  return ai ? ai->findPathFinding(nullptr) : nullptr;
}
bool hasNavMesh() {
  const cAIPathFinding* finder = pathFinder();
  return finder && finder->isEnable() && finder->getMesh();
}
bool lineBlocked(const ZeVector3& a, const ZeVector3& b) {
  sNoxCollision* stage = sNoxCollision::get();
  return stage && stage->checkLineNearest(a, b, kLineKinds, kLineMask, kLineRaise);
}
// The placed objects' push-out shapes across the segment raised by 50.
bool objectsBlock(const ZeVector3& a, const ZeVector3& b, uPlayer* owner) {
  constexpr f32 kObjectRaise = 50.0f;
  sObjModel* objects = sObjModel::get();
  return objects && objects->checkLine(a, b, kObjectRaise, owner, 0);
}
// Whether the point went from ahead to behind on the step from `a` to `b`
// (its foot on the step lies between them) and the step passed within the
// radius of it in the XZ plane, within the height at that foot.
bool steppedOver(const ZeVector3& a, const ZeVector3& b, const ZeVector3& p, f32 radius, f32 height) {
  const f32 dx = b.x - a.x, dz = b.z - a.z;
  const f32 len2 = dx * dx + dz * dz;
  if (!(len2 > 0.0f)) return false;
  const f32 t = ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2;
  if (!(t > 0.0f && t < 1.0f)) return false;
  const f32 ox = a.x + t * dx - p.x, oz = a.z + t * dz - p.z, oy = a.y + t * (b.y - a.y) - p.y;
  return ox * ox + oz * oz <= radius * radius && std::fabs(oy) <= height;
}
}  // namespace npcthinkmove

using namespace npcthinkmove;

// ---- Named point queries

namespace {
bool runPickUp(uPlIntel* intel, uPlayer* owner, const char* name) {
  sAI* ai = sAI::get();
  cAIPositionPickUp* module = ai ? ai->findPositionPickUp(nullptr) : nullptr;
  if (!module || !intel) return false;
  intel->mPickUpWork.mpSubject = owner;
  const bool ran = module->pickUp(&intel->mPickUpWork, name);
  intel->mPickUpWork.mpSubject = nullptr;
  return ran;
}
}  // namespace

bool cPlIntelNpcThink::queryNearPoint(const ZeVector3& goal, ZeVector3& out) {
  out = goal;
  mQueryOrigin = goal;
  mQueryRef = ZeVector3(goal.x, goal.y - 100.0f, goal.z);
  if (!runPickUp(mpPlIntel, getOwner(), "NpcNearPoint")) return false;
  const rAIWayPoint::Node* first = mpPlIntel->mPickUpWork.getResult(0);
  if (!first) return false;
  out = first->mPos;
  out.y += kPointRaise;
  return true;
}

bool cPlIntelNpcThink::queryAwayPoint(const ZeVector3& goal, ZeVector3& out) {
  out = goal;
  mQueryOrigin = goal;
  mQueryRef = ZeVector3(goal.x, goal.y + 50.0f, goal.z);
  if (!runPickUp(mpPlIntel, getOwner(), "NpcAwayPoint")) return false;
  const cAIPositionPickUpWork& work = mpPlIntel->mPickUpWork;
  const u32 tries = std::min(u32(mAwayTries > 0 ? mAwayTries : 0), work.getResultNum());
  const ZeVector3 from = posOf(getOwner());
  for (u32 i = 0; i < tries; ++i) {
    const rAIWayPoint::Node* node = work.getResult(i);
    if (!node) break;
    ZeVector3 p = node->mPos;
    p.y += kPointRaise;
    if (mpPlIntel->checkPathBetween(from, p)) {
      out = p;
      return true;
    }
  }
  return false;
}

// ---- Path query

bool cPlIntelNpcThink::checkNearPath(ZeVector3& point, f32& outYaw, ZeVector3& outPoint, f32& outDist) {
  const ZeVector3 from = posOf(getOwner());
  if (mMoveGoalKind == 0) {
    ZeVector3 near;
    queryNearPoint(point, near);
    mNearPoint = near;
    mbNearPointUsed = 1;
    outYaw = yawFromTo(from, point);
    point = mNearPoint;
  }
  outDist = cSub::distXZ(from, point);
  outPoint = point;
  mPathState = s32(mpPlIntel->startPathTrace(from, point));
  if (mPathState == s32(uIntel::kTraceSameNode)) {
    mMoveMode = 6;
    return true;
  }
  if (mPathState == s32(uIntel::kTraceStarted)) {
    ZeVector3 next = from;
    if (mpPlIntel->stepPathTrace(next, point, mPathRadius, s32(mPathStep), s32(mPathHeight), 0) !=
        cAIPathTrace::kFailed) {
      outPoint = next;
      outDist = mpPlIntel->mPathTrace.getTotalLength();
      mMoveMode = 7;
      return true;
    }
  }
  outPoint = point;
  outDist = cSub::distXZ(from, point);
  mMoveMode = 8;
  return false;
}

bool cPlIntelNpcThink::followPath(ZeVector3& goal, f32& outYaw, ZeVector3& outPoint, f32& outDist) {
  const uPlayer* owner = getOwner();
  const ZeVector3 from = posOf(owner);
  auto stepPath = [&](const ZeVector3& to) {
    ZeVector3 next = from;
    if (mpPlIntel->stepPathTrace(next, to, mPathRadius, s32(mPathStep), s32(mPathHeight), 0) ==
        cAIPathTrace::kFailed)
      return false;
    outPoint = next;
    outDist = mpPlIntel->mPathTrace.getTotalLength();
    return true;
  };
  if (mSteerTimer2 <= 0.0f) {
    mSteerTimer2 = mPathPeriod;
    mbPathFallback = 0;
    mbNearPointUsed = 0;
    if (mMoveGoalKind == 0) {
      ZeVector3 near;
      queryNearPoint(goal, near);
      mNearPoint = mNearPointFirst = near;
      mbNearPointUsed = 1;
      outYaw = yawFromTo(from, goal);
      goal = mNearPoint;
    }
    outDist = cSub::distXZ(from, goal);
    outPoint = goal;
    mPathState = s32(mpPlIntel->startPathTrace(from, goal));
    if (mPathState == s32(uIntel::kTraceSameNode)) {
      mMoveMode = 3;
      return true;
    }
    if (mPathState == s32(uIntel::kTraceStarted) && stepPath(goal)) {
      mMoveMode = 4;
      return true;
    }
    // No way: head for a point just ahead of the leader, toward the owner.
    mbPathFallback = 1;
    const uPlayer* leader = mpLeader.get();
    if (!leader) return false;
    ZeVector3 lead = posOf(leader);
    lead.z += 0.1f;
    const f32 yaw = yawFromTo(lead, from);
    cSub::moveAlongYaw(lead, 2.0f * kPlayerParam.mStepDist, yaw);
    goal = lead;
    outYaw = yawFromTo(from, mMoveGoalPos);
    return checkNearPath(goal, outYaw, outPoint, outDist);
  }
  if (mbNearPointUsed) {
    outYaw = yawFromTo(from, goal);
    goal = mNearPoint;
  }
  outDist = cSub::distXZ(from, goal);
  outPoint = goal;
  switch (mPathState) {
    case s32(uIntel::kTraceSameNode):
      mMoveMode = mbPathFallback ? 6 : 3;
      return true;
    case s32(uIntel::kTraceStarted):
      if (stepPath(goal)) {
        mMoveMode = mbPathFallback ? 7 : 4;
        return true;
      }
      [[fallthrough]];
    default:
      mMoveMode = mbPathFallback ? 8 : 5;
      return false;
  }
}

// ---- Move mode and steering point

void cPlIntelNpcThink::updateSteering() {
  uPlayer* owner = getOwner();
  if (!mpLeader.get() || !owner) return;
  const f32 dt = frameTime();
  mGoalLineTimer = mGoalLineTimer > dt ? mGoalLineTimer - dt : 0.0f;
  mSteerTimer2 = mSteerTimer2 > dt ? mSteerTimer2 - dt : 0.0f;
  const ZeVector3 from = posOf(owner);
  mSteerGoalPos = mMoveGoalPos;
  mSteerGoalYaw = mMoveGoalYaw;
  if (cSub::distXZ(from, mSteerGoalPos) <= 0.1f) mSteerGoalPos.z += 0.1f;
  ZeVector3 goal = mSteerGoalPos;
  f32 dist = cSub::distXZ(from, goal);
  const f32 dy = std::fabs(from.y - goal.y);
  ZeVector3 s = goal;
  mMoveMode = 9;
  // Item 289 in hand: the line is tested as if the goal were near.
  constexpr u32 kItemLineAlways = 289;
  if (equipIdOf(owner) == kItemLineAlways) mSituation |= 0x80;
  auto pathStep = [&] {
    if (!hasNavMesh() || !mpPlIntel) return;
    f32 yaw = mSteerGoalYaw;
    ZeVector3 g = goal;
    followPath(g, yaw, s, dist);
  };
  if (mbDirectMove == 1 || (mSituation & 0x40)) {
    mMoveMode = 1;
  } else if (dist < mArriveRange && dy < mSpotDrop) {
    mMoveMode = 2;
  } else {
    cSub::updateRangeHysteresis(mbGoalNear, goal, from, mGoalNearStay, mGoalNearEnter, mHeightStay,
                                mHeightEnter);
    if (mbGoalNear || (mSituation & 0x80)) {
      if (mGoalLineTimer <= 0.0f) {
        mGoalLineTimer = mGoalLineCheckPeriod;
        // The stage first; a clear stage line is then tested against the
        // placed objects (crates, doors) with their 50-unit allowance.
        mbGoalLineBlocked = lineBlocked(from, goal) || objectsBlock(from, goal, getOwner()) ? 1 : 0;
      }
      if (!mbGoalLineBlocked)
        mMoveMode = 0;
      else
        pathStep();
    } else {
      pathStep();
    }
  }
  if (isFallbackMove()) {
    mGoalLineTimer = mSteerTimer2 = mMoveTime = 0;
    mPathState = 0;
    mbGoalLineBlocked = 1;
    mPathTime += dt;
    if (mPathTime >= 3.0f) {
      mPathTime = 3.0f;
      mbPathLong = 1;
    }
  } else {
    mMoveTime += dt;
    if (mPathTime > 0.0f) {
      mPathTime = mPathTime > dt ? mPathTime - dt : 0.0f;
      if (mPathTime <= 0.0f) mbPathLong = 0;
    }
  }
  const f32 toS = cSub::distXZ(from, s);
  if (toS > dist) dist = toS;
  if (!(dist >= mMinSteerDist)) {  // a non-finite distance counts as short
    cSub::transformPoint(s, ZeVector3(0, 0, mMinSteerDist), from, anglesOf(owner));
    dist = 0;
  }
  mSteerPoint = s;
  mSteerYaw = yawFromTo(from, s);
  mSteerYawError = cSub::angleDiff(mSteerYaw, yawOf(owner));
  mSteerDist = dist;
  mGoalYawError = cSub::angleDiff(mSteerGoalYaw, yawOf(owner));
}

// ---- Steering output

bool cPlIntelNpcThink::hasPendingCandidate() const {
  if (mThinkFlags & 0x20000000) return false;
  const uPlayer* leader = mpLeader.get();
  return mpTargetCand2.get() && mpTargetCand2.get() != mpTarget2.get() && leader &&
         !(leader->mStatus & npcowner::kStatusHeld) && mbCand2Reachable;
}

void cPlIntelNpcThink::steer() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!leader || !owner) return;
  // A turn on the spot steps by the turn's pace times the frame time: on a
  // long frame that step is wider than a 4 degree window, so the yaw can go
  // past the wanted one from frame to frame without ever landing in the
  // window, and the partner would swing to and fro for good. Turning past
  // it (the error's sign flipped under the turn of the previous frame, and
  // it is still small) counts as reaching it, as on short frames the turn's
  // small steps would.
  const s32 lastState = mMoveState;
  auto turnedPast = [lastState](s32 positive, s32 negative, f32 error, f32 within) {
    return ((lastState == positive && error <= 0.0f) || (lastState == negative && error >= 0.0f)) &&
           std::fabs(error) < within;
  };
  if (!mbMoveGoal) mMoveState = 0;
  // Move-target slots: this frame's bytes become last frame's, reached cleared.
  owner->latchRequestStates();
  for (u32 n = 0; n < uCharacter::kRecordNum; ++n) owner->setRequestState(0, n);
  mbGoalDone = 0;
  const bool arrivedBefore = mbArrived != 0;
  mbArrived = 0;
  // The stay spot's arrived byte is set with the stage's stay areas (scenario
  // area-hit list 2), which land with the partner's orders.
  const s32 lastRequest = owner->findLastRequest(0);
  const bool anyRequest = owner->isRequestUsed(u32(lastRequest));
  if (mMoveGoalSub == 0 || (anyRequest && lastRequest != 0)) {
    mArriveStay = mArriveStayFine;
    mArriveEnter = mArriveEnterFine;
  } else {
    mArriveStay = mArriveStayWide;
    mArriveEnter = mArriveEnterWide;
  }
  const bool onFoot = (owner->mStatus & npcowner::kStatusOnFoot) != 0;
  // The unit the owner's last push-out pressed against, if any.
  const cUnit* contactUnit = owner->mObjAdj.getAdjUnit();
  bool blockedArrival = false;
  if (onFoot && mBlockedTime >= mBlockedShort) {
    const bool leaderOnFoot = (leader->mStatus & npcowner::kStatusOnFoot) != 0;
    const bool contactIsLeader = contactUnit == leader;
    if (isFallbackMove() ||
        ((!leaderOnFoot || !contactIsLeader) && (mMoveGoalSub != 0 || !contactIsLeader))) {
      mArriveEnter = mArriveStayFine;
      blockedArrival = true;
    }
  }
  const ZeVector3 from = posOf(owner);
  const f32 yaw = yawOf(owner);
  const bool wasAt = mbAtMovePoint;
  // A walk, run or back-off step lasts a frame: on a long frame it is wider
  // than the arrive band (a run of a clamped frame goes about ten times the
  // band's enter radius), so the partner can step over its point from frame
  // to frame without ever landing in the band, and would go to and fro for
  // good. A step that passed over the point within the enter radius counts
  // as arriving, as on short frames the step's small pieces would have
  // landed in the band.
  const bool stepped = lastState == 5 || lastState == 6 || lastState == 7;
  const bool passedOver =
      stepped && steppedOver(mStepFromPos, from, mSteerGoalPos, mArriveEnter, mHeightEnter);
  mStepFromPos = from;
  if (mBlockedTime >= mBlockedMax) {
    // Blocked that long counts as arrived: the forced flags stand this frame.
    mbAtMovePoint = mbNearMovePoint = mbFacingSteer = true;
  } else {
    cSub::updateRangeHysteresis(mbAtMovePoint, from, mSteerGoalPos, mArriveStay, mArriveEnter, mHeightStay,
                                mHeightEnter);
    if (passedOver) mbAtMovePoint = true;
    cSub::updateRangeHysteresis(mbNearMovePoint, from, mSteerGoalPos, mNearMoveStay, mNearMoveEnter,
                                mHeightStay, mHeightEnter);
    cSub::updateAngleHysteresis(mbFacingSteer, mSteerYaw, yaw, mSteerWindowStay * kDegToRad,
                                mSteerWindowEnter * kDegToRad);
    if (turnedPast(8, 9, mSteerYawError, mSteerWindowStay * kDegToRad)) mbFacingSteer = true;
  }
  if (owner->mPlFlag & 0x10) mbAtMovePoint = mbNearMovePoint = true;
  if (mbAtMovePoint) mbNearMovePoint = true;
  if (wasAt && !mbAtMovePoint) mbOwnerFacesTarget = 0;
  if (owner->mStatus & kOwnerStopped) return;
  const f32 dt = frameTime();
  // Pressed against something: a wall of the stage push-out, or a unit.
  const bool pressed = (owner->mScrAdj.mHitFlag & kWallContact) != 0 || contactUnit;
  if (onFoot && pressed) {
    mBlockedTime = mBlockedTime + dt >= mBlockedMax ? mBlockedMax : mBlockedTime + dt;
    if (mBlockedTime >= mBlockedLong) {
      mWigglePhase += dt * mWiggleSpeed;
      if (mWigglePhase >= 360.0f) mWigglePhase -= 360.0f;
      mWiggleAngle = std::cos(mWigglePhase * kDegToRad) * mWiggleAmplitude * kDegToRad;
      mbFacingSteer = true;
    }
  } else {
    mBlockedTime = mWigglePhase = mWiggleAngle = 0;
  }
  const bool firing = mpTarget.get() && mbLineOfFire;
  const f32 turnRound = mTurnRoundAngle * kDegToRad;
  // The cool-downs start on the first frame of an arrival only.
  auto settleArrival = [&] {
    if (!arrivedBefore && mbStayCoolOnArrive) {
      mStayOrderTimer = mStayCoolTime;
      mFrameFlagsA |= 0x40;
    }
    if (!arrivedBefore && mbStayEndOnArrive) {
      mStayEndTimer = mStayEndTime;
      mFrameFlagsA |= 0x80;
    }
    mbStayCoolOnArrive = mbArrivePending = mbStayEndOnArrive = 0;
    mbArrived = 1;
  };
  if (mbAtMovePoint) {
    if (owner->mActionNo != 9 && mMoveState != 3) {
      const f32 stay = (mThinkFlags & 0x10000) ? mGoalYawWindowNarrow : mSteerWindowStay;
      cSub::updateAngleHysteresis(mbGoalYawReached, mSteerGoalYaw, yaw, stay * kDegToRad,
                                  mSteerWindowEnter * kDegToRad);
      if (turnedPast(1, 2, mGoalYawError, stay * kDegToRad)) mbGoalYawReached = true;
    }
    if (mbGoalYawReached) {
      mMoveState = 0;
      mbGoalDone = 1;
      owner->setRequestState(1, u32(lastRequest));
    } else if (std::fabs(mGoalYawError) > turnRound && firing) {
      mMoveState = 3;
    } else {
      mMoveState = mGoalYawError > 0.0f ? 1 : 2;
    }
    settleArrival();
  } else {
    mbGoalYawReached = false;
    if (mFrameFlagsA & 0x2) {
      mMoveState = 7;
    } else if (mbFacingSteer) {
      bool soft = false;
      if (mbNearMovePoint && !mpTarget.get() && (mState == 11 || mState == 12)) {
        settleArrival();
        soft = true;
      }
      const bool walk = !hasPendingCandidate() && (soft || (mFrameFlagsA & 0x1) || (mThinkFlags & 0x40000));
      mMoveState = walk ? 5 : 6;
    } else if (std::fabs(mSteerYawError) > turnRound) {
      if (cSub::isInCylinder(from, mSteerPoint, mBackOffRadius, kNoLimit) ||
          cSub::isInCylinder(from, mSteerGoalPos, mBackOffNear, mHeightStay)) {
        const bool about = mBackTime >= mBackMax || blockedArrival || mbStayCoolOnArrive ||
                           mbStayEndOnArrive || hasPendingCandidate();
        mMoveState = about ? 10 : 7;
      } else {
        mMoveState = firing ? 10 : (mSteerYawError > 0.0f ? 8 : 9);
      }
    } else {
      mMoveState = mSteerYawError > 0.0f ? 8 : 9;
    }
  }
  // Without a move goal this frame the partner stands: no walk command.
  if (!mbMoveGoal) mMoveState = 0;
  cPadEx* pad = mpPadEx;
  if (!pad) return;
  if (mFrameFlagsB & 0x800) {
    mStraightTime += dt;
    if (mStraightTime >= mStraightMax) {
      mFrameFlagsB &= ~0x800u;
      mStraightTime = 0;
    }
    pad->setRequest(kCmdRun);
    pad->mWalkAngleY = 0;
    return;
  }
  if (!mbMoveGoal) return;
  auto walkAngle = [&](f32 extra) {
    const f32 a = cSub::wrapAngle(mWiggleAngle + mSteerYawError + extra) * cSub::kRadToDeg;
    // A non-finite angle never reaches the control state.
    pad->mWalkAngleY = std::isfinite(a) ? a : 0.0f;
  };
  switch (mMoveState) {
    case 1:
    case 8:
      pad->setRequest(kCmdTurnPos);
      break;
    case 2:
    case 9:
      pad->setRequest(kCmdTurnNeg);
      break;
    case 3:
    case 10:
      pad->setRequest(kCmdTurnAbout);
      break;
    case 5:
      pad->setRequest(kCmdWalk);
      walkAngle(0);
      break;
    case 6:
      pad->setRequest(kCmdRun);
      walkAngle(0);
      break;
    case 7:
      pad->setRequest(kCmdBack);
      walkAngle(cSub::kPi);
      break;
    default:
      pad->setRequest(kCmdStand);
      break;
  }
  if (mMoveState == 7)
    mBackTime = mBackTime + dt >= mBackMax ? mBackMax : mBackTime + dt;
  else
    mBackTime = 0;
}

// ---- End of think

void cPlIntelNpcThink::endThink() {
  uPlayer* owner = getOwner();
  const f32 dt = frameTime();
  auto waitTimer = [dt](u8& request, f32& time) {
    if (request) {
      request = 0;
      time += dt;
    } else {
      time = 0;
    }
  };
  waitTimer(mbNoLineRequest, mNoLineTime);
  waitTimer(mbAimWaitRequest, mAimWaitTime);
  if (isFallbackMove()) mbArrivePending = mbStayCoolOnArrive = mbStayEndOnArrive = 0;
  if (mbHoldEndRequest) {
    mbHoldEndRequest = 0;
    const bool anyRequest = owner && owner->isRequestUsed(uCharacter::kNewestRecord);
    if (owner && !anyRequest && (mbStayCoolOnArrive == 1 || mbArrived)) owner->endHoldState(1, mHoldEndTime);
  }
  // The aim runs every frame as a pad's does, on the stick this frame's aim
  // made or on a stick at rest.
  if (!mbAimWritten) mAimStickDir = mAimStickPow = 0;
  if (mpPadEx && owner) mpPadEx->updateAim(owner, mAimStickDir, mAimStickPow, 0.0f, 0.0f);
  if (!mbAimWritten && mpPadEx) {
    mpPadEx->mAimAngleY = 0;
    mpPadEx->mAimRateX = 0;
    mpPadEx->mAimRateZoom = 0;
  }
  mbAimWritten = 0;
  mSituation = 0;
  // The order timer lands with the partner's orders: the latch follows the live word.
  mOrderModeLatch = getOrderMode();
}
