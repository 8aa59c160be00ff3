// Writer of the GL backend's shader blob (layout in platform/gpu/GlShaderBlob.h).
#include "tools/shaderpack/GlBlobWriter.h"

#include <algorithm>
#include <cstring>

namespace glBlobWriter {

namespace {

// put32 stores the lowest byte first, so the blob begins with the bytes 47 57 47 4C.
constexpr u32 kMagic = 0x4C475747;  // "GWGL"
constexpr u16 kVersion = 1;

void put32(std::vector<u8>& out, u32 v) {
  for (u32 i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}
// A name in a fixed field, zero-padded (cut to leave its terminator).
void putName(std::vector<u8>& out, const std::string& name, size_t field) {
  // In a field of 32, a name of 40 characters is cut to 31 and gets one zero; a name of 5 gets 27.
  const size_t n = std::min(name.size(), field - 1);
  out.insert(out.end(), name.begin(), name.begin() + std::ptrdiff_t(n));
  out.insert(out.end(), field - n, 0);
}

}  // namespace

// No table offsets are stored: each position follows from the counts before it. The header takes
// 48 bytes, so with one block (40 bytes) and one sampler (36) the source starts at 124.
std::vector<u8> build(const Blob& blob) {
  std::vector<u8> out;
  put32(out, kMagic);
  out.push_back(u8(kVersion));
  out.push_back(u8(kVersion >> 8));
  out.push_back(blob.stage);
  // Each count has one byte, so a list may hold at most 255 entries.
  out.push_back(u8(blob.blocks.size()));
  out.push_back(u8(blob.samplers.size()));
  out.push_back(u8(blob.inputs.size()));
  out.push_back(u8(blob.varyings.size()));
  out.push_back(0);
  // The length includes the zero pushed after the source.
  put32(out, u32(blob.source.size() + 1));
  putName(out, blob.technique, 32);
  for (const Block& b : blob.blocks) {
    putName(out, b.name, 32);
    out.insert(out.end(), {u8(b.slot), 0, 0, 0});
    put32(out, b.size);
  }
  for (const Sampler& s : blob.samplers) {
    putName(out, s.name, 32);
    out.insert(out.end(), {u8(s.texture), u8(s.sampler), 0, 0});
  }
  for (const Input& in : blob.inputs) {
    putName(out, in.semantic, 16);
    out.insert(out.end(), {u8(in.index), u8(in.location), 0, 0});
  }
  for (const std::string& v : blob.varyings) putName(out, v, 32);
  out.insert(out.end(), blob.source.begin(), blob.source.end());
  out.push_back(0);
  return out;
}

}  // namespace glBlobWriter
