// Position adjustment: free moves, landing on a floor, wall slides and the
// no-headway stop, push-out of a start overlap, the pass limit and its hard
// cap, a body carried by a moving platform, and seeded capsule drops on a
// terrain that must never end inside it.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

using sCollisionTest::Stage;
using Info = sCollision::QueryInfo;

const ZeSphere kBody({0, 0, 0}, 10);

TEST(CollisionAdjust, FreeMoveTakesOnePass) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeVector3 end(40, 50, 30);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 50, 0}, end, kBody), 0u);
  EXPECT_TRUE(end == ZeVector3(40, 50, 30));
  EXPECT_EQ(stage->mAdjustPassCount[0], 0u);
}

TEST(CollisionAdjust, StraightDownOntoTheFloorEndsInTheFirstPass) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  // Contact at 0.4 of the move: the body stops 0.01 short and one skin above.
  ZeVector3 end(0, -50, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 50, 0}, end, kBody), 1u);
  EXPECT_NEAR(end.y, 10.01f + Info::kDefault.mCastSkin, 1e-4f);
  EXPECT_EQ(stage->mAdjustPassCount[0], 0u);
  // Contact within "AdjPosEpsilon" of the move: the body stays where it began.
  end = ZeVector3(0, -10, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 10.5f, 0}, end, kBody), 1u);
  EXPECT_NEAR(end.y, 10.5f, 1e-6f);
}

TEST(CollisionAdjust, WallSlideKeepsTheMoveAlongTheWall) {
  Stage stage;
  stage.add(SbcTestMeshes::wall());
  ZeVector3 end(200, 100, 50);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 100, 0}, end, kBody), 4u);
  EXPECT_NEAR(end.x, 89.99f, 1e-3f);
  EXPECT_NEAR(end.y, 100, 1e-3f);
  EXPECT_NEAR(end.z, 50, 1e-2f);
}

TEST(CollisionAdjust, QueriesGiveTheAdjustedPositionAndTheSurfaceNormal) {
  Stage stage;
  stage.add(SbcTestMeshes::wall());
  stage.add(SbcTestMeshes::floor());
  ZeGeomSphere sphere;
  sphere.mSphere = kBody;
  ZeContact contact;
  ZeVector3 at(200, 100, 50);
  ASSERT_TRUE(stage->queryWithDefaultCallbacks(at, {0, 100, 0}, sphere, &contact));
  EXPECT_NEAR(at.x, 89.99f, 1e-3f);
  EXPECT_NEAR(contact.normal.x, -1.0f, 1e-5f) << "out of the wall";
  EXPECT_EQ(contact.point, at);
  // A free move finds nothing and keeps the position.
  at = ZeVector3(50, 100, 50);
  EXPECT_FALSE(stage->queryWithDefaultCallbacks(at, {0, 100, 0}, sphere, &contact));
  EXPECT_EQ(at, ZeVector3(50, 100, 50));
  // A capsule (relative to the position) with the capsule callbacks lands on the floor.
  ZeGeomCapsule capsule;
  capsule.mCapsule = ZeCapsule({0, 0, 0}, {20, 0, 0}, 5);
  Info info;
  sCollision::QueryCallbacks callbacks(&stage.get(), &sCollision::capsuleCastNearest,
                                       &sCollision::capsuleCastToLocal, &sCollision::capsuleCastCopy,
                                       &sCollision::nodeCastConvex, &info);
  at = ZeVector3(0, -20, 0);
  ASSERT_TRUE(stage->queryWithCallbacks(capsule, at, {0, 30, 0}, &contact, &callbacks));
  EXPECT_NEAR(at.y, 5.0f, 0.02f);
  EXPECT_NEAR(contact.normal.y, 1.0f, 1e-5f);
  // Other shape types find nothing.
  ZeGeomAABB box;
  at = ZeVector3(0, -20, 0);
  EXPECT_FALSE(stage->queryWithCallbacks(box, at, {0, 30, 0}, &contact, &callbacks));
  EXPECT_EQ(at, ZeVector3(0, -20, 0));
}

TEST(CollisionAdjust, WallWithoutHeadwayReturnsToTheStart) {
  Stage stage;
  stage.add(SbcTestMeshes::wall());
  // 0.005 from the wall, pushing into it: no headway along the heading.
  const ZeVector3 start(89.995f, 100, 0);
  ZeVector3 end = start + ZeVector3(1, 0, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, start, end, kBody) & 4u, 4u);
  EXPECT_TRUE(end == start);
}

TEST(CollisionAdjust, StartOverlapIsPushedOutWithClearance) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeVector3 end(0, 5, 0);
  EXPECT_EQ(stage->adjustSphere(&Info::kDefault, {0, 5, 0}, end, kBody), 1u);
  EXPECT_NEAR(end.y, 10.1f, 1e-4f);
  // A capsule standing in the floor comes out the same way.
  ZeVector3 capsuleEnd(0, 3, 0);
  EXPECT_EQ(stage->adjustCapsule(&Info::kDefault, {0, 3, 0}, capsuleEnd, ZeCapsule({0, 0, 0}, {0, 50, 0}, 10)), 1u);
  EXPECT_NEAR(capsuleEnd.y, 10.1f, 1e-4f);
}

// A system whose slide keeps the move, so a body keeps pressing on a wall.
class StubbornCollision : public sCollision {
public:
  u32 slide(ZeVector3&, ZeVector3&, ZeVector3&, const ZeVector3&, const ZeVector3&, f32, QueryInfo&, HitRecord&,
            ScrColInfoAdjustPosition&) override {
    ++mSlides;
    return 0;
  }
  u32 mSlides = 0;
};

TEST(CollisionAdjust, PassLimitAndHardCap) {
  StubbornCollision system;
  rCollision mesh;
  ASSERT_TRUE(SbcBuilder::buildInto(sCollisionTest::withAttr(SbcTestMeshes::wall()), mesh));
  system.registerSbc(&mesh, 1, true, 0);
  ZeVector3 end(200, 100, 0);
  EXPECT_EQ(system.adjustSphere(&Info::kDefault, {0, 100, 0}, end, kBody), 4u);
  EXPECT_EQ(system.mSlides, 9u);  // the tenth sliding pass ends the loop
  Info unlimited;
  unlimited.mAdjustPassLimit = 0;
  sCollisionTest::WarningCapture warnings;
  system.mSlides = 0;
  end = ZeVector3(200, 100, 0);
  EXPECT_EQ(system.adjustSphere(&unlimited, {0, 100, 0}, end, kBody), 4u);
  EXPECT_EQ(warnings.count(), 1u);
  EXPECT_LE(system.mSlides, sCollision::kAdjustPassCap);
  system.clearEntries();
}

TEST(CollisionAdjust, AutomaticEntrySplitsIntoHalves) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeVector3 end(0, -50, 0);
  EXPECT_EQ(stage->adjustSphereAuto(end, {0, 50, 0}, kBody, &Info::kDefault), 1u);
  EXPECT_NEAR(end.y, 10.1f, 0.02f);
  EXPECT_EQ(stage->mMatStartNo[0], 2u);
  EXPECT_EQ(stage->mMatEndNo[0], 0u);
  ZeVector3 capsuleEnd(50, -50, 0);
  EXPECT_EQ(stage->adjustCapsuleAuto(capsuleEnd, {0, 50, 0}, ZeCapsule({0, 10, 0}, {0, 60, 0}, 10), &Info::kDefault),
            1u);
  EXPECT_NEAR(capsuleEnd.y, 0.1f, 0.02f);
  EXPECT_NEAR(capsuleEnd.x, 50, 1e-2f);
}

TEST(CollisionAdjust, LiftCarriesABodyStandingOnIt) {
  Stage stage;
  const u32 handle = stage.add(SbcTestMeshes::platform());
  sCollision::Sbc* entry = stage->getEntry(handle);
  ZeMatrix old, now;
  old.m[3] = {0, 0, 0, 1};
  now.m[3] = {0, 1, 0, 1};
  stage->setPartMatrix(&old, entry, 0, true);
  stage->setPartMatrix(&now, entry, 0, false);
  ASSERT_NE(stage->mTotalMovingScrNum, 0u);
  // Resting on the top face (y = 0 at Mat(Old)), adjusted with a zero move.
  ZeVector3 end(0, 10, 0);
  stage->adjustSphereMoving(kBody, {0, 10, 0}, end, &Info::kDefault);
  EXPECT_NEAR(end.y, 11, 0.01f);
  EXPECT_NEAR(end.x, 0, 1e-4f);
  // A body away from the lift is not carried.
  end = ZeVector3(500, 10, 0);
  EXPECT_EQ(stage->adjustSphereMoving(kBody, {500, 10, 0}, end, &Info::kDefault), 0u);
  EXPECT_TRUE(end == ZeVector3(500, 10, 0));
}

TEST(CollisionAdjust, SqueezeTestRestoresTheRecords) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = kBody;
  sCollision::ScrColInfoAdjustPosition work(&local, &world, {0, -3, 0}, {0, 2, 0}, 1e-5f, 1);
  sCollision::QueryCallbacks callbacks(&stage.get(), &sCollision::sphereCastNearest,
                                       &sCollision::sphereCastToLocalMoving, &sCollision::sphereCastCopy,
                                       &sCollision::nodeCastConvex, &Info::kDefault);
  callbacks.mpInfo = &work;
  ZeVector3 end(0, -1, 0);
  // Deep in the stage but no node to be pushed into: not squeezed.
  EXPECT_EQ(stage->checkSqueeze(end, {0, 2, 0}, &callbacks, &work), 0u);
  EXPECT_TRUE(end == ZeVector3(0, -1, 0));
  EXPECT_TRUE(work.mStart == ZeVector3(0, 2, 0));
  EXPECT_TRUE(work.mMove == ZeVector3(0, -3, 0));
  EXPECT_TRUE(work.mLocalMove == ZeVector3(0, -3, 0));
  EXPECT_EQ(callbacks.mpQueryInfo, &Info::kDefault);
}

// Double-precision distance from a point to a triangle (closest point by
// the triangle's Voronoi regions), independent of the engine's routines.
struct TerrainPoint {
  double x, y, z;
};
TerrainPoint sub(const TerrainPoint& a, const TerrainPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const TerrainPoint& a, const TerrainPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TerrainPoint along(const TerrainPoint& a, const TerrainPoint& d, double t) {
  return {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t};
}

double distancePointTriangle(const TerrainPoint& p, const TerrainPoint& a, const TerrainPoint& b,
                             const TerrainPoint& c) {
  const TerrainPoint ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  TerrainPoint q;
  if (d1 <= 0 && d2 <= 0) {
    q = a;
  } else {
    const TerrainPoint bp = sub(p, b), cp = sub(p, c);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d3 >= 0 && d4 <= d3) q = b;
    else if (d6 >= 0 && d5 <= d6) q = c;
    else if (vc <= 0 && d1 >= 0 && d3 <= 0) q = along(a, ab, d1 / (d1 - d3));
    else if (vb <= 0 && d2 >= 0 && d6 <= 0) q = along(a, ac, d2 / (d2 - d6));
    else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) q = along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    else {
      const double v = vb / (va + vb + vc), w = vc / (va + vb + vc);
      q = along(along(a, ab, v), ac, w);
    }
  }
  const TerrainPoint d = sub(p, q);
  return std::sqrt(dot(d, d));
}

// The height field as the builder wrote it: height under a point and the
// signed distance of a point from the surface (negative below it).
class TerrainReference {
public:
  explicit TerrainReference(const SbcBuilder::Mesh& mesh) : mPart(mesh.mParts[0]) {}

  TerrainPoint corner(const SbcBuilder::Triangle& t, int k) const {
    const ZeVector3& v = mPart.mVertices[t.mVertex[k]];
    return {v.x, v.y, v.z};
  }
  // Height of the surface at (x, z); NAN outside the terrain.
  double heightAt(double x, double z) const {
    for (const SbcBuilder::Triangle& t : mPart.mTriangles) {
      const TerrainPoint a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
      const double det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      if (det == 0) continue;
      const double v = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
      const double w = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
      if (v < 0 || w < 0 || v + w > 1) continue;
      return a.y + v * (b.y - a.y) + w * (c.y - a.y);
    }
    return NAN;
  }
  double signedDistance(const TerrainPoint& p, double reach) const {
    double best = reach;
    for (const SbcBuilder::Triangle& t : mPart.mTriangles) {
      const TerrainPoint a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
      if (std::fmin(a.x, std::fmin(b.x, c.x)) > p.x + reach || std::fmax(a.x, std::fmax(b.x, c.x)) < p.x - reach ||
          std::fmin(a.z, std::fmin(b.z, c.z)) > p.z + reach || std::fmax(a.z, std::fmax(b.z, c.z)) < p.z - reach)
        continue;
      best = std::fmin(best, distancePointTriangle(p, a, b, c));
    }
    return p.y >= heightAt(p.x, p.z) ? best : -best;
  }

private:
  const SbcBuilder::Part& mPart;
};

// A capsule standing upright is dropped onto a rolling terrain from clear
// of it, with a sideways drift, by the static form (cast skin 1e-5) and the
// automatic entry in turn. Wherever the adjustment ends, its lower sphere
// (the part of an upright capsule nearest a gentle surface) is out of the
// terrain but for 0.1.
TEST(CollisionAdjust, CapsuleDropsOnTerrainNeverEndInside) {
  const SbcBuilder::Mesh terrain = SbcTestMeshes::terrain(20000, 5000, 1);
  const TerrainReference reference(terrain);
  Stage stage;
  stage.add(terrain);
  const ZeCapsule body({0, 30, 0}, {0, 150, 0}, 30);
  auto lowerCentre = [&](const ZeVector3& at) {
    return TerrainPoint{at.x + body.p0.x, at.y + body.p0.y, at.z + body.p0.z};
  };
  std::mt19937 random(77);
  std::uniform_real_distribution<f32> across(-4500, 4500), clearance(0, 50), drift(-100, 100), drop(-300, -100);
  u32 inside = 0;
  for (u32 i = 0; i < 1000; ++i) {
    const f32 x = across(random);
    const f32 z = across(random);
    const f32 gap = clearance(random);
    const f32 dx = drift(random);
    const f32 dz = drift(random);
    const f32 dy = drop(random);
    // Raised until the lower sphere clears the surface by the gap.
    ZeVector3 start(x, f32(reference.heightAt(x, z)) + gap, z);
    for (int k = 0; k < 4; ++k) {
      const double d = reference.signedDistance(lowerCentre(start), 4 * body.r);
      if (d >= body.r + gap) break;
      start.y += f32(body.r + gap - d) + 1e-3f;
    }
    ZeVector3 end = start + ZeVector3(dx, dy, dz);
    if (i % 2 == 0) stage->adjustCapsule(&Info::kDefault, start, end, body);
    else stage->adjustCapsuleAuto(end, start, body, &Info::kDefault);
    const double depth = body.r - reference.signedDistance(lowerCentre(end), 4 * body.r);
    if (depth > 0.1) {
      ++inside;
      ADD_FAILURE() << "drop " << i << " from (" << start.x << ", " << start.y << ", " << start.z << ") by (" << dx
                    << ", " << dy << ", " << dz << ") ends " << depth << " inside";
    }
  }
  EXPECT_EQ(inside, 0u);
}

// Tilted capsules of every radius and length dropped with a wide drift: the
// capsule sweep's refinement (one axis point swept as a sphere) can pick an
// axis point other than the one that meets a triangle first, and the capsule
// then ended up to 0.8 inside. The depth is measured on the whole axis in
// double precision with CGAL (exact crossing predicate).
TEST(CollisionAdjust, TiltedCapsuleDropsOnTerrainNeverEndInside) {
  using Exact = CGAL::Exact_predicates_inexact_constructions_kernel;
  // The builder's grid: n × n cells of two triangles each, row by row in z.
  const u32 n = 100;
  const f32 half = 5000, cell = 2 * half / f32(n);
  const SbcBuilder::Mesh terrain = SbcTestMeshes::terrain(2 * n * n, half, 1);
  const SbcBuilder::Part& part = terrain.mParts[0];
  ASSERT_EQ(part.mTriangles.size(), size_t(2 * n * n));
  auto cellOf = [&](f32 v) { return u32(std::clamp((v + half) / cell, 0.0f, f32(n - 1))); };
  auto corners = [&](u32 index, Exact::Point_3* out) {
    for (int k = 0; k < 3; ++k) {
      const ZeVector3& v = part.mVertices[part.mTriangles[index].mVertex[k]];
      out[k] = Exact::Point_3(v.x, v.y, v.z);
    }
  };
  // The surface's height over (x, z): on one of the cell's two triangles.
  auto heightAt = [&](const ZeVector3& p) {
    const u32 first = 2 * (cellOf(p.z) * n + cellOf(p.x));
    for (u32 index : {first, first + 1}) {
      const SbcBuilder::Triangle& t = part.mTriangles[index];
      const ZeVector3& a = part.mVertices[t.mVertex[0]];
      const ZeVector3& b = part.mVertices[t.mVertex[1]];
      const ZeVector3& c = part.mVertices[t.mVertex[2]];
      const double det = double(b.x - a.x) * (c.z - a.z) - double(c.x - a.x) * (b.z - a.z);
      const double v = (double(p.x - a.x) * (c.z - a.z) - double(c.x - a.x) * (p.z - a.z)) / det;
      const double w = (double(b.x - a.x) * (p.z - a.z) - double(p.x - a.x) * (b.z - a.z)) / det;
      if (v >= -1e-9 && w >= -1e-9 && v + w <= 1 + 1e-9) return a.y + v * (b.y - a.y) + w * (c.y - a.y);
    }
    return -1e30;
  };
  // Distance of the axis from the surface, negative when an end lies below it.
  auto axisDistance = [&](const ZeVector3& a, const ZeVector3& b, f32 reach) {
    const Exact::Segment_3 axis(Exact::Point_3(a.x, a.y, a.z), Exact::Point_3(b.x, b.y, b.z));
    double best = reach;
    const ZeVector3 lo = ZeGeomMath::vmin(a, b) - ZeVector3(reach, reach, reach);
    const ZeVector3 hi = ZeGeomMath::vmax(a, b) + ZeVector3(reach, reach, reach);
    for (u32 j = cellOf(lo.z); j <= cellOf(hi.z); ++j)
      for (u32 i = cellOf(lo.x); i <= cellOf(hi.x); ++i)
        for (u32 index : {2 * (j * n + i), 2 * (j * n + i) + 1}) {
          Exact::Point_3 c[3];
          corners(index, c);
          const Exact::Triangle_3 tri(c[0], c[1], c[2]);
          if (CGAL::do_intersect(axis, tri)) return -double(reach);
          double d = std::min(CGAL::squared_distance(axis.source(), tri), CGAL::squared_distance(axis.target(), tri));
          for (int k = 0; k < 3; ++k)
            d = std::min(d, CGAL::squared_distance(axis, Exact::Segment_3(tri.vertex(k), tri.vertex(k + 1))));
          best = std::min(best, std::sqrt(d));
        }
    return a.y < heightAt(a) || b.y < heightAt(b) ? -best : best;
  };
  Stage stage;
  stage.add(terrain);
  std::mt19937 random(78);
  std::uniform_real_distribution<f32> across(-4500, 4500), clearance(0, 100), side(-300, 300), drop(-600, -50),
      radius(10, 40), length(0, 150);
  u32 inside = 0;
  for (u32 i = 0; i < 600; ++i) {
    const f32 x = across(random);
    const f32 z = across(random);
    const f32 gap = clearance(random);
    const f32 dx = side(random);
    const f32 dy = drop(random);
    const f32 dz = side(random);
    const f32 r = radius(random);
    const f32 h = length(random);
    const f32 ax = side(random);
    const f32 ay = side(random);
    const f32 az = side(random);
    const ZeVector3 axis = ZeGeomMath::normalizeOrKeep({ax, ay, az});
    const ZeCapsule body(axis * (-h / 2), axis * (h / 2), r);
    // Raised until the whole capsule clears the surface by 1.
    ZeVector3 start(x, f32(heightAt({x, 0, z})) + gap, z);
    for (int k = 0; k < 6; ++k) {
      const double d = axisDistance(start + body.p0, start + body.p1, 4 * r);
      if (d >= r + 1) break;
      start.y += f32(r + 1 - d) + 1e-3f;
    }
    ZeVector3 end = start + ZeVector3(dx, dy, dz);
    if (i % 2 == 0) stage->adjustCapsule(&Info::kDefault, start, end, body);
    else stage->adjustCapsuleAuto(end, start, body, &Info::kDefault);
    const double depth = r - axisDistance(end + body.p0, end + body.p1, 4 * r);
    if (depth > 0.1) {
      ++inside;
      ADD_FAILURE() << "drop " << i << " (radius " << r << ", axis " << h << ") from (" << start.x << ", " << start.y
                    << ", " << start.z << ") by (" << dx << ", " << dy << ", " << dz << ") ends " << depth
                    << " inside";
    }
  }
  EXPECT_EQ(inside, 0u);
}

// A capsule beside a floor's open edge rises onto it: it moves away from the
// floor's plane (n·m > 0) but into the floor beside its edge, and stops there
// instead of ending 3 inside.
TEST(CollisionAdjust, CapsuleRisingOntoAFloorBesideItsEdgeStops) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());  // x and z from -500 to 500 at y = 0
  const ZeCapsule body({0, 0, 0}, {0, 50, 0}, 10);
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic" : "static");
    // Lower sphere 5 above the plane and 12 beside the edge: 13 from it.
    const ZeVector3 start(-512, 5, 0);
    ZeVector3 end = start + ZeVector3(30, 2, 0);
    if (automatic) stage->adjustCapsuleAuto(end, start, body, &Info::kDefault);
    else stage->adjustCapsule(&Info::kDefault, start, end, body);
    // Ending over the floor, the lower sphere is no nearer its plane than r;
    // short of it, no nearer the edge.
    const f32 clearance = end.x >= -500 ? end.y : std::sqrt((end.x + 500) * (end.x + 500) + end.y * end.y);
    EXPECT_GE(clearance, body.r - 0.1f) << "end (" << end.x << ", " << end.y << ")";
  }
}

// A capsule that starts within the sweep's touch tolerance of a floor but
// beyond the start-contact test's reach (radius + 3.7e-5) and moves down into
// it stops at the floor instead of passing through.
TEST(CollisionAdjust, CapsuleTouchingBeyondTheStartTestStillStops) {
  Stage stage;
  stage.add(SbcTestMeshes::floor());
  const ZeCapsule body({0, 30, 0}, {0, 150, 0}, 30);
  const struct {
    const char* entry;
    bool automatic;
  } cases[] = {{"static", false}, {"automatic", true}};
  for (const auto& c : cases) {
    const ZeVector3 start(0, 3.7e-5f, 0);
    ZeVector3 end(50, -5, 0);
    const u32 result = c.automatic ? stage->adjustCapsuleAuto(end, start, body, &Info::kDefault)
                                   : stage->adjustCapsule(&Info::kDefault, start, end, body);
    EXPECT_EQ(result & 1u, 1u) << c.entry;
    EXPECT_GE(end.y, -0.1f) << c.entry;
  }
}

}  // namespace
