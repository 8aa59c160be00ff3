// Fitting of a sphere or capsule to its surroundings before an adjustment
// pass: an overlapping sphere shrinks to the nearest triangle, an overlapping
// capsule pulls its ends in along its axis and recomputes its radius.
#include <algorithm>

#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// Fits a sphere or capsule to its surroundings, using the shape unchanged when a first overlap
// check finds nothing. A sphere takes its new radius from a single distance search. A capsule
// first has its axis cast from both ends to place the end points, and the distance search then
// runs around the shortened axis. Both fits hand the result back through `out`, relative to
// `position`, and their return value is 0 either way.
constexpr f32 kFitRadiusBack = 0.01f;
constexpr f32 kFitMidpointSq = 1.4210855e-14f;

}  // namespace

// Casts along the capsule's axis, lengthened by the radius at both ends so that it reaches the
// tips, and gives in `out` how far the end point may go. `axis` points from p1 to p0, so `sign` is
// 1 when starting at p0 and -1 when starting at p1.
u32 sCollision::castCapsuleAxis(const ZeVector3& axis, ZeVector3& out, const ZeVector3& end, const ZeVector3& start,
                                f32 radius, QueryCallbacks* callbacks, ScrColInfoFind* record, f32 sign) {
  const f32 length = axis.length();
  const ZeVector3 u = cs::unitOrKeep(axis);
  const ZeSegment segment(start + u * (radius * sign), end - u * (radius * sign));
  cs::segmentOf(record->mpShape) = segment;
  cs::segmentOf(record->mpLocalShape) = segment;
  callbacks->mpInfo = record;
  ZeGeomLineSegment shape(segment.a, segment.b);
  const u32 answer = traverseAll(&shape, callbacks);
  // With length 4, radius 1 and a hit at 0.75, the cast is 6 long and stops 4.5 from its tip, 3.5
  // past `start`; stepping back one radius leaves the end at 2.5. A hit at 0.25 lies 1.5 from the
  // tip, less than 2 * radius, so the end stays at `start`.
  if (answer == 0) out = end;
  else if (2 * radius > (2 * radius + length) * record->mNearestParam) out = start;
  else out = record->mHitPoint + u * (radius * sign);
  return answer;
}

u32 sCollision::fitSphere(const ZeVector3& position, ZeSphere& out, const ZeSphere& in, const QueryInfo* info) {
  // Copied first, so `out` may be the same object as `in`.
  const ZeSphere given = in;
  const f32 r = given.radius();
  // Capped by the shape's own radius so that the floor cannot enlarge it: radius 0.2 with a
  // minimum of 0.5 gives 0.2.
  const f32 minRadius = std::min(r, info->mMinFitRadius);
  const ZeVector3 c = position + cs::centreOf(given);
  QueryCallbacks check(this, &sCollision::sphereTouch, &sCollision::sphereToLocal, &sCollision::sphereCopy,
                       &sCollision::nodeCheckOverlap, info);
  if (!checkSphere(ZeSphere(c, r), &check)) {
    out = given;
    return 0;
  }
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = ZeSphere(c, r);
  ScrColInfoCastConvex record(ZeVector3(), ZeVector3(), &world, &local);
  record.mContact.distance = FLT_MAX;
  record.mContact.time = FLT_MAX;
  record.mCastSkin = info->mCastSkin;
  record.mpQueryInfo = info;
  QueryCallbacks callbacks(this, &sCollision::sphereDistance, &sCollision::sphereCastToLocal,
                           &sCollision::sphereCastCopy, &sCollision::nodeCastConvex, info);
  callbacks.mpInfo = &record;
  ZeGeomAABB cube;
  cube.mAABB = cs::boxAround(c, c, r, r);
  if (traverseAll(&cube, &callbacks) == 0) return 0;
  const f32 d = record.mNearestDist;
  // A node's distance is measured from the sphere's surface and is negative in overlap, a
  // triangle's from the centre. With radius 1, a node at -0.3 and a triangle at 0.7 both give 0.7.
  const f32 radius = record.mHit.mpNode ? r + d : d;
  out = ZeSphere(cs::centreOf(given), std::max(radius, minRadius));
  return 0;
}

u32 sCollision::fitCapsule(ZeCapsule& out, const ZeVector3& position, const ZeCapsule& in, const QueryInfo* info) {
  const ZeCapsule given = in;
  const f32 r = given.r;
  const ZeVector3 a = position + given.p0, b = position + given.p1;
  const ZeVector3 v = a - b;
  const f32 length = v.length();
  const ZeVector3 u = cs::unitOrKeep(v);
  const f32 minRadius = std::min(r, info->mMinFitRadius);
  QueryCallbacks check(this, &sCollision::capsuleTouch, &sCollision::capsuleToLocal, &sCollision::capsuleCopy,
                       &sCollision::nodeCheckOverlap, info);
  if (!checkCapsule(ZeCapsule(b, a, r), &check)) {
    out = given;
    return 0;
  }
  ZeGeomLineSegment segmentWorld, segmentLocal;
  ScrColInfoFind find(ZeVector3(), ZeVector3(), &segmentWorld, &segmentLocal);
  find.mpQueryInfo = info;
  QueryCallbacks findCallbacks(this, &sCollision::segmentNearest, &sCollision::segmentToLocal,
                               &sCollision::segmentCopy, &sCollision::nodeFindSegment, info);
  // The axis casts, from each end towards the other, through one record.
  ZeVector3 p1, p2;
  u32 f = castCapsuleAxis(v, p1, b, a, r, &findCallbacks, &find, 1.0f);
  if (f && find.mHit.mpNode) {
    p1 = a;
    f = 0;
  }
  // Saved now, because the second cast writes into the same record.
  const ZeVector3 h1 = find.mHitPoint;
  const f32 d1 = find.mNearestParam * length;
  u32 g = castCapsuleAxis(v, p2, a, b, r, &findCallbacks, &find, -1.0f);
  if (g && find.mHit.mpNode) {
    p2 = b;
    g = 0;
  }
  ZeVector3 w = find.mHitPoint - h1;
  f32 gap = w.length();
  // True when the hit from `a` comes before the hit from `b` along the axis. With length 10 and
  // parameters 0.3 and 0.2 the hits lie 3 and 8 from `a`, so the stretch between p1 and `a` is
  // cast again and the fit stays on that side.
  if (f && g && d1 < (1 - find.mNearestParam) * length) {
    castCapsuleAxis(v, p2, a, p1, r, &findCallbacks, &find, -1.0f);
    std::swap(p1, p2);
    w = find.mHitPoint - h1;
    gap = w.length();
  }
  if (f || g) {
    // Halfway between the two hits; the test avoids dividing by zero when they coincide.
    const ZeVector3 middle = w.lengthSq() < kFitMidpointSq ? h1 : h1 + w * (0.5f * gap / w.length());
    // Less than a diameter between the hits leaves no room for two ends, so the capsule collapses
    // to a sphere.
    if (gap < 2 * r) p1 = p2 = middle;
    bool clamps = true;
    if (f) {
      if (g && gap < r) {
        p1 = p2 = gap < 1.1920929e-7f ? h1 : middle;
        // An axis collapsed between hits this close must stay there; the end limits would pull the
        // two points apart again.
        clamps = false;
      } else if ((p1 - b).length() > info->mEndLimit1) {
        // The end moves no further than mEndLimit1 from `b`: with a limit of 2, an end that the
        // cast put 3 away is set back to 2.
        p1 = b + u * info->mEndLimit1;
      }
    }
    if (g && clamps && (p2 - a).length() > info->mEndLimit0) p2 = a - u * info->mEndLimit0;
  }
  // The distance search around the pulled-in axis.
  ZeGeomCapsule capsuleWorld, capsuleLocal;
  capsuleWorld.mCapsule = capsuleLocal.mCapsule = ZeCapsule(p1, p2, r);
  ScrColInfoCastConvex cast(ZeVector3(), ZeVector3(), &capsuleWorld, &capsuleLocal);
  cast.mContact.distance = FLT_MAX;
  cast.mContact.time = FLT_MAX;
  cast.mCastSkin = info->mCastSkin;
  cast.mpQueryInfo = info;
  QueryCallbacks castCallbacks(this, &sCollision::capsuleDistance, &sCollision::capsuleCastToLocal,
                               &sCollision::capsuleCastCopy, &sCollision::nodeCastConvex, info);
  castCallbacks.mpInfo = &cast;
  ZeGeomAABB box;
  box.mAABB = getCapsuleCastBox(ZeVector3(), ZeVector3(), capsuleWorld.mCapsule);
  const u32 answer = traverseAll(&box, &castCallbacks);
  f32 radius = r;
  if (answer != 0) {
    const f32 n = cast.mNearestDist;
    // A node's distance is added to the radius, as for the sphere. A triangle's is the distance
    // from the axis, less a small gap: 0.5 becomes 0.49.
    radius = std::max(cast.mHit.mpNode ? n + r : std::fabs(n) - kFitRadiusBack, minRadius);
  }
  // p2 comes from the cast towards `a`, the given p0, so it is handed back as the first end.
  out = ZeCapsule(p2 - position, p1 - position, radius);
  return 0;
}
