// The courtyard's one table and what is made of it: the collision mesh
// holds a player where the table's pieces stand (the paving, the dock, the
// ramp, the stairs, the walkway, a crate), every face looks out of its
// piece, the walk mesh leaves out the paving under what stands on it and
// builds into a navigation mesh the engine loads, and the sky dome looks in.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "geometry/collision/rCollision.h"
#include "tools/ai/ModXmlWriter.h"
#include "tools/model/SceneVertex.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageBoat.h"
#include "tools/stage/StageWriter.h"

namespace {

const courtyard::Piece* piece(const char* name) {
  for (const courtyard::Piece& p : courtyard::level(stagetool::kStageNo))
    if (std::string(p.mName) == name) return &p;
  return nullptr;
}

// The highest collision triangle straight below (x, from, z), if any.
std::optional<f32> groundBelow(const SbcBuilder::Part& part, f32 x, f32 from, f32 z) {
  std::optional<f32> best;
  for (const SbcBuilder::Triangle& t : part.mTriangles) {
    const ZeVector3& a = part.mVertices[t.mVertex[0]];
    const ZeVector3& b = part.mVertices[t.mVertex[1]];
    const ZeVector3& c = part.mVertices[t.mVertex[2]];
    // Barycentric weights of (x, z) over the triangle's outline.
    const f32 d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::fabs(d) < 1e-6f) continue;
    const f32 wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const f32 wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const f32 wc = 1.0f - wa - wb;
    if (wa < 0 || wb < 0 || wc < 0) continue;
    const f32 y = wa * a.y + wb * b.y + wc * c.y;
    if (y <= from && (!best || y > *best)) best = y;
  }
  return best;
}

TEST(Courtyard, CollisionHoldsAPlayerWhereThePiecesStand) {
  const SbcBuilder::Mesh mesh = courtyard::collisionMesh(stagetool::kStageNo, stagetool::kFloorAttr);
  ASSERT_EQ(mesh.mParts.size(), 1u);
  for (const SbcBuilder::Triangle& t : mesh.mParts[0].mTriangles) ASSERT_EQ(t.mAttr, stagetool::kFloorAttr);
  const struct {
    const char* mWhere;
    f32 mX, mZ, mHeight;
  } cases[] = {
      {"the players' start", 0, 0, 0},
      {"the west wall's top", -courtyard::kHalfX - 20, 0, courtyard::kWallHeight},
      {"the dock", -1700, -900, courtyard::kDockTop},
      {"half way up the ramp", -1250, -1150, 0.5f * courtyard::kDockTop},
      {"half way up the stairs", 1800, 750, 0.5f * courtyard::kWalkwayTop},
      {"the walkway", 700, 1300, courtyard::kWalkwayTop},
      {"a crate's top", -750, 250, 100},
      {"the stacked crate", -810, 260, 200},
      {"inside the back building", -1200, 1000, 0},
      {"the building's roof", -1200, 1000 + 0.1f, courtyard::kBuildingTop},
      {"the pool's west curb", -1480, -760, courtyard::kPoolCurb},
      {"the pool's north curb", -1160, -540, courtyard::kPoolCurb},
      {"the pool's floor", -1160, -760, 0},
  };
  for (const auto& c : cases) {
    // From just above the expected height (the roof case from the sky).
    const f32 from = c.mHeight + 1.0f;
    const std::optional<f32> y = groundBelow(mesh.mParts[0], c.mX, from, c.mZ);
    ASSERT_TRUE(y.has_value()) << c.mWhere;
    EXPECT_NEAR(*y, c.mHeight, 0.5f) << c.mWhere;
  }
}

// Stage 103's shaft: its floors hold a player round the platform's
// footprint, and its keyed parts (the guard, the walls, the barriers) are
// parts of their own with their keys in the players' and the effects'
// meshes, none in the physics world's statics; other stages have none.
TEST(Courtyard, StageOneHundredThreesShaftFloorsAndItsKeyedParts) {
  using namespace courtyard;
  const SbcBuilder::Mesh mesh = collisionMesh(kShaftStage, stagetool::kFloorAttr);
  const struct {
    const char* mWhere;
    f32 mX, mZ, mHeight;
  } cases[] = {
      {"the lower floor west of the shaft", -4800, 2969, kShaftLowerTop},
      {"the upper floor east of the shaft", -3600, 2969, kShaftUpperTop},
      {"the pit under the platform", -4265, 2969, kShaftPitTop},
  };
  for (const auto& c : cases) {
    const std::optional<f32> y = groundBelow(mesh.mParts[0], c.mX, c.mHeight + 1.0f, c.mZ);
    ASSERT_TRUE(y.has_value()) << c.mWhere;
    EXPECT_NEAR(*y, c.mHeight, 0.5f) << c.mWhere;
  }
  std::vector<u32> keys;
  for (size_t n = 1; n < mesh.mParts.size(); ++n) {
    keys.push_back(mesh.mParts[n].mKey);
    EXPECT_FALSE(mesh.mParts[n].mTriangles.empty());
  }
  const std::vector<u32> expected = {kShaftGuardKey,       kShaftGuardKey,       kShaftGuardKey,
                                     kShaftGuardKey,       kShaftWallKeys[0],    kShaftWallKeys[1],
                                     kShaftBarrierKeys[0], kShaftBarrierKeys[1]};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(mesh.mParts[0].mKey, 0u);
  rCollision loaded;
  ASSERT_TRUE(SbcBuilder::buildInto(mesh, loaded)) << "the keyed mesh does not build";
  EXPECT_EQ(loaded.getPartsNum(), u32(mesh.mParts.size()));
  EXPECT_EQ(collisionMesh(kShaftStage, 0, nullptr, false).mParts.size(), 1u);
  EXPECT_EQ(collisionMesh(stagetool::kStageNo, 0).mParts.size(), 1u);
}

TEST(Courtyard, EveryFaceLooksOutOfItsPieceAndTheSkyLooksIn) {
  for (const courtyard::Piece& p : courtyard::level(stagetool::kStageNo)) {
    for (bool solid : {false, true}) {
      // A point inside: a wedge's slope runs through its box's middle, so
      // its inner point is a quarter of the way up.
      const bool wedge = p.mShape == courtyard::kRamp || (p.mShape == courtyard::kStairs && solid);
      const f32 centre[3] = {0.5f * (p.mLo[0] + p.mHi[0]),
                             p.mLo[1] + (wedge ? 0.25f : 0.5f) * (p.mHi[1] - p.mLo[1]),
                             0.5f * (p.mLo[2] + p.mHi[2])};
      const std::vector<courtyard::Face> faces = solid ? courtyard::solidFaces(p) : courtyard::renderFaces(p);
      ASSERT_FALSE(faces.empty()) << p.mName;
      for (const courtyard::Face& f : faces) {
        f32 out = 0;
        for (u32 a = 0; a < 3; ++a) {
          const f32 mid = 0.25f * (f.mCorner[0][a] + f.mCorner[1][a] + f.mCorner[2][a] + f.mCorner[3][a]);
          out += (mid - centre[a]) * f.mNormal[a];
          // Inside the piece's box: nothing reaches past it.
          for (u32 k = 0; k < 4; ++k) {
            ASSERT_GE(f.mCorner[k][a], p.mLo[a] - 0.01f) << p.mName;
            ASSERT_LE(f.mCorner[k][a], p.mHi[a] + 0.01f) << p.mName;
          }
        }
        // Steps are not convex as a whole: their faces look out of their own step.
        if (p.mShape != courtyard::kStairs || solid) {
          EXPECT_GT(out, 0.0f) << p.mName;
        }
      }
    }
  }
  // The dome's faces look at the origin, their corners on its sphere.
  for (const courtyard::Face& f : courtyard::skyFaces()) {
    f32 c[3];
    for (u32 a = 0; a < 3; ++a) c[a] = f.mCorner[0][a] + f.mCorner[1][a] + f.mCorner[2][a];
    const f32 e1[3] = {f.mCorner[1][0] - f.mCorner[0][0], f.mCorner[1][1] - f.mCorner[0][1],
                       f.mCorner[1][2] - f.mCorner[0][2]};
    const f32 e2[3] = {f.mCorner[2][0] - f.mCorner[0][0], f.mCorner[2][1] - f.mCorner[0][1],
                       f.mCorner[2][2] - f.mCorner[0][2]};
    const f32 n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                      e1[0] * e2[1] - e1[1] * e2[0]};
    EXPECT_LT(c[0] * n[0] + c[1] * n[1] + c[2] * n[2], 0.0f);
    const f32 r = std::sqrt(f.mCorner[0][0] * f.mCorner[0][0] + f.mCorner[0][1] * f.mCorner[0][1] +
                            f.mCorner[0][2] * f.mCorner[0][2]);
    EXPECT_NEAR(r, courtyard::kSkyRadius, 1.0f);
  }
}

TEST(Courtyard, WalkMeshLeavesOutWhatStandsOnThePavingAndBuildsANavigationMesh) {
  const ModDesc desc = courtyard::walkMesh(stagetool::kStageNo);
  ASSERT_EQ(desc.geometries.size(), 1u);
  const ModDesc::Geometry& g = desc.geometries[0];
  // No level polygon at height 0 over a crate's or the cover wall's middle;
  // one over the open paving.
  const auto groundPolygonAt = [&](f32 x, f32 z) {
    for (const std::vector<u32>& polygon : g.clusters[0].polygons) {
      f32 lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
      bool level = true;
      for (u32 i : polygon) {
        level = level && g.positions[3 * i + 1] == 0.0f;
        lo[0] = std::min(lo[0], g.positions[3 * i]), hi[0] = std::max(hi[0], g.positions[3 * i]);
        lo[1] = std::min(lo[1], g.positions[3 * i + 2]), hi[1] = std::max(hi[1], g.positions[3 * i + 2]);
      }
      if (level && x > lo[0] && x < hi[0] && z > lo[1] && z < hi[1]) return true;
    }
    return false;
  };
  for (const char* name : {"crate_a", "cover_wall", "barrel_a", "walkway_pillar_middle", "dock", "pool_curb_west",
                           "pool_curb_south"}) {
    const courtyard::Piece* p = piece(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_FALSE(groundPolygonAt(0.5f * (p->mLo[0] + p->mHi[0]), 0.5f * (p->mLo[2] + p->mHi[2]))) << name;
  }
  EXPECT_TRUE(groundPolygonAt(50, 50));
  EXPECT_TRUE(groundPolygonAt(750, 1250));  // under the walkway: room to walk
  EXPECT_TRUE(groundPolygonAt(-1150, -750));  // the pool's floor

  const std::vector<u8> nav = stagetool::navigationMesh(stagetool::kStageNo);
  ASSERT_FALSE(nav.empty());
  rNavigationMesh* mesh = new rNavigationMesh;
  ZeMemoryStream in(const_cast<u8*>(nav.data()), u32(nav.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(mesh->load(&in));
  mesh->release();
}

// Stage 100's level is the shared table and then its pool's four curbs,
// which stand round the water's rectangle against the dock's east face and
// the ramp's north side, and the fountain's four in the east yard, then the
// loft and the window wall's four bricks round its hole, none entering any
// shared piece; every other stage on the courtyard keeps the table alone.
TEST(Courtyard, StageOneHundredAddsThePoolsAndTheFountainsCurbsToTheSharedTable) {
  const std::vector<courtyard::Piece>& shared = courtyard::level();
  for (s32 stage : {stagetool::kNewGameStage, stagetool::kSecondStage, 105})
    EXPECT_EQ(&courtyard::level(stage), &shared) << "stage " << stage;
  const std::vector<courtyard::Piece>& own = courtyard::level(stagetool::kStageNo);
  ASSERT_EQ(own.size(), shared.size() + 13);
  const auto expectEntersNoSharedPiece = [&](const courtyard::Piece& c) {
    for (size_t i = 1; i < shared.size(); ++i) {
      const courtyard::Piece& p = shared[i];
      const bool overlaps = p.mLo[0] < c.mHi[0] && p.mHi[0] > c.mLo[0] && p.mLo[1] < c.mHi[1] &&
                            p.mHi[1] > c.mLo[1] && p.mLo[2] < c.mHi[2] && p.mHi[2] > c.mLo[2];
      EXPECT_FALSE(overlaps) << p.mName;
    }
  };
  for (size_t i = 0; i < shared.size(); ++i) EXPECT_STREQ(own[i].mName, shared[i].mName);
  // Each curb's box: x0, z0, x1, z1, 40 high.
  const struct {
    const char* mName;
    f32 mBox[4];
  } curbs[] = {{"pool_curb_west", {-1500, -1000, -1460, -520}},
               {"pool_curb_east", {-860, -1000, -820, -520}},
               {"pool_curb_south", {-1460, -1000, -860, -960}},
               {"pool_curb_north", {-1460, -560, -860, -520}},
               {"fountain_curb_west", {1110, -90, 1150, 290}},
               {"fountain_curb_east", {1450, -90, 1490, 290}},
               {"fountain_curb_south", {1150, -90, 1450, -50}},
               {"fountain_curb_north", {1150, 250, 1450, 290}}};
  // The piece at `n` of the stage's own, by its name, surface and corners.
  const auto expectPiece = [&](size_t n, const char* name, art::Surface surface, const ZeVector3& lo,
                               const ZeVector3& hi) {
    const courtyard::Piece& c = own[shared.size() + n];
    SCOPED_TRACE(name);
    EXPECT_STREQ(c.mName, name);
    EXPECT_EQ(c.mSurface, surface);
    EXPECT_EQ(ZeVector3(c.mLo[0], c.mLo[1], c.mLo[2]), lo);
    EXPECT_EQ(ZeVector3(c.mHi[0], c.mHi[1], c.mHi[2]), hi);
    expectEntersNoSharedPiece(c);
  };
  for (size_t k = 0; k < std::size(curbs); ++k) {
    const f32* b = curbs[k].mBox;
    expectPiece(k, curbs[k].mName, art::kConcrete, ZeVector3(b[0], 0, b[1]), ZeVector3(b[2], 40.0f, b[3]));
  }
  EXPECT_EQ(piece("dock")->mHi[0], curbs[0].mBox[0]);       // against the dock's east face
  EXPECT_EQ(piece("dock_ramp")->mHi[2], curbs[2].mBox[1]);  // and the ramp's north side
  // Then the loft, in the south-east corner against the east and south
  // walls, entering no shared piece.
  const courtyard::Piece& loft = own[shared.size() + 8];
  EXPECT_STREQ(loft.mName, "loft");
  EXPECT_EQ(loft.mHi[1], courtyard::kLoftTop);
  EXPECT_EQ(loft.mHi[0], piece("wall_east")->mLo[0]);
  EXPECT_EQ(loft.mLo[2], piece("wall_south_right")->mHi[2]);
  expectEntersNoSharedPiece(loft);
  // The window wall: x0, y0, x1, y1 of each brick, all across the wall's z;
  // the hole between them is the window's.
  const struct {
    const char* mName;
    f32 mBox[4];
  } bricks[] = {{"window_wall_west", {600, 0, 760, 300}},
                {"window_wall_east", {880, 0, 1000, 300}},
                {"window_wall_sill", {760, 0, 880, 100}},
                {"window_wall_lintel", {760, 220, 880, 300}}};
  for (size_t k = 0; k < std::size(bricks); ++k) {
    const f32* b = bricks[k].mBox;
    expectPiece(9 + k, bricks[k].mName, art::kBrick, ZeVector3(b[0], b[1], -1115.0f), ZeVector3(b[2], b[3], -1085.0f));
  }
}

// Stage 118's basin: the east wall opens on the quay at the paving's
// height, the basin's floor lies under the water (height 0, the boat's
// water level) with the quay's edge a wall down to it, and the walls round
// the basin stand over the water. The boat's row moors it clear of the
// quay's edge by more than its push-out cylinders' radius (100).
TEST(Courtyard, StageOneEighteenOpensTheEastWallOntoAQuayAndADeepBasin) {
  using namespace courtyard;
  const SbcBuilder::Mesh mesh = collisionMesh(kBasinStage, stagetool::kFloorAttr);
  ASSERT_EQ(mesh.mParts.size(), 1u);
  const struct {
    const char* mWhere;
    f32 mX, mZ, mFrom, mHeight;
  } cases[] = {
      {"the east wall's gap", kHalfX + 20, 0, 500, 0},
      {"the east wall beside the gap", kHalfX + 20, 800, 500, kWallHeight},
      {"the quay", 2300, 1000, 500, 0},
      {"the basin's floor by the quay", kBasinQuayX + 10, 0, 500, kBasinFloor},
      {"the basin's far floor", kBasinX1 - 10, -1400, 500, kBasinFloor},
      {"the basin's north wall", 4000, kBasinHalfZ + 20, 500, kBasinWallTop},
      {"the basin's east wall", kBasinX1 + 20, 0, 500, kBasinWallTop},
  };
  for (const auto& c : cases) {
    const std::optional<f32> y = groundBelow(mesh.mParts[0], c.mX, c.mFrom, c.mZ);
    ASSERT_TRUE(y.has_value()) << c.mWhere;
    EXPECT_NEAR(*y, c.mHeight, 0.5f) << c.mWhere;
  }
  EXPECT_GT(stagetool::kBoatPos[0] - 100.0f, kBasinQuayX);
  EXPECT_LT(kBasinFloor, stagetool::kBoatPos[1] - 85.0f) << "the cylinders' feet would stand on the floor";
}

TEST(Courtyard, WorldScaleCoordinatesKeepTheirWholeSpansAsHalfFloats) {
  const struct {
    f32 mValue;
    u16 mHalf;
  } cases[] = {{0.0f, 0}, {0.5f, 0x3800}, {1.0f, 0x3C00}, {2.5f, 0x4100}, {16.75f, 0x4C30}, {1e6f, 0x7BFF}};
  for (const auto& c : cases) EXPECT_EQ(sceneVertex::halfOf(c.mValue), c.mHalf) << c.mValue;
  // A face's coordinates start within its first span and run one a span.
  const courtyard::Face f = courtyard::renderFaces(*piece("paving"))[0];
  f32 uv0[2], uv1[2];
  courtyard::faceUv(f, 0, art::kSurfaceSpan, uv0);
  courtyard::faceUv(f, 1, art::kSurfaceSpan, uv1);
  EXPECT_GE(std::min(uv0[0], uv1[0]), 0.0f);
  EXPECT_LT(std::min(uv0[0], uv1[0]), 1.0f);
  f32 edge = 0;
  for (u32 a = 0; a < 3; ++a)
    edge += (f.mCorner[1][a] - f.mCorner[0][a]) * (f.mCorner[1][a] - f.mCorner[0][a]);
  EXPECT_NEAR(std::fabs(uv1[0] - uv0[0]), std::sqrt(edge) / art::kSurfaceSpan, 1e-3f);
}

}  // namespace
