// Table-driven CRC-32 (slicing by eight) without the final inversion.
#include "core/ZeCrc.h"

#include <array>
#include <cstring>

namespace {

// Folds bytes into a running CRC-32 through tables the constructor fills; passing a result back in
// as crc continues it over the next piece of data.
struct CrcTables {
  std::array<std::array<u32, 256>, 8> t{};
  constexpr CrcTables() {
    for (u32 i = 0; i < 256; ++i) {
      u32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      t[0][i] = c;
    }
    // t[s][i] is byte i followed by s zero bytes, so eight lookups replace eight single steps.
    for (u32 i = 0; i < 256; ++i)
      for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  }
};

// Built at compile time, so no first-call race between threads.
constexpr CrcTables kCrc{};

}  // namespace

u32 ZeCrc::hashBytes(const void* data, size_t size, u32 crc) {
  const u8* p = static_cast<const u8*>(data);
  const auto& t = kCrc.t;
  while (size >= 8) {
    u32 lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    // Only the first four bytes meet the old crc; lo must hold p[0] in its low byte, as a
    // little-endian load gives.
    lo ^= crc;
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    size -= 8;
  }
  while (size--) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

u32 ZeCrc::hashString(const char* text) {
  return text ? hashBytes(text, std::strlen(text)) : 0xFFFFFFFFu;
}
