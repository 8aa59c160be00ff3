// The scripted processor for tests: leaves come from a table.
#include <algorithm>
#include <cstring>

#include "platform/os/CpuInfo.h"

namespace os {

// Answers processor queries from the mLeaves table, keyed by leaf and subleaf together; a pair
// without an entry gets a default-made CpuidRegs. setVendor and setBrand pack text into registers
// and store the result through setLeaf.
CpuidRegs ScriptedCpuInfo::cpuid(u32 leaf, u32 subLeaf) {
  auto found = mLeaves.find({leaf, subLeaf});
  return found == mLeaves.end() ? CpuidRegs{} : found->second;
}

void ScriptedCpuInfo::setVendor(const char* vendor, u32 highestLeaf, u32 highestExtendedLeaf) {
  char text[12] = {};
  std::memcpy(text, vendor, std::min<size_t>(std::strlen(vendor), sizeof text));
  CpuidRegs leaf0;
  leaf0.eax = highestLeaf;
  // The text goes to ebx, edx, ecx in that order, as the CPUID instruction returns it:
  // "ABCDEFGHIJKL" puts "ABCD" in ebx, "EFGH" in edx and "IJKL" in ecx.
  std::memcpy(&leaf0.ebx, text, 4);
  std::memcpy(&leaf0.edx, text + 4, 4);
  std::memcpy(&leaf0.ecx, text + 8, 4);
  setLeaf(0, 0, leaf0);
  CpuidRegs extended;
  extended.eax = highestExtendedLeaf;
  setLeaf(0x80000000u, 0, extended);
}

void ScriptedCpuInfo::setBrand(const char* brand) {
  char text[48] = {};
  // At most 47 characters are taken, so the last of the 48 bytes stays zero and ends the text.
  std::memcpy(text, brand, std::min<size_t>(std::strlen(brand), sizeof text - 1));
  for (u32 i = 0; i < 3; ++i) {
    CpuidRegs r;
    std::memcpy(&r.eax, text + i * 16, 4);
    std::memcpy(&r.ebx, text + i * 16 + 4, 4);
    std::memcpy(&r.ecx, text + i * 16 + 8, 4);
    std::memcpy(&r.edx, text + i * 16 + 12, 4);
    setLeaf(0x80000002u + i, 0, r);
  }
}

}  // namespace os
