// Little-endian byte writers for the sync-record tests: records written out
// by hand, field by field, to check our writers and readers against.
#pragma once

#include <cstring>
#include <vector>

#include "core/ZeTypes.h"

namespace netbytes {

using Bytes = std::vector<u8>;

inline void putU32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}
inline void putF32(Bytes& b, f32 f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  putU32(b, v);
}
inline void putU16(Bytes& b, u16 v) {
  b.push_back(u8(v));
  b.push_back(u8(v >> 8));
}

}  // namespace netbytes
