// The game's stage collision system and its queries.
#include "game/view/collision/sNoxCollision.h"

#include <cmath>
#include <cstring>

#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uPawn.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionQuery.h"

// Answers the game's stage collision questions by turning them into segment and sphere queries of
// the engine's collision system. Queries that go through checkLine or checkLineSurface end in
// runLine, which counts the query, builds its record with makeQuery and has a callback copy the
// hit triangle's words into a HitPolygon. The RotY variants first turn a local segment into the
// world, and the wall queries chain several of them, each placed by the point and normal the one
// before wrote. Results are surface bits, with 0 for no accepted hit, and should be checked before
// the outputs are used.
ZE_DTI_DEFINE(sNoxCollision, sCollision, 0, 0)

namespace {

// Per-thread work buffers of the two node lists the game fills: the hit
// system's list 0 and the push-out's list 1.
constexpr u32 kHitListMask = 1, kAdjListMask = 2;
constexpr u32 kListNodes = 512, kHitListPairs = 256, kAdjListPairs = 512;

ZeVector3 turnY(const ZeVector3& local, const ZeVector3& position, f32 angle) {
  // Local +z is ahead: angle 0 keeps it on world +z, and a quarter turn takes (0, 0, 1) to (1, 0,
  // 0). getFacingAngle uses the same convention.
  const f32 s = std::sin(angle), c = std::cos(angle);
  return ZeVector3(local.x * c + local.z * s + position.x, local.y + position.y,
                   -local.x * s + local.z * c + position.z);
}

bool insideSweepLimit(const ZeVector3& p) {
  constexpr f32 limit = sNoxCollision::kSweepLimit;
  // A NaN coordinate fails its comparisons too, so it counts as outside.
  return p.x > -limit && p.x < limit && p.y > -limit && p.y < limit && p.z > -limit && p.z < limit;
}

}  // namespace

sNoxCollision::sNoxCollision() {
  setWallDegree(kGameWallDegree);
  reserveNodeLists(kHitListMask, kListNodes, kHitListPairs);
  reserveNodeLists(kAdjListMask, kListNodes, kAdjListPairs);
}

// The tree members go before the engine part: their nodes are gone by now.
sNoxCollision::~sNoxCollision() = default;

sNoxCollision* sNoxCollision::get() {
  sCollision* system = sCollision::get();
  // Null stands both for no system at all and for a system of another class.
  return system ? system->castTo<sNoxCollision>() : nullptr;
}

u32 sNoxCollision::checkLineSimple(const ZeVector3& position, const ZeVector3& direction, LineHit* hit, cUnit*) {
  sCollision* system = sCollision::get();
  const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // The negated comparison turns away a NaN length along with one too short to normalise.
  if (!system || !(length > 1e-6f)) return 0;
  const ZeVector3 up = direction * (1.0f / length);
  ZeSegment segment;
  // The direction points out of the surface and the test runs against it, from kLineAbove on its
  // side to kLineBelow on the other. A direction of (0, 1, 0) therefore looks straight down.
  segment.a = position + up * kLineAbove;
  segment.b = position - up * kLineBelow;
  HitInfo info;
  const u32 flags = system->findSegment(segment, 0, &info, &QueryInfo::kDefault);
  // A miss leaves the hit record untouched, and a caller that passes none still gets the surface
  // bits.
  if (!flags || !hit) return flags;
  hit->mAttr = info.mpTriangle ? info.mpTriangle->mAttr : 0;
  hit->mPoint = info.mPoint;
  return flags;
}

u32 sNoxCollision::checkLineAlongDir(const ZeVector3& origin, const ZeVector3& direction, ZeVector3* hitPosition,
                                     ZePlane* hitPlane, HitPolygon* hitPolygon, u32 flag) {
  const f32 length = std::sqrt(direction.dot(direction));
  // Also false for NaN: a direction that names none asks nothing.
  if (!(length > 0.0f) || !std::isfinite(length)) return 0;
  const ZeVector3 d = direction * (1.0f / length);
  // As in checkLineSimple, the direction points away from the surface sought, here with type mask
  // 2 and the stage's attributes only.
  return checkLine(ZeSegment(origin + d * kLineAbove, origin - d * kLineBelow), hitPosition, hitPlane, hitPolygon, 2,
                   kStageAttrMask, flag);
}

u32 sNoxCollision::checkLineSimple(const ZeVector3& origin, const ZeVector3& direction, HitPolygon* hitPolygon,
                                   u32 flag) {
  ZeVector3 point;
  ZePlane plane;
  return checkLineAlongDir(origin, direction, &point, &plane, hitPolygon, flag);
}

// ---- hit callbacks ----

void sNoxCollision::fillHitPolygon(const HitRecord* hit, HitPolygon* out, bool ownWord1) {
  // A hit without a triangle or a handle leaves the record as it was, so a caller that reuses a
  // record can still find the previous hit in it.
  if (!hit || !out || !hit->mpTriangle || isHandleNone(hit->mHandle)) return;
  // The 16 bytes after the filter word are the polygon's attribute words 0-3.
  u32 attr[4];
  static_assert(sizeof(attr) == sizeof(hit->mpTriangle->mUnused1));
  std::memcpy(attr, hit->mpTriangle->mUnused1, sizeof(attr));
  out->mWord[HitPolygon::kAttr0] = attr[0];
  // Attribute word 1 is passed on only for the surface and sweep queries; the plain line queries
  // get all ones in its place.
  out->mWord[HitPolygon::kAttr1] = ownWord1 ? attr[1] : 0xFFFFFFFFu;
  out->mWord[HitPolygon::kAttr2] = attr[2];
  out->mWord[HitPolygon::kAttr3] = attr[3];
  out->mWord[HitPolygon::kFilter] = hit->mpTriangle->mAttr;
  out->mWord[HitPolygon::kPart] = hit->mPart;
  out->mHandle = hit->mHandle;
  // Only the pointer is stored, so it is good no longer than the triangle it points to.
  out->mpTriangle = hit->mpTriangle;
}

void sNoxCollision::reportHitPolygon(void*, HitRecord* hit, void* argument) {
  fillHitPolygon(hit, static_cast<HitPolygon*>(argument), false);
}

void sNoxCollision::reportSweepPolygon(void*, HitRecord* hit, void* argument) {
  fillHitPolygon(hit, static_cast<HitPolygon*>(argument), true);
}

namespace {

// A query record of the game's: the masks, every group, no skipped entry.
sCollision::QueryInfo makeQuery(u32 typeMask, u32 attrMask, sCollision::QueryInfo::HitCallback callback,
                                sNoxCollision::HitPolygon* out) {
  // Fields not set below, such as the slide mode, keep the engine's default; sweepSphere sets that
  // one itself afterwards.
  sCollision::QueryInfo info = sCollision::QueryInfo::kDefault;
  info.mTypeMask = typeMask;
  info.mAttrMask = attrMask;
  info.mGroupMask = ~u64(0);
  info.mpSelfNode = nullptr;
  // The callback only runs with a user; the output record stands in.
  info.mpHitUser = callback ? out : nullptr;
  // A query without an output record, such as the one checkLineNearest makes, has no user either,
  // so it yields its surface bits without a polygon report.
  info.mHitCallback = callback;
  info.mpHitArgument = out;
  return info;
}

}  // namespace

// ---- queries ----

u32 sNoxCollision::checkLine(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane,
                             HitPolygon* hitPolygon, u32 typeMask, u32 attrMask, u32) {
  // The polygon's attribute word 1 comes back as all ones from here; checkLineSurface takes the
  // same path but reports the triangle's own.
  return findLine(segment, hitPosition, hitPlane, hitPolygon, false, typeMask, attrMask);
}

u32 sNoxCollision::checkLineSurface(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane,
                                    HitPolygon* surface, u32 typeMask, u32 attrMask) {
  return findLine(segment, hitPosition, hitPlane, surface, true, typeMask, attrMask);
}

u32 sNoxCollision::findLine(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* out,
                            bool ownWord1, u32 typeMask, u32 attrMask) {
  // Squared lengths are compared to save the root. A segment this short is not asked or counted,
  // and the outputs keep their old values.
  if ((segment.b - segment.a).lengthSq() < kShortSegmentSq) return 0;
  return runLine(segment, hitPosition, hitPlane, out, ownWord1, typeMask, attrMask);
}

u32 sNoxCollision::findSegmentSurface(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane,
                                      HitPolygon* surface, u32 typeMask, u32 attrMask) {
  // Goes straight to runLine, without findLine's length test, so very short segments are asked as
  // well.
  return runLine(segment, hitPosition, hitPlane, surface, true, typeMask, attrMask);
}

u32 sNoxCollision::runLine(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* out,
                           bool ownWord1, u32 typeMask, u32 attrMask) {
  // Relaxed order is enough for a plain count: no other data is published through it.
  mQueryNum.fetch_add(1, std::memory_order_relaxed);
  const QueryInfo info = makeQuery(typeMask, attrMask, ownWord1 ? &reportSweepPolygon : &reportHitPolygon, out);
  HitInfo hit;
  const u32 result = findSegment(segment, 0, &hit, &info);
  // The position is written on a miss too, while the plane is written only on a hit. Callers must
  // judge the position by the result, not by whether it changed.
  if (hitPosition) *hitPosition = hit.mPoint;
  if (hitPlane && result) *hitPlane = hit.mPlane;
  return result;
}

u32 sNoxCollision::checkLineRotY(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position,
                                 f32 angle, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon,
                                 u32 typeMask, u32 attrMask, u32 flag) {
  // Both ends get the same turn and shift, so the segment keeps its length and its slope.
  const ZeSegment segment(turnY(localStart, position, angle), turnY(localEnd, position, angle));
  return checkLine(segment, hitPosition, hitPlane, hitPolygon, typeMask, attrMask, flag);
}

u32 sNoxCollision::checkLineRotYOrNearest(const ZeVector3& localStart, const ZeVector3& localEnd,
                                          const ZeVector3& position, f32 angle, ZeVector3* hitPosition,
                                          ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                                          u32 flag, f32 depth) {
  const u32 result =
      checkLineRotY(localStart, localEnd, position, angle, hitPosition, hitPlane, hitPolygon, typeMask, attrMask, flag);
  // The first line settles the matter when it met a floor, slope or wall; otherwise the ground
  // under the segment's far end is probed.
  if (result & (kSurfaceFloor | kSurfaceSlope | kSurfaceWall)) return result;
  return probeGroundAtOffset(localStart, localEnd, position, angle, hitPosition, hitPlane, hitPolygon, typeMask,
                             attrMask, flag, depth);
}

u32 sNoxCollision::probeGroundAtOffset(const ZeVector3&, const ZeVector3& localOffset, const ZeVector3& position,
                                       f32 angle, ZeVector3* outPoint, ZePlane*, HitPolygon*, u32 typeMask,
                                       u32 attrMask, u32 flag, f32 depth) {
  // Zero selects the default depth, so a probe of no depth cannot be asked for.
  if (depth == 0.0f) depth = kOffsetProbeDepth;
  const ZeVector3 p = turnY(localOffset, position, angle);
  const ZeSegment segment(p + ZeVector3(0, kOffsetProbeAbove, 0), p - ZeVector3(0, depth, 0));
  ZeVector3 point;
  ZePlane plane;
  HitPolygon polygon;
  const u32 result = checkLine(segment, &point, &plane, &polygon, typeMask, attrMask, flag);
  // A wall does not count as ground and falls through to the substitute point below.
  if (result & (kSurfaceFloor | kSurfaceSlope)) return result;
  // The substitute point takes x and z from the turned offset but its height from the position.
  // With the position at height 100 and an offset 50 higher, the point lies at 100, not 150.
  if (outPoint) *outPoint = ZeVector3(p.x, position.y, p.z);
  return result;
}

u32 sNoxCollision::checkGround(const ZeVector3& position, const ZeVector3& reference, ZeVector3* hitPosition,
                               HitPolygon* hitPolygon) {
  // The column stands at the position's x and z, but its top is measured from the reference and
  // its bottom from the position. With the reference at 300 and the position at 100 it spans
  // everything between, plus kGroundLift above and kGroundDepth below.
  const ZeSegment segment(ZeVector3(position.x, reference.y + kGroundLift, position.z),
                          ZeVector3(position.x, position.y - kGroundDepth, position.z));
  ZePlane plane;
  const u32 result = checkLine(segment, hitPosition, &plane, hitPolygon, 1, kAllAttrMask, 1);
  // A wall hit is reported as 0 although the outputs have been written by then.
  return (result & (kSurfaceFloor | kSurfaceSlope)) ? result : 0;
}

u32 sNoxCollision::testUnitGround(cUnit* unit, HitPolygon* result, u32 filter) {
  *result = HitPolygon();
  // The result record was cleared just before, so a unit that is no pawn, or a miss, leaves it
  // empty instead of stale. The record itself must not be null.
  const uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  if (!pawn) return 0;
  // A pawn marked vertical is tested straight down from its position; the others are tested from
  // the foot position against their ground normal, which follows a slope.
  const bool vertical = pawn->mbGroundVertical != 0;
  const ZeVector3 origin = vertical ? pawn->mPos : pawn->mGroundFootPos;
  const ZeVector3 direction = vertical ? ZeVector3(0, 1, 0) : pawn->mGroundNormal;
  ZeVector3 point;
  ZePlane plane;
  return checkLineAlongDir(origin, direction, &point, &plane, result, filter);
}

u32 sNoxCollision::getFloorAttr(const ZeVector3& position, u32 flag) {
  const ZeSegment segment(position + ZeVector3(0, kFloorAttrAbove, 0), position - ZeVector3(0, kFloorAttrBelow, 0));
  HitPolygon polygon;
  ZeVector3 point;
  ZePlane plane;
  // Zero means either that nothing was hit or that the polygon's word is itself 0; the two cannot
  // be told apart here.
  return checkLine(segment, &point, &plane, &polygon, 2, kAllAttrMask, flag) ? polygon.mWord[HitPolygon::kAttr0]
                                                                              : 0;
}

u32 sNoxCollision::sweepSphere(ZeVector3& position, const ZeVector3& previous, const ZeSphere& sphere,
                               HitPolygon* hitPolygon, u32 typeMask, u32 attrMask, f32 rise, u32 sweepWord) {
  // Kept before the rise is added, so that a rejected sweep gives back the caller's own height.
  const ZeVector3 given = position;
  position.y += rise;
  mQueryNum.fetch_add(1, std::memory_order_relaxed);
  HitPolygon scratch;
  QueryInfo info = makeQuery(typeMask, attrMask, &reportSweepPolygon, &scratch);
  // The slide mode travels with the query; slideOnContact reads it to choose between the engine's
  // slide and its own.
  info.mSlideMode = sweepWord;
  const u32 result = adjustSphereAuto(position, previous, sphere, &info);
  // With a rise of 10 the sphere is swept from 110 for a position at 100. When nothing is touched,
  // or the result lies beyond the limit, the position goes back to 100 and the rise is not kept.
  if (result == 0 || !insideSweepLimit(position)) position = given;
  // Copied on a miss as well, so the caller then sees a fresh record, not the polygon of an
  // earlier sweep.
  if (hitPolygon) *hitPolygon = scratch;
  return result;
}

u32 sNoxCollision::findSphereContact(const ZeSphere& sphere, ZeVector3* normal, u32 typeMask, u32 attrMask) {
  mQueryNum.fetch_add(1, std::memory_order_relaxed);
  // Without a callback no polygon is collected; the query yields only the surface bits and, on a
  // hit, the normal.
  const QueryInfo info = makeQuery(typeMask, attrMask, nullptr, nullptr);
  HitInfo hit;
  const u32 result = findSphere(sphere, &hit, &info);
  if (result && normal) *normal = hit.mPlane.n;
  return result;
}

// ---- wall and ledge queries ----

f32 sNoxCollision::getFacingAngle(const ZeVector3& normal) {
  // The half turn makes the angle face into the wall, against its normal. A normal of (0, 0, -1)
  // gives pi from atan2, and adding pi makes a full turn, the same heading as 0: towards +z.
  return cSub::wrapAngle(std::atan2(normal.x, normal.z) + cSub::kPi);
}

u32 sNoxCollision::probeWallTop(const ZeVector3&, const ZeVector3&, const ZeVector3&, f32 angle,
                                ZeVector3* hitPosition, ZePlane*, HitPolygon*, u32 typeMask, u32 attrMask, u32 flag,
                                f32 height) {
  // The position is input and output: it must hold the wall hit on entry, because the probe is
  // placed from it.
  if (!hitPosition) return 0;
  if (height == 0.0f) height = kWallTopHeight;
  ZeVector3 point;
  ZePlane plane;
  HitPolygon polygon;
  // A vertical line kWallTopAhead past the hit along the angle, dropping from the given height
  // above the hit down to the hit's own height. A top below the hit is therefore not found.
  const u32 result = checkLineRotY(ZeVector3(0, height, kWallTopAhead), ZeVector3(0, 0, kWallTopAhead), *hitPosition,
                                   angle, &point, &plane, &polygon, typeMask, attrMask, flag);
  if (!(result & (kSurfaceFloor | kSurfaceSlope))) return 0;
  // Only the height is replaced; x and z stay on the wall's face. A failed probe leaves the whole
  // point as it was.
  hitPosition->y = point.y;
  return result;
}

u32 sNoxCollision::checkWallPair(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position,
                                 f32 angle, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon,
                                 u32 typeMask, u32 attrMask, u32 flag, f32 halfWidth) {
  HitPolygon first;
  // Two parallel lines run halfWidth to either side of the given one, lengthened by
  // kWallPairStretch at both ends so that a slightly oblique wall still meets both. The caller's
  // point and plane come from this first line.
  const u32 a = checkLineRotY(localStart + ZeVector3(halfWidth, 0, -kWallPairStretch),
                              localEnd + ZeVector3(halfWidth, 0, kWallPairStretch), position, angle, hitPosition,
                              hitPlane, &first, typeMask, attrMask, flag);
  ZeVector3 point;
  ZePlane plane;
  HitPolygon second;
  const u32 b = checkLineRotY(localStart + ZeVector3(-halfWidth, 0, -kWallPairStretch),
                              localEnd + ZeVector3(-halfWidth, 0, kWallPairStretch), position, angle, &point, &plane,
                              &second, typeMask, attrMask, flag);
  // Handed out as soon as the first line hits something, even if the pair fails afterwards.
  if (a && hitPolygon) *hitPolygon = first;
  if (!(a & kSurfaceWall) || !(b & kSurfaceWall)) return 0;
  // Two walls with different filter words do not count as one wide wall.
  if (first.mWord[HitPolygon::kFilter] != second.mWord[HitPolygon::kFilter]) return 0;
  // Only the surface bits that both lines report are passed on.
  return a & b;
}

namespace {
// The caller's outputs of a confirmed query, scratch records where it passed
// none: the confirmation reads what the first test wrote.
struct WallOutputs {
  WallOutputs(ZeVector3* point, ZePlane* plane, sNoxCollision::HitPolygon* polygon)
      : mpPoint(point ? point : &mPoint), mpPlane(plane ? plane : &mPlane), mpPolygon(polygon ? polygon : &mPolygon) {}
  // The pointers may aim at this object's own scratch members, so a copy would keep pointing into
  // the original.
  WallOutputs(const WallOutputs&) = delete;
  WallOutputs& operator=(const WallOutputs&) = delete;
  ZeVector3 mPoint;
  ZePlane mPlane;
  sNoxCollision::HitPolygon mPolygon;
  ZeVector3* mpPoint;
  ZePlane* mpPlane;
  sNoxCollision::HitPolygon* mpPolygon;
};

u32 confirmWallFrom(sNoxCollision& system, const ZeVector3& localStart, const ZeVector3& localEnd,
                    const ZeVector3& place, const ZePlane& hitPlane, const sNoxCollision::HitPolygon& reference,
                    u32 typeMask, u32 attrMask, u32 flag, f32 halfWidth) {
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  // The pair is aimed squarely at the wall, along its normal, instead of along the angle of the
  // first test. This shows whether the wall is wide enough when faced head on.
  const u32 result = system.checkWallPair(localStart, localEnd, place, sNoxCollision::getFacingAngle(hitPlane.n),
                                          &point, &plane, &polygon, typeMask, attrMask, flag, halfWidth);
  if (!(result & sCollision::kSurfaceWall)) return 0;
  using Word = sNoxCollision::HitPolygon;
  // The pair must find the same filter word as the first hit, or it has confirmed a different
  // surface.
  return polygon.mWord[Word::kFilter] == reference.mWord[Word::kFilter] ? result : 0;
}
}  // namespace

u32 sNoxCollision::confirmWallAtHit(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& hitPoint,
                                    const ZePlane& hitPlane, const HitPolygon& reference, u32 typeMask, u32 attrMask,
                                    u32 flag, f32 halfWidth) {
  // The pair is placed at the hit point itself, so the heights in the local start and end count
  // from the height of the hit.
  return confirmWallFrom(*this, localStart, localEnd, hitPoint, hitPlane, reference, typeMask, attrMask, flag,
                         halfWidth);
}

u32 sNoxCollision::confirmWallAtLevel(const ZeVector3& localStart, const ZeVector3& localEnd,
                                      const ZeVector3& position, const ZeVector3& hitPoint, const ZePlane& hitPlane,
                                      const HitPolygon& reference, u32 typeMask, u32 attrMask, u32 flag,
                                      f32 halfWidth) {
  // The pair's local start height is added again when it is turned: the
  // place itself sits at the position's height.
  const ZeVector3 place(hitPoint.x, position.y, hitPoint.z);
  // With the position at height 100 and a level line at local height 80, the pair runs at 180, the
  // same height as the first line.
  return confirmWallFrom(*this, localStart, localEnd, place, hitPlane, reference, typeMask, attrMask, flag,
                         halfWidth);
}

u32 sNoxCollision::probeGroundBeyondWall(const ZeVector3& hitPoint, const ZeVector3& wallNormal, ZeVector3* outPoint,
                                         HitPolygon* hitPolygon) {
  ZeVector3 point;
  ZePlane plane;
  // The facing angle points into the wall, so local +z lies beyond it. The line drops there from
  // kLedgeReach above the hit to kLedgeDepth below it.
  const u32 result =
      checkLineRotY(ZeVector3(0, kLedgeReach, kLedgeBehind), ZeVector3(0, -kLedgeDepth, kLedgeBehind), hitPoint,
                    getFacingAngle(wallNormal), outPoint ? outPoint : &point, &plane, hitPolygon, 1, kAllAttrMask, 1);
  // A result of 0 does not mean the point is unchanged, since the line query writes it on a miss
  // too.
  return (result & (kSurfaceFloor | kSurfaceSlope)) ? result : 0;
}

u32 sNoxCollision::checkLineMulti(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position,
                                  f32 angle, WallProbe* probe, u32 typeMask, u32 attrMask, u32 flag, f32 height) {
  WallProbe scratch;
  WallProbe& r = probe ? *probe : scratch;
  // Clearing the probe first keeps the results of an earlier call from showing through when this
  // one stops early.
  r = WallProbe();
  r.mResult = checkLineRotY(localStart, localEnd, position, angle, &r.mHitPoint, &r.mPlane, &r.mPolygon, typeMask,
                            attrMask, flag);
  // The return value is 0 without a wall, but the probe's mResult still holds the bits of whatever
  // was hit.
  if (!(r.mResult & kSurfaceWall)) return 0;
  // From here on the steps only fill the probe; their failures are stored in their own fields and
  // do not change the return value.
  r.mConfirm = confirmWallAtHit(localStart, localEnd, r.mHitPoint, r.mPlane, r.mPolygon, typeMask, attrMask, flag,
                                kMultiHalfWidth);
  ZePlane plane;
  HitPolygon polygon;
  // probeWallTop works in place, so each of the two top probes starts from its own copy of the hit
  // and mHitPoint stays as found.
  r.mTopPoint = r.mHitPoint;
  r.mTopResult = probeWallTop(localStart, localEnd, position, angle, &r.mTopPoint, &plane, &polygon, typeMask,
                              attrMask, flag, height);
  r.mHighTopPoint = r.mHitPoint;
  r.mHighTopResult = probeWallTop(localStart, localEnd, position, angle, &r.mHighTopPoint, &plane, &polygon,
                                  typeMask, attrMask, flag, kMultiHighTop);
  r.mGroundResult = probeGroundBeyondWall(r.mHitPoint, r.mPlane.n, &r.mGroundPoint, &r.mGroundPolygon);
  return r.mResult;
}

// ---- the mover's slide

u32 sNoxCollision::slideOnContact(ZeVector3& out, ZeVector3& start, ZeVector3& move, const ZeVector3& initialMove,
                                  const ZeVector3& normal, f32 factor, QueryInfo& settings, HitRecord& hit,
                                  ScrColInfoAdjustPosition& work) {
  // Bit 2 of the slide mode forces the engine's slide; otherwise only contacts classed as slopes
  // are handled below.
  if ((settings.mSlideMode & 2u) || classifyNormal(settings.mSlideMode, normal) != kSurfaceSlope)
    return sCollision::slide(out, start, move, initialMove, normal, factor, settings, hit, work);
  snapVertical(start, move, normal, hit, work);
  // The normal is classed again under mode 0, where a slope of the current mode may count as a
  // floor and take the other scale.
  const f32 scale = classifyNormal(0, normal) == kSurfaceFloor ? kSlopeFloorScale : kSlopeScale;
  // Takes the part along the normal out of the move, which needs a unit normal, then scales the
  // rest. A move of (10, 0, 0) on the normal (0.6, 0.8, 0) becomes (6.4, -4.8, 0) before scaling.
  move = (move - normal * normal.dot(move)) * scale;
  return 0;
}

// ---- The enemies' line tests

bool sNoxCollision::checkLineNearest(const ZeVector3& from, const ZeVector3& to, u32 typeMask, u32 attrMask,
                                     f32 raise) {
  const ZeVector3 up(0, raise, 0);
  ZeVector3 point;
  ZePlane plane;
  // Whatever surface is hit counts, floors included; the mask arguments are the only filter.
  return checkLine(ZeSegment(from + up, to + up), &point, &plane, nullptr, typeMask, attrMask, 0) != 0;
}

bool sNoxCollision::checkLineNearestRotY(const ZeVector3& localStart, const ZeVector3& localEnd, f32 angle,
                                         const ZeVector3& position, u32 typeMask, u32 attrMask, f32 raise) {
  // The raise is added in the world after the turn, which a turn about y leaves unaffected.
  return checkLineNearest(turnY(localStart, position, angle), turnY(localEnd, position, angle), typeMask, attrMask,
                          raise);
}

u32 sNoxCollision::checkLineRotYRefine(const ZeVector3& localStart, const ZeVector3& localEnd,
                                       const ZeVector3& position, f32 angle, ZeVector3* hitPosition,
                                       ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask, u32 flag,
                                       f32 height) {
  ZeVector3 point;
  // probeWallTop gives up without a position, so a local point stands in when the caller wants
  // none.
  ZeVector3* out = hitPosition ? hitPosition : &point;
  const u32 result =
      checkLineRotY(localStart, localEnd, position, angle, out, hitPlane, hitPolygon, typeMask, attrMask, flag);
  if (!(result & kSurfaceWall)) return 0;
  // The top's height replaces the hit's height in the output, while the returned bits are those of
  // the first line. Without a top the result is 0, though the position still holds the wall hit.
  return probeWallTop(localStart, localEnd, position, angle, out, hitPlane, hitPolygon, typeMask, attrMask, flag,
                      height)
             ? result
             : 0;
}

u32 sNoxCollision::checkLineRotYRefineConfirm(const ZeVector3& localStart, const ZeVector3& localEnd,
                                              const ZeVector3& position, f32 angle, ZeVector3* hitPosition,
                                              ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                                              u32 flag, f32 height, f32 halfWidth) {
  // The confirmation reads the point, plane and polygon back, so they must exist even when the
  // caller passes null.
  WallOutputs out(hitPosition, hitPlane, hitPolygon);
  const u32 result = checkLineRotYRefine(localStart, localEnd, position, angle, out.mpPoint, out.mpPlane,
                                         out.mpPolygon, typeMask, attrMask, flag, height);
  if (!(result & kSurfaceWall)) return 0;
  // The refined point now carries the height of the wall's top. Confirming at the position's level
  // ignores that height; confirming at the hit would lift the pair up to the top.
  return confirmWallAtLevel(localStart, localEnd, position, *out.mpPoint, *out.mpPlane, *out.mpPolygon, typeMask,
                            attrMask, flag, halfWidth)
             ? result
             : 0;
}

u32 sNoxCollision::checkLineRotYPair(const ZeVector3& localStart, const ZeVector3& localEnd,
                                     const ZeVector3& position, f32 angle, ZeVector3* hitPosition, ZePlane* hitPlane,
                                     HitPolygon* hitPolygon, u32 typeMask, u32 attrMask, u32 flag, f32 halfWidth) {
  WallOutputs out(hitPosition, hitPlane, hitPolygon);
  const u32 result = checkLineRotY(localStart, localEnd, position, angle, out.mpPoint, out.mpPlane, out.mpPolygon,
                                   typeMask, attrMask, flag);
  if (!(result & kSurfaceWall)) return 0;
  // No top has been sought here, so the point is still the plain wall hit and can place the pair
  // directly. The pair only decides between 0 and the first line's bits.
  return confirmWallAtHit(localStart, localEnd, *out.mpPoint, *out.mpPlane, *out.mpPolygon, typeMask, attrMask, flag,
                          halfWidth)
             ? result
             : 0;
}
