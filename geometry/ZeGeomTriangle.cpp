// Triangle and plane shapes, the triangle region code and the triangle's
// point and segment queries.
#include "geometry/ZeGeomTriangle.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomPlane.h"

ZE_DTI_DEFINE(ZeGeomTriangle, ZeGeomConvex, 0, 0)

void ZeGeomTriangle::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addMember(this, "mTriangle", ZeProperty::kTriangle, &mTriangle);
}
ZE_DTI_DEFINE(ZeGeomPlane, ZeGeomConvex, 0, 0)

void ZeGeomPlane::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addAccessor<&ZeGeomPlane::getPlaneValue, &ZeGeomPlane::setPlaneValue>(this, "mPlane",
                                                                              ZeProperty::kPlane);
}

const ZeVector4* ZeGeomPlane::getPlaneValue(ZeVector4* buffer) {
  *buffer = ZeVector4(mPlane.n.x, mPlane.n.y, mPlane.n.z, mPlane.e);
  return buffer;
}

void ZeGeomPlane::setPlaneValue(const ZeVector4& value) {
  mPlane = ZePlane({value.x, value.y, value.z}, value.w);
}

void ZeGeomTriangle::getAABB(ZeAABB& out) const {
  out.min = ZeGeomMath::vmin(ZeGeomMath::vmin(mTriangle.p0, mTriangle.p1), mTriangle.p2);
  out.max = ZeGeomMath::vmax(ZeGeomMath::vmax(mTriangle.p0, mTriangle.p1), mTriangle.p2);
}

void ZeGeomTriangle::getBoundingSphere(ZeSphere& out) const {
  ZeGeom::circumsphereTriangle(mTriangle.p0, mTriangle.p1, mTriangle.p2, out);
}

ZeVector3& ZeGeomTriangle::getSupport(ZeVector3& out, const ZeVector3& d) const {
  ZeVector3 dir = d.lengthSq() == 0.0f ? ZeVector3(1, 1, 1) : d;
  const ZeVector3* best = dir.dot(mTriangle.p0) > dir.dot(mTriangle.p1) ? &mTriangle.p0 : &mTriangle.p1;
  if (dir.dot(mTriangle.p2) > dir.dot(*best)) best = &mTriangle.p2;
  out = *best;
  return out;
}

void ZeGeomTriangle::scale(f32 factor) {
  mTriangle.p0 *= factor;
  mTriangle.p1 *= factor;
  mTriangle.p2 *= factor;
}

namespace ZeGeom {

namespace {

// Edges by region bit: 1 edge 01, 2 edge 20, 4 edge 12.
ZeSegment triangleEdge(const ZeTriangle& tri, u32 bit) {
  if (bit == 1) return {tri.p0, tri.p1};
  if (bit == 2) return {tri.p2, tri.p0};
  return {tri.p1, tri.p2};
}

u32 lowestBit(u32 code) { return code & (~code + 1); }

// The nearest point to x on the edges a region code names: one edge beyond a
// single edge line, both edges through the vertex in a vertex zone. At an
// obtuse corner the vertex zone of the barycentric signs reaches past the
// vertex's own Voronoi region, so the vertex itself is not always nearest.
f32 nearestOnRegionEdges(const ZeTriangle& tri, u32 code, const ZeVector3& x, ZeVector3* nearest) {
  f32 best = FLT_MAX;
  for (u32 bit : {1u, 2u, 4u}) {
    if (!(code & bit)) continue;
    ZeSegment edge = triangleEdge(tri, bit);
    f32 t = 0;
    f32 d = distSqPointSegment(edge, x, nearest ? &t : nullptr);
    if (d < best) {
      best = d;
      if (nearest) edge.pointAtDistance(*nearest, t);
    }
  }
  return best;
}

// The plane of the region and contact queries: normal unit((p2 - p0) × (p1 - p0)).
ZePlane triangleBackPlane(const ZeTriangle& tri) {
  ZePlane plane;
  plane.n = ZeGeomMath::normalizeOrKeep((tri.p2 - tri.p0).cross(tri.p1 - tri.p0));
  plane.e = -plane.n.dot(tri.p0);
  return plane;
}

// A zero-area triangle is classified against its longest edge: the edge's
// code between its ends, the end vertices' codes beyond them.
u32 degenerateRegion(const ZeTriangle& tri, const ZeVector3& x) {
  struct Edge {
    const ZeVector3* a;
    const ZeVector3* b;
    u32 code, codeA, codeB;
  };
  const Edge edges[3] = {
      {&tri.p0, &tri.p1, 1, 3, 5}, {&tri.p1, &tri.p2, 4, 5, 6}, {&tri.p2, &tri.p0, 2, 6, 3}};
  const Edge* best = &edges[0];
  f32 bestLen = -1;
  for (const Edge& e : edges) {
    f32 len = (*e.b - *e.a).lengthSq();
    if (len > bestLen) {
      bestLen = len;
      best = &e;
    }
  }
  if (bestLen < kDegenerateSq) return 3;
  f32 f = (x - *best->a).dot(*best->b - *best->a) / bestLen;
  return f < 0 ? best->codeA : f > 1 ? best->codeB : best->code;
}

// The triangle in double precision: its corners and the normal
// (p1 - p0) × (p2 - p0). On a sliver the single-precision determinant
// |e1|²|e2|² - (e1·e2)² cancels to rounding noise, and the region signs and
// the plane distance with it: points far beyond an edge came out inside.
struct TriangleFrame {
  using D3 = ZeGeomMath::Vec3d;
  D3 a, b, c, n;
  explicit TriangleFrame(const ZeTriangle& tri) : a(tri.p0), b(tri.p1), c(tri.p2), n((b - a).cross(c - a)) {}
  // The barycentric region code: the weights' numerators over |n|² are the
  // signed areas of the sub-triangles the point makes with each edge.
  u32 region(const ZeVector3& point) const {
    const D3 p(point);
    const double u = (p - a).cross(c - a).dot(n);  // weight of p1
    const double v = (b - a).cross(p - a).dot(n);  // weight of p2
    const double w = (b - p).cross(c - p).dot(n);  // weight of p0: 1 - u - v
    return 4 * (w < 0) + 2 * (u < 0) + 1 * (v < 0);
  }
  // Whether the point lies within every edge line or less than `slack`
  // beyond it. The edge function N·((b - a) × (x - a)) with the unit normal N
  // is that distance times the edge's length: bounded as it stands, the slack
  // grew past the shape on short edges (0.05 beyond an edge of 0.002).
  bool withinEdges(const ZeVector3& point, f32 slack) const {
    const D3 p(point);
    const double nn = std::sqrt(n.dot(n));
    const D3* corners[3] = {&a, &b, &c};
    for (u32 k = 0; k < 3; ++k) {
      const D3& from = *corners[k];
      const D3 edge = *corners[(k + 1) % 3] - from;
      if (edge.cross(p - from).dot(n) < -slack * nn * std::sqrt(edge.dot(edge))) return false;
    }
    return true;
  }
  // Signed distance from the plane of unit((p2 - p0) × (p1 - p0)) = -n/|n|.
  f32 backPlaneDistance(const ZeVector3& point) const { return f32(-(D3(point) - a).dot(n) / std::sqrt(n.dot(n))); }
};

}  // namespace

u32 triangleRegion(const ZeTriangle& tri, const ZeVector3& x) {
  if (isTriangleDegenerate(tri)) return degenerateRegion(tri, x);
  const u32 code = TriangleFrame(tri).region(x);
  // All three weights negative is rounding on a triangle barely above the
  // degeneracy bound: its longest edge decides, as for a zero-area one.
  return code == 7 ? degenerateRegion(tri, x) : code;
}

bool testTrianglePoint(const ZeTriangle& tri, const ZeVector3& x) {
  const ZeVector3* edges[3][2] = {{&tri.p0, &tri.p1}, {&tri.p1, &tri.p2}, {&tri.p2, &tri.p0}};
  for (const auto& e : edges)
    if (distSqPointSegment(ZeSegment(*e[0], *e[1]), x) < kDegenerateSq) return true;
  // A zero-area triangle has no inside beyond its edges.
  if (isTriangleDegenerate(tri)) return false;
  return TriangleFrame(tri).withinEdges(x, kTouch);
}

f32 distSqPointTriangle(const ZeTriangle& tri, const ZeVector3& x) {
  const u32 code = triangleRegion(tri, x);
  if (code != 0) return nearestOnRegionEdges(tri, code, x, nullptr);
  const f32 s = TriangleFrame(tri).backPlaneDistance(x);
  return s * s;
}

f32 distSqSegmentTriangle(const ZeTriangle& tri, const ZeSegment& segment) {
  ZePlane plane = triangleBackPlane(tri);
  f32 w = 0;
  if (contactSegmentPlane(segment, plane, &w, nullptr)) {
    ZeVector3 p = segment.a + ZeGeomMath::normalizeOrKeep(segment.b - segment.a) * w;
    if (testTrianglePoint(tri, p)) return 0;
  }
  u32 ra = triangleRegion(tri, segment.a), rb = triangleRegion(tri, segment.b);
  f32 best = FLT_MAX;
  const TriangleFrame frame(tri);
  for (const ZeVector3* end : {&segment.a, &segment.b}) {
    if ((end == &segment.a ? ra : rb) != 0) continue;
    const f32 s = frame.backPlaneDistance(*end);
    best = std::min(best, s * s);
  }
  // Every edge whose line an end lies beyond: both edges through the vertex of a vertex zone.
  for (u32 bit : {1u, 2u, 4u})
    if ((ra | rb) & bit) best = std::min(best, distSqSegmentSegment(segment, triangleEdge(tri, bit)));
  return best;
}

bool intersectSegmentTriangle(const ZeTriangle& tri, const ZeSegment& segment, ZeVector3* point) {
  ZePlane plane;
  ZePlane::setPoints(tri.p0, tri.p1, tri.p2, plane);
  // A degenerate segment is a point: no direction, so it takes the in-plane path.
  ZeVector3 u = (segment.b - segment.a).lengthSq() < kDegenerateSq
                    ? ZeVector3()
                    : ZeGeomMath::normalizeOrKeep(segment.b - segment.a);
  if (std::fabs(plane.n.dot(u)) < kTouch) {
    if (std::fabs(plane.distance(segment.a)) >= kTouch) return false;
    const ZeSegment edges[3] = {{tri.p0, tri.p1}, {tri.p1, tri.p2}, {tri.p0, tri.p2}};
    for (const ZeSegment& edge : edges) {
      f32 s = 0;
      if (distSqSegmentSegment(segment, edge, &s, nullptr) < kTouch) {
        if (point) segment.pointAtDistance(*point, s);
        return true;
      }
    }
    for (const ZeVector3* end : {&segment.a, &segment.b}) {
      if (testTrianglePoint(tri, *end)) {
        if (point) *point = *end;
        return true;
      }
    }
    return false;
  }
  f32 w = 0;
  if (!contactSegmentPlane(segment, plane, &w, nullptr)) return false;
  ZeVector3 p = segment.a + u * w;
  if (point) *point = p;
  return testTrianglePoint(tri, p);
}

bool contactTrianglePoint(const ZeTriangle& tri, const ZeVector3& x, ZeContact* rec) {
  ZePlane plane = triangleBackPlane(tri);
  u32 code = triangleRegion(tri, x);
  ZeVector3 point, normal;
  f32 distance;
  bool result;
  if (code == 0) {
    f32 s = plane.distance(x);
    result = std::fabs(s) < kTouch;
    point = result ? x : x - plane.n * s;
    normal = s < 0 && !result ? -plane.n : plane.n;
    distance = result ? 0 : std::fabs(s);
  } else {
    ZeVector3 q;
    nearestOnRegionEdges(tri, code, x, &q);
    f32 distSq = (x - q).lengthSq();
    result = distSq < kDegenerateSq;
    point = q;
    normal = result ? plane.n : ZeGeomMath::normalizeOrKeep(x - q);
    distance = result ? 0 : std::sqrt(distSq);
  }
  if (rec) {
    rec->point = point;
    rec->normal = normal;
    rec->distance = distance;
    rec->time = 0;
    rec->hit = 0;
  }
  return result;
}

namespace {

struct SegmentCandidate {
  ZeVector3 point, normal;
  f32 distance = FLT_MAX, along = 0;
};

// The nearest approach of the segment to one triangle feature (region code).
f32 featureDistSq(const ZeTriangle& tri, const ZeSegment& segment, u32 code, f32& along,
                  ZeVector3& featurePoint) {
  // An edge zone names its edge; a vertex zone both edges through the vertex.
  f32 best = FLT_MAX;
  for (u32 bit : {1u, 2u, 4u}) {
    if (!(code & bit)) continue;
    ZeSegment edge = triangleEdge(tri, bit);
    f32 s = 0, e = 0;
    f32 q = distSqSegmentSegment(segment, edge, &s, &e);
    if (q < best) {
      best = q;
      along = s;
      edge.pointAtDistance(featurePoint, e);
    }
  }
  return best;
}

}  // namespace

bool contactTriangleSegment(const ZeTriangle& tri, const ZeSegment& segment, ZeContact* rec, f32* alongOut) {
  ZePlane plane = triangleBackPlane(tri);
  const ZeVector3& a = segment.a;
  const ZeVector3& b = segment.b;
  ZeVector3 u = (b - a).lengthSq() < kDegenerateSq ? ZeVector3() : ZeGeomMath::normalizeOrKeep(b - a);
  auto write = [&](const ZeVector3& p, const ZeVector3& n, f32 distance, f32 time, u8 hit) {
    if (!rec) return;
    rec->point = p;
    rec->normal = n;
    rec->distance = distance;
    rec->time = time;
    rec->hit = hit;
  };
  if (std::fabs(plane.n.dot(u)) < kTouch && std::fabs(plane.distance(a)) < kTouch) {
    u32 ra = triangleRegion(tri, a), rb = triangleRegion(tri, b);
    if (ra == 0 || rb == 0) {
      write(ra == 0 ? a : b, plane.n, 0, 0, 1);
      if (alongOut) *alongOut = 0;
      return true;
    }
    f32 best = FLT_MAX, bestAlong = 0;
    ZeVector3 edgePoint, segPoint;
    for (u32 bit : {1u, 4u, 2u}) {
      ZeSegment edge = triangleEdge(tri, bit);
      f32 s = 0, e = 0;
      f32 q = distSqSegmentSegment(segment, edge, &s, &e);
      if (q < best) {
        best = q;
        bestAlong = s;
        edge.pointAtDistance(edgePoint, e);
        segment.pointAtDistance(segPoint, s);
      }
    }
    bool touching = best < kTouch;
    if (rec) {
      rec->point = edgePoint;
      rec->normal = touching ? -u : ZeGeomMath::normalizeOrKeep(segPoint - edgePoint);
      rec->distance = touching ? 0 : std::sqrt(best);
      rec->hit = touching;
    }
    if (alongOut) *alongOut = bestAlong;
    return touching;
  }
  ZeContact crossing;
  f32 w = 0;
  if (contactSegmentPlane(segment, plane, &w, &crossing)) {
    u32 code = triangleRegion(tri, crossing.point);
    if (code == 0) {
      write(crossing.point, crossing.normal, 0, w, 0);
      if (alongOut) *alongOut = w;
      return true;
    }
    f32 t = 0;
    ZeVector3 featurePoint, segPoint;
    f32 q = featureDistSq(tri, segment, code, t, featurePoint);
    segment.pointAtDistance(segPoint, t);
    if (alongOut) *alongOut = t;
    if (q < kDegenerateSq) {
      write(segPoint, plane.n, 0, 0, 1);
      return true;
    }
    write(featurePoint, ZeGeomMath::normalizeOrKeep(segPoint - featurePoint), std::sqrt(q), 0, 0);
    return false;
  }
  u32 ra = triangleRegion(tri, a), rb = triangleRegion(tri, b);
  SegmentCandidate best;
  f32 len = (b - a).length();
  for (int end = 0; end < 2; ++end) {
    const ZeVector3& p = end ? b : a;
    if ((end ? rb : ra) != 0) continue;
    f32 s = plane.distance(p);
    if (std::fabs(s) < best.distance) {
      best.distance = std::fabs(s);
      best.point = p - plane.n * s;
      best.normal = s < 0 ? -plane.n : plane.n;
      best.along = end ? len : 0;
    }
  }
  if (!(ra == 0 && rb == 0)) {
    for (int end = 0; end < 2; ++end) {
      u32 code = end ? rb : ra;
      // Both edges through the vertex of a vertex zone (see nearestOnRegionEdges).
      for (u32 bit : {lowestBit(code), code & ~lowestBit(code)}) {
        if (bit == 0) continue;
        f32 t = 0, e = 0;
        ZeSegment edge = triangleEdge(tri, bit);
        f32 q = std::sqrt(distSqSegmentSegment(segment, edge, &t, &e));
        if (end ? q <= best.distance : q < best.distance) {
          ZeVector3 edgePoint, segPoint;
          edge.pointAtDistance(edgePoint, e);
          segment.pointAtDistance(segPoint, t);
          best.distance = q;
          best.point = edgePoint;
          best.normal = ZeGeomMath::normalizeOrKeep(segPoint - edgePoint);
          best.along = t;
        }
      }
    }
  }
  write(best.point, best.normal, best.distance, best.along, 0);
  if (alongOut) *alongOut = best.along;
  return false;
}

bool contactPlanePoint(const ZePlane& plane, const ZeVector3& x, ZeContact* rec) {
  f32 s = plane.distance(x);
  if (rec) {
    rec->point = x - plane.n * s;
    rec->normal = plane.n;
    rec->distance = s;
  }
  return s <= kTouch;
}

}  // namespace ZeGeom
