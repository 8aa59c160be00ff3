// Pooled lists and rectangle subtraction.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "core/memory/ZePoolList.h"
#include "core/math/ZeRect.h"

namespace {

// Reads the list in both directions, so a wrong mpPrev shows up even when the forward order is
// right. The values are integers stored as pointers and are never dereferenced.
std::vector<long> listValues(const ZePoolList& list) {
  std::vector<long> out;
  for (auto* n = list.getHead(); n; n = n->mpNext) out.push_back(reinterpret_cast<long>(n->mpValue));
  // The backward links agree with the forward ones.
  std::vector<long> back;
  // Inserting at the front turns the tail-to-head walk back into head-to-tail order.
  for (auto* n = list.getTail(); n; n = n->mpPrev) back.insert(back.begin(), reinterpret_cast<long>(n->mpValue));
  EXPECT_EQ(out, back);
  EXPECT_EQ(out.size(), list.getCount());
  return out;
}
void* v(long x) { return reinterpret_cast<void*>(x); }

TEST(ZePoolList, InsertPositionsAndPopReuse) {
  ZeNodePool pool;
  ASSERT_TRUE(pool.setup(ZeAllocator::getDefault(), 30720));
  ZePoolList list;
  list.reset(&pool);
  EXPECT_EQ(list.popFront(), nullptr);
  EXPECT_EQ(list.getCount(), 0u);
  struct Case {
    u32 position;
    std::vector<long> expected;
  };
  // The list is 1, 2, 3 before the insert. Position 2 puts 9 before the 3, position 0 puts it
  // first, and 7 lies beyond the end and appends, just as 3 does.
  const Case cases[] = {{2, {1, 2, 9, 3}}, {3, {1, 2, 3, 9}}, {7, {1, 2, 3, 9}}, {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}};
  for (const Case& c : cases) {
    // Empties the list, so a case does not see the nodes of the one before.
    list.reset(&pool);
    list.pushBack(v(2));
    list.pushBack(v(3));
    list.pushFront(v(1));
    list.insert(v(9), c.position);
    EXPECT_EQ(listValues(list), c.expected) << c.position;
  }
  // Popping the only node empties the list; the popped node is reused first.
  list.reset(&pool);
  list.pushBack(v(5));
  ZePoolList::Node* node = list.getHead();
  u32 used = pool.getUsed();
  EXPECT_EQ(list.popFront(), v(5));
  EXPECT_EQ(list.getHead(), nullptr);
  EXPECT_EQ(list.getTail(), nullptr);
  list.pushBack(v(6));
  EXPECT_EQ(list.getHead(), node);
  EXPECT_EQ(list.getTail(), node);
  // The push took the popped node again, so the pool has handed out nothing more.
  EXPECT_EQ(pool.getUsed(), used);
}

TEST(ZePoolList, ArenaRefusesWhatItCannotHold) {
  ZeNodePool pool;
  // Sized for exactly 1920 nodes, so the next one must be refused.
  ASSERT_TRUE(pool.setup(ZeAllocator::getDefault(), 1920 * sizeof(ZePoolList::Node)));
  ZePoolList list;
  list.reset(&pool);
  for (long i = 0; i < 1920; ++i) ASSERT_TRUE(list.pushBack(v(i)));
  // A refused push or insert returns false and leaves the count alone.
  EXPECT_FALSE(list.pushBack(v(1)));
  EXPECT_FALSE(list.insert(v(1), 5));
  EXPECT_EQ(list.getCount(), 1920u);
  EXPECT_EQ(list.popFront(), v(0));
  EXPECT_TRUE(list.pushFront(v(7)));  // from the free chain
  // The pool itself is still full: the push above succeeded only by reusing the popped node.
  EXPECT_EQ(pool.take(1), nullptr);
}

// subtract cuts a out of b and writes what is left of b. The comparison includes the order of the
// pieces.
TEST(ZeRect, SubtractGivesTheListedPieces) {
  struct Case {
    ZeRect a, b;
    std::vector<ZeRect> pieces;
  };
  const ZeRect b{0, 0, 10, 10};
  // In the first case a 4 by 4 hole leaves 30 + 30 + 12 + 12 = 84 of the 100 cells. In the fourth
  // the rectangles share just an edge, so b comes back whole.
  const Case cases[] = {
      {{3, 3, 7, 7}, b, {{0, 0, 3, 10}, {7, 0, 10, 10}, {3, 0, 7, 3}, {3, 7, 7, 10}}},
      {{-5, 3, 15, 7}, b, {{0, 7, 10, 10}, {0, 0, 10, 3}}},
      {{-5, -5, 7, 7}, b, {{0, 7, 10, 10}, {7, 0, 10, 7}}},
      {{10, 0, 20, 10}, b, {b}},
      {b, b, {}},
      {{-1, -1, 11, 11}, b, {}},
      {{3, -5, 7, 15}, b, {{0, 0, 3, 10}, {7, 0, 10, 10}}},
      {{3, 3, 15, 15}, b, {{0, 0, 10, 3}, {0, 3, 3, 10}}},
      {{-5, 3, 7, 7}, b, {{7, 0, 10, 10}, {0, 0, 7, 3}, {0, 7, 7, 10}}},
      {{3, 3, 15, 7}, b, {{0, 0, 3, 10}, {3, 0, 10, 3}, {3, 7, 10, 10}}},
  };
  for (const Case& c : cases) {
    // Four is the most that can be needed: one piece on each side of a hole in the middle.
    ZeRect out[4];
    u32 n = ZeRect::subtract(out, c.a, c.b);
    EXPECT_EQ(std::vector<ZeRect>(out, out + n), c.pieces);
  }
}

TEST(ZeRect, SubtractPiecesCoverExactlyBWithoutA) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coord(-3, 12);
  const ZeRect b{0, 0, 10, 10};
  for (int trial = 0; trial < 2000; ++trial) {
    int x0 = coord(random), x1 = coord(random), y0 = coord(random), y1 = coord(random);
    // Sorting the corners and adding 1 to the far ones makes a at least one cell wide and high,
    // with edges from -3 to 13.
    ZeRect a{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    ZeRect out[4];
    u32 n = ZeRect::subtract(out, a, b);
    // The grid from -4 to 13 covers b and all possible positions of a, so a piece that sticks out
    // of b is noticed.
    for (int y = -4; y < 14; ++y)
      for (int x = -4; x < 14; ++x) {
        // Right and bottom edges are exclusive, so rectangles that touch share no cell.
        bool inB = x >= 0 && x < 10 && y >= 0 && y < 10;
        bool inA = x >= a.left && x < a.right && y >= a.top && y < a.bottom;
        int hits = 0;
        for (u32 i = 0; i < n; ++i) {
          EXPECT_LE(out[i].left, out[i].right);
          EXPECT_LE(out[i].top, out[i].bottom);
          hits += x >= out[i].left && x < out[i].right && y >= out[i].top && y < out[i].bottom;
        }
        // Exactly one hit means the pieces neither leave a hole nor overlap.
        ASSERT_EQ(hits, inB && !inA ? 1 : 0) << x << "," << y << " a=" << a.left << "," << a.top << ","
                                            << a.right << "," << a.bottom;
      }
  }
}

}  // namespace
