// Pair tests, sweeps, fitting, lines and curves: worked cases and the
// defined answers for degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ZeCurve.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

namespace {

// Calls the geometry functions on small hand-computed cases and compares the returned flag, the
// distances along a segment or motion, and the contact record. Many cases sit on a boundary, such
// as exact touching, parallel directions, zero-length segments and flat triangles, and fix which
// answer is given there. Results are often written even when a function returns false, so several
// tests read outputs after a miss. Records and output variables are reused between calls, which
// makes the order of the checks matter.
void expectNearPair(const ZeVector3& a, const ZeVector3& b, f32 tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Catches both infinity and NaN, the usual results of normalising a zero vector or dividing by a
// zero length.
bool isFiniteVec(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(ZeGeomSegment, DistancesAndPlaneContacts) {
  ZeSegment s({0, 0, 0}, {2, 0, 0});
  f32 t = -1;
  // t is a distance along the segment, clamped to its ends, not a 0 to 1 fraction. The point (3,
  // 1, 0) projects past the end at x = 2, so t is 2 and the squared distance is 1 + 1 = 2.
  EXPECT_FLOAT_EQ(ZeGeom::distSqPointSegment(s, {3, 1, 0}, &t), 2);
  EXPECT_FLOAT_EQ(t, 2);
  EXPECT_FLOAT_EQ(ZeGeom::distSqPointSegment(s, {-1, 0, 0}, &t), 1);
  EXPECT_FLOAT_EQ(t, 0);
  f32 u = 0;
  EXPECT_NEAR(ZeGeom::distSqSegmentSegment(s, ZeSegment({1, 0, 0}, {5, 0, 0}), &t, &u), 0, 1e-6f);
  // Opposite parallel: t counts on segment 2 from its own start.
  EXPECT_NEAR(ZeGeom::distSqSegmentSegment(s, ZeSegment({5, 1, 0}, {3, 1, 0}), &t, &u), 2, 1e-5f);
  // Segment 2 runs from x = 5 to x = 3, so its point nearest to segment 1 lies 2 units from its
  // own start.
  EXPECT_FLOAT_EQ(u, 2);
  ZeContact rec;
  // A segment lying in the plane counts as a contact at its start.
  EXPECT_TRUE(ZeGeom::contactSegmentPlane(ZeSegment({0, 0, 0}, {1, 0, 0}), ZePlane({0, 1, 0}, 0), &t, &rec));
  EXPECT_EQ(t, 0);
  // Stops 2 units above the plane, so this is a miss, yet t is set to the segment's length of 1
  // and the record's point is the foot on the plane below the end.
  EXPECT_FALSE(ZeGeom::contactSegmentPlane(ZeSegment({0, 3, 0}, {0, 2, 0}), ZePlane({0, 1, 0}, 0), &t, &rec));
  EXPECT_FLOAT_EQ(t, 1);
  expectNearPair(rec.point, {0, 0, 0});
  EXPECT_FALSE(ZeGeom::intersectSegmentPlane(ZeSegment({0, 1, 0}, {1, 1, 0}), ZePlane({0, 1, 0}, 0), &t, nullptr, nullptr));
  // A parallel segment has no crossing time, and FLT_MAX stands for that. Both optional outputs
  // may be null.
  EXPECT_EQ(t, FLT_MAX);
}

TEST(ZeGeomSegment, DegenerateSegmentIsAPointEverywhere) {
  ZeSegment p({1, 1, 1}, {1, 1, 1});
  // Starting at 7 makes it visible that a function wrote 0 and did not leave the variable alone.
  f32 s = 7, t = 7;
  EXPECT_FLOAT_EQ(ZeGeom::distSqPointSegment(p, {1, 1, 3}, &s), 4);
  EXPECT_EQ(s, 0);
  EXPECT_FLOAT_EQ(ZeGeom::distSqSegmentSegment(p, ZeSegment({-5, 1, 1}, {5, 1, 1}), &s, &t), 0);
  // Segment 2 starts at x = -5 and passes through the point at x = 1, which is 6 units along.
  EXPECT_FLOAT_EQ(t, 6);
  f32 enter = 5;
  EXPECT_TRUE(ZeGeom::intersectSegmentAABB(p, ZeAABB({0, 0, 0}, {2, 2, 2}), &enter));
  EXPECT_EQ(enter, 0);
  ZeContact rec;
  EXPECT_FALSE(ZeGeom::contactSegmentPlane(p, ZePlane({0, 1, 0}, 0), &s, &rec));
  EXPECT_TRUE(std::isfinite(rec.distance));
  ZeVector3 q;
  // With no direction to move in, any distance gives the point itself.
  p.pointAtDistance(q, 3);
  expectNearPair(q, {1, 1, 1});
  EXPECT_FALSE(ZeGeom::contactSegmentSphere(p, ZeSphere({5, 5, 5}, 1), &s, &rec, nullptr));
  EXPECT_FALSE(ZeGeom::contactSegmentCapsule(p, ZeCapsule({5, 0, 0}, {5, 3, 0}, 1), &s, &rec, nullptr));
  ZeGeom::closestOnSegmentToRay(ZeRay({0, 0, 0}, {1, 0, 0}), p, &s);
  EXPECT_EQ(s, 0);
}

TEST(ZeGeomSegment, TriangleSegmentBelowThePlaneIsRejected) {
  ZeTriangle tri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  ZeContact rec;
  // Parallel, 0.5 above or below: both rejected, the record untouched.
  EXPECT_FALSE(ZeGeom::contactSegmentTriangle(tri, ZeSegment({-1, 1, 0.5f}, {5, 1, 0.5f}), &rec));
  EXPECT_FALSE(ZeGeom::contactSegmentTriangle(tri, ZeSegment({-1, 1, -0.5f}, {5, 1, -0.5f}), &rec));
  // FLT_MAX is the distance of a fresh record, so neither rejected call wrote to it.
  EXPECT_EQ(rec.distance, FLT_MAX);
  // In the plane, crossing an edge: the crossing point with hit flag 1.
  EXPECT_TRUE(ZeGeom::contactSegmentTriangle(tri, ZeSegment({-1, 1, 0}, {1, 1, 0}), &rec));
  expectNearPair(rec.point, {0, 1, 0});
  EXPECT_EQ(rec.hit, 1);
  // Piercing: hit flag 0 and the time of the crossing.
  ZeContact pierce;
  EXPECT_TRUE(ZeGeom::contactSegmentTriangle(tri, ZeSegment({1, 1, 2}, {1, 1, -2}), &pierce));
  // Time is a length here too: the segment is 4 long and meets z = 0 after 2 units, not at 0.5.
  EXPECT_FLOAT_EQ(pierce.time, 2);
  EXPECT_EQ(pierce.hit, 0);
}

TEST(ZeGeomBox, PointContactsAndSegmentDistance) {
  ZeAABB box({-1, -2, -3}, {1, 2, 3});
  ZeContact rec;
  EXPECT_TRUE(ZeGeom::contactAABBPoint(box, &rec, {0, 0, 0}));  // smallest half extent: +x
  expectNearPair(rec.normal, {1, 0, 0});
  ZeAABB cube({-1, -1, -1}, {1, 1, 1});
  EXPECT_TRUE(ZeGeom::contactAABBPoint(cube, &rec, {0, 0, 0}));  // a cube's centre: +y
  expectNearPair(rec.normal, {0, 1, 0});
  // A point exactly on a face is a contact with distance 0.
  EXPECT_TRUE(ZeGeom::contactAABBPoint(cube, &rec, {1, 0.5f, 0}));
  EXPECT_EQ(rec.distance, 0);
  EXPECT_FALSE(ZeGeom::contactAABBPoint(cube, &rec, {3, 0, 0}));
  EXPECT_FLOAT_EQ(rec.distance, 2);
  f32 along = 0;
  EXPECT_EQ(ZeGeom::distSqSegmentAABB(ZeSegment({0, 0, 0}, {5, 0, 0}), cube, &along), 0);
  // A negative value marks a segment that overlaps the box, so callers must not use it as a
  // position along the segment.
  EXPECT_LT(along, 0);
  EXPECT_FLOAT_EQ(ZeGeom::distSqSegmentAABB(ZeSegment({3, 0, 0}, {3, 0, 0}), cube, &along), 4);
  // The nearest point is the start (3, 3, 0), 2 units out on both x and y: 4 + 4 = 8.
  EXPECT_FLOAT_EQ(ZeGeom::distSqSegmentAABB(ZeSegment({3, 3, 0}, {3, 5, 0}), cube, &along), 8);
  EXPECT_FALSE(ZeGeom::testSegmentAABB(cube, ZeSegment({-5, 2, 0}, {5, 2, 0})));
  ZeOBB a(ZeVector3(1, 1, 1), ZeMatrix()), b(ZeVector3(1, 1, 1), ZeGeomMath::translation({2, 0, 0}));
  EXPECT_TRUE(ZeGeom::testOBBOBB(a, b));  // faces touch exactly
  // The half extents add up to 2, so centres 2.01 apart leave a gap of 0.01 and there is no
  // overlap.
  b = ZeOBB(ZeVector3(1, 1, 1), ZeGeomMath::translation({2.01f, 0, 0}));
  EXPECT_FALSE(ZeGeom::testOBBOBB(a, b));
}

TEST(ZeGeomSweep, SphereSweepsAgainstEachKind) {
  ZeSphere s({0, 0, 0}, 1);
  f32 travel = -1;
  ZeContact rec;
  // Sphere: a motion ending exactly at first contact is no hit.
  EXPECT_FALSE(ZeGeom::sweepSphereSphere(s, ZeSphere({4, 0, 0}, 1), {2, 0, 0}, &travel, &rec, nullptr));
  // Centres 4 apart and radii adding up to 2 give first contact after 2 units. The motion of 2
  // above just misses, while 3 goes past it.
  EXPECT_TRUE(ZeGeom::sweepSphereSphere(s, ZeSphere({4, 0, 0}, 1), {3, 0, 0}, &travel, &rec, nullptr));
  EXPECT_NEAR(travel, 2, 1e-4f);
  EXPECT_TRUE(ZeGeom::sweepSphereAABB(s, ZeAABB({3, -1, -1}, {4, 1, 1}), {5, 0, 0}, &travel, &rec, nullptr));
  EXPECT_NEAR(travel, 2, 1e-4f);
  expectNearPair(rec.point, {3, 0, 0});
  // The plane is n·p + e = 0, here 3 - x = 0. The centre is 3 away from it and the radius takes
  // off 1, leaving a travel of 2.
  EXPECT_TRUE(ZeGeom::sweepSpherePlane(s, ZePlane({-1, 0, 0}, 3), {5, 0, 0}, &travel, &rec));
  EXPECT_NEAR(travel, 2, 1e-4f);
  // Moving parallel to the plane never closes the gap, whatever the length of the motion.
  EXPECT_FALSE(ZeGeom::sweepSpherePlane(s, ZePlane({-1, 0, 0}, 3), {0, 5, 0}, &travel, &rec));
  EXPECT_TRUE(ZeGeom::sweepSphereCapsule(s, ZeCapsule({3, -1, 0}, {3, 1, 0}, 1), {5, 0, 0}, &travel, &rec, nullptr));
  // The gap is 3 less both radii, so 1. The wider tolerance allows for more rounding than in the
  // sphere and box cases.
  EXPECT_NEAR(travel, 1, 1e-3f);
  EXPECT_TRUE(ZeGeom::sweepSphereTriangle(s, ZeTriangle({3, -2, -2}, {3, 2, -2}, {3, 0, 3}), {5, 0, 0}, &travel, &rec));
  EXPECT_NEAR(rec.time, 2, 1e-3f);
  // Starting touching: travel 0 and the static contact.
  EXPECT_TRUE(ZeGeom::sweepSphereAABB(s, ZeAABB({0.5f, -1, -1}, {2, 1, 1}), {5, 0, 0}, &travel, &rec, nullptr));
  EXPECT_EQ(travel, 0);
}

TEST(ZeGeomSweep, SphereStartingInAnEdgeZoneReportsTheHit) {
  // The centre lies inside the box grown by r but outside the rounded box,
  // in the zone of the edge x = 1, y = 1; the motion meets that edge.
  ZeAABB box({-1, -1, -1}, {1, 1, 1});
  // Grown by 0.8 the box reaches 1.8, so a centre at 1.6 is inside it. The edge is still 0.6 *
  // sqrt(2) = 0.849 away, just more than the radius, so the sphere starts about 0.049 short of
  // contact.
  ZeSphere s({1.6f, 1.6f, 0}, 0.8f);
  f32 travel = -1;
  ZeContact rec;
  ASSERT_TRUE(ZeGeom::sweepSphereAABB(s, box, {-2, -2, 0}, &travel, &rec, nullptr));
  EXPECT_NEAR(travel, std::sqrt(2.0f) * 0.6f - 0.8f, 1e-3f);
  expectNearPair(rec.point, {1, 1, 0}, 1e-3f);
  // Moving away from the box it still misses.
  EXPECT_FALSE(ZeGeom::sweepSphereAABB(s, box, {2, 2, 0}, &travel, &rec, nullptr));
}

TEST(ZeGeomSweep, CapsuleSweepsEndInASphereSweep) {
  ZeCapsule cap({0, -1, 0}, {0, 1, 0}, 0.5f);
  ZeContact rec;
  EXPECT_TRUE(ZeGeom::sweepCapsuleSphere(cap, ZeSphere({4, 0.5f, 0}, 1), {5, 0, 0}, &rec));
  // The sphere's height of 0.5 falls within the capsule's axis, so the side is hit: 4 - 0.5 - 1 =
  // 2.5.
  EXPECT_NEAR(rec.time, 2.5f, 1e-3f);
  EXPECT_TRUE(ZeGeom::sweepCapsuleAABB(cap, ZeAABB({3, -1, -1}, {4, 1, 1}), {5, 0, 0}, &rec));
  EXPECT_NEAR(rec.time, 2.5f, 1e-3f);
  // A very short motion must still give a plain miss when the gap is 2.5.
  EXPECT_FALSE(ZeGeom::sweepCapsuleAABB(cap, ZeAABB({3, -1, -1}, {4, 1, 1}), {0, 0, 1e-5f}, &rec));
  f32 travel = -1;
  // The axes are 0.8 apart and the radii sum to 1, so the capsules overlap at the start and the
  // travel is 0.
  EXPECT_TRUE(ZeGeom::sweepCapsuleCapsule(cap, ZeCapsule({0.8f, -1, 0}, {0.8f, 1, 0}, 0.5f), {1, 0, 0}, &travel,
                                          &rec, nullptr));
  EXPECT_EQ(travel, 0);
}

TEST(ZeGeomTriangle, RegionsTestsAndDegenerateTriangles) {
  ZeTriangle tri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // The point is judged by its projection, so z = 3 plays no part. Code 0 is the interior, 1 is
  // beyond edge p0-p1 and 2 beyond edge p2-p0; next to the corner p0 both apply, giving 3.
  EXPECT_EQ(ZeGeom::triangleRegion(tri, {0.5f, 0.5f, 3}), 0u);
  EXPECT_EQ(ZeGeom::triangleRegion(tri, {1, -1, 0}), 1u);
  EXPECT_EQ(ZeGeom::triangleRegion(tri, {-1, -1, 0}), 3u);
  EXPECT_TRUE(ZeGeom::testTrianglePoint(tri, {0.5f, 0.5f, 9}));
  EXPECT_FLOAT_EQ(ZeGeom::distSqPointTriangle(tri, {0.5f, 0.5f, 2}), 4);
  ZeContact rec;
  EXPECT_TRUE(ZeGeom::contactPlanePoint(ZePlane({0, 0, 1}, 0), {1, 1, -0.5f}, &rec));
  // Contact distances are signed: a point behind the plane is a contact with a negative distance.
  EXPECT_FLOAT_EQ(rec.distance, -0.5f);

  // Zero area: classified against its longest edge; every answer finite.
  ZeTriangle flat({0, 0, 0}, {1, 0, 0}, {4, 0, 0});
  EXPECT_EQ(ZeGeom::triangleRegion(flat, {2, 1, 0}), 2u);  // edge p2-p0
  // Past p2 at x = 4 the answer is the corner code 6, not the edge code 2.
  EXPECT_EQ(ZeGeom::triangleRegion(flat, {5, 1, 0}), 6u);
  // A flat triangle has no interior, so a point beside it is not inside.
  EXPECT_FALSE(ZeGeom::testTrianglePoint(flat, {2, 1, 0}));
  EXPECT_FLOAT_EQ(ZeGeom::distSqPointTriangle(flat, {2, 1, 0}), 1);
  EXPECT_TRUE(std::isfinite(ZeGeom::distSqSegmentTriangle(flat, ZeSegment({2, 1, -1}, {2, 1, 1}))));
  EXPECT_FALSE(ZeGeom::contactTrianglePoint(flat, {2, 1, 0}, &rec));
  EXPECT_TRUE(isFiniteVec(rec.point) && isFiniteVec(rec.normal));
  f32 travel = 0;
  // Moving along z keeps the sphere 5 units from the line with a radius of 1, a miss. The next
  // motion goes straight down and touches after 4 of its 6 units.
  EXPECT_FALSE(ZeGeom::sweepSphereTriangle(ZeSphere({2, 5, 0}, 1), flat, {0, 0, 3}, &travel, &rec));
  EXPECT_TRUE(ZeGeom::sweepSphereTriangle(ZeSphere({2, 5, 0}, 1), flat, {0, -6, 0}, &travel, &rec));
  EXPECT_NEAR(rec.point.y, 0, 1e-3f);
}

TEST(ZeGeomTriangle, OverlapTests) {
  ZeTriangle big({-5, -5, 0}, {5, -5, 0}, {0, 5, 0});
  ZeTriangle small({-1, -1, 0}, {1, -1, 0}, {0, 1, 0});
  // No edges cross when one coplanar triangle contains the other, so containment has to be tested
  // as well, and in both argument orders.
  EXPECT_TRUE(ZeGeom::testTriangleTriangle(small, big));  // A wholly inside coplanar B
  EXPECT_TRUE(ZeGeom::testTriangleTriangle(big, small));
  ZeTriangle lifted({-1, -1, 0.01f}, {1, -1, 0.01f}, {0, 1, 0.01f});
  // Parallel planes only 0.01 apart already count as separate.
  EXPECT_FALSE(ZeGeom::testTriangleTriangle(small, lifted));
  ZeTriangle crossing({0, 0, -1}, {0, 0, 1}, {0, 3, 0});
  EXPECT_TRUE(ZeGeom::testTriangleTriangle(small, crossing));
  // The vertex (1, -1, 0) lies on the box face x = 1, and touching counts as overlap. Moving that
  // face to 1.01 ends it.
  EXPECT_TRUE(ZeGeom::testTriangleAABB(small, ZeAABB({1, -2, -1}, {2, 0, 1})));  // touching a vertex
  EXPECT_FALSE(ZeGeom::testTriangleAABB(small, ZeAABB({1.01f, -2, -1}, {2, 0, 1})));
  EXPECT_TRUE(ZeGeom::testTriangleSphere(small, ZeSphere({0, 0, 1}, 1)));
  ZeContact capRec;
  EXPECT_TRUE(ZeGeom::contactTriangleCapsule(small, ZeCapsule({0, 0, -1}, {0, 0, 1}, 0.5f), &capRec, nullptr));
  // The axis passes through the triangle, so its distance is 0 and the radius of 0.5 is
  // subtracted.
  EXPECT_FLOAT_EQ(capRec.distance, -0.5f);
}

TEST(ZeGeomFit, PlanesBoxesSpheresAndCones) {
  // Collinear points define no normal. The plane comes out all zero, so callers can recognise it
  // by its zero normal.
  ZePlane p({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  expectNearPair(p.n, {0, 0, 0});
  EXPECT_EQ(p.e, 0);
  ZeAABB empty;
  empty.setFromPoints(nullptr, 0);
  // An empty box is inverted, min above max, which sets it apart from a box around a single point.
  EXPECT_GT(empty.min.x, empty.max.x);
  ZeOBB none;
  none.setFromPoints(nullptr, 0);  // no points: a zero box at the origin
  expectNearPair(none.h, {0, 0, 0});
  expectNearPair(ZeGeomMath::row(none.m, 3), {0, 0, 0});
  ZeVector3 diag[5] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {1.5f, 1.6f, 1.4f}};
  ZeOBB fit;
  fit.setFromPoints(diag, 5);
  ZeVector3 x = ZeGeomMath::row(fit.m, 0);
  // The longest spread becomes row 0 of the box matrix. The absolute value is taken because an
  // axis may point either way along the diagonal.
  EXPECT_NEAR(std::fabs(x.dot(ZeGeomMath::normalizeOrKeep({1, 1, 1}))), 1, 1e-3f);
  ZeSphere s;
  // In a right triangle the centre is the middle of the hypotenuse, from (4, 0, 0) to (0, 3, 0),
  // hence (2, 1.5, 0).
  ZeGeom::circumsphereTriangle({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, s);
  expectNearPair(s.c, {2, 1.5f, 0});
  ZeGeom::circumsphereTriangle({0, 0, 0}, {1, 0, 0}, {4, 0, 0}, s);  // collinear: the longest edge
  expectNearPair(s.c, {2, 0, 0});
  EXPECT_FLOAT_EQ(s.radius(), 2);
  ZeCone cone;
  ZeCone::set({0, 5, 0}, {0, 0, 0}, cone, 0);
  EXPECT_EQ(cone.base.w, 0);
  f32 a[3][3] = {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}, v[3][3], d[3];
  // The input is already diagonal, so no rounding is expected and the results are compared
  // exactly. The eigenvalue 3 stays first and the second vector stays on the y axis.
  ZeGeomMath::jacobiEigen3(a, v, d);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(v[1][1], 1);
}

TEST(ZeGeomLine, LinesScreenRaysAndTheCurve) {
  f32 s = 1, t = 1;
  // Opposite parallel lines have no unique nearest pair. The first line's origin is chosen, s = 0,
  // and t = 5 is the point of the second line facing it.
  EXPECT_NEAR(ZeGeom::distSqLineLine(ZeRay({0, 0, 0}, {1, 0, 0}), ZeRay({5, 1, 0}, {-1, 0, 0}), &s, &t), 1, 1e-5f);
  EXPECT_EQ(s, 0);
  EXPECT_FLOAT_EQ(t, 5);
  EXPECT_NEAR(ZeGeom::distSqLineLine(ZeRay({0, 0, 0}, {1, 0, 0}), ZeRay({-3, -2, 0}, {0, 1, 0}), &s, &t), 0, 1e-6f);
  // A negative s is valid, since the rays are treated as endless lines.
  EXPECT_FLOAT_EQ(s, -3);
  EXPECT_FLOAT_EQ(t, 2);
  ZeContact rec;
  // A line parallel to the plane is a contact when slightly behind it and a miss when the same
  // amount in front.
  EXPECT_TRUE(ZeGeom::contactLinePlane(ZeRay({0, -1e-3f, 0}, {1, 0, 0}), ZePlane({0, 1, 0}, 0), &s, &rec));
  EXPECT_FALSE(ZeGeom::contactLinePlane(ZeRay({0, 1e-3f, 0}, {1, 0, 0}), ZePlane({0, 1, 0}, 0), &s, &rec));
  EXPECT_NEAR(rec.distance, 1e-3f, 1e-7f);

  ZeMatrix proj;  // 90 degrees, aspect 1, near 1, far 100
  proj.m[0] = {1, 0, 0, 0};
  proj.m[1] = {0, 1, 0, 0};
  // The -1 puts -z into w, and with row 3 the depth runs from 0 to 1: z = -1 gives 0, and z = -100
  // gives 100 / 100 = 1.
  proj.m[2] = {0, 0, 100.0f / (1 - 100), -1};
  proj.m[3] = {0, 0, 100.0f / (1 - 100), 0};
  ZeMatrix view = ZeGeomMath::translation({0, 0, -5});  // camera at (0, 0, 5) looking along -z
  ZeRay ray;
  ray.setFromScreen(50, 50, view, proj, 0, 0, 100, 100);
  expectNearPair(ray.o, {0, 0, 5});
  expectNearPair(ray.d, {0, 0, -1});
  // Pixel (0, 0) is the upper left corner. Screen y grows downwards while view y grows upwards, so
  // the ray goes towards (-1, 1, -1).
  ray.setFromScreen(0, 0, view, proj, 0, 0, 100, 100);
  expectNearPair(ray.d, ZeGeomMath::normalizeOrKeep({-1, 1, -1}));
  // The last four numbers are the viewport's edges and not a size, so equal pairs mean zero width
  // and height.
  ray.setFromScreen(7, 7, view, proj, 10, 10, 10, 10);  // zero-size viewport: finite
  EXPECT_TRUE(isFiniteVec(ray.o) && isFiniteVec(ray.d));

  // The first eight floats are the knot positions and the last eight the values at them: 0.3 is
  // the third position and its value is 0.3.
  const f32 curve[16] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f,
                         0.0f, 0.1f, 0.3f, 0.5f, 0.6f, 0.7f, 0.9f, 1.0f};
  EXPECT_EQ(ZeGeomMath::evalSplineCurve8(curve, 0), 0.0f);
  EXPECT_NEAR(ZeGeomMath::evalSplineCurve8(curve, 0.3f), 0.3f, 1e-5f);
  // A last knot short of 1 and arguments before the first knot stay inside the 16 floats.
  const f32 shortCurve[16] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
  // Only the range is checked for these arguments, not a particular value.
  f32 v = ZeGeomMath::evalSplineCurve8(shortCurve, 0.85f);
  EXPECT_TRUE(v >= 0 && v <= 1);
  v = ZeGeomMath::evalSplineCurve8(shortCurve, 0.05f);
  EXPECT_TRUE(v >= 0 && v <= 1);
}

TEST(ZeCurve, CubicCoefficientsAndSphericalHarmonics) {
  ZeVector4 out[5];
  // The four coefficients go to out[1] to out[4]. out[0] is filled with 9 to show that it is left
  // alone.
  out[0] = {9, 9, 9, 9};
  ZeVector3 line[4] = {{0, 1, 0, 5}, {1, 0, 0, 5}, {2, 0, 0, 5}, {3, 0, 0, 5}};
  ZeCurve::cubicCoefficients(line, out);
  EXPECT_EQ(out[0].x, 9);
  EXPECT_NEAR(out[2].x, 1, 1e-6f);
  EXPECT_NEAR(out[3].x, 0, 1e-6f);
  // The inputs carry 5 in their fourth component, which must not leak into the result.
  EXPECT_EQ(out[1].w, 0);
  // y: 1, 0, 0, 0 → p(0) = 1, p(1) = 0.
  EXPECT_NEAR(out[1].y + out[2].y + out[3].y + out[4].y, 0, 1e-6f);
  f32 r[9], g[9], b[9];
  ZeSH::evalDirectionalLight({0, 0, 1}, {1, 1, 1}, r, g, b);
  EXPECT_FLOAT_EQ(r[0], 0.8340965f);
  // For a light along +z the z term is in slot 2 and the term 3z² - 1 = 2 in slot 6. Slots 1 and 8
  // depend on x and y only and so are 0.
  EXPECT_FLOAT_EQ(g[2], 0.488603f * 2.956793f);
  EXPECT_FLOAT_EQ(b[6], 2 * 0.315392f * 2.956793f);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[8], 0);
  // With both colours equal the light is the same from all sides, so the term along the given y
  // axis cancels to exactly 0 and the constant term remains.
  ZeSH::evalHemisphereLight({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, r, g, b);
  EXPECT_FLOAT_EQ(r[0], 0.5f * 5.317363f);
  EXPECT_EQ(r[1], 0);
}
