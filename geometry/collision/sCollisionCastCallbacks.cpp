// Callbacks of the sphere and capsule casts, the position adjustment and the
// fitting routines: nearest contacts of a moving shape, the frame callbacks
// that follow a part's one or two matrices, distance searches, and the small
// triangle tests of the segment callbacks.
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

constexpr f32 kStartContactBack = 0.001f;  // start contacts are recorded this much deeper
constexpr f32 kCapsuleStartSlack = 1e-5f;
constexpr f32 kCrossInsideTolerance = 0.01f;
constexpr f32 kCapsuleMoveSq = 9.99999905e-9f;
constexpr f32 kCapsuleSweepMoveSq = 9.999999e-9f;
constexpr f32 kCapsuleSweepSlack = 1e-4f;  // of the radius: a refined contact may end this deep

// The first fraction in [lo, hi] at which a gap convex in the fraction falls
// to 0: its minimum by ternary search, then the root before it by bisection,
// kept on the side of the gap (never inside).
template <class Gap>
bool firstTouch(const Gap& gap, f32 lo, f32 hi, f32 slack, f32* first) {
  if (gap(lo) <= 0) {
    *first = lo;
    return true;
  }
  f32 a = lo, b = hi;
  for (int i = 0; i < 40; ++i) {
    const f32 m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (gap(m1) < gap(m2)) b = m2;
    else a = m1;
  }
  f32 deepest = (a + b) / 2;
  if (gap(deepest) > slack) return false;
  a = lo;
  for (int i = 0; i < 40; ++i) {
    const f32 mid = (a + deepest) / 2;
    if (gap(mid) <= 0) deepest = mid;
    else a = mid;
  }
  *first = a;
  return true;
}

// The swept-shape box of a cast in a part's frame.
void castBoundsLocal(ZeGeometry* bounds, const ZeVector3& start, const ZeVector3& move, const ZeGeometry* shape) {
  if (!bounds) return;
  if (shape->mType == ZeGeometry::kKindSphere) {
    const ZeSphere& s = cs::sphereOf(shape);
    if (bounds->mType == ZeGeometry::kKindCapsule) {
      const ZeVector3 c = start + cs::centreOf(s);
      cs::capsuleOf(bounds) = ZeCapsule(c, c + move, s.radius());
    } else if (bounds->mType == ZeGeometry::kKindAABB) {
      cs::boxOf(bounds) = sCollision::getSphereCastBox(start, move, s);
    }
  } else if (bounds->mType == ZeGeometry::kKindAABB) {
    cs::boxOf(bounds) = sCollision::getCapsuleCastBox(start, move, cs::capsuleOf(shape));
  }
}

// Moves a cast into a part's frame: start and shape offsets through `startInv`,
// the end through `endInv`.
void castToLocal(ZeGeometry* bounds, sCollision::ScrColInfoBasic* info, const ZeMatrix& startInv,
                 const ZeMatrix& endInv) {
  info->mLocalStart = cs::mapPoint(info->mStart, startInv);
  info->mLocalMove = cs::mapPoint(info->mStart + info->mMove, endInv) - info->mLocalStart;
  if (info->mpShape->mType == ZeGeometry::kKindSphere) {
    const ZeSphere& s = cs::sphereOf(info->mpShape);
    cs::sphereOf(info->mpLocalShape) = ZeSphere(cs::mapDir(cs::centreOf(s), startInv), s.radius());
  } else if (info->mpShape->mType == ZeGeometry::kKindCapsule) {
    const ZeCapsule& c = cs::capsuleOf(info->mpShape);
    cs::capsuleOf(info->mpLocalShape) = ZeCapsule(cs::mapDir(c.p0, startInv), cs::mapDir(c.p1, startInv), c.r);
  }
  castBoundsLocal(bounds, info->mLocalStart, info->mLocalMove, info->mpLocalShape);
}

void castCopy(sCollision::ScrColInfoBasic* info) {
  info->mLocalStart = info->mStart;
  info->mLocalMove = info->mMove;
  if (info->mpShape->mType == ZeGeometry::kKindSphere) cs::sphereOf(info->mpLocalShape) = cs::sphereOf(info->mpShape);
  else if (info->mpShape->mType == ZeGeometry::kKindCapsule)
    cs::capsuleOf(info->mpLocalShape) = cs::capsuleOf(info->mpShape);
}

// What every accepted cast hit records besides its own fields.
void keepCastHit(sCollision::ScrColInfoCastConvex* rec, const sCollision::HitRecord& hit, const ZeContact& contact,
                 const ZeVector3& reference, const ZeVector3& n, f32 offset) {
  rec->setCastContact(rec->mLocalMove, contact, reference, hit.mMoving != 0, hit.mEnd);
  rec->mHitPoint = contact.point;
  rec->mHitNormal = contact.normal;
  rec->mHitPlane = ZePlane(n, offset);
  rec->mSavedStart = rec->mLocalStart;
  rec->mSavedMove = rec->mLocalMove;
  rec->mCastHit = 1;
  rec->mNodeOverlap = 0;
  rec->mHit = hit;
}

}  // namespace

u32 sCollision::sphereCastToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  const ZeMatrix inv = ZeGeomMath::inverse(hit.mEnd);
  castToLocal(bounds, info, inv, inv);
  return 0;
}

u32 sCollision::sphereCastToLocalMoving(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  castToLocal(bounds, info, ZeGeomMath::inverse(hit.mStart), ZeGeomMath::inverse(hit.mEnd));
  return 0;
}

u32 sCollision::sphereCastCopy(ZeGeometry*, HitRecord&, ScrColInfoBasic* info) {
  castCopy(info);
  return 0;
}

u32 sCollision::capsuleCastToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  const ZeMatrix inv = ZeGeomMath::inverse(hit.mEnd);
  castToLocal(bounds, info, inv, inv);
  return 0;
}

u32 sCollision::capsuleCastToLocalMoving(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  castToLocal(bounds, info, ZeGeomMath::inverse(hit.mStart), ZeGeomMath::inverse(hit.mEnd));
  return 0;
}

u32 sCollision::capsuleCastCopy(ZeGeometry*, HitRecord&, ScrColInfoBasic* info) {
  castCopy(info);
  return 0;
}

u32 sCollision::sphereCastNearest(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoCastConvex*>(info);
  const ZeSphere& sphere = cs::sphereOf(rec->mpLocalShape);
  const ZeVector3 c = rec->mLocalStart + cs::centreOf(sphere);
  const ZeVector3& m = rec->mLocalMove;
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  ZeVector3 n;
  tri.getNormal(n);
  ZeContact contact;
  u8 edge = 0;
  if (!sweepSphereTriangle(tri, c, m, sphere.radius(), &edge, &contact)) return 0;
  const f32 offset = -n.dot(tri.p0);
  if (contact.time != 0) {
    const f32 f = contact.time / m.length();
    if (!rec->acceptFraction(f, contact.normal, n)) return 0;
    keepCastHit(rec, hit, contact, c, n, offset);
    rec->mNearestParam = f;
  } else {
    const bool front = n.dot(c) + offset > 0;
    const QueryInfo& q = rec->mpQueryInfo ? *rec->mpQueryInfo : QueryInfo::kDefault;
    if (q.mFrontSide && !front) return 0;
    const f32 depth = contact.distance - kStartContactBack;
    bool accept;
    if (rec->mEdge) accept = edge == 0 || depth < rec->mNearestDist;
    else accept = edge == 0 ? depth < rec->mNearestDist : rec->mNearestParam != 0;
    if (!accept) return 0;
    rec->mNearestDist = depth;
    contact.distance = depth;
    keepCastHit(rec, hit, contact, c, n, offset);
    rec->mNearestParam = 0;
    rec->mBack = front ? 0 : 1;
  }
  rec->mTouched = 1;
  rec->mEdge = edge;
  return 1;
}

namespace {

// Whether the capsule moved by `shift` touches the triangle with an axis
// point in front of its plane (n, offset).
bool touchesFromFront(const ZeCapsule& capsule, const ZeTriangle& tri, const ZeVector3& shift, const ZeVector3& n,
                      f32 offset) {
  const ZeSegment axis(capsule.p0 + shift, capsule.p1 + shift);
  ZeVector3 point = axis.a;
  if (capsule.p0 != capsule.p1) {
    ZeContact rec;
    f32 along = 0;
    ZeGeom::contactTriangleSegment(tri, axis, &rec, &along);
    axis.pointAtDistance(point, along);
  }
  return n.dot(point) + offset >= 0;
}

}  // namespace

u32 sCollision::capsuleCastNearest(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoCastConvex*>(info);
  const ZeCapsule& local = cs::capsuleOf(rec->mpLocalShape);
  const ZeVector3 p0 = rec->mLocalStart + local.p0, p1 = rec->mLocalStart + local.p1;
  const f32 r = local.r;
  const ZeVector3& m = rec->mLocalMove;
  const ZeVector3 mh = cs::unitOrKeep(m);
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  ZeVector3 n;
  tri.getNormal(n);
  const f32 offset = -n.dot(tri.p0);
  const ZeCapsule capsule(p0, p1, r);
  if (cs::isZero(mh) || n.dot(mh) <= 0) {
    f32 x, s = 0;
    if (p0 == p1) {
      x = n.dot(p0) + offset;
    } else {
      ZeContact c;
      ZeGeom::contactTriangleSegment(tri, ZeSegment(p0, p1), &c, &s);
      x = c.distance;
    }
    if (std::fabs(x) <= r + kCapsuleStartSlack) {
      ZeVector3 axisPoint = p0;
      if (p0 != p1) ZeSegment(p0, p1).pointAtDistance(axisPoint, s);
      if (n.dot(axisPoint) + offset < 0) return 0;
      ZeContact contact;
      if (!ZeGeom::contactTriangleCapsule(tri, capsule, &contact, nullptr)) return 0;
      const f32 d = std::min(contact.distance, 0.0f);
      if (!(d < rec->mNearestDist)) return 0;
      contact.distance = d - kStartContactBack;
      contact.time = 0;
      keepCastHit(rec, hit, contact, p0, n, offset);
      rec->mNearestParam = 0;
      rec->mNearestDist = contact.distance;
      rec->mEdge = 0;
      rec->mTouched = 1;
      return 1;
    }
  }
  if (m.lengthSq() < kCapsuleMoveSq) return 0;
  ZeContact contact;
  f32 travel = 0;
  if (!sweepCapsuleTriangle(capsule, tri, m, rec->mNearestParam, &travel, &contact)) return 0;
  // A capsule moving away from the front face (n·m > 0) can still run into
  // the triangle beside an edge, where it rises more slowly than it closes
  // in; where two such triangles meet in a fold neither face saw it coming.
  // Such a hit counts when it comes during the move and from the front: the
  // axis point that touches lies in front of the plane. Touching at the start
  // and passing through from behind stay one-sided.
  if (n.dot(mh) > 0 && (travel <= 0 || !touchesFromFront(capsule, tri, m * (travel / m.length()), n, offset)))
    return 0;
  const f32 f = travel / m.length();
  if (!rec->acceptFraction(f, contact.normal, n)) return 0;
  const u8 edge = ZeGeom::triangleRegion(tri, contact.point) != 0 ? 1 : 0;
  contact.time = travel;
  keepCastHit(rec, hit, contact, p0, n, offset);
  rec->mEdge = edge;
  rec->mNearestParam = f;
  rec->mTouched = 1;
  return 1;
}

bool sCollision::sweepCapsuleTriangle(const ZeCapsule& capsule, const ZeTriangle& tri, const ZeVector3& m, f32 limit,
                                      f32* travel, ZeContact* out) {
  if (ZeGeom::contactTriangleCapsule(tri, capsule, out, nullptr)) {
    *travel = 0;
    out->time = 0;
    return true;
  }
  if (m.lengthSq() < kCapsuleSweepMoveSq) return false;
  ZeGeomCapsule moving;
  moving.mCapsule = capsule;
  ZeGeomTriangle other;
  other.mTriangle = tri;
  ZeContact onX, onY;
  if (!ZeCollisionGjk::linearCast(ZeMatrix(), ZeGeomMath::translation(m), &moving, &other, &onX, &onY)) return false;
  const f32 v = onX.time;
  if (v > limit) return false;
  // Refine: the axis point that meets the triangle first is swept as a sphere.
  const ZeCapsule moved(capsule.p0 + m * v, capsule.p1 + m * v, capsule.r);
  ZeContact touch;
  ZeGeom::contactTriangleCapsule(tri, moved, nullptr, &touch);
  f32 along = 0;
  ZeGeom::closestOnSegmentToRay(ZeRay(touch.point, cs::unitOrKeep(m)), ZeSegment(moved.p0, moved.p1), &along);
  ZeVector3 centre;
  ZeSegment(capsule.p0, capsule.p1).pointAtDistance(centre, along);
  ZeContact sphere;
  const bool swept = ZeGeom::sweepSphereTriangle(ZeSphere(centre, capsule.r), tri, m, nullptr, &sphere);
  // The sphere from that one axis point meets the triangle first only when
  // the point was picked right; where the cast stopped short of the contact
  // (within 0.75) another axis point can reach it sooner, and the capsule
  // then ends inside the triangle, or the sphere passes it altogether.
  // Checked against the capsule itself: its gap to the triangle is convex in
  // the fraction of the move, so its first root is found by bisection.
  const f32 len = m.length();
  const f32 fraction = swept ? sphere.time / len : 1.0f;
  auto gap = [&](f32 f) {
    const ZeSegment axis(capsule.p0 + m * f, capsule.p1 + m * f);
    const f32 distSq = capsule.p0 == capsule.p1 ? ZeGeom::distSqPointTriangle(tri, axis.a)
                                                : ZeGeom::distSqSegmentTriangle(tri, axis);
    return std::sqrt(distSq) - capsule.r;
  };
  const f32 slack = kCapsuleSweepSlack * std::max(1.0f, capsule.r);
  if (swept && gap(fraction) >= -slack) {
    *travel = sphere.time;
    *out = sphere;
    return true;
  }
  f32 first = 0;
  if (!firstTouch(gap, v, std::min(fraction, 1.0f), slack, &first) || first > limit) return false;
  const ZeCapsule touching(capsule.p0 + m * first, capsule.p1 + m * first, capsule.r);
  ZeGeom::contactTriangleCapsule(tri, touching, out, nullptr);
  out->distance = 0;
  out->time = first * len;
  out->hit = 1;
  *travel = out->time;
  return true;
}

u32 sCollision::sphereDistance(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoCastConvex*>(info);
  const ZeSphere& sphere = cs::sphereOf(rec->mpLocalShape);
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  ZeContact contact;
  ZeGeom::contactTrianglePoint(tri, rec->mLocalStart + cs::centreOf(sphere), &contact);
  const f32 d = contact.distance;
  if (d > sphere.radius() || d > rec->mNearestDist) return 0;
  rec->mNearestDist = d;
  rec->mHit = hit;
  rec->mNodeOverlap = 0;
  return 1;
}

u32 sCollision::capsuleDistance(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoCastConvex*>(info);
  const ZeCapsule& local = cs::capsuleOf(rec->mpLocalShape);
  const ZeVector3 p0 = rec->mLocalStart + local.p0, p1 = rec->mLocalStart + local.p1;
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  f32 d;
  if (p0 == p1) {
    d = std::sqrt(ZeGeom::distSqPointTriangle(tri, p0));
  } else {
    d = std::sqrt(ZeGeom::distSqSegmentTriangle(tri, ZeSegment(p0, p1)));
  }
  if (d > local.r || d - local.r > rec->mNearestDist) return 0;
  rec->mNearestParam = 0;
  rec->mNearestDist = d - local.r;
  rec->mHit = hit;
  rec->mNodeOverlap = 0;
  return 1;
}

bool sCollision::isInsideTriangle(const ZeVector3& p, const ZeTriangle& tri, f32 tolerance) {
  ZeVector3 n;
  tri.getNormal(n);
  return isInsideTriangle(p, tri, n, tolerance);
}

bool sCollision::isInsideTriangle(const ZeVector3& p, const ZeTriangle& tri, const ZeVector3& n, f32 tolerance) {
  const ZeVector3* v[3] = {&tri.p0, &tri.p1, &tri.p2};
  for (int i = 0; i < 3; ++i) {
    const ZeVector3& a = *v[i];
    const ZeVector3& b = *v[(i + 1) % 3];
    if (n.dot((a - p).cross(b - a)) < -tolerance) return false;
  }
  return true;
}

bool sCollision::crossTriangle(const ZeTriangle& tri, const ZeSegment& segment, f32* fraction, ZeVector3* point) {
  ZePlane plane;
  ZePlane::setPoints(tri.p0, tri.p1, tri.p2, plane);
  ZeContact crossing;
  f32 w = 0;
  if (!ZeGeom::contactSegmentPlane(segment, plane, &w, &crossing)) return false;
  if (fraction) *fraction = w;
  if (point) *point = crossing.point;
  return isInsideTriangle(crossing.point, tri, kCrossInsideTolerance);
}
