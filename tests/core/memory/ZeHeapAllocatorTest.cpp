// The heap: footprints, alignment gaps, size classes, merging on free, refusal
// of foreign pointers, lazy commit, and consistency under threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "core/memory/ZeHeapAllocator.h"
#include "core/object/cSystem.h"
#include "platform/os/Thread.h"

namespace {

using Block = ZeHeapAllocator::Block;
// 4 MiB, which is 262144 units of 16 bytes. The tests compare block fields in these units and heap
// totals in bytes.
constexpr u32 kZeHeapAllocatorTestSize = 4u << 20;

}  // namespace

class ZeHeapAllocatorTest : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so each one starts on an untouched heap. Passing
  // nullptr as the memory makes the heap reserve and own its region.
  ZeHeapAllocator mHeap{"test", 0, kZeHeapAllocatorTestSize, nullptr};
  // In 16-byte units: the 48-byte first header takes 3 of the 262144, which leaves 262141.
  const u32 mInitialFree = (kZeHeapAllocatorTestSize - ZeHeapAllocator::kHeaderSize) / 16;

  // Equals mInitialFree again only when all blocks have been freed and their space has merged
  // back, so many tests end by checking it.
  u32 firstFree() const { return mHeap.getFirstBlock()->mFree; }
  // Where the free space that follows a block starts.
  static uintptr_t spaceAfter(const Block* b) {
    // mUsed covers the whole footprint, gap included, while b points at the header behind the gap.
    // With a 16-byte gap, a header at 0x1010 and mUsed 5, the footprint starts at 0x1000 and ends
    // at 0x1050.
    return reinterpret_cast<uintptr_t>(b) - b->mGap + uintptr_t(b->mUsed) * 16;
  }
};

// Free space has no node of its own here. A block records in mFree how many free units follow it,
// so even an empty heap needs this one permanent block.
TEST_F(ZeHeapAllocatorTest, NewHeapIsOneFirstBlockWithAllTheFreeSpace) {
  ASSERT_TRUE(mHeap.hasRegion());
  const Block* first = mHeap.getFirstBlock();
  EXPECT_EQ(first->mUsed, ZeHeapAllocator::kHeaderUnits);
  EXPECT_EQ(first->mFree, mInitialFree);
  EXPECT_EQ(first->mpPrev, nullptr);
  EXPECT_EQ(first->mpNext, nullptr);
  EXPECT_EQ(first->mSpare, 0u);
  EXPECT_EQ(mHeap.getTotalSize(), kZeHeapAllocatorTestSize);
  // The first block's own header is not counted as used.
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
  EXPECT_EQ(mHeap.getMaxUsedSize(), 0u);
  EXPECT_EQ(mHeap.getAttr(), 4);
  EXPECT_TRUE(mHeap.ownsRegion());
  EXPECT_EQ(mHeap.getMaxFreeSize(), mInitialFree * 16);
  EXPECT_EQ(mHeap.getRealSize(), 0u);
  EXPECT_EQ(mHeap.getBreakNo(), 0u);
}

// Two empty requests still get different addresses because the header alone takes 3 units, so the
// next data pointer lies at least 48 bytes further on.
TEST_F(ZeHeapAllocatorTest, ZeroSizeTakesAHeaderAndGivesDistinctAlignedPointers) {
  void* a = mHeap.alloc(0, 16);
  void* b = mHeap.alloc(0, 16);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_GE(ZeHeapAllocator::getBlock(a)->mUsed, 3u);
  EXPECT_EQ(mHeap.getSize(a), 0u);
  EXPECT_EQ(mHeap.getSize(b), 0u);
}

// Runs 11 sizes against 5 alignments and keeps all 55 blocks alive, so gaps arise from many
// different starting offsets. The total stays well below 4 MiB.
TEST_F(ZeHeapAllocatorTest, GetSizeIsExactAndDataIsAlignedWhateverTheAlignment) {
  const u32 sizes[] = {1, 15, 16, 17, 47, 48, 100, 1000, 4095, 65536, 300000};
  const u32 alignments[] = {16, 32, 64, 128, 4096};
  std::vector<void*> blocks;
  u32 expectedUsed = 0;
  for (u32 size : sizes) {
    for (u32 align : alignments) {
      void* p = mHeap.alloc(size, align);
      ASSERT_NE(p, nullptr) << size << " " << align;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      EXPECT_EQ(mHeap.getSize(p), size);
      const Block* b = ZeHeapAllocator::getBlock(p);
      // The footprint holds the gap, the header and the data.
      EXPECT_GE(b->mUsed * 16u, b->mGap + ZeHeapAllocator::kHeaderSize + size);
      // A gap as large as the alignment would mean that an earlier aligned address had been passed
      // over.
      EXPECT_LT(b->mGap, align);
      expectedUsed += b->mUsed * 16;
      // Filling the block to its last byte would run into the following header if the footprint
      // were too small, and the sums and frees below could then go wrong.
      std::memset(p, 0xA5, size);
      blocks.push_back(p);
    }
  }
  EXPECT_EQ(mHeap.getUsedSize(), expectedUsed);
  // Nothing has been freed yet, so the peak and the current use are still the same.
  EXPECT_EQ(mHeap.getMaxUsedSize(), expectedUsed);
  for (void* p : blocks) mHeap.free(p);
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
  EXPECT_EQ(firstFree(), mInitialFree);
}

TEST_F(ZeHeapAllocatorTest, FreeingTheOnlyBlockGivesEverythingBackToTheFirstBlock) {
  void* p = mHeap.alloc(5000, 32);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(firstFree(), 0u);  // the first block lent all its space
  // The new block takes over the space behind it. 5000 bytes plus the header need at least 316
  // units, so at most 261825 of the 262141 remain in its mFree.
  EXPECT_EQ(ZeHeapAllocator::getBlock(p)->mFree + ZeHeapAllocator::getBlock(p)->mUsed, mInitialFree);
  mHeap.free(p);
  EXPECT_EQ(firstFree(), mInitialFree);
  EXPECT_EQ(mHeap.getFirstBlock()->mpNext, nullptr);
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
}

TEST_F(ZeHeapAllocatorTest, AlignmentGapDependsOnWhereTheFreeSpaceStarts) {
  // The region is page aligned and the first header is 48 bytes, so the first
  // free space starts 16 past a 32-byte boundary: no gap for alignment 32.
  void* first = mHeap.alloc(10, 32);
  ASSERT_NE(first, nullptr);
  // The start offset is 48, and 48 % 32 is 16. A header placed there puts the data at offset 96, a
  // multiple of 32.
  EXPECT_EQ(spaceAfter(mHeap.getFirstBlock()) % 32, 16u);
  EXPECT_EQ(ZeHeapAllocator::getBlock(first)->mGap, 0u);
  // Giving the space back lets the spacer start at offset 48 too, which the second half of the
  // test depends on.
  mHeap.free(first);

  // After a zero-size block (3 units) the space starts on a 32-byte boundary:
  // a 16-byte gap before the new header brings the data to the next boundary.
  void* spacer = mHeap.alloc(0, 16);
  // The spacer covers offsets 48 to 96. A header at 96 would put the data at 144, which is not a
  // multiple of 32; moved on by 16 to 112, it puts the data at 160.
  const uintptr_t start = spaceAfter(ZeHeapAllocator::getBlock(spacer));
  ASSERT_EQ(start % 32, 0u);
  void* aligned = mHeap.alloc(10, 32);
  const Block* b = ZeHeapAllocator::getBlock(aligned);
  EXPECT_EQ(b->mGap, 16u);
  // The gap belongs to the new block and lies in front of its header, so header minus gap is where
  // the free space began.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) - 16, start);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
  EXPECT_EQ(mHeap.getSize(aligned), 10u);
}

TEST_F(ZeHeapAllocatorTest, TooLargeRequestFailsAndLeavesTheHeapUnchanged) {
  void* keep = mHeap.alloc(1000, 16);
  ASSERT_NE(keep, nullptr);
  const u32 used = mHeap.getUsedSize();
  const u32 largest = mHeap.getMaxFreeSize();
  const u32 committed = mHeap.getCommittedSize();
  // The first value fails because the header needs 48 bytes on top of it. The last two sit at the
  // top of the u32 range, where adding the header wraps: 0xFFFFFFF0 + 48 gives 32, which would
  // look like a tiny request.
  const u32 requests[] = {largest, kZeHeapAllocatorTestSize, 0xFFFFFFFFu, 0xFFFFFFF0u};
  for (u32 size : requests) {
    EXPECT_EQ(mHeap.alloc(size, 16), nullptr) << size;
    EXPECT_EQ(mHeap.getUsedSize(), used);
    EXPECT_EQ(mHeap.getMaxFreeSize(), largest);
    // A refused request must not have committed memory on the way.
    EXPECT_EQ(mHeap.getCommittedSize(), committed);
  }
  // Just what the largest space holds with the header still fits.
  EXPECT_NE(mHeap.alloc(largest - ZeHeapAllocator::kHeaderSize, 16), nullptr);
  EXPECT_EQ(mHeap.alloc(17, 48), nullptr);  // not a power of two
}

// The class is the position of the highest set bit, capped at 16: 31 units give 4, 32 give 5, and
// everything from 65536 units up shares class 16.
TEST(ZeHeapAllocatorClasses, FreeUnitsMapToPowerOfTwoClassesUpToSixteen) {
  struct Case {
    u32 units, cls;
  } const cases[] = {{1, 0},   {2, 1},      {3, 1},      {4, 2},         {31, 4},          {32, 5},
                     {511, 8}, {65535, 15}, {65536, 16}, {1u << 20, 16}, {0xFFFFFFFFu, 16}};
  for (const Case& c : cases) EXPECT_EQ(ZeHeapAllocator::classOf(c.units), c.cls) << c.units;
}

// With the header, 1000 bytes take 66 units and fall in class 6, while 100 bytes take 10 units and
// fall in class 3. The two cases therefore lie on either side of the point where the order of
// service changes.
TEST(ZeHeapAllocatorOrder, LargeClassesServeTheLowestAddressSmallOnesTheFirstArrival) {
  struct Case {
    u32 size;
    int expectedIndex;
  } const cases[] = {{1000, 1}, {100, 5}};
  for (const Case& c : cases) {
    ZeHeapAllocator heap("order", 0, 1 << 20, nullptr);
    void* blocks[8];
    // Assigns and checks in one step, and a null ends the test before the holes are made.
    for (void*& b : blocks) ASSERT_NE(b = heap.alloc(c.size, 16), nullptr);
    // Non-neighbouring holes of one class, freed from high to low.
    heap.free(blocks[5]);
    heap.free(blocks[3]);
    heap.free(blocks[1]);
    // The holes were freed in the order 5, 3, 1. Address order picks block 1, the lowest; arrival
    // order picks block 5, the first one freed.
    EXPECT_EQ(heap.alloc(c.size, 16), blocks[c.expectedIndex]) << c.size;
  }
}

TEST_F(ZeHeapAllocatorTest, FreeMergesIntoThePreviousBlockInAnyOrder) {
  void* a = mHeap.alloc(100, 16);
  void* b = mHeap.alloc(200, 16);
  void* c = mHeap.alloc(300, 16);
  const Block* ba = ZeHeapAllocator::getBlock(a);
  const u32 aFree = ba->mFree;
  const u32 bUnits = ZeHeapAllocator::getBlock(b)->mUsed;
  mHeap.free(b);
  // b has no free space behind it because c follows directly, so a gains exactly b's footprint.
  EXPECT_EQ(ba->mFree, aFree + bUnits);
  EXPECT_EQ(ba->mpNext, ZeHeapAllocator::getBlock(c));
  // b's hole is served again at the same place.
  EXPECT_EQ(mHeap.alloc(200, 16), b);
  // Here the blocks take 10, 16 and 22 units. Freeing a gives 10 to the first block, freeing c
  // gives 22 and the tail to b, and freeing b last hands all of that to the first block.
  mHeap.free(a);
  mHeap.free(c);
  mHeap.free(b);
  EXPECT_EQ(firstFree(), mInitialFree);
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
}

TEST_F(ZeHeapAllocatorTest, RefusesDoubleFreesAndPointersNotHandedOut) {
  void* a = mHeap.alloc(64, 16);
  void* b = mHeap.alloc(64, 16);
  const u32 used = mHeap.getUsedSize();
  std::vector<unsigned char> outside(256);
  // An address outside the region, two addresses inside b's data (one aligned to 16, one not), and
  // the address just behind the first header, which was never returned by alloc. The offset of 64
  // keeps a 48-byte header lookup inside the vector.
  void* notOurs[] = {outside.data() + 64, static_cast<char*>(b) + 16, static_cast<char*>(b) + 8,
                     const_cast<Block*>(mHeap.getFirstBlock()) + 1};
  for (void* p : notOurs) {
    mHeap.free(p);
    EXPECT_EQ(mHeap.getUsedSize(), used);
  }
  EXPECT_EQ(mHeap.getSize(outside.data() + 64), 0u);
  mHeap.free(a);
  const u32 afterOne = mHeap.getUsedSize();
  // After the first free, a's header is no longer a linked block, so the second call must change
  // nothing.
  mHeap.free(a);
  EXPECT_EQ(mHeap.getUsedSize(), afterOne);
  mHeap.free(b);
  mHeap.free(nullptr);
  EXPECT_EQ(mHeap.getSize(nullptr), 0u);
  EXPECT_EQ(firstFree(), mInitialFree);
}

TEST_F(ZeHeapAllocatorTest, ZeroFillHonoursTheAttribute) {
  auto* dirty = static_cast<unsigned char*>(mHeap.alloc(512, 16));
  std::memset(dirty, 0xEE, 512);
  mHeap.free(dirty);
  // Adds the bit to the present attributes instead of replacing them.
  mHeap.setAttr(mHeap.getAttr() | ZeAllocator::kAttrZeroFill);
  auto* clean = static_cast<unsigned char*>(mHeap.alloc(512, 16));
  // The same address is required: zeros at another place could simply be memory that was never
  // written.
  ASSERT_EQ(clean, dirty);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(clean[i], 0);
}

TEST(ZeHeapAllocatorRegion, CommitsOnlyWhatBlocksReachAndHonoursRegionKinds) {
  ZeHeapAllocator big("big", 0, 64u << 20, nullptr);
  EXPECT_LE(big.getCommittedSize(), 1u << 20);
  void* p = big.alloc(5u << 20, 16);
  ASSERT_NE(p, nullptr);
  // Writing the whole block would fault if any part of it were not committed.
  std::memset(p, 7, 5u << 20);
  EXPECT_GE(big.getCommittedSize(), 5u << 20);
  // Commitment may run ahead of the block, but by a bounded amount: at most 7 MiB for a 5 MiB
  // request.
  EXPECT_LE(big.getCommittedSize(), 7u << 20);

  // Static storage outlives the heap, which uses this buffer without owning it.
  alignas(16) static unsigned char memory[64 * 1024];
  ZeHeapAllocator given("given", 9, sizeof memory, memory);
  EXPECT_FALSE(given.ownsRegion());
  void* q = given.alloc(1000, 16);
  EXPECT_GE(static_cast<unsigned char*>(q), memory);
  EXPECT_LT(static_cast<unsigned char*>(q), memory + sizeof memory);

  // Without a region, alloc must return null and freeing null must still do nothing.
  ZeHeapAllocator otherKind("otherKind", 7, 1 << 20, nullptr);
  EXPECT_FALSE(otherKind.hasRegion());
  EXPECT_EQ(otherKind.alloc(16, 16), nullptr);
  otherKind.free(nullptr);
  // 32 bytes cannot even hold the 48-byte first header.
  ZeHeapAllocator tiny("tiny", 0, 32, nullptr);
  EXPECT_FALSE(tiny.hasRegion());
}

// The fixed seed repeats the same trace on each run, so a failing step can be reproduced.
TEST_F(ZeHeapAllocatorTest, RandomTraceKeepsContentsAndReturnsToTheStart) {
  std::mt19937 rng(1234);
  std::map<unsigned char*, std::pair<u32, unsigned char>> live;
  for (int step = 0; step < 20000; ++step) {
    // Allocates two times out of three until 200 blocks are live, then has to free one. An empty
    // map forces an allocation, which keeps the modulo below from dividing by zero.
    if (live.size() < 200 && (rng() % 3 != 0 || live.empty())) {
      const u32 size = rng() % 3 == 0 ? rng() % 20000 : rng() % 300;
      const u32 align = 16u << (rng() % 3);
      auto* p = static_cast<unsigned char*>(mHeap.alloc(size, align));
      // Sizes average about 3.4 KB, so 200 live blocks stay far below 4 MiB and a null counts as a
      // failure.
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      const unsigned char tag = static_cast<unsigned char>(rng());
      std::memset(p, tag, size);
      // Size 0 can occur, and it works as a map key because empty blocks have distinct addresses.
      live[p] = {size, tag};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      const auto [size, tag] = it->second;
      for (u32 i = 0; i < size; i += 7) ASSERT_EQ(it->first[i], tag);
      ASSERT_EQ(mHeap.getSize(it->first), size);
      mHeap.free(it->first);
      live.erase(it);
    }
  }
  for (auto& [p, info] : live) mHeap.free(p);
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
  EXPECT_EQ(firstFree(), mInitialFree);
  EXPECT_EQ(mHeap.getMaxFreeSize(), mInitialFree * 16);
}

// The largest free space is read from the size classes, not from a walk of
// every block: at each step of a trace it must still be the largest space
// after any block, whichever class holds it (a heap whose low classes are
// crowded and whose tail is taken too).
TEST_F(ZeHeapAllocatorTest, LargestFreeSpaceIsTheLargestAfterAnyBlockThroughATrace) {
  // The slow reference answer: follows mpNext through all blocks, takes the largest mFree and
  // converts units to bytes.
  const auto walked = [&] {
    u32 largest = 0;
    for (const Block* b = mHeap.getFirstBlock(); b; b = b->mpNext) largest = std::max(largest, b->mFree);
    return largest * 16;
  };
  std::mt19937 rng(77);
  std::vector<void*> live;
  // Fill most of the heap, so that the tail's space is not always the largest.
  while (mHeap.getMaxFreeSize() > 600000) {
    const u32 size = 16 + rng() % 40000;
    live.push_back(mHeap.alloc(size, 16));
    // Cannot fail for lack of room: a request is at most 40015 bytes and the loop runs only while
    // more than 600000 are free in one piece.
    ASSERT_NE(live.back(), nullptr);
  }
  for (int step = 0; step < 4000; ++step) {
    const bool take = rng() % 2 == 0;
    const u32 small = rng() % 2 == 0;
    const u32 size = small ? rng() % 200 : rng() % 60000;
    const size_t at = live.empty() ? 0 : rng() % live.size();
    if (take || live.empty()) {
      // A null is accepted here, since the heap is nearly full and may have no space large enough.
      if (void* p = mHeap.alloc(size, 16)) live.push_back(p);
    } else {
      mHeap.free(live[at]);
      // Moves the last pointer into the freed slot. The order of the list does not matter, and
      // this also works when the slot is the last one.
      live[at] = live.back();
      live.pop_back();
    }
    ASSERT_EQ(mHeap.getMaxFreeSize(), walked()) << "step " << step;
  }
  for (void* p : live) mHeap.free(p);
  EXPECT_EQ(mHeap.getMaxFreeSize(), mInitialFree * 16);
}

namespace {

struct HeapThreadWork {
  ZeHeapAllocator* heap;
  // Also the fill byte, so threads with different seeds can tell their blocks apart.
  u32 seed;
  // Written by the worker alone and read after join, so it needs no lock.
  bool ok = true;
};

u32 heapThreadRoutine(void* arg) {
  auto* work = static_cast<HeapThreadWork*>(arg);
  std::mt19937 rng(work->seed);
  std::vector<std::pair<unsigned char*, u32>> mine;
  for (int step = 0; step < 5000; ++step) {
    if (mine.size() < 50 && rng() % 2) {
      const u32 size = 1 + rng() % 2000;
      auto* p = static_cast<unsigned char*>(work->heap->alloc(size, 16));
      if (!p) continue;
      std::memset(p, int(work->seed), size);
      mine.push_back({p, size});
    } else if (!mine.empty()) {
      const size_t i = rng() % mine.size();
      // Checks the last byte, the one nearest the following block. Sizes start at 1, so the index
      // is valid.
      if (mine[i].first[mine[i].second - 1] != u8(work->seed)) work->ok = false;
      work->heap->free(mine[i].first);
      mine[i] = mine.back();
      mine.pop_back();
    }
  }
  for (auto& [p, size] : mine) work->heap->free(p);
  return 0;
}

// Creates all four threads before starting any, so that their work overlaps. It returns void
// because the gtest ASSERT macros leave the function with a plain return.
void runHeapThreads(ZeHeapAllocator& heap) {
  HeapThreadWork work[4] = {{&heap, 11}, {&heap, 22}, {&heap, 33}, {&heap, 44}};
  os::Thread threads[4];
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(threads[i].create(heapThreadRoutine, &work[i]));
  for (auto& t : threads) t.start();
  for (auto& t : threads) t.join();
  for (auto& w : work) EXPECT_TRUE(w.ok);
}

}  // namespace

TEST_F(ZeHeapAllocatorTest, ThreadsShareALockedHeap) {
  // Replaces all attributes, so the lock does not depend on any state outside the heap.
  mHeap.setAttr(ZeAllocator::kAttrAlwaysLock);
  runHeapThreads(mHeap);
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
  EXPECT_EQ(firstFree(), mInitialFree);
}

TEST_F(ZeHeapAllocatorTest, ThreadsShareAParallelLockHeapWhileJobsRun) {
  // The heap keeps its default attributes here. The switch is static and not part of the heap, so
  // it is turned off again before later tests run.
  cSystem::setParallelJobs(true);
  runHeapThreads(mHeap);
  cSystem::setParallelJobs(false);
  EXPECT_EQ(mHeap.getUsedSize(), 0u);
  EXPECT_EQ(firstFree(), mInitialFree);
}
