// Spatial trees: the level layout, Morton codes with the edge clamp, the two
// filing modes, oriented boxes, the lookups, the cells under a triangle, the
// refused parameters and filings, and the octree's mirrored layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/object/ZeArray.h"
#include "core/object/ZeObject.h"
#include "game/ai/toolkit/cAIQuadTree.h"

namespace cAIQuadTreeTest {

// A depth-3 tree over 40 × 40: 4 cells of 10 per side at the deepest level.
cAIQuadTree makeTree(u8 mode) {
  cAIQuadTree tree;
  EXPECT_TRUE(tree.initFromBox(ZeAABB({0, 0, 0}, {40, 0, 40}), 3, mode));
  return tree;
}

// Five levels over (0, 0, 0)-(1600, 100, 1600): 16 cells of 100 per side.
cAIQuadTree makeWideTree(u8 mode) {
  cAIQuadTree tree;
  EXPECT_TRUE(tree.init({0, 0, 0}, {1600, 100, 1600}, 5, mode));
  return tree;
}

u32 totalEntries(const cAIQuadTree& tree) {
  u32 total = 0;
  for (u32 n = 0; n < tree.getCellNum(); ++n) total += tree.getCellByIndex(n)->getCount();
  return total;
}

std::set<u32> filledCells(const cAIQuadTree& tree) {
  std::set<u32> cells;
  for (u32 n = 0; n < tree.getCellNum(); ++n)
    if (tree.getCellByIndex(n)->getCount()) cells.insert(n);
  return cells;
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
      {{std::nanf(""), 0, 35}, 10},  // no number: the first column
  };
  for (const Case& c : cases) EXPECT_EQ(tree.getCellCode(c.mPosition), c.mCode) << c.mPosition.x;
  EXPECT_EQ(tree.getCellAt({25, 0, 15}, 2), tree.getCellByIndex(11));
  EXPECT_EQ(tree.getCellAt({25, 0, 15}, 1), tree.getCellByIndex(2));
  EXPECT_EQ(tree.getCellAt({25, 0, 15}, 0), tree.getCellByIndex(0));
  EXPECT_EQ(tree.getCellAt({25, 0, 15}, 3), nullptr);
}

TEST(QuadTree, FiveLevelLayoutAndLookups) {
  cAIQuadTree tree = makeWideTree(0);
  EXPECT_EQ(tree.getCellNum(), 341u);
  EXPECT_EQ(tree.getDivideNum(), 16u);
  EXPECT_EQ(cAIQuadTree::getLevelStart(2), 5u);
  EXPECT_EQ(cAIQuadTree::getLevelStart(4), 85u);
  EXPECT_EQ(tree.getCellCode({550, 0, 350}), 27u);  // column 5, row 3
  EXPECT_EQ(tree.getCellCode({1600, 50, 1600}), 255u);
  EXPECT_EQ(tree.getDeepestCell({1600, 50, 1600}), tree.getCellByIndex(340));
  EXPECT_EQ(tree.getCellAt({1234, 0, 77}, 0), tree.getCellByIndex(0));
  EXPECT_EQ(tree.getCellAt({550, 0, 350}, 5), nullptr);
  // Cell 27 of level 4 by halving, and its parent at level 3; y one past the box.
  const ZeAABB deep = tree.getCellBox(27, 4);
  EXPECT_EQ(deep.min, ZeVector3(500, -1, 300));
  EXPECT_EQ(deep.max, ZeVector3(600, 101, 400));
  const ZeAABB parent = tree.getCellBox(27 >> 2, 3);
  EXPECT_EQ(parent.min, ZeVector3(400, -1, 200));
  EXPECT_EQ(parent.max, ZeVector3(600, 101, 400));
  ZeAABB bounds;
  tree.getBounds(bounds);
  EXPECT_EQ(bounds.max, ZeVector3(1600, 100, 1600));
}

TEST(QuadTree, InitRefusesLevelsCountsAndExtentsOutsideTheTree) {
  const f32 inf = std::numeric_limits<f32>::infinity();
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    ZeVector3 mOrigin, mSize;
    u8 mLevels;
    const char* mWhat;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 1}, 0, "no level"},
      {{0, 0, 0}, {1, 0, 1}, 9, "nine levels"},
      {{0, 0, 0}, {0, 0, 1}, 3, "no width"},
      {{0, 0, 0}, {1, 0, -1}, 3, "negative depth"},
      {{0, 0, 0}, {1, -1, 1}, 3, "negative height"},
      {{0, 0, 0}, {inf, 0, 1}, 3, "endless width"},
      {{nan, 0, 0}, {1, 0, 1}, 3, "corner no number"},
      {{0, 0, 0}, {1, nan, 1}, 3, "height no number"},
  };
  for (const Case& c : cases) {
    cAIQuadTree tree = makeTree(1);
    EXPECT_FALSE(tree.init(c.mOrigin, c.mSize, c.mLevels, 1)) << c.mWhat;
    EXPECT_EQ(tree.getCellNum(), 21u) << c.mWhat;  // unchanged
  }
  cAIQuadTree tree;
  EXPECT_FALSE(tree.initWithCellCount(ZeAABB({0, 0, 0}, {1, 0, 1}), 2, 6, 1));
  EXPECT_TRUE(tree.init({0, 0, 0}, {1, 0, 1}, 8, 1));
  EXPECT_EQ(tree.getDivideNum(), 128u);
}

TEST(QuadTree, FilingPastAShortCellArrayIsSkippedAndCounted) {
  cAIQuadTree tree;
  ASSERT_TRUE(tree.initWithCellCount(ZeAABB({0, 0, 0}, {40, 0, 40}), 3, 3, 0));
  EXPECT_EQ(tree.getCellAt({25, 0, 15}, 2), nullptr);  // past the cells the file gave
  ZeObject node;
  tree.insertAtPoint(&node, {25, 0, 15});
  tree.insertTriangle(&node, ZeTriangle({21, 0, 1}, {29, 0, 1}, {21, 0, 9}), 4);  // level 2
  tree.insertTriangle(&node, ZeTriangle({1, 0, 1}, {39, 0, 1}, {1, 0, 39}), 5);   // the root
  EXPECT_EQ(tree.getRefusedFilingNum(), 2u);
  EXPECT_EQ(totalEntries(tree), 1u);
  EXPECT_EQ(tree.getCellByIndex(0)->mEntry[0].mValue, 5u);
}

TEST(QuadTree, ModeZeroKeepsOneEntryAtTheLevelBothCornersShare) {
  cAIQuadTree tree = makeTree(0);
  ZeObject node;
  tree.insertTriangle(&node, ZeTriangle({21, 0, 1}, {29, 0, 1}, {21, 0, 9}), 4);   // inside the cell of code 4
  tree.insertTriangle(&node, ZeTriangle({21, 0, 1}, {39, 0, 1}, {21, 0, 19}), 5);  // codes 4 to 7: their level-1 cell
  tree.insertTriangle(&node, ZeTriangle({1, 0, 1}, {39, 0, 1}, {1, 0, 39}), 6);    // across everything: the root
  EXPECT_EQ(tree.getCellByIndex(5 + 4)->getCount(), 1u);
  EXPECT_EQ(tree.getCellByIndex(5 + 4)->mEntry[0].mValue, 4u);
  EXPECT_EQ(tree.getCellByIndex(1 + 1)->getCount(), 1u);
  EXPECT_EQ(tree.getCellByIndex(0)->mEntry[0].mValue, 6u);

  cAIQuadTree wide = makeWideTree(0);
  wide.insertBox(&node, ZeAABB({510, 0, 310}, {590, 0, 390}), 1);
  wide.insertBox(&node, ZeAABB({550, 0, 350}, {650, 0, 350}), 2);  // columns 5 and 6 share level 2
  EXPECT_EQ(filledCells(wide), (std::set<u32>{6, 112}));
  EXPECT_EQ(wide.getCellByIndex(112)->mEntry[0].mValue, 1u);
}

TEST(QuadTree, ModeOneFillsEveryDeepestCellTheBoxTouches) {
  cAIQuadTree tree = makeTree(1);
  tree.buildCellBoxes();
  ZeObject node;
  // Box (12..20, 0, 2..8): cells of columns 1 and 2 (touching at x 20), row 0.
  tree.insertTriangle(&node, ZeTriangle({12, 0, 2}, {20, 0, 2}, {12, 0, 8}), 0);
  tree.releaseCellBoxes();
  EXPECT_EQ(totalEntries(tree), 2u);
  EXPECT_EQ(tree.getCellByIndex(5 + 1)->getCount(), 1u);  // column 1
  EXPECT_EQ(tree.getCellByIndex(5 + 4)->getCount(), 1u);  // column 2: code 4
  ZeObject other;
  tree.insertAtPoint(&other, {25, 0, 15});
  EXPECT_EQ(tree.getCellByIndex(11)->mEntry.back().mpObject, &other);
  EXPECT_EQ(tree.getCellByIndex(11)->mEntry.back().mValue, 0u);

  // Columns 4 to 6 and rows 2 to 4, the outer ones touched on their edges
  // only: nine cells, with or without the boxes built first.
  const cAIQuadTree codes = makeWideTree(1);
  std::set<u32> expected;
  for (u32 column = 4; column <= 6; ++column)
    for (u32 row = 2; row <= 4; ++row) expected.insert(85 + codes.getCellCode({column * 100.0f + 50, 0, row * 100.0f + 50}));
  for (bool boxes : {true, false}) {
    cAIQuadTree wide = makeWideTree(1);
    if (boxes) wide.buildCellBoxes();
    wide.insertBox(&node, ZeAABB({500, 0, 300}, {600, 0, 400}), 7);
    EXPECT_EQ(filledCells(wide), expected) << boxes;
  }
}

// A square turned 45 degrees about y, centred in column 5, row 3: its corner
// box reaches the eight neighbours, the square itself only the four beside.
TEST(QuadTree, ObbUsesItsCornerBoxOrItselfWithoutCellBoxes) {
  ZeMatrix placed = ZeMatrix::rotationY(0.78539816f);
  placed.m[3] = {550, 50, 350, 1};
  const ZeOBB diamond({70, 10, 70}, placed);
  ZeObject node;
  cAIQuadTree withBoxes = makeWideTree(1);
  withBoxes.buildCellBoxes();
  withBoxes.insertObb(&node, diamond, 3);
  EXPECT_EQ(filledCells(withBoxes).size(), 9u);
  cAIQuadTree without = makeWideTree(1);
  without.insertObb(&node, diamond, 3);
  const cAIQuadTree& t = without;
  std::set<u32> cross;
  for (ZeVector3 p : {ZeVector3(550, 0, 350), ZeVector3(450, 0, 350), ZeVector3(650, 0, 350), ZeVector3(550, 0, 250),
                      ZeVector3(550, 0, 450)})
    cross.insert(85 + t.getCellCode(p));
  EXPECT_EQ(filledCells(without), cross);
  cAIQuadTree single = makeWideTree(0);
  single.insertObb(&node, diamond, 3);
  EXPECT_EQ(filledCells(single), (std::set<u32>{1}));  // codes 24 and 52 share level 1
}

TEST(QuadTree, CellsUnderATriangle) {
  cAIQuadTree tree = makeWideTree(1);
  ZeArray cells;
  tree.collectCellsUnderTriangle(ZeTriangle({510, 0, 310}, {590, 0, 310}, {510, 0, 390}), cells);
  ASSERT_EQ(cells.mLength, 1u);
  EXPECT_EQ(cells.at(0), tree.getCellByIndex(112));
  cells.resize(0);
  tree.collectCellsUnderTriangle(ZeTriangle({10, 0, 10}, {1590, 0, 10}, {10, 0, 1590}), cells);
  ASSERT_EQ(cells.mLength, 340u);
  for (u32 i = 0; i < 340; ++i) EXPECT_EQ(cells.at(i), tree.getCellByIndex(i + 1)) << i;
  // A triangle in one level-2 cell: that cell, its 4 children and 16 grandchildren.
  cells.resize(0);
  tree.collectCellsUnderTriangle(ZeTriangle({410, 0, 410}, {790, 0, 410}, {410, 0, 790}), cells);
  ASSERT_EQ(cells.mLength, 21u);
  EXPECT_EQ(cells.at(0), tree.getCellByIndex(5 + 3));
  EXPECT_EQ(cells.at(1), tree.getCellByIndex(21 + 12));
  EXPECT_EQ(cells.at(5), tree.getCellByIndex(85 + 48));
  EXPECT_EQ(cells.at(20), tree.getCellByIndex(85 + 63));
}

TEST(QuadTree, RemovingAnEntryKeepsTheOthersInOrder) {
  cAITreeBase::Node cell;
  ZeObject a, b, c;
  cell.add(&a, 1), cell.add(&b, 2), cell.add(&c, 3);
  EXPECT_FALSE(cell.removeAt(3));
  EXPECT_TRUE(cell.removeAt(0));
  ASSERT_EQ(cell.getCount(), 2u);
  EXPECT_EQ(cell.mEntry[0].mpObject, &b);
  EXPECT_EQ(cell.mEntry[1].mValue, 3u);
  cell.clear();
  EXPECT_EQ(cell.getCount(), 0u);
}

TEST(OctTree, MirrorsTheQuadtreeLayoutInThreeDimensions) {
  cAIOctTree tree;
  EXPECT_FALSE(tree.init({0, 0, 0}, {40, 0, 40}, 3));  // no height
  ASSERT_TRUE(tree.initFromBox(ZeAABB({0, 0, 0}, {40, 40, 40}), 3));
  EXPECT_EQ(tree.getCellNum(), 73u);
  EXPECT_EQ(tree.getDivideNum(), 4u);
  // Grid (2, 1, 3): x bits at 0 and 3, y at 1 and 4, z at 2 and 5.
  EXPECT_EQ(tree.getCellCode({25, 15, 35}), 0b101110u);
  EXPECT_EQ(tree.getCellCode({99, -5, 99}), 0b101101u);  // clamped: (3, 0, 3)
  ZeObject node;
  tree.insertAtPoint(&node, {25, 15, 35});
  EXPECT_EQ(tree.getCell({25, 15, 35}, 2), tree.getCellByIndex(9 + 0b101110));
  EXPECT_EQ(tree.getCell({25, 15, 35}, 2)->getCount(), 1u);
  tree.insertAtPoints(&node, {21, 11, 31}, {29, 19, 39});               // one deepest cell
  tree.insertAtPoints(&node, {21, 11, 31}, {39, 19, 39}, {21, 1, 21});  // level 1 cell 5
  tree.insertAtPoints(&node, {1, 1, 1}, {39, 39, 39});                  // the root
  EXPECT_EQ(tree.getCellByIndex(9 + 0b101110)->getCount(), 2u);
  EXPECT_EQ(tree.getCellByIndex(1 + 5)->getCount(), 1u);
  EXPECT_EQ(tree.getCellByIndex(0)->getCount(), 1u);
  EXPECT_EQ(tree.getCell({0, 0, 0}, 3), nullptr);
}

}  // namespace cAIQuadTreeTest
