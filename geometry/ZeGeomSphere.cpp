// Sphere shape, the sphere tests and contacts, and the sweeps of a moving
// sphere against spheres, boxes, capsules, planes and triangles.
#include "geometry/ZeGeomSphere.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

// Answers a sphere shape's bounds, support and scaling, then tests, contacts and sweeps spheres
// against other shapes. The sphere, box and capsule sweeps share one order: a motion too short to
// have a direction becomes a static contact, an overlap at the start returns with travel 0, and
// only then is the centre followed as a ray or segment against a target grown by the radius.
// Oriented boxes go through the axis-aligned sweep in their own frame, and a triangle through its
// plane before its edges. Travel is a distance along the motion, not a fraction.
ZE_DTI_DEFINE(ZeGeomSphere, ZeGeomConvex, 0, 0)

void ZeGeomSphere::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addMember(this, "mSphere", ZeProperty::kSphere, &mSphere);
}

void ZeGeomSphere::getAABB(ZeAABB& out) const {
  f32 r = mSphere.radius();
  ZeVector3 c{mSphere.c.x, mSphere.c.y, mSphere.c.z};
  out.min = c - ZeVector3(r, r, r);
  out.max = c + ZeVector3(r, r, r);
}

void ZeGeomSphere::getBoundingSphere(ZeSphere& out) const { out = mSphere; }

ZeVector3& ZeGeomSphere::getSupport(ZeVector3& out, const ZeVector3& d) const {
  // A near-zero direction cannot be divided by its length, so +x stands in. Others need not be
  // unit: with radius 2 and d (0, 0, 4) the factor is 2 / 4, giving an offset of (0, 0, 2).
  ZeVector3 dir = d.lengthSq() < 1.4210855e-14f ? ZeVector3(1, 0, 0) : d;
  ZeVector3 c{mSphere.c.x, mSphere.c.y, mSphere.c.z};
  out = c + dir * (mSphere.radius() / dir.length());
  return out;
}

void ZeGeomSphere::scale(f32 factor) {
  mSphere.c *= factor;
  mSphere.c.w *= factor;
}

namespace ZeGeom {

namespace {

ZeVector3 centreOf(const ZeSphere& s) { return {s.c.x, s.c.y, s.c.z}; }

void setRecord(ZeContact* rec, const ZeVector3& point, const ZeVector3& normal, f32 distance, f32 time,
               u8 hit) {
  if (!rec) return;
  rec->point = point;
  rec->normal = normal;
  rec->distance = distance;
  rec->time = time;
  rec->hit = hit;
}

}  // namespace

bool testSphereSegment(const ZeSphere& sphere, const ZeSegment& segment) {
  return distSqPointSegment(segment, centreOf(sphere)) <= sphere.radius() * sphere.radius();
}

bool testSphereOBB(const ZeSphere& sphere, const ZeOBB& box) {
  // In the box's frame the box spans -h to h. The radius goes over unchanged, so box.m must not
  // carry a scale.
  return testAABBSphere(ZeAABB(-box.h, box.h),
                        ZeSphere(ZeGeomMath::toFramePoint(centreOf(sphere), box.m), sphere.radius()));
}

// Each record gets its own sphere's surface point and a normal towards the other sphere. Distance
// is the signed gap: radii 1 and 2 with centres 2 apart give -1. Time and hit are left as they
// were, so callers that need them must set them.
bool contactSphereSphere(const ZeSphere& a, const ZeSphere& b, ZeContact* recA, ZeContact* recB) {
  ZeVector3 ca = centreOf(a), cb = centreOf(b);
  f32 q2 = (cb - ca).lengthSq();
  // Coincident centres define no direction; +x and a centre distance of 0 keep the records finite.
  ZeVector3 n{1, 0, 0};
  f32 dist = 0;
  if (q2 >= kDegenerateSq) {
    dist = std::sqrt(q2);
    n = ZeGeomMath::normalizeOrKeep(cb - ca);
  }
  f32 ra = a.radius(), rb = b.radius();
  f32 sep = dist - (ra + rb);
  if (recA) {
    recA->point = ca + n * ra;
    recA->normal = n;
    recA->distance = sep;
  }
  if (recB) {
    recB->point = cb - n * rb;
    recB->normal = -n;
    recB->distance = sep;
  }
  return (ra + rb) * (ra + rb) >= q2;
}

bool contactSphereAABB(const ZeSphere& sphere, const ZeAABB& box, ZeContact* sphereRec, ZeContact* boxRec) {
  ZeContact scratch;
  ZeVector3 c = centreOf(sphere);
  // The contact is solved for the centre alone; the radius then comes off the distance, so a
  // centre 3 away with radius 1 leaves a gap of 2.
  contactAABBPoint(box, &scratch, c);
  f32 r = sphere.radius();
  f32 sep = scratch.distance - r;
  u8 hit = sep <= 0;
  if (sphereRec) {
    sphereRec->point = c - scratch.normal * r;
    sphereRec->normal = -scratch.normal;
    sphereRec->distance = sep;
    sphereRec->hit = hit;
  }
  if (boxRec) {
    boxRec->point = scratch.point;
    boxRec->normal = scratch.normal;
    boxRec->distance = sep;
    boxRec->hit = hit;
  }
  return hit;
}

bool sweepSphereSphere(const ZeSphere& a, const ZeSphere& b, const ZeVector3& m, f32* travel, ZeContact* recA,
                       ZeContact* recB) {
  f32 mLenSq = m.lengthSq();
  if (mLenSq < kDegenerateSq) {
    if (travel) *travel = 0;
    return contactSphereSphere(a, b, recA, recB);
  }
  ZeVector3 ca = centreOf(a), cb = centreOf(b);
  f32 rr = a.radius() + b.radius();
  // Overlap is settled before the ray is cast, since the ray would otherwise start inside the
  // grown sphere.
  if (rr * rr >= (cb - ca).lengthSq()) {
    bool result = contactSphereSphere(a, b, recA, recB);
    if (travel) *travel = 0;
    for (ZeContact* rec : {recA, recB}) {
      if (!rec) continue;
      rec->time = 0;
      rec->hit = result;
    }
    return result;
  }
  f32 t = 0;
  ZeContact hitA, hitB;
  if (!intersectRaySphere(ZeRay(ca, ZeGeomMath::normalizeOrKeep(m)), ZeSphere(cb, rr), &t, &hitA, &hitB))
    return false;
  // The ray has no end, so its hit may lie past the motion. The records and travel are still
  // written then, with hit 0; reaching the sphere exactly at the end also counts as a miss.
  u8 hit = mLenSq > t * t;
  ZeVector3 p = hitA.point;
  // The ray meets the grown sphere where a's centre stops. Moving a's radius towards cb gives the
  // touching point: with radii 1 and 2, p is 3 from cb and the shifted point is 2 from it, on b's
  // surface.
  ZeVector3 shift = (cb - p) * (a.radius() / (cb - p).length());
  if (recA) {
    recA->point = hitA.point + shift;
    recA->normal = hitA.normal;
    recA->distance = 0;
    recA->time = t;
    recA->hit = hit;
  }
  if (recB) {
    recB->point = hitB.point + shift;
    recB->normal = hitB.normal;
    recB->distance = 0;
    recB->hit = hit;
  }
  if (travel) *travel = t;
  return hit;
}

namespace {

// The first contact of the ray (centre, unit motion) with the rounded box
// zone named by a two- or three-bit region code: the capsule along the edge
// where two faces meet, or the corner sphere and then the three edge capsules.
bool sweepRoundedZone(const ZeRay& ray, const ZeAABB& box, f32 r, u32 code, f32 maxTravel, ZeContact& h,
                      f32& u) {
  ZeVector3 corner[2];  // the zone's corner, or for an edge zone its two ends
  int bits = 0;
  for (int i = 0; i < 3; ++i) {
    // Each axis has two bits, 2 for the max side. Code 6 reads as x at max, y at min and z free,
    // so the two corners become the ends of the edge along z.
    u32 axisBits = (code >> (2 * i)) & 3;
    if (axisBits) ++bits;
    f32 v = axisBits == 2 ? box.max[i] : box.min[i];
    corner[0][i] = v;
    corner[1][i] = axisBits ? v : box.max[i];
  }
  if (bits == 2) {
    ZeContact hit;
    f32 t = 0;
    if (!intersectRayCapsule(ray, ZeCapsule(corner[0], corner[1], r), &t, &hit, nullptr) || t > maxTravel)
      return false;
    h = hit;
    u = t;
    return true;
  }
  ZeContact hit;
  f32 t = 0;
  if (intersectRaySphere(ray, ZeSphere(corner[0], r), &t, &hit, nullptr) && t <= maxTravel) {
    h = hit;
    u = t;
    return true;
  }
  bool found = false;
  f32 best = FLT_MAX;
  // Missing the corner sphere does not settle it: the ray can cross the corner zone and meet one
  // of the three edges that leave this corner.
  for (int i = 0; i < 3; ++i) {
    ZeVector3 end = corner[0];
    end[i] = corner[0][i] == box.min[i] ? box.max[i] : box.min[i];
    if (intersectRayCapsule(ray, ZeCapsule(corner[0], end, r), &t, &hit, nullptr) && t <= maxTravel &&
        t < best) {
      best = t;
      h = hit;
      found = true;
    }
  }
  if (found) u = best;
  return found;
}

u32 bitCount(u32 v) {
  u32 n = 0;
  // Each pass clears the lowest set bit, so 6 goes to 4, then 0, and counts 2.
  for (; v; v &= v - 1) ++n;
  return n;
}

}  // namespace

bool sweepSphereAABB(const ZeSphere& sphere, const ZeAABB& box, const ZeVector3& m, f32* travel,
                     ZeContact* sphereRec, ZeContact* boxRec) {
  if (m.lengthSq() < kDegenerateSq) {
    if (travel) *travel = 0;
    return contactSphereAABB(sphere, box, sphereRec, boxRec);
  }
  ZeContact sphereSide, boxSide;
  if (contactSphereAABB(sphere, box, &sphereSide, &boxSide)) {
    if (travel) *travel = 0;
    // Both records share the box's point here, unlike contactSphereAABB, which gives the sphere
    // its own surface point.
    setRecord(sphereRec, boxSide.point, sphereSide.normal, sphereSide.distance, 0, 1);
    setRecord(boxRec, boxSide.point, boxSide.normal, boxSide.distance, 0, 1);
    return true;
  }
  f32 r = sphere.radius();
  f32 len = m.length();
  ZeVector3 c = centreOf(sphere);
  ZeRay ray(c, m * (1.0f / len));
  // The grown box is exact over the faces but too large at edges and corners, where the true
  // boundary is rounded. The hit point's code against the original box tells which applies: with
  // max 1 and radius 0.5, (1.5, 0, 0) is a face hit, while (1.5, 1.2, 0) needs the edge capsule.
  ZeAABB grown(box.min - ZeVector3(r, r, r), box.max + ZeVector3(r, r, r));
  ZeContact h;
  f32 u = 0;
  u32 code;
  if (grown.getOutcode(c) != 0) {
    if (!intersectRayAABB(ray, grown, &u, &h, nullptr)) return false;
    if (u > len) return false;
    code = box.getOutcode(h.point);
  } else {
    // Inside the grown box yet not touching: the centre lies in an edge or
    // corner zone, where the rounded edge or corner is what the motion meets.
    code = box.getOutcode(c);
  }
  u32 bits = bitCount(code);
  if (bits == 0) return false;
  if (bits >= 2 && !sweepRoundedZone(ray, box, r, code, len, h, u)) return false;
  if (travel) *travel = u;
  // h.point is the centre at contact and h.normal points into the box, so one radius along it
  // reaches the surface.
  ZeVector3 point = h.point + h.normal * r;
  setRecord(sphereRec, point, h.normal, 0, u, 1);
  setRecord(boxRec, point, -h.normal, 0, 0, 1);
  return true;
}

bool sweepSphereOBB(const ZeSphere& sphere, const ZeOBB& box, const ZeVector3& m, f32* travel,
                    ZeContact* sphereRec, ZeContact* boxRec) {
  if (m.lengthSq() < kDegenerateSq) {
    if (travel) *travel = 0;
    return contactSphereOBB(sphere, box, boxRec, sphereRec);
  }
  ZeVector3 c = centreOf(sphere);
  ZeVector3 lc = ZeGeomMath::toFramePoint(c, box.m);
  // Subtracting two transformed points cancels the frame's translation, leaving only the rotated
  // motion.
  ZeVector3 lm = ZeGeomMath::toFramePoint(c + m, box.m) - lc;
  ZeContact* recs[2] = {sphereRec, boxRec};
  bool result =
      sweepSphereAABB(ZeSphere(lc, sphere.radius()), ZeAABB(-box.h, box.h), lm, travel, sphereRec, boxRec);
  for (ZeContact* rec : recs) {
    if (!rec) continue;
    rec->point = ZeGeomMath::transformPoint(rec->point, box.m);
    rec->normal = ZeGeomMath::transformDir(rec->normal, box.m);
  }
  return result;
}

bool sweepSphereCapsule(const ZeSphere& sphere, const ZeCapsule& capsule, const ZeVector3& m, f32* travel,
                        ZeContact* sphereRec, ZeContact* capsuleRec) {
  if (m.lengthSq() < kDegenerateSq) {
    if (travel) *travel = 0;
    return contactCapsuleSphere(capsule, sphere, capsuleRec, sphereRec);
  }
  // A capsule without an axis is a sphere, and is swept as one.
  if ((capsule.p1 - capsule.p0).lengthSq() < kDegenerateSq)
    return sweepSphereSphere(sphere, ZeSphere(capsule.p0, capsule.r), m, travel, sphereRec, capsuleRec);
  if (testCapsuleSphere(capsule, sphere)) {
    contactCapsuleSphere(capsule, sphere, capsuleRec, sphereRec);
    if (sphereRec) sphereRec->hit = 1;
    if (capsuleRec) capsuleRec->hit = 1;
    if (travel) *travel = 0;
    return true;
  }
  ZeVector3 c = centreOf(sphere);
  f32 r = sphere.radius();
  f32 w = 0;
  if (!contactSegmentCapsule(ZeSegment(c, c + m), ZeCapsule(capsule.p0, capsule.p1, capsule.r + r), &w,
                             sphereRec, capsuleRec))
    return false;
  if (w * w > m.lengthSq()) return false;
  if (travel) *travel = w;
  if (sphereRec) {
    // The segment test reports where the centre stops; one radius along the normal is the surface
    // point. The capsule's normal is opposite, hence the minus below.
    sphereRec->point += sphereRec->normal * r;
    sphereRec->distance = 0;
    sphereRec->time = w;
    sphereRec->hit = 1;
  }
  if (capsuleRec) {
    capsuleRec->point -= capsuleRec->normal * r;
    capsuleRec->distance = 0;
    capsuleRec->hit = 1;
    // Unlike the sphere's time, this is a position along the capsule's axis, not the travel.
    capsuleRec->time = distAlongCapsuleAxis(capsule, capsuleRec->point);
  }
  return true;
}

bool sweepSpherePlane(const ZeSphere& sphere, const ZePlane& plane, const ZeVector3& m, f32* travel,
                      ZeContact* sphereRec) {
  ZeVector3 c = centreOf(sphere);
  f32 r = sphere.radius();
  f32 s = plane.distance(c);
  bool behind = s < 0;
  // The plane is two-sided: n is turned to face the centre, so g is never negative.
  ZeVector3 n = behind ? -plane.n : plane.n;
  f32 g = behind ? -s : s;
  if (r >= g) {
    if (travel) *travel = 0;
    setRecord(sphereRec, c - n * g, -n, g - r, 0, 1);
    return true;
  }
  if (m.lengthSq() < kDegenerateSq) {
    if (sphereRec) sphereRec->hit = 0;
    return false;
  }
  f32 e = -plane.n.dot(m);
  if (std::fabs(e) < kShortLength) {
    if (sphereRec) sphereRec->hit = 0;
    return false;
  }
  // The fraction of the motion at which the gap closes. With r 1, s 5 and a motion of 8 straight
  // at the plane, f is 4 / 8; from behind, -4 / -8 gives the same.
  f32 f = (behind ? s + r : s - r) / e;
  bool hit = 0 <= f && f <= 1;
  f32 len = m.length();
  // Written even when f is outside 0 to 1, so a miss can leave a negative travel or one beyond the
  // motion.
  if (travel) *travel = f * len;
  setRecord(sphereRec, c + m * f - n * r, -n, 0, f * len, hit);
  return hit;
}

bool sweepSphereTriangle(const ZeSphere& sphere, const ZeTriangle& tri, const ZeVector3& m, f32* travel,
                         ZeContact* sphereRec) {
  ZeContact s;
  ZeVector3 c = centreOf(sphere);
  f32 r = sphere.radius();
  u32 k;
  if (isTriangleDegenerate(tri)) {
    // A zero-area triangle has no plane to sweep against: its longest edge
    // stands for it (its region codes name that edge's ends and middle).
    if (contactTriangleSphere(tri, sphere, &s, nullptr)) {
      s.hit = 1;
      if (sphereRec) *sphereRec = s;
      if (travel) *travel = 0;
      return true;
    }
    k = triangleRegion(tri, c);
  } else {
    ZePlane plane;
    ZePlane::setPoints(tri.p0, tri.p1, tri.p2, plane);
    if (!sweepSpherePlane(sphere, plane, m, travel, &s)) return false;
    k = triangleRegion(tri, s.point);
    // Region 0 puts the plane contact inside the triangle, so the face hit stands. Otherwise the
    // sphere may still touch the triangle where it starts, which is checked before any edge is
    // swept.
    if (k == 0 || contactTriangleSphere(tri, sphere, &s, nullptr)) {
      s.hit = 1;
      if (sphereRec) *sphereRec = s;
      return true;
    }
  }
  // The sphere first meets an edge or a corner. Where it would touch the
  // plane says little about which one: passing over a ridge it can touch an
  // edge whose line that point lies well inside of. Every edge capsule is
  // swept and the earliest hit kept, the edge the region names first so that
  // it stands on a tie.
  const ZeVector3* edges[3][2] = {{&tri.p0, &tri.p1}, {&tri.p2, &tri.p0}, {&tri.p1, &tri.p2}};
  // Maps the region bits to this table's order: 6 is the corner p2, where edges 20 and 12 meet,
  // and starts with edge 20.
  const u32 first = k == 2 || k == 6 ? 1 : k == 4 || k == 5 ? 2 : 0;
  bool result = false;
  f32 best = FLT_MAX;
  ZeContact found;
  for (u32 i = 0; i < 3; ++i) {
    const auto& e = edges[(first + i) % 3];
    ZeContact edgeRec = i == 0 ? s : ZeContact();
    f32 t = 0;
    if (!contactSegmentCapsule(ZeSegment(c, c + m), ZeCapsule(*e[0], *e[1], r), &t, &edgeRec, nullptr)) {
      if (i == 0) found = edgeRec;  // a miss reports what the named edge's test wrote
      continue;
    }
    if (t < best) {
      best = t;
      found = edgeRec;
      result = true;
    }
  }
  // On a miss travel keeps what the plane sweep wrote, while the record below is still filled in,
  // with hit 0.
  if (travel && result) *travel = best;
  setRecord(sphereRec, found.point + found.normal * r, found.normal, found.distance, found.time, result);
  return result;
}

}  // namespace ZeGeom
