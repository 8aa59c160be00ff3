// The enemy intel's perception (distances and angles to the four player
// slots, refreshed once per think step) and its movement planning: straight
// when nothing blocks the way, else along a path traced on the mesh.
#include <cmath>

#include "core/unit/uCoord.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace emintelperception {
// A unit's own position (joint -1): a placed unit's, else what its position
// query gives.
ZeVector3 positionOf(cUnit* unit) {
  ZeVector3 p{0, 0, 0};
  if (!unit) return p;
  if (const uCoord* placed = unit->castTo<uCoord>()) return placed->mPos;
  unit->getPosition(&p);
  return p;
}

bool isStageHit(const ZeVector3& a, const ZeVector3& b) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 point;
  ZePlane plane;
  return stage->checkLine(ZeSegment(a, b), &point, &plane, nullptr, ~0u, uEmIntel::kStageTestMask, 0) != 0;
}

// cSub::wrapAngle for an angle within a turn of 0, as every angle here is
// (an arc tangent, a difference of two wrapped yaws): there the remainder the
// wrap takes in double is the angle itself, so the answer is bit for bit the
// same without the remainder's cost. Anything else goes to the wrap.
f32 wrapWithinTurn(f32 x) {
  constexpr f64 kTurn = f64(cSub::k2Pi);
  const f64 wide = f64(x);
  if (!(wide < kTurn && wide > -kTurn)) return cSub::wrapAngle(x);
  const f32 r = x > 0.0f ? x : f32(kTurn + wide);
  return r >= cSub::kPi ? r - cSub::k2Pi : r;
}

// cSub::yawTo and cSub::yawDiffTo of one player at the cost of one arc tangent.
void yawAndDiff(const ZeVector3& from, const ZeVector3& to, f32 facing, f32& yaw, f32& diff) {
  yaw = wrapWithinTurn(cSub::yawToRaw(from, to));
  // cSub::angleDiff: one turn either way first, then the wrap.
  f32 d = yaw - facing;
  if (d <= -cSub::kPi) d += cSub::k2Pi;
  if (d >= cSub::kPi) d -= cSub::k2Pi;
  diff = wrapWithinTurn(d);
}

const cAIPathFinding* pathFinding() {
  const sAI* ai = sAI::get();
  return ai ? ai->findPathFinding(nullptr) : nullptr;
}
}  // namespace emintelperception

// ---- Perception

void uEmIntel::updatePlayerRelations() {
  uEnemy* owner = getOwner();
  if (!owner) return;
  const sFps* fps = sFps::get();
  owner->tickMutekiTimers(owner->mTimeScale * (fps ? fps->mDeltaSec : 0.0f));
  const ZeVector3 e = owner->mPos;
  const f32 yaw = owner->getAngleY();
  const sPlayer* players = sPlayer::get();
  for (u32 i = 0; i < kPlayerNum; ++i) {
    uPlayer* player = players ? players->getPlayer(s32(i)) : nullptr;
    if (!player) {
      mPlDistSq[i] = -1.0f;
      mPlAng[i] = 0.0f;
      mPlAngDiff[i] = 0.0f;
      continue;
    }
    const ZeVector3 p = player->mPos;
    mPlDistSq[i] = (p - e).lengthSq();
    emintelperception::yawAndDiff(e, p, yaw, mPlAng[i], mPlAngDiff[i]);
  }
}

f32 uEmIntel::getPlayerValue(s32 n) const { return isSlot(n) ? mPlDistSq[n] : -1.0f; }

f32 uEmIntel::getPlayerDist(s32 n) const {
  if (!isSlot(n) || mPlDistSq[n] < 0.0f) return -1.0f;
  return std::sqrt(mPlDistSq[n]);
}

bool uEmIntel::isPlayerWithin(f32 range, s32 n) const {
  return isSlot(n) && mPlDistSq[n] >= 0.0f && mPlDistSq[n] < range * range;
}

void uEmIntel::getPlayerRelation(s32 n, f32* dist, f32* yaw, f32* yawDiff) const {
  if (dist) *dist = getPlayerDist(n);
  if (yaw) *yaw = isSlot(n) ? mPlAng[n] : 0.0f;
  if (yawDiff) *yawDiff = isSlot(n) ? mPlAngDiff[n] : 0.0f;
}

s32 uEmIntel::slotOf(const uPlayer* player) { return player ? player->mPlayerNo : -1; }

f32 uEmIntel::getDistToPlayer(const uPlayer* player) const { return getPlayerDist(slotOf(player)); }

f32 uEmIntel::getAngToPlayer(const uPlayer* player) const {
  const s32 n = slotOf(player);
  return isSlot(n) ? mPlAng[n] : 0.0f;
}

f32 uEmIntel::getAngDiffToPlayer(const uPlayer* player) const {
  const s32 n = slotOf(player);
  return isSlot(n) ? mPlAngDiff[n] : 0.0f;
}

void uEmIntel::getRelationToPlayer(const uPlayer* player, f32* dist, f32* yaw, f32* yawDiff) const {
  getPlayerRelation(slotOf(player), dist, yaw, yawDiff);
}

// ---- Movement

bool uEmIntel::isStraightBlocked(const ZeVector3& from, const ZeVector3& to, bool testStage, bool testObjects,
                                 bool bothWays) const {
  if (!testStage && !testObjects) return true;
  const ZeVector3 raise{0, kStraightTestRaise, 0};
  const ZeVector3 a = from + raise, b = to + raise;
  if (testStage) {
    if (emintelperception::isStageHit(a, b)) return true;
    if (bothWays && emintelperception::isStageHit(b, a)) return true;
  }
  sObjModel* objects = testObjects ? sObjModel::get() : nullptr;
  return objects && objects->checkLine(a, b, 0.0f, mpOwner.get(), 0);
}

bool uEmIntel::startTracedMove(const ZeVector3& from, const ZeVector3& to, f32 range, s32 arg) {
  const u32 start = startPathTrace(from, to);
  if (start != kTraceStarted && start != kTraceSameNode) return false;
  const ZeVector3 at{from.x, from.y + kPathStepRaise, from.z};
  const u32 result = mPathTrace.stepWayPoint(mWayPoint, at, range, arg);
  mPrevWayPoint = mWayPoint;
  if (result == cAIPathTrace::kFailed) {
    mbPathFailed = true;
    return false;
  }
  mbPathMode = true;
  return true;
}

// `from` and `to` are raised by 50 before the trace (which raises its own
// look-ups once more) as the way points carry the raised goal.
bool uEmIntel::planMove(ZeVector3 from, ZeVector3 to, f32 range, s32 arg, bool testStage, bool testObjects,
                        bool bothWays) {
  mbPathFailed = false;
  const bool blocked = isStraightBlocked(from, to, testStage, testObjects, bothWays);
  from.y += kTraceRaise;
  to.y += kTraceRaise;
  const cAIPathFinding* finder = emintelperception::pathFinding();
  if (blocked && finder && finder->isEnable() && startTracedMove(from, to, range, arg)) return true;
  mPrevWayPoint = mWayPoint;
  mWayPoint = to;
  mbPathMode = false;
  return false;
}

bool uEmIntel::planMoveFromUnit(cUnit* unit, const ZeVector3& to, f32 range, s32 arg, bool testStage,
                                bool testObjects, bool bothWays) {
  return planMove(emintelperception::positionOf(unit), to, range, arg, testStage, testObjects, bothWays);
}

s32 uEmIntel::followPath(const ZeVector3& position, f32 range, s32 arg) {
  if (!mbPathMode) return (mWayPoint - position).lengthSq() <= range * range ? kFollowArrived : kFollowStraight;
  mPrevWayPoint = mWayPoint;
  const ZeVector3 at = position + ZeVector3{0, kPathStepRaise, 0};
  switch (mPathTrace.stepWayPoint(mWayPoint, at, range, arg)) {
    case cAIPathTrace::kNextPoint:
      return mWayPoint.x != mPrevWayPoint.x || mWayPoint.y != mPrevWayPoint.y || mWayPoint.z != mPrevWayPoint.z
                 ? kFollowNewPoint
                 : kFollowing;
    case cAIPathTrace::kArrived:
      mbPathMode = false;
      return kFollowArrived;
    default:
      return kFollowFailed;
  }
}

s32 uEmIntel::checkUnitRange(cUnit* unit, f32 range, s32 arg) {
  return followPath(emintelperception::positionOf(unit), range, arg);
}

void uEmIntel::updateTargetYawDiff(const ZeVector3& point, bool useDiff) {
  uEnemy* owner = getOwner();
  if (!owner) return;
  const ZeVector3 e = owner->mPos;
  owner->mDestDir = useDiff ? cSub::yawDiffTo(e, point, owner->getAngle().y) : cSub::yawTo(e, point);
}

void uEmIntel::setDestPos(const ZeVector3& point, bool useDiff) {
  updateTargetYawDiff(point, useDiff);
  if (uEnemy* owner = getOwner()) owner->mDestPos = point;
}
