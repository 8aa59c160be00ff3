// Processor detection of the main system: feature bits, logical processors
// and physical cores from the processor identification of the OS layer.
#include <cstring>

#include "core/app/sMain.h"
#include "platform/os/CpuInfo.h"

namespace {

// True only when the whole vendor text matches exactly. The buffer holds the 12 characters of a
// CPUID vendor name plus the terminator that strcmp needs.
bool cpuVendorIs(os::CpuInfo& cpu, const char* vendor) {
  char text[13];
  cpu.vendor(text);
  return std::strcmp(text, vendor) == 0;
}

}  // namespace

// Copies the brand text and skips a space that would come first or follow another space, so "  A
// B" becomes "A B". The bound n + 1 < size keeps one byte free for the terminator, so a long name
// is cut short and never overruns.
void sMain::readProcessorName(os::CpuInfo& cpu, char* out, u32 size) {
  if (!out || size == 0) return;
  out[0] = 0;
  char brand[49] = {};
  cpu.brand(brand);
  u32 n = 0;
  for (const char* p = brand; *p && n + 1 < size; ++p) {
    if (*p == ' ' && (n == 0 || out[n - 1] == ' ')) continue;
    out[n++] = *p;
  }
  out[n] = 0;
}

sMain::CpuInfo sMain::detectProcessor(os::CpuInfo& cpu) {
  CpuInfo info;
  const u32 logicalProcessors = cpu.logicalProcessorCount();
  info.mLogicalProcessorNum = logicalProcessors ? logicalProcessors : 1;
  // Without CPUID the capability bits stay 0, and the sMain constructor then stops at its SSE2
  // check.
  if (!cpu.hasCpuid()) return info;
  const u32 highest = cpu.highestLeaf();
  u32 logicalPerPackage = 1;
  if (highest > 0) {
    const os::CpuidRegs r = cpu.cpuid(1, 0);
    if (r.edx & (1u << 23)) info.mCaps |= kCpuMMX;
    // The SSE levels are nested: SSE2 is reported only along with SSE, and SSE3 only along with
    // SSE2.
    if (r.edx & (1u << 25)) {
      info.mCaps |= kCpuSSE;
      if (r.edx & (1u << 26)) {
        info.mCaps |= kCpuSSE2;
        if (r.ecx & 1u) info.mCaps |= kCpuSSE3;
      }
    }
    if (r.edx & (1u << 28)) {
      info.mbHyperThreading = true;
      logicalPerPackage = (r.ebx >> 16) & 0xFFu;
    }
  }
  // A reported count of 0 would make the modulo below divide by zero.
  if (logicalPerPackage == 0) logicalPerPackage = 1;

  u32 coresPerPackage = 1;
  if (cpuVendorIs(cpu, "GenuineIntel") && highest >= 4) {
    // The top six bits of EAX hold the core count less one, so a field of 3 means 4 cores.
    coresPerPackage = (cpu.cpuid(4, 0).eax >> 26) + 1;
  } else if (cpuVendorIs(cpu, "AuthenticAMD")) {
    const u32 highestExtended = cpu.highestExtendedLeaf();
    if (highestExtended != 0) {
      const os::CpuidRegs r = cpu.cpuid(0x80000001u, 0);
      if (r.edx & (1u << 23)) info.mCaps |= kCpuMMX;
      if (r.edx & (1u << 22)) info.mCaps |= kCpuMMXExt;
      if (r.edx & (1u << 31)) {
        info.mCaps |= kCpu3DNow;
        if (r.edx & (1u << 30)) info.mCaps |= kCpu3DNowExt;
      }
      if (highestExtended >= 0x80000008u) {
        coresPerPackage = (cpu.cpuid(0x80000008u, 0).ecx & 0xFFu) + 1;
        if (r.ecx & 1u) logicalPerPackage = coresPerPackage;
      }
    }
  }

  const u32 logical = info.mLogicalProcessorNum;
  // Scales cores by the number of packages: 16 logical processors at 8 per package with 4 cores
  // each give 16 / 8 * 4 = 8. A count that does not divide evenly, such as 6 at 8 per package,
  // leaves mCoreNum at 1.
  if (logicalPerPackage == logical) info.mCoreNum = coresPerPackage;
  else if (logical % logicalPerPackage == 0) info.mCoreNum = logical / logicalPerPackage * coresPerPackage;
  return info;
}
