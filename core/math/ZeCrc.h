// The engine's string hash: class ids and resource path keys are built on it.
#pragma once

#include "core/ZeTypes.h"

class ZeCrc {
public:
  // Bitwise complement of the standard CRC-32 of the bytes of a NUL-terminated
  // text (the reflected 0xEDB88320 table from 0xFFFFFFFF, no final inversion).
  static u32 hashString(const char* text);
  // The same running value over a byte range, continuing from `crc`.
  static u32 hashBytes(const void* data, size_t size, u32 crc = 0xFFFFFFFFu);
};
