// The players' collision mesh of stage 100 carries each surface's ground
// attribute word (the one footsteps read) in attribute word 0 of its
// triangles: paving under the start, wood on a crate, metal on a rail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "geometry/collision/rCollision.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/sound/CharacterSounds.h"
#include "tools/stage/StageWriter.h"

namespace {

// Attribute word 0 of the highest triangle straight below (x, from, z).
std::optional<u32> groundWordBelow(const rCollision& mesh, f32 x, f32 from, f32 z) {
  std::optional<u32> word;
  f32 best = -1e30f;
  // Corner indices count from part 0's vertex start, so the probe expects a mesh whose triangles
  // all belong to that one part.
  const rCollision::Parts& part = mesh.getParts()[0];
  for (u32 i = 0; i < mesh.getTriangleNum(); ++i) {
    const rCollision::Triangle& t = mesh.getTriangles()[i];
    const rCollision::Vertex* v = mesh.getVertices() + part.mVertexStart;
    const ZeVector3 &a = v[t.mVertex[0]], &b = v[t.mVertex[1]], &c = v[t.mVertex[2]];
    // Twice the signed area of the triangle seen from above. It is zero for a vertical wall, which
    // is skipped before the divisions below. Its sign follows the winding and cancels out in the
    // weights, so either winding is found. For corners (0,0,0), (0,0,10), (10,0,0) and the point x
    // 2, z 3: d is -100 and the weights are 0.5, 0.3 and 0.2.
    const f32 d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::fabs(d) < 1e-6f) continue;
    const f32 wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const f32 wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const f32 wc = 1.0f - wa - wb;
    // A weight of zero is an edge or corner and counts as inside, so a point on the seam of two
    // triangles is not missed.
    if (wa < 0 || wb < 0 || wc < 0) continue;
    const f32 y = wa * a.y + wb * b.y + wc * c.y;
    // Surfaces over the starting height are passed by, and at equal heights the first triangle
    // found keeps its word.
    if (y > from || y <= best) continue;
    best = y;
    u32 w = 0;
    std::memcpy(&w, t.mUnused1, sizeof w);
    word = w;
  }
  return word;
}

TEST(StageGroundWord, TheTriangleRecordCarriesTheGroundWordAfterTheFilterWord) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  mesh.mParts[0].addTriangle({0, 0, 0}, {0, 0, 10}, {10, 0, 0}, 0x100, 0x4);
  rCollision loaded;
  ASSERT_TRUE(loaded.loadFromMemory(SbcBuilder::build(mesh).data(), u32(SbcBuilder::build(mesh).size())));
  ASSERT_EQ(loaded.getTriangleNum(), 1u);
  // Corners 0, 1, 2; a pad; the filter word 0x100; attribute words 0x4, 0, 0, 0.
  const u8 expected[28] = {0, 0, 1, 0, 2, 0, 0, 0, 0x00, 0x01, 0, 0, 0x04, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0};
  static_assert(sizeof(rCollision::Triangle) == sizeof(expected));
  // The whole record is compared, so the pad and the three unused attribute words have to be zero
  // as well.
  EXPECT_EQ(std::memcmp(loaded.getTriangles(), expected, sizeof(expected)), 0);
}

TEST(StageGroundWord, EachSurfaceOfStageOneHundredStepsAsItsFloorKind) {
  std::optional<rCollision> mesh;
  for (const stagetool::Entry& e : stagetool::stageEntries(100))
    if (e.mPath == stagetool::kCollisionScr) {
      // The mesh stays unset unless the entry is found, which lets the check after the loop tell a
      // missing file from one that fails to load.
      mesh.emplace();
      ASSERT_TRUE(mesh->loadFromMemory(e.mData.data(), u32(e.mData.size())));
    }
  ASSERT_TRUE(mesh.has_value()) << "no players' collision mesh";
  using namespace characterSounds;
  // mY is where the probe starts, not the expected height: a start of 101 accepts a surface at 100
  // and ignores one at 102.
  const struct {
    const char* mWhere;
    f32 mX, mY, mZ;
    u32 mWord;
  } cases[] = {
      {"the players' start", 0, 1, 0, groundAttribute(kFloorPaving)},
      {"a crate's top", -750, 101, 250, groundAttribute(kFloorWood)},
      {"the walkway rail's top", 0, 396, 1104, groundAttribute(kFloorMetal)},
      {"the dock (concrete steps as paving)", -1700, 121, -900, groundAttribute(kFloorPaving)},
  };
  for (const auto& c : cases) {
    const std::optional<u32> word = groundWordBelow(*mesh, c.mX, c.mY, c.mZ);
    // A miss ends the test because the word is read next, while a wrong word lets the other places
    // still be checked.
    ASSERT_TRUE(word.has_value()) << c.mWhere;
    EXPECT_EQ(*word, c.mWord) << c.mWhere;
  }
}

}  // namespace
