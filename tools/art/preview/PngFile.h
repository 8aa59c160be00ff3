// PNG files of 8-bit RGBA pictures, for the tools that save what the engine
// drew (the art preview): one IDAT chunk, filter 0 on every row.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace pngFile {

// The file bytes of a width x height picture, rows top-down, 4 bytes a pixel.
std::vector<u8> encode(const std::vector<u8>& rgba, u32 width, u32 height);
// Writes encode()'s bytes to path; false when the size does not match or the
// file cannot be written.
bool write(const std::string& path, const std::vector<u8>& rgba, u32 width, u32 height);

}  // namespace pngFile
