// The reference of the benchmarks that time a load from memory: the file's
// bytes read with fread (from a memory stream), then copied to where they
// are kept.
#pragma once

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/ZeTypes.h"

// The kept copy, or an empty vector when the read fell short.
inline std::vector<u8> freadAndCopy(const std::vector<u8>& file) {
  FILE* stream = fmemopen(const_cast<u8*>(file.data()), file.size(), "rb");
  std::vector<u8> read(file.size());
  if (!stream || std::fread(read.data(), 1, read.size(), stream) != read.size()) read.clear();
  if (stream) std::fclose(stream);
  std::vector<u8> kept(read.size());
  if (!read.empty()) std::memcpy(kept.data(), read.data(), read.size());
  return kept;
}
