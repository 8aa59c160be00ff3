// Reads of the effect set data's records, which keep no alignment.
#pragma once

#include <cstring>

#include "core/ZeTypes.h"

namespace effectset {

template <class T>
T field(const u8* record, u32 at) {
  T v;
  std::memcpy(&v, record + at, sizeof v);
  return v;
}

constexpr u64 roundUp16(u64 n) { return (n + 15) & ~u64(15); }

}  // namespace effectset
