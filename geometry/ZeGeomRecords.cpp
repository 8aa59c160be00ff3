// Small operations of the geometry value records.
#include "geometry/ZeGeomRecords.h"

#include "geometry/ZeGeomMath.h"

// Holds the small shared operations on the plain shape records, each computed from its own fields
// and arguments.
const ZeAABB ZeAABB::kZero{ZeVector3(0, 0, 0), ZeVector3(0, 0, 0)};

void ZeContact::set(const ZeVector3& p, const ZeVector3& direction) {
  point = p;
  normal = ZeGeomMath::normalizeOrKeep(direction);
}

// x is not clamped: a length past b, or below 0, gives a point on the line outside the segment.
ZeVector3& ZeSegment::pointAtDistance(ZeVector3& out, f32 x) const {
  ZeVector3 d = b - a;
  f32 lenSq = d.lengthSq();
  // A degenerate segment is its start point.
  out = lenSq < ZeGeomTol::kDegenerateSq ? a : a + d * (x / std::sqrt(lenSq));
  return out;
}

u32 ZeAABB::getOutcode(const ZeVector3& p) const {
  u32 code = 0;
  // Strict comparisons make a point on a face count as inside, with code 0.
  if (p.x < min.x) code |= 0x01;
  if (p.x > max.x) code |= 0x02;
  if (p.y < min.y) code |= 0x04;
  if (p.y > max.y) code |= 0x08;
  if (p.z < min.z) code |= 0x10;
  if (p.z > max.z) code |= 0x20;
  return code;
}

ZeVector3& ZeTriangle::getNormal(ZeVector3& out) const {
  out = ZeGeomMath::normalizeOrKeep((p1 - p0).cross(p2 - p0));
  return out;
}

// When a and b coincide, the direction is not unit length.
void ZeRay::setFromPoints(const ZeVector3& a, const ZeVector3& b) {
  o = a;
  d = ZeGeomMath::normalizeOrKeep(b - a);
}
