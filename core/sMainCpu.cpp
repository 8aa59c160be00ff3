// Processor detection of the main system: feature bits, logical processors
// and physical cores from the identification instruction.
#include <cstring>

#include "core/sMain.h"

namespace {

bool cpuVendorIs(const u32 leaf0[4], const char* vendor) {
  char text[13];
  std::memcpy(text, &leaf0[1], 4);
  std::memcpy(text + 4, &leaf0[3], 4);
  std::memcpy(text + 8, &leaf0[2], 4);
  text[12] = 0;
  return std::strcmp(text, vendor) == 0;
}

}  // namespace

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
        if (r[2] & 1u) logicalPerPackage = coresPerPackage;
      }
    }
  }

  const u32 logical = info.mLogicalProcessorNum;
  if (logicalPerPackage == logical) info.mCoreNum = coresPerPackage;
  else if (logical % logicalPerPackage == 0) info.mCoreNum = logical / logicalPerPackage * coresPerPackage;
  return info;
}
