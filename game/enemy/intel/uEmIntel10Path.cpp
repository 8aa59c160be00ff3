// The common enemy's walks: the obstacle step after the action rule, the
// walking rules of actions 2-6, the path step and the path-edge filters.
#include <cmath>
#include <initializer_list>

#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

namespace {

// Node attribute bits of the path-edge filters.
constexpr u32 kNodeSteep = 0x100, kNodeNoDrop = 0x8000;
constexpr u32 kNodeHeavyClimb = 0x20000;
// The heavy filter does not read kNodeBlocked, while the other two refuse it; kNodeClosed stops
// all three.
constexpr u32 kNodeBlocked = 0x80000, kNodeClosed = 0x100000;
constexpr u32 kNodeDrop = 0x400000, kNodeNarrow = 0x800000, kNodeArmedClimb = 0x1000000;
// The height difference that counts as a climb or a drop in the filters; an edge of 19 is treated
// as level.
constexpr f32 kEdgeRise = 20.0f;

// The owner's actions that fly or hang: falling is the action's own.
bool isAirborneAction(s32 a) {
  // These actions get the fall-out test on every call and never start action 22. Action 23, the
  // landing, is among them.
  return a == 18 || (a >= 23 && a <= 30) || a == 53 || a == 90 || (a >= 114 && a <= 118) || a == 128 ||
         a == 153 || a == 155;
}
constexpr s32 kActFall = 22, kActLanding = 23;
constexpr u32 kFallCheckPeriod = 15;

// Arrival: a straight walk ends this near its goal; the final leg of a path
// as the owner's kind reads it.
constexpr f32 kStraightNear = 120.0f, kStraightHeight = 60.0f;
constexpr f32 kLegNear = 80.0f, kLegHeight = 50.0f, kLegHeightEm12 = 80.0f;
// The wider limits apply only after the action timer has passed 270, so an owner that cannot get
// closer still finishes its walk.
constexpr f32 kLegLateNear = 250.0f, kLegLateHeight = 80.0f, kLegLateFrames = 270.0f;
constexpr f32 kGotoKeepNear = 200.0f;

// The cover spots an owner waiting with a granted object may take.
constexpr u32 kArriveIdCrouch = 0xf103, kArriveIdWall = 0xf104;
constexpr u32 kArriveAnyVariant = 0xff;
constexpr u32 kArriveSearch = sWork::kSearchNearest | sWork::kSearchRange;
constexpr f32 kArriveRadius = 150.0f, kArriveHeight = 250.0f;
constexpr f32 kSpotFront = 50.0f, kWallSide = 40.0f;

// The head burst: a host's owner whose head is gone dies unless a parasite
// came out of the neck or it is in one of the two head-break deaths.
constexpr u8 kHeadBrokenBit = 0x1;
// The same numbers that getDamageActionNo gives for R bits 7 and 8.
constexpr s32 kActHeadDeathA = 132, kActHeadDeathB = 133;

// Wall contacts: a level segment 40 up and 90 ahead of a walking owner, and
// the stage attribute words of the surface it meets.
constexpr u32 kStageKind = 1;
constexpr u32 kScrAdjWall = 0x4;
constexpr u32 kWallWindow = 0x2000, kWallDrop = 0x400 | 0x80000, kWallSideEdge = 0x800 | 0x40000;
const ZeVector3 kWallFrom(0, 40, 0), kWallTo(0, 40, 90);
constexpr f32 kWindowConfirm = 40.0f, kWindowConfirmEm24 = 65.0f;
constexpr f32 kWindowBeyond = 50.0f, kWindowBeyondEm24 = 80.0f;
constexpr f32 kDropConfirm = 35.0f, kDropBelow = 90.0f;
constexpr f32 kSideConfirm = 40.0f, kSideAwayEm23 = 100.0f;
constexpr s32 kActJump = 24, kActJumpDown = 25, kActSideJump = 26, kActOverWindow = 27;
constexpr s32 kActHangWall = 28, kActHangWall2 = 29, kActHighJump = 30;

// Path nodes that turn a walk into a traversal, and the segment across the
// way to them.
constexpr u32 kNodeWindow = 0x4 | 0x8, kNodeJump = 0x10, kNodeClimb = 0x20 | 0x2000 | 0x4000, kNodeHang2 = 0x4000;
const ZeVector3 kAcrossFrom(0, 40, -90), kAcrossTo(0, 40, 90);
// The near reach is tried first by takeClimbNode; the far one only if no climb came of it.
constexpr f32 kRefineNear = 260.0f, kRefineFar = 610.0f;
constexpr f32 kRefineFarEm23Online = 1010.0f, kRefineFarEm23 = 760.0f, kConfirmEm23 = 60.0f;
// A wall of these stage attributes is never climbed.
constexpr u32 kNoClimbAttr = 0xc4c00;
constexpr f32 kClimbRise = 90.0f;
// Stage 108's low walls are climbed only where a second wall of the climb
// attribute stands behind the first.
constexpr s32 kPairedClimbStage = 108;
constexpr f32 kPairedClimbMax = 105.0f, kPairedClimbWidth = 65.0f;
constexpr u32 kPairedClimbAttr = 0x200;
constexpr f32 kHighJumpEm12 = 30.0f, kHighJumpEm24 = 111.5f, kClimbEm23 = 85.0f, kHighClimbEm23 = 150.0f;

// The path step.
constexpr f32 kStepRaise = 30.0f, kWalkStepRange = 120.0f;
constexpr u8 kWayPointMessage = 15;
constexpr u32 kReqAgainBit = 1u << 5;

// The trace hands back the object given with the callback. The cast holds because
// installPathCallbacks registers the intel itself, not the owner.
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

// Positive when node lies above other: heights 130 and 100 give 30. The filters read a positive
// value as a climb and a negative one as a drop.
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
  // The wall spot is tried first, so when both kinds qualify the owner takes the wall.
  for (const bool wall : {true, false}) {
    uNoxModel* found = objects->findObject(wall ? kArriveIdWall : kArriveIdCrouch, kArriveAnyVariant, kArriveSearch, em->mPos,
                                           kArriveRadius, kArriveHeight, em, nullptr, nullptr, 0, nullptr);
    // The search returns one object, and it counts only if it is the one granted to this owner. A
    // different object found here does not satisfy the grant.
    if (!found || found != em->mpObjGranted.get()) continue;
    auto* wallSpot = wall ? found->castTo<uOmWallStick>() : nullptr;
    auto* crouchSpot = wall ? nullptr : found->castTo<uOmCrouch>();
    cCoverSpot* cover = wallSpot ? &wallSpot->mCover : crouchSpot ? &crouchSpot->mCover : nullptr;
    if (!cover || !cover->getCoverValue(cCoverSpot::kKindEnemy)) continue;
    const f32 yaw = found->getAngleY();
    // At yaw 0 the front is +z and the side vector below is -x. A wall spot with mbStickSide set
    // thus puts the goal at x - 40 and z + 50 from the object.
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
    // Half a turn from the object's yaw, so the owner faces against the object's front.
    em->mDestDir = yaw + cSub::kPi;
    em->mLastCoverPos = found->mPos;
    return true;
  }
  return false;
}

void uEmIntel10::checkHeadBurst() {
  uEm10* em = getEm10();
  const sNoxNetwork* net = sNoxNetwork::get();
  // Only the host makes this kill, so the machines of a network game do not each record it.
  if (!em || !net || !net->isHost()) return;
  // The life test also stops a repeat: after the kill below, the life is 0 and the next call
  // leaves here.
  if (!(em->mBreakRegionBit & kHeadBrokenBit) || em->mpSkarnUnit.get() || em->mLife <= 0) return;
  if (mOwnerAction == kActHeadDeathA || mOwnerAction == kActHeadDeathB) return;
  em->setLife(0);
  killOwner();
  // Slot -1 and weapon kind -1: the kill is recorded without a player or a weapon.
  if (aGame* game = aGame::get()) game->recordEnemyKillByPlayer(em, -1, -1);
  em->showHeadPiece();
}

bool uEmIntel10::takeWallContact() {
  uEm10* em = getEm10();
  sNoxCollision* stage = sNoxCollision::get();
  // The contact flag is tested before the collision query, so an owner that touches no wall costs
  // nothing more.
  if (!em || !stage || !(em->mScrAdj.mHitFlag & kScrAdjWall)) return false;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!(stage->checkLineRotY(kWallFrom, kWallTo, em->mPos, em->getAngleY(), &point, &plane, &polygon, kStageKind,
                             kStageMask, 0) &
        sCollision::kSurfaceWall))
    return false;
  const u32 attr = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  const u32 kind = em->getKindId();
  const s32 wep = getWepKind();
  // The same surface met again by a pair of segments along its normal.
  auto confirms = [&](f32 halfWidth) {
    return stage->confirmWallAtHit(kWallFrom, kWallTo, point, plane, polygon, kStageKind, kStageMask, 0,
                                   halfWidth) != 0;
  };
  ZeVector3 dest = point;
  s32 action = -1;
  // The attributes are ranked window, drop, side edge. A surface with several is judged by the
  // first one alone, and a refusal there does not try the next.
  if (attr & kWallWindow) {
    // Shield bearers never climb through windows.
    if (wep == 8 || wep == 13) return false;
    const bool em24 = kind == uEm10::kKindEm24;
    if (!confirms(em24 ? kWindowConfirmEm24 : kWindowConfirm)) return false;
    dest = point + plane.n * (em24 ? kWindowBeyondEm24 : kWindowBeyond);
    action = kActOverWindow;
  } else if (attr & kWallDrop) {
    // The drop is taken only if the path goes down too: from height 200 the next point must be at
    // 110 or lower. The wall is confirmed after that cheaper test.
    if (mNextPoint.y > em->mPos.y - kDropBelow || !confirms(kDropConfirm)) return false;
    action = kActJumpDown;
  } else if (attr & kWallSideEdge) {
    if (!confirms(kSideConfirm)) return false;
    if (kind == uEm10::kKindEm23) dest = point + plane.n * kSideAwayEm23;
    action = kActSideJump;
  } else {
    return false;
  }
  // Plane and goal are written only after every check has passed, so a refused contact leaves the
  // owner's earlier goal alone.
  em->mDestPlane = ZeVector4(plane.n.x, plane.n.y, plane.n.z, plane.e);
  em->mDestPos = dest;
  requestOwnerAction(action);
  return true;
}

u8 uEmIntel10::checkObstacles() {
  uEm10* em = getEm10();
  // The result is the think mask for the rest of the step, cut to its low eight bits. A 0 means
  // this step has already settled what the owner does.
  if (!em) return u8(mThinkEnableFlag);
  checkHeadBurst();
  const s32 a = mOwnerAction;
  const bool onGround = (em->mScrAdj.mHitFlag & 0x3u) != 0;
  if (isAirborneAction(a)) {
    // An airborne owner that stays in the world does not return 0; it reaches the end and keeps
    // its normal think mask.
    if (checkFallOut()) return 0;
    checkStageCrossing();
  } else if (a == kActFall) {
    // While falling, the owner does nothing else. It leaves action 22 by dying out of the world or
    // by touching ground, which requests the landing.
    if (!checkFallOut()) {
      checkStageCrossing();
      if (onGround) requestOwnerAction(kActLanding);
    }
    return 0;
  } else {
    // The creation counter spreads the cost: an owner with counter 32 tests on frames 2, 17 and
    // 32, one with counter 33 a frame later.
    if (em->mFrameCount % kFallCheckPeriod == em->mCreateCounter % kFallCheckPeriod && checkFallOut())
      return 0;
    if (!(em->mThinkAttr & kAttrNoFall) && !onGround && !em->mScrAdj.mbSleep && em->mLife > 0) {
      requestOwnerAction(kActFall);
      return 0;
    }
  }
  // Arrival is looked for only while the owner stands in action 0 with an object granted, which
  // spares the two object searches otherwise.
  if (a == 0 && em->mpObjGranted.get() && arriveAtCover()) return 0;
  // Action 5 is left out, so it meets neither wall contacts nor walk objects here.
  if (a == 2 || a == 3 || a == 4 || a == 6) {
    if (takeWallContact()) return 0;
    // Doors, co-op boxes and ladders follow, in this order.
    if (checkWalkObjects()) return 0;
  }
  return u8(mThinkEnableFlag);
}

// ---- The walking rules

bool uEmIntel10::isOnPath() const {
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  // Equal start and end nodes count as no path, and runWalkRule then uses its straight walk or the
  // end of the action.
  return finder && finder->isEnable() && mbOnPath && mpStartNode && mpEndNode && mpStartNode != mpEndNode;
}

bool uEmIntel10::runWalkRule(s32 action) {
  uEm10* em = getEm10();
  if (!em) return false;
  if (isOnPath()) return followWalkPath();
  // Actions 3 and 5 have no arrival test by distance and end only when the action itself is done.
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
    // With the keep-goto attribute, reaching the ordered place is reported through the goto state
    // and the owner stays; if the walk's goal is not within 200 of the order, a new decision is
    // asked for.
    if (em->mThinkAttr & kAttrKeepGoto) {
      if (cSub::distXZ(em->getGotoPos(uEm10::kGotoCurrent), mWalkGoalPos) < kGotoKeepNear) {
        em->setGotoState(1, uEm10::kGotoCurrent);
        return false;
      }
      return post(kReqDecide);
    }
    const f32 d = cSub::distXZ(em->mPos, mWalkGoalPos);
    const f32 h = std::fabs(em->mPos.y - mWalkGoalPos.y);
    // Em12 returns here in every case, so the later, wider arrival limits never apply to it.
    if (em->getKindId() == uEm10::kKindEm12) return d < kLegNear && h < kLegHeightEm12 && post(kReqDecide);
    if (d < kLegNear && h < kLegHeight) return post(kReqDecide);
    // At distance 200 and height 60 the walk goes on while the timer is at 270 and ends once it is
    // above.
    if (d < kLegLateNear && h < kLegLateHeight && mActionTimer > kLegLateFrames) return post(kReqDecide);
    return false;
  }
  if (const Node* node = findNextNode()) {
    mNodeAttr = node->mAttr;
    mNodePos = node->getCenter();
    // An owner with a type 2 skarn or weapon 13 skips the window, jump and climb nodes and simply
    // keeps walking.
    const bool noTraversal = (em->mpSkarnUnit.get() && em->mSkarnType == 2) || getWepKind() == 13;
    if (!noTraversal) {
      // A window node that cannot be used falls through to the ordinary step; the jump and climb
      // bits of that same node are not tried.
      if (mNodeAttr & kNodeWindow) {
        if (tryWindowNode()) return false;
      } else if (mNodeAttr & kNodeJump) {
        return takeJumpNode();
      } else if ((mNodeAttr & kNodeClimb) && takeClimbNode()) {
        return true;
      }
    }
    // When the owner pushes against an object, both its own place and the node ahead are marked.
    if (isTouchingObject()) {
      markPosition(em->mPos);
      markPosition(mNodePos);
    }
  }
  if (stepWalkPath()) return true;
  // The end of the walk by the gun stance.
  if (!em->mbActEnd) return false;
  // Stance 3 never ends its walk here. Stances 1 and 2 wait until the timer is above 270, and the
  // others decide as soon as the action has ended.
  if (mGunStance == 3) return false;
  if ((mGunStance == 1 || mGunStance == 2) && !(mActionTimer > kLegLateFrames)) return false;
  return post(kReqDecide);
}

const uIntel::Node* uEmIntel10::findNextNode() const {
  // The points passed, less one, while the trace follows its points.
  const bool follows = mPathTrace.getState() == cAIPathTrace::kStateFollow;
  // Signed on purpose: a current index of 0 gives -1, which must compare as less than the node
  // count. With index 3 of 6 nodes, k starts at 2 and the next line makes it 3; a negative k that
  // cannot advance gives null.
  s32 k = follows ? s32(mPathTrace.getCurrentIndex()) - 1 : 0;
  if (k < s32(mPathTrace.getNodeNum()) - 2) ++k;
  return k >= 0 ? mPathTrace.getNode(u32(k)) : nullptr;
}

bool uEmIntel10::takeJumpNode() {
  uEm10* em = getEm10();
  sNoxCollision* stage = sNoxCollision::get();
  // The jump is posted even if no wall is found; the zero plane then stands for that case,
  // replacing whatever plane the owner held.
  ZeVector4 plane4(0, 0, 0, 0);
  if (stage) {
    ZeVector3 point;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    if (stage->checkLineRotYRefine(kAcrossFrom, kAcrossTo, em->mPos, cSub::yawTo(em->mPos, mNodePos), &point, &plane,
                                   &polygon, kStageKind, kStageMask, 0, kRefineNear) &
        sCollision::kSurfaceWall)
      plane4 = ZeVector4(plane.n.x, plane.n.y, plane.n.z, plane.e);
  }
  em->mDestPlane = plane4;
  return post(kActJump);
}

bool uEmIntel10::takeClimbNode() {
  uEm10* em = getEm10();
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  const u32 kind = em->getKindId();
  const bool em23 = kind == uEm10::kKindEm23;
  // The node's place at the owner's height, so the segment crosses the obstacle at the level the
  // owner walks on.
  const ZeVector3 at(mNodePos.x, em->mPos.y, mNodePos.z);
  const f32 yaw = cSub::yawTo(em->mPos, mNodePos);
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  auto across = [&](f32 refine) {
    // Cleared for each try, so a miss on the far reach cannot leave the attribute word of the near
    // one for noClimb.
    polygon = sNoxCollision::HitPolygon();
    const u32 r = em23 ? stage->checkLineRotYRefineConfirm(kAcrossFrom, kAcrossTo, at, yaw, &point, &plane, &polygon,
                                                           kStageKind, kStageMask, 0, refine, kConfirmEm23)
                       : stage->checkLineRotYRefine(kAcrossFrom, kAcrossTo, at, yaw, &point, &plane, &polygon,
                                                    kStageKind, kStageMask, 0, refine);
    return (r & sCollision::kSurfaceWall) != 0;
  };
  auto noClimb = [&] { return (polygon.mWord[sNoxCollision::HitPolygon::kFilter] & kNoClimbAttr) != 0; };
  auto rise = [&] { return std::fabs(point.y - em->mPos.y); };
  bool climb = false;
  if (across(kRefineNear)) {
    // An unclimbable wall close by ends the attempt; the far reach is not used to look past it.
    if (noClimb()) return false;
    climb = rise() >= kClimbRise;
    // On this stage a rise from 90 to 105 needs the second wall as well. A rise of 106 is climbed
    // without it.
    if (climb && sItem::getStageNo() == kPairedClimbStage && rise() <= kPairedClimbMax) {
      ZeVector3 pairPoint;
      ZePlane pairPlane;
      sNoxCollision::HitPolygon pairPolygon;
      climb = stage->checkLineRotYPair(kAcrossFrom, kAcrossTo, at, sNoxCollision::getFacingAngle(plane.n), &pairPoint,
                                       &pairPlane, &pairPolygon, kStageKind, kPairedClimbAttr, 0,
                                       kPairedClimbWidth) != 0;
    }
  }
  if (!climb) {
    const cGameSys* sys = sInfoMan::env().mpGameSys;
    const f32 far = em23 ? (sys && sys->mOnline ? kRefineFarEm23Online : kRefineFarEm23) : kRefineFar;
    climb = across(far) && rise() >= kClimbRise && !noClimb();
  }
  if (!climb) return false;
  const ZeVector3& n = plane.n;
  s32 action = kActHangWall;
  if (kind == uEm10::kKindEm12 || kind == uEm10::kKindEm24) {
    em->mDestPos = point + n * (kind == uEm10::kKindEm24 ? kHighJumpEm24 : kHighJumpEm12);
    action = kActHighJump;
  } else if (em23) {
    em->mDestPos = point + n * kClimbEm23;
    // Em23 uses the high jump for a top more than 150 above it or for a node with kNodeHang2,
    // otherwise the wall hang.
    action = point.y > em->mPos.y + kHighClimbEm23 || (mNodeAttr & kNodeHang2) ? kActHighJump : kActHangWall;
  } else {
    em->mDestPos = point;
    action = (mNodeAttr & kNodeHang2) ? kActHangWall2 : kActHangWall;
  }
  em->mDestPlane = ZeVector4(n.x, n.y, n.z, plane.e);
  post(action);
  markPosition(point);
  return true;
}

bool uEmIntel10::stepWalkPath() {
  uEm10* em = getEm10();
  // Kept before the step overwrites mNextPoint; the comparison below needs the old value to tell a
  // new point from the same one.
  mPrevPoint = mNextPoint;
  const u32 result = mPathTrace.stepWayPoint(mNextPoint, em->mPos + ZeVector3(0, kStepRaise, 0), kWalkStepRange, 0);
  if (result == cAIPathTrace::kNextPoint) {
    // The message and the mark go out once per new point and not on every step towards it.
    if (!(mNextPoint == mPrevPoint)) {
      setDestPos(mNextPoint, false);
      if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyMessage(em, kWayPointMessage, 0);
      markPosition(em->mPos);
    }
    return false;
  }
  if (result != cAIPathTrace::kArrived) return false;
  const f32 d = cSub::distXZ(em->mPos, mWalkGoalPos);
  const f32 h = std::fabs(em->mPos.y - mWalkGoalPos.y);
  // For these goals the end of the trace is not the end of the walk: the owner must also be within
  // 80 and 50 of the goal. Others decide again at once.
  const bool legGoal = mWalkGoal == kWalkKeepArea || mWalkGoal == kWalkGoto || mGunStance == 2;
  if (!legGoal || (d < kLegNear && h < kLegHeight)) return post(kReqDecide);
  // The rest of the way straight: the walk goes on as it is, so the request
  // goes to the owner itself, past the preparation that would start it anew.
  mbFinalLeg = 1;
  setDestPos(mWalkGoalPos, false);
  // Set ahead of the request, which repeats the action already running.
  em->mActReqFlags |= kReqAgainBit;
  em->requestAction(mOwnerAction, em->mNetShared ? 0u : uPawn::kNetFlagLocal, mpTargetPawn.get(), -1, 0);
  return false;
}

bool uEmIntel10::isTouchingObject() const {
  const uEm10* em = getEm10();
  return em && em->mObjAdj.mAdjNum != 0;
}

// ---- Path-edge filters

void uEmIntel10::installPathCallbacks(cAIPathTrace* trace) {
  // The kind is tested before the weapon, so an Em13 or Em24 with weapon 8 or 13 still gets the
  // heavy filter. The cost callback is the same for all.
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
  // Only the way down is barred: with the node at 100 and the other at 130 the difference is -30
  // and the edge is refused, while the opposite difference passes.
  return !((attr & kNodeDrop) && dy <= -kEdgeRise);
}

bool uEmIntel10::isPathPassableHeavy(const Node& node, const Node& other) {
  const u32 attr = node.mAttr;
  const f32 dy = riseOf(node, other);
  // This filter refuses narrow nodes outright but does not look at kNodeDrop, so drops do not stop
  // the heavy kinds.
  if (isSteepRise(attr, dy) || (attr & (kNodeClosed | kNodeNarrow))) return false;
  return !((attr & kNodeHeavyClimb) && dy >= kEdgeRise);
}

bool uEmIntel10::isPathPassableArmed(const Node& node, const Node& other) {
  const u32 attr = node.mAttr;
  const f32 dy = riseOf(node, other);
  if (isSteepRise(attr, dy) || (attr & (kNodeBlocked | kNodeClosed))) return false;
  const uEm10* em = getEm10();
  const s32 wep = getWepKind();
  // Judged again for each edge, because the filter was installed by the skarn type alone and the
  // weapon may have changed since. An owner no longer armed falls back to the plain drop rule.
  const bool armed = wep == 8 || wep == 13 || (em && em->mpSkarnUnit.get() && em->mSkarnType == 2);
  // An armed owner refuses drop nodes in both directions, not just downward, and climbs of 20 or
  // more on kNodeArmedClimb.
  if (armed) return !(attr & (kNodeDrop | kNodeNarrow)) && !((attr & kNodeArmedClimb) && dy >= kEdgeRise);
  return !((attr & kNodeDrop) && dy <= -kEdgeRise);
}

