// Little-endian words of the sound file formats, read and written without
// alignment assumptions.
#pragma once

#include <cstring>
#include <vector>

#include "core/ZeTypes.h"

namespace soundbytes {
inline u32 wordAt(const u8* p) {
  u32 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
inline void putWord(std::vector<u8>& out, u32 v) {
  const u8* b = reinterpret_cast<const u8*>(&v);
  out.insert(out.end(), b, b + sizeof(v));
}
}  // namespace soundbytes
