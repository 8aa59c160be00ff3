// Enemy 22's intel, movement: the preparation of each requested action (wait
// times, the run's plan toward the target or a side-step goal, facing), the
// side step around open doors and explosives, door breaking, the ledge checks
// and the passability rule of its path tracers.
#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sWork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace emintel22move {
constexpr u32 kStageMask = 0x3fffff00;
// A run that starts with the target no farther than this counts the sneak as already tried, so
// only a run begun from beyond 500 leaves mbSneakTried clear.
constexpr f32 kSneakStart = 500.0f;
constexpr f32 kRunRange = 100.0f;
constexpr f32 kJumpAim = 200.0f, kJumpLand = 20.0f;
constexpr f32 kObstacleDelay = 0.5f;
constexpr f32 kSideStep = 140.0f, kStepRaise = 30.0f;
constexpr f32 kDoorAhead = 200.0f;
// The doors and explosives near the enemy: the nearest within the radius
// whose height differs by at most 250.
constexpr u32 kNearSearch = sWork::kSearchNearest | sWork::kSearchRange;
constexpr u32 kAnyVariant = 0xff;
constexpr u32 kIdDoor = 0x1000, kIdExplosive = 0x0018;
constexpr u32 kVariantKeptDoor = 0x14;  // the door enemy 22 leaves alone
constexpr f32 kDoorRadius = 200.0f, kExplosiveRadius = 250.0f, kSearchHeight = 250.0f;
constexpr f32 kExplosiveRange = 1.5708f;  // 90 degrees off the facing
constexpr u32 kScrWall = 0x4;
// The ledge probe ahead and its answers.
constexpr f32 kProbeHeight = 40.0f, kProbeAhead = 120.0f;
constexpr u32 kProbeKind = 1;
constexpr u32 kAttrSideJump = 0x800 | 0x40000, kAttrDrop = 0x400 | 0x80000;
constexpr f32 kDropMin = 59.0f;
// The jump up: the node must be a climb node that is neither blocked nor
// closed; the probe across its point must meet no surface of these bits.
constexpr u32 kNodeClimb = 0x2000, kNodeBlocked = 0x4 | 0x8, kAttrNoClimb = 0xC4C00;
constexpr f32 kAcross = 90.0f, kRefine = 910.0f, kClimbMin = 100.0f, kLandOut = 80.0f;
// One height band of the climb table. mBelow is an exclusive upper bound on the wall's height
// above the enemy, and a negative bound marks the last row, which takes every remaining height.
struct ClimbRow {
  f32 mBelow;
  s32 mAction;
};
// Rows must stay in rising order with the negative row last, since checkJumpUp stops at the first
// bound above the height. A wall of 309 gives action 7, one of exactly 310 gives 8, and 710 or
// more gives 11.
constexpr ClimbRow kClimb[] = {
    {120.0f, uEm22::kActOver1M}, {310.0f, 7}, {410.0f, 8}, {510.0f, 9}, {710.0f, 10}, {-1.0f, 11}};
constexpr u32 kPassBlocked = 0x4 | 0x8, kPassNoDrop = 0x20000;
constexpr f32 kPassDrop = 20.0f;

// mPoint, mPlane and mAttr are to be read only when mResult is nonzero; a miss and an absent stage
// both leave it zero.
struct LineHit {
  u32 mResult = 0;
  ZeVector3 mPoint{0, 0, 0};
  ZePlane mPlane;
  u32 mAttr = 0;
};

// The stage line query between two world points.
LineHit stageLine(const ZeVector3& a, const ZeVector3& b, u32 kinds) {
  LineHit hit;
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return hit;
  sNoxCollision::HitPolygon polygon;
  hit.mResult = stage->checkLine(ZeSegment(a, b), &hit.mPoint, &hit.mPlane, &polygon, kinds, kStageMask, 1);
  if (hit.mResult) hit.mAttr = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  return hit;
}

// The stage's rotated line query in the owner's frame, with the hit
// polygon's attribute (its filter word) kept.
LineHit stageLineRotY(const ZeVector3& localA, const ZeVector3& localB, const ZeVector3& position, f32 yaw, u32 kinds,
                      f32 refine = 0.0f) {
  LineHit hit;
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return hit;
  sNoxCollision::HitPolygon polygon;
  // Only a positive refine height selects the refining query; the default of 0 gives the plain
  // one, which checkJumpAhead uses.
  hit.mResult = refine > 0.0f ? stage->checkLineRotYRefine(localA, localB, position, yaw, &hit.mPoint, &hit.mPlane,
                                                            &polygon, kinds, kStageMask, 1, refine)
                              : stage->checkLineRotY(localA, localB, position, yaw, &hit.mPoint, &hit.mPlane, &polygon,
                                                     kinds, kStageMask, 1);
  if (hit.mResult) hit.mAttr = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  return hit;
}

// Packs the normal into x, y, z and the plane's e into w, the layout in which requestOwnerAction
// reads mDestPlane back.
ZeVector4 planeWord(const ZePlane& p) { return ZeVector4(p.n.x, p.n.y, p.n.z, p.e); }

uObjModel* findNear(const uEnemy* e, u32 id, f32 radius) {
  sObjModel* objects = sObjModel::get();
  uNoxModel* unit = objects
                        ? objects->findObject(id, kAnyVariant, kNearSearch, e->mPos, radius, kSearchHeight,
                                              const_cast<uEnemy*>(e), nullptr, nullptr, 0, nullptr)
                        : nullptr;
  // An object of another type also comes back as null, so callers need just the one null test.
  return unit ? unit->castTo<uObjModel>() : nullptr;
}
}  // namespace emintel22move

namespace e22m = emintel22move;

// ---- Preparation

void uEmIntel22::ensureTarget() {
  // A target that is not a player, such as the door chosen by handleDoorAhead, is dropped here, so
  // the next prepared action returns to a player.
  const sPlayer* players = sPlayer::get();
  if (!players || !players->isPlayer(mpTargetPawn.get())) chooseTarget(nullptr);
}

void uEmIntel22::faceTargetPosition() {
  if (const uPawn* target = mpTargetPawn.get()) updateTargetYawDiff(target->mPos, false);
}

void uEmIntel22::planRun(f32 range) {
  uEnemy* owner = em22();
  uPawn* target = mpTargetPawn.get();
  if (!target) return;
  // The plan has to come before the yaw update, because the run faces the first way point of its
  // path and not the target itself.
  planMoveFromUnit(owner, target->mPos, range, 0, true, false, false);
  updateTargetYawDiff(mWayPoint, false);
  if (!mbPathFailed) return;
  const uPlayer* own = target->castTo<uPlayer>();
  // When no path leads to the target, one other usable player is tried. A target that is not a
  // uPlayer has no slot to skip, hence -1.
  uPlayer* other = firstOtherUsable(own ? own->mPlayerNo : -1);
  if (!other) return;
  chooseTarget(other);
  planMoveFromUnit(owner, other->mPos, range, 0, true, false, false);
  updateTargetYawDiff(mWayPoint, false);
}

bool uEmIntel22::requestOwnerAction(s32 action) {
  // Every request restarts the frenzy step and the action timer, even when there is no owner. The
  // obstacle checks wait for this timer to reach kObstacleDelay, so a side step cannot trigger
  // another one at once.
  setRanbuStep(0);
  mActionTimer = 0.0f;
  uEnemy* owner = em22();
  uEm22* em = em22();
  if (!owner || !em) return uIntel::requestOwnerAction(action);
  switch (action) {
    case uEm22::kActWait2: {
      ensureTarget();
      const uPlayer* p = targetPlayer();
      const s32 level = levelOf(p);
      // The two tables are read with the same level. At level 4 the first row (3) is too low and
      // the second (6) fits, giving a wait of 1.5 and a delay of 1.0; levels 7 to 10 fall to the
      // negative row, 1.0 and 0.5.
      em->mWaitTime = p ? lookUp(kBehindWait, level) : kNoTargetBehindWait;
      mWaitTimer = p ? lookUp(kBehindDelay, level) : kNoTargetBehindDelay;
      break;
    }
    case uEm22::kActRun:
      ensureTarget();
      // Set by sideStep: this one run heads for mDestPos instead of the target. The flag is
      // cleared at once so that the following run is planned toward a player again.
      if (mbReplanToDest) {
        mbReplanToDest = 0;
        planMoveFromUnit(owner, owner->mDestPos, e22m::kRunRange, 0, true, false, false);
        updateTargetYawDiff(mWayPoint, false);
      } else {
        mbSneakTried = mTargetDist <= e22m::kSneakStart ? 1 : 0;
        planRun(e22m::kRunRange);
      }
      break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case uEm22::kActSideJump:
    case uEm22::kActJumpDown:
    case uEm22::kActOver1M: {
      ensureTarget();
      // The ledge checks must have stored mDestPos and mDestPlane before they request one of these
      // actions, since both are read here.
      const ZeVector4 pl = owner->mDestPlane;
      // Negating x and z turns the wall's normal around, so the enemy faces into the wall: a
      // normal of (0, 0, 1) puts the aim point 200 along -z.
      updateTargetYawDiff(owner->mPos + ZeVector3(-pl.x, pl.y, -pl.z) * e22m::kJumpAim, false);
      // Moves the goal 20 further along the normal and drops it to the enemy's own height. After
      // checkJumpUp, which already stepped out by 80, the goal ends 100 from a vertical wall.
      owner->mDestPos = ZeVector3(owner->mDestPos.x + e22m::kJumpLand * pl.x, owner->mPos.y,
                                  owner->mDestPos.z + e22m::kJumpLand * pl.z);
      break;
    }
    case uEm22::kActBreakDoor:
      // No ensureTarget here: the target is the door, and ensureTarget would replace it with a
      // player before the enemy could face it.
      faceTargetPosition();
      break;
    case uEm22::kActDmgActBtn27:
    case uEm22::kActDmgActBtn28:
    case uEm22::kActDmg29:
    case uEm22::kActDmg30:
      ensureTarget();
      faceDamageSource(owner, owner->mHitBits);
      break;
    default:
      ensureTarget();
      faceTargetPosition();
      break;
  }
  return uIntel::requestOwnerAction(action);
}

// ---- Obstacles

void uEmIntel22::sideStep() {
  uEnemy* owner = em22();
  uEm22* em = em22();
  if (!owner || !em) return;
  // A quarter turn from the facing gives the sideways direction: at yaw 0 the enemy faces +z and
  // the first side tried is +x, 140 away.
  const f32 y = cSub::wrapAngle(owner->getAngleY() + 0.5f * cSub::kPi);
  const ZeVector3 s = ZeVector3(std::sin(y), 0.0f, std::cos(y)) * e22m::kSideStep;
  const ZeVector3 p = owner->mPos + ZeVector3(0, e22m::kStepRaise, 0);
  // Only the first side is probed, with the line raised by 30 from the enemy's position; a hit
  // sends the enemy to the opposite side.
  const bool blocked = e22m::stageLine(p, p + s, 1).mResult != 0;
  setDestPos(blocked ? p - s : p + s, false);
  // Must be set before the request, because the run case reads it during that call. The frenzy
  // action goes through the default case, which leaves the flag set.
  mbReplanToDest = 1;
  requestOwnerAction(em->mIsRanbu ? uEm22::kActAtkRanbu : uEm22::kActRun);
}

bool uEmIntel22::handleDoorAhead() {
  uEnemy* owner = em22();
  if (!owner || mActionTimer < e22m::kObstacleDelay || owner->mObjAdj.mAdjNum == 0) return false;
  uObjModel* found = e22m::findNear(owner, e22m::kIdDoor, e22m::kDoorRadius);
  if (!found || found->getVariant() == e22m::kVariantKeptDoor) return false;
  uOmDoor* door = found->castTo<uOmDoor>();
  if (!door || (door->mPlayerMask & uObjModel::kEngagedOutOfUse) || door->isBroken()) return false;
  switch (door->mOpenState) {
    case uOmDoor::kOpenClosed:
      // The door becomes the target first, as the preparation of kActBreakDoor turns the enemy
      // toward whatever the target is.
      chooseTarget(door);
      requestOwnerAction(uEm22::kActBreakDoor);
      return true;
    case uOmDoor::kOpenOpen:
    case uOmDoor::kOpenWide: {
      sObjModel* objects = sObjModel::get();
      const f32 yaw = owner->getAngleY();
      const ZeVector3 ahead = owner->mPos + ZeVector3(std::sin(yaw), 0.0f, std::cos(yaw)) * e22m::kDoorAhead;
      // An open door matters only when an object crosses the 200 ahead of the enemy; otherwise it
      // keeps its course through the doorway.
      if (!objects || !objects->checkLine(owner->mPos, ahead, e22m::kStepRaise, owner, 0)) return false;
      sideStep();
      return true;
    }
    default:
      return false;
  }
}

bool uEmIntel22::avoidExplosiveAhead() {
  uEnemy* owner = em22();
  if (!owner || mActionTimer < e22m::kObstacleDelay || owner->mObjAdj.mAdjNum == 0) return false;
  const uObjModel* e = e22m::findNear(owner, e22m::kIdExplosive, e22m::kExplosiveRadius);
  // An explosive more than 90 degrees off the facing is ignored, so the enemy does not dodge what
  // it has already passed.
  if (!e || !cSub::isYawInRange(owner->mPos, e->mPos, owner->getAngleY(), e22m::kExplosiveRange))
    return false;
  sideStep();
  return true;
}

// ---- Ledges

bool uEmIntel22::checkJumpAhead() {
  uEnemy* owner = em22();
  if (!owner || !(owner->mScrAdj.mHitFlag & e22m::kScrWall)) return false;
  const f32 yaw = owner->getAngleY();
  const e22m::LineHit hit = e22m::stageLineRotY(ZeVector3(0, e22m::kProbeHeight, 0),
                                                ZeVector3(0, e22m::kProbeHeight, e22m::kProbeAhead), owner->mPos, yaw,
                                                e22m::kProbeKind);
  if (!hit.mResult) return false;
  // -1 means that the surface offers no jump. The side jump is tested first and wins when both
  // attributes are present. The drop also needs the way point at least 59 lower: from height 100,
  // a way point at 41 qualifies and one at 42 does not.
  s32 action = -1;
  if (hit.mAttr & e22m::kAttrSideJump)
    action = uEm22::kActSideJump;
  else if ((hit.mAttr & e22m::kAttrDrop) && mWayPoint.y - owner->mPos.y <= -e22m::kDropMin)
    action = uEm22::kActJumpDown;
  if (action < 0) return false;
  owner->mDestPos = hit.mPoint;
  owner->mDestPlane = e22m::planeWord(hit.mPlane);
  requestOwnerAction(action);
  return true;
}

bool uEmIntel22::checkJumpUp() {
  uEnemy* owner = em22();
  const sAI* ai = sAI::get();
  const cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (!owner || !finder || !finder->isEnable()) return false;
  const Node* node = finder->findNodeAt(mWayPoint);
  if (!node || !(node->mAttr & e22m::kNodeClimb) || (node->mAttr & e22m::kNodeBlocked)) return false;
  const ZeVector3 c = node->getCenter();
  // The probe is turned to the direction from the enemy to the node, so it crosses the node's
  // centre from 90 on the near side to 90 beyond it, at 40 above the enemy's height.
  const f32 yaw = cSub::yawTo(owner->mPos, c);
  // The wall across the node, counted once its top is found within the
  // refine height; its plane and attribute are the wall's.
  const e22m::LineHit hit = e22m::stageLineRotY(
      ZeVector3(0, e22m::kProbeHeight, -e22m::kAcross), ZeVector3(0, e22m::kProbeHeight, e22m::kAcross),
      ZeVector3(c.x, owner->mPos.y, c.z), yaw, e22m::kProbeKind, e22m::kRefine);
  if (!hit.mResult || (hit.mAttr & e22m::kAttrNoClimb)) return false;
  // The refined hit point lies at the wall's top, so dh is the height to climb. Anything under 100
  // is left alone, which means the first table row serves 100 up to just below 120.
  const f32 dh = hit.mPoint.y - owner->mPos.y;
  if (dh < e22m::kClimbMin) return false;
  owner->mDestPos = hit.mPoint + hit.mPlane.n * e22m::kLandOut;
  owner->mDestPlane = e22m::planeWord(hit.mPlane);
  const e22m::ClimbRow* row = e22m::kClimb;
  while (row->mBelow >= 0.0f && dh >= row->mBelow) ++row;
  requestOwnerAction(row->mAction);
  return true;
}

// ---- Passability

bool uEmIntel22::isPathPassable(const Node& from, const Node& to) {
  // Only the attributes of the node being left are tested; the other node contributes its height.
  // With kPassNoDrop, going from 120 down to 100 is refused because the drop is exactly 20, while
  // any step up gives a negative difference and passes.
  const u32 attr = from.mAttr;
  if (attr & e22m::kPassBlocked) return false;
  return !((attr & e22m::kPassNoDrop) && from.getCenter().y - to.getCenter().y >= e22m::kPassDrop);
}
