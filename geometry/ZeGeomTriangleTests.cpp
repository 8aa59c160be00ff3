// Triangle overlap and contact tests against spheres, capsules, boxes and
// other triangles.
#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

namespace ZeGeom {

// Works on squared distances, so no square root is taken. A sphere that just touches counts as
// overlapping: with radius 2 and its centre 2 away, 4 - 4 = 0 passes.
bool testTriangleSphere(const ZeTriangle& tri, const ZeSphere& sphere) {
  ZeVector3 c{sphere.c.x, sphere.c.y, sphere.c.z};
  return distSqPointTriangle(tri, c) - sphere.radius() * sphere.radius() <= kDegenerateSq;
}

bool testTriangleCapsule(const ZeTriangle& tri, const ZeCapsule& capsule) {
  // A capsule whose ends coincide has no axis to measure along, so it is tested as a sphere at p0.
  if ((capsule.p1 - capsule.p0).lengthSq() < kDegenerateSq)
    return testTriangleSphere(tri, ZeSphere(capsule.p0, capsule.r));
  return distSqSegmentTriangle(tri, ZeSegment(capsule.p0, capsule.p1)) - capsule.r * capsule.r <= kDegenerateSq;
}

bool testTriangleAABB(const ZeTriangle& tri, const ZeAABB& box) {
  // Separating-axis test with the box centre moved to the origin, so on any axis the box projects
  // to the symmetric range -rho to rho.
  ZeVector3 c = (box.min + box.max) * 0.5f, h = box.max - c;
  ZeVector3 v[3] = {tri.p0 - c, tri.p1 - c, tri.p2 - c};
  ZeVector3 f[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  const ZeVector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const ZeVector3& e : axes) {
    for (const ZeVector3& edge : f) {
      // An edge parallel to e gives a zero cross product. All projections and rho are then 0,
      // neither comparison holds, and the axis separates nothing, so it needs no special case.
      ZeVector3 a = e.cross(edge);
      f32 p0 = a.dot(v[0]), p1 = a.dot(v[1]), p2 = a.dot(v[2]);
      f32 lo = std::min(p0, std::min(p1, p2)), hi = std::max(p0, std::max(p1, p2));
      // Half-width of the box along a: h = (1, 2, 3) and a = (0, -1, 1) give 0 + 2 + 3 = 5.
      f32 rho = h.x * std::fabs(a.x) + h.y * std::fabs(a.y) + h.z * std::fabs(a.z);
      if (lo > rho || hi < -rho) return false;
    }
  }
  // The box's three face normals are the next axes; on them the test is a comparison of bounds.
  ZeAABB triBox(ZeGeomMath::vmin(ZeGeomMath::vmin(tri.p0, tri.p1), tri.p2),
                ZeGeomMath::vmax(ZeGeomMath::vmax(tri.p0, tri.p1), tri.p2));
  if (!testAABBAABB(triBox, box)) return false;
  // The last axis is the triangle's own normal: the box must reach the plane through p0.
  ZeVector3 n = ZeGeomMath::normalizeOrKeep(f[0].cross(f[1]));
  return testAABBPlane(box, n, n.dot(tri.p0));
}

bool testTriangleOBB(const ZeTriangle& tri, const ZeOBB& box) {
  ZeTriangle local(ZeGeomMath::toFramePoint(tri.p0, box.m), ZeGeomMath::toFramePoint(tri.p1, box.m),
                   ZeGeomMath::toFramePoint(tri.p2, box.m));
  // In its own frame the oriented box spans -h to h, so the axis-aligned test applies unchanged.
  return testTriangleAABB(local, ZeAABB(-box.h, box.h));
}

namespace {

// Looks one way only, at the edges of edgesOf against the face of target, so the coplanar case
// calls it in both orders.
bool anyEdgeMeets(const ZeTriangle& target, const ZeTriangle& edgesOf) {
  const ZeSegment edges[3] = {{edgesOf.p0, edgesOf.p1}, {edgesOf.p0, edgesOf.p2}, {edgesOf.p1, edgesOf.p2}};
  for (const ZeSegment& e : edges)
    if (intersectSegmentTriangle(target, e, nullptr)) return true;
  return false;
}

}  // namespace

bool testTriangleTriangle(const ZeTriangle& a, const ZeTriangle& b) {
  ZeVector3 na, nb;
  a.getNormal(na);
  b.getNormal(nb);
  if (na.dot(nb) >= 0.9999999f) {
    // Coplanar, facing the same way: B's edges against A, and A's against B,
    // so that a triangle lying wholly inside the other is found too.
    return anyEdgeMeets(a, b) || anyEdgeMeets(b, a);
  }
  // Signed heights of B's corners over A's plane. Only three strictly equal signs rule out
  // contact; a corner at height 0 lets the test go on.
  f32 d0 = na.dot(b.p0 - a.p0), d1 = na.dot(b.p1 - a.p0), d2 = na.dot(b.p2 - a.p0);
  if ((d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0)) return false;
  ZeVector3 p = b.p0, j = b.p1;
  bool first = true;
  const ZeVector3* edges[3][2] = {{&b.p0, &b.p1}, {&b.p0, &b.p2}, {&b.p1, &b.p2}};
  for (const auto& e : edges) {
    ZeVector3 d = *e[1] - *e[0];
    f32 k = na.dot(d);
    // An edge that hardly changes height runs along the plane, and dividing by k would give a
    // meaningless crossing.
    if (std::fabs(k) < kParallel) continue;
    // Fraction of the edge at which the height reaches 0: from height 2 to -2, k is -4 and f is -2
    // / -4 = 0.5.
    f32 f = -na.dot(*e[0] - a.p0) / k;
    if (f < 0 || f > 1) continue;
    ZeVector3 crossing = *e[0] + ZeGeomMath::normalizeOrKeep(d) * (f * d.length());
    if (first) p = crossing;
    j = crossing;
    first = false;
  }
  if (testTrianglePoint(a, p) || testTrianglePoint(a, j)) return true;
  const ZeSegment edgesA[3] = {{a.p0, a.p1}, {a.p0, a.p2}, {a.p1, a.p2}};
  // A stretch this short has no usable direction, so it is compared with A's edges as a point.
  if ((p - j).lengthSq() < kShortLength) {
    for (const ZeSegment& e : edgesA)
      if (distSqPointSegment(e, p) < kTouch) return true;
    return false;
  }
  ZeSegment pj(p, j);
  for (const ZeSegment& e : edgesA)
    if (distSqSegmentSegment(pj, e) < kTouch) return true;
  return false;
}

bool contactTriangleSphere(const ZeTriangle& tri, const ZeSphere& sphere, ZeContact* sphereRec, ZeContact* triRec) {
  ZeContact t;
  ZeVector3 c{sphere.c.x, sphere.c.y, sphere.c.z};
  contactTrianglePoint(tri, c, &t);
  // Negative when the sphere reaches past the triangle: radius 2 with the centre 1.5 away gives
  // -0.5. The records are filled whatever the result, and either may be null.
  f32 sep = t.distance - sphere.radius();
  if (triRec) triRec->store(t.point, t.normal, sep, t.time, t.hit);
  // Steps back from the centre against the triangle's normal to the sphere's surface point, and
  // reverses the normal for this side.
  if (sphereRec) sphereRec->store(c - t.normal * sphere.radius(), -t.normal, sep, 0, 0);
  return sep < kTouch;
}

bool contactTriangleCapsule(const ZeTriangle& tri, const ZeCapsule& capsule, ZeContact* capsuleRec,
                            ZeContact* triRec) {
  if ((capsule.p1 - capsule.p0).lengthSq() < kDegenerateSq)
    return contactTriangleSphere(tri, ZeSphere(capsule.p0, capsule.r), capsuleRec, triRec);
  ZeContact t;
  f32 s = 0;
  contactTriangleSegment(tri, ZeSegment(capsule.p0, capsule.p1), &t, &s);
  f32 sep = t.distance - capsule.r;
  if (triRec) triRec->store(t.point, t.normal, sep, t.time, t.hit);
  if (capsuleRec)
    capsuleRec->store(
        capsule.p0 + ZeGeomMath::normalizeOrKeep(capsule.p1 - capsule.p0) * s - t.normal * capsule.r,
        -t.normal, sep, 0, 0);
  return sep < kTouch;
}

}  // namespace ZeGeom
