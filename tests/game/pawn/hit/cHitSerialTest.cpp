// The attack serial under its lock: threads drawing at once never get one
// value twice and lose none.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "game/pawn/hit/cHit.h"

namespace {

TEST(HitAttackSerial, EightThreadsDrawDistinctConsecutiveValues) {
  constexpr u32 kThreads = 8, kEach = 10000;
  std::vector<std::vector<u32>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&drawn, t] {
      drawn[t].reserve(kEach);
      for (u32 i = 0; i < kEach; ++i) drawn[t].push_back(cHit::newAttackSerial());
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<u32> all;
  for (const auto& values : drawn) all.insert(all.end(), values.begin(), values.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), kThreads * kEach);
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.back() - all.front(), kThreads * kEach - 1);  // none skipped
  const u32 next = cHit::newAttackSerial();
  EXPECT_EQ(cHit::newAttackSerial(), next + 1);
}

}  // namespace
