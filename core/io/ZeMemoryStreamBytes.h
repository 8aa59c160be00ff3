// The bytes written so far to a memory stream, as a vector: the form the
// writers, fuzz targets and tests pass documents around in.
#pragma once

#include <vector>

#include "core/io/ZeMemoryStream.h"

inline std::vector<u8> writtenBytes(ZeMemoryStream& stream) {
  const u8* data = stream.getBuffer();
  return data ? std::vector<u8>(data, data + stream.tell()) : std::vector<u8>();
}
