// The authoring passes over the intermediate nodes: nodes and links from a
// walk mesh, welding, degenerate nodes, the convexity test, coincident sides,
// joining pairs with their straight corners and costs, inserting touching
// corners, the 33rd-slot refusals, and the whole build on a terrain grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "game/ai/resource/rNavigationMeshXml.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/ModXmlWriter.h"
#include "tools/ai/NavBuild.h"

namespace rNavigationMeshXmlAuthoringTest {

using Node = rNavigationMeshXml::IntermidiateNode;

// A walk mesh read from the writer's document with its triangles built.
rNavigationMeshDae* builtDae(const ModDesc& desc) {
  rNavigationMeshDae* dae = new rNavigationMeshDae;
  std::string text = ModXmlWriter::write(desc);
  ZeMemoryStream stream(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(dae->load(&stream));
  dae->buildTriangles(180.0f, 0.0f, 0);
  return dae;
}

void fromDae(rNavigationMeshXml& mesh, const ModDesc& desc, u32 kind = 3, u32 words = 2) {
  rNavigationMeshDae* dae = builtDae(desc);
  EXPECT_TRUE(mesh.buildFromDae(kind, words, dae));
  dae->release();  // the mesh holds it
}

// Nodes over given vertices, corners only.
void nodesOf(rNavigationMeshXml& mesh, std::vector<ZeVector3> vertices, std::vector<std::vector<s32>> corners) {
  mesh.vertices() = vertices;
  mesh.resizeIntermidiate(u32(corners.size()));
  for (size_t n = 0; n < corners.size(); ++n) {
    Node& node = mesh.mpIntermidiate[n];
    node.mIndex = s32(n);
    node.mNumberOfIndex = u32(corners[n].size());
    for (size_t k = 0; k < corners[n].size(); ++k) node.mVertexIndex[k] = corners[n][k];
  }
}

ZeVector3 centroidOf(const rNavigationMeshXml& mesh, u32 n) { return mesh.getIntermidiateCenter(n); }

TEST(NavAuthoring, BuildsOneNodePerTriangleLinkedAcrossItsSides) {
  rNavigationMeshXml mesh;
  fromDae(mesh, ModXmlWriter::strip(3, 10.0f));
  EXPECT_EQ(mesh.mCoreHeader.magic, 0x0056414Eu);
  EXPECT_EQ(mesh.mCoreHeader.version, 2u);
  EXPECT_EQ(mesh.mCoreHeader.type, 3u);
  ASSERT_EQ(mesh.mpIntermidiate.size(), 3u);
  const u32 links[] = {1, 2, 1};
  for (u32 n = 0; n < 3; ++n) {
    const Node& node = mesh.mpIntermidiate[n];
    EXPECT_EQ(node.mIndex, s32(n));
    EXPECT_EQ(node.mNumberOfIndex, 3u);
    EXPECT_EQ(node.mpAttribute, (std::vector<u32>{0, 0}));
    EXPECT_EQ(node.mNumberOfLink, links[n]) << n;
  }
  // Triangle 1 (b, d, e) meets 0 across side 0 (b-d) and 2 across side 2 (e-b).
  const Node& middle = mesh.mpIntermidiate[1];
  EXPECT_EQ(middle.linkNode[0], 0);
  EXPECT_EQ(middle.portalNumber[0], 0u);
  EXPECT_EQ(middle.linkNode[1], 2);
  EXPECT_EQ(middle.portalNumber[1], 2u);
  const f32 distance = (centroidOf(mesh, 1) - centroidOf(mesh, 0)).length();
  EXPECT_NEAR(middle.linkCost[0], 0.01f * distance, 1e-6f);
  ASSERT_EQ(mesh.getNodeInfoNum(), 1u);
  EXPECT_EQ(mesh.getNodeInfo(0)->mAABB.max, ZeVector3(20, 0, 10));
  ASSERT_NE(mesh.getNavigationMeshDae(), nullptr);
}

TEST(NavAuthoring, RefusesATriangleThatWouldNeedA33rdLink) {
  // 34 triangles on the side from 0 to 1.
  ModDesc desc = ModXmlWriter::square(10.0f, true);
  ModDesc::Geometry& g = desc.geometries[0];
  g.positions = {0, 0, 0, 10, 0, 0};
  g.clusters[0].polygons.clear();
  for (u32 t = 0; t < 34; ++t) {
    g.positions.insert(g.positions.end(), {5, 0, f32(t + 1)});
    g.clusters[0].polygons.push_back({0, 2 + t, 1});
  }
  rNavigationMeshDae* dae = builtDae(desc);
  rNavigationMeshXml mesh;
  DiagnosticsCapture capture;
  EXPECT_FALSE(mesh.buildFromDae(0, 1, dae));
  EXPECT_TRUE(mesh.hasOverflowed());
  EXPECT_NE(capture.take().find("over 32"), std::string::npos);
  dae->release();
}

TEST(NavAuthoring, WeldsVerticesAndSaysWhetherNothingMerged) {
  rNavigationMeshXml mesh;
  nodesOf(mesh, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}}, {{3, 2, 1}});
  EXPECT_TRUE(mesh.weldVertices(0.0f));
  EXPECT_EQ(mesh.getVertexNum(), 4u);
  EXPECT_FALSE(mesh.weldVertices(0.5f));
  EXPECT_EQ(mesh.getVertexNum(), 3u);  // the first pair merges, the third stays
  const Node& node = mesh.mpIntermidiate[0];
  EXPECT_EQ(node.mVertexIndex[0], 2);
  EXPECT_EQ(node.mVertexIndex[1], 1);
  EXPECT_EQ(node.mVertexIndex[2], 0);
}

TEST(NavAuthoring, RemovesDegenerateNodesAndTheLinksToThem) {
  rNavigationMeshXml mesh;
  // Node 1's corners lie on a line; nodes 0 and 2 link to it.
  nodesOf(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {3, 0, 0}, {1, 0, 1}},
          {{0, 1, 2}, {1, 3, 4}, {1, 5, 2}});
  auto link = [&](u32 from, u32 slot, s32 to) {
    mesh.mpIntermidiate[from].linkNode[slot] = to;
    mesh.mpIntermidiate[from].portalNumber[slot] = slot;
    ++mesh.mpIntermidiate[from].mNumberOfLink;
  };
  link(0, 0, 1), link(0, 1, 2), link(1, 0, 0), link(1, 1, 2), link(2, 2, 1), link(2, 0, 0);
  mesh.mpIntermidiate[0].portalNumber[0] = 2;
  EXPECT_TRUE(mesh.removeDegenerateNodes());
  ASSERT_EQ(mesh.mpIntermidiate.size(), 2u);
  const Node& first = mesh.mpIntermidiate[0];
  EXPECT_EQ(first.mNumberOfLink, 1u);
  EXPECT_EQ(first.linkNode[0], -1);
  EXPECT_EQ(first.portalNumber[0], 2u);  // an emptied slot keeps its side
  EXPECT_EQ(first.linkNode[1], 1);       // renumbered
  const Node& last = mesh.mpIntermidiate[1];
  EXPECT_EQ(last.mIndex, 1);
  EXPECT_EQ(last.mNumberOfLink, 1u);
  EXPECT_EQ(last.linkNode[2], -1);
  EXPECT_EQ(last.linkNode[0], 0);
}

TEST(NavAuthoring, TestsConvexityAgainstTheToleranceAndCountsCorners) {
  rNavigationMeshXml mesh;
  nodesOf(mesh, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 2, 3}});
  u32 counter = 0;
  EXPECT_FALSE(mesh.isConvexPolygon(mesh.mpIntermidiate[0], 90.0f, &counter));  // 90 is not above 90
  EXPECT_EQ(counter, 4u);
  EXPECT_TRUE(mesh.isConvexPolygon(mesh.mpIntermidiate[0], 91.0f, nullptr));
}

TEST(NavAuthoring, LinksCoincidentSidesSlotBySide) {
  rNavigationMeshXml mesh;
  nodesOf(mesh, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
  EXPECT_TRUE(mesh.linkCoincidentSides());
  const Node& a = mesh.mpIntermidiate[0];
  const Node& b = mesh.mpIntermidiate[1];
  EXPECT_EQ(a.linkNode[2], 1);  // side 2 of a: 2 to 0
  EXPECT_EQ(b.linkNode[0], 0);  // side 0 of b: 0 to 2
  EXPECT_EQ(a.mNumberOfLink + b.mNumberOfLink, 2u);
  EXPECT_EQ(a.linkNode[0] + a.linkNode[1], -2);
}

TEST(NavAuthoring, JoinsASquaresTrianglesIntoOneNode) {
  rNavigationMeshXml mesh;
  fromDae(mesh, ModXmlWriter::square(10.0f, true), 0, 1);
  mesh.mpIntermidiate[0].mpAttribute[0] = 1;
  mesh.mpIntermidiate[1].mpAttribute[0] = 4;
  EXPECT_FALSE(mesh.mergeNodePairs(0.1f, 180.0f));
  ASSERT_EQ(mesh.mpIntermidiate.size(), 1u);
  const Node& node = mesh.mpIntermidiate[0];
  EXPECT_EQ(node.mNumberOfIndex, 4u);
  EXPECT_EQ(node.mNumberOfLink, 0u);
  EXPECT_EQ(node.mpAttribute[0], 5u);
  EXPECT_TRUE(mesh.isConvexPolygon(node, 180.0f, nullptr));
  EXPECT_TRUE(mesh.mergeNodePairs(0.1f, 180.0f));  // nothing left to join
  // A link behind an emptied slot is still seen.
  rNavigationMeshXml gap;
  fromDae(gap, ModXmlWriter::square(10.0f, true), 0, 1);
  Node& first = gap.mpIntermidiate[0];
  first.linkNode[1] = first.linkNode[0], first.portalNumber[1] = first.portalNumber[0];
  first.linkNode[0] = -1;
  EXPECT_FALSE(gap.mergeNodePairs(0.1f, 180.0f));
  EXPECT_EQ(gap.mpIntermidiate.size(), 1u);
}

TEST(NavAuthoring, DropsStraightCornersAndCostsLinksByTheirCentres) {
  rNavigationMeshXml mesh;
  // Four strip triangles join into two squares, then into one 2 x 1 rectangle
  // whose corners in the middle of its long sides are straight.
  fromDae(mesh, ModXmlWriter::strip(6, 10.0f), 0, 1);
  EXPECT_FALSE(mesh.mergeNodePairs(0.1f, 180.0f));
  ASSERT_EQ(mesh.mpIntermidiate.size(), 3u);
  // Square 0 links square 1 across its right side at 0.01 x the way between
  // their centres.
  const Node& square = mesh.mpIntermidiate[0];
  ASSERT_EQ(square.mNumberOfLink, 1u);
  EXPECT_EQ(square.linkNode[0], 1);
  EXPECT_NEAR(square.linkCost[0], 0.01f * 10.0f, 1e-5f);
  EXPECT_FALSE(mesh.mergeNodePairs(0.1f, 180.0f));
  ASSERT_EQ(mesh.mpIntermidiate.size(), 2u);
  const Node& wide = mesh.mpIntermidiate[0];
  EXPECT_EQ(wide.mNumberOfIndex, 4u);
  ASSERT_EQ(wide.mNumberOfLink, 1u);
  EXPECT_EQ(wide.linkNode[0], 1);
  EXPECT_LT(wide.portalNumber[0], 4u);
  EXPECT_NEAR(wide.linkCost[0], 0.01f * 15.0f, 1e-5f);  // from (10, 5) to (25, 5)
}

TEST(NavAuthoring, RefusesAJoinThatWouldNeedA33rdCorner) {
  rNavigationMeshXml mesh;
  // Two 20-corner polygons on one circle sharing the chord from vertex 19 to 0.
  std::vector<ZeVector3> v;
  for (u32 k = 0; k < 38; ++k) {
    const f32 angle = f32(k) * 6.2831853f / 38.0f;
    v.push_back({std::cos(angle) * 10.0f, 0.0f, std::sin(angle) * 10.0f});
  }
  std::vector<s32> a, b;
  for (s32 k = 0; k < 20; ++k) a.push_back(k);
  b.push_back(0);
  for (s32 k = 19; k < 38; ++k) b.push_back(k);
  nodesOf(mesh, v, {a, b});
  mesh.mpIntermidiate[0].linkNode[0] = 1, mesh.mpIntermidiate[0].mNumberOfLink = 1;
  mesh.mpIntermidiate[0].portalNumber[0] = 19;  // a's side from 0 back to 19
  DiagnosticsCapture capture;
  EXPECT_FALSE(mesh.mergeNodePairs(2.1f, 180.0f));
  EXPECT_TRUE(mesh.hasOverflowed());
  EXPECT_EQ(mesh.mpIntermidiate.size(), 2u);  // nothing changed
}

TEST(NavAuthoring, InsertsTouchingCornersIntoUnlinkedSidesNearestFirst) {
  rNavigationMeshXml mesh;
  // A big square whose right side (corner 2 to 3, from z = 30 to 0) is met by
  // three small squares: their corners at z = 10 and z = 20 lie on it.
  nodesOf(mesh,
          {{0, 0, 0}, {0, 0, 30}, {30, 0, 30}, {30, 0, 0}, {30, 0, 10}, {30, 0, 20}, {40, 0, 0}, {40, 0, 10},
           {40, 0, 20}, {40, 0, 30}},
          {{0, 1, 2, 3}, {3, 4, 7, 6}, {4, 5, 8, 7}, {5, 2, 9, 8}});
  EXPECT_TRUE(mesh.repairSides(5.0f));
  const Node& big = mesh.mpIntermidiate[0];
  ASSERT_EQ(big.mNumberOfIndex, 6u);
  EXPECT_EQ(std::vector<s32>(big.mVertexIndex, big.mVertexIndex + 6), (std::vector<s32>{0, 1, 2, 5, 4, 3}));
  EXPECT_EQ(mesh.mpIntermidiate[1].mNumberOfIndex, 4u);
}

TEST(NavAuthoring, BuildsATerrainGridIntoANavTheReaderAndPathFinderTake) {
  const std::string text = ModXmlWriter::write(ModXmlWriter::terrain(12, 10.0f, 0.5f));
  std::vector<u8> xml, nav;
  std::string error;
  NavBuildOptions options;
  ASSERT_TRUE(NavBuild::build(std::vector<u8>(text.begin(), text.end()), options, xml, nav, error)) << error;
  rNavigationMesh native;
  ZeMemoryStream in(nav.data(), u32(nav.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(native.load(&in));
  EXPECT_GT(native.getNodeNum(), 0u);
  EXPECT_LT(native.getNodeNum(), 288u);  // pairs were joined
  for (u32 n = 0; n < native.getNodeNum(); ++n) {
    EXPECT_GE(native.getNode(n)->getNumberOfIndex(), 3u);
    for (u32 k = 0; k < native.getNode(n)->getNumberOfLink(); ++k)
      EXPECT_LT(u32(native.getNode(n)->getLink(k).linkNode), native.getNodeNum());
  }
  rNavigationMeshXml editable;
  ZeMemoryStream xmlIn(xml.data(), u32(xml.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(editable.load(&xmlIn));
  // A document that is not a walk mesh fails the build.
  const std::string bad = "<geometry name=\"\"/>";
  EXPECT_FALSE(NavBuild::build(std::vector<u8>(bad.begin(), bad.end()), options, xml, nav, error));
}

// A `side` x `side` grid of cells of 20 cut into triangles, its corners moved
// up to 6 along x and z; a fifth of them raised by up to 5, the rest flat, so
// that the flat parts join into polygons.
ModDesc seededTerrain(u32 seed, u32 side) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<f32> shift(-6.0f, 6.0f), unit(0.0f, 1.0f), rise(0.0f, 5.0f);
  ModDesc desc = ModXmlWriter::terrain(side, 20.0f, 0.0f);
  std::vector<f32>& positions = desc.geometries[0].positions;
  for (size_t v = 0; v < positions.size(); v += 3) {
    const f32 dx = shift(random);
    const f32 dz = shift(random);
    const f32 raised = unit(random);
    const f32 height = rise(random);
    positions[v] += dx;
    positions[v + 1] = raised < 0.2f ? height : 0.0f;
    positions[v + 2] += dz;
  }
  return desc;
}

// The least cost from `start` to every node over the mesh's links.
std::vector<f64> leastCosts(const rNavigationMesh& mesh, u32 start) {
  std::vector<f64> cost(mesh.getNodeNum(), std::numeric_limits<f64>::infinity());
  using Entry = std::pair<f64, u32>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  cost[start] = 0.0;
  open.push({0.0, start});
  while (!open.empty()) {
    const auto [at, n] = open.top();
    open.pop();
    if (at > cost[n]) continue;
    const rNavigationMesh::nodeData& node = *mesh.getNode(n);
    for (u32 k = 0; k < node.getNumberOfLink(); ++k) {
      const rNavigationMesh::linkData& link = node.getLink(k);
      const f64 through = at + f64(link.linkCost);
      if (through < cost[u32(link.linkNode)]) {
        cost[u32(link.linkNode)] = through;
        open.push({through, u32(link.linkNode)});
      }
    }
  }
  return cost;
}

TEST(NavAuthoring, BuiltLinkCostsLetTheSearchFindEveryPathAtItsLeastCost) {
  struct Case {
    u32 seed;
    u32 side;
  } cases[] = {{11, 22}, {29, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    const std::string text = ModXmlWriter::write(seededTerrain(c.seed, c.side));
    std::vector<u8> xml, nav;
    std::string error;
    ASSERT_TRUE(NavBuild::build(std::vector<u8>(text.begin(), text.end()), NavBuildOptions(), xml, nav, error))
        << error;
    auto* mesh = new rNavigationMesh;
    ZeMemoryStream in(nav.data(), u32(nav.size()), ZeMemoryStream::kReadable);
    ASSERT_TRUE(mesh->load(&in));
    cAIPathFinding finder;
    finder.setNavigationMesh(mesh);
    mesh->release();
    const u32 count = mesh->getNodeNum();
    ASSERT_GT(count, 400u);
    std::mt19937 random(c.seed);
    std::uniform_int_distribution<u32> pick(0, count - 1);
    u32 searched = 0;
    for (u32 query = 0; query < 200; ++query) {
      const u32 start = pick(random);
      const u32 goal = pick(random);
      const f64 least = leastCosts(*mesh, start)[goal];
      cAIPathTrace trace(&finder);
      trace.setQuery(finder.getGraphNode(start), finder.getGraphNode(goal), false);
      const bool found = trace.updateSearch(mesh->getNodeCenter(start), true);
      EXPECT_EQ(found, least < std::numeric_limits<f64>::infinity()) << start << " to " << goal;
      if (!found) continue;
      ++searched;
      EXPECT_NEAR(trace.getTotalCost(), least, 1e-5 * (1.0 + least)) << start << " to " << goal;
    }
    EXPECT_GT(searched, 150u);
  }
}

}  // namespace rNavigationMeshXmlAuthoringTest
