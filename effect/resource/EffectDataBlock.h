// The owned data block of the effect resources (efa, ean, efs): "Resource"
// heap, 16-byte aligned, zero-filled before the loader copies into it; and
// the one-write save of a header and a block from a "Unit" heap image.
#pragma once

#include "core/ZeTypes.h"

class ZeStream;

class EffectDataBlock {
public:
  EffectDataBlock() = default;
  ~EffectDataBlock() { reset(); }
  EffectDataBlock(const EffectDataBlock&) = delete;
  EffectDataBlock& operator=(const EffectDataBlock&) = delete;

  // Frees the old block first; false (and no block) for a size of 0 or a
  // failed allocation.
  bool alloc(u32 size);
  void reset();
  u8* data() { return mpData; }
  const u8* data() const { return mpData; }
  u32 size() const { return mSize; }
  bool empty() const { return mpData == nullptr; }

private:
  u8* mpData = nullptr;
  u32 mSize = 0;
};

// Writes `header` then `block` with one stream write; true when the stream
// took every byte.
bool writeEffectImage(ZeStream* stream, const u8* header, u32 headerSize, const u8* block, u32 blockSize);

// Little-endian fields of the effect formats' headers and blocks.
namespace effectBytes {
inline u16 getU16(const u8* p) { return u16(p[0] | (p[1] << 8)); }
inline u32 getU32(const u8* p) {
  return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}
inline void putU16(u8* p, u32 v) { p[0] = u8(v), p[1] = u8(v >> 8); }
inline void putU32(u8* p, u32 v) {
  for (u32 i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}
}  // namespace effectBytes
