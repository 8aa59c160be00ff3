// Helpers of the effect resource tests: load from bytes, save to bytes, and
// the independent script's cases.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "resource/cResource.h"

namespace effecttest {

inline bool loadBytes(cResource& resource, std::vector<u8> file) {
  ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

inline std::vector<u8> saveBytes(cResource& resource, bool* ok = nullptr) {
  ZeMemoryStream written;
  const bool saved = resource.save(&written);
  if (ok) *ok = saved;
  return saved ? writtenBytes(written) : std::vector<u8>();
}

// A case written by tools/effect/effect_layout.py.
inline std::vector<u8> layoutCase(const char* name) {
  std::ifstream in(std::string(GW_EFFECT_LAYOUT_DIR) + "/" + name, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

inline void putU32(std::vector<u8>& out, u32 v) {
  for (u32 i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}

}  // namespace effecttest
