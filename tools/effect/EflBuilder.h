// The effect list ("efl") builder: the entry table, the blocks behind it
// (each on a 16-byte boundary) and their fields, paths and curves.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace effectkit {

class EflBuilder {
public:
  // The entry table's size is fixed first: the blocks follow it.
  explicit EflBuilder(u32 entryNum);

  static u32 typed(u32 offset, u32 kind) { return (offset << 8) | (kind & 0xFF); }
  // A zeroed block of `size` bytes; its offset from the data's start.
  u32 addBlock(u32 size);
  void setEntry(u32 entry, u32 generator, u32 particle, u32 fade, u32 move);
  void putU16(u32 at, u16 v);
  void putU32(u32 at, u32 v);
  void putF32(u32 at, f32 v);
  // A 64-byte path field at `at` (the text cut to 63 bytes).
  void putPath(u32 at, const char* path);
  void putBytes(u32 at, const std::vector<u8>& bytes);
  std::vector<u8>& data() { return mData; }

  // Header (reserved word 0) and data.
  std::vector<u8> build() const;

  f32 mBaseFps = 60.0f;
  u32 mUnitGeneratorType = 0;
  u32 mUnitMoveType = 0;
  u32 mListNum = 0;

private:
  std::vector<u8> mData;
};

// A valid empty list: no entries, 16 zero data bytes.
std::vector<u8> emptyList();
// Two entries over shared blocks: a standard particle with paths, curves of
// every key kind in its block, a move block with a child block, and the
// unit-generator words.
std::vector<u8> sampleList();

}  // namespace effectkit
