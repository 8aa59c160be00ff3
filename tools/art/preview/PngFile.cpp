/*
 * Turns an RGBA picture into PNG bytes in memory and can save them to disk. write() checks the
 * buffer's size and calls encode(), which appends the signature and then each chunk through
 * putChunk() to one growing vector. An empty result means that compression failed.
 */
#include "tools/art/preview/PngFile.h"

#include <zlib.h>

#include <fstream>

#include "core/math/ZeCrc.h"

namespace pngFile {
namespace {

void putBig32(std::vector<u8>* out, u32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(u8(v >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<u8>* out, const char type[4], const std::vector<u8>& data) {
  putBig32(out, u32(data.size()));
  // The CRC skips the length field, so its start is marked here, as an index because the inserts
  // may move the buffer.
  const size_t typeAt = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  putBig32(out, ~ZeCrc::hashBytes(out->data() + typeAt, out->size() - typeAt));
}

}  // namespace

std::vector<u8> encode(const std::vector<u8>& rgba, u32 width, u32 height) {
  std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<u8> header;
  putBig32(&header, width);
  putBig32(&header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
  putChunk(&out, "IHDR", header);

  // Each row starts with its filter byte (0: none).
  std::vector<u8> rows;
  rows.reserve(size_t(width * 4 + 1) * height);
  for (u32 y = 0; y < height; ++y) {
    rows.push_back(0);
    const u8* row = rgba.data() + size_t(y) * width * 4;
    rows.insert(rows.end(), row, row + size_t(width) * 4);
  }
  // compressBound() gives the worst case. compress2() takes packedSize as the room available and
  // sets it to the length used, hence the resize.
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::vector<u8> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6) != Z_OK) return {};
  packed.resize(packedSize);
  putChunk(&out, "IDAT", packed);
  putChunk(&out, "IEND", {});
  return out;
}

bool write(const std::string& path, const std::vector<u8>& rgba, u32 width, u32 height) {
  // encode() reads width x height pixels without checking, so the size must match first.
  if (rgba.size() != size_t(width) * height * 4) return false;
  const std::vector<u8> bytes = encode(rgba, width, height);
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

}  // namespace pngFile
