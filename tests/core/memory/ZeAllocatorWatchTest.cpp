// The watch on the engine's allocators: every block a heap, virtual or block
// allocator hands out and every piece of system memory they take is reported
// to the installed watcher; "Default" (C library blocks) and a removed
// watcher report nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/memory/ZeAllocatorWatch.h"
#include "core/memory/ZeBlockAllocator.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/memory/ZeVirtualAllocator.h"

namespace {

u32 gWatchedBlocks = 0, gWatchedSystem = 0;
size_t gWatchedBlockBytes = 0;

void watchCount(ZeAllocatorWatch::Kind kind, size_t bytes) {
  if (kind == ZeAllocatorWatch::kBlock) {
    ++gWatchedBlocks;
    gWatchedBlockBytes += bytes;
  } else {
    ++gWatchedSystem;
  }
}

struct WatchScope {
  WatchScope() {
    gWatchedBlocks = gWatchedSystem = 0;
    gWatchedBlockBytes = 0;
    ZeAllocatorWatch::set(&watchCount);
  }
  ~WatchScope() { ZeAllocatorWatch::set(nullptr); }
};

}  // namespace

TEST(ZeAllocatorWatch, SeesEveryBlockAndTheSystemMemoryOfEachAllocatorKind) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ZeAllocator>()> make;
  } const cases[] = {
      {"heap", [] { return std::make_unique<ZeHeapAllocator>("watched", 0, 8u << 20, nullptr); }},
      {"virtual",
       [] {
         auto a = std::make_unique<ZeVirtualAllocator>("watched", 0);
         EXPECT_TRUE(a->init(8u << 20));
         return a;
       }},
      {"block",
       [] {
         auto a = std::make_unique<ZeBlockAllocator>("watched", 0);
         EXPECT_TRUE(a->init(64, 32));
         return a;
       }},
  };
  for (const Case& c : cases) {
    WatchScope watch;
    std::unique_ptr<ZeAllocator> allocator = c.make();
    EXPECT_GE(gWatchedSystem, 1u) << c.name;
    EXPECT_EQ(gWatchedBlocks, 0u) << c.name;
    void* a = allocator->alloc(40, 16);
    void* b = allocator->alloc(24, 16);
    ASSERT_NE(a, nullptr) << c.name;
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(gWatchedBlocks, 2u) << c.name;
    EXPECT_EQ(gWatchedBlockBytes, 64u) << c.name;
    allocator->free(a);
    allocator->free(b);
    EXPECT_EQ(gWatchedBlocks, 2u) << c.name;  // frees are not takes
  }
}

TEST(ZeAllocatorWatch, SeesAHeapGrowIntoItsReserveAndNothingOnceRemoved) {
  WatchScope watch;
  ZeHeapAllocator heap("watched", 0, 64u << 20, nullptr);
  const u32 systemAtStart = gWatchedSystem;
  void* big = heap.alloc(5u << 20, 16);
  ASSERT_NE(big, nullptr);
  EXPECT_GT(gWatchedSystem, systemAtStart);  // pages committed beyond the first step
  EXPECT_EQ(gWatchedBlocks, 1u);

  void* library = ZeAllocator::getDefault()->alloc(32, 16);
  EXPECT_EQ(gWatchedBlocks, 1u);  // a C library block: counted where malloc is
  ZeAllocator::getDefault()->free(library);

  ZeAllocatorWatch::set(nullptr);
  void* unseen = heap.alloc(64, 16);
  EXPECT_EQ(gWatchedBlocks, 1u);
  heap.free(unseen);
  heap.free(big);
}
