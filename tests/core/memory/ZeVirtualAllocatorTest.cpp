// The virtual allocator: splitting and slack, merging, page commit and
// decommit within the page limit, alignment and refusal of foreign pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "core/memory/ZeVirtualAllocator.h"

namespace {
constexpr u32 kVirtualHeader = ZeVirtualAllocator::kHeaderSize;
constexpr u32 kVirtualPage = ZeVirtualAllocator::kPageSize;
}  // namespace

// Unlike in the heap tests, free space is a block with its own header here. That header counts as
// used, so an empty region reports kVirtualHeader bytes in use.
TEST(ZeVirtualAllocator, NewRegionIsOneFreeBlockOnOneCommittedPage) {
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(16 * kVirtualPage));
  EXPECT_EQ(va.getPageCount(), 16u);
  EXPECT_EQ(va.getPageLimit(), 16u);
  EXPECT_EQ(va.getCommittedPages(), 1u);
  EXPECT_TRUE(va.isPageCommitted(0));
  EXPECT_EQ(va.getFreeBlockCount(), 1u);
  EXPECT_EQ(va.getUsedSize(), kVirtualHeader);
  EXPECT_EQ(va.getTotalSize(), 16 * kVirtualPage);
  EXPECT_EQ(va.getMaxFreeSize(), 16 * kVirtualPage - kVirtualHeader);
  EXPECT_EQ(va.getLowestUsed(), nullptr);
  // A region can be set up only once; the second init is refused.
  EXPECT_FALSE(va.init(kVirtualPage));
}

// Rounds up: 5 units need class 3, which holds 8, and 1025 need class 11. Everything above 16384
// units shares class 15.
TEST(ZeVirtualAllocator, ClassesAreTheSmallestPowerOfTwoThatHolds) {
  struct Case {
    u32 units, cls;
  } const cases[] = {{0, 0},     {1, 0},     {2, 1},      {3, 2},      {4, 2},        {5, 3},
                     {1024, 10}, {1025, 11}, {16384, 14}, {16385, 15}, {1u << 24, 15}};
  for (const Case& c : cases) EXPECT_EQ(ZeVirtualAllocator::classOf(c.units), c.cls) << c.units;
}

TEST(ZeVirtualAllocator, ZeroBytesCountAsOneAndAlignmentsAreHonoured) {
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(16 * kVirtualPage));
  void* zero = va.alloc(0, 16);
  ASSERT_NE(zero, nullptr);
  // A request for 0 bytes gets one whole 16-byte unit, so its address stays distinct from its
  // neighbours'.
  EXPECT_EQ(va.getSize(zero), 16u);
  EXPECT_EQ(va.getUsedSize(), kVirtualHeader + kVirtualHeader + 16);  // the free rest's header + the block
  const u32 alignments[] = {16, 32, 64, 256, 4096, 32768};
  for (u32 align : alignments) {
    auto* p = static_cast<char*>(va.alloc(100, align));
    ASSERT_NE(p, nullptr) << align;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << align;
    // Not an exact match, because the size may be rounded up to whole units: 100 bytes need 7
    // units, or 112 bytes.
    EXPECT_GE(va.getSize(p), 100u);
    std::memset(p, 0x11, 100);
  }
  // 24 is not a power of two and is refused, although the region has plenty of room.
  EXPECT_EQ(va.alloc(16, 24), nullptr);
}

TEST(ZeVirtualAllocator, SmallRemainderStaysAsSlackLargerOneSplits) {
  // Room for exactly 10 payload units plus 2 spare: too few for a block of their own.
  const u32 units = ZeVirtualAllocator::kHeaderUnits + 10 + 2;
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(units * 16));
  // 160 bytes are 10 units, which leaves 2 behind the payload. They stay with the block, so the
  // region counts as fully used and has no free block.
  void* p = va.alloc(160, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(va.getFreeBlockCount(), 0u);
  EXPECT_EQ(va.getUsedSize(), units * 16);
  // The slack is not reported as part of the block's size.
  EXPECT_EQ(va.getSize(p), 160u);
  EXPECT_EQ(va.alloc(0, 16), nullptr);
  va.free(p);
  EXPECT_EQ(va.getFreeBlockCount(), 1u);
  EXPECT_EQ(va.getUsedSize(), kVirtualHeader);
  // Freeing returns the slack too, so the whole region is one space again.
  EXPECT_EQ(va.getMaxFreeSize(), units * 16 - kVirtualHeader);
}

TEST(ZeVirtualAllocator, FreeMergesNeighboursAndKeepsTheLowestUsedBlock) {
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(16 * kVirtualPage));
  void* a = va.alloc(1000, 16);
  void* b = va.alloc(1000, 16);
  void* c = va.alloc(1000, 16);
  // The lowest used block is identified by its header, which lies kVirtualHeader bytes before the
  // data pointer.
  EXPECT_EQ(va.getLowestUsed(),
            reinterpret_cast<ZeVirtualAllocator::Block*>(static_cast<char*>(a) - kVirtualHeader));
  va.free(b);
  // b's hole lies between two used blocks, so it stands apart from the tail.
  EXPECT_EQ(va.getFreeBlockCount(), 2u);
  va.free(a);  // merges with b's space
  EXPECT_EQ(va.getFreeBlockCount(), 2u);
  EXPECT_EQ(va.getLowestUsed(),
            reinterpret_cast<ZeVirtualAllocator::Block*>(static_cast<char*>(c) - kVirtualHeader));
  // c was the last block between the merged hole and the tail, so its release joins all three.
  va.free(c);  // merges both sides
  EXPECT_EQ(va.getFreeBlockCount(), 1u);
  EXPECT_EQ(va.getLowestUsed(), nullptr);
  EXPECT_EQ(va.getUsedSize(), kVirtualHeader);
}

TEST(ZeVirtualAllocator, PagesAreCommittedOnDemandAndGivenBackWhenFree) {
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(32 * kVirtualPage));
  // The header pushes the end of this block just into page 10, where the next header follows.
  // Pages 0 to 10 are therefore committed, 11 in all.
  auto* big = static_cast<char*>(va.alloc(10 * kVirtualPage, 16));
  ASSERT_NE(big, nullptr);
  std::memset(big, 0x77, 10 * kVirtualPage);
  EXPECT_EQ(va.getCommittedPages(), 11u);  // the block's pages and the next header's
  // Lands in page 10 behind the big block and keeps that page in use when the big one is freed.
  void* small = va.alloc(100, 16);
  ASSERT_NE(small, nullptr);
  va.free(big);
  // Only the first page (the free header) and the small block's page stay.
  EXPECT_EQ(va.getCommittedPages(), 2u);
  EXPECT_TRUE(va.isPageCommitted(0));
  EXPECT_TRUE(va.isPageCommitted(10));
  // Reused pages read as fresh ones.
  auto* again = static_cast<unsigned char*>(va.alloc(5 * kVirtualPage, 16));
  // Has to be the same address, or the byte read below would not come from a page that held 0x77.
  ASSERT_EQ(static_cast<void*>(again), static_cast<void*>(big));
  // Reads in page 2, which was given back. Page 0 stayed committed for the free header, so its old
  // bytes could still be there.
  EXPECT_EQ(again[2 * kVirtualPage], 0);
}

TEST(ZeVirtualAllocator, PageLimitRefusesAndLeavesStateUnchanged) {
  ZeVirtualAllocator va("va", 0);
  // Reserves 32 pages of address space but allows only 4 of them to be committed at a time.
  ASSERT_TRUE(va.init(32 * kVirtualPage, 4));
  // Three pages plus the header reach into page 3, which uses up the limit of 4.
  void* p = va.alloc(3 * kVirtualPage, 16);
  ASSERT_NE(p, nullptr);
  const u32 used = va.getUsedSize();
  const u32 pages = va.getCommittedPages();
  // There is address space enough, but the block would need pages beyond the limit. The checks
  // below show that neither a split nor a commit is left behind.
  EXPECT_EQ(va.alloc(2 * kVirtualPage, 16), nullptr);
  EXPECT_EQ(va.getUsedSize(), used);
  EXPECT_EQ(va.getCommittedPages(), pages);
  EXPECT_EQ(va.getFreeBlockCount(), 1u);
  va.free(p);
  // Works only if the freed pages no longer count against the limit.
  EXPECT_NE(va.alloc(3 * kVirtualPage, 16), nullptr);
}

TEST(ZeVirtualAllocator, RefusesDoubleFreesAndPointersNotHandedOut) {
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(32 * kVirtualPage));
  auto* a = static_cast<char*>(va.alloc(4 * kVirtualPage, 16));
  auto* b = static_cast<char*>(va.alloc(100, 16));
  const u32 used = va.getUsedSize();
  char outside[64] = {};
  // One address outside, two inside b's data, one in the middle of a, and one far into the free
  // space, where no page is committed. Both free and getSize must turn them down without reading a
  // header there.
  void* notOurs[] = {outside + 32, b + 16, b + 8, a + 2 * kVirtualPage, a + 24 * kVirtualPage};
  for (void* p : notOurs) {
    va.free(p);
    EXPECT_EQ(va.getUsedSize(), used);
    EXPECT_EQ(va.getSize(p), 0u);
  }
  va.free(a);
  const u32 afterOne = va.getUsedSize();
  va.free(a);  // its inner pages are gone: refused without reading them
  va.free(b);
  va.free(b);
  EXPECT_EQ(va.getUsedSize(), kVirtualHeader);
  // After the first free, b and the headers of the free spaces on either side of it were still
  // counted. Freeing b leaves one header.
  EXPECT_LT(va.getUsedSize(), afterOne);
  va.free(nullptr);
  EXPECT_EQ(va.getSize(nullptr), 0u);
}

TEST(ZeVirtualAllocator, EmptyOrOtherKindHasNoRegion) {
  ZeVirtualAllocator empty;
  // No init was called, so there is nothing to allocate from, and freeing null still does nothing.
  EXPECT_EQ(empty.alloc(16, 16), nullptr);
  empty.free(nullptr);
  ZeVirtualAllocator otherKind("other", 7);
  EXPECT_FALSE(otherKind.init(kVirtualPage));
  ZeVirtualAllocator tiny("tiny", 0);
  // 16 bytes have no room for a header and a payload.
  EXPECT_FALSE(tiny.init(16));
}

TEST(ZeVirtualAllocator, RandomTraceKeepsContentsAndReturnsToOneBlock) {
  ZeVirtualAllocator va("va", 0);
  ASSERT_TRUE(va.init(64 * kVirtualPage));
  std::mt19937 rng(77);
  std::map<unsigned char*, std::pair<u32, unsigned char>> live;
  for (int step = 0; step < 8000; ++step) {
    if (live.size() < 150 && (rng() % 3 != 0 || live.empty())) {
      const u32 size = rng() % 4 == 0 ? rng() % 100000 : rng() % 500;
      const u32 align = 16u << (rng() % 4);
      auto* p = static_cast<unsigned char*>(va.alloc(size, align));
      // Large blocks may not fit between the live ones, so a null is a normal result and the step
      // is skipped.
      if (!p) continue;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      ASSERT_GE(va.getSize(p), size);
      const unsigned char tag = static_cast<unsigned char>(rng());
      std::memset(p, tag, size);
      live[p] = {size, tag};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      const auto [size, tag] = it->second;
      // Samples every 13th byte, which is enough to notice another block or a page given back by
      // mistake, at a lower cost than reading everything.
      for (u32 i = 0; i < size; i += 13) ASSERT_EQ(it->first[i], tag);
      va.free(it->first);
      live.erase(it);
    }
  }
  for (auto& [p, info] : live) va.free(p);
  EXPECT_EQ(va.getFreeBlockCount(), 1u);
  EXPECT_EQ(va.getUsedSize(), kVirtualHeader);
  // With nothing live, only page 0 stays committed, because it holds the header of the free block.
  EXPECT_EQ(va.getCommittedPages(), 1u);
}
