// The physics layer's memory: the library allocates through the hooks, per-thread
// free lists reuse query blocks, and report ids can be muted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

namespace {

// Runs the physics layer's allocator against counting hooks, small static areas given to
// ThreadMemory, a worker thread that has none, and a captured stderr. The hooks receive a
// HookCounts through their user pointer, so blocks taken minus blocks given can be compared with
// phys::liveBlocks(). Hooks and the current thread memory outlive a single test, so the tests that
// set them put them back before their locals go away.
struct HookCounts {
  int mTaken = 0;
  int mGiven = 0;
};

void* countingAllocate(size_t size, size_t alignment, void* user) {
  ++static_cast<HookCounts*>(user)->mTaken;
  // std::aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes at 16 become
  // 48, and a size of zero becomes one whole unit.
  size_t rounded = (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}
void countingRelease(void* block, void* user) {
  ++static_cast<HookCounts*>(user)->mGiven;
  std::free(block);
}

}  // namespace

TEST(PhysicsMemory, LibraryAllocatesThroughHooksAndHooksWaitForLiveBlocks) {
  phystest::muteAllReports();
  HookCounts counts;
  phys::MemoryHooks hooks{countingAllocate, countingRelease, &counts};
  ASSERT_EQ(phys::liveBlocks(), 0u);
  ASSERT_TRUE(phys::setMemoryHooks(hooks));
  {
    phys::World world;
    phystest::addBox(world, {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    world.step(1.0f / 30.0f);
    EXPECT_GT(counts.mTaken, 0);
    EXPECT_EQ(phys::liveBlocks(), phys::u64(counts.mTaken - counts.mGiven));
    // Blocks from these hooks are alive: switching now would free them elsewhere.
    EXPECT_FALSE(phys::setMemoryHooks(phys::MemoryHooks{}));
  }
  // The closing brace above destroyed the world, which must have given back every block it took.
  EXPECT_EQ(counts.mTaken, counts.mGiven);
  EXPECT_EQ(phys::liveBlocks(), 0u);
  // The default hooks return before counts leaves scope, because the installed pair still points
  // at it.
  EXPECT_TRUE(phys::setMemoryHooks(phys::MemoryHooks{}));
  // Half a pair of hooks is refused.
  EXPECT_FALSE(phys::setMemoryHooks(phys::MemoryHooks{countingAllocate, nullptr, &counts}));
}

TEST(PhysicsMemory, ThreadMemoryReusesBlocksBySizeAndReturnsOverflowToHooks) {
  alignas(16) static unsigned char area[256];
  {
    phys::ThreadMemory memory(area, sizeof area);
    void* a = memory.allocate(40);  // three granules
    void* b = memory.allocate(40);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_NE(a, b);
    // Each 40 byte request rounds up to three times 16, so two of them use 96 of the 256 bytes.
    EXPECT_EQ(memory.stackUsed(), 96u);
    memory.release(a, 40);
    EXPECT_EQ(memory.allocate(33), a) << "same size class comes from the free list";
    // This brings the stack to 112 bytes, and the 144 left cannot hold the next request of 200.
    EXPECT_NE(memory.allocate(16), a);
    // The area is spent: further blocks come from the hooks and go back to them.
    void* overflow = memory.allocate(200);
    EXPECT_GT(phys::liveBlocks(), 0u);
    memory.release(overflow, 200);
    void* large = memory.allocate(4096);
    memory.release(large, 4096);
  }
  EXPECT_EQ(phys::liveBlocks(), 0u);
}

TEST(PhysicsMemory, ThreadsWithoutMemoryGetOneLazilyAndCounted) {
  alignas(16) static unsigned char area[1024];
  phys::ThreadMemory main(area, sizeof area);
  phys::ThreadMemory::setCurrent(&main);
  EXPECT_EQ(&phys::ThreadMemory::current(), &main);
  phys::u32 before = phys::ThreadMemory::lazyCount();
  phys::ThreadMemory* seen = nullptr;
  std::thread worker([&] {
    seen = &phys::ThreadMemory::current();
    seen->release(seen->allocate(64), 64);
  });
  worker.join();
  // The worker has ended, so its pointer is only compared here and not followed.
  EXPECT_NE(seen, &main);
  EXPECT_EQ(phys::ThreadMemory::lazyCount(), before + 1);
  phys::ThreadMemory::setCurrent(nullptr);
  EXPECT_FALSE(phys::ThreadMemory::hasCurrent());
}

TEST(PhysicsMemory, ReportIdsMute) {
  // Other tests in the same process may have muted this id, so it is switched on first.
  phys::muteReport(phys::kReportBadShape, false);
  EXPECT_FALSE(phys::isReportMuted(phys::kReportBadShape));
  testing::internal::CaptureStderr();
  EXPECT_EQ(phys::createSphere(-1.0f), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  phys::muteReport(phys::kReportBadShape, true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(phys::createSphere(-1.0f), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
