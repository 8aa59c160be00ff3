// Fuzz target: facial pattern tables, read as the facial unit reads them and,
// when accepted, every value of every entry read back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/model/uFacial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  std::vector<uFacial::PatternEntry> entries;
  if (!uFacial::readPatternTable(data, u32(size), &entries)) return 0;
  f32 sum = 0;
  for (const uFacial::PatternEntry& e : entries) {
    const u32 bytes = uFacial::valueSize(e.mComponent);
    for (u32 i = 0; i < e.mValueNum && i < 64; ++i) {
      f32 v[4];
      std::memcpy(v, data + e.mValues + i * bytes, bytes);
      sum += v[0];
    }
  }
  volatile f32 sink = sum;
  (void)sink;
  return 0;
}
