// Processor detection of the main system: feature bits, logical processors
// and physical cores from the identification instruction.
#include <cpuid.h>

#include <cstring>

#include "core/sMain.h"

namespace {

// The vendor text lies in registers EBX, EDX, ECX in that order, while the array holds EAX, EBX,
// ECX, EDX, hence the indices 1, 3, 2. The twelve bytes carry no terminator, so one is added
// before the comparison.
bool cpuVendorIs(const u32 leaf0[4], const char* vendor) {
  char text[13];
  std::memcpy(text, &leaf0[1], 4);
  std::memcpy(text + 4, &leaf0[3], 4);
  std::memcpy(text + 8, &leaf0[2], 4);
  text[12] = 0;
  return std::strcmp(text, vendor) == 0;
}

// A refused leaf leaves all four registers zero, so callers that ignore the result, as most here
// do, read no stale values.
bool cpuIdOfThisMachine(u32 leaf, u32 subLeaf, u32 regs[4]) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid_count(leaf, subLeaf, &a, &b, &c, &d)) {
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
    return leaf >= 0x80000000u;  // unsupported extended leaves read as zero
  }
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
  return true;
}

}  // namespace

sMain::CpuIdFunc sMain::getSystemCpuId() { return &cpuIdOfThisMachine; }

void sMain::readProcessorName(char* out, u32 size) {
  if (!out || size == 0) return;
  out[0] = 0;
  char brand[49] = {};
  u32 ext[4] = {};
  // An unsupported extended range reads as zero and stops here too, leaving the empty string set
  // above. All three leaves up to 0x80000004 are needed.
  if (!cpuIdOfThisMachine(0x80000000u, 0, ext) || ext[0] < 0x80000004u) return;
  for (u32 i = 0; i < 3; ++i) cpuIdOfThisMachine(0x80000002u + i, 0, reinterpret_cast<u32*>(brand + 16 * i));
  u32 n = 0;
  for (const char* p = brand; *p && n + 1 < size; ++p) {
    // Skips leading spaces and shortens inner runs to one: "  A  B" becomes "A B".
    if (*p == ' ' && (n == 0 || out[n - 1] == ' ')) continue;
    out[n++] = *p;
  }
  out[n] = 0;
}

sMain::CpuInfo sMain::detectProcessor(CpuIdFunc cpuId, u32 logicalProcessors) {
  CpuInfo info;
  info.mLogicalProcessorNum = logicalProcessors ? logicalProcessors : 1;
  u32 leaf0[4] = {};
  if (!cpuId || !cpuId(0, 0, leaf0)) return info;
  const u32 highest = leaf0[0];
  u32 logicalPerPackage = 1;
  if (highest > 0) {
    u32 r[4] = {};
    cpuId(1, 0, r);
    const u32 edx = r[3], ecx = r[2];
    if (edx & (1u << 23)) info.mCaps |= kCpuMMX;
    if (edx & (1u << 25)) {
      info.mCaps |= kCpuSSE;
      if (edx & (1u << 26)) {
        info.mCaps |= kCpuSSE2;
        if (ecx & 1u) info.mCaps |= kCpuSSE3;
      }
    }
    if (edx & (1u << 28)) {
      info.mbHyperThreading = true;
      logicalPerPackage = (r[1] >> 16) & 0xFFu;
    }
  }
  if (logicalPerPackage == 0) logicalPerPackage = 1;

  u32 coresPerPackage = 1;
  if (cpuVendorIs(leaf0, "GenuineIntel") && highest >= 4) {
    u32 r[4] = {};
    cpuId(4, 0, r);
    // The field holds the count less one: 3 means 4 cores.
    coresPerPackage = (r[0] >> 26) + 1;
  } else if (cpuVendorIs(leaf0, "AuthenticAMD")) {
    u32 ext[4] = {};
    cpuId(0x80000000u, 0, ext);
    if (ext[0] != 0) {
      u32 r[4] = {};
      cpuId(0x80000001u, 0, r);
      if (r[3] & (1u << 23)) info.mCaps |= kCpuMMX;
      if (r[3] & (1u << 22)) info.mCaps |= kCpuMMXExt;
      if (r[3] & (1u << 31)) {
        info.mCaps |= kCpu3DNow;
        if (r[3] & (1u << 30)) info.mCaps |= kCpu3DNowExt;
      }
      if (ext[0] >= 0x80000008u) {
        u32 c[4] = {};
        cpuId(0x80000008u, 0, c);
        coresPerPackage = (c[2] & 0xFFu) + 1;
        // With this bit set, the per-package count from leaf 1 gives way to the core count, so the
        // division below finds packages by cores.
        if (r[2] & 1u) logicalPerPackage = coresPerPackage;
      }
    }
  }

  // Scales the cores of one package by the number of packages. With 16 logical processors, 8 per
  // package and 4 cores per package, 16 / 8 * 4 gives 8 cores. If the division leaves a remainder,
  // mCoreNum keeps its initial value.
  const u32 logical = info.mLogicalProcessorNum;
  if (logicalPerPackage == logical) info.mCoreNum = coresPerPackage;
  else if (logical % logicalPerPackage == 0) info.mCoreNum = logical / logicalPerPackage * coresPerPackage;
  return info;
}
