// Box tests: region codes, slab and distance queries, closest points, and the
// overlap and contact tests whose subject is an axis-aligned or oriented box.
#include <cmath>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

namespace ZeGeom {

namespace {

// Box edges as (start corner, end corner); corner bit 1 = x hi, 2 = y hi, 4 = z hi.
const u8 kBoxEdges[12][2] = {{6, 7}, {7, 5}, {5, 4}, {4, 6}, {2, 3}, {3, 1},
                             {1, 0}, {0, 2}, {2, 6}, {3, 7}, {1, 5}, {0, 4}};
// Edges of the two faces perpendicular to x, y and z.
const u32 kFaceEdgeMask[3] = {0xFAA, 0xF55, 0x0FF};

// Each bit picks max over min on its axis: bits 6 gives (min.x, max.y, max.z).
ZeVector3 boxCorner(const ZeAABB& box, u32 bits) {
  return {bits & 1 ? box.max.x : box.min.x, bits & 2 ? box.max.y : box.min.y, bits & 4 ? box.max.z : box.min.z};
}

// Clearing the lowest set bit leaves zero only for a single bit: 0x04 passes, 0x05 leaves 0x04 and
// fails. Zero is ruled out first because it would pass the same trick.
bool isSingleBit(u32 code) { return code != 0 && (code & (code - 1)) == 0; }

// Distance of a point straight out from the one face its single-bit code names.
f32 boxFaceDistance(const ZeAABB& box, const ZeVector3& p, u32 code) {
  // The code holds two bits per axis, x lowest, and the lower bit of each pair means below min.
  // Code 0x08 is therefore y above max and gives p.y - max.y.
  int axis = code & 0x03 ? 0 : code & 0x0C ? 1 : 2;
  bool below = code & (0x01 | 0x04 | 0x10);
  return below ? box.min[axis] - p[axis] : p[axis] - box.max[axis];
}

// Distance of a point outside the box from its nearest box point.
f32 pointBoxDistance(const ZeAABB& box, const ZeVector3& p) {
  // Clamping p to the box on each axis yields the nearest box point, so a point beyond an edge or
  // corner needs no special case.
  return (p - ZeGeomMath::vmin(ZeGeomMath::vmax(p, box.min), box.max)).length();
}

ZeOBB obbOfAABB(const ZeAABB& box) {
  ZeOBB obb;
  ZeVector3 c = (box.min + box.max) * 0.5f;
  // Only the centre row is written; the three axis rows stay as ZeOBB's constructor leaves them.
  ZeGeomMath::setRow(obb.m, 3, c, 1);
  obb.h = box.max - c;
  return obb;
}

// Takes a record from the box frame back to world space. Distance is not converted, which holds
// only while m rotates and moves without scaling. A null record is skipped, so callers can pass
// optional records on unchecked.
void boxRecordToWorld(ZeContact* rec, const ZeMatrix& m) {
  if (!rec) return;
  rec->point = ZeGeomMath::transformPoint(rec->point, m);
  rec->normal = ZeGeomMath::transformDir(rec->normal, m);
}

}  // namespace

bool testAABBAABB(const ZeAABB& a, const ZeAABB& b) {
  // The strict comparisons make shared faces count as overlap: a.max.x = 2 against b.min.x = 2
  // still passes.
  for (int i = 0; i < 3; ++i)
    if (a.min[i] > b.max[i] || b.min[i] > a.max[i]) return false;
  return true;
}

bool testSegmentAABB(const ZeAABB& box, const ZeSegment& segment) {
  return intersectSegmentAABB(segment, box, nullptr);
}

// Clips the segment's line against the three slabs, with parameters measured as distance from
// segment.a. From x = -3 to x = 5 against a slab of -1 to 1, len is 8, t1 is 2 and t2 is 4, so
// enter becomes 2.
bool intersectSegmentAABB(const ZeSegment& segment, const ZeAABB& box, f32* enterOut) {
  ZeVector3 d = segment.b - segment.a;
  f32 len = d.length();
  // A degenerate segment has no direction: every axis then takes the parallel path.
  ZeVector3 u = d.lengthSq() < kDegenerateSq ? ZeVector3() : d * (1.0f / len);
  f32 enter = -FLT_MAX, leave = FLT_MAX;
  for (int i = 0; i < 3; ++i) {
    f32 a = segment.a[i];
    // An axis with almost no movement cannot be divided by; the start coordinate alone decides
    // whether the segment lies in that slab.
    if (std::fabs(u[i]) < kTouch) {
      if (a < box.min[i] || a > box.max[i]) return false;
      continue;
    }
    f32 t1 = (box.min[i] - a) / u[i], t2 = (box.max[i] - a) / u[i];
    // Rejects a slab crossed wholly before the start or past the end. With this done for each
    // slab, enter <= leave is enough to prove a hit within the segment, not just on its line.
    if ((t1 < 0 && t2 < 0) || (t1 > len && t2 > len)) return false;
    // Moving in the negative direction meets the max face first, so the pair is put in order.
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  // enter keeps its starting value only when all three axes took the parallel path; the start
  // point is then the answer.
  if (enterOut) *enterOut = enter == -FLT_MAX ? 0.0f : enter;
  return true;
}

// Returns the squared distance and, through alongOut, how far from segment.a the nearest point
// lies. A hit ends early with 0; otherwise the best of the two ends competes with the best of the
// box edges.
f32 distSqSegmentAABB(const ZeSegment& segment, const ZeAABB& box, f32* alongOut) {
  f32 enter = 0;
  if (intersectSegmentAABB(segment, box, &enter)) {
    if (alongOut) *alongOut = enter;
    return 0;
  }
  u32 codeA = box.getOutcode(segment.a), codeB = box.getOutcode(segment.b);
  f32 len = (segment.b - segment.a).length();
  f32 best = FLT_MAX, along = 0;
  // An end beyond one face is that face's distance away; an end beyond an
  // edge or a corner is measured to it directly. The edge scan below skips
  // the edges parallel to an axis-aligned segment, and an end (or an end of
  // a scanned edge) is always nearest along those.
  if (codeA) best = isSingleBit(codeA) ? boxFaceDistance(box, segment.a, codeA) : pointBoxDistance(box, segment.a);
  if (codeB) {
    f32 dist = isSingleBit(codeB) ? boxFaceDistance(box, segment.b, codeB) : pointBoxDistance(box, segment.b);
    if (dist < best) {
      best = dist;
      along = len;
    }
  }
  ZeVector3 d = segment.b - segment.a;
  u32 mask = 0;
  for (int i = 0; i < 3; ++i)
    if (d[i] > ZeAABB::kZero.max[i] || -d[i] > ZeAABB::kZero.max[i]) mask |= kFaceEdgeMask[i];
  // Movement along x alone selects 0xFAA, the eight edges not parallel to x, and movement on two
  // axes already selects all twelve. A segment too short to count as moving on any axis would
  // select none, so it scans them all.
  if (mask == 0) mask = 0xFFF;
  f32 scanMin = FLT_MAX, scanAlong = 0;
  for (u32 e = 0; e < 12; ++e) {
    if (!(mask & (1u << e))) continue;
    ZeSegment edge(boxCorner(box, kBoxEdges[e][0]), boxCorner(box, kBoxEdges[e][1]));
    f32 s = 0;
    f32 dist = distSqSegmentSegment(segment, edge, &s, nullptr);
    if (dist < scanMin) {
      scanMin = dist;
      scanAlong = s;
    }
  }
  // best is a plain distance while scanMin is squared, hence the multiplication. On a tie the
  // segment end wins.
  if (best * best > scanMin) {
    if (alongOut) *alongOut = scanAlong;
    return scanMin;
  }
  if (alongOut) *alongOut = along;
  return best * best;
}

bool testAABBSphere(const ZeAABB& box, const ZeSphere& sphere) {
  // The clamped centre is the nearest box point, or the centre itself when it is inside, which
  // gives distance zero and a hit.
  ZeVector3 q = ZeGeomMath::vmin(ZeGeomMath::vmax(sphere.c, box.min), box.max);
  return (sphere.c - q).lengthSq() <= sphere.radius() * sphere.radius();
}

bool testAABBOBB(const ZeAABB& box, const ZeOBB& obb) { return testOBBOBB(obb, obbOfAABB(box)); }

bool testAABBPlane(const ZeAABB& box, const ZeVector3& n, f32 w) { return testOBBPlane(obbOfAABB(box), n, w); }

// Gives the box contact nearest to p and returns true when p is inside or practically on the
// surface. The hit field is written only on that path; for a point outside, the record keeps the
// value it came with.
bool contactAABBPoint(const ZeAABB& box, ZeContact* rec, const ZeVector3& p) {
  ZeVector3 q = ZeGeomMath::vmin(ZeGeomMath::vmax(p, box.min), box.max);
  bool inside = box.getOutcode(p) == 0;
  if (!inside) {
    ZeVector3 v = p - q;
    f32 lenSq = v.lengthSq();
    // A shorter offset is not a reliable direction to normalise, so such a point falls through to
    // the face choice below.
    if (lenSq >= kShortLength) {
      if (rec) {
        f32 len = std::sqrt(lenSq);
        rec->point = q;
        rec->normal = v * (1.0f / len);
        rec->distance = len;
      }
      return false;
    }
  }
  ZeVector3 r = p - (box.min + box.max) * 0.5f;
  f32 dist[3];
  ZeVector3 normals[3];
  // For a point inside, each entry is the signed distance to the nearer face on that axis, zero or
  // negative. In a box of -2 to 2, p = (1.5, 0, 0) gives (-0.5, -2, -2).
  for (int i = 0; i < 3; ++i) {
    ZeVector3 n;
    if (r[i] < 0) {
      n[i] = -1;
      dist[i] = box.min[i] - p[i];
    } else {
      n[i] = 1;
      dist[i] = p[i] - box.max[i];
    }
    normals[i] = n;
  }
  // The largest value is the shallowest way out, x with -0.5 in that example. Ties between x and y
  // go to y, and z must be strictly larger to win.
  int face = dist[2] > std::max(dist[0], dist[1]) ? 2 : dist[0] > dist[1] ? 0 : 1;
  if (rec) {
    rec->point = p;
    rec->normal = normals[face];
    rec->distance = dist[face];
    rec->hit = 1;
  }
  return true;
}

bool closestSegmentAABB(const ZeSegment& segment, const ZeAABB& box, ZeContact* rec, f32* alongOut) {
  f32 along = 0;
  f32 distSq = distSqSegmentAABB(segment, box, &along);
  bool touching = distSq < kShortLength;
  if (rec) {
    // along is a distance, so it has to multiply a unit direction.
    ZeVector3 p = segment.a + ZeGeomMath::normalizeOrKeep(segment.b - segment.a) * along;
    if (contactAABBPoint(box, rec, p)) touching = true;
  }
  if (alongOut) *alongOut = along;
  return touching;
}

bool contactAABBCapsule(const ZeAABB& box, const ZeCapsule& capsule, ZeContact* boxRec, ZeContact* capsuleRec) {
  if ((capsule.p1 - capsule.p0).lengthSq() < kDegenerateSq)
    return contactSphereAABB(ZeSphere(capsule.p0, capsule.r), box, capsuleRec, boxRec);
  ZeContact scratch;
  f32 along = 0;
  ZeSegment axis(capsule.p0, capsule.p1);
  closestSegmentAABB(axis, box, &scratch, &along);
  f32 dist = scratch.distance;
  // dist is measured from the axis, so the radius is taken off afterwards: an axis 3 away with
  // radius 1 reports 2, and with radius 4 reports -1.
  bool overlap = capsule.r >= dist;
  if (boxRec) {
    boxRec->point = scratch.point;
    boxRec->normal = scratch.normal;
    boxRec->time = scratch.time;
    boxRec->hit = scratch.hit;
    boxRec->distance = dist - capsule.r;
  }
  if (capsuleRec) {
    ZeVector3 a;
    axis.pointAtDistance(a, along);
    // With the axis inside the box, contactAABBPoint returns the axis point itself and the
    // difference would vanish, so an overlap uses the reversed box normal instead.
    ZeVector3 n = overlap ? -scratch.normal : ZeGeomMath::normalizeOrKeep(scratch.point - a);
    capsuleRec->point = a + n * capsule.r;
    capsuleRec->normal = n;
    capsuleRec->distance = dist - capsule.r;
  }
  return overlap;
}

bool testOBBPoint(const ZeOBB& box, const ZeVector3& p) {
  ZeVector3 q = ZeGeomMath::toFramePoint(p, box.m);
  for (int i = 0; i < 3; ++i)
    if (q[i] < -box.h[i] || q[i] > box.h[i]) return false;
  return true;
}

bool testSegmentOBB(const ZeOBB& box, const ZeSegment& segment) {
  // In the box's own frame it becomes an axis-aligned box from -h to h, which lets the simpler
  // query do the work. The other oriented-box wrappers rely on the same step.
  ZeSegment local(ZeGeomMath::toFramePoint(segment.a, box.m), ZeGeomMath::toFramePoint(segment.b, box.m));
  return intersectSegmentAABB(local, ZeAABB(-box.h, box.h), nullptr);
}

bool testOBBSphere(const ZeOBB& box, const ZeSphere& sphere) {
  return testAABBSphere(ZeAABB(-box.h, box.h), ZeSphere(ZeGeomMath::toFramePoint(sphere.c, box.m), sphere.radius()));
}

bool testOBBCapsuleLocal(const ZeOBB& box, const ZeCapsule& capsule) {
  ZeCapsule local(ZeGeomMath::toFramePoint(capsule.p0, box.m), ZeGeomMath::toFramePoint(capsule.p1, box.m),
                  capsule.r);
  return testAABBCapsule(ZeAABB(-box.h, box.h), local);
}

bool testOBBAABB(const ZeOBB& obb, const ZeAABB& box) { return testAABBOBB(box, obb); }

// Separating-axis test over 15 directions: three face normals from each box, then the nine cross
// products of their edges. The boxes overlap when none of them separates.
bool testOBBOBB(const ZeOBB& a, const ZeOBB& b) {
  ZeVector3 axA[3], axB[3];
  for (int i = 0; i < 3; ++i) {
    axA[i] = ZeGeomMath::row(a.m, i);
    axB[i] = ZeGeomMath::row(b.m, i);
  }
  ZeVector3 t = ZeGeomMath::row(b.m, 3) - ZeGeomMath::row(a.m, 3);
  auto separates = [&](const ZeVector3& l) {
    f32 ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
      ra += std::fabs(l.dot(axA[k])) * a.h[k];
      rb += std::fabs(l.dot(axB[k])) * b.h[k];
    }
    // l need not be unit length because both sides scale with it. Parallel edges give a zero cross
    // product, and 0 < 0 is false, so that axis cannot separate. Touching boxes count as
    // overlapping.
    return ra + rb < std::fabs(l.dot(t));
  };
  for (int i = 0; i < 3; ++i)
    if (separates(axA[i])) return false;
  for (int i = 0; i < 3; ++i)
    if (separates(axB[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separates(axA[i].cross(axB[j]))) return false;
  return true;
}

bool testOBBPlane(const ZeOBB& box, const ZeVector3& n, f32 w) {
  f32 r = 0;
  for (int k = 0; k < 3; ++k) r += std::fabs(n.dot(ZeGeomMath::row(box.m, k))) * box.h[k];
  // r is the box's reach along n. With reach 2, a centre at 5 along n and w = 3, the box just
  // touches and the test passes.
  return r >= std::fabs(n.dot(ZeGeomMath::row(box.m, 3)) - w);
}

bool contactOBBPoint(const ZeOBB& box, const ZeVector3& p, ZeContact* rec) {
  bool result = contactAABBPoint(ZeAABB(-box.h, box.h), rec, ZeGeomMath::toFramePoint(p, box.m));
  boxRecordToWorld(rec, box.m);
  return result;
}

bool closestSegmentOBB(const ZeSegment& segment, const ZeOBB& box, ZeContact* rec, f32* along) {
  ZeSegment local(ZeGeomMath::toFramePoint(segment.a, box.m), ZeGeomMath::toFramePoint(segment.b, box.m));
  bool result = closestSegmentAABB(local, ZeAABB(-box.h, box.h), rec, along);
  // The record was filled in the box frame and must be converted; along is a length, so it stays
  // as it is.
  boxRecordToWorld(rec, box.m);
  return result;
}

bool contactSphereOBB(const ZeSphere& sphere, const ZeOBB& box, ZeContact* boxRec, ZeContact* sphereRec) {
  ZeSphere local(ZeGeomMath::toFramePoint(sphere.c, box.m), sphere.radius());
  // The sphere's record goes first in this call, the reverse of this function's own parameter
  // order.
  bool result = contactSphereAABB(local, ZeAABB(-box.h, box.h), sphereRec, boxRec);
  boxRecordToWorld(sphereRec, box.m);
  boxRecordToWorld(boxRec, box.m);
  return result;
}

bool contactCapsuleOBB(const ZeCapsule& capsule, const ZeOBB& box, ZeContact* boxRec, ZeContact* capsuleRec) {
  ZeCapsule local(ZeGeomMath::toFramePoint(capsule.p0, box.m), ZeGeomMath::toFramePoint(capsule.p1, box.m),
                  capsule.r);
  bool result = contactAABBCapsule(ZeAABB(-box.h, box.h), local, boxRec, capsuleRec);
  boxRecordToWorld(boxRec, box.m);
  boxRecordToWorld(capsuleRec, box.m);
  return result;
}

}  // namespace ZeGeom
