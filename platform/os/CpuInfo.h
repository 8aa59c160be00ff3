// Processor identification standing in for the CPUID instruction and
// GetSystemInfo. Code asks `os::cpuInfo()`; tests install a ScriptedCpuInfo.
#pragma once

#include <map>
#include <utility>

#include "platform/os/OsTypes.h"

namespace os {

struct CpuidRegs {
  u32 eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class CpuInfo {
public:
  virtual ~CpuInfo() = default;
  // Whether the identification instruction exists at all.
  virtual bool hasCpuid() = 0;
  // One leaf of the instruction (zeros for a leaf above the highest one).
  virtual CpuidRegs cpuid(u32 leaf, u32 subLeaf = 0) = 0;
  // Logical processors the system runs on.
  virtual u32 logicalProcessorCount() = 0;

  // Derived from the leaves above.
  u32 highestLeaf();
  u32 highestExtendedLeaf();  // 0 when there are no extended leaves
  void vendor(char out[13]);  // "GenuineIntel", "AuthenticAMD", ...; "" without cpuid
  void brand(char out[49]);   // the processor's name string, "" when not reported
  u32 featureEdx();           // leaf 1 EDX (0 without leaf 1)
  u32 featureEcx();           // leaf 1 ECX
  bool hasSse2() { return featureEdx() & (1u << 26); }
};

// The processor in use (the host's unless a test installed another).
CpuInfo& cpuInfo();
// Installs a processor description; null goes back to the host. The caller keeps ownership.
void setCpuInfo(CpuInfo* info);

class HostCpuInfo final : public CpuInfo {
public:
  bool hasCpuid() override;
  CpuidRegs cpuid(u32 leaf, u32 subLeaf) override;
  u32 logicalProcessorCount() override;
  static HostCpuInfo& instance();
};

// A processor made of the leaves a test sets; every other leaf reads as zeros.
class ScriptedCpuInfo final : public CpuInfo {
public:
  bool hasCpuid() override { return mbHasCpuid; }
  CpuidRegs cpuid(u32 leaf, u32 subLeaf) override;
  u32 logicalProcessorCount() override { return mLogicalProcessors; }

  void setHasCpuid(bool has) { mbHasCpuid = has; }
  void setLeaf(u32 leaf, u32 subLeaf, CpuidRegs regs) { mLeaves[{leaf, subLeaf}] = regs; }
  void setLogicalProcessorCount(u32 count) { mLogicalProcessors = count; }
  // Leaf 0 with the vendor text and highest leaf; extended leaf 0x80000000 too.
  void setVendor(const char* vendor, u32 highestLeaf, u32 highestExtendedLeaf);
  // The name string in leaves 0x80000002 to 0x80000004.
  void setBrand(const char* brand);

private:
  std::map<std::pair<u32, u32>, CpuidRegs> mLeaves;
  u32 mLogicalProcessors = 1;
  bool mbHasCpuid = true;
};

class ScopedCpuInfo {
public:
  explicit ScopedCpuInfo(CpuInfo& info);
  ~ScopedCpuInfo();
  ScopedCpuInfo(const ScopedCpuInfo&) = delete;
  ScopedCpuInfo& operator=(const ScopedCpuInfo&) = delete;

private:
  CpuInfo* mpPrevious;
};

}  // namespace os
