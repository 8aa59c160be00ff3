// Triangle and frame callbacks of the segment, sphere and capsule checks and
// finds: what a hit is for each query, and how the query's local copy follows
// a part's frame; plus the swept-sphere test of one triangle.
#include "geometry/ZeGeom.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// Compared with the dot product of the whole segment and the normal, so it scales with length: a
// segment 10 long counts as parallel below a slope of about 1e-5.
constexpr f32 kSegmentParallel = 1.0e-4f;
constexpr f32 kNearestInsideTolerance = 0.1f;
// Limits a difference of squares, not a gap. In exact arithmetic it allows 1e-4 of distance at
// radius 0 but only about 5e-9 at radius 1.
constexpr f32 kTouchSq = 9.99999905e-9f;
// A squared length, so moves shorter than 0.01 are treated as standing still.
constexpr f32 kStaticMoveSq = 1.0e-4f;

}  // namespace

// Solves for the fraction t where the segment meets the triangle's plane, then checks that the
// point is inside. For a floor at y = 0 and a segment from y = 3 to y = -1, o is -4 and t is 0.75.
// Fractions survive the change of frame, so hits on different parts compare directly.
u32 sCollision::segmentNearest(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoFind*>(info);
  const ZeSegment& s = cs::segmentOf(rec->mpLocalShape);
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  ZeVector3 n;
  tri.getNormal(n);
  const f32 e = -n.dot(tri.p0);
  const ZeVector3 d = s.b - s.a;
  const f32 o = d.dot(n);
  // A positive o means the segment travels with the normal and meets the back face, which counts
  // only when the caller accepts it.
  if (!rec->mAcceptBack && o > 0) return 0;
  // Must come before the division below, which would blow up for a segment lying along the plane.
  if (std::fabs(o) < kSegmentParallel) return 0;
  const f32 t = -(n.dot(s.a) + e) / o;
  if (t < 0 || t > 1) return 0;
  ZeVector3 x = s.a + d * t;
  if (!isInsideTriangle(x, tri, n, kNearestInsideTolerance)) return 0;
  // Only a larger fraction is refused, so of two triangles met at the same t the later one is
  // kept.
  if (t > rec->mNearestParam) return 0;
  rec->mNearestParam = t;
  rec->mHit = hit;
  rec->mHitFound = 1;
  rec->mNodeOverlap = 0;
  // The tests above ran in the part's frame; triangle, point and normal go to world space together
  // before they are stored.
  if (hit.mMoving) {
    tri = ZeTriangle(cs::mapPoint(tri.p0, hit.mEnd), cs::mapPoint(tri.p1, hit.mEnd), cs::mapPoint(tri.p2, hit.mEnd));
    x = cs::mapPoint(x, hit.mEnd);
    n = cs::mapDir(n, hit.mEnd);
  }
  rec->mHitPlane.setNormalPoint(n, tri.p0);
  rec->mHitNormal = -cs::unitOrKeep(d);
  // Only an accepted crossing is kept as the record's point: the axis casts of
  // capsule fitting read it after the walk.
  rec->mHitPoint = x;
  if (HitInfo* report = rec->mpResult) {
    report->mHandle = hit.mHandle;
    report->mPart = hit.mPart;
    report->mpPartsInfo = hit.mpPartsInfo;
    report->mpTriangle = hit.mpTriangle;
    report->mpVertices = hit.mpVertices;
    report->mV[0] = tri.p0;
    report->mV[1] = tri.p1;
    report->mV[2] = tri.p2;
    report->mPoint = x;
    report->mPlane = rec->mHitPlane;
    report->mAway = rec->mHitNormal;
    // The report gets a distance along the segment, while the record keeps the fraction: length 4
    // at t = 0.75 is reported as 3.
    report->mParam = d.length() * t;
  }
  return 1;
}

u32 sCollision::segmentAnyHit(HitRecord& hit, ScrColInfoBasic* info) {
  const ZeSegment& s = cs::segmentOf(info->mpLocalShape);
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  ZeVector3 n;
  tri.getNormal(n);
  // Back faces are skipped whatever the caller wants, as this query has no accept-back setting. A
  // segment parallel to the face still goes on to crossTriangle.
  if ((s.b - s.a).dot(n) > 0) return 0;
  f32 fraction;
  ZeVector3 point;
  if (!crossTriangle(tri, s, &fraction, &point)) return 0;
  info->mHitFound = 1;
  info->mHit = hit;
  return 1;
}

u32 sCollision::sphereTouch(HitRecord& hit, ScrColInfoBasic* info) {
  const ZeSphere& sphere = cs::sphereOf(info->mpLocalShape);
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  if (ZeGeom::distSqPointTriangle(tri, cs::centreOf(sphere)) - sphere.radius() * sphere.radius() > kTouchSq) return 0;
  info->mHitFound = 1;
  info->mHit = hit;
  return 1;
}

u32 sCollision::capsuleTouch(HitRecord& hit, ScrColInfoBasic* info) {
  const ZeCapsule& capsule = cs::capsuleOf(info->mpLocalShape);
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  if (!ZeGeom::testTriangleCapsule(tri, capsule)) return 0;
  info->mHitFound = 1;
  info->mHit = hit;
  return 1;
}

// Ranks triangles by distance from the sphere's centre to their plane, from either side. The
// stored point is the foot on that plane, which can lie outside the triangle when the sphere only
// touches an edge.
u32 sCollision::sphereNearestPlane(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoFind*>(info);
  const ZeSphere& sphere = cs::sphereOf(rec->mpLocalShape);
  const ZeVector3 c = cs::centreOf(sphere);
  const f32 r = sphere.radius();
  ZeTriangle tri;
  getTriangleLocal(hit, tri);
  ZeVector3 n;
  tri.getNormal(n);
  const f32 e = -n.dot(tri.p0);
  const f32 f = n.dot(c) + e;
  // mNearestDist keeps its sign, so both sides need fabs. This cheap plane test also spares most
  // far triangles the full overlap test.
  if (std::fabs(f) > r || std::fabs(f) > std::fabs(rec->mNearestDist)) return 0;
  if (!ZeGeom::testTriangleSphere(tri, sphere)) return 0;
  rec->mHitPoint = cs::mapPoint(c - n * f, hit.mEnd);
  rec->mHitPlane = ZePlane(n, e);
  rec->mNearestDist = f;
  rec->mNearestParam = 0;
  rec->mHitFound = 1;
  rec->mNodeOverlap = 0;
  rec->mHit = hit;
  return 1;
}

// Always starts from the world segment, not the previous local one, so entering part after part
// adds up no rounding error. The bounds are refitted too, or the walk would search the part with a
// shape in the wrong frame.
u32 sCollision::segmentToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  const ZeMatrix inv = ZeGeomMath::inverse(hit.mEnd);
  const ZeSegment& world = cs::segmentOf(info->mpShape);
  ZeSegment& local = cs::segmentOf(info->mpLocalShape);
  local = ZeSegment(cs::mapPoint(world.a, inv), cs::mapPoint(world.b, inv));
  if (bounds) {
    if (bounds->mType == ZeGeometry::kKindLineSegment) cs::segmentOf(bounds) = local;
    else if (bounds->mType == ZeGeometry::kKindAABB) cs::boxOf(bounds) = cs::boxAround(local.a, local.b, 0, 0);
  }
  return 0;
}

u32 sCollision::sphereToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  const ZeMatrix inv = ZeGeomMath::inverse(hit.mEnd);
  const ZeSphere& world = cs::sphereOf(info->mpShape);
  ZeSphere& local = cs::sphereOf(info->mpLocalShape);
  // The radius is carried over unscaled, which fits only frames without scale.
  local = ZeSphere(cs::mapPoint(cs::centreOf(world), inv), world.radius());
  if (bounds) {
    const ZeVector3 c = cs::centreOf(local);
    const f32 r = local.radius();
    if (bounds->mType == ZeGeometry::kKindCapsule) cs::capsuleOf(bounds) = ZeCapsule(c, c, r);
    else if (bounds->mType == ZeGeometry::kKindAABB) cs::boxOf(bounds) = cs::boxAround(c, c, r, r);
  }
  return 0;
}

u32 sCollision::capsuleToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  const ZeMatrix inv = ZeGeomMath::inverse(hit.mEnd);
  const ZeCapsule& world = cs::capsuleOf(info->mpShape);
  ZeCapsule& local = cs::capsuleOf(info->mpLocalShape);
  local = ZeCapsule(cs::mapPoint(world.p0, inv), cs::mapPoint(world.p1, inv), world.r);
  if (bounds && bounds->mType == ZeGeometry::kKindAABB) cs::boxOf(bounds) = cs::boxAround(local.p0, local.p1, local.r, local.r);
  return 0;
}

// As a leave callback this undoes segmentToLocal, so triangles tested after the part see the world
// segment again. The bounds are not restored here.
u32 sCollision::segmentCopy(ZeGeometry*, HitRecord&, ScrColInfoBasic* info) {
  cs::segmentOf(info->mpLocalShape) = cs::segmentOf(info->mpShape);
  return 0;
}

u32 sCollision::sphereCopy(ZeGeometry*, HitRecord&, ScrColInfoBasic* info) {
  cs::sphereOf(info->mpLocalShape) = cs::sphereOf(info->mpShape);
  return 0;
}

u32 sCollision::capsuleCopy(ZeGeometry*, HitRecord&, ScrColInfoBasic* info) {
  cs::capsuleOf(info->mpLocalShape) = cs::capsuleOf(info->mpShape);
  return 0;
}

// Tests one triangle against a sphere at c moving by m. Both outputs are written only on a hit;
// edge may be null, but out may not.
bool sCollision::sweepSphereTriangle(const ZeTriangle& tri, const ZeVector3& c, const ZeVector3& m, f32 r, u8* edge,
                                     ZeContact* out) {
  ZePlane plane;
  ZePlane::setPoints(tri.p0, tri.p1, tri.p2, plane);
  // Rejects only a sphere wholly behind the face; one that straddles the plane goes on.
  if (plane.distance(c) < -r) return false;
  ZeContact contact;
  // Too short a move gives no reliable direction, so the closest point is used instead. A centre
  // 0.8 away with radius 1 yields distance -0.2 and time 0, the form castWith reads as a contact
  // at the start.
  if (m.lengthSq() < kStaticMoveSq) {
    ZeGeom::contactTrianglePoint(tri, c, &contact);
    if (contact.distance > r) return false;
    contact.normal = -contact.normal;
    contact.distance -= r;
    contact.time = 0;
  } else {
    // A sphere moving away from the face cannot hit it; a move parallel to it is still swept,
    // since it may strike an edge.
    if (m.dot(plane.n) > 0) return false;
    if (!ZeGeom::sweepSphereTriangle(ZeSphere(c, r), tri, m, nullptr, &contact)) return false;
  }
  if (edge) *edge = ZeGeom::triangleRegion(tri, contact.point) != 0 ? 1 : 0;
  *out = contact;
  return true;
}
