// Bounding-volume fitting: planes, boxes around point sets, the principal-axis
// oriented box, the triangle circumsphere and the cone record.
#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

// Builds planes, boxes, a triangle's sphere and cones from points. A plane keeps a normal n and an
// offset e so that n.x + e = 0 on its surface; a normal too short to normalise is kept as it is.
// The oriented box takes its axes from the spread of the points, then compares itself with the
// axis-aligned box and keeps the smaller. The triangle sphere relies on isTriangleDegenerate to
// divert collinear corners before it intersects bisectors.
void ZePlane::setNormalPoint(const ZeVector3& m, const ZeVector3& p) {
  n = ZeGeomMath::normalizeOrKeep(m);
  e = -n.dot(p);
}

// The corner order picks the side n faces: (0,0,2), (1,0,2), (0,1,2) give n = (0,0,1) and e = -2.
// Coincident corners leave n zero.
void ZePlane::setPoints(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, ZePlane& out) {
  out.n = ZeGeomMath::normalizeOrKeep((p1 - p0).cross(p2 - p0));
  out.e = -out.n.dot(p0);
}

void ZeAABB::setFromPoints(const ZeVector3* points, u32 count) {
  *this = ZeAABB();
  // Growth starts from a default box, so earlier bounds do not leak in and a count of 0 leaves
  // that default.
  for (u32 i = 0; i < count; ++i) {
    min = ZeGeomMath::vmin(min, points[i]);
    max = ZeGeomMath::vmax(max, points[i]);
  }
}

void ZeOBB::setFromPoints(const ZeVector3* points, u32 count) {
  m = ZeMatrix();
  if (count == 0) {  // no points: a zero box at the origin
    h = {0, 0, 0};
    return;
  }
  f32 inv = 1.0f / f32(count);
  ZeVector3 mean;
  for (u32 i = 0; i < count; ++i) mean += points[i];
  mean *= inv;
  f32 cov[3][3] = {};
  for (u32 i = 0; i < count; ++i) {
    ZeVector3 q = points[i] - mean;
    cov[0][0] += q.x * q.x;
    cov[0][1] += q.x * q.y;
    cov[0][2] += q.x * q.z;
    cov[1][1] += q.y * q.y;
    cov[1][2] += q.y * q.z;
    cov[2][2] += q.z * q.z;
  }
  for (int r = 0; r < 3; ++r)
    for (int c = r; c < 3; ++c) cov[c][r] = cov[r][c] = cov[r][c] * inv;
  f32 vec[3][3], val[3];
  ZeGeomMath::jacobiEigen3(cov, vec, val);
  int order[3] = {0, 1, 2};
  // Bubble sort of the indices by falling eigenvalue: values 1, 5, 3 give the order 1, 2, 0, so
  // row 0 gets the widest spread.
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < 2 - pass; ++k)
      if (val[order[k]] < val[order[k + 1]]) std::swap(order[k], order[k + 1]);
  ZeVector3 axis[3];
  for (int k = 0; k < 3; ++k) axis[k] = {vec[0][order[k]], vec[1][order[k]], vec[2][order[k]]};
  ZeVector3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (u32 i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      f32 p = points[i].dot(axis[k]);
      lo[k] = std::min(lo[k], p);
      hi[k] = std::max(hi[k], p);
    }
  }
  ZeVector3 centre;
  for (int k = 0; k < 3; ++k) {
    h[k] = (hi[k] - lo[k]) * 0.5f;
    // The points were projected without subtracting the mean, so the midpoints along the three
    // unit axes add up to the world centre. A range of 2 to 6 gives half extent 2 and midpoint 4.
    centre += axis[k] * ((lo[k] + hi[k]) * 0.5f);
    ZeGeomMath::setRow(m, k, axis[k], 0);
  }
  ZeGeomMath::setRow(m, 3, centre, 1);
  ZeAABB box;
  box.setFromPoints(points, count);
  ZeVector3 half = (box.max - box.min) * 0.5f;
  // Both products use half extents, so the shared factor of 8 drops out. A tie, such as two zero
  // volumes, keeps the oriented box.
  if (h.x * h.y * h.z > half.x * half.y * half.z) {
    m = ZeMatrix();
    ZeGeomMath::setRow(m, 3, (box.min + box.max) * 0.5f, 1);
    h = half;
  }
  h.w = 0;
}

namespace ZeGeom {

void circumsphereTriangle(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, ZeSphere& out) {
  if (isTriangleDegenerate({p0, p1, p2})) {
    // Collinear corners: the sphere over the longest edge holds all three.
    const ZeVector3* ends[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p2, &p0}};
    int best = 0;
    // Starting below zero lets a zero-length edge win, so three equal corners give radius 0.
    f32 bestLen = -1;
    for (int k = 0; k < 3; ++k) {
      f32 len = (*ends[k][1] - *ends[k][0]).lengthSq();
      if (len > bestLen) {
        bestLen = len;
        best = k;
      }
    }
    out = ZeSphere((*ends[best][0] + *ends[best][1]) * 0.5f, std::sqrt(bestLen) * 0.5f);
    return;
  }
  ZeRay r1, r2;
  r1.setFromPoints(p0, p1);
  r2.setFromPoints(p0, p2);
  ZeVector3 e2 = p2 - p0, e1 = p1 - p0;
  // Removing the part of e2 along the first edge leaves the in-plane bisector direction. Corners
  // (0,0,0), (2,0,0), (0,2,0) give w = 1 and centre (1,1,0).
  ZeRay b1((p0 + p1) * 0.5f, ZeGeomMath::normalizeOrKeep(e2 - r1.d * r1.d.dot(e2)));
  ZeRay b2((p0 + p2) * 0.5f, ZeGeomMath::normalizeOrKeep(e1 - r2.d * r2.d.dot(e1)));
  f32 w = 0;
  distSqLineLine(b1, b2, &w, nullptr);
  ZeVector3 centre = b1.o + b1.d * w;
  out = ZeSphere(centre, (p0 - centre).length());
}

bool isTriangleDegenerate(const ZeTriangle& tri) {
  ZeVector3 e1 = tri.p1 - tri.p0, e2 = tri.p2 - tri.p0;
  // Dividing out the edge lengths leaves the squared sine of the angle at p0, so the test does not
  // depend on size. The <= also catches a zero-length edge, where both sides are 0.
  return e1.cross(e2).lengthSq() <= ZeGeomTol::kDegenerateSq * e1.lengthSq() * e2.lengthSq();
}

}  // namespace ZeGeom

void ZeCone::set(const ZeVector3& apexPoint, const ZeVector3& baseCentre, ZeCone& out, f32 openingAngle) {
  // openingAngle is the full angle in radians: height 2 with a right angle gives tan(45 degrees) *
  // 2 = 2.
  f32 radius = (apexPoint - baseCentre).length() * std::tan(openingAngle * 0.5f);
  out.base = {baseCentre.x, baseCentre.y, baseCentre.z, radius};
  out.apex = {apexPoint.x, apexPoint.y, apexPoint.z, 0};
}
