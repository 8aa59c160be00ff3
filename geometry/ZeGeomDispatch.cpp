// Shape-pair dispatch: routes two shape objects to the dedicated test of
// their pair of kinds, or to GJK when a generic convex shape is involved.
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"

namespace ZeGeom {

namespace {

// Three entry points answer overlap, contact and sweep queries for two shapes passed as base
// pointers. Each turns both objects into kind numbers through checkedKind, joins them into one
// switch key, outer * 16 + inner, and passes the typed records to the routine under that label.
// Kind 0, the generic convex, skips the table and goes to the GJK solver, which needs both objects
// to pass asConvex. A pair without a label answers false. The outer kind comes from b in
// testShapes but from a in contactShapes and sweepShapes, so a new case must follow its own
// function's order.
constexpr u32 kKindInvalid = 1;  // no class uses kind 1: every table answers false

// The kind number, trusted only when the object's class matches it: the kind
// is a plain property that data can set, and a mismatch must not make the
// dispatcher read a value record the object does not have.
u32 checkedKind(const ZeGeometry* g) {
  // Null becomes the invalid kind here, so the entry points need no null check of their own.
  if (!g) return kKindInvalid;
  const ZeDTI* dti = nullptr;
  switch (g->mType) {
    case ZeGeometry::kKindConvex: dti = &ZeGeomConvex::DTI; break;
    case ZeGeometry::kKindLineSegment:
      return dynamic_cast<const ZeGeomLineSegment*>(g) ? g->mType : kKindInvalid;
    case ZeGeometry::kKindSphere: dti = &ZeGeomSphere::DTI; break;
    case ZeGeometry::kKindCapsule: dti = &ZeGeomCapsule::DTI; break;
    case ZeGeometry::kKindAABB: dti = &ZeGeomAABB::DTI; break;
    case ZeGeometry::kKindOBB: dti = &ZeGeomOBB::DTI; break;
    case ZeGeometry::kKindTriangle: dti = &ZeGeomTriangle::DTI; break;
    // Kinds without a label end here too, such as the Minkowski difference. As the inner shape it
    // can still reach GJK beside a generic convex, because that path asks for the class and not
    // the kind.
    default: return kKindInvalid;
  }
  return g->isKindOf(dti) ? g->mType : kKindInvalid;
}

// Looks at the class and ignores mType, so a shape whose kind number was rejected may still count
// as convex. Null in gives null out.
const ZeGeomConvex* asConvex(const ZeGeometry* g) {
  return g && g->isKindOf(&ZeGeomConvex::DTI) ? static_cast<const ZeGeomConvex*>(g) : nullptr;
}

// These accessors cast without a check and return a reference into the shape itself. Call them
// only for a kind that checkedKind has confirmed, as the switch labels ensure.
const ZeSegment& seg(const ZeGeometry* g) { return static_cast<const ZeGeomLineSegment*>(g)->mSegment; }
const ZeSphere& sph(const ZeGeometry* g) { return static_cast<const ZeGeomSphere*>(g)->mSphere; }
const ZeCapsule& cap(const ZeGeometry* g) { return static_cast<const ZeGeomCapsule*>(g)->mCapsule; }
const ZeAABB& box(const ZeGeometry* g) { return static_cast<const ZeGeomAABB*>(g)->mAABB; }
const ZeOBB& obb(const ZeGeometry* g) { return static_cast<const ZeGeomOBB*>(g)->mOBB; }
const ZeTriangle& tri(const ZeGeometry* g) { return static_cast<const ZeGeomTriangle*>(g)->mTriangle; }

// Lists the kinds that have rows in the testShapes switch. A new kind must be added here as well
// as there, or testShapes returns before it reaches the new cases.
bool isTableKind(u32 kind) {
  return kind == 2 || kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 10;
}

bool testGjk(const ZeGeometry* a, const ZeGeometry* b) {
  const ZeGeomConvex* ca = asConvex(a);
  const ZeGeomConvex* cb = asConvex(b);
  if (!ca || !cb) return false;
  ZeCollisionGjk gjk;
  return ZeCollisionGjk::testIntersection(ca, cb, &gjk);
}

bool sphereTriangleDistance(const ZeTriangle& t, const ZeSphere& s) {
  ZeVector3 c{s.c.x, s.c.y, s.c.z};
  // Works on squared lengths, so no root is needed, and touching counts as overlap. With radius 2
  // and the nearest triangle point at distance 2, the difference is 4 - 4 = 0, which passes.
  return distSqPointTriangle(t, c) - s.radius() * s.radius() <= kDegenerateSq;
}

}  // namespace

bool testShapes(const ZeGeometry* a, const ZeGeometry* b) {
  u32 outer = checkedKind(b), inner = checkedKind(a);
  // Must come before the table check, since isTableKind rejects 0 and would turn a generic convex
  // b into a plain false.
  if (outer == 0) return testGjk(a, b);
  if (!isTableKind(outer)) return false;
  if (inner == 0) return testGjk(a, b);
  // The table kinds stop at 10, below 16, so two pairs cannot share a key. A box as b and a sphere
  // as a give 7 * 16 + 5 = 117. An invalid a adds 1, for example 81 under a sphere, which matches
  // no label.
  switch (outer * 16 + inner) {
    // Segments have no thickness, so they meet when their squared gap is below the tolerance.
    case 2 * 16 + 2: return distSqSegmentSegment(seg(a), seg(b)) < kDegenerateSq;
    case 2 * 16 + 5: return testSphereSegment(sph(a), seg(b));
    case 2 * 16 + 6: return testCapsuleSegment(cap(a), seg(b));
    case 2 * 16 + 7: return testSegmentAABB(box(a), seg(b));
    case 2 * 16 + 8: return testSegmentOBB(obb(a), seg(b));
    case 2 * 16 + 10: return intersectSegmentTriangle(tri(a), seg(b), nullptr);
    case 5 * 16 + 2: return testSphereSegment(sph(b), seg(a));
    case 5 * 16 + 5: return testSphereSphere(sph(a), sph(b));
    case 5 * 16 + 6: return testSphereCapsule(sph(b), cap(a));
    case 5 * 16 + 7: return testAABBSphere(box(a), sph(b));
    case 5 * 16 + 8: return testSphereOBB(sph(b), obb(a));
    // With the sphere as b the local distance test decides; with the triangle as b,
    // testTriangleSphere does. Swapping the arguments therefore runs different code for this pair.
    case 5 * 16 + 10: return sphereTriangleDistance(tri(a), sph(b));
    case 6 * 16 + 2: return testCapsuleSegment(cap(b), seg(a));
    case 6 * 16 + 5: return testCapsuleSphere(cap(b), sph(a));
    case 6 * 16 + 6: return testCapsuleCapsule(cap(a), cap(b));
    case 6 * 16 + 7: return testAABBCapsule(box(a), cap(b));
    case 6 * 16 + 8: return testOBBCapsule(obb(a), cap(b));
    case 6 * 16 + 10: return testTriangleCapsule(tri(a), cap(b));
    case 7 * 16 + 2: return testSegmentAABB(box(b), seg(a));
    case 7 * 16 + 5: return testAABBSphere(box(b), sph(a));
    case 7 * 16 + 6: return testAABBCapsule(box(b), cap(a));
    case 7 * 16 + 7: return testAABBAABB(box(a), box(b));
    case 7 * 16 + 8: return testAABBOBB(box(b), obb(a));
    case 7 * 16 + 10: return testTriangleAABB(tri(a), box(b));
    case 8 * 16 + 2: return testSegmentOBB(obb(b), seg(a));
    case 8 * 16 + 5: return testOBBSphere(obb(b), sph(a));
    case 8 * 16 + 6: return testOBBCapsuleLocal(obb(b), cap(a));
    case 8 * 16 + 7: return testOBBAABB(obb(b), box(a));
    case 8 * 16 + 8: return testOBBOBB(obb(a), obb(b));
    case 8 * 16 + 10: return testTriangleOBB(tri(a), obb(b));
    case 10 * 16 + 2: return intersectSegmentTriangle(tri(b), seg(a), nullptr);
    case 10 * 16 + 5: return testTriangleSphere(tri(b), sph(a));
    case 10 * 16 + 6: return testTriangleCapsule(tri(b), cap(a));
    case 10 * 16 + 7: return testTriangleAABB(tri(b), box(a));
    case 10 * 16 + 8: return testTriangleOBB(tri(b), obb(a));
    case 10 * 16 + 10: return testTriangleTriangle(tri(a), tri(b));
    default: return false;
  }
}

bool contactShapes(ZeContact* out, const ZeGeometry* a, const ZeGeometry* b) {
  u32 outer = checkedKind(a), inner = checkedKind(b);
  // Kind 2 is not in the list: a segment as a with a generic convex as b finds no label and
  // answers false, while the opposite order reaches the solver through outer == 0.
  bool gjk = outer == 0 || (inner == 0 && (outer == 5 || outer == 6 || outer == 7 || outer == 8 || outer == 10));
  if (gjk) {
    const ZeGeomConvex* ca = asConvex(a);
    const ZeGeomConvex* cb = asConvex(b);
    if (!ca || !cb) return false;
    ZeCollisionGjk solver;
    return ZeCollisionGjk::computeContact(out, &solver, ca, cb);
  }
  switch (outer * 16 + inner) {
    case 5 * 16 + 5: return contactSphereSphere(sph(a), sph(b), out, nullptr);
    // The routines for mixed pairs take their shapes in a fixed order and have two record slots.
    // When a and b swap, out moves to the other slot: last here, second to last under 6 * 16 + 5.
    // A mirrored case must switch the shapes and the slot together.
    case 5 * 16 + 6: return contactCapsuleSphere(cap(b), sph(a), nullptr, out);
    case 5 * 16 + 7: return contactSphereAABB(sph(a), box(b), out, nullptr);
    case 5 * 16 + 8: return contactSphereOBB(sph(a), obb(b), nullptr, out);
    case 5 * 16 + 10: return contactTriangleSphere(tri(b), sph(a), out, nullptr);
    case 6 * 16 + 5: return contactCapsuleSphere(cap(a), sph(b), out, nullptr);
    case 6 * 16 + 6: return contactCapsuleCapsule(cap(a), cap(b), out, nullptr);
    case 6 * 16 + 7: return contactAABBCapsule(box(b), cap(a), nullptr, out);
    case 6 * 16 + 8: return contactCapsuleOBB(cap(a), obb(b), nullptr, out);
    case 6 * 16 + 10: return contactTriangleCapsule(tri(b), cap(a), out, nullptr);
    case 7 * 16 + 5: return contactSphereAABB(sph(b), box(a), nullptr, out);
    case 7 * 16 + 6: return contactAABBCapsule(box(a), cap(b), out, nullptr);
    case 8 * 16 + 5: return contactSphereOBB(sph(b), obb(a), out, nullptr);
    case 8 * 16 + 6: return contactCapsuleOBB(cap(b), obb(a), out, nullptr);
    case 10 * 16 + 5: return contactTriangleSphere(tri(a), sph(b), nullptr, out);
    case 10 * 16 + 6: return contactTriangleCapsule(tri(a), cap(b), nullptr, out);
    // Segments, box against box, box against triangle and triangle pairs end here with out
    // untouched, even where testShapes would report an overlap.
    default: return false;
  }
}

bool sweepShapes(const ZeVector3& t, const ZeGeometry* b, const ZeGeometry* a, ZeContact* out) {
  u32 outer = checkedKind(a), inner = checkedKind(b);
  // Boxes and triangles (7, 8, 10) appear neither here nor as outer kinds below, so a sweep with
  // one of them as a answers false.
  bool gjk = outer == 0 || (inner == 0 && (outer == 2 || outer == 5 || outer == 6));
  if (gjk) {
    const ZeGeomConvex* ca = asConvex(a);
    const ZeGeomConvex* cb = asConvex(b);
    if (!ca || !cb) return false;
    ZeCollisionGjk solver;
    return ZeCollisionGjk::sweepContact(out, t, &solver, ca, cb);
  }
  switch (outer * 16 + inner) {
    // In the segment cases the segment itself is the path tested and t is not passed on; the
    // sphere and capsule cases below do use t.
    case 2 * 16 + 5: return contactSegmentSphere(seg(a), sph(b), nullptr, out, nullptr);
    case 2 * 16 + 6: return contactSegmentCapsule(seg(a), cap(b), nullptr, out, nullptr);
    case 2 * 16 + 7: return contactSegmentAABB(seg(a), box(b), nullptr, out, nullptr);
    case 2 * 16 + 8: return contactSegmentOBB(seg(a), obb(b), nullptr, out, nullptr);
    case 2 * 16 + 10: return contactSegmentTriangle(tri(b), seg(a), out);
    case 5 * 16 + 5: return sweepSphereSphere(sph(a), sph(b), t, nullptr, out, nullptr);
    case 5 * 16 + 6: return sweepSphereCapsule(sph(a), cap(b), t, nullptr, out, nullptr);
    case 5 * 16 + 7: return sweepSphereAABB(sph(a), box(b), t, nullptr, out, nullptr);
    case 5 * 16 + 8: return sweepSphereOBB(sph(a), obb(b), t, nullptr, out, nullptr);
    case 5 * 16 + 10: return sweepSphereTriangle(sph(a), tri(b), t, nullptr, out);
    case 6 * 16 + 5: return sweepCapsuleSphere(cap(a), sph(b), t, out);
    case 6 * 16 + 6: return sweepCapsuleCapsule(cap(a), cap(b), t, nullptr, out, nullptr);
    case 6 * 16 + 7: return sweepCapsuleAABB(cap(a), box(b), t, out);
    case 6 * 16 + 8: return sweepCapsuleOBB(cap(a), obb(b), t, nullptr, out, nullptr);
    case 6 * 16 + 10: return sweepCapsuleTriangle(cap(a), tri(b), t, out);
    default: return false;
  }
}

}  // namespace ZeGeom
