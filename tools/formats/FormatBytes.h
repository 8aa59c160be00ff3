// Little-endian byte building shared by the format writers.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/ZeTypes.h"

// Appends n bytes. Kept out of line: inlined into a writer's run of small
// puts, GCC 12 warns falsely (-Wstringop-overflow) on the growing vector,
// whether it grows by insert or by resize.
[[gnu::noinline]] inline void appendBytes(std::vector<u8>& out, const void* p, size_t n) {
  const size_t at = out.size();
  out.resize(at + n);
  if (n) std::memcpy(out.data() + at, p, n);
}

struct FormatBytes {
  std::vector<u8> bytes;

  u32 size() const { return u32(bytes.size()); }
  void u16At(u32 at, u16 v) { std::memcpy(&bytes[at], &v, 2); }
  void u32At(u32 at, u32 v) { std::memcpy(&bytes[at], &v, 4); }
  void putU16(u16 v) { put(&v, 2); }
  void putU32(u32 v) { put(&v, 4); }
  void putS32(s32 v) { put(&v, 4); }
  void putF32(f32 v) { put(&v, 4); }
  void put(const void* p, size_t n) { appendBytes(bytes, p, n); }
  void alignZero(u32 n) {
    while (bytes.size() % n) bytes.push_back(0);
  }
};

// Writes bytes to a file; false when it cannot.
bool writeFormatFile(const std::string& file, const std::vector<u8>& bytes);
