// The common enemy's walks: the obstacle step after the action rule, the
// walking rules of actions 2-6, the path step and the path-edge filters.
#include <cmath>
#include <initializer_list>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/sub/cSub.h"

namespace {

// Node attribute bits of the path-edge filters.
constexpr u32 kNodeSteep = 0x100, kNodeNoDrop = 0x8000;
constexpr u32 kNodeHeavyClimb = 0x20000;
constexpr u32 kNodeBlocked = 0x80000, kNodeClosed = 0x100000;
constexpr u32 kNodeDrop = 0x400000, kNodeNarrow = 0x800000, kNodeArmedClimb = 0x1000000;
constexpr f32 kEdgeRise = 20.0f;

// The owner's actions that fly or hang: falling is the action's own.
bool isAirborneAction(s32 a) {
  return a == 18 || (a >= 23 && a <= 30) || a == 53 || a == 90 || (a >= 114 && a <= 118) || a == 128 ||
         a == 153 || a == 155;
}
constexpr s32 kActFall = 22, kActLanding = 23;
constexpr u32 kFallCheckPeriod = 15;

// Arrival: a straight walk ends this near its goal; the final leg of a path
// as the owner's kind reads it.
constexpr f32 kStraightNear = 120.0f, kStraightHeight = 60.0f;
constexpr f32 kLegNear = 80.0f, kLegHeight = 50.0f, kLegHeightEm12 = 80.0f;
constexpr f32 kLegLateNear = 250.0f, kLegLateHeight = 80.0f, kLegLateFrames = 270.0f;
constexpr f32 kGotoKeepNear = 200.0f;

// The cover spots an owner waiting with a granted object may take.
constexpr u32 kArriveIdCrouch = 0xf103, kArriveIdWall = 0xf104;
constexpr u32 kArriveAnyVariant = 0xff;
constexpr u32 kArriveSearch = sWork::kSearchNearest | sWork::kSearchRange;
constexpr f32 kArriveRadius = 150.0f, kArriveHeight = 250.0f;
constexpr f32 kSpotFront = 50.0f, kWallSide = 40.0f;

bool heavyThunk(cUnit* object, const cAIPathTrace::Node& node, const cAIPathTrace::Node& other) {
  return static_cast<uEmIntel10*>(object)->isPathPassableHeavy(node, other);
}
bool armedThunk(cUnit* object, const cAIPathTrace::Node& node, const cAIPathTrace::Node& other) {
  return static_cast<uEmIntel10*>(object)->isPathPassableArmed(node, other);
}
void costThunk(cUnit* object, const cAIPathTrace::Node& node, f32& cost) {
  static_cast<uEmIntel10*>(object)->getPathCost(node, cost);
}
bool plainThunk(cUnit* object, const cAIPathTrace::Node& node, const cAIPathTrace::Node& other) {
  return static_cast<uEmIntel10*>(object)->isPathPassable(node, other);
}

f32 riseOf(const uIntel::Node& node, const uIntel::Node& other) {
  return node.getCenter().y - other.getCenter().y;
}
// Shared by the three filters: a steep no-drop node is not climbed.
bool isSteepRise(u32 attr, f32 dy) {
  return (attr & kNodeSteep) && (attr & kNodeNoDrop) && dy >= kEdgeRise;
}

}  // namespace

// ---- The obstacle step

bool uEmIntel10::arriveAtCover() {
  uEm10* em = getEm10();
  sObjModel* objects = sObjModel::get();
  if (!em || !objects) return false;
  for (const bool wall : {true, false}) {
    uNoxModel* found = objects->findObject(wall ? kArriveIdWall : kArriveIdCrouch, kArriveAnyVariant, kArriveSearch, em->mPos,
                                           kArriveRadius, kArriveHeight, em, nullptr, nullptr, 0, nullptr);
    if (!found || found != em->mpObjGranted.get()) continue;
    auto* wallSpot = wall ? found->castTo<uOmWallStick>() : nullptr;
    auto* crouchSpot = wall ? nullptr : found->castTo<uOmCrouch>();
    cCoverSpot* cover = wallSpot ? &wallSpot->mCover : crouchSpot ? &crouchSpot->mCover : nullptr;
    if (!cover || !cover->getCoverValue(cCoverSpot::kKindEnemy) || !cover->accepts()) continue;
    const f32 yaw = found->getAngleY();
    const ZeVector3 front(std::sin(yaw), 0.0f, std::cos(yaw));
    ZeVector3 dest = found->mPos + front * kSpotFront;
    if (wallSpot) {
      const f32 side = wallSpot->mbStickSide ? kWallSide : -kWallSide;
      dest += ZeVector3(-std::cos(yaw), 0.0f, std::sin(yaw)) * side;
      em->mpWallSpot = wallSpot;
    } else {
      em->mpCrouchSpot = crouchSpot;
    }
    em->mDestPos = dest;
    em->mDestDir = yaw + cSub::kPi;
    em->mLastCoverPos = found->mPos;
    return true;
  }
  return false;
}

u8 uEmIntel10::checkObstacles() {
  uEm10* em = getEm10();
  if (!em) return u8(mThinkEnableFlag);
  const s32 a = mOwnerAction;
  const bool onGround = (em->mScrAdj.mHitFlag & 0x3u) != 0;
  if (isAirborneAction(a)) {
    if (checkFallOut()) return 0;
    checkStageCrossing();
  } else if (a == kActFall) {
    if (!checkFallOut()) {
      checkStageCrossing();
      if (onGround) requestOwnerAction(kActLanding);
    }
    return 0;
  } else {
    if (em->mFrameCount % kFallCheckPeriod == em->mCreateCounter % kFallCheckPeriod && checkFallOut())
      return 0;
    if (!(em->mThinkAttr & kAttrNoFall) && !onGround && !em->mScrAdj.mbSleep && em->mLife > 0) {
      requestOwnerAction(kActFall);
      return 0;
    }
  }
  if (a == 0 && em->mpObjGranted.get() && arriveAtCover()) return 0;

  // Walking: doors, co-op boxes and ladders in the way (after the wall contact).
  if (checkWalkObjects()) return 0;
  return u8(mThinkEnableFlag);
}

// ---- The walking rules

bool uEmIntel10::isOnPath() const {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder && finder->isEnable() && mbOnPath && mpStartNode && mpEndNode && mpStartNode != mpEndNode;
}

bool uEmIntel10::runWalkRule(s32 action) {
  uEm10* em = getEm10();
  if (!em) return false;
  if (isOnPath()) return followWalkPath();
  const bool straight = action == 2 || action == 4 || action == 6;
  if (straight) {
    const f32 d = cSub::distXZ(em->mPos, mWalkGoalPos);
    const f32 h = std::fabs(em->mPos.y - mWalkGoalPos.y);
    if (d < kStraightNear && h < kStraightHeight) return post(kReqDecide);
  }
  return postIfActionDone(em, kReqDecide);
}

bool uEmIntel10::followWalkPath() {
  uEm10* em = getEm10();
  if (!em) return false;
  if (mbFinalLeg == 1 && (mWalkGoal == kWalkKeepArea || mWalkGoal == kWalkGoto || mGunStance == 2)) {
    if (em->mThinkAttr & kAttrKeepGoto) {
      if (cSub::distXZ(em->getGotoPos(uEm10::kGotoCurrent), mWalkGoalPos) < kGotoKeepNear) {
        em->setGotoState(1, uEm10::kGotoCurrent);
        return false;
      }
      return post(kReqDecide);
    }
    const f32 d = cSub::distXZ(em->mPos, mWalkGoalPos);
    const f32 h = std::fabs(em->mPos.y - mWalkGoalPos.y);
    if (em->getKindId() == uEm10::kKindEm12) return d < kLegNear && h < kLegHeightEm12 && post(kReqDecide);
    if (d < kLegNear && h < kLegHeight) return post(kReqDecide);
    if (d < kLegLateNear && h < kLegLateHeight && mActionTimer > kLegLateFrames) return post(kReqDecide);
    return false;
  }
  // The end of the walk by the gun stance.
  if (!em->mbActEnd) return false;
  if (mGunStance == 3) return false;
  if ((mGunStance == 1 || mGunStance == 2) && !(mActionTimer > kLegLateFrames)) return false;
  return post(kReqDecide);
}

// ---- Path-edge filters

void uEmIntel10::installPathCallbacks(cAIPathTrace* trace) {
  if (!trace) return;
  trace->setCostCallback(this, &costThunk);
  const uEm10* em = getEm10();
  const u32 kind = em ? em->getKindId() : 0;
  const s32 wep = getWepKind();
  if (kind == uEm10::kKindEm13 || kind == uEm10::kKindEm24)
    trace->setPassCallback(this, &heavyThunk);
  else if (wep == 8 || wep == 13 || (em && em->mSkarnType == 2))
    trace->setPassCallback(this, &armedThunk);
  else
    trace->setPassCallback(this, &plainThunk);
}

bool uEmIntel10::isPathPassable(const Node& node, const Node& other) {
  const u32 attr = node.mAttr;
  const f32 dy = riseOf(node, other);
  if (isSteepRise(attr, dy) || (attr & (kNodeBlocked | kNodeClosed))) return false;
  return !((attr & kNodeDrop) && dy <= -kEdgeRise);
}

bool uEmIntel10::isPathPassableHeavy(const Node& node, const Node& other) {
  const u32 attr = node.mAttr;
  const f32 dy = riseOf(node, other);
  if (isSteepRise(attr, dy) || (attr & (kNodeClosed | kNodeNarrow))) return false;
  return !((attr & kNodeHeavyClimb) && dy >= kEdgeRise);
}

bool uEmIntel10::isPathPassableArmed(const Node& node, const Node& other) {
  const u32 attr = node.mAttr;
  const f32 dy = riseOf(node, other);
  if (isSteepRise(attr, dy) || (attr & (kNodeBlocked | kNodeClosed))) return false;
  const uEm10* em = getEm10();
  const s32 wep = getWepKind();
  const bool armed = wep == 8 || wep == 13 || (em && em->mpSkarnUnit.get() && em->mSkarnType == 2);
  if (armed) return !(attr & (kNodeDrop | kNodeNarrow)) && !((attr & kNodeArmedClimb) && dy >= kEdgeRise);
  return !((attr & kNodeDrop) && dy <= -kEdgeRise);
}
