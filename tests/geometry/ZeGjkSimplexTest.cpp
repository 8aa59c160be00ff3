// The GJK simplex solver and the closest features of its witness hulls.
#include <gtest/gtest.h>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGjkSimplex.h"

namespace {

void expectNearSimplex(const ZeVector3& a, const ZeVector3& b, f32 tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Each point is its own witness on A with B's witness at the origin, which keeps the rule point =
// a - b.
ZeGjkSimplex simplexOf(std::initializer_list<ZeVector3> points) {
  ZeGjkSimplex s;
  for (const ZeVector3& p : points) s.addPoint(p, p, ZeVector3());
  return s;
}

}  // namespace

TEST(ZeGjkSimplex, SegmentExamples) {
  ZeGjkSimplex s = simplexOf({{-1, 1, 0}, {1, 1, 0}});
  ZeVector3 v;
  ASSERT_TRUE(s.closest(v));
  expectNearSimplex(v, {0, 1, 0});
  EXPECT_FLOAT_EQ(s.mResult.mBary[0], 0.5f);
  EXPECT_FLOAT_EQ(s.mResult.mBary[1], 0.5f);
  EXPECT_EQ(s.getCount(), 2u);

  s = simplexOf({{1, 0, 0}, {2, 0, 0}});
  ASSERT_TRUE(s.closest(v));
  expectNearSimplex(v, {1, 0, 0});
  // The origin projects before the first end, so the solver drops the second point and keeps the
  // one that supports the result.
  EXPECT_EQ(s.getCount(), 1u);
}

TEST(ZeGjkSimplex, TriangleAndTetrahedronRegions) {
  ZeGjkSimplex s = simplexOf({{-1, -1, 1}, {1, -1, 1}, {0, 1, 1}});
  ZeVector3 v;
  ASSERT_TRUE(s.closest(v));
  // The origin projects inside the face, with weights 0.25, 0.25 and 0.5, so all three points
  // stay.
  expectNearSimplex(v, {0, 0, 1});
  EXPECT_EQ(s.getCount(), 3u);
  EXPECT_NEAR(s.mResult.mBary[0] + s.mResult.mBary[1] + s.mResult.mBary[2], 1.0f, 1e-6f);

  s = simplexOf({{1, 1, 1}, {3, 1, 1}, {1, 3, 1}});  // vertex A nearest
  ASSERT_TRUE(s.closest(v));
  expectNearSimplex(v, {1, 1, 1});
  EXPECT_EQ(s.getCount(), 1u);

  s = simplexOf({{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 2}});
  ASSERT_TRUE(s.closest(v));
  // The origin lies inside, so the closest vector is zero and the full set of four remains.
  expectNearSimplex(v, {0, 0, 0});
  EXPECT_EQ(s.getCount(), 4u);

  // A flat tetrahedron cannot enclose the origin: its nearest face point wins.
  s = simplexOf({{-1, -1, 1}, {1, -1, 1}, {0, 1, 1}, {0, 0.5f, 1}});
  ASSERT_TRUE(s.closest(v));
  expectNearSimplex(v, {0, 0, 1});
}

TEST(ZeGjkSimplex, RepeatCheckAndExactContains) {
  ZeGjkSimplex s;
  s.addPoint({1, 2, 3}, {}, {});
  // The check compares with points it was asked about before, not with those in the simplex: the
  // added point is still new on the first call and a repeat on the second.
  EXPECT_FALSE(s.checkRepeat({1, 2, 3}));
  EXPECT_TRUE(s.checkRepeat({1, 2, 3}));
  EXPECT_FALSE(s.checkRepeat({1.5f, 2, 3}));
  EXPECT_TRUE(s.contains({1, 2, 3}));
  // One float step away is already another point, as contains() allows no tolerance.
  EXPECT_FALSE(s.contains({std::nextafter(1.0f, 2.0f), 2, 3}));
  ZeVector3 v{7, 7, 7};
  s.reset();
  EXPECT_FALSE(s.closest(v));
  // On an empty simplex closest() fails and leaves the output as it was.
  expectNearSimplex(v, {7, 7, 7});
  for (int i = 0; i < 6; ++i) s.addPoint({f32(i), 0, 0}, {}, {});
  EXPECT_EQ(s.getCount(), 4u);  // a fifth point is refused
}

TEST(ZeGjkSimplex, ClosestPointsOfWitnessHulls) {
  ZeGjkSimplex s;
  // The difference points are left at zero, so the answer can come only from the witness lists:
  // A's is one point twice, B's the edge x = 1.
  s.addPoint({}, {0, 0, 0}, {1, -1, 0});
  s.addPoint({}, {0, 0, 0}, {1, 1, 0});
  ZeVector3 pa, pb, d;
  s.computeClosestPoints(pa, pb, &d, nullptr);
  expectNearSimplex(pa, {0, 0, 0});
  expectNearSimplex(pb, {1, 0, 0});
  expectNearSimplex(d, {1, 0, 0});
}

TEST(ZeGeomClosest, TriangleTriangleAndTrianglePoint) {
  ZeTriangle low({-1, -1, 0}, {1, -1, 0}, {0, 1, 0});
  ZeTriangle high({-0.2f, -0.2f, 1}, {0.2f, -0.2f, 1}, {0, 0.2f, 1});
  ZeContact r1, r2;
  EXPECT_FALSE(ZeGeom::closestTriangleTriangle(low, high, &r1, &r2));
  EXPECT_NEAR(r1.distance, 1.0f, 1e-5f);
  // The normal runs from the first triangle towards the second.
  expectNearSimplex(r1.normal, {0, 0, 1});
  EXPECT_EQ(r1.hit, 0);
  ZeTriangle shared({-1, -1, 0}, {1, -1, 0}, {0, -2, 1});
  EXPECT_TRUE(ZeGeom::closestTriangleTriangle(low, shared, &r1, &r2));
  EXPECT_EQ(r2.hit, 1);

  ZeContact rec;
  // Corners that coincide leave no face normal to divide by; the triangle is then handled as a
  // point here and as a segment below.
  ZeGeom::closestTrianglePoint(&rec, ZeTriangle({1, 1, 1}, {1, 1, 1}, {1, 1, 1}), {1, 1, 3});
  expectNearSimplex(rec.point, {1, 1, 1});
  EXPECT_FLOAT_EQ(rec.distance, 2);
  ZeGeom::closestTrianglePoint(&rec, ZeTriangle({0, 0, 0}, {0, 0, 0}, {4, 0, 0}), {2, 3, 0});
  expectNearSimplex(rec.point, {2, 0, 0});
  EXPECT_FLOAT_EQ(rec.distance, 3);
}
