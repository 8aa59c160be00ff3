// Table-driven CRC-32 (slicing by sixteen) without the final inversion.
#include "core/math/ZeCrc.h"

#include <array>
#include <cstring>

namespace {

struct CrcTables {
  std::array<std::array<u32, 256>, 16> t{};
  constexpr CrcTables() {
    for (u32 i = 0; i < 256; ++i) {
      u32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      t[0][i] = c;
    }
    for (u32 i = 0; i < 256; ++i)
      for (int s = 1; s < 16; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  }
};

// Built at compile time, so no first-call race between threads.
constexpr CrcTables kCrc{};

}  // namespace

u32 ZeCrc::hashBytes(const void* data, size_t size, u32 crc) {
  const u8* p = static_cast<const u8*>(data);
  const auto& t = kCrc.t;
  // Little-endian words: byte k of the block uses table 15 - k.
  while (size >= 16) {
    u32 w[4];
    std::memcpy(w, p, 16);
    w[0] ^= crc;
    crc = 0;
    for (int k = 0; k < 4; ++k) {
      const int base = 15 - 4 * k;
      crc ^= t[base][w[k] & 0xFF] ^ t[base - 1][(w[k] >> 8) & 0xFF] ^ t[base - 2][(w[k] >> 16) & 0xFF] ^
             t[base - 3][w[k] >> 24];
    }
    p += 16;
    size -= 16;
  }
  while (size--) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

u32 ZeCrc::hashString(const char* text) {
  return text ? hashBytes(text, std::strlen(text)) : 0xFFFFFFFFu;
}
