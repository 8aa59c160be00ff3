// The host processor's identification and the scripted one tests install.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/CpuInfo.h"

// The processor differs from machine to machine, so the checks are limited to what holds on any
// x86-64 host: a vendor of 12 characters, a brand of at most 48, each with room for its
// terminator, and SSE2.
TEST(OsCpuInfo, HostReportsAnX86_64Processor) {
  os::CpuInfo& host = os::HostCpuInfo::instance();
  ASSERT_TRUE(host.hasCpuid());
  char vendor[13];
  host.vendor(vendor);
  EXPECT_EQ(std::strlen(vendor), 12u);
  EXPECT_GE(host.highestLeaf(), 1u);
  EXPECT_TRUE(host.hasSse2());  // part of every x86-64 processor
  EXPECT_GE(host.logicalProcessorCount(), 1u);
  char brand[49];
  host.brand(brand);
  EXPECT_LE(std::strlen(brand), 48u);
  // Leaves above the highest read as zeros.
  const os::CpuidRegs beyond = host.cpuid(host.highestLeaf() + 1, 0);
  // Some processors answer a leaf above the highest with another leaf's data, so the zeros cannot
  // be left to the instruction.
  EXPECT_EQ(beyond.eax | beyond.ebx | beyond.ecx | beyond.edx, 0u);
}

TEST(OsCpuInfo, ScriptedProcessorIsDecodedLikeTheHost) {
  os::ScriptedCpuInfo cpu;
  cpu.setVendor("AuthenticAMD", 1, 0x80000008u);
  cpu.setBrand("Test Processor 9000");
  // The third value is ecx, read back through featureEcx, and the fourth is edx, whose bit 26 is
  // the SSE2 flag.
  cpu.setLeaf(1, 0, {0, 0x00040800u, 0x1u, (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28)});
  cpu.setLogicalProcessorCount(8);
  os::ScopedCpuInfo scoped(cpu);

  os::CpuInfo& info = os::cpuInfo();
  EXPECT_EQ(&info, &cpu);
  char vendor[13];
  info.vendor(vendor);
  EXPECT_STREQ(vendor, "AuthenticAMD");
  char brand[49];
  info.brand(brand);
  EXPECT_STREQ(brand, "Test Processor 9000");
  EXPECT_EQ(info.highestExtendedLeaf(), 0x80000008u);
  EXPECT_TRUE(info.hasSse2());
  EXPECT_EQ(info.featureEcx(), 1u);
  EXPECT_EQ(info.logicalProcessorCount(), 8u);
}

TEST(OsCpuInfo, WithoutTheInstructionEverythingIsEmpty) {
  os::ScriptedCpuInfo cpu;
  // Vendor and SSE2 bit are filled in first, so the empty answers can come only from
  // setHasCpuid(false).
  cpu.setVendor("GenuineIntel", 4, 0);
  cpu.setLeaf(1, 0, {0, 0, 0, 1u << 26});
  cpu.setHasCpuid(false);
  char vendor[13];
  cpu.vendor(vendor);
  EXPECT_STREQ(vendor, "");
  EXPECT_EQ(cpu.highestLeaf(), 0u);
  EXPECT_FALSE(cpu.hasSse2());
  char brand[49];
  cpu.brand(brand);
  EXPECT_STREQ(brand, "");
}
