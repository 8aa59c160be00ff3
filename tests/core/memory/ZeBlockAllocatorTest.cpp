// The block pool: carving, the free stack, alignment, and refusal of sizes,
// double frees and pointers that are not its blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/memory/ZeBlockAllocator.h"

TEST(ZeBlockAllocator, CarvesAlignedBlocksAndPopsThemInAddressOrder) {
  struct Case {
    u32 blockSize, blockNum, alignment, stride;
  } const cases[] = {
      {16, 10, 16, 16}, {20, 7, 16, 32}, {100, 5, 64, 128}, {1, 3, 8192, 8192}, {48, 64, 32, 64}};
  for (const Case& c : cases) {
    ZeBlockAllocator pool("pool", 0);
    ASSERT_TRUE(pool.init(c.blockSize, c.blockNum, c.alignment));
    // The stride is the block size rounded up to the alignment: 20 at 16 gives 32, 100 at 64 gives
    // 128, and 1 at 8192 gives 8192.
    EXPECT_EQ(pool.getStride(), c.stride);
    EXPECT_EQ(pool.getTotalSize(), c.stride * c.blockNum);
    EXPECT_EQ(pool.getEmptyCount(), c.blockNum);
    char* previous = nullptr;
    for (u32 i = 0; i < c.blockNum; ++i) {
      auto* p = static_cast<char*>(pool.alloc(c.blockSize, c.alignment));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
      if (previous) {
        EXPECT_EQ(p - previous, ptrdiff_t(c.stride));
      }
      std::memset(p, 0x33, c.blockSize);
      previous = p;
    }
    // Usage counts block sizes while the total counts strides: seven blocks of 20 use 140 bytes of
    // a 224-byte pool.
    EXPECT_EQ(pool.getUsedSize(), c.blockSize * c.blockNum);
    EXPECT_EQ(pool.getEmptyCount(), 0u);
    EXPECT_EQ(pool.alloc(1, 16), nullptr);  // stack empty
  }
}

TEST(ZeBlockAllocator, RefusesLargeSizesAndStricterAlignmentsEvenWithFreeBlocks) {
  ZeBlockAllocator pool("pool", 0);
  ASSERT_TRUE(pool.init(64, 4, 32));
  EXPECT_EQ(pool.alloc(65, 16), nullptr);
  EXPECT_EQ(pool.alloc(16, 64), nullptr);
  // 24 is below the pool's alignment of 32 but is not a power of two, so it is refused as well.
  EXPECT_EQ(pool.alloc(16, 24), nullptr);
  EXPECT_EQ(pool.getEmptyCount(), 4u);
  // Size 0 still takes a block, and alignment 0 is accepted as no special demand.
  EXPECT_NE(pool.alloc(0, 32), nullptr);
  EXPECT_NE(pool.alloc(64, 0), nullptr);
}

TEST(ZeBlockAllocator, FreePushesAndRefusesDoubleFreesAndForeignPointers) {
  ZeBlockAllocator pool("pool", 0);
  ASSERT_TRUE(pool.init(32, 4));
  void* a = pool.alloc(32, 16);
  void* b = pool.alloc(32, 16);
  pool.free(a);
  EXPECT_EQ(pool.getEmptyCount(), 3u);
  EXPECT_EQ(pool.alloc(32, 16), a);  // last freed, first served
  pool.free(b);
  // The second free of b finds it already on the stack and leaves the count at 3; pushing it twice
  // would hand one block to two callers.
  pool.free(b);
  EXPECT_EQ(pool.getEmptyCount(), 3u);
  char outside[64];
  pool.free(outside);
  pool.free(static_cast<char*>(a) + 8);       // inside a block
  // a is the first block, so 32 * 4 bytes further on is the first address after the last block.
  pool.free(static_cast<char*>(a) + 32 * 4);  // just past the pool
  pool.free(nullptr);
  EXPECT_EQ(pool.getEmptyCount(), 3u);
  // Every block comes out once.
  std::set<void*> seen{a};
  while (void* p = pool.alloc(1, 16)) EXPECT_TRUE(seen.insert(p).second);
  // a is still held and starts in the set; the three blocks left on the stack make four.
  EXPECT_EQ(seen.size(), 4u);
}

TEST(ZeBlockAllocator, GetSizeAnswersTheBlockSizeForAnyPointer) {
  ZeBlockAllocator pool("pool", 0);
  ASSERT_TRUE(pool.init(40, 2));
  char outside;
  // The pointer is not looked at: null and foreign addresses get the same answer, so getSize()
  // cannot tell whether a block belongs to the pool.
  EXPECT_EQ(pool.getSize(nullptr), 40u);
  EXPECT_EQ(pool.getSize(&outside), 40u);
  EXPECT_EQ(pool.getSize(pool.alloc(1, 16)), 40u);
  EXPECT_EQ(pool.getBlockSize(), 40u);
  EXPECT_EQ(pool.getBlockNum(), 2u);
}

TEST(ZeBlockAllocator, InitRefusesWhatItCannotCarve) {
  struct Case {
    u32 blockSize, blockNum, alignment;
  } const cases[] = {{0, 4, 16}, {16, 0, 16}, {0xFFFFFFF0u, 100, 16}, {0x10000000u, 16, 16}, {16, 4, 48}};
  // Besides zero sizes and counts, the table has totals that do not fit in 32 bits: 0x10000000 *
  // 16 is exactly 2^32 and would wrap to 0. The last row has an alignment that is not a power of
  // two.
  for (const Case& c : cases) {
    ZeBlockAllocator pool("pool", 0);
    EXPECT_FALSE(pool.init(c.blockSize, c.blockNum, c.alignment)) << c.blockSize << " " << c.blockNum;
    EXPECT_EQ(pool.alloc(1, 16), nullptr);
  }
  ZeBlockAllocator twice("twice", 0);
  ASSERT_TRUE(twice.init(16, 4));
  // A pool is carved once; a second init() is refused even with the same values.
  EXPECT_FALSE(twice.init(16, 4));
  ZeBlockAllocator otherKind("otherKind", 7);
  EXPECT_FALSE(otherKind.init(16, 4));
  ZeBlockAllocator empty;
  EXPECT_EQ(empty.alloc(1, 16), nullptr);
  empty.free(nullptr);
}

TEST(ZeBlockAllocator, UsesCallerMemoryAndZeroFillsWhenAsked) {
  alignas(64) static unsigned char memory[8 * 64];
  ZeBlockAllocator pool("given", 9);
  ASSERT_FALSE(pool.init(64, 8, 64, memory + 16));  // not aligned
  // The refused call above left the pool untouched, so init() can still succeed here.
  ASSERT_TRUE(pool.init(64, 8, 64, memory));
  EXPECT_FALSE(pool.ownsRegion());
  // The fill comes after init() and covers all the caller's memory, yet the pool still works, so
  // its free stack is kept elsewhere.
  std::memset(memory, 0xCC, sizeof memory);
  pool.setAttr(pool.getAttr() | ZeAllocator::kAttrZeroFill);
  auto* p = static_cast<unsigned char*>(pool.alloc(50, 16));
  EXPECT_EQ(p, memory);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(p[50], 0xCC);  // only the requested size
}
