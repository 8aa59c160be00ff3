// The heavy enemy 20's intel, movement: the preparation of every request
// (facing, goals, the patrol round of stages 101, 114 and 400), breaking the
// fence, door, box or building it is pushed against, the climb, drop, side
// and jump-up checks at a wall, the scenario area test and the route
// passability rule.
#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/enemy/intel/uEmIntel20.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/object/uObjModel.h"
#include "game/object/uOm08ac_Fence.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

const ZeVector3 uEmIntel20::kPatrolPos[kPatrolNum] = {
    {700.0f, 50.0f, -1700.0f}, {900.0f, 50.0f, -160.0f}, {1840.0f, 50.0f, 1130.0f}};

namespace emintel20move {
constexpr u32 kStageMask = 0x3fffff00;
constexpr f32 kWalkRange = 80.0f;
constexpr f32 kPatrolNear = 100.0f;
constexpr f32 kOverReach = 200.0f;
constexpr f32 kJumpStep = 20.0f, kSideJumpStep = 30.0f;
// The obstacle search: the nearest of the kind within 350 across the ground
// and 250 in y, inside 60 degrees either side of the facing.
constexpr u32 kAnyVariant = 0xff, kObstacleSearch = 0x32;
constexpr f32 kObstacleReach = 350.0f, kObstacleHeight = 250.0f, kObstacleCone = 1.0471976f;
constexpr u32 kIdFence = 0x08ac, kIdDoor = 0x1000, kIdBox = 0x0003, kIdBuilding = 0xf805;
// Building variants light enough to break.
constexpr u32 kBreakableBuildings = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 7) | (1u << 8);
// The wall probe ahead and the attributes of what it met.
constexpr u32 kScrAdjWall = 0x4;
constexpr u32 kProbeKind = 1;
constexpr f32 kProbeHeight = 40.0f, kProbeReach = 120.0f, kProbeRefine = 35.0f;
constexpr u32 kAttrLow = 0x2000, kAttrDrop = 0x400, kAttrDropOutside407 = 0x80000, kAttrGap = 0x800 | 0x40000;
constexpr s32 kStageDropExempt = 407;
constexpr f32 kOverStep = 60.0f, kDropNeeded = -50.0f;
// The jump up: a way-point node that asks for it, the probe across it and
// the heights of the three jumps.
constexpr u32 kNodeJumpUp = 0x2000, kNodeClosed = 0x4 | 0x8;
constexpr f32 kAcrossHalf = 90.0f, kJumpRefine = 510.0f;
constexpr u32 kAttrNoJumpUp = 0xC4C00;
constexpr f32 kJumpUpMin = 100.0f, kJumpUpLow = 120.0f, kJumpUpHigh = 310.0f, kJumpUpStep = 100.0f;
// Scenario area entry flags: test the target, test the enemy.
constexpr u32 kAreaTarget = 0x10, kAreaOwner = 0x20;
constexpr s32 kPatrolAreaA = 4, kPatrolAreaB = 3;
// Route attributes enemy 20 never takes, and the drop rule.
constexpr u32 kAttrImpassable = 0x4 | 0x8 | 0x20000 | 0x800000;
constexpr u32 kAttrCostly = 0x100, kAttrNoDrop = 0x8000;
constexpr f32 kDropLimit = 20.0f;


bool inCampaign() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return !sys || sys->mPlayMode == cGameSys::kModeStory;
}

bool isPatrolStage(s32 stage) { return stage == 101 || stage == 114 || stage == 400; }

uNoxModel* findObstacle(const uEnemy* e, u32 id) {
  sObjModel* objects = sObjModel::get();
  return objects ? objects->findNearestObject(id, kAnyVariant, kObstacleSearch, e->mPos, kObstacleReach,
                                              kObstacleHeight, e->getAngleY(), kObstacleCone)
                 : nullptr;
}

ZeVector4 toPlane(const ZePlane& p) { return {p.n.x, p.n.y, p.n.z, p.e}; }
}  // namespace emintel20move

namespace e20m = emintel20move;

// ---- Preparation

void uEmIntel20::ensureTarget() {
  const sPlayer* players = sPlayer::get();
  uPawn* target = mpTargetPawn.get();
  if (!target || !players || !players->isPlayer(target)) chooseTarget(nullptr);
}

bool uEmIntel20::requestOwnerAction(s32 action) {
  mActionTimer = 0.0f;
  uEnemy* e = getOwner();
  if (e) {
    switch (action) {
      case kActWalk:
      case kActRun: prepareWalk(); break;
      case kActOver1M:
        ensureTarget();
        updateTargetYawDiff(overGoal(), false);
        break;
      case kActJumpLow:
      case kActJumpHigh:
      case kActJumpDown: prepareJump(e20m::kJumpStep); break;
      case kActSideJump: prepareJump(e20m::kSideJumpStep); break;
      case kActBreakDoor:
      case kActBreakDoorYoko:
      case kActBreakOM:
        // The target is the object to break.
        if (uPawn* target = mpTargetPawn.get()) updateTargetYawDiff(target->mPos, false);
        break;
      case kActComboExtLoop:
        ensureTarget();
        mbComboStop = 0;
        break;
      case kActDmgComboFront:
      case kActDmgComboBack:
      case kActDmgSpin:
        ensureTarget();
        faceDamageSource(e, e->mDmgReq);
        break;
      default:
        ensureTarget();
        if (uPawn* target = mpTargetPawn.get()) updateTargetYawDiff(target->mPos, false);
        break;
    }
  }
  return uIntel::requestOwnerAction(action);
}

// Over the obstacle: 200 along the back of the obstacle's plane.
ZeVector3 uEmIntel20::overGoal() const {
  const uEnemy* e = getOwner();
  const ZeVector4& pl = e->mDestPlane;
  return e->mPos + ZeVector3{-pl.x, pl.y, -pl.z} * e20m::kOverReach;
}

void uEmIntel20::prepareJump(f32 step) {
  uEnemy* e = getOwner();
  ensureTarget();
  updateTargetYawDiff(overGoal(), false);
  const ZeVector4& pl = e->mDestPlane;
  e->mDestPos = {e->mDestPos.x + step * pl.x, e->mPos.y, e->mDestPos.z + step * pl.z};
}

void uEmIntel20::prepareWalk() {
  uEnemy* e = getOwner();
  ensureTarget();
  mIsModePatrol = false;
  uPawn* target = mpTargetPawn.get();
  bool planned = false, blocked = false;
  if (target) {
    planned = true;
    blocked = !planMoveFromUnit(e, target->mPos, e20m::kWalkRange, 0, true, false, false) && mbPathFailed;
  }
  const s32 stage = sItem::getStageNo();
  const bool patrol = ((stage == 101 || stage == 114) && isInScenarioArea(e20m::kPatrolAreaA)) ||
                      (stage == 400 && isInScenarioArea(e20m::kPatrolAreaB)) || (blocked && e20m::isPatrolStage(stage));
  if (patrol) {
    mIsModePatrol = true;
    s32 i = ((mPatrolPosNo % kPatrolNum) + kPatrolNum) % kPatrolNum;
    ZeVector3 point = kPatrolPos[i];
    if ((point - e->mPos).length() <= e20m::kPatrolNear) {
      i = (i + 1) % kPatrolNum;
      mPatrolPosNo = s8(i);
      point = kPatrolPos[i];
    }
    e->mDestPos = point;
    planMoveFromUnit(e, point, e20m::kWalkRange, 0, true, false, false);
    planned = true;
  }
  // Face the first way point of the plan.
  if (planned) updateTargetYawDiff(mWayPoint, false);
}

// ---- Obstacles

bool uEmIntel20::breakObstacleAhead() {
  uEnemy* e = getOwner();
  if (!e || e->mObjAdj.mAdjNum == 0) return false;
  uNoxModel* found = e20m::findObstacle(e, e20m::kIdFence);
  if (auto* fence = found ? found->castTo<uOm08ac_Fence>() : nullptr; fence && !fence->isFallen()) {
    chooseTarget(fence);
    requestOwnerAction(kActBreakDoorYoko);
    return true;
  }
  found = e20m::findObstacle(e, e20m::kIdDoor);
  uOmDoor* door = found ? found->castTo<uOmDoor>() : nullptr;
  if (door && !door->isEnemyBreakable()) {
    // Outside the campaign a door the enemy may not break opens by itself.
    if (!e20m::inCampaign()) door->requestOpenByEnemy(e, 1);
    door = nullptr;
  }
  found = e20m::findObstacle(e, e20m::kIdBox);
  uPawn* box = found ? found->castTo<uPawn>() : nullptr;
  if (door || box) {
    const bool boxFirst =
        box && (!door || (box->mPos - e->mPos).length() < (door->mPos - e->mPos).length());
    chooseTarget(boxFirst ? box : door);
    requestOwnerAction(boxFirst ? kActBreakOM : kActBreakDoor);
    return true;
  }
  found = e20m::findObstacle(e, e20m::kIdBuilding);
  uPawn* building = found ? found->castTo<uPawn>() : nullptr;
  if (building) {
    const u32 variant = building->getKindId() & 0xffu;
    if (variant < 32 && (e20m::kBreakableBuildings & (1u << variant))) {
      chooseTarget(building);
      requestOwnerAction(kActBreakOM);
      return true;
    }
  }
  return false;
}

bool uEmIntel20::checkJumpAhead() {
  uEnemy* e = getOwner();
  sNoxCollision* stage = sNoxCollision::get();
  if (!e || !stage || !(e->mScrAdj.mHitFlag & e20m::kScrAdjWall)) return false;
  ZeVector3 h;
  ZePlane pl;
  sNoxCollision::HitPolygon polygon;
  const ZeVector3 from{0, e20m::kProbeHeight, 0}, to{0, e20m::kProbeHeight, e20m::kProbeReach};
  const u32 result = stage->checkLineRotYPair(from, to, e->mPos, e->getAngleY(), &h, &pl, &polygon, e20m::kProbeKind,
                                              e20m::kStageMask, 0, e20m::kProbeRefine);
  if (!(result & sCollision::kSurfaceWall)) return false;
  const u32 attr = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  const bool outside = !e20m::inCampaign();
  if (attr & e20m::kAttrLow) {
    e->mDestPos = h + pl.n * e20m::kOverStep;
    e->mDestPlane = e20m::toPlane(pl);
    requestOwnerAction(kActOver1M);
    return true;
  }
  const bool drop =
      (attr & e20m::kAttrDrop) || ((attr & e20m::kAttrDropOutside407) && sItem::getStageNo() != e20m::kStageDropExempt);
  if (drop && mWayPoint.y - e->mPos.y <= e20m::kDropNeeded) {
    e->mDestPos = h;
    e->mDestPlane = e20m::toPlane(pl);
    requestOwnerAction(kActJumpDown);
    return true;
  }
  if (!drop && (attr & e20m::kAttrGap) && outside) {
    e->mDestPos = h;
    e->mDestPlane = e20m::toPlane(pl);
    requestOwnerAction(kActSideJump);
    return true;
  }
  return outside && checkJumpUp();
}

bool uEmIntel20::checkJumpUp() {
  uEnemy* e = getOwner();
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  sNoxCollision* stage = sNoxCollision::get();
  if (!e || !stage || !finder || !finder->isEnable()) return false;
  const cAIPathFinding::Node* node = finder->findNodeAt(mWayPoint);
  if (!node || !(node->mAttr & e20m::kNodeJumpUp) || (node->mAttr & e20m::kNodeClosed)) return false;
  const ZeVector3 at = node->getCenter();
  const f32 yaw = cSub::yawTo(e->mPos, at);
  ZeVector3 h;
  ZePlane pl;
  sNoxCollision::HitPolygon polygon;
  const ZeVector3 from{0, e20m::kProbeHeight, -e20m::kAcrossHalf}, to{0, e20m::kProbeHeight, e20m::kAcrossHalf};
  const u32 result = stage->checkLineRotYRefine(from, to, {at.x, e->mPos.y, at.z}, yaw, &h, &pl, &polygon,
                                                e20m::kProbeKind, e20m::kStageMask, 1, e20m::kJumpRefine);
  if (!(result & sCollision::kSurfaceWall) || (polygon.mWord[sNoxCollision::HitPolygon::kFilter] & e20m::kAttrNoJumpUp))
    return false;
  const f32 dh = h.y - e->mPos.y;
  if (dh < e20m::kJumpUpMin) return false;
  e->mDestPos = h + pl.n * e20m::kJumpUpStep;
  e->mDestPlane = e20m::toPlane(pl);
  requestOwnerAction(dh < e20m::kJumpUpLow ? kActOver1M : dh < e20m::kJumpUpHigh ? kActJumpLow : kActJumpHigh);
  return true;
}

// ---- Scenario areas and routes

// An entry's flag word is its trigger's detection mask, and a unit is inside when its
// position is (the trigger's unit test asks the unit's position query, which
// pawns do not answer). Without a target only the enemy is tested.
bool uEmIntel20::isInScenarioArea(s32 n) {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  const cScenario* entry = list && n >= 0 ? list->getAreaHit(u32(n)) : nullptr;
  if (!entry) return false;
  const u32 word = entry->getParam() ? entry->getParam()->mDetectAttr : 0u;
  uPawn* target = mpTargetPawn.get();
  if (target && !target->castTo<uPlayer>()) return true;
  if (target && (word & e20m::kAreaTarget) && entry->checkPointInShape(target->mPos, 0.0f)) return true;
  uEnemy* e = getOwner();
  return e && (word & e20m::kAreaOwner) && entry->checkPointInShape(e->mPos, 0.0f);
}

// Unlike the root's rule, blocked (0x80000) and closed (0x100000) routes
// stay open to enemy 20.
bool uEmIntel20::isPathPassable(const Node& from, const Node& to) {
  const u32 attr = from.mAttr;
  if (attr & e20m::kAttrImpassable) return false;
  const f32 drop = from.getCenter().y - to.getCenter().y;
  return !((attr & e20m::kAttrCostly) && (attr & e20m::kAttrNoDrop) && drop >= e20m::kDropLimit);
}
