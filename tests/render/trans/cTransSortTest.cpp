// Sorting a context's items: stable by unsigned key, in the arena, with the
// result in the list or in the scratch area after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "render/trans/cTransCommand.h"

namespace {

class TransSort : public ::testing::Test {
protected:
  // Items whose records are their recording positions.
  void record(const std::vector<u32>& keys) {
    mArena.assign(cTrans::arenaBytesFor(u32(keys.size()) + 1, 64), 0);
    mCtx.beginFrame(mArena.data(), u32(mArena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    for (size_t i = 0; i < keys.size(); ++i)
      ASSERT_TRUE(mCtx.appendTag(reinterpret_cast<void*>(i + 1), keys[i]));
  }
  std::vector<size_t> order() const {
    std::vector<size_t> out;
    for (u32 i = 0; i < mCtx.getTagNum(); ++i) out.push_back(reinterpret_cast<size_t>(mCtx.getTags()[i].mpRecord) - 1);
    return out;
  }
  const cTrans::Tag* list() const { return reinterpret_cast<const cTrans::Tag*>(mCtx.mpBottom); }

  std::vector<u8> mArena;
  cTrans mCtx;
};

TEST_F(TransSort, EqualKeysKeepTheirRecordingOrder) {
  struct Case {
    std::vector<u32> keys;
    std::vector<size_t> order;
  } cases[] = {
      {{7, 2, 7, 0, 2}, {3, 1, 4, 0, 2}},  // P, Q, R, S, T -> S, Q, T, P, R
      {{5, 3, 5, 3}, {1, 3, 0, 2}},
      {{0xFFFFFFFF, 0x80000000, 1, 0x7FFFFFFF}, {2, 3, 1, 0}},  // unsigned
      {{9, 9, 9}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    record(c.keys);
    mCtx.sortTags();
    EXPECT_EQ(order(), c.order);
  }
}

TEST_F(TransSort, ShortListsEndWhereTheirLastPassWrote) {
  record({4});
  mCtx.sortTags();
  EXPECT_EQ(mCtx.getTags(), list());
  record({4, 1});
  mCtx.sortTags();
  EXPECT_EQ(mCtx.getTags(), list() + 2) << "one pass: the scratch area";
  EXPECT_EQ(order(), (std::vector<size_t>{1, 0}));
  record({4, 1, 3});
  mCtx.sortTags();
  EXPECT_EQ(mCtx.getTags(), list()) << "two passes: back in the list";
  EXPECT_EQ(order(), (std::vector<size_t>{1, 2, 0}));
}

// Long lists take the other sort; both must give the stable order.
TEST_F(TransSort, EveryLengthMatchesAStableSort) {
  std::mt19937 random(12345);
  for (u32 n : {5u, 100u, 255u, 256u, 257u, 3000u, 65536u}) {
    std::vector<u32> keys(n);
    for (u32 i = 0; i < n; ++i) {
      const u32 scene = random() % 8;
      const u32 phase = random() % 16;
      const u32 order = random() % 64;
      keys[i] = cTrans::makeKey(scene, 31, phase, order);
    }
    record(keys);
    std::vector<size_t> expected(n);
    for (u32 i = 0; i < n; ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    mCtx.sortTags();
    EXPECT_EQ(order(), expected) << n;
  }
}

}  // namespace
