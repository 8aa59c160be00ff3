// Cell tree: the level layout, Morton codes with the edge clamp, and the two
// insertion modes.
#include <gtest/gtest.h>

#include "core/object/ZeObject.h"
#include "game/ai/cAIQuadTree.h"

namespace cAIQuadTreeTest {

// A depth-3 tree over 40 × 40: 4 cells of 10 per side at the deepest level.
cAIQuadTree makeTree(u32 mode) {
  cAIQuadTree tree;
  EXPECT_TRUE(tree.buildInit({0, 0, 0}, {40, 0, 40}, 3, mode));
  return tree;
}

TEST(QuadTree, LevelsAndMortonCodes) {
  cAIQuadTree tree = makeTree(0);
  EXPECT_EQ(tree.getCellNum(), 21u);
  EXPECT_EQ(cAIQuadTree::getFullCellNum(7), 5461u);
  struct Case {
    ZeVector3 mPosition;
    u32 mCode;
  } cases[] = {
      {{25, 0, 15}, 6},     // column 2, row 1
      {{-5, 0, -5}, 0},     // before the box: the first cells
      {{100, 0, 100}, 15},  // past it: the last
      {{40, 0, 0}, 5},      // on the far edge: the last column
  };
  for (const Case& c : cases) EXPECT_EQ(tree.getCellCode(c.mPosition), c.mCode) << c.mPosition.x;
  EXPECT_EQ(tree.getCell({25, 0, 15}, 2), tree.getCellAt(11));
  EXPECT_EQ(tree.getCell({25, 0, 15}, 1), tree.getCellAt(2));
  EXPECT_EQ(tree.getCell({25, 0, 15}, 0), tree.getCellAt(0));
  EXPECT_EQ(tree.getCell({25, 0, 15}, 3), nullptr);
}

TEST(QuadTree, InitRefusesDepthsAndCountsOutsideTheTree) {
  cAIQuadTree tree;
  EXPECT_FALSE(tree.buildInit({0, 0, 0}, {1, 0, 1}, 0, 1));
  EXPECT_FALSE(tree.buildInit({0, 0, 0}, {1, 0, 1}, 9, 1));
  EXPECT_FALSE(tree.init({0, 0, 0}, {1, 0, 1}, 2, 6, 1));
  ASSERT_TRUE(tree.init({0, 0, 0}, {40, 0, 40}, 3, 3, 1));
  EXPECT_EQ(tree.getCell({25, 0, 15}, 2), nullptr);  // past the cells the file gave
}

TEST(QuadTree, ModeZeroKeepsOneEntryAtTheLevelBothCornersShare) {
  cAIQuadTree tree = makeTree(0);
  ZeObject node;
  tree.insertTriangle(&node, {21, 0, 1}, {29, 0, 1}, {21, 0, 9}, 4);   // inside the cell of code 4
  tree.insertTriangle(&node, {21, 0, 1}, {39, 0, 1}, {21, 0, 19}, 5);  // codes 4 to 7: their level-1 cell
  tree.insertTriangle(&node, {1, 0, 1}, {39, 0, 1}, {1, 0, 39}, 6);    // across everything: the root
  EXPECT_EQ(tree.getCellAt(5 + 4)->getCount(), 1u);
  EXPECT_EQ(tree.getCellAt(5 + 4)->mEntry[0].mTag, 4u);
  EXPECT_EQ(tree.getCellAt(1 + 1)->getCount(), 1u);
  EXPECT_EQ(tree.getCellAt(0)->mEntry[0].mTag, 6u);
}

TEST(QuadTree, ModeOneFillsEveryDeepestCellTheBoxTouches) {
  cAIQuadTree tree = makeTree(1);
  tree.computeCellBoxes();
  ZeObject node;
  // Box (12..20, 0, 2..8): cells of columns 1 and 2 (touching at x 20), row 0.
  tree.insertTriangle(&node, {12, 0, 2}, {20, 0, 2}, {12, 0, 8}, 0);
  tree.releaseCellBoxes();
  u32 total = 0;
  for (u32 n = 0; n < tree.getCellNum(); ++n) total += tree.getCellAt(n)->getCount();
  EXPECT_EQ(total, 2u);
  EXPECT_EQ(tree.getCellAt(5 + 1)->getCount(), 1u);  // column 1
  EXPECT_EQ(tree.getCellAt(5 + 4)->getCount(), 1u);  // column 2: code 4
  // Without precomputed boxes the same cells are found.
  tree.insertPoint(&node, {25, 0, 15}, 3);
  EXPECT_EQ(tree.getCellAt(11)->mEntry.back().mTag, 3u);
}

}  // namespace cAIQuadTreeTest
