// Navigation meshes: the NAV file read and written back byte for byte (files
// of the independent script and of the tool), the refusals of damaged files,
// the save's failures, the cell tree build and the node model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/NavWriter.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace rNavigationMeshTest {

// A file that cannot be opened gives an empty vector, not an error, so the callers' own assertions
// have to catch a wrong path.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// A failed save gives an empty vector. Callers compare the result with the bytes of a file that
// just loaded, so a refused save shows up as a mismatch.
std::vector<u8> saveBytes(rNavigationMesh& mesh) {
  ZeMemoryStream stream;
  if (!mesh.save(&stream)) return {};
  return writtenBytes(stream);
}

TEST(NavFile, ReadsTheIndependentTriangleAndWritesItBackByteForByte) {
  const std::vector<u8> bytes = readFile(GW_PY_NAV_TRIANGLE);
  ASSERT_EQ(bytes.size(), 141u);
  rNavigationMesh mesh;
  ASSERT_TRUE(loadBytes(mesh, bytes));
  // The word is read little-endian: the file starts with 4E 41 56 00, the letters NAV and a zero
  // byte.
  EXPECT_EQ(mesh.mCoreHeader.magic, 0x0056414Eu);
  EXPECT_EQ(mesh.getVertexNum(), 3u);
  EXPECT_EQ(mesh.getVertex(1), ZeVector3(100, 0, 0));
  ASSERT_EQ(mesh.getNodeNum(), 1u);
  const rNavigationMesh::nodeData& node = *mesh.getNode(0);
  EXPECT_EQ(node.mIndex, 0);
  EXPECT_EQ(node.getVertexIndex(2), 2);
  EXPECT_EQ(node.getVertexIndex(3), -1);  // a triangle has no fourth corner
  // Both sizes are unsigned, so the sum is 0 only when both lists are empty.
  EXPECT_EQ(node.mpAttribute.size() + node.mpLink.size(), 0u);
  // The root box grows by the unit half diagonal: 1/sqrt(2) in x and z, 0 in y.
  cAIQuadTree* tree = mesh.getCellTree();
  ASSERT_NE(tree, nullptr);
  ZeAABB bounds;
  tree->getBounds(bounds);
  const ZeVector3 lo = bounds.min, hi = bounds.max;
  // The half diagonal of the 100 x 0 x 100 group is (50, 0, 50) with length 70.71, so its unit
  // vector is (0.7071, 0, 0.7071). The upper bound gets a wider tolerance because neighbouring
  // floats near 100 are already several millionths apart.
  EXPECT_NEAR(lo.x, -0.70710678f, 1e-6f);
  EXPECT_NEAR(hi.z, 100.70710678f, 1e-4f);
  EXPECT_EQ(lo.y, 0.0f);
  EXPECT_EQ(hi.y, 0.0f);
  EXPECT_EQ(tree->getLevelNum(), 1u);
  ASSERT_EQ(tree->getCellNum(), 1u);
  ASSERT_EQ(tree->getCellByIndex(0)->getCount(), 1u);
  // The loaded entry holds the address of the mesh's own node, so the tree is valid only as long
  // as those nodes are.
  EXPECT_EQ(tree->getCellByIndex(0)->mEntry[0].mpObject, mesh.getNode(0));
  EXPECT_EQ(saveBytes(mesh), bytes);
}

TEST(NavFile, ReadsTheIndependentLinkedMeshWithItsKindAndTree) {
  const std::vector<u8> bytes = readFile(GW_PY_NAV_LINKED);
  rNavigationMesh mesh;
  ASSERT_TRUE(loadBytes(mesh, bytes));
  EXPECT_EQ(mesh.mCoreHeader.type, 7u);
  const rNavigationMesh::nodeData& first = *mesh.getNode(0);
  ASSERT_EQ(first.mpAttribute.size(), 2u);
  EXPECT_EQ(first.getAttribute(1), 0x8000u);
  ASSERT_EQ(first.getNumberOfLink(), 1u);
  EXPECT_EQ(first.getLink(0).linkNode, 1);
  EXPECT_EQ(first.getLink(0).portalNumber, 1u);
  EXPECT_EQ(first.getLink(0).linkCost, 0.25f);
  EXPECT_EQ(mesh.getNode(1)->getLink(0).attribute, 3u);
  EXPECT_EQ(mesh.getNodeInfo(0)->mNodeOffset, 2u);
  // Group (0,0,0)-(60,0,80): the root box runs from (-0.6, 0, -0.8) to (60.6, 0, 80.8).
  ZeAABB bounds;
  mesh.getCellTree()->getBounds(bounds);
  const ZeVector3 lo = bounds.min, hi = bounds.max;
  // Here the half diagonal is (30, 0, 40) with length 50, which gives the unit vector (0.6, 0,
  // 0.8). Unequal sides show that the growth follows the diagonal and is not one fixed margin for
  // both axes.
  EXPECT_NEAR(lo.x, -0.6f, 1e-6f);
  EXPECT_NEAR(lo.z, -0.8f, 1e-6f);
  EXPECT_NEAR(hi.x, 60.6f, 1e-5f);
  EXPECT_NEAR(hi.z, 80.8f, 1e-5f);
  const cAIQuadTree& tree = *mesh.getCellTree();
  // Two levels: the root and its four children, 1 + 4 cells.
  ASSERT_EQ(tree.getCellNum(), 5u);
  EXPECT_EQ(tree.getCellByIndex(0)->mEntry[0].mValue, 9u);
  EXPECT_EQ(tree.getCellByIndex(0)->mEntry[0].mpObject, mesh.getNode(1));
  EXPECT_EQ(tree.getCellByIndex(2)->getCount(), 0u);  // an empty cell is its count alone
  EXPECT_EQ(tree.getCellByIndex(4)->getCount(), 2u);
  EXPECT_EQ(saveBytes(mesh), bytes);
}

TEST(NavFile, ToolFilesSaveBackByteForByte) {
  for (const NavDesc& desc : {NavWriter::oneTriangle(), NavWriter::grid(4, 100.0f, 0x100)}) {
    const std::vector<u8> bytes = NavWriter::write(desc);
    rNavigationMesh mesh;
    ASSERT_TRUE(loadBytes(mesh, bytes));
    EXPECT_EQ(mesh.getNodeNum(), desc.nodes.size());
    EXPECT_EQ(saveBytes(mesh), bytes);
  }
}

// A mesh already holding the triangle meets a bad file: refused with one
// line, and everything but the header words of a wrong magic or version stays.
class NavRefusal : public ::testing::Test {
protected:
  // A fatal failure here makes gtest skip the test body, so no refusal is checked against a mesh
  // that never held the triangle.
  void SetUp() override {
    mTriangle = NavWriter::write(NavWriter::oneTriangle());
    ASSERT_TRUE(loadBytes(mMesh, mTriangle));
  }
  // Loads into the shared mMesh, so calls in a row also check that the earlier refusals left it
  // usable. A failing ASSERT leaves only this helper; the calling test goes on to its next case,
  // which is why each message carries `what`.
  void expectRefused(const std::vector<u8>& bytes, const std::string& what) {
    DiagnosticsCapture capture;
    EXPECT_FALSE(loadBytes(mMesh, bytes)) << what;
    const std::string text = capture.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << what << ": " << text;
    EXPECT_EQ(mMesh.getNodeNum(), 1u) << what;
    EXPECT_EQ(mMesh.getVertexNum(), 3u) << what;
    ASSERT_NE(mMesh.getCellTree(), nullptr) << what;
    // Counts alone would still match if the nodes had been swapped for another set of one.
    // Comparing addresses ties the kept tree to the nodes the mesh holds now.
    EXPECT_EQ(mMesh.getCellTree()->getCellByIndex(0)->mEntry[0].mpObject, mMesh.getNode(0)) << what;
  }
  rNavigationMesh mMesh;
  std::vector<u8> mTriangle;
};

TEST_F(NavRefusal, WrongVersionOrMagicKeepsTheHeaderWordsAsRead) {
  std::vector<u8> version = mTriangle;
  // The version word takes bytes 4 to 7, low byte first, so this one byte makes it 3.
  version[4] = 3;
  expectRefused(version, "version 3");
  EXPECT_EQ(mMesh.mCoreHeader.version, 3u);
  // Starts again from the good bytes, so the magic is the only thing wrong in the second file.
  std::vector<u8> magic = mTriangle;
  magic[3] = 1;
  expectRefused(magic, "fourth magic byte");
  EXPECT_EQ(mMesh.mCoreHeader.magic, 0x0156414Eu);
}

TEST_F(NavRefusal, DamagedFilesChangeNothing) {
  // Each case breaks one rule of the one-triangle description, mostly by the smallest step: its
  // vertices are 0 to 2, so corner 3 is the first bad one; its only node is 0, so a link or entry
  // to 1 is bad; depth 1 has only the root cell, so two cells are too many. The lambdas capture
  // nothing, which lets them convert to plain function pointers.
  struct Case {
    const char* mName;
    void (*mDamage)(NavDesc&);
  } cases[] = {
      {"corner past the vertices", [](NavDesc& d) { d.nodes[0].corners[2] = 3; }},
      {"node under three corners", [](NavDesc& d) { d.nodes[0].corners.pop_back(); }},
      {"link past the nodes", [](NavDesc& d) { d.nodes[0].links.push_back({1, 0, 0, 1.0f}); }},
      {"cell entry past the nodes", [](NavDesc& d) { d.cells[0][0].node = 1; }},
      {"no group", [](NavDesc& d) { d.groups.clear(); }},
      {"group min above max", [](NavDesc& d) { d.groups[0].min[1] = 1.0f; }},
      {"group without x extent", [](NavDesc& d) { d.groups[0].max[0] = 0.0f; }},
      {"group without z extent", [](NavDesc& d) { d.groups[0].max[2] = 0.0f; }},
      {"group box not a number", [](NavDesc& d) { d.groups[0].min[0] = std::nanf(""); }},
      {"endless group box", [](NavDesc& d) { d.groups[0].max[2] = std::numeric_limits<f32>::infinity(); }},
      {"depth 0", [](NavDesc& d) { d.depth = 0; }},
      {"depth 9", [](NavDesc& d) { d.depth = 9; }},
      {"more cells than the depth has", [](NavDesc& d) { d.cells.resize(2); }},
  };
  for (const Case& c : cases) {
    // A fresh description for each case keeps the damages from adding up.
    NavDesc desc = NavWriter::oneTriangle();
    c.mDamage(desc);
    expectRefused(NavWriter::write(desc), c.mName);
  }
}

TEST_F(NavRefusal, CountsTheBytesLeftCannotFillAndShortFiles) {
  // Offsets of the triangle file: vertex count 12, node count 16, attribute
  // count 64, corner count 68, link count 84, cell count 125, entry count 129.
  for (u32 offset : {12u, 16u, 64u, 68u, 84u, 125u, 129u}) {
    std::vector<u8> bytes = mTriangle;
    // Sets the top byte of a little-endian count, so 3 becomes 0x40000003. Times 4 bytes that
    // wraps to 12 in 32 bits, so a size check has to hold without overflow to refuse it.
    bytes[offset + 3] = 0x40;
    expectRefused(bytes, "count at " + std::to_string(offset));
  }
  // The cuts fall before the vertex count at 12, before the attribute count at 64, and inside the
  // cell entry that follows the entry count at 129.
  for (size_t size : {size_t(8), size_t(60), size_t(140)}) {
    std::vector<u8> bytes(mTriangle.begin(), mTriangle.begin() + std::ptrdiff_t(size));
    expectRefused(bytes, "cut at " + std::to_string(size));
  }
}

TEST(NavFile, SaveFailsWithoutATreeOrOnAShortWrite) {
  DiagnosticsCapture capture;
  rNavigationMesh empty;
  ZeMemoryStream stream;
  EXPECT_FALSE(empty.save(&stream));
  EXPECT_NE(capture.take(), "");
  rNavigationMesh mesh;
  ASSERT_TRUE(loadBytes(mesh, NavWriter::write(NavWriter::oneTriangle())));
  // Smaller than the file, whose entry count alone sits at offset 129, so the stream runs out of
  // room partway through the save.
  u8 room[100];
  ZeMemoryStream small(room, sizeof room, ZeMemoryStream::kWritable);
  EXPECT_FALSE(mesh.save(&small));
  EXPECT_NE(capture.take(), "");
}

TEST(NavFile, CellEntriesAreWrittenAsTheNodesPositions) {
  NavDesc desc = NavWriter::grid(1, 10.0f, 0);
  desc.nodes[0].index = 5;  // an mIndex that is not the node's place
  // The entries name node 1 first and then node 0. If save wrote mIndex, the second entry would
  // hold 5 instead of 0; if it sorted the entries or dropped their values, the bytes would differ
  // as well.
  desc.cells[0] = {{1, 0}, {0, 2}};
  const std::vector<u8> bytes = NavWriter::write(desc);
  rNavigationMesh mesh;
  ASSERT_TRUE(loadBytes(mesh, bytes));
  EXPECT_EQ(mesh.getNode(0)->mIndex, 5);
  EXPECT_EQ(saveBytes(mesh), bytes);
}

// ---- The cell tree build ---------------------------------------------------------------

// Boxes of the deepest cells computed here from the root box, apart from the tree.
TEST(NavCellTree, BuildPutsEveryNodeInEachDeepestCellItsBoxTouches) {
  rNavigationMesh mesh;
  ASSERT_TRUE(loadBytes(mesh, NavWriter::write(NavWriter::grid(5, 64.0f, 0))));
  ASSERT_TRUE(mesh.buildCellTree());
  const cAIQuadTree& tree = *mesh.getCellTree();
  EXPECT_EQ(tree.getLevelNum(), 7u);
  EXPECT_EQ(tree.getDivideNum(), 64u);
  EXPECT_EQ(tree.getMode(), 1u);
  // Seven levels of four-way division: 1 + 4 + 16 + 64 + 256 + 1024 + 4096 = 5461. The last level
  // is the 64 x 64 grid.
  ASSERT_EQ(tree.getCellNum(), 5461u);
  const u32 deepest = cAIQuadTree::getLevelStart(6);
  // The build fills only the deepest level; the cells above it stay empty.
  for (u32 n = 0; n < deepest; ++n) EXPECT_EQ(tree.getCellByIndex(n)->getCount(), 0u) << n;
  ZeAABB bounds;
  tree.getBounds(bounds);
  const ZeVector3 lo = bounds.min, hi = bounds.max;
  const f32 width = (hi.x - lo.x) / 64.0f, depth = (hi.z - lo.z) / 64.0f;
  for (u32 code = 0; code < 4096; ++code) {
    u32 column = 0, row = 0;
    for (u32 b = 0; b < 6; ++b) {
      // A cell's place in its level interleaves its column and row: even bits give the column, odd
      // bits the row. Code 6 (binary 110) has bit 1 set for row 1 and bit 2 set for column 2.
      column |= ((code >> (2 * b)) & 1u) << b;
      row |= ((code >> (2 * b + 1)) & 1u) << b;
    }
    // The right edge is computed with the same expression as the next column's left edge, so
    // neighbouring cells share exactly the same float and no gap opens between them.
    const f32 x0 = lo.x + f32(column) * width, x1 = lo.x + f32(column + 1) * width;
    const f32 z0 = lo.z + f32(row) * depth, z1 = lo.z + f32(row + 1) * depth;
    std::set<const ZeObject*> expected, found;
    for (u32 n = 0; n < mesh.getNodeNum(); ++n) {
      f32 minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
      for (u32 k = 0; k < 3; ++k) {
        const ZeVector3 v = mesh.getVertex(u32(mesh.getNode(n)->getVertexIndex(k)));
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
      }
      // The comparisons include equality, so a node whose box ends on a cell edge belongs to the
      // cells on both sides. The box is tested, not the triangle, so a cell the triangle itself
      // misses can still list it.
      if (minX <= x1 && maxX >= x0 && minZ <= z1 && maxZ >= z0) expected.insert(mesh.getNode(n));
    }
    for (const cAIQuadTree::Entry& entry : tree.getCellByIndex(deepest + code)->mEntry) {
      EXPECT_EQ(entry.mValue, 0u);
      found.insert(entry.mpObject);
    }
    // Sets make the order of entries irrelevant. ASSERT stops at the first wrong cell instead of
    // reporting up to 4096 of them.
    ASSERT_EQ(found, expected) << "cell " << code;
  }
}

TEST(NavCellTree, BuildRefusesMeshesItCannotCover) {
  rNavigationMesh mesh;
  EXPECT_FALSE(mesh.buildCellTree());  // no group
  ASSERT_TRUE(loadBytes(mesh, NavWriter::write(NavWriter::oneTriangle())));
  // The mesh has three vertices, so corner 7 points past them. The setter accepts it, and only the
  // build notices.
  mesh.getNode(0)->setVertexIndex(1, 7);
  EXPECT_FALSE(mesh.buildCellTree());
  // The load had given the mesh a tree. A failed build leaves none, rather than the old one.
  EXPECT_EQ(mesh.getCellTree(), nullptr);
}

// ---- The node model ----------------------------------------------------------------------

TEST(NavMesh, CentreIsTheCornerMeanAndNodesResizeFresh) {
  rNavigationMesh mesh;
  ASSERT_TRUE(loadBytes(mesh, NavWriter::write(NavWriter::grid(1, 30.0f, 0))));
  const ZeVector3 centre = mesh.getNodeCenter(0);
  // The corners' coordinates sum to 30 on each axis, and 30 / 3 = 10.
  EXPECT_FLOAT_EQ(centre.x, 10.0f);
  EXPECT_FLOAT_EQ(centre.z, 10.0f);
  // A node index past the count gives the zero vector, so callers cannot tell it from a real
  // centre at the origin.
  EXPECT_EQ(mesh.getNodeCenter(9), ZeVector3());
  mesh.resizeNode(3);
  EXPECT_EQ(mesh.getNodeNum(), 3u);
  EXPECT_EQ(mesh.getNode(2)->mIndex, -1);
  EXPECT_EQ(mesh.getNode(2)->getNumberOfIndex(), 0u);
  EXPECT_EQ(mesh.getCellTree(), nullptr);  // its entries named the old nodes
  mesh.resizeNode(0);
  EXPECT_EQ(mesh.getNodeNum(), 0u);
  EXPECT_EQ(mesh.getNode(0), nullptr);
}

TEST(NavMesh, NodeSetterCopiesOnlyIntoKindZeroMeshes) {
  rNavigationMesh mesh;
  mesh.resizeNode(2);
  rNavigationMesh::nodeData given;
  given.mIndex = 1;
  const u32 corners[] = {4, 5, 6};
  // The mesh has no vertices at all here: neither this list nor the copy into the mesh checks
  // corners against them.
  given.setVertexIndexList(corners, 3);
  given.resizeAttribute(1);
  given.setAttribute(0x100, 0);
  mesh.setNodeAt(&given, 1);
  EXPECT_EQ(mesh.getNode(1)->getVertexIndex(2), 6);
  EXPECT_EQ(mesh.getNode(1)->getAttribute(0), 0x100u);
  mesh.setNodeAt(&given, 2);  // past the count: nothing
  mesh.mCoreHeader.type = 1;
  given.mIndex = 9;
  // With a nonzero kind the call changes nothing. Node 0 was never set, so it still has the -1 of
  // a fresh node, where a copy would show 9.
  mesh.setNodeAt(&given, 0);
  EXPECT_EQ(mesh.getNode(0)->mIndex, -1);
  // The attribute words keep the first min(old, new) and zero the rest.
  given.resizeAttribute(3);
  EXPECT_EQ(given.getAttribute(0), 0x100u);
  EXPECT_EQ(given.getAttribute(2), 0u);
  given.setAttribute(1, 5);  // past the count: nothing
  EXPECT_EQ(given.getNumberOfAttribute(), 3u);
}

}  // namespace rNavigationMeshTest
