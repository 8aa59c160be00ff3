// Little-endian fields written into a file image a test builds by hand.
#pragma once

#include <cstring>
#include <vector>

#include "core/ZeTypes.h"

namespace bytefields {

inline void putU32(std::vector<u8>& bytes, u32 at, u32 v) { std::memcpy(&bytes[at], &v, 4); }

}  // namespace bytefields
