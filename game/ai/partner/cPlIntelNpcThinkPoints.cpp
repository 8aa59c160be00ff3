// The partner think's move-goal points and small queries: the side point
// for shooting past something, the stay spot and its pose, the cover point,
// the reference points, and one-line questions on the think state.
#include <cmath>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/sScenario.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

namespace npcthinkpoints {
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kNoLimit = 100000.0f;
constexpr u32 kLineKinds = 1, kLineMask = 0x3fffff00;
constexpr f32 kOnPathAngle = 0.7853982f;
// The scenario's list of stay spots.
constexpr s32 kStayList = 2;
// The kinds an aim ray may rest on besides enemies, containers and the
// placed objects the partner works on.
constexpr u32 kAimRayKinds[] = {0, 0x18a, 0x1103};
// isBlockedFor picks one of these by index, and its literal bound of 4 has to follow this table's
// length.
constexpr f32 kBlockedTimes[] = {0.1f, 0.5f, 1.0f, 3.0f};

// With no stage collision present the line counts as clear, so findSidePoint then keeps the first
// point it tests.
bool lineHitsStage(const ZeVector3& a, const ZeVector3& b) {
  sNoxCollision* stage = sNoxCollision::get();
  return stage && stage->checkLineNearest(a, b, kLineKinds, kLineMask, 0.0f);
}
// The unit's newest record word serves as the index into the stay list. A negative word means no
// entry and is caught before the cast to u32, which would turn -1 into a huge index. Each failure
// along the way gives nullptr.
const AreaHitShape* stayShape(const uPawn* unit) {
  if (!unit || !unit->isKindOf(&uCharacter::DTI)) return nullptr;
  const auto* c = static_cast<const uCharacter*>(unit);
  const s32 entry = c->getRefWord(uCharacter::kNewestRecord);
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario && entry >= 0 ? scenario->getAHList(kStayList) : nullptr;
  return list ? list->getShape(u32(entry)) : nullptr;
}
}  // namespace npcthinkpoints

using namespace npcthinkpoints;

// ---- Side point

bool cPlIntelNpcThink::findSidePoint(ZeVector3& out, ZeVector3& outAngles, const ZeVector3& target, f32 dist,
                                     bool probe, s32 sideRule) {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return false;
  const ZeVector3 from = posOf(owner);
  const f32 toTarget = yawFromTo(from, target);
  // The tested point lies mEyeHeight farther from the target than the one handed back, so the line
  // is checked to a spot beyond the final point.
  auto probePoint = [&](f32 yaw) {
    ZeVector3 p = target;
    cSub::moveAlongYaw(p, kPlayerParam.mEyeHeight + dist, yaw);
    return p;
  };
  bool direct = false;
  f32 yaw = 0;
  // The direct point lies on the owner's side of the target. The side search below is skipped only
  // when the line to it is clear.
  if (probe) {
    yaw = yawFromTo(target, from);
    direct = !lineHitsStage(from, probePoint(yaw));
  }
  if (!direct) {
    // Under rule 1 the side depends on where the leader stands relative to the owner's line to the
    // target; otherwise on where the target lies relative to the owner's facing.
    const bool neg = sideRule == 1 ? cSub::isTargetOnNegSide(from, posOf(leader), toTarget)
                                   : cSub::isTargetOnNegSide(from, target, yawOf(owner));
    const f32 side = mSideAngle * kDegToRad;
    // With toTarget 0.5, mSideAngle 90 and neg set, first is 0.5 - 1.57 = -1.07 and second is
    // 2.07. Only first gets a line test; second is the fallback when first is blocked.
    const f32 first = cSub::wrapAngle(toTarget + (neg ? -side : side));
    const f32 second = cSub::wrapAngle(toTarget + (neg ? side : -side));
    yaw = lineHitsStage(from, probePoint(first)) ? second : first;
  }
  out = target;
  cSub::moveAlongYaw(out, dist, yaw);
  // These are not three angles: the vector packs the distance, the yaw from owner to target in
  // radians, and the target's height.
  outAngles = ZeVector3(dist, toTarget, target.y);
  // True means the direct point was used. False covers a side point as well as the early exit,
  // where neither output is written.
  return direct;
}

// ---- Stay spot

bool cPlIntelNpcThink::getStaySpotPoint(const uPawn* unit, ZeVector3& out) const {
  const AreaHitShape* shape = stayShape(unit);
  if (!shape) return false;
  // The nearest point of the spot: the point itself when it lies inside,
  // else the spot's centre; at the centre's height either way.
  const ZeVector3 centre = shape->getPos();
  // The incoming out is the point to test, so the caller must fill it first. Testing at the
  // centre's height keeps a height difference alone from putting it outside.
  const bool inside = shape->isInside(ZeVector3(out.x, centre.y, out.z));
  out = inside ? ZeVector3(out.x, centre.y, out.z) : centre;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    const ZeVector3 top(out.x, out.y + mSpotDrop, out.z);
    ZeVector3 hit;
    // When no ground is found, out keeps the height of the spot's centre.
    if (stage->checkGround(top, top, &hit, nullptr)) out = hit;
  }
  return inside;
}

bool cPlIntelNpcThink::getStayGroundPos(ZeVector3& out) const {
  if (!isStayOrderHeld()) return false;
  const uPlayer* owner = getOwner();
  const uCharacter* c = owner;
  return c && cSub::getAreaHitGroundPos(kStayList, c->getRefWord(uCharacter::kNewestRecord), out);
}

void cPlIntelNpcThink::gotoStaySpot() {
  if (!mpLeader.get()) return;
  ZeVector3 point(0, 0, 0);
  if (isStayOrderHeld()) getStayGroundPos(point);
  mMoveGoalSub = 0;
  setMoveGoal(point, 0, 0);
  if (mbGoalDone) mFrameFlagsB |= 0x1;
}

bool cPlIntelNpcThink::getStayPose(ZeVector3& outPos, f32& outYaw) const {
  const uPlayer* owner = getOwner();
  if (!owner) return false;
  const s32 last = owner->findLastRequest(0);
  if (!owner->isRequestUsed(u32(last))) return false;
  outPos = owner->getRequestPos(u32(last));
  outYaw = owner->getRequestDir(u32(last)).y;
  return true;
}

// The spot belongs to the owner's record while the position is the unit's, so this can ask whether
// someone else stands in the partner's spot.
bool cPlIntelNpcThink::isInStaySpot(const uPawn* unit) const {
  if (!unit || !isStayOrderHeld()) return false;
  const AreaHitShape* shape = stayShape(getOwner());
  return shape && shape->isInside(posOf(unit));
}

// While a stay order is held, origin and radius play no part. Otherwise kNoLimit as the height
// leaves the radius as the deciding limit.
bool cPlIntelNpcThink::isInStaySpotOrNear(const uPawn* unit, const uPawn* origin, f32 radius) const {
  if (!unit) return false;
  if (isStayOrderHeld()) return isInStaySpot(unit);
  return origin && cSub::isInCylinder(posOf(origin), posOf(unit), radius, kNoLimit);
}

// ---- Cover and reference points

bool cPlIntelNpcThink::getCoverPoint(ZeVector3& out, const uPawn* object) const {
  // On failure out stays untouched, which updateRefPoints relies on to keep the joint position it
  // has just stored.
  if (!object || !(object->isKindOf(&uOmCrouch::DTI) || object->isKindOf(&uOmWallStick::DTI))) return false;
  out = posOf(object);
  out.y += mCoverHeight;
  return true;
}

// The order matters: the joint position goes in first, then in state 23 the near object's cover
// point replaces it. A missing unit or leader leaves that side's earlier point standing. The
// object scans measure from these points.
void cPlIntelNpcThink::updateRefPoints(const uPawn* unit, s32 joint) {
  const uPlayer* leader = mpLeader.get();
  if (unit) unit->getJointPos(&mOwnerRefPos, joint, 0.0f);
  if (mState == 23) getCoverPoint(mOwnerRefPos, mpObjNear.get());
  if (leader) leader->getJointPos(&mLeaderRefPos, joint, 0.0f);
}

// The point must lie within 45 degrees of the bearing to other and be nearer. With other 10 away,
// a point 4 away and 30 degrees off passes; one 12 away or 60 degrees off fails.
bool cPlIntelNpcThink::isOnPathTo(const ZeVector3& point, const ZeVector3& other) const {
  const ZeVector3 from = posOf(getOwner());
  return std::fabs(cSub::angleDiff(cSub::yawTo(from, point), cSub::yawTo(from, other))) <= kOnPathAngle &&
         cSub::distXZ(from, point) < cSub::distXZ(from, other);
}

// ---- Small queries

bool cPlIntelNpcThink::isLeaderInDanger() const {
  const uPlayer* leader = mpLeader.get();
  // Downed is held by an enemy: the status word's 0x100 (the state word's is a crouch).
  return leader && !(mThinkFlags & 0x20000) && ((leader->mStatus & 0x100) || leader->mLife == 1);
}

bool cPlIntelNpcThink::isAimRayOnTarget() const {
  const uPlayer* owner = getOwner();
  const uPawn* unit = owner ? owner->mpAimUnit.get() : nullptr;
  if (!unit) return false;
  if (unit->isKindOf(&uEnemy::DTI) || unit->isKindOf(&uOm0924_Container::DTI)) return true;
  // The id holds the kind in bits 8 to 23 and the variant in the low byte: 0xf10302 gives kind
  // 0xf103, variant 2.
  const u32 word = unit->getDTI()->getId();
  const u32 kind = (word >> 8) & 0xffff, variant = word & 0xff;
  for (u32 k : kAimRayKinds)
    if (kind == k) return true;
  for (const KindRow& w : kWorkKinds)
    if (kind == w.mKind && variant == w.mVariant) return true;
  return false;
}

bool cPlIntelNpcThink::isForcedAimActive(bool withPoint) const {
  return (mSituation & 0x30000) || (withPoint && (mSituation & 0x8000));
}

bool cPlIntelNpcThink::isStateWaiting(bool flag) const {
  return !flag && (mState == 1 || mState == 2 || mState == 11 || mState == 12);
}

// An index outside the table answers false. With mBlockedTime at 0.7, n of 0 and 1 are true, 2 and
// 3 false.
bool cPlIntelNpcThink::isBlockedFor(s32 n) const {
  return n >= 0 && n < 4 && mBlockedTime >= kBlockedTimes[n];
}

// Arriving sets just the two arrival flags; clearing also wipes the goal's progress flags, so the
// next goal starts with none of them set.
void cPlIntelNpcThink::setArrived(u8 value) {
  mbArrived = value;
  mbAtMovePoint = value != 0;
  if (value) return;
  mbGoalDone = 0;
  mbGoalNear = mbGoalYawReached = mbFacingSteer = mbLeaderClose = false;
}

// No scan slot has the number -1, so the slots hold on to their kept units until the cycle moves
// on.
void cPlIntelNpcThink::restartScan() {
  mFrameFlagsB &= ~0x1000u;
  mCycleTimerScan = mScanPeriod;
  mCycleScan = -1;
}
