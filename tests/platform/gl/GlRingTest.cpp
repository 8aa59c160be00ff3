// The GL backend's command ring without GL: commands from several threads run
// in each thread's order on one consumer thread, waited calls see everything
// posted before them, and a full ring makes producers wait, not overwrite.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gpu/GlDeviceInternal.h"

namespace {

using gpu::gl::Ring;
using gpu::u32;
using gpu::u64;

struct GlRingConsumer {
  explicit GlRingConsumer(Ring& ring) : mRing(ring) {
    mThread = std::thread([this] { mRing.drain(mStop, &mRan, [](void*) {}, nullptr); });
  }
  ~GlRingConsumer() {
    mRing.post([this] { mStop = true; });
    mThread.join();
  }
  Ring& mRing;
  bool mStop = false;
  u64 mRan = 0;
  std::thread mThread;
};

TEST(GlRing, KeepsEachProducersOrderAcrossAFullRing) {
  Ring ring;
  constexpr u32 kThreads = 4, kEach = Ring::kSlots * 2;  // more than the ring holds
  std::vector<u32> last(kThreads, 0);                    // touched by the consumer only
  u32 outOfOrder = 0;
  {
    GlRingConsumer consumer(ring);
    std::vector<std::thread> producers;
    for (u32 t = 0; t < kThreads; ++t)
      producers.emplace_back([&, t] {
        for (u32 i = 1; i <= kEach; ++i)
          ring.post([&last, &outOfOrder, t, i] {
            if (last[t] + 1 != i) ++outOfOrder;
            last[t] = i;
          });
      });
    for (std::thread& p : producers) p.join();
    u32 seen = 0;
    ring.call([&] { seen = last[0] + last[1] + last[2] + last[3]; });
    EXPECT_EQ(seen, kThreads * kEach);
  }
  EXPECT_EQ(outOfOrder, 0u);
}

TEST(GlRing, WaitedCallsReturnTheirAnswer) {
  Ring ring;
  GlRingConsumer consumer(ring);
  u64 sum = 0;
  for (u32 i = 0; i < 1000; ++i) ring.post([&sum, i] { sum += i; });
  u64 answer = 0;
  ring.call([&] { answer = sum; });
  EXPECT_EQ(answer, 999u * 1000u / 2);
}

}  // namespace
