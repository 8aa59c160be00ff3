// Closest features: the closest points of two triangles and the nearest
// point of a possibly degenerate triangle to a point.
#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

namespace ZeGeom {

namespace {

// Bit k set: edge k (p0p1, p1p2, p2p0) shorter than 2^-23 squared.
u32 degenerateEdges(const ZeTriangle& t) {
  u32 bits = 0;
  if ((t.p1 - t.p0).lengthSq() < kShortLength) bits |= 1;
  if ((t.p2 - t.p1).lengthSq() < kShortLength) bits |= 2;
  if ((t.p0 - t.p2).lengthSq() < kShortLength) bits |= 4;
  return bits;
}

const ZeVector3& corner(const ZeTriangle& t, int i) { return i == 0 ? t.p0 : i == 1 ? t.p1 : t.p2; }

}  // namespace

// Separated triangles are nearest either between two edges or between a corner and the other
// triangle, so nine edge pairs and then six corner tests compete for the smallest distance. pa
// stays on t1 and pb on t2 throughout.
bool closestTriangleTriangle(const ZeTriangle& t1, const ZeTriangle& t2, ZeContact* out1, ZeContact* out2) {
  f32 best = FLT_MAX;
  ZeVector3 pa = t1.p0, pb = t2.p0;
  ZePlane plane1, plane2;
  ZePlane::setPoints(t1.p0, t1.p1, t1.p2, plane1);
  ZePlane::setPoints(t2.p0, t2.p1, t2.p2, plane2);
  u32 flags1 = degenerateEdges(t1), flags2 = degenerateEdges(t2);
  for (int i = 0; i < 3; ++i) {
    ZeSegment ei(corner(t1, i), corner(t1, (i + 1) % 3));
    bool di = flags1 & (1u << i);
    for (int j = 0; j < 3; ++j) {
      ZeSegment ej(corner(t2, j), corner(t2, (j + 1) % 3));
      bool dj = flags2 & (1u << j);
      ZeVector3 qa = ei.a, qb = ej.a;
      f32 s = 0, t = 0, distSq;
      // An edge flagged as too short is treated as its start point, since it has no direction for
      // the segment queries.
      if (di && dj) {
        distSq = (qb - qa).lengthSq();
      } else if (di) {
        distSq = distSqPointSegment(ej, qa, &t);
        ej.pointAtDistance(qb, t);
      } else if (dj) {
        distSq = distSqPointSegment(ei, qb, &s);
        ei.pointAtDistance(qa, s);
      } else {
        distSq = distSqSegmentSegment(ei, ej, &s, &t);
        ei.pointAtDistance(qa, s);
        ej.pointAtDistance(qb, t);
      }
      // The root is needed because best is later compared with rec.distance, which is not squared.
      f32 dist = std::sqrt(distSq);
      if (dist < best) {
        best = dist;
        pa = qa;
        pb = qb;
      }
    }
  }
  // A triangle without a usable normal has no face to test; its edges were already covered above.
  if (plane2.n.lengthSq() > kDegenerateSq) {
    for (int i = 0; i < 3; ++i) {
      ZeContact rec;
      contactTrianglePoint(t2, corner(t1, i), &rec);
      if (rec.distance < best) {
        best = rec.distance;
        pa = corner(t1, i);
        pb = rec.point;
      }
    }
  }
  if (plane1.n.lengthSq() > kDegenerateSq) {
    for (int i = 0; i < 3; ++i) {
      ZeContact rec;
      contactTrianglePoint(t1, corner(t2, i), &rec);
      if (rec.distance < best) {
        best = rec.distance;
        pa = rec.point;
        pb = corner(t2, i);
      }
    }
  }
  ZeVector3 d = pb - pa;
  f32 len = d.length();
  // A gap this small is kept unnormalised rather than divided by a length near zero.
  ZeVector3 n = len < kShortLength ? d : d * (1.0f / len);
  bool touching = len < kShortLength;
  if (out1) {
    out1->point = pa;
    out1->normal = n;
    out1->distance = len;
    out1->time = 0;
    out1->hit = touching;
  }
  if (out2) {
    out2->point = pb;
    out2->normal = -n;
    out2->distance = len;
    out2->time = 0;
    out2->hit = touching;
  }
  return touching;
}

void closestTrianglePoint(ZeContact* out, const ZeTriangle& tri, const ZeVector3& p) {
  u32 flags = degenerateEdges(tri);
  ZeVector3 point;
  if (flags == 0 || flags == 7) {
    ZeVector3 n;
    tri.getNormal(n);
    if (n.length() >= kShortLength) {
      contactTrianglePoint(tri, p, out);
      return;
    }
    point = tri.p0;
  } else {
    ZeSegment seg;
    // Each case picks an edge that is not flagged. With p0 and p1 together flags is 1 and p2 to p1
    // is used; with edges 0 and 1 short it is 3, leaving only p0 to p2.
    switch (flags) {
      case 1: seg = {tri.p2, tri.p1}; break;
      case 2: seg = {tri.p0, tri.p1}; break;
      case 3: seg = {tri.p0, tri.p2}; break;
      case 4: seg = {tri.p1, tri.p0}; break;
      case 5: seg = {tri.p1, tri.p2}; break;
      default: seg = {tri.p0, tri.p1}; break;
    }
    f32 t = 0;
    distSqPointSegment(seg, p, &t);
    seg.pointAtDistance(point, t);
  }
  if (!out) return;
  out->point = point;
  // The normal points from p towards the triangle.
  out->normal = ZeGeomMath::normalizeOrKeep(point - p);
  out->distance = (point - p).length();
  out->time = 0;
}

}  // namespace ZeGeom
