// The walk-mesh document: a hand-written document read element by element,
// geometry names, the merge, the refusals of damaged documents, and the
// builder's triangles, sides, welding, pieces, cutting and triangulation
// (checked against CGAL's exact Delaunay triangulation).
#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/resource/rNavigationMeshDae.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/ModXmlWriter.h"

namespace rNavigationMeshDaeTest {

bool loadText(rNavigationMeshDae& dae, std::string text) {
  ZeMemoryStream stream(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
  return dae.load(&stream);
}

// Written by hand, apart from the tool's writer: three geometries of 3, 5 and
// 2 positions, the second with two inputs, an input outside its polygons
// (ignored) and two clusters of one material.
const char* const kHandDocument = R"(<?xml version="1.0"?>
<COLLADA>
 <material name="stone"><param name="DIFFUSE">0.25 0.5 0.75 1</param><param name="Attr0">3</param>
  <param name="Attr2">16</param><param name="Filter">9</param></material>
 <geometry name="floor-07-geometry"><mesh>
  <source id="a-pos"><array id="x" type="float" count="9">0 0 0 1 0 0 0 0 1</array></source>
  <polygons count="1" material="#stone"><input semantic="POSITION" source="#a-pos"/><p>0 1 2</p></polygons>
 </mesh></geometry>
 <geometry name="floor07-geometry"><mesh>
  <source id="b-pos"><array id="y" type="float" count="15">0 0 0 1 0 0 1 0 1 0 0 1 2 2 2</array></source>
  <source id="b-nrm"><array id="z" type="int" count="3">0 1 0</array></source>
  <input semantic="POSITION" source="#b-nrm"/>
  <polygons count="1" material="#stone"><input semantic="POSITION" source="#b-pos"/>
   <input semantic="NORMAL" source="#b-nrm"/><p>4 1 3 1 2 1 1 1</p></polygons>
  <polygons count="1" material="#none"><input semantic="POSITION" source="#b-pos"/><p>0 1 2</p></polygons>
 </mesh></geometry>
 <geometry name="a-1b-geometry"><mesh>
  <source id="c-pos"><array id="w" type="float" count="6">5 5 5 6 6 6</array></source>
  <polygons count="1" material="#stone"><input semantic="POSITION" source="#c-pos"/><p>0 1 1</p></polygons>
 </mesh></geometry>
</COLLADA>
)";

TEST(WalkMeshDocument, ReadsTheHandWrittenDocumentAndMergesItsGeometries) {
  rNavigationMeshDae dae;
  ASSERT_TRUE(loadText(dae, kHandDocument));
  ASSERT_EQ(dae.mMesh.size(), 1u);
  const rNavigationMeshDae::Mesh& merged = dae.mMesh[0];
  EXPECT_EQ(merged.name, "Merge_Mesh");
  EXPECT_EQ(merged.index, 0);
  // The 3 + 5 + 2 positions are put one after another. A corner number moves up by the count of
  // positions before its geometry, 3 for the second and 8 for the third, so position 4 of the
  // second becomes 7.
  ASSERT_EQ(merged.position.size(), 10u);
  EXPECT_EQ(merged.position[7], ZeVector3(2, 2, 2));  // the second geometry's position 4
  EXPECT_EQ(merged.position[8], ZeVector3(5, 5, 5));  // the third's position 0
  ASSERT_EQ(merged.cluster.size(), 4u);
  // Two inputs: the first value of each pair is the corner, moved past the
  // first geometry's three positions.
  EXPECT_EQ(merged.cluster[1].polygon[0].corner, (std::vector<u32>{7, 6, 5, 4}));
  // The pairs 4 1, 3 1, 2 1, 1 1 of the second geometry give the corners 4, 3, 2, 1, and 3 is
  // added. Here 0, 1, 1 plus 8 gives 8, 9, 9; the repeated corner is kept, so later steps must
  // cope with polygons that have no area.
  EXPECT_EQ(merged.cluster[3].polygon[0].corner, (std::vector<u32>{8, 9, 9}));
  // One material record per cluster, an empty one where none was named.
  ASSERT_EQ(dae.mMaterial.size(), 4u);
  // Cluster c uses record c, so "stone" is stored three times, and "#none", which matches no
  // material, leaves record 2 with an empty name.
  for (size_t c = 0; c < 4; ++c) EXPECT_EQ(merged.cluster[c].material, s32(c));
  const rNavigationMeshDae::Material& stone = dae.mMaterial[1];
  EXPECT_EQ(stone.name, "stone");
  EXPECT_EQ(stone.colorNum, 4u);
  EXPECT_EQ(stone.color[2], 0.75f);
  EXPECT_EQ(stone.Attr0, 3u);
  EXPECT_EQ(stone.Attr2, 16u);
  EXPECT_EQ(stone.Filter, 9u);
  EXPECT_EQ(dae.mMaterial[2].name, "");
  EXPECT_TRUE(dae.mTriangle.empty());
}

TEST(WalkMeshDocument, TakesTheGeometryIndexFromTheName) {
  const struct {
    const char* name;
    s32 index;
  } cases[] = {{"floor-07-geometry", 7}, {"room-12-geometry", 12}, {"floor07-geometry", -1},
               {"a-1b-geometry", -1},    {"a--geometry", -1},       {"short", -1}};
  // An index needs a dash, digits alone and then "-geometry", and "07" reads as 7. The value -1
  // marks a name without one: no dash before the digits, a letter among them, no digits, or no
  // such ending.
  for (const auto& c : cases) EXPECT_EQ(rNavigationMeshDae::geometryIndex(c.name), c.index) << c.name;
}

TEST(WalkMeshDocument, ReadsTheWritersSquare) {
  rNavigationMeshDae dae;
  ASSERT_TRUE(loadText(dae, ModXmlWriter::write(ModXmlWriter::square(10.0f, false))));
  ASSERT_EQ(dae.mMesh[0].position.size(), 4u);
  EXPECT_EQ(dae.mMesh[0].position[2], ZeVector3(10, 0, 10));
  ASSERT_EQ(dae.mMesh[0].cluster.size(), 1u);
  // The corner order must come through unchanged: reversing it turns the normal round, and the
  // slope test depends on which way that points.
  EXPECT_EQ(dae.mMesh[0].cluster[0].polygon[0].corner, (std::vector<u32>{0, 3, 2, 1}));
  EXPECT_EQ(dae.mMaterial[0].Attr0, 1u);
}

// Each damaged document is refused with one line and leaves nothing behind.
TEST(WalkMeshDocument, RefusesDamagedDocuments) {
  auto geometry = [](const std::string& array, const std::string& polygons) {
    return "<COLLADA><geometry name=\"g-1-geometry\"><source id=\"p\">" + array + "</source>" + polygons +
           "</geometry></COLLADA>";
  };
  const std::string goodArray = "<array id=\"a\" type=\"float\" count=\"9\">0 0 0 1 0 0 0 0 1</array>";
  const std::string input = "<input semantic=\"POSITION\" source=\"#p\"/>";
  const std::string longName(512, 'n');
  // 4000000000 is above the signed 32-bit limit of 2147483647 and would ask for 16 GB of floats,
  // so a check after the allocation would come too late. Without inputs there is no number of
  // values per corner to divide the p list by. goodArray holds three positions, so corner 3 is the
  // first past the end.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"negative size", geometry("<array id=\"a\" type=\"float\" count=\"-3\">0</array>", "")},
      {"huge size", geometry("<array id=\"a\" type=\"float\" count=\"4000000000\">0</array>", "")},
      {"values past the count", geometry("<array id=\"a\" type=\"float\" count=\"2\">0 0 0</array>", "")},
      {"more polygons than declared",
       geometry(goodArray, "<polygons count=\"1\" material=\"#m\">" + input + "<p>0 1 2</p><p>0 1 2</p></polygons>")},
      {"five colour values",
       "<COLLADA><material name=\"m\"><param name=\"DIFFUSE\">1 2 3 4 5</param></material></COLLADA>"},
      {"polygons without inputs", geometry(goodArray, "<polygons count=\"1\" material=\"#m\"><p>0 1 2</p></polygons>")},
      {"empty value", geometry(goodArray, "<polygons count=\"\" material=\"#m\">" + input + "</polygons>")},
      {"missing value", "<COLLADA><material></material></COLLADA>"},
      {"name of 512", "<COLLADA><geometry name=\"" + longName + "\"></geometry></COLLADA>"},
      {"corner past the positions",
       geometry(goodArray, "<polygons count=\"1\" material=\"#m\">" + input + "<p>0 1 3</p></polygons>")},
      {"broken markup", "<COLLADA><geometry name=\"g\"<</COLLADA>"},
  };
  for (const auto& c : cases) {
    DiagnosticsCapture capture;
    rNavigationMeshDae dae;
    EXPECT_FALSE(loadText(dae, c.text)) << c.what;
    const std::string text = capture.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << ": " << text;
    EXPECT_TRUE(dae.mMesh.empty() && dae.mMaterial.empty()) << c.what;
  }
}

// ---- Builder ----------------------------------------------------------------------------

// One geometry of the given positions and clusters of polygons, no material.
void fill(rNavigationMeshDae& dae, std::vector<ZeVector3> positions,
          std::vector<std::vector<std::vector<u32>>> clusters) {
  // clusters is nested three deep: cluster, polygon, corner. Nothing is checked, and the cluster's
  // material keeps its default value. The mesh is appended, so a fresh object gets it as mMesh[0],
  // the one the tests read.
  rNavigationMeshDae::Mesh mesh;
  mesh.position = std::move(positions);
  for (auto& polygons : clusters) {
    rNavigationMeshDae::Cluster cluster;
    for (auto& corners : polygons) {
      rNavigationMeshDae::Polygon polygon;
      polygon.corner = corners;
      cluster.polygon.push_back(polygon);
    }
    mesh.cluster.push_back(cluster);
  }
  dae.mMesh.push_back(mesh);
}

TEST(WalkMeshBuilder, FansFromTheFirstCornerWithAreaOnEveryTriangle) {
  // Corner 1 lies on the line from corner 0 to corner 2: the fan starts at 1.
  rNavigationMeshDae dae;
  fill(dae, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 2}}, {{{0, 1, 2, 3}}});
  // A fan from corner 0 would begin with 0, 1, 2, which has no area. From corner 1 the two
  // triangles have an area of 1 each.
  dae.buildTriangles(180, 0, 0);
  ASSERT_EQ(dae.mTriangle.size(), 2u);
  EXPECT_EQ(std::vector<s32>(dae.mTriangle[0].corner, dae.mTriangle[0].corner + 3), (std::vector<s32>{1, 2, 3}));
  EXPECT_EQ(std::vector<s32>(dae.mTriangle[1].corner, dae.mTriangle[1].corner + 3), (std::vector<s32>{1, 3, 0}));
  // All corners on a line: fanned from 0, and the area rule drops every triangle.
  rNavigationMeshDae line;
  fill(line, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{{0, 1, 2, 3}}});
  line.buildTriangles(180, 0, 0);
  ASSERT_EQ(line.mTriangle.size(), 2u);
  EXPECT_EQ(line.mTriangle[0].corner[0], 0);
  // The second call on the same object replaces the two triangles of the first rather than adding
  // to them.
  line.buildTriangles(180, 0, rNavigationMeshDae::kBuildArea);
  EXPECT_TRUE(line.mTriangle.empty());
}

TEST(WalkMeshBuilder, KeepsSlopesWithinTheRangeBothEndsIncluded) {
  const struct {
    const char* what;
    std::vector<ZeVector3> corners;
    bool kept;
  } cases[] = {
      {"flat, facing up", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, true},
      {"flat, wound downward (180)", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, false},
      {"45 degrees", {{0, 0, 0}, {0, 0, 1}, {1, 1, 0}}, true},
      {"upright wall (90)", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, false},
  };
  for (const auto& c : cases) {
    rNavigationMeshDae dae;
  fill(dae, c.corners, {{{0, 1, 2}}});
    // The angle between the normal and straight up decides. In the 45 degree case the sides (0, 0,
    // 1) and (1, 1, 0) have the cross product (-1, 1, 0), right on the upper end, and the triangle
    // is kept. The downward one is the flat one with two corners swapped.
    dae.buildTriangles(45, 0, rNavigationMeshDae::kBuildSlope);
    EXPECT_EQ(dae.mTriangle.size(), c.kept ? 1u : 0u) << c.what;
  }
  // A dropped triangle closes up the numbers of the ones after it.
  rNavigationMeshDae dae;
  fill(dae, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{{0, 3, 2}, {0, 1, 2}}});
  dae.buildTriangles(45, 0, rNavigationMeshDae::kBuildSlope);
  ASSERT_EQ(dae.mTriangle.size(), 1u);
  // Polygon 0 is an upright wall and is dropped. The survivor is number 0 in the triangle list but
  // still names polygon 1 as its source, so the two numbers must not be mixed up.
  EXPECT_EQ(dae.mTriangle[0].number, 0);
  EXPECT_EQ(dae.mTriangle[0].polygon, 1);
}

TEST(WalkMeshBuilder, RecordsGroupsSidesNeighboursAndCentroids) {
  // Four triangles on the side from 0 to 1, then a second cluster.
  rNavigationMeshDae dae;
  fill(dae, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 1}, {1, 0, -1}, {5, 0, 5}},
                                  {{{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}}, {{4, 2, 6}}});
  dae.buildTriangles(180, 0, 0);
  ASSERT_EQ(dae.mTriangle.size(), 5u);
  const rNavigationMeshDae::Edge& shared = dae.mEdge[size_t(dae.mTriangle[0].edge[0])];
  // The side records two triangles, the first and the last to use it; 1 and 2 come in between and
  // are not on it. So triangle 0 has 3 as its neighbour, and the other three have 0.
  EXPECT_EQ(shared.first, 0);
  EXPECT_EQ(shared.second, 3);
  EXPECT_EQ(dae.mTriangle[0].neighbour[0], 3);
  for (int t = 1; t < 4; ++t) EXPECT_EQ(dae.mTriangle[size_t(t)].neighbour[0], 0) << t;
  EXPECT_EQ(dae.mTriangle[0].neighbour[1], -1);
  // The group's words count the triangles made before its last cluster.
  ASSERT_EQ(dae.mGroup.size(), 1u);
  EXPECT_EQ(dae.mGroup[0].firstTriangle, 4u);
  EXPECT_EQ(dae.mGroup[0].firstTriangleAgain, 4u);
  EXPECT_EQ(dae.mGroup[0].max, ZeVector3(5, 0, 5));
  EXPECT_EQ(dae.mGroupBox[0].min, ZeVector3(0, 0, -1));
  const ZeVector3 c = dae.mTriangle[4].centroid;
  // Compared exactly: the centroid is the sum of the corners times 0.33333334f, and a division by
  // 3 can round differently. x adds up as 1 + 0 + 5 = 6 and z as 1 + 1 + 5 = 7.
  EXPECT_EQ(c.x, 6.0f * 0.33333334f);
  EXPECT_EQ(c.z, 7.0f * 0.33333334f);
}

TEST(WalkMeshBuilder, WeldsStrictlyCloserPairsAtTheirMidpoint) {
  const struct {
    f32 distance;
    std::vector<f32> x;
    bool merged;
  } cases[] = {{1.0f, {0.25f, 0.75f}, true}, {0.5f, {0.0f, 0.625f}, true}, {0.25f, {0.0f, 0.5f, 0.75f}, false}};
  // A point pairs with the first later point strictly closer than the distance. With 1.0, 0 and
  // 0.5 merge at 0.25, and 0.75 stays although it is now 0.5 away: one call is one pass. With 0.5,
  // 0 finds no partner and 0.5 merges with 0.75. With 0.25 the smallest gap equals the distance,
  // so nothing merges and the call returns false.
  for (const auto& c : cases) {
    rNavigationMeshDae dae;
  fill(dae, {{0, 0, 0}, {0.5f, 0, 0}, {0.75f, 0, 0}}, {{{0, 1, 2}}});
    EXPECT_EQ(dae.weldPositions(c.distance), c.merged) << c.distance;
    std::vector<f32> x;
    for (const ZeVector3& p : dae.mMesh[0].position) x.push_back(p.x);
    EXPECT_EQ(x, c.x) << c.distance;
  }
  rNavigationMeshDae dae;
  fill(dae, {{0, 0, 0}, {0.5f, 0, 0}, {0.75f, 0, 0}}, {{{2, 1, 0}}});
  dae.weldPositions(0.5f);
  // Positions 1 and 2 became position 1, and the polygon follows the new numbers. It keeps three
  // corners, two of them the same; the weld does not remove it.
  EXPECT_EQ(dae.mMesh[0].cluster[0].polygon[0].corner, (std::vector<u32>{1, 1, 0}));
}

// The grid the weld looks through finds the partner a scan of every later
// point finds, on seeded points packed close together.
TEST(WalkMeshBuilder, WeldsAsAScanOfEveryLaterPointWould) {
  std::mt19937 random(59);
  std::uniform_real_distribution<f32> coordinate(0.0f, 4.0f);
  std::vector<ZeVector3> points;
  for (int i = 0; i < 600; ++i) {
    const f32 x = coordinate(random);
    const f32 y = coordinate(random) * 0.1f;
    const f32 z = coordinate(random);
    points.push_back({x, y, z});
  }
  for (const f32 distance : {0.05f, 0.3f, 1.0f}) {
    std::vector<ZeVector3> scanned;
    std::vector<u8> consumed(points.size(), 0);
    for (size_t i = 0; i < points.size(); ++i) {
      if (consumed[i]) continue;
      consumed[i] = 1;
      // The first free partner in index order is taken, not the nearest. The merged point stands
      // in the place of the lower index, so the order of the output counts in the comparison too.
      size_t j = i + 1;
      while (j < points.size() && (consumed[j] || !((points[j] - points[i]).length() < distance))) ++j;
      if (j < points.size()) consumed[j] = 1;
      scanned.push_back(j < points.size() ? (points[i] + points[j]) * 0.5f : points[i]);
    }
    std::vector<ZeVector3> welded = points;
    std::vector<u32> renumber;
    EXPECT_TRUE(rNavigationMeshDae::weldPoints(welded, distance, renumber));
    EXPECT_TRUE(welded == scanned) << distance;
  }
}

TEST(WalkMeshBuilder, QuantizesAndTestsPointsInTriangles) {
  // The value is cut off towards zero at four decimals; rounding to the nearest, or down, would
  // give -1.2346 here.
  EXPECT_FLOAT_EQ(rNavigationMeshDae::quantize(-1.23456f), -1.2345f);
  EXPECT_FLOAT_EQ(rNavigationMeshDae::quantize(2.00019f), 2.0001f);
  const ZeVector3 a(0, 0, 0), b(2, 0, 0), c(0, 0, 2);
  EXPECT_TRUE(rNavigationMeshDae::isPointInTriangle(a, b, c, {0.5f, 0, 0.5f}));
  EXPECT_TRUE(rNavigationMeshDae::isPointInTriangle(a, b, c, {1, 0, 0}));  // on a side
  EXPECT_TRUE(rNavigationMeshDae::isPointInTriangle(a, b, c, b));          // a corner
  EXPECT_FALSE(rNavigationMeshDae::isPointInTriangle(a, b, c, {1.5f, 0, 1.5f}));
  // The right angle is at a, so the centre is the middle of the side from b to c, (1, 1), and the
  // radius is sqrt(2). It comes back in w.
  const ZeVector3 circle = rNavigationMeshDae::getCircumcircle(a, b, c);
  EXPECT_FLOAT_EQ(circle.x, 1.0f);
  EXPECT_FLOAT_EQ(circle.z, 1.0f);
  EXPECT_FLOAT_EQ(circle.w, std::sqrt(2.0f));
}

TEST(WalkMeshBuilder, SplitsClustersIntoPiecesInTheOrderFirstMet) {
  // Polygon 0 and 2 touch; polygon 1 stands apart.
  rNavigationMeshDae dae;
  fill(dae, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {5, 0, 5}, {5, 0, 6}, {6, 0, 5}},
                                  {{{0, 1, 2}, {4, 5, 6}, {2, 1, 3}}});
  rNavigationMeshDae::Material m;
  m.name = "grass";
  m.Attr0 = 1, m.Attr2 = 4, m.Attr3 = 8, m.Filter = 2;
  dae.mMaterial.push_back(m);
  dae.mMesh[0].cluster[0].material = 0;
  // Polygons 0 and 2 share the side between corners 1 and 2 and stay in cluster 0; polygon 1 moves
  // to a new cluster at the end. That cluster gets a material record of its own, which takes over
  // the name and Attr2 but has zero in Attr3 and Filter.
  dae.splitClusters();
  ASSERT_EQ(dae.mMesh[0].cluster.size(), 2u);
  EXPECT_EQ(dae.mMesh[0].cluster[0].polygon.size(), 2u);
  EXPECT_EQ(dae.mMesh[0].cluster[1].polygon[0].corner, (std::vector<u32>{4, 5, 6}));
  ASSERT_EQ(dae.mMaterial.size(), 2u);
  EXPECT_EQ(dae.mMaterial[1].name, "grass");
  EXPECT_EQ(dae.mMaterial[1].Attr2, 4u);
  EXPECT_EQ(dae.mMaterial[1].Attr3 + dae.mMaterial[1].Filter, 0u);
}

// Reads the first three corners of a polygon in mesh 0. The length of the cross product has no
// sign, so the winding makes no difference to a sum of areas.
f32 areaOf(const rNavigationMeshDae& dae, const rNavigationMeshDae::Polygon& p) {
  const auto& v = dae.mMesh[0].position;
  return 0.5f * (v[p.corner[1]] - v[p.corner[0]]).cross(v[p.corner[2]] - v[p.corner[0]]).length();
}

TEST(WalkMeshBuilder, CutsAFloorAlongACrossingWall) {
  const f32 size = 100.0f;
  rNavigationMeshDae dae;
  ASSERT_TRUE(loadText(dae, ModXmlWriter::write(ModXmlWriter::walls(size, 5.0f))));
  dae.cutClusters(1, 0, 0);  // the floor is the target
  const std::vector<rNavigationMeshDae::Polygon>& floor = dae.mMesh[0].cluster[0].polygon;
  // Two triangles are enough for an uncut square, so more than two show that the cut took place.
  ASSERT_GT(floor.size(), 2u);
  f32 area = 0.0f;
  std::set<std::array<u32, 3>> seen;
  for (const rNavigationMeshDae::Polygon& p : floor) {
    ASSERT_EQ(p.corner.size(), 3u);
    area += areaOf(dae, p);
    // No triangle reaches across z = 50.
    f32 lo = size, hi = 0.0f;
    for (u32 c : p.corner) lo = std::min(lo, dae.mMesh[0].position[c].z), hi = std::max(hi, dae.mMesh[0].position[c].z);
    EXPECT_FALSE(lo < 49.99f && hi > 50.01f) << lo << " " << hi;
    // Sorted, so that the same three corners count as the same triangle whichever comes first and
    // however it is wound.
    std::array<u32, 3> key = {p.corner[0], p.corner[1], p.corner[2]};
    std::sort(key.begin(), key.end());
    EXPECT_TRUE(seen.insert(key).second);
  }
  // The cut must divide the floor without losing or doubling a part: the pieces add up to the
  // 10000 of the whole.
  EXPECT_NEAR(area, size * size, 0.01f);
  EXPECT_FALSE(dae.weldPositions(2.0f));  // welded until nothing merges
}

TEST(WalkMeshBuilder, CutsWithTheLowerSideModeKeepOnlyCornersBelowTheCutter) {
  // A floor triangle and a wall at z = 50 whose normal points to +z. Of the two
  // sides the wall crosses, the lower-side mode keeps only the corners below
  // it, so the corner (100, 0, 100) drops out and with it what lies above.
  struct Case {
    u32 mode;
    f32 area;
    f32 highestZ;
  };
  const Case cases[] = {{2, 5000.0f, 100.0f}, {0x10, 3750.0f, 50.0f}};
  for (const Case& c : cases) {
    rNavigationMeshDae dae;
    fill(dae,
         {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {-10, -10, 50}, {110, -10, 50}, {110, 10, 50}, {-10, 10, 50}},
         {{{0, 1, 2}}, {{3, 4, 5}, {3, 5, 6}}});
    // The wall spans x from -10 to 110 and y from -10 to 10, past the triangle on both axes, so
    // the cut goes right through. The part above z = 50 is a right triangle with sides of 50, area
    // 1250. Mode 2 keeps all 5000, mode 0x10 leaves 5000 - 1250 = 3750.
    dae.cutCluster(0, 1, c.mode);
    f32 area = 0.0f, highestZ = 0.0f;
    for (const rNavigationMeshDae::Polygon& p : dae.mMesh[0].cluster[0].polygon) {
      area += areaOf(dae, p);
      for (u32 corner : p.corner) highestZ = std::max(highestZ, dae.mMesh[0].position[corner].z);
    }
    EXPECT_NEAR(area, c.area, 0.01f) << c.mode;
    EXPECT_NEAR(highestZ, c.highestZ, 0.01f) << c.mode;
  }
}

// ---- Delaunay triangulation against CGAL ------------------------------------------------

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Cgal = CGAL::Delaunay_triangulation_2<Kernel>;

using TriangleSet = std::set<std::array<u32, 3>>;

// Winding, starting corner and order are lost here, and so are doubles. A test that must notice a
// triangle made twice has to compare the sizes as well.
TriangleSet setOf(const std::vector<rNavigationMeshDae::Polygon>& polygons) {
  TriangleSet out;
  for (const rNavigationMeshDae::Polygon& p : polygons) {
    std::array<u32, 3> key = {p.corner[0], p.corner[1], p.corner[2]};
    std::sort(key.begin(), key.end());
    out.insert(key);
  }
  return out;
}

TEST(WalkMeshDelaunay, MatchesCgalOnSeededPoints) {
  std::mt19937 random(5989);
  // The seed fixes the generator, but the standard leaves the distribution's formula open, so the
  // points can differ between libraries. That does no harm, as the expected set is computed from
  // the same points.
  std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
  std::vector<ZeVector3> points;
  while (points.size() < 200) {
    const f32 x = unit(random);
    const f32 z = unit(random);
    if (x * x + z * z <= 1.0f) points.push_back({x * 100.0f, 0.0f, z * 100.0f});
  }
  // The 10 is added to the corner numbers, so CGAL's numbers get it as well before the sets are
  // compared.
  const std::vector<rNavigationMeshDae::Polygon> ours = rNavigationMeshDae::triangulatePoints(points, 10);
  Cgal cgal;
  std::vector<std::pair<Kernel::Point_2, u32>> input;
  for (u32 i = 0; i < points.size(); ++i) input.push_back({Kernel::Point_2(points[i].x, points[i].z), i});
  // CGAL's vertices do not carry the point's index, so the handle that insert returns is mapped
  // back to it.
  std::map<Cgal::Vertex_handle, u32> number;
  for (const auto& [p, i] : input) number[cgal.insert(p)] = i;
  TriangleSet expected;
  for (auto f = cgal.finite_faces_begin(); f != cgal.finite_faces_end(); ++f) {
    std::array<u32, 3> key = {number[f->vertex(0)] + 10, number[f->vertex(1)] + 10, number[f->vertex(2)] + 10};
    std::sort(key.begin(), key.end());
    expected.insert(key);
  }
  // Comparing sets works because a Delaunay triangulation is unique unless four points lie on one
  // empty circle, which is very unlikely for scattered points. The grid in the next test is full
  // of such fours, so there the empty-circle rule itself is checked.
  EXPECT_EQ(setOf(ours), expected);
}

TEST(WalkMeshDelaunay, LeavesEveryCircumcircleOfAGridEmpty) {
  std::vector<ZeVector3> points;
  for (int z = 0; z < 10; ++z)
    for (int x = 0; x < 10; ++x) points.push_back({f32(x) * 3.0f, 0.0f, f32(z) * 3.0f});
  const std::vector<rNavigationMeshDae::Polygon> ours = rNavigationMeshDae::triangulatePoints(points, 0);
  // 2n - 2 - h triangles cover the hull of n points with h on it.
  EXPECT_EQ(ours.size(), 2u * 100u - 2u - 36u);
  // The 162 triangles are two for each of the 81 grid squares. The set drops doubles, so equal
  // sizes mean that none was made twice.
  EXPECT_EQ(setOf(ours).size(), ours.size());
  for (const rNavigationMeshDae::Polygon& t : ours) {
    const ZeVector3 &a = points[t.corner[0]], &b = points[t.corner[1]], &c = points[t.corner[2]];
    const Kernel::Point_2 pa(a.x, a.z), pb(b.x, b.z), pc(c.x, c.z);
    // The circle test below requires three corners that are not on one line, so this has to be
    // asserted first.
    ASSERT_NE(CGAL::orientation(pa, pb, pc), CGAL::COLLINEAR);
    // The four corners of a grid square lie on one circle, so points on the circle are allowed and
    // either diagonal is right. The triangle's own corners pass for the same reason.
    for (const ZeVector3& p : points)
      EXPECT_NE(CGAL::side_of_bounded_circle(pa, pb, pc, Kernel::Point_2(p.x, p.z)), CGAL::ON_BOUNDED_SIDE);
  }
}

}  // namespace rNavigationMeshDaeTest
