// The game collision system's core: its angles, ground and floor probes, the
// rotated line query, the sphere sweep's restore rule and the hit polygon.
#include "game/view/collision/sNoxCollision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "geometry/collision/sCollisionQuery.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

using pawntest::kStepHeight;
using pawntest::kStepX;
using pawntest::kStepZ;
using pawntest::TestWorld;
using HitPolygon = sNoxCollision::HitPolygon;

TEST(NoxCollisionCore, GameAnglesAndTheEngineDefaults) {
  TestWorld world;
  EXPECT_EQ(sNoxCollision::get(), &world.collision());
  EXPECT_EQ(world->getSlopeDegree(), 45.0f);
  EXPECT_EQ(world->getWallDegree(), 55.0f);
  EXPECT_NEAR(world->getFloorThreshold(), std::sin(45.0 * M_PI / 180.0), 1e-7);
  EXPECT_NEAR(world->getWallThreshold(), std::sin(35.0 * M_PI / 180.0), 1e-7);
  EXPECT_EQ(world->getDefaultMask(0, 0, 0), 0x100u);
  // The three shape trees are the system's own, one of each family.
  EXPECT_NE(world->getTree(sNoxCollision::kTreeObjAdj)->castTo<cObjAdjTree>(), nullptr);
  EXPECT_NE(world->getTree(sNoxCollision::kTreeAtkHit)->castTo<cHitTree>(), nullptr);
  EXPECT_NE(world->getTree(sNoxCollision::kTreeDmgHit), world->getTree(sNoxCollision::kTreeAtkHit));
  EXPECT_EQ(world->getTree(sNoxCollision::kTreeNum), nullptr);
  sCollision plain;
  EXPECT_EQ(plain.getWallDegree(), 80.0f);
  EXPECT_EQ(sNoxCollision::get(), nullptr) << "the running system is a plain one now";
}

TEST(NoxCollisionCore, CheckGroundStartsAboveTheReferenceAndAnswersOnlyGround) {
  TestWorld world;
  ZeVector3 hit;
  HitPolygon polygon;
  // The probe starts 40 above the reference point, not the position.
  EXPECT_EQ(world->checkGround({0, -30, 0}, {0, -50, 0}, &hit, &polygon), 0u);
  EXPECT_EQ(world->checkGround({0, -30, 0}, {0, -30, 0}, &hit, &polygon), 1u);
  EXPECT_FLOAT_EQ(hit.y, 0.0f);
  EXPECT_EQ(polygon.mWord[HitPolygon::kAttr1], 0xFFFFFFFFu);
  EXPECT_EQ(polygon.mWord[HitPolygon::kFilter], pawntest::kTestAttr);
  // Far below the position the floor is still found; the 45-degree ramp is a slope.
  EXPECT_EQ(world->checkGround({0, 90000, 0}, {0, 90000, 0}, &hit, nullptr), 1u);
  const f32 z = pawntest::kRampZ[2];
  EXPECT_NE(world->checkGround({200, 300, z}, {200, 300, z}, &hit, nullptr) & 3u, 0u);
  EXPECT_NEAR(hit.y, 200.0f, 1e-2f);
  EXPECT_EQ(world->checkGround({0, 50, 9000}, {0, 50, 9000}, &hit, nullptr), 0u) << "open space";
}

TEST(NoxCollisionCore, FloorAttributeAndRotatedLines) {
  TestWorld world;
  world.setAttrWords(TestWorld::kMeshFloor, 0x1234, 7, 8, 9);
  EXPECT_EQ(world->getFloorAttr({0, 5, 0}), 0x1234u);
  EXPECT_EQ(world->getFloorAttr({0, 60, 0}), 0u) << "more than 50 above the floor";
  world.setAttrWords(TestWorld::kMeshFloor, 0);
  EXPECT_EQ(world->getFloorAttr({0, 5, 0}), 0u);
  // Local +z turned by 90 degrees points along +x, into the wall at x = 100.
  ZeVector3 hit;
  ZePlane plane;
  HitPolygon polygon;
  EXPECT_EQ(world->checkLineRotY({0, 0, 0}, {0, 0, 200}, {0, 50, 0}, f32(M_PI / 2), &hit, &plane, &polygon, 1,
                                 0x3fffff00, 1),
            4u);
  EXPECT_NEAR(hit.x, 100.0f, 1e-3f);
  EXPECT_NEAR(hit.y, 50.0f, 1e-3f);
  EXPECT_EQ(world->checkLineRotY({0, 0, 0}, {0, 0, 200}, {0, 50, 0}, 0.0f, &hit, &plane, &polygon, 1, 0x3fffff00, 1),
            0u);
  EXPECT_EQ(world->checkLineRotY({0, 0, 0}, {0, 0, 200}, {0, 50, 0}, f32(M_PI / 2), &hit, &plane, &polygon, 1,
                                 0x1000, 1),
            0u)
      << "the attribute mask leaves the wall out";
  EXPECT_EQ(world->checkLine(ZeSegment({0, 50, 0}, {0, 50, 0.05f}), &hit, &plane, &polygon, 1, 0x3fffff00, 1), 0u);
}

// Level segments 12 up and 70 long on the flat floor (x and z within 500,
// a wall at x = 100) and off the step zone's block (top 25, from x = 100).
TEST(NoxCollisionCore, LineOrGroundBelowItsEnd) {
  TestWorld world;
  const f32 quarter = f32(M_PI / 2);
  const ZeVector3 from(0, 12, 0), ahead(0, 12, 70);
  const struct {
    const char* mWhat;
    ZeVector3 mPosition;
    f32 mAngle;
    f32 mDepth;
    u32 mResult;
    ZeVector3 mOut;
  } cases[] = {
      {"open floor beyond the end: the line's end point", {-400, 0, 0}, 0.0f, 0.0f, 1, {-400, 12, 70}},
      {"into the wall", {50, 0, 0}, quarter, 0.0f, 4, {100, 12, 0}},
      {"over the floor's edge: the end at the position's height", {-450, 0, 0}, -quarter, 0.0f, 0, {-520, 0, 0}},
      {"off the block, 37 above the floor: within 80", {150, 25, kStepZ}, -quarter, 0.0f, 1, {80, 37, kStepZ}},
      {"off the block with depth 20: a drop", {150, 25, kStepZ}, -quarter, 20.0f, 0, {80, 25, kStepZ}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mWhat);
    ZeVector3 out(-1, -1, -1);
    ZePlane plane;
    HitPolygon polygon;
    EXPECT_EQ(world->checkLineRotYOrNearest(from, ahead, c.mPosition, c.mAngle, &out, &plane, &polygon, 1,
                                            0x3fffff00, 1, c.mDepth),
              c.mResult);
    EXPECT_NEAR(out.x, c.mOut.x, 1e-3f);
    EXPECT_NEAR(out.y, c.mOut.y, 1e-3f);
    EXPECT_NEAR(out.z, c.mOut.z, 1e-3f);
  }
  // The probe itself: floor below leaves the out point and the caller's
  // records alone; its first argument is not read.
  ZeVector3 out(7, 7, 7);
  ZePlane plane(ZeVector3(0, 1, 0), 5.0f);
  HitPolygon polygon;
  polygon.mWord[HitPolygon::kAttr0] = 99;
  EXPECT_EQ(world->probeGroundAtOffset({1e9f, 1e9f, 1e9f}, ahead, {0, 0, 0}, 0.0f, &out, &plane, &polygon, 1,
                                       0x3fffff00, 1, 0.0f),
            1u);
  EXPECT_TRUE(out == ZeVector3(7, 7, 7));
  EXPECT_EQ(plane.e, 5.0f);
  EXPECT_EQ(polygon.mWord[HitPolygon::kAttr0], 99u);
  // From 10 above the offset point: 11 below the floor it starts under it,
  // 9 below it meets it.
  EXPECT_EQ(world->probeGroundAtOffset(ahead, {0, -11, 0}, {0, 0, 0}, 0.0f, &out, &plane, &polygon, 1, 0x3fffff00, 1,
                                       0.0f),
            0u);
  EXPECT_EQ(world->probeGroundAtOffset(ahead, {0, -9, 0}, {0, 0, 0}, 0.0f, &out, &plane, &polygon, 1, 0x3fffff00, 1,
                                       0.0f),
            1u);
  // The attribute mask reaches the ground probe too.
  EXPECT_EQ(world->checkLineRotYOrNearest(from, ahead, {-400, 0, 0}, 0.0f, &out, &plane, &polygon, 1, 0x1000, 1,
                                          0.0f),
            0u);
}

TEST(NoxCollisionCore, SweepKeepsThePolygonAndRestoresOnAMiss) {
  TestWorld world;
  world.setAttrWords(TestWorld::kMeshWall, 0x80000, 5, 6, 7);
  world.setAttrWords(TestWorld::kMeshFloor, 0x80000, 5, 6, 7);
  const ZeSphere body(ZeVector3(0, 40, 0), 40.0f);
  // Slanting into the wall: it slides along, short of it, the polygon's own word 1 kept.
  ZeVector3 position(150, 10, 100);
  HitPolygon polygon;
  const u32 flags = world->sweepSphere(position, {0, 10, 0}, body, &polygon, 1, 0x3fffff00, -15.0f, 0);
  EXPECT_NE(flags & 4u, 0u);
  EXPECT_LE(position.x, 60.0f + 0.1f);
  EXPECT_EQ(polygon.mWord[HitPolygon::kAttr0], 0x80000u);
  EXPECT_EQ(polygon.mWord[HitPolygon::kAttr1], 5u);
  // In open space nothing is touched: the given position comes back, the drop undone.
  position = ZeVector3(0, 50, 9000);
  EXPECT_EQ(world->sweepSphere(position, {0, 60, 9000}, body, nullptr, 1, 0x3fffff00, -15.0f, 0), 0u);
  EXPECT_TRUE(position == ZeVector3(0, 50, 9000));
  // A result beyond 1e8 is not taken either.
  position = ZeVector3(2e8f, 50, 0);
  world->sweepSphere(position, {2e8f, 60, 0}, body, nullptr, 1, 0x3fffff00, -15.0f, 0);
  EXPECT_TRUE(position == ZeVector3(2e8f, 50, 0));
}

TEST(NoxCollisionCore, SphereContactAnswersTheNearestSurface) {
  TestWorld world;
  const struct {
    const char* mWhat;
    ZeSphere mSphere;
    u32 mMask;
    u32 mResult;
    f32 mNormalX, mNormalY;  // magnitudes
  } cases[] = {
      {"the wall 20 away, the floor beyond the radius", ZeSphere({80, 50, 0}, 30), 0x3fffff00, 4, 1, 0},
      {"the floor nearer than the wall", ZeSphere({80, 10, 0}, 30), 0x3fffff00, 1, 0, 1},
      {"in open space", ZeSphere({0, 200, 9000}, 30), 0x3fffff00, 0, 0, 0},
      {"the mask leaves the stage out", ZeSphere({80, 50, 0}, 30), 0x1000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mWhat);
    ZeVector3 normal(7, 7, 7);
    EXPECT_EQ(world->findSphereContact(c.mSphere, &normal, 1, c.mMask), c.mResult);
    if (!c.mResult) {
      EXPECT_TRUE(normal == ZeVector3(7, 7, 7)) << "no touch writes no normal";
      continue;
    }
    EXPECT_NEAR(std::fabs(normal.x), c.mNormalX, 1e-5f);
    EXPECT_NEAR(std::fabs(normal.y), c.mNormalY, 1e-5f);
  }
}

// The step zone's block (x 100-500, z within 300 of the zone, top 25) met
// head-on along +x, 12 above the floor.
TEST(NoxCollisionCore, WallTopAndWallPairConfirmations) {
  TestWorld world;
  const f32 quarter = f32(M_PI / 2);
  const ZeVector3 from(0, 12, 0), ahead(0, 12, 70), at(50, 0, kStepZ);
  struct Case {
    const char* mWhat;
    f32 mHeight;     // the wall-top height (refined forms)
    f32 mHalfWidth;  // the pair's half width (confirmed forms)
    u32 mRefine, mRefineConfirm, mPair;
  } cases[] = {
      {"the top 13 above the hit lies within 250", 0.0f, 35.0f, 4, 4, 4},
      {"the top above the probe's height", 10.0f, 35.0f, 0, 0, 4},
      {"the pair passes beside the block", 250.0f, 400.0f, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    ZeVector3 hit;
    ZePlane plane;
    HitPolygon polygon;
    EXPECT_EQ(world->checkLineRotYRefine(from, ahead, at, quarter, &hit, &plane, &polygon, 1, 0x3fffff00, 0,
                                         c.mHeight),
              c.mRefine);
    if (c.mRefine) {
      EXPECT_NEAR(hit.x, kStepX, 1e-3f);
      EXPECT_NEAR(hit.y, kStepHeight, 1e-3f) << "raised to the wall's top";
    }
    EXPECT_EQ(world->checkLineRotYRefineConfirm(from, ahead, at, quarter, &hit, &plane, &polygon, 1, 0x3fffff00, 0,
                                                c.mHeight, c.mHalfWidth),
              c.mRefineConfirm);
    EXPECT_EQ(world->checkLineRotYPair(from, ahead, at, quarter, &hit, &plane, &polygon, 1, 0x3fffff00, 0,
                                       c.mHalfWidth),
              c.mPair);
  }
  // A floor is no wall: every form answers 0.
  ZeVector3 hit;
  ZePlane plane;
  HitPolygon polygon;
  EXPECT_EQ(world->checkLineRotYPair({0, 50, 0}, {0, -50, 0}, {0, 0, 0}, 0.0f, &hit, &plane, &polygon, 1,
                                     0x3fffff00, 0, 35.0f),
            0u);
  EXPECT_EQ(world->checkLineRotYRefine({0, 50, 0}, {0, -50, 0}, {0, 0, 0}, 0.0f, &hit, &plane, &polygon, 1,
                                       0x3fffff00, 0, 0.0f),
            0u);
  // Facing a plane turns local +z against its normal: into the wall.
  EXPECT_NEAR(sNoxCollision::getFacingAngle({-1, 0, 0}), quarter, 1e-6f);
  EXPECT_NEAR(sNoxCollision::getFacingAngle({0, 0, 1}), -f32(M_PI), 1e-6f) << "wrapped into [-pi, pi)";
  // The pair at the hit finds the wall of the reference's filter word only.
  ASSERT_EQ(world->checkLineRotY(from, ahead, at, quarter, &hit, &plane, &polygon, 1, 0x3fffff00, 0), 4u);
  EXPECT_EQ(world->confirmWallAtHit(from, ahead, hit, plane, polygon, 1, 0x3fffff00, 0, 35.0f), 4u);
  HitPolygon other = polygon;
  other.mWord[HitPolygon::kFilter] ^= 0x200;
  EXPECT_EQ(world->confirmWallAtHit(from, ahead, hit, plane, other, 1, 0x3fffff00, 0, 35.0f), 0u);
}

// One quad per surface, each 1,000 apart along x, facing the way its angle
// from straight up says.
TEST(NoxCollisionCore, ResultClassOfTheHitNormalUsesTheGameWallAngle) {
  const struct {
    f32 mDegrees;  // from straight up
    u32 mResult;
  } cases[] = {{30, 1}, {47, 2}, {56, 4}, {120, 4}, {130, 8}, {180, 8}};
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  for (u32 i = 0; i < std::size(cases); ++i) {
    const f32 a = cases[i].mDegrees * f32(M_PI) / 180.0f;
    const ZeVector3 n(std::sin(a), std::cos(a), 0), side(0, 0, 100), up(std::cos(a), -std::sin(a), 0);
    const ZeVector3 c(1000.0f * f32(i), 0, 0);
    // Wound so that the front face is the normal's side.
    mesh.mParts[0].addQuad(c - up * 100 - side, c - up * 100 + side, c + up * 100 + side, c + up * 100 - side,
                           pawntest::kTestAttr);
  }
  rCollision stage;
  ASSERT_TRUE(SbcBuilder::buildInto(mesh, stage));
  {
    sNoxCollision system;
    system.registerSbc(&stage, pawntest::kStageType, true, 0);
    for (u32 i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].mDegrees);
      const f32 a = cases[i].mDegrees * f32(M_PI) / 180.0f;
      const ZeVector3 n(std::sin(a), std::cos(a), 0), c(1000.0f * f32(i), 0, 0);
      ZeVector3 hit;
      ZePlane plane;
      HitPolygon polygon;
      EXPECT_EQ(system.checkLine(ZeSegment(c + n * 50, c - n * 50), &hit, &plane, &polygon, 1, 0x3fffff00, 0) & 0xF,
                cases[i].mResult);
      EXPECT_NEAR(plane.n.y, n.y, 1e-4f);
    }
  }
}

TEST(NoxCollisionCore, LineAlongADirectionAndItsMasks) {
  TestWorld world;
  ZeVector3 hit(7, 7, 7);
  ZePlane plane;
  HitPolygon polygon;
  // From 50 above to 200 below along +y: the floor 20 below the origin.
  EXPECT_EQ(world->checkLineAlongDir({0, 20, 0}, {0, 3, 0}, &hit, &plane, &polygon, 0), 1u);
  EXPECT_NEAR(hit.y, 0.0f, 1e-3f);
  EXPECT_EQ(polygon.mWord[HitPolygon::kAttr1], 0xFFFFFFFFu);
  EXPECT_EQ(world->checkLineAlongDir({0, -45, 0}, {0, 1, 0}, &hit, &plane, &polygon, 0), 1u) << "50 above reaches it";
  EXPECT_EQ(world->checkLineAlongDir({0, 210, 0}, {0, 1, 0}, &hit, &plane, &polygon, 0), 0u);
  // A zero or non-finite direction asks nothing and writes nothing.
  hit = ZeVector3(7, 7, 7);
  EXPECT_EQ(world->checkLineAlongDir({0, 20, 0}, {0, 0, 0}, &hit, &plane, &polygon, 0), 0u);
  EXPECT_EQ(world->checkLineAlongDir({0, 20, 0}, {0, std::nanf(""), 0}, &hit, &plane, &polygon, 0), 0u);
  EXPECT_TRUE(hit == ZeVector3(7, 7, 7));
  // The stage mask leaves bit 12 out; bit 31 of a mask inverts the selection.
  world.setFilter(TestWorld::kMeshFloor, 0x1000);
  EXPECT_EQ(world->checkLineSimple({0, 20, 0}, {0, 1, 0}, &polygon, 0), 0u);
  EXPECT_EQ(world->checkLine(ZeSegment({0, 20, 0}, {0, -20, 0}), &hit, &plane, &polygon, 1, 0x1000, 0), 1u);
  EXPECT_EQ(world->checkLine(ZeSegment({0, 20, 0}, {0, -20, 0}), &hit, &plane, &polygon, 1, 0x80001000u, 0), 0u);
  world.setFilter(TestWorld::kMeshFloor, 0x200);
  EXPECT_EQ(world->checkLine(ZeSegment({0, 20, 0}, {0, -20, 0}), &hit, &plane, &polygon, 1, 0x80001000u, 0), 1u);
}

// The step zone's block (x 100-500, top 25) met head-on along +x at 12 up.
TEST(NoxCollisionCore, WallAndLedgeAnalysis) {
  TestWorld world;
  const f32 quarter = f32(M_PI / 2);
  const ZeVector3 from(0, 12, 0), ahead(0, 12, 70), at(50, 0, kStepZ);
  sNoxCollision::WallProbe r;
  EXPECT_EQ(world->checkLineMulti(from, ahead, at, quarter, &r, 1, 0x3fffff00, 0, 0.0f), 4u);
  EXPECT_EQ(r.mResult, 4u);
  EXPECT_EQ(r.mConfirm, 4u) << "the block is wider than the pair";
  EXPECT_EQ(r.mTopResult, 1u);
  EXPECT_EQ(r.mHighTopResult, 1u);
  EXPECT_EQ(r.mGroundResult, 1u);
  EXPECT_NEAR(r.mHitPoint.x, kStepX, 1e-3f);
  EXPECT_NEAR(r.mTopPoint.y, kStepHeight, 1e-3f);
  EXPECT_NEAR(r.mTopPoint.x, kStepX, 1e-3f) << "only the height is raised";
  EXPECT_NEAR(r.mHighTopPoint.y, kStepHeight, 1e-3f);
  EXPECT_NEAR(r.mGroundPoint.x, kStepX + 40.0f, 1e-3f) << "40 behind the wall's face";
  EXPECT_NEAR(r.mGroundPoint.y, kStepHeight, 1e-3f);
  EXPECT_EQ(r.mGroundPolygon.mWord[HitPolygon::kFilter], pawntest::kTestAttr);
  // A wall-top height below the block's top finds no top.
  EXPECT_EQ(world->checkLineMulti(from, ahead, at, quarter, &r, 1, 0x3fffff00, 0, 10.0f), 4u);
  EXPECT_EQ(r.mTopResult, 0u);
  EXPECT_NEAR(r.mTopPoint.y, 12.0f, 1e-3f);
  // A floor is no wall: 0, and the record holds only the main result.
  EXPECT_EQ(world->checkLineMulti({0, 50, 0}, {0, -50, 0}, {0, 0, 0}, 0.0f, &r, 1, 0x3fffff00, 0, 0.0f), 0u);
  EXPECT_EQ(r.mResult, 1u);
  EXPECT_EQ(r.mConfirm | r.mTopResult | r.mHighTopResult | r.mGroundResult, 0u);
  EXPECT_TRUE(r.mGroundPoint == ZeVector3(0, 0, 0));

  // The ground behind a wall by its normal: the floor ends at x = -500.
  const struct {
    const char* mWhat;
    ZeVector3 mHit, mNormal;
    u32 mResult;
    f32 mGroundX;
  } ledges[] = {
      {"behind a wall facing +x: the floor 40 to -x", {-400, 50, 0}, {1, 0, 0}, 1, -440},
      {"past the floor's edge: a drop", {-480, 50, 0}, {1, 0, 0}, 0, 0},
      {"a wall facing -x: 40 to +x", {-400, 50, 0}, {-1, 0, 0}, 1, -360},
  };
  for (const auto& c : ledges) {
    SCOPED_TRACE(c.mWhat);
    ZeVector3 ground;
    HitPolygon polygon;
    EXPECT_EQ(world->probeGroundBeyondWall(c.mHit, c.mNormal, &ground, &polygon), c.mResult);
    if (c.mResult) {
      EXPECT_NEAR(ground.x, c.mGroundX, 1e-3f);
    }
  }
}

// The mover's slide: slopes of the query's mode take the game's scales; the
// rest is the engine's own (the engine's slide on the same system answers it).
TEST(NoxCollisionCore, SlopeSlideScalesAndLeavesTheRestToTheEngine) {
  TestWorld world;
  const auto normalAt = [](f32 degrees) {
    const f32 a = degrees * f32(M_PI) / 180.0f;
    return ZeVector3(std::sin(a), std::cos(a), 0);
  };
  const struct {
    const char* mWhat;
    u32 mMode;
    f32 mDegrees;
    f32 mScale;  // 0: the engine's
  } cases[] = {
      {"slope under mode 0", 0, 50, 1.5f},
      {"everything a slope (mode 4), floor under mode 0", 4, 30, 3.0f},
      {"everything a slope (mode 4), a slope under mode 0", 4, 50, 1.5f},
      {"mode bit 1: the engine's", 2, 50, 0},
      {"a wall under mode 0: the engine's", 0, 70, 0},
      {"a floor under mode 0: the engine's", 0, 20, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mWhat);
    const ZeVector3 n = normalAt(c.mDegrees), given(10, -4, 3);
    sCollision::QueryInfo settings = sCollision::QueryInfo::kDefault;
    settings.mSlideMode = c.mMode;
    sCollision::HitRecord hit;
    sCollision::ScrColInfoAdjustPosition work;
    ZeVector3 out, start, move = given;
    const u32 answer = world->slide(out, start, move, given, n, 0.25f, settings, hit, work);
    ZeVector3 engineMove = given, engineStart;
    const u32 engine =
        world->sCollision::slide(out, engineStart, engineMove, given, n, 0.25f, settings, hit, work);
    if (c.mScale == 0) {
      EXPECT_EQ(answer, engine);
      EXPECT_TRUE(move == engineMove);
      continue;
    }
    const ZeVector3 expected = (given - n * n.dot(given)) * c.mScale;
    EXPECT_EQ(answer, 0u);
    EXPECT_NEAR(move.x, expected.x, 1e-4f);
    EXPECT_NEAR(move.y, expected.y, 1e-4f);
    EXPECT_NEAR(move.z, expected.z, 1e-4f);
  }
}

}  // namespace
