// The rank index against a std::set walked to each rank: the same keys,
// ranks and ranges after seeded inserts and erases.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "platform/online/RankIndex.h"

namespace rank_index_test {

using online::RankIndex;
using Key = RankIndex::Key;
using os::u32;

TEST(RankIndex, RanksAndRangesAgreeWithAnOrderedSetWalk) {
  std::mt19937 random(115);
  RankIndex index;
  std::set<Key> model;
  for (int step = 0; step < 4000; ++step) {
    const int action = int(random() % 3);
    const os::s64 rating = os::s64(random() % 50) - 25;  // many ties
    const os::u64 order = random() % 200;
    const os::u64 user = random() % 300;
    const Key key{rating, order, user};
    if (action < 2) {
      if (model.insert(key).second) index.insert(key);
    } else {
      EXPECT_EQ(index.erase(key), model.erase(key) == 1);
    }
  }
  ASSERT_EQ(index.size(), model.size());
  ASSERT_GT(model.size(), 500u);
  u32 rank = 0;
  for (const Key& key : model) EXPECT_EQ(index.rankOf(key), rank++);
  EXPECT_EQ(index.rankOf(Key{1000, 0, 0}), model.size());  // past every key
  const struct {
    u32 mFirst, mCount;
  } ranges[] = {{0, 10}, {7, 100}, {u32(model.size()) - 3, 100}, {u32(model.size()), 5}, {20, 0}};
  for (const auto& r : ranges) {
    std::vector<Key> got;
    index.forRange(r.mFirst, r.mCount, [&](const Key& k) { got.push_back(k); });
    std::vector<Key> want;
    for (auto it = std::next(model.begin(), std::min<size_t>(r.mFirst, model.size()));
         it != model.end() && want.size() < r.mCount; ++it)
      want.push_back(*it);
    EXPECT_EQ(got, want) << r.mFirst << " " << r.mCount;
  }
  // Emptied: nothing is held, and the nodes are used again.
  for (const Key& key : model) ASSERT_TRUE(index.erase(key));
  EXPECT_EQ(index.size(), 0u);
  EXPECT_FALSE(index.erase(*model.begin()));
  index.insert(*model.begin());
  EXPECT_EQ(index.rankOf(*model.begin()), 0u);
}

}  // namespace rank_index_test
