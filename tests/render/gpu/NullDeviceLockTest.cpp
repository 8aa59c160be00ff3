// The null device's context lock under threads: a thread that holds the bias
// enters without an atomic read-modify-write, any other revokes the bias, and
// after enough hand-offs the lock stays a spin lock. Every phase must keep one
// thread at a time inside.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ZeTypes.h"
#include "platform/gpu/NullDeviceInternal.h"

namespace {

using gpu::null::ContextGuard;
using gpu::null::ContextLock;

struct LockedCount {
  ContextLock mLock;
  std::atomic<int> mInside{0};
  std::atomic<int> mOverlaps{0};
  u64 mCount = 0;  // written under the lock only

  void enter() {
    ContextGuard guard(mLock);
    if (mInside.fetch_add(1, std::memory_order_relaxed) != 0) mOverlaps.fetch_add(1);
    ++mCount;
    mInside.fetch_sub(1, std::memory_order_relaxed);
  }
  // Both threads enter `each` times at once.
  void together(u32 each) {
    std::atomic<int> ready{0};
    auto run = [&] {
      ready.fetch_add(1);
      while (ready.load() < 2) std::this_thread::yield();
      for (u32 i = 0; i < each; ++i) enter();
    };
    std::thread a(run), b(run);
    a.join();
    b.join();
  }
  // The two threads take turns, `enters` entries a turn.
  void inTurns(u32 turns, u32 enters) {
    std::atomic<u32> turn{0};
    auto run = [&](u32 first) {
      for (u32 t = first; t < turns; t += 2) {
        while (turn.load(std::memory_order_acquire) != t) std::this_thread::yield();
        for (u32 i = 0; i < enters; ++i) enter();
        turn.store(t + 1, std::memory_order_release);
      }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
  }
};

TEST(NullContextLock, StaysExclusiveWhileTheBiasChangesHandsAndAfterItIsGivenUp) {
  LockedCount c;
  c.together(20000);
  EXPECT_EQ(c.mCount, 40000u);
  // Turns hand the lock over at least once a turn: enough to give the bias up.
  c.inTurns(2 * ContextLock::kRevocationsToSpin + 2, 50);
  EXPECT_TRUE(c.mLock.isSpinOnly());
  c.together(20000);
  EXPECT_EQ(c.mCount, 80000u + (2 * ContextLock::kRevocationsToSpin + 2) * 50);
  EXPECT_EQ(c.mOverlaps.load(), 0);
}

}  // namespace
