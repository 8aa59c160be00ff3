// Live-resource table: probing by shifted key, refusal when full, removal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "resource/cResourceCache.h"
#include "tests/resource/TestResources.h"

struct CacheFixture : ::testing::Test {
  std::unique_ptr<cResourceCache> cache = std::make_unique<cResourceCache>();
  std::vector<std::unique_ptr<rTestBlob>> owned;
  rTestBlob* make(u64 key) {
    owned.push_back(std::make_unique<rTestBlob>());
    owned.back()->mID = key;
    return owned.back().get();
  }
};

TEST_F(CacheFixture, KeysDifferingOnlyInClassAreDistinct) {
  rTestBlob* a = make(0x0000000100000123ull);
  rTestBlob* b = make(0x0000000200000123ull);
  ASSERT_TRUE(cache->insert(a));
  ASSERT_TRUE(cache->insert(b));
  EXPECT_EQ(cache->find(a->mID), a);
  EXPECT_EQ(cache->find(b->mID), b);
  EXPECT_EQ(cache->find(0x0000000300000123ull), nullptr);
}

TEST_F(CacheFixture, SeventeenBucketsOfFourThenRefusal) {
  // Low 27 bits equal: every key probes the same 17 buckets (all distinct
  // for this pattern), so 68 fit and the 69th is refused and counted.
  const u64 low = 0x3C1F2B7ull;
  std::vector<rTestBlob*> in;
  for (u32 a = 0; a < 17; ++a)
    for (u32 b = a + 1; b < 17; ++b) ASSERT_NE(cResourceCache::bucketOf(low, a), cResourceCache::bucketOf(low, b));
  for (u64 i = 0; i < 68; ++i) {
    in.push_back(make(low | (i + 1) << 27));
    ASSERT_TRUE(cache->insert(in.back())) << i;
  }
  rTestBlob* extra = make(low | u64(69) << 27);
  EXPECT_FALSE(cache->insert(extra));
  EXPECT_EQ(cache->getRefusedCount(), 1u);
  EXPECT_EQ(cache->find(extra->mID), nullptr);
  for (rTestBlob* r : in) EXPECT_EQ(cache->find(r->mID), r);
  // Removing one from the first bucket leaves the later ones found and frees a slot.
  ASSERT_TRUE(cache->remove(in[0]));
  EXPECT_EQ(cache->find(in[0]->mID), nullptr);
  EXPECT_EQ(cache->find(in[67]->mID), in[67]);
  EXPECT_TRUE(cache->insert(extra));
  EXPECT_EQ(cache->find(extra->mID), extra);
  EXPECT_FALSE(cache->remove(make(123)));
}

TEST_F(CacheFixture, KeysWhoseShiftsMeetShareOneBucket) {
  // Zero low bits: every shift lands on bucket 0, so only its 4 slots exist.
  for (u64 i = 1; i <= 4; ++i) ASSERT_TRUE(cache->insert(make(i << 40)));
  EXPECT_FALSE(cache->insert(make(u64(5) << 40)));
  EXPECT_EQ(cache->getCount(), 4u);
}
