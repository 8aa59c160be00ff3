// Triangle distances and the crossing test checked against CGAL's exact
// kernel: fixed slivers whose single-precision region test went wrong, and
// seeded triangles (slivers among them) from scale 1 to 10,000.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <cmath>
#include <random>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomTriangle.h"

namespace {

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;

ExactKernel::Point_3 exactPoint(const ZeVector3& v) { return {v.x, v.y, v.z}; }

ExactKernel::Triangle_3 exactTriangle(const ZeTriangle& t) {
  return {exactPoint(t.p0), exactPoint(t.p1), exactPoint(t.p2)};
}

double exactPointTriangle(const ZeTriangle& t, const ZeVector3& p) {
  return CGAL::to_double(CGAL::squared_distance(exactPoint(p), exactTriangle(t)));
}

// Zero when they meet; otherwise the nearest pair has an end of the segment
// or an edge of the triangle in it.
double exactSegmentTriangle(const ZeTriangle& t, const ZeSegment& s) {
  const ExactKernel::Triangle_3 tri = exactTriangle(t);
  const ExactKernel::Segment_3 seg(exactPoint(s.a), exactPoint(s.b));
  if (CGAL::do_intersect(seg, tri)) return 0;
  ExactKernel::FT best = CGAL::min(CGAL::squared_distance(seg.source(), tri), CGAL::squared_distance(seg.target(), tri));
  for (int k = 0; k < 3; ++k)
    best = CGAL::min(best, CGAL::squared_distance(seg, ExactKernel::Segment_3(tri.vertex(k), tri.vertex(k + 1))));
  return CGAL::to_double(best);
}

// A distance is wrong when it misses the exact one by more than a float's
// rounding at the scale allows (1e-5 of the scale, 1e-4 of the distance).
bool distanceWrong(double oursSq, double exactSq, double scale) {
  return std::fabs(std::sqrt(oursSq) - std::sqrt(exactSq)) > 1e-5 * scale + 1e-4 * std::sqrt(exactSq);
}

TEST(ZeGeomTriangleExact, SliversOfTheReport) {
  // Slivers whose single-precision region test put the point beyond the
  // wrong edge, or inside.
  const struct {
    ZeTriangle tri;
    ZeVector3 point;
    double exactSq;
  } cases[] = {
      {{{0, 0, 0}, {2, 5, -5}, {1.39f, 3.48f, -3.48f}}, {-3, 8, -5}, 34},
      {{{0, 0, 0}, {-5, 5, -1}, {-4.49f, 4.49f, -0.9f}}, {0, -10, 1}, 101},
  };
  for (const auto& c : cases) {
    const double exact = exactPointTriangle(c.tri, c.point);
    EXPECT_NEAR(exact, c.exactSq, 1e-3);
    EXPECT_NEAR(ZeGeom::distSqPointTriangle(c.tri, c.point), exact, 1e-3 * exact);
    // A segment from the point away from the triangle: its nearest end.
    const ZeSegment away(c.point, c.point * 2.0f);
    EXPECT_NEAR(ZeGeom::distSqSegmentTriangle(c.tri, away), exactSegmentTriangle(c.tri, away), 1e-3 * exact);
  }
}

TEST(ZeGeomTriangleExact, CrossingBeyondAShortEdgeIsNoContact) {
  // The crossing lies 0.045 beyond the 0.002-long edge p0p1: the edge
  // function there is 0.002 × 0.045 = 9e-5, inside an area slack of 1e-4.
  const ZeTriangle tri({0, 0, 0}, {0.002f, 0, 0}, {0.001f, 1, 0});
  const ZeSegment through({0.001f, -0.045f, 1}, {0.001f, -0.045f, -1});
  EXPECT_NEAR(std::sqrt(exactSegmentTriangle(tri, through)), 0.045, 1e-6);
  ZeContact rec;
  EXPECT_FALSE(ZeGeom::contactSegmentTriangle(tri, through, &rec));
  EXPECT_FALSE(ZeGeom::testTrianglePoint(tri, {0.001f, -0.045f, 0}));
  EXPECT_NEAR(std::sqrt(ZeGeom::distSqSegmentTriangle(tri, through)), 0.045, 1e-5);
  // 5e-5 beyond it stays within the touch slack.
  EXPECT_TRUE(ZeGeom::testTrianglePoint(tri, {0.001f, -5e-5f, 0}));
}

TEST(ZeGeomTriangleExact, SeededDistancesMatchTheExactKernel) {
  std::mt19937 rng(7101);
  const f32 scales[] = {1, 25, 700, 10000};
  int checked = 0, pointWrong = 0, segmentWrong = 0, crossingWrong = 0;
  for (int i = 0; i < 4500; ++i) {
    const int shape = i % 3;
    // Grid slivers as the report's: coordinates in hundredths within ±10.
    const f32 scale = shape == 2 ? 10 : scales[i / 3 % 4];
    std::uniform_real_distribution<f32> coord(-scale, scale), wide(-1.5f * scale, 1.5f * scale);
    auto draw = [&](std::uniform_real_distribution<f32>& d) {
      const f32 x = d(rng);
      const f32 y = d(rng);
      const f32 z = d(rng);
      return ZeVector3(x, y, z);
    };
    // The triangle's corners, then the point (and segment start) and the segment end.
    ZeVector3 p[5];
    for (int k = 0; k < 5; ++k) p[k] = draw(k < 3 ? coord : wide);
    const f32 along = std::uniform_real_distribution<f32>(-0.5f, 1.5f)(rng);
    if (shape == 1) {  // p2 within 0.3 % of the scale from the line p0p1
      const ZeVector3 offset = draw(coord) * 0.003f;
      p[2] = p[0] + (p[1] - p[0]) * along + offset;
    } else if (shape == 2) {  // p2 on the line p0p1 but for the grid's rounding
      auto hundredths = [](const ZeVector3& v) {
        return ZeVector3(std::round(v.x * 100) / 100, std::round(v.y * 100) / 100, std::round(v.z * 100) / 100);
      };
      for (ZeVector3& v : p) v = hundredths(v);
      p[2] = hundredths(p[0] + (p[1] - p[0]) * along);
    }
    const ZeTriangle tri(p[0], p[1], p[2]);
    if (exactTriangle(tri).is_degenerate()) continue;
    ++checked;
    const ZeSegment segment(p[3], p[4]);
    pointWrong += distanceWrong(ZeGeom::distSqPointTriangle(tri, p[3]), exactPointTriangle(tri, p[3]), scale);
    const double exactSegment = exactSegmentTriangle(tri, segment);
    segmentWrong += distanceWrong(ZeGeom::distSqSegmentTriangle(tri, segment), exactSegment, scale);
    // A reported crossing lies on the triangle but for the touch slack and rounding.
    ZeContact rec;
    if (ZeGeom::contactSegmentTriangle(tri, segment, &rec))
      crossingWrong += std::sqrt(exactSegment) > ZeGeomTol::kTouch + 1e-5 * scale;
  }
  EXPECT_GT(checked, 4400);
  // A tenth of a percent at most; the single-precision region test missed
  // 0.3 to 0.4 % of such points and 0.2 % of such segments.
  EXPECT_LE(pointWrong, checked / 1000);
  EXPECT_LE(segmentWrong, checked / 1000);
  EXPECT_EQ(crossingWrong, 0);
}

}  // namespace
