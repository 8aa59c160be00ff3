// Cell tree: placement of boxes in Morton order, queries that equal a brute
// force overlap list, the full-cell refusal; the collision object array.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "geometry/collision/sCollisionTree.h"

namespace {

using Tree = sCollision::cColTree;

ZeAABB box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) { return ZeAABB({x0, y0, z0}, {x1, y1, z1}); }

// The comparisons are strict, so boxes that merely touch count as overlapping. The brute force
// lists below rest on this rule.
bool overlaps(const ZeAABB& a, const ZeAABB& b) {
  return !(a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y ||
           a.min.z > b.max.z || b.min.z > a.max.z);
}

// The item carries its own handle, which insert() fills and remove() needs, so an item must stay
// at its address while it is in the tree.
struct Item : ZeObject {
  ZeAABB mBox;
  Tree::Handle mHandle;
};

// The set swallows an item offered twice, and the nonzero answer marks a hit without ending the
// query.
u32 collectVisit(void* user, ZeObject* item, void*) {
  static_cast<std::set<ZeObject*>*>(user)->insert(item);
  return 1;
}

// Turns a level and an index within it into one cell number: first is the count of cells on all
// coarser levels.
u32 countCell(const Tree& tree, const ZeAABB& b) {
  u32 level, index, first;
  tree.findCell(b, &level, &index, &first);
  return first + index;
}

}  // namespace

TEST(CollisionTree, DefaultSetupHasEightyFiveCells) {
  Tree tree;
  EXPECT_EQ(tree.getLevel(), 3u);
  EXPECT_EQ(tree.getMode(), 1u);
  // Levels 0 to 3 hold 1 + 4 + 16 + 64 cells, so a level of 3 means four layers.
  EXPECT_EQ(tree.getCellNum(), 85u);
  ASSERT_TRUE(tree.setup(box(0, 0, 0, 1, 1, 1), 1, 5));
  EXPECT_EQ(tree.getCellNum(), (1024u * 4 - 1) / 3);
}

TEST(CollisionTree, PlacesBoxesByTheirCorners) {
  Tree tree;
  // The last argument is the deepest level: 2^3 = 8 cells along x and z over 8 units.
  ASSERT_TRUE(tree.setup(box(0, 0, 0, 8, 8, 8), 1, 3));  // deepest cells are 1 x 1
  // The level is the deepest one whose single cell holds both corners. Only x and z count, as y is
  // not divided; a box that leaves the world in either goes to the root cell. For x = 5 (101) and
  // z = 2 (010) the interleaved bits give 011001, cell 25 of level 3.
  struct Case {
    const char* what;
    ZeAABB b;
    u32 level;
    u32 index;
  } cases[] = {
      {"outside in x by a little", box(-0.01f, 0, 0, 0.5f, 0.5f, 0.5f), 0, 0},
      {"outside in z", box(1, 0, 7.5f, 2, 1, 8.5f), 0, 0},
      {"only y outside still placed", box(0.2f, -50, 0.2f, 0.8f, 50, 0.8f), 3, 0},
      {"both corners in one deepest cell", box(5.1f, 0, 2.1f, 5.9f, 1, 2.9f), 3, 0b011001},  // x=5 z=2
      {"straddles the centre in x", box(3.5f, 0, 0.5f, 4.5f, 1, 0.8f), 0, 0},
      {"two deepest cells in x share a level-2 parent", box(0.5f, 0, 0.5f, 1.5f, 1, 0.8f), 2, 0},
      {"touching the world box", box(0, 0, 0, 8, 8, 8), 0, 0},
  };
  for (const Case& c : cases) {
    // The odd start values show that findCell writes all three outputs, even where the right
    // answer is 0.
    u32 level = 99, index = 99, first = 99;
    tree.findCell(c.b, &level, &index, &first);
    EXPECT_EQ(level, c.level) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
    EXPECT_EQ(first, (((1u << (2 * level)) - 1) / 3)) << c.what;
  }
  // Morton order: x in the even bits, z in the odd bits.
  EXPECT_EQ(countCell(tree, box(1.2f, 0, 0.2f, 1.8f, 1, 0.8f)), 21u + 1u);
  EXPECT_EQ(countCell(tree, box(0.2f, 0, 1.2f, 0.8f, 1, 1.8f)), 21u + 2u);
  // This is the far corner: 21 + 63 = 84, the last of the 85 cells.
  EXPECT_EQ(countCell(tree, box(7.2f, 0, 7.2f, 7.8f, 1, 7.8f)), 21u + 63u);
}

TEST(CollisionTree, QueryEqualsBruteForceOnRandomBoxes) {
  std::mt19937 random(12345);
  // Positions reach past the world of ±100, so part of the boxes end up in the root cell and the
  // queries cover that path too.
  std::uniform_real_distribution<f32> pos(-120, 120), size(0.1f, 30);
  Tree tree;
  ASSERT_TRUE(tree.setup(box(-100, -100, -100, 100, 100, 100), 1, 4));
  // The vector gets its full size at once, since growing it later would move the items and break
  // the pointers held by the tree.
  std::vector<Item> items(600);
  for (Item& item : items) {
    const ZeVector3 lo(pos(random), pos(random), pos(random));
    // The order of draws within an argument list is up to the compiler, so the boxes may differ
    // between builds; the checks compare with brute force and need no particular boxes.
    item.mBox = ZeAABB(lo, lo + ZeVector3(size(random), size(random), size(random)));
    ASSERT_TRUE(tree.insert(item.mBox, &item, &item.mHandle));
  }
  EXPECT_EQ(tree.getInsertCount(), 600u);
  for (int q = 0; q < 300; ++q) {
    const ZeVector3 lo(pos(random), pos(random), pos(random));
    const ZeAABB query(lo, lo + ZeVector3(size(random) * 2, size(random) * 2, size(random) * 2));
    std::set<ZeObject*> found;
    Tree::Visitor visitor;
    visitor.mpUser = &found;
    visitor.mCallback = &collectVisit;
    tree.query(query, &visitor, nullptr);
    // Every overlapping item is offered (items in the query's own cell come without a box test).
    for (Item& item : items)
      if (overlaps(item.mBox, query)) EXPECT_TRUE(found.count(&item)) << q;
    // The tree may offer items that miss the query, so these are filtered out before the two sets
    // are compared.
    std::set<ZeObject*> exact;
    for (ZeObject* o : found)
      if (overlaps(static_cast<Item*>(o)->mBox, query)) exact.insert(o);
    std::set<ZeObject*> brute;
    for (Item& item : items)
      if (overlaps(item.mBox, query)) brute.insert(&item);
    EXPECT_EQ(exact, brute);
  }
}

TEST(CollisionTree, RemoveKeepsTheContentBoxAndSetupKeepsItems) {
  Tree tree;
  ASSERT_TRUE(tree.setup(box(0, 0, 0, 8, 8, 8), 1, 3));
  Item a, b;
  a.mBox = box(5.1f, 0, 2.1f, 5.9f, 1, 2.9f);
  b.mBox = box(5.2f, 0, 2.2f, 5.3f, 1, 2.3f);
  ASSERT_TRUE(tree.insert(a.mBox, &a, &a.mHandle));
  ASSERT_TRUE(tree.insert(b.mBox, &b, &b.mHandle));
  // Both boxes lie in the cell x = 5, z = 2, so removing one leaves the other to be checked in the
  // same cell.
  const Tree::Cell* cell = tree.getCell(a.mHandle.mCell);
  tree.remove(&a.mHandle);
  EXPECT_FALSE(a.mHandle.mRegistered);
  EXPECT_EQ(cell->mCount, 1u);
  // The list closes the gap: b moves down to slot 0.
  EXPECT_EQ(cell->mpItems[0], &b);
  // The content box is not shrunk on removal: 5.9 came from a, while b ends at 5.3. It may be too
  // large but still covers what remains.
  EXPECT_EQ(cell->mMax.x, 5.9f);
  // Same level and mode: contents stay; a new mode rebuilds the cells empty.
  ASSERT_TRUE(tree.setup(box(0, 0, 0, 16, 16, 16), 1, 3));
  EXPECT_EQ(tree.countItems(), 1u);
  ASSERT_TRUE(tree.setup(box(0, 0, 0, 16, 16, 16), 2, 3));
  EXPECT_EQ(tree.countItems(), 0u);
  EXPECT_EQ(tree.getMode(), 2u);
}

TEST(CollisionTree, LastHitIsTheLastItemAnsweringNonzero) {
  Tree tree;
  Item items[3];
  for (Item& item : items) ASSERT_TRUE(tree.insert(box(0.1f, 0, 0.1f, 0.2f, 1, 0.2f), &item, &item.mHandle));
  Tree::Visitor visitor;
  visitor.mpUser = &items[2];
  // The first two items answer 4 and the third 0. A later zero must not clear the hit already
  // noted.
  visitor.mCallback = [](void* skip, ZeObject* item, void*) -> u32 { return item == skip ? 0u : 4u; };
  EXPECT_EQ(tree.query(box(0, 0, 0, 1, 1, 1), &visitor, nullptr), 4u);
  EXPECT_EQ(visitor.mpLastHit, &items[1]);
}

TEST(CollisionTree, FullCellRefusesTheNextInsert) {
  Tree tree;
  std::vector<Item> items(Tree::kCellItemMax + 1);
  // The box straddles the centre, so it always lands in the root cell and fills it. A null handle
  // is accepted for items that are not removed one by one.
  for (u32 i = 0; i < Tree::kCellItemMax; ++i) ASSERT_TRUE(tree.insert(box(-5, 0, -5, 5, 1, 5), &items[i], nullptr));
  EXPECT_FALSE(tree.insert(box(-5, 0, -5, 5, 1, 5), &items.back(), &items.back().mHandle));
  EXPECT_FALSE(items.back().mHandle.mRegistered);
  EXPECT_EQ(tree.getCell(0)->mCount, Tree::kCellItemMax);
}

TEST(CollisionArray, ShrinkDeletesAndEraseMovesDown) {
  struct Counted : ZeObject {
    // Counts its destructor calls, which shows when the array deletes an element it owns.
    explicit Counted(int* deaths) : mpDeaths(deaths) {}
    ~Counted() override { ++*mpDeaths; }
    int* mpDeaths;
  };
  int deaths = 0;
  sCollision::cColArray array;
  ASSERT_TRUE(array.resize(4));
  for (u32 i = 0; i < 4; ++i) array.setElement(new Counted(&deaths), i);
  Counted stray(&deaths);
  // The object lives on the stack: had the array taken it, a later shrink would delete memory that
  // never came from new.
  array.setElement(&stray, 9);  // beyond the length: ignored
  EXPECT_EQ(array.at(9), nullptr);
  EXPECT_EQ(deaths, 0);
  ZeObject* third = array.at(2);
  ASSERT_TRUE(array.eraseAt(1, true));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(array.at(1), third);
  ASSERT_TRUE(array.resize(1));
  // Erasing left three objects; shrinking to one deletes two of them, 1 + 2 = 3.
  EXPECT_EQ(deaths, 3);
  ASSERT_TRUE(array.resize(0));
  EXPECT_EQ(deaths, 4);  // the stray one is still alive
  EXPECT_EQ(array.getCapacity(), 0u);
}
