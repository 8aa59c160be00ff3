// Reserve, commit, decommit and release of address space.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/VirtualMemory.h"

TEST(OsVirtualMemory, PageSizeIsAPowerOfTwo) {
  const os::u32 page = os::VirtualMemory::pageSize();
  EXPECT_GE(page, 4096u);
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0.
  EXPECT_EQ(page & (page - 1), 0u);
}

TEST(OsVirtualMemory, CommittedPagesReadZeroAndKeepWrites) {
  const size_t page = os::VirtualMemory::pageSize();
  const size_t size = 64 * page;
  auto* base = static_cast<unsigned char*>(os::VirtualMemory::reserve(size));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % page, 0u);

  // A range inside two pages commits both whole pages.
  ASSERT_TRUE(os::VirtualMemory::commit(base + page + 100, page));
  // The range runs from page + 100 to 2 * page + 100 and so touches pages 1 and 2; both are
  // sampled from their first byte.
  for (size_t i = page; i < 3 * page; i += 512) EXPECT_EQ(base[i], 0);
  std::memset(base + page, 0xAB, 2 * page);
  EXPECT_EQ(base[3 * page - 1], 0xAB);

  // Decommitted pages lose their contents; committed again they read zero.
  ASSERT_TRUE(os::VirtualMemory::decommit(base + page, page));
  ASSERT_TRUE(os::VirtualMemory::commit(base + page, page));
  EXPECT_EQ(base[page], 0);
  // Page 2 was not part of the decommit, so it must still hold what memset wrote.
  EXPECT_EQ(base[2 * page], 0xAB);

  EXPECT_TRUE(os::VirtualMemory::release(base, size));
}

TEST(OsVirtualMemory, RefusesEmptyRequests) {
  EXPECT_EQ(os::VirtualMemory::reserve(0), nullptr);
  EXPECT_EQ(os::VirtualMemory::allocate(0), nullptr);
  EXPECT_FALSE(os::VirtualMemory::commit(nullptr, 16));
  EXPECT_FALSE(os::VirtualMemory::release(nullptr, 16));
  void* p = os::VirtualMemory::allocate(100);
  ASSERT_NE(p, nullptr);
  // Memory from allocate is usable without a commit; index 99 is the last byte asked for.
  static_cast<char*>(p)[99] = 1;
  EXPECT_TRUE(os::VirtualMemory::release(p, 100));
}
