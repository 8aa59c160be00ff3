// Marking navigation faces: closing and opening faces, attribute bits, and
// the faces a transformed shape overlaps.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/object/ZeArray.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "geometry/ZeGeomRecords.h"

namespace cAIPathFindingMarkTest {

// A 4 x 4 grid of 100-unit squares, two triangles each, linked across every
// shared side; its cell tree is built from the mesh.
struct Grid {
  // Square (x, z) holds faces n = (z * 4 + x) * 2 and n + 1, so square (1, 1) has faces 10 and 11.
  // The diagonal runs from (x + 1, z) to (x, z + 1): a point whose offsets within the square add
  // up to less than 100 lies in the even face.
  Grid() {
    auto* mesh = new rNavigationMesh;
    mesh->resizeVertex(25);
    for (u32 z = 0; z <= 4; ++z)
      for (u32 x = 0; x <= 4; ++x) mesh->setVertex(z * 5 + x, {f32(x) * 100, 0, f32(z) * 100});
    mesh->resizeNode(32);
    for (u32 z = 0; z < 4; ++z)
      for (u32 x = 0; x < 4; ++x) {
        const u32 a = z * 5 + x, b = a + 1, c = a + 5, d = c + 1, n = (z * 4 + x) * 2;
        mesh->getNode(n)->mpVertexIndex = {a, b, c};
        mesh->getNode(n + 1)->mpVertexIndex = {b, d, c};
      }
    for (u32 i = 0; i < 32; ++i) {
      rNavigationMesh::nodeData& node = *mesh->getNode(i);
      node.mIndex = s32(i);
      // Two attribute words per face, both clear, so a bit found later was set by the test.
      node.mpAttribute = {0, 0};
      for (u32 k = 0; k < 3; ++k)
        for (u32 j = 0; j < 32; ++j) {
          if (j == i) continue;
          const std::vector<u32>& other = mesh->getNode(j)->mpVertexIndex;
          const u32 p = node.mpVertexIndex[k], q = node.mpVertexIndex[(k + 1) % 3];
          u32 shared = 0;
          for (u32 v : other) shared += (v == p || v == q);
          // Two shared vertices mean a common side. Each face searches all the others, so a shared
          // side yields a link in both directions.
          if (shared == 2) node.mpLink.push_back({s32(j), 0, k, 1.0f});
        }
    }
    mesh->resizeNodeInfo(1);
    mesh->getNodeInfo(0)->mAABB = ZeAABB({0, 0, 0}, {400, 0, 400});
    EXPECT_TRUE(mesh->buildCellTree());
    finder.setNavigationMesh(mesh);
    mesh->release();
  }
  // Per face: 1 when every link into it is enabled, 0 when none, 2 when mixed.
  std::vector<u32> openState() const {
    // 3 stands for no link seen yet. The first link's state replaces it, and a later link that
    // differs turns it into 2, which no enable value of 0 or 1 can change back.
    std::vector<u32> state(32, 3);
    for (u32 i = 0; i < 32; ++i) {
      const cAIGraph::Node* node = finder.getGraphNode(i);
      for (u32 k = 0; k < node->mNumberOfLink; ++k) {
        const cAIGraph::Node* to = node->getLinkTarget(k);
        const u32 e = node->getLink(k)->mEnable;
        u32& s = state[to->mID];
        s = s == 3 ? e : (s == e ? s : 2);
      }
    }
    return state;
  }
  // No range check: n must be 0 or 1.
  u32 word(u32 face, u32 n) const {
    return static_cast<const cAIPathFinding::Node*>(finder.getGraphNode(face)->mpObject)->mpAttribute[n];
  }
  cAIPathFinding finder;
};

TEST(PathFindingMark, CloseThenOpenRestoresTheLinksIntoAFaceOnly) {
  Grid g;
  cAIGraph::Node* node = g.finder.getGraphNode(10);
  // Closing disables the neighbours' links into face 10. Had its own links been disabled too, face
  // 11 would read 2, having one closed link in and others open.
  g.finder.setNodeOpen(node, false);
  std::vector<u32> state = g.openState();
  for (u32 i = 0; i < 32; ++i) EXPECT_EQ(state[i], i == 10 ? 0u : 1u) << i;
  for (u32 k = 0; k < node->mNumberOfLink; ++k) EXPECT_EQ(node->getLink(k)->mEnable, 1);  // own links untouched
  g.finder.setNodeOpen(node, true);
  EXPECT_EQ(g.openState(), std::vector<u32>(32, 1u));
}

TEST(PathFindingMark, AttributeWordsPastTheCountAreSkipped) {
  Grid g;
  cAIGraph::Node* node = g.finder.getGraphNode(3);
  // Setting 0x6 and then clearing 0x2 leaves 0x4, so each call touches just the bits of its mask.
  g.finder.setNodeAttribute(node, 1, 0x6, true);
  g.finder.setNodeAttribute(node, 1, 0x2, false);
  g.finder.setNodeAttribute(node, 2, 0x1, true);  // only words 0 and 1
  EXPECT_EQ(g.word(3, 0), 0u);
  EXPECT_EQ(g.word(3, 1), 0x4u);
}

TEST(PathFindingMark, CollectsEachFaceInTheBoxOnce) {
  Grid g;
  ZeArray nodes;
  // Faces 10 and 21 meet this box in a single point of their diagonals, (150, 150) and (250, 250),
  // and must still be found. Faces outside the four squares may be returned as well, but not
  // twice.
  g.finder.collectNodesInBox(nodes, ZeAABB({150, 0, 150}, {250, 0, 250}));
  std::vector<u32> count(32, 0);
  for (u32 i = 0; i < nodes.mLength; ++i) ++count[static_cast<cAIGraph::Node*>(nodes.at(i))->mID];
  for (u32 i = 0; i < 32; ++i) EXPECT_LE(count[i], 1u) << i;
  for (u32 face : {10u, 11u, 12u, 13u, 18u, 19u, 20u, 21u}) EXPECT_EQ(count[face], 1u) << face;  // squares (1-2, 1-2)
}

TEST(PathFindingMark, ShapesThroughTheMatrix) {
  ZeMatrix shift;  // moves everything 200 along x
  shift[3] = ZeVector4(200, 0, 0, 1);
  ZeMatrix halfW;  // w of 2: every point halves
  halfW[3] = ZeVector4(0, 0, 0, 2);
  ZeMatrix mirror;  // negative scale on x: the box corners come out swapped
  mirror[0] = ZeVector4(-1, 0, 0, 0);
  struct Case {
    const char* mName;
    void (*mMark)(cAIPathFinding& finder, const ZeMatrix* matrix);
    const ZeMatrix* mMatrix;
    std::vector<u32> mFaces;  // faces with bit 0x8 in word 0
  } cases[] = {
      {"sphere", [](cAIPathFinding& f, const ZeMatrix* m) { f.setAttrInSphere(ZeSphere({50, 0, 20}, 5), 0, 8, true, m); },
       nullptr, {0}},
      {"sphere moved, radius kept", [](cAIPathFinding& f, const ZeMatrix* m) {
         // The centre moves to (250, 20), in square 2, where 50 + 20 is below 100: face 4.
         f.setAttrInSphere(ZeSphere({50, 0, 20}, 5), 0, 8, true, m); }, &shift, {4}},
      {"sphere with the w divide", [](cAIPathFinding& f, const ZeMatrix* m) {
         // (500, 40) divided by the w of 2 is (250, 20), the same face as in the case before.
         f.setAttrInSphere(ZeSphere({500, 0, 40}, 5), 0, 8, true, m); }, &halfW, {4}},
      {"capsule", [](cAIPathFinding& f, const ZeMatrix* m) {
         // Along z 10 the diagonals are crossed at x 90 and x 190. The capsule ends at 182, so it
         // enters face 1 but not face 3.
         f.setAttrInCapsule(ZeCapsule({20, 0, 10}, {180, 0, 10}, 2), 0, 8, true, m); }, nullptr, {0, 1, 2}},  // 1 by its side at x 100
      {"box", [](cAIPathFinding& f, const ZeMatrix* m) {
         f.setAttrInAabb(ZeAABB({110, -1, 10}, {120, 1, 20}), 0, 8, true, m); }, nullptr, {2}},
      {"box mirrored: empty", [](cAIPathFinding& f, const ZeMatrix* m) {
         // Mirroring turns x -120 to -110 into a minimum of 120 and a maximum of 110, a box that
         // contains nothing.
         f.setAttrInAabb(ZeAABB({-120, -1, 10}, {-110, 1, 20}), 0, 8, true, m); }, &mirror, {}},
      {"oriented box", [](cAIPathFinding& f, const ZeMatrix* m) {
         // The box has its own frame here, besides the optional matrix: its centre at (315, 15)
         // puts it in square 3, face 6.
         ZeMatrix frame;
         frame[3] = ZeVector4(315, 0, 15, 1);
         f.setAttrInObb(ZeOBB({5, 1, 5}, frame), 0, 8, true, m); }, nullptr, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    // A new grid for each case, so bits marked by one shape cannot show up in the next.
    Grid g;
    c.mMark(g.finder, c.mMatrix);
    std::vector<u32> marked;
    for (u32 i = 0; i < 32; ++i)
      if (g.word(i, 0) & 8) marked.push_back(i);
    EXPECT_EQ(marked, c.mFaces);
  }
}

TEST(PathFindingMark, CostFormsCloseAndOpenTheOverlappedFaces) {
  Grid g;
  // The same capsule as in the attribute case, so faces 0, 1 and 2 close. Face 3 stays fully open
  // although face 2 borders it, because links out of a closed face are kept.
  g.finder.setCostInCapsule(ZeCapsule({20, 0, 10}, {180, 0, 10}, 2), false, nullptr);
  std::vector<u32> state = g.openState();
  for (u32 i = 0; i < 32; ++i) EXPECT_EQ(state[i], i <= 2 ? 0u : 1u) << i;
  g.finder.setCostInCapsule(ZeCapsule({20, 0, 10}, {180, 0, 10}, 2), true, nullptr);
  EXPECT_EQ(g.openState(), std::vector<u32>(32, 1u));
}

}  // namespace cAIPathFindingMarkTest
