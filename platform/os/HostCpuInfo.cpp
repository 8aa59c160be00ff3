// The host processor through <cpuid.h> and sysconf; also the shared decoding of leaves.
#include <atomic>
#include <cpuid.h>
#include <cstring>
#include <unistd.h>

#include "platform/os/CpuInfo.h"

namespace {
// Chooses between an installed CpuInfo and the host's own, and decodes processor leaves. The
// decoders are written on hasCpuid() and cpuid() alone, so an installed form gets the same
// decoding as the host. A null pointer here means the host is used.
std::atomic<os::CpuInfo*> sInstalledCpuInfo{nullptr};
constexpr os::u32 kExtendedBase = 0x80000000u;
}  // namespace

namespace os {

CpuInfo& cpuInfo() {
  CpuInfo* installed = sInstalledCpuInfo.load(std::memory_order_acquire);
  return installed ? *installed : HostCpuInfo::instance();
}

void setCpuInfo(CpuInfo* info) { sInstalledCpuInfo.store(info, std::memory_order_release); }

// Remembers the form it displaces, so nested scopes must end in reverse order to restore the right
// one.
ScopedCpuInfo::ScopedCpuInfo(CpuInfo& info) : mpPrevious(sInstalledCpuInfo.load()) { setCpuInfo(&info); }
ScopedCpuInfo::~ScopedCpuInfo() { setCpuInfo(mpPrevious); }

u32 CpuInfo::highestLeaf() { return hasCpuid() ? cpuid(0, 0).eax : 0; }

u32 CpuInfo::highestExtendedLeaf() {
  if (!hasCpuid()) return 0;
  const u32 highest = cpuid(kExtendedBase, 0).eax;
  // An answer not above the base means there are no extended leaves, reported as 0.
  return highest > kExtendedBase ? highest : 0;
}

// Twelve characters and a NUL; the register order is EBX, EDX, ECX.
void CpuInfo::vendor(char out[13]) {
  out[0] = 0;
  if (!hasCpuid()) return;
  const CpuidRegs r = cpuid(0, 0);
  std::memcpy(out, &r.ebx, 4);
  std::memcpy(out + 4, &r.edx, 4);
  std::memcpy(out + 8, &r.ecx, 4);
  out[12] = 0;
}

void CpuInfo::brand(char out[49]) {
  out[0] = 0;
  // The text spans leaves base+2 to base+4, 16 bytes each: 48 characters and a NUL.
  if (highestExtendedLeaf() < kExtendedBase + 4) return;
  for (u32 i = 0; i < 3; ++i) {
    const CpuidRegs r = cpuid(kExtendedBase + 2 + i, 0);
    std::memcpy(out + i * 16, &r.eax, 4);
    std::memcpy(out + i * 16 + 4, &r.ebx, 4);
    std::memcpy(out + i * 16 + 8, &r.ecx, 4);
    std::memcpy(out + i * 16 + 12, &r.edx, 4);
  }
  out[48] = 0;
}

u32 CpuInfo::featureEdx() { return highestLeaf() >= 1 ? cpuid(1, 0).edx : 0; }
u32 CpuInfo::featureEcx() { return highestLeaf() >= 1 ? cpuid(1, 0).ecx : 0; }

HostCpuInfo& HostCpuInfo::instance() {
  static HostCpuInfo sHost;
  return sHost;
}

// Every x86-64 processor has the instruction; __get_cpuid_max also checks the
// flag bit on 32-bit builds.
bool HostCpuInfo::hasCpuid() { return __get_cpuid_max(0, nullptr) != 0; }

CpuidRegs HostCpuInfo::cpuid(u32 leaf, u32 subLeaf) {
  CpuidRegs r;
  // The top bit picks the range to check: 0x80000004 is tested against the highest extended leaf,
  // 7 against the highest basic one.
  const u32 highest = __get_cpuid_max(leaf & kExtendedBase, nullptr);
  if (highest == 0 || leaf > highest) return r;
  __cpuid_count(leaf, subLeaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

u32 HostCpuInfo::logicalProcessorCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 on failure, so the count is at least 1.
  return n > 0 ? u32(n) : 1;
}

}  // namespace os
