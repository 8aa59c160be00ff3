// Capsule shape and the capsule tests, contacts and sweeps.
#include "geometry/ZeGeomCapsule.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

// Treats a capsule as the segment p0 to p1 thickened by r, both as a convex shape and in free
// functions against other shapes. Overlap tests compare a squared axis distance with a squared
// radius or radius sum. Contact functions go further and fill the non-null records with a surface
// point, a normal and a signed separation. The sweeps all run through sweepCapsuleWith, which uses
// those contacts around a GJK linear cast and finishes with a sphere sweep. An axis too short to
// give a direction is picked out by isCapsuleDegenerate and handed on as a sphere at p0.
ZE_DTI_DEFINE(ZeGeomCapsule, ZeGeomConvex, 0, 0)

void ZeGeomCapsule::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addMember(this, "mCapsule", ZeProperty::kCapsule, &mCapsule);
}

void ZeGeomCapsule::getAABB(ZeAABB& out) const {
  ZeVector3 r{mCapsule.r, mCapsule.r, mCapsule.r};
  // The ends may come in any order, so each axis takes its own min and max. Ends (0, 3, 0) and (0,
  // -3, 0) with r = 1 give (-1, -4, -1) to (1, 4, 1).
  out.min = ZeGeomMath::vmin(mCapsule.p0, mCapsule.p1) - r;
  out.max = ZeGeomMath::vmax(mCapsule.p0, mCapsule.p1) + r;
}

// The sphere sits at the middle of the axis and reaches both caps: an axis of length 6 with r = 1
// gives radius 4.
void ZeGeomCapsule::getBoundingSphere(ZeSphere& out) const {
  out =
      ZeSphere((mCapsule.p0 + mCapsule.p1) * 0.5f, (mCapsule.p1 - mCapsule.p0).length() * 0.5f + mCapsule.r);
}

ZeVector3& ZeGeomCapsule::getSupport(ZeVector3& out, const ZeVector3& d) const {
  ZeVector3 dir = d.lengthSq() == 0.0f ? ZeVector3(1, 1, 1) : d;
  // The end farther along dir carries the support point; when both are equally far, p1 is used.
  // Adding r afterwards needs a unit direction, hence the normalisation below.
  const ZeVector3& end = dir.dot(mCapsule.p0) > dir.dot(mCapsule.p1) ? mCapsule.p0 : mCapsule.p1;
  out = end + ZeGeomMath::normalizeOrKeep(dir) * mCapsule.r;
  return out;
}

void ZeGeomCapsule::scale(f32 factor) {
  mCapsule.p0 *= factor;
  mCapsule.p1 *= factor;
  // The radius scales with the ends, otherwise the capsule would change its proportions.
  mCapsule.r *= factor;
}

namespace ZeGeom {

namespace {

bool isCapsuleDegenerate(const ZeCapsule& c) { return (c.p1 - c.p0).lengthSq() < kDegenerateSq; }

// A unit vector perpendicular to the unit axis a: X less its projection, or Y
// when the axis lies within about 0.8 degrees of X.
ZeVector3 perpendicularTo(const ZeVector3& a) {
  ZeVector3 ref = std::fabs(a.x) > 0.9999f ? ZeVector3(0, 1, 0) : ZeVector3(1, 0, 0);
  return ZeGeomMath::normalizeOrKeep(ref - a * a.dot(ref));
}

}  // namespace

bool testCapsulePoint(const ZeCapsule& capsule, const ZeVector3& p) {
  f32 r2 = capsule.r * capsule.r;
  if (isCapsuleDegenerate(capsule)) return (p - capsule.p0).lengthSq() <= r2;
  return distSqPointSegment(ZeSegment(capsule.p0, capsule.p1), p) <= r2;
}

bool testCapsuleSegment(const ZeCapsule& capsule, const ZeSegment& segment) {
  f32 r2 = capsule.r * capsule.r;
  if (isCapsuleDegenerate(capsule)) return distSqPointSegment(segment, capsule.p0) <= r2;
  return distSqSegmentSegment(ZeSegment(capsule.p0, capsule.p1), segment) <= r2;
}

bool testCapsuleSphere(const ZeCapsule& capsule, const ZeSphere& sphere) {
  f32 r = capsule.r + sphere.radius();
  if (isCapsuleDegenerate(capsule)) return (sphere.c - capsule.p0).lengthSq() <= r * r;
  return distSqPointSegment(ZeSegment(capsule.p0, capsule.p1), sphere.c) <= r * r;
}

bool testCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b) {
  // testCapsuleSphere checks b in its turn, so two degenerate capsules end up as a sphere against
  // a sphere.
  if (isCapsuleDegenerate(a)) return testCapsuleSphere(b, ZeSphere(a.p0, a.r));
  f32 r = a.r + b.r;
  return distSqSegmentSegment(ZeSegment(a.p0, a.p1), ZeSegment(b.p0, b.p1)) <= r * r;
}

bool testAABBCapsule(const ZeAABB& box, const ZeCapsule& capsule) {
  if (isCapsuleDegenerate(capsule)) return testAABBSphere(box, ZeSphere(capsule.p0, capsule.r));
  return distSqSegmentAABB(ZeSegment(capsule.p0, capsule.p1), box, nullptr) <= capsule.r * capsule.r;
}

bool testOBBCapsule(const ZeOBB& box, const ZeCapsule& capsule) {
  if (isCapsuleDegenerate(capsule)) return testSphereOBB(ZeSphere(capsule.p0, capsule.r), box);
  // Bringing the axis into the box frame turns the box into -h to h; the radius is passed on
  // unchanged, which assumes box.m carries no scale.
  ZeMatrix inv = ZeGeomMath::inverse(box.m);
  ZeCapsule local(ZeGeomMath::transformPoint(capsule.p0, inv), ZeGeomMath::transformPoint(capsule.p1, inv),
                  capsule.r);
  return testAABBCapsule(ZeAABB(-box.h, box.h), local);
}

f32 distAlongCapsuleAxis(const ZeCapsule& capsule, const ZeVector3& p) {
  f32 along = 0;
  // Only the along output is wanted, and the squared distance is dropped. It is a length measured
  // from p0, not a 0 to 1 fraction.
  distSqPointSegment(ZeSegment(capsule.p0, capsule.p1), p, &along);
  return along;
}

bool contactCapsuleSphere(const ZeCapsule& capsule, const ZeSphere& sphere, ZeContact* capsuleRec,
                          ZeContact* sphereRec) {
  if (isCapsuleDegenerate(capsule))
    return contactSphereSphere(ZeSphere(capsule.p0, capsule.r), sphere, capsuleRec, sphereRec);
  ZeSegment axis(capsule.p0, capsule.p1);
  f32 t = 0;
  f32 q2 = distSqPointSegment(axis, sphere.c, &t);
  ZeVector3 a = ZeGeomMath::normalizeOrKeep(capsule.p1 - capsule.p0);
  ZeVector3 q = capsule.p0 + a * t;
  f32 dist = std::sqrt(q2);
  // A sphere centre on the axis offers no direction to push along, so any perpendicular to the
  // axis serves; this also avoids dividing by a zero dist.
  ZeVector3 n = q2 < kDegenerateSq ? perpendicularTo(a) : (sphere.c - q) * (1.0f / dist);
  // Negative when the shapes overlap: radii 1 and 2 with the centre 5 from the axis give 2, and
  // with the centre 2.5 away give -0.5. Exact touching, 0, counts as contact.
  f32 sep = dist - (capsule.r + sphere.radius());
  if (capsuleRec) {
    capsuleRec->point = q + n * capsule.r;
    capsuleRec->normal = n;
    capsuleRec->distance = sep;
  }
  if (sphereRec) {
    sphereRec->point = sphere.c - n * sphere.radius();
    sphereRec->normal = -n;
    sphereRec->distance = sep;
  }
  return sep <= 0;
}

bool contactCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b, ZeContact* recA, ZeContact* recB) {
  // With a reduced to a sphere, b plays the capsule, so the records are swapped to stay with their
  // own shapes.
  if (isCapsuleDegenerate(a)) return contactCapsuleSphere(b, ZeSphere(a.p0, a.r), recB, recA);
  if (isCapsuleDegenerate(b)) return contactCapsuleSphere(a, ZeSphere(b.p0, b.r), recA, recB);
  ZeSegment axisA(a.p0, a.p1), axisB(b.p0, b.p1);
  f32 s = 0, t = 0;
  f32 q2 = distSqSegmentSegment(axisA, axisB, &s, &t);
  ZeVector3 pa, pb;
  axisA.pointAtDistance(pa, s);
  axisB.pointAtDistance(pb, t);
  f32 dist = std::sqrt(q2);
  // n runs from a towards b. Where the axes meet there is no such direction, and a perpendicular
  // to a's axis stands in for it.
  ZeVector3 n = q2 < kDegenerateSq ? perpendicularTo(ZeGeomMath::normalizeOrKeep(a.p1 - a.p0))
                                   : (pb - pa) * (1.0f / dist);
  f32 sep = dist - (a.r + b.r);
  if (recA) {
    recA->point = pa + n * a.r;
    recA->normal = n;
    recA->distance = sep;
  }
  if (recB) {
    recB->point = pb - n * b.r;
    recB->normal = -n;
    recB->distance = sep;
  }
  return sep <= 0;
}

namespace {

// The shared capsule sweep: static contact at the start, a linear cast of the
// shapes to find the first touch, then the sphere of the axis point that
// touches first is swept with the final sphere sweep.
template <class Contact, class SphereSweep>
bool sweepCapsuleWith(const ZeCapsule& capsule, const ZeGeomConvex& other, const ZeVector3& m, f32* travel,
                      Contact contact, SphereSweep sphereSweep) {
  // The true flag sends this contact to the caller's records. They can be filled even when the
  // shapes are apart, so after a false return they may hold the separation at the start rather
  // than a sweep result.
  if (contact(capsule, true)) {
    if (travel) *travel = 0;
    return true;
  }
  // Without movement the static check above was the whole answer, and the steps below need a
  // direction.
  if (m.lengthSq() < kDegenerateSq) return false;
  ZeGeomCapsule moving;
  moving.mCapsule = capsule;
  ZeContact onX, onY;
  if (!ZeCollisionGjk::linearCast(ZeMatrix(), ZeGeomMath::translation(m), &moving, &other, &onX, &onY))
    return false;
  // time is a fraction of m, not a distance: m = (10, 0, 0) with f = 0.4 puts the capsule 4 along
  // x.
  f32 f = onX.time;
  ZeCapsule moved(capsule.p0 + m * f, capsule.p1 + m * f, capsule.r);
  ZeContact scratch;
  // At the moved pose the contact goes to scratch, so the caller's records stay untouched. Only
  // its surface point is used.
  contact(moved, false, &scratch);
  ZeRay ray(scratch.point, ZeGeomMath::normalizeOrKeep(m));
  f32 s = 0;
  // A ray through the contact point along the motion passes nearest to the axis point whose sphere
  // makes the touch; s is its distance from p0.
  closestOnSegmentToRay(ray, ZeSegment(moved.p0, moved.p1), &s);
  ZeVector3 centre;
  // The centre is taken on the unmoved capsule because the sphere sweep covers the whole motion
  // from its start.
  ZeSegment(capsule.p0, capsule.p1).pointAtDistance(centre, s);
  return sphereSweep(ZeSphere(centre, capsule.r));
}

}  // namespace

bool sweepCapsuleSphere(const ZeCapsule& capsule, const ZeSphere& sphere, const ZeVector3& m,
                        ZeContact* capsuleRec) {
  ZeGeomSphere other;
  other.mSphere = sphere;
  // start chooses between the caller's record and scratch. The default null lets the first call
  // leave the third argument out.
  auto contact = [&](const ZeCapsule& c, bool start, ZeContact* scratch = nullptr) {
    return contactCapsuleSphere(c, sphere, start ? capsuleRec : scratch, nullptr);
  };
  return sweepCapsuleWith(capsule, other, m, nullptr, contact, [&](const ZeSphere& s) {
    return sweepSphereSphere(s, sphere, m, nullptr, capsuleRec, nullptr);
  });
}

bool sweepCapsuleAABB(const ZeCapsule& capsule, const ZeAABB& box, const ZeVector3& m,
                      ZeContact* capsuleRec) {
  ZeGeomAABB other;
  other.mAABB = box;
  auto contact = [&](const ZeCapsule& c, bool start, ZeContact* scratch = nullptr) {
    // The box's record comes first in this call and is not wanted, so null goes there.
    return contactAABBCapsule(box, c, nullptr, start ? capsuleRec : scratch);
  };
  return sweepCapsuleWith(capsule, other, m, nullptr, contact, [&](const ZeSphere& s) {
    return sweepSphereAABB(s, box, m, nullptr, capsuleRec, nullptr);
  });
}

bool sweepCapsuleOBB(const ZeCapsule& capsule, const ZeOBB& box, const ZeVector3& m, f32* travel,
                     ZeContact* capsuleRec, ZeContact* boxRec) {
  ZeGeomOBB other;
  other.mOBB = box;
  auto contact = [&](const ZeCapsule& c, bool start, ZeContact* scratch = nullptr) {
    return start ? contactCapsuleOBB(c, box, boxRec, capsuleRec)
                 : contactCapsuleOBB(c, box, nullptr, scratch);
  };
  // travel is passed twice: the shared sweep writes 0 for contact at the start, and the sphere
  // sweep receives it for a later touch.
  return sweepCapsuleWith(capsule, other, m, travel, contact, [&](const ZeSphere& s) {
    return sweepSphereOBB(s, box, m, travel, capsuleRec, boxRec);
  });
}

bool sweepCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b, const ZeVector3& m, f32* travel,
                         ZeContact* recA, ZeContact* recB) {
  ZeGeomCapsule other;
  other.mCapsule = b;
  auto contact = [&](const ZeCapsule& c, bool start, ZeContact* scratch = nullptr) {
    // Both caller records are filled at the start, but at the moved pose only the record of the
    // moving capsule is needed.
    return start ? contactCapsuleCapsule(c, b, recA, recB) : contactCapsuleCapsule(c, b, scratch, nullptr);
  };
  return sweepCapsuleWith(a, other, m, travel, contact,
                          [&](const ZeSphere& s) { return sweepSphereCapsule(s, b, m, travel, recA, recB); });
}

bool sweepCapsuleTriangle(const ZeCapsule& capsule, const ZeTriangle& tri, const ZeVector3& m,
                          ZeContact* capsuleRec) {
  ZeGeomTriangle other;
  other.mTriangle = tri;
  auto contact = [&](const ZeCapsule& c, bool start, ZeContact* scratch = nullptr) {
    // contactTriangleCapsule is given the capsule's record before the triangle's, unlike the box
    // version.
    return contactTriangleCapsule(tri, c, start ? capsuleRec : scratch, nullptr);
  };
  return sweepCapsuleWith(capsule, other, m, nullptr, contact, [&](const ZeSphere& s) {
    return sweepSphereTriangle(s, tri, m, nullptr, capsuleRec);
  });
}

}  // namespace ZeGeom
