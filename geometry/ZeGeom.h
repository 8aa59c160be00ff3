// The free geometry tests: overlap, contact, distance and sweep queries on
// value records, and the shape-pair dispatchers. Every output is optional
// (null skipped); a test writes only the fields it names.
#pragma once

#include "geometry/ZeGeomRecords.h"

// Answers geometric questions about small value shapes through free functions, with no object to
// set up first. Inputs arrive as const references or pointers, and results leave through the
// return value and the output arguments. The test functions give back a bare bool and the distSq
// functions a squared distance, while the contact, intersect and sweep functions add pointers for
// parameters, points or ZeContact records. The contact query in ZeCollisionGjk ends here: it
// passes the penetration solver's two triangles to closestTriangleTriangle and takes the contact
// point from the first record. ZeGeometry is used by pointer alone, so a forward declaration is
// enough.
class ZeGeometry;

namespace ZeGeom {

using namespace ZeGeomTol;

// Points, spheres and segments.
bool testSpherePoint(const ZeSphere& sphere, const ZeVector3& p);
bool testSphereSphere(const ZeSphere& a, const ZeSphere& b);
bool testSphereCapsule(const ZeSphere& sphere, const ZeCapsule& capsule);
// Compare the result with a squared radius: a distance of 3 comes back as 9. This query and the
// segment pair below are the only ones whose outputs have default arguments; elsewhere a caller
// that wants no output must pass null explicitly.
f32 distSqPointSegment(const ZeSegment& segment, const ZeVector3& p, f32* along = nullptr);
f32 distSqSegmentSegment(const ZeSegment& s1, const ZeSegment& s2, f32* s = nullptr, f32* t = nullptr);
bool contactSegmentPlane(const ZeSegment& segment, const ZePlane& plane, f32* time, ZeContact* rec);
// Adds a record for the plane to what contactSegmentPlane offers. Both records have the same type,
// so swapping them still compiles.
bool intersectSegmentPlane(const ZeSegment& segment, const ZePlane& plane, f32* time, ZeContact* segRec,
                           ZeContact* planeRec);
bool contactSegmentAABB(const ZeSegment& segment, const ZeAABB& box, f32* time, ZeContact* segRec,
                        ZeContact* boxRec);
bool contactSegmentOBB(const ZeSegment& segment, const ZeOBB& box, f32* time, ZeContact* segRec,
                       ZeContact* boxRec);
// The triangle comes before the segment here, and there is no time pointer, unlike in the
// neighbouring segment queries.
bool contactSegmentTriangle(const ZeTriangle& tri, const ZeSegment& segment, ZeContact* rec);
bool contactSegmentSphere(const ZeSegment& segment, const ZeSphere& sphere, f32* time, ZeContact* segRec,
                          ZeContact* sphereRec);
bool contactSegmentCapsule(const ZeSegment& segment, const ZeCapsule& capsule, f32* time, ZeContact* segRec,
                           ZeContact* capsuleRec);

// Boxes.
bool testAABBAABB(const ZeAABB& a, const ZeAABB& b);
bool testSegmentAABB(const ZeAABB& box, const ZeSegment& segment);
// Takes the segment first, whereas testSegmentAABB takes the box first; enter is the one output
// besides the bool.
bool intersectSegmentAABB(const ZeSegment& segment, const ZeAABB& box, f32* enter);
f32 distSqSegmentAABB(const ZeSegment& segment, const ZeAABB& box, f32* along);
bool testAABBSphere(const ZeAABB& box, const ZeSphere& sphere);
bool testAABBOBB(const ZeAABB& box, const ZeOBB& obb);
// The plane comes as a bare normal and offset, so a caller holding a ZePlane has to take it apart.
// testOBBPlane has the same form.
bool testAABBPlane(const ZeAABB& box, const ZeVector3& n, f32 w);
// The record stands before the point here but after it in contactOBBPoint, so a call can't be
// moved from one box type to the other by changing the name alone.
bool contactAABBPoint(const ZeAABB& box, ZeContact* rec, const ZeVector3& p);
bool closestSegmentAABB(const ZeSegment& segment, const ZeAABB& box, ZeContact* rec, f32* along);
bool contactAABBCapsule(const ZeAABB& box, const ZeCapsule& capsule, ZeContact* boxRec, ZeContact* capsuleRec);
bool testOBBPoint(const ZeOBB& box, const ZeVector3& p);
bool testSegmentOBB(const ZeOBB& box, const ZeSegment& segment);
bool testOBBSphere(const ZeOBB& box, const ZeSphere& sphere);
// Has the same parameter types as testOBBCapsule, so the compiler can't tell one from the other if
// a call names the wrong one.
bool testOBBCapsuleLocal(const ZeOBB& box, const ZeCapsule& capsule);
// The same pair as testAABBOBB with the arguments reversed; a change to the rule for touching
// shapes has to reach both, or the answer would depend on the order of the operands.
bool testOBBAABB(const ZeOBB& obb, const ZeAABB& box);
bool testOBBOBB(const ZeOBB& a, const ZeOBB& b);
bool testOBBPlane(const ZeOBB& box, const ZeVector3& n, f32 w);
bool contactOBBPoint(const ZeOBB& box, const ZeVector3& p, ZeContact* rec);
bool closestSegmentOBB(const ZeSegment& segment, const ZeOBB& box, ZeContact* rec, f32* along);
// The box's record comes first although the sphere is the first operand. A caller that follows the
// operand order gets the two records exchanged without a compile error.
bool contactSphereOBB(const ZeSphere& sphere, const ZeOBB& box, ZeContact* boxRec, ZeContact* sphereRec);
// Box record first again, against the order of the operands.
bool contactCapsuleOBB(const ZeCapsule& capsule, const ZeOBB& box, ZeContact* boxRec, ZeContact* capsuleRec);

// Fitting.
void circumsphereTriangle(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, ZeSphere& out);

// Lines.
f32 distSqLineLine(const ZeRay& a, const ZeRay& b, f32* s, f32* t);
// The line travels in a ZeRay, the same type the ray queries take, so only the function's name
// separates a line query from a ray query such as intersectRayPlane.
bool contactLinePlane(const ZeRay& line, const ZePlane& plane, f32* param, ZeContact* rec);
bool intersectLinePlane(const ZeRay& line, const ZePlane& plane, f32* param, ZeContact* lineRec,
                        ZeContact* planeRec);

// Capsules.
bool testCapsulePoint(const ZeCapsule& capsule, const ZeVector3& p);
bool testCapsuleSegment(const ZeCapsule& capsule, const ZeSegment& segment);
bool testCapsuleSphere(const ZeCapsule& capsule, const ZeSphere& sphere);
bool testCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b);
bool testAABBCapsule(const ZeAABB& box, const ZeCapsule& capsule);
bool testOBBCapsule(const ZeOBB& box, const ZeCapsule& capsule);
f32 distAlongCapsuleAxis(const ZeCapsule& capsule, const ZeVector3& p);
bool contactCapsuleSphere(const ZeCapsule& capsule, const ZeSphere& sphere, ZeContact* capsuleRec,
                          ZeContact* sphereRec);
bool contactCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b, ZeContact* recA, ZeContact* recB);
// Like the box and triangle sweeps of a capsule against ZeAABB and ZeTriangle, this one has no
// travel pointer; the capsule's record is its only output besides the bool.
bool sweepCapsuleSphere(const ZeCapsule& capsule, const ZeSphere& sphere, const ZeVector3& m, ZeContact* capsuleRec);
bool sweepCapsuleAABB(const ZeCapsule& capsule, const ZeAABB& box, const ZeVector3& m, ZeContact* capsuleRec);
// Here the records follow the operands, capsule then box, which is the reverse of
// contactCapsuleOBB.
bool sweepCapsuleOBB(const ZeCapsule& capsule, const ZeOBB& box, const ZeVector3& m, f32* travel,
                     ZeContact* capsuleRec, ZeContact* boxRec);
bool sweepCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b, const ZeVector3& m, f32* travel, ZeContact* recA,
                         ZeContact* recB);
bool sweepCapsuleTriangle(const ZeCapsule& capsule, const ZeTriangle& tri, const ZeVector3& m,
                          ZeContact* capsuleRec);

// Spheres.
bool testSphereSegment(const ZeSphere& sphere, const ZeSegment& segment);
bool testSphereOBB(const ZeSphere& sphere, const ZeOBB& box);
bool contactSphereSphere(const ZeSphere& a, const ZeSphere& b, ZeContact* recA, ZeContact* recB);
// The sphere's record comes first, while contactSphereOBB puts the box's first; watch this when
// switching a caller between box types.
bool contactSphereAABB(const ZeSphere& sphere, const ZeAABB& box, ZeContact* sphereRec, ZeContact* boxRec);
bool sweepSphereSphere(const ZeSphere& a, const ZeSphere& b, const ZeVector3& m, f32* travel, ZeContact* recA,
                       ZeContact* recB);
bool sweepSphereAABB(const ZeSphere& sphere, const ZeAABB& box, const ZeVector3& m, f32* travel,
                     ZeContact* sphereRec, ZeContact* boxRec);
bool sweepSphereOBB(const ZeSphere& sphere, const ZeOBB& box, const ZeVector3& m, f32* travel,
                    ZeContact* sphereRec, ZeContact* boxRec);
bool sweepSphereCapsule(const ZeSphere& sphere, const ZeCapsule& capsule, const ZeVector3& m, f32* travel,
                        ZeContact* sphereRec, ZeContact* capsuleRec);
// Reports travel and the sphere's side only; the plane gets no record, and neither does the
// triangle in the sweep below.
bool sweepSpherePlane(const ZeSphere& sphere, const ZePlane& plane, const ZeVector3& m, f32* travel,
                      ZeContact* sphereRec);
bool sweepSphereTriangle(const ZeSphere& sphere, const ZeTriangle& tri, const ZeVector3& m, f32* travel,
                         ZeContact* sphereRec);

// Rays.
f32 distSqPointRay(const ZeVector3& p, f32* param, const ZeRay& ray);
// Returns nothing, so along is the whole result and a call with null there yields nothing.
void closestOnSegmentToRay(const ZeRay& ray, const ZeSegment& segment, f32* along);
bool intersectRayPlane(const ZeRay& ray, const ZePlane& plane, f32* t, ZeContact* rayRec, ZeContact* planeRec);
bool intersectRaySphere(const ZeRay& ray, const ZeSphere& sphere, f32* t, ZeContact* rayRec, ZeContact* sphereRec);
bool intersectLineSphere(const ZeRay& line, const ZeSphere& sphere, bool exit, f32* t, ZeContact* first,
                         ZeContact* second);
bool intersectRayCapsule(const ZeRay& ray, const ZeCapsule& capsule, f32* t, ZeContact* rayRec,
                         ZeContact* capsuleRec);
bool intersectRayAABB(const ZeRay& ray, const ZeAABB& box, f32* t, ZeContact* rayRec, ZeContact* boxRec);
bool intersectRayOBB(const ZeRay& ray, const ZeOBB& box, f32* t, ZeContact* rayRec, ZeContact* boxRec);

// Triangles and planes.
u32 triangleRegion(const ZeTriangle& tri, const ZeVector3& x);
bool testTrianglePoint(const ZeTriangle& tri, const ZeVector3& x);
f32 distSqPointTriangle(const ZeTriangle& tri, const ZeVector3& x);
f32 distSqSegmentTriangle(const ZeTriangle& tri, const ZeSegment& segment);
// The output is a plain point, not a ZeContact, so a caller that also needs a normal or distance
// can't get it from this query.
bool intersectSegmentTriangle(const ZeTriangle& tri, const ZeSegment& segment, ZeVector3* point);
bool contactTrianglePoint(const ZeTriangle& tri, const ZeVector3& x, ZeContact* rec);
bool contactTriangleSegment(const ZeTriangle& tri, const ZeSegment& segment, ZeContact* rec, f32* along);
bool contactPlanePoint(const ZePlane& plane, const ZeVector3& x, ZeContact* rec);
bool testTriangleSphere(const ZeTriangle& tri, const ZeSphere& sphere);
bool testTriangleCapsule(const ZeTriangle& tri, const ZeCapsule& capsule);
bool testTriangleAABB(const ZeTriangle& tri, const ZeAABB& box);
bool testTriangleOBB(const ZeTriangle& tri, const ZeOBB& box);
bool testTriangleTriangle(const ZeTriangle& a, const ZeTriangle& b);
// The sphere's record precedes the triangle's although the triangle is the first operand;
// contactTriangleCapsule does the same with the capsule's.
bool contactTriangleSphere(const ZeTriangle& tri, const ZeSphere& sphere, ZeContact* sphereRec, ZeContact* triRec);
bool contactTriangleCapsule(const ZeTriangle& tri, const ZeCapsule& capsule, ZeContact* capsuleRec,
                            ZeContact* triRec);

// Closest features.
bool closestTriangleTriangle(const ZeTriangle& t1, const ZeTriangle& t2, ZeContact* out1, ZeContact* out2);
// The output leads the argument list, and there is no return value to tell a hit from a miss.
void closestTrianglePoint(ZeContact* out, const ZeTriangle& tri, const ZeVector3& p);

// Shape-pair dispatch on two shape objects.
bool testShapes(const ZeGeometry* a, const ZeGeometry* b);
bool contactShapes(ZeContact* out, const ZeGeometry* a, const ZeGeometry* b);
// Takes b before a, the reverse of testShapes and contactShapes, and puts the record last. Both
// shapes are ZeGeometry pointers, so a call in the usual order compiles and exchanges their roles.
// ZeCollisionGjk::sweepContact also takes a before b.
bool sweepShapes(const ZeVector3& t, const ZeGeometry* b, const ZeGeometry* a, ZeContact* out);

// A triangle whose corners are (nearly) collinear: sin² of its corner angle at
// p0 below the degeneracy bound, or two corners equal.
bool isTriangleDegenerate(const ZeTriangle& tri);

}  // namespace ZeGeom
