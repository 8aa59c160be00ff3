// The matrix map from several threads at once: allocations under the system
// lock never share a block, and of many threads locking one allocation in a
// frame exactly one gets the address.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "render/shader/sShader.h"
#include "tests/render/shader/ShaderTestSupport.h"

using MatrixMapThreads = ShaderFixture;

// Runs the matrix map from several threads after setMultiThreaded(true), which each test calls
// before starting them. Threads keep their handles or count their successful locks, and the
// results are judged after the join, so the checks need no lock of their own. The allocation test
// rebuilds the row masks from the kept handles, and the lock test counts winners per handle.
TEST_F(MatrixMapThreads, ConcurrentAllocationsNeverOverlap) {
  constexpr u32 kThreads = 4, kRounds = 200;
  mpShader->setMultiThreaded(true);
  std::vector<std::vector<u32>> kept(kThreads);
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (u32 i = 0; i < kRounds; ++i) {
        // Sizes run from 4 to 43 matrices, or 1 to 11 blocks, and differ between threads, so that
        // frees leave gaps of mixed sizes for the others to fill.
        const u32 h = mpShader->allocMatrixMap(4 + (i * 7 + t * 13) % 40);
        if (i % 3 == 0) mpShader->freeMatrixMap(h);
        else kept[t].push_back(h);
      }
    });
  for (std::thread& th : threads) th.join();
  std::vector<u32> used(sShader::kMatrixRowNum, 0);
  for (const std::vector<u32>& handles : kept)
    for (u32 h : handles) {
      ASSERT_TRUE(sShader::isMatrixMapHandle(h)) << std::hex << h;
      const u32 mask = ((1u << (h >> 24)) - 1) << ((h >> 12) & 0xFFF);
      EXPECT_EQ(used[h & 0xFFF] & mask, 0u) << std::hex << h;
      used[h & 0xFFF] |= mask;
    }
  for (u32 r = 0; r < sShader::kMatrixRowNum; ++r)
    EXPECT_EQ(mpShader->mMatrixMap.mMatrixAlloc[r], used[r]) << r;
}

TEST_F(MatrixMapThreads, OneLockPerAllocationAndFrame) {
  constexpr u32 kThreads = 6, kHandles = 50;
  mpShader->setMultiThreaded(true);
  std::vector<u32> handles;
  // Two-block allocations share rows, so threads compete for neighbours in one row as well as for
  // the same handle.
  for (u32 i = 0; i < kHandles; ++i) handles.push_back(mpShader->allocMatrixMap(8));
  mpShader->beginMatrixMap();
  std::vector<std::atomic<u32>> winners(kHandles);
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (u32 i = 0; i < kHandles; ++i)
        if (void* p = mpShader->lockMatrixMap(handles[i])) {
          winners[i].fetch_add(1);
          static_cast<f32*>(p)[0] = f32(i);  // the winner alone writes
        }
    });
  for (std::thread& th : threads) th.join();
  for (u32 i = 0; i < kHandles; ++i) EXPECT_EQ(winners[i].load(), 1u) << i;
  mpShader->updateMatrixMap();
}
