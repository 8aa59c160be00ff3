// Way points over a walk mesh: a floor with a wall's footprint cut out (one
// open end) and a deck above one corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "tools/ai/WayGrid.h"

namespace {

// Floor [0, 800]² at y 0 in cells of 100, the wall's footprint
// x (300, 500) × z (0, 600) left out; a deck at y 300 over [0, 200] × [600, 800].
constexpr f32 kGridWallLoX = 300, kGridWallHiX = 500, kGridWallEndZ = 600;

// The wall is only a gap: no polygon stands for it, so a builder sees it as missing floor. All
// polygons go into one cluster of one geometry, deck included.
ModDesc gridYard() {
  ModDesc desc;
  desc.materials.push_back(ModXmlWriter::floorMaterial());
  ModDesc::Geometry g;
  g.name = "yard-geometry";
  ModDesc::Cluster cluster;
  cluster.material = desc.materials[0].name;
  // Positions are flat x, y, z triples, so base is the vertex count before the insert: 0 for the
  // first quad, 4 for the second. Taking it after the insert would index past the quad's own
  // corners. The corner order gives an upward normal, and neighbouring cells share positions but
  // no indices.
  const auto quad = [&](f32 x0, f32 z0, f32 x1, f32 z1, f32 y) {
    const u32 base = u32(g.positions.size() / 3);
    g.positions.insert(g.positions.end(), {x0, y, z0, x0, y, z1, x1, y, z1, x1, y, z0});
    cluster.polygons.push_back({base, base + 1, base + 2, base + 3});
  };
  // Cells are tested by their low corner, so those at x 300 and 400 with z 0 to 500 drop out: 12
  // of 64, leaving 52.
  for (f32 z = 0; z < 800; z += 100)
    for (f32 x = 0; x < 800; x += 100)
      if (!(x >= kGridWallLoX && x < kGridWallHiX && z < kGridWallEndZ)) quad(x, z, x + 100, z + 100, 0);
  quad(0, 600, 200, 800, 300);
  g.clusters.push_back(std::move(cluster));
  desc.geometries.push_back(std::move(g));
  return desc;
}

// Strict bounds keep the footprint's edge outside, so a point at (400, 600) or a link along x 300
// is allowed.
bool inGridWall(f32 x, f32 z) { return x > kGridWallLoX && x < kGridWallHiX && z < kGridWallEndZ; }

// Exact comparison works because the coordinates asked for are small whole numbers. Gives -1 when
// no point matches; callers use the id as an index into d.nodes.
s32 gridNodeAt(const WayDesc& d, f32 x, f32 y, f32 z) {
  for (const WayDesc::Node& n : d.nodes)
    if (n.pos[0] == x && n.pos[1] == y && n.pos[2] == z) return s32(n.id);
  return -1;
}

}  // namespace

TEST(WayGrid, LaysPointsOnEveryFloorAtTheSpacingAndNoneInTheWall) {
  // Columns stand at 0, 200, 400, 600 and 800 on both axes. The wall takes x 400 at z 0, 200 and
  // 400; the deck doubles x 0 and 200 at z 600 and 800.
  const WayDesc d = WayGrid::build(gridYard(), 200);
  // 25 columns, 3 under the wall, 4 with the deck's second floor.
  ASSERT_EQ(d.nodes.size(), 26u);
  for (const WayDesc::Node& n : d.nodes) {
    EXPECT_EQ(std::fmod(n.pos[0], 200.0f), 0.0f);
    EXPECT_EQ(std::fmod(n.pos[2], 200.0f), 0.0f);
    EXPECT_FALSE(inGridWall(n.pos[0], n.pos[2])) << n.id;
    EXPECT_TRUE(n.pos[1] == 0 || (n.pos[1] == 300 && n.pos[0] <= 200 && n.pos[2] >= 600)) << n.id;
  }
  EXPECT_GE(gridNodeAt(d, 400, 0, 600), 0);  // on the footprint's open end
  EXPECT_GE(gridNodeAt(d, 0, 300, 800), 0);
  EXPECT_GE(gridNodeAt(d, 0, 0, 800), 0);
}

TEST(WayGrid, LinksStayOnTheFloorBothWaysAndGoRoundTheWall) {
  const WayDesc d = WayGrid::build(gridYard(), 200);
  for (const WayDesc::Node& a : d.nodes)
    for (u32 b : a.links) {
      const WayDesc::Node& n = d.nodes[b];
      EXPECT_EQ(a.pos[1], n.pos[1]) << "no link between the deck and the floor under it";
      EXPECT_LE(std::fabs(a.pos[0] - n.pos[0]), 200.0f);
      EXPECT_LE(std::fabs(a.pos[2] - n.pos[2]), 200.0f);
      // A step of 1/64 is exact in binary, so f reaches 1 and both ends are sampled.
      for (f32 f = 0; f <= 1.0f; f += 1.0f / 64)
        EXPECT_FALSE(inGridWall(a.pos[0] + f * (n.pos[0] - a.pos[0]), a.pos[2] + f * (n.pos[2] - a.pos[2])))
            << a.id << "-" << b;
      const std::vector<u32>& back = n.links;
      EXPECT_NE(std::find(back.begin(), back.end(), a.id), back.end()) << a.id << "-" << b;
    }
  // Beside the wall: the neighbours under it are gone, and so is the
  // diagonal toward its end, which would cut its corner.
  std::set<std::pair<f32, f32>> around;
  for (u32 b : d.nodes[size_t(gridNodeAt(d, 600, 0, 400))].links)
    around.insert({d.nodes[b].pos[0], d.nodes[b].pos[2]});
  // The link from (600, 400) to (400, 600) would pass (490, 510), inside the footprint.
  EXPECT_EQ(around,
            (std::set<std::pair<f32, f32>>{{600, 200}, {800, 200}, {800, 400}, {800, 600}, {600, 600}}));

  // From one side of the wall to the other, the way leads through the open end.
  const s32 from = gridNodeAt(d, 200, 0, 200), to = gridNodeAt(d, 600, 0, 200);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  // Doubles as the visited mark; the start is its own predecessor, so the search never re-enters
  // it.
  std::vector<s32> previous(d.nodes.size(), -1);
  std::deque<u32> open{u32(from)};
  previous[size_t(from)] = from;
  while (!open.empty()) {
    const u32 at = open.front();
    open.pop_front();
    for (u32 next : d.nodes[at].links)
      if (previous[next] < 0) previous[next] = s32(at), open.push_back(next);
  }
  ASSERT_GE(previous[size_t(to)], 0);
  f32 farthestZ = 0;
  // Walks the found route backwards; a straight crossing would leave farthestZ at 200.
  for (s32 at = to; at != from; at = previous[size_t(at)])
    farthestZ = std::fmax(farthestZ, d.nodes[size_t(at)].pos[2]);
  EXPECT_GE(farthestZ, kGridWallEndZ);
}

TEST(WayGrid, TheFileLoadsWithEveryPointInItsCell) {
  const WayDesc d = WayGrid::build(gridYard(), 200);
  std::vector<u8> bytes = AiWriter::writeWay(d);
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rAIWayPoint way;
  ASSERT_TRUE(way.load(&stream));
  ASSERT_EQ(way.getNodeNum(), d.nodes.size());
  u32 filed = 0;
  for (u32 n = 0; n < d.nodes.size(); ++n) {
    EXPECT_EQ(way.getNode(n)->mpLink, d.nodes[n].links);
    const cAIQuadTree::Node* cell =
        way.getCellTree()->getCellByIndex(AiWriter::wayCellIndex(d, d.nodes[n].pos));
    // Counts a point only in the cell computed from its position, so one filed elsewhere leaves
    // the total short.
    for (u32 e = 0; e < cell->getCount(); ++e) filed += cell->mEntry[e].mpObject == way.getNode(n);
  }
  EXPECT_EQ(filed, d.nodes.size());
  const rAIWayPoint::Node* nearest = way.findNearestNode(ZeVector3(590, 0, 410));
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->mPos, ZeVector3(600, 0, 400));
}

TEST(WayGrid, NoFloorsOrNoSpacingGiveNoPoints) {
  EXPECT_TRUE(WayGrid::build(ModDesc(), 200).nodes.empty());
  EXPECT_TRUE(WayGrid::build(gridYard(), 0).nodes.empty());
  // NaN compares false with everything, so a check for spacing <= 0 alone would not catch it.
  EXPECT_TRUE(WayGrid::build(gridYard(), NAN).nodes.empty());
}
