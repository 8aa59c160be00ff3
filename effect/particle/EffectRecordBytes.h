// The effect records' packed fields: records lay their fields out by byte
// offset, not always aligned for their type, so every access copies.
#pragma once

#include <cstring>

#include "core/ZeTypes.h"

namespace effectbytes {

template <class T>
T at(const u8* p, u32 offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof(T));
  return v;
}

template <class T>
void put(u8* p, u32 offset, const T& v) {
  std::memcpy(p + offset, &v, sizeof(T));
}

}  // namespace effectbytes
