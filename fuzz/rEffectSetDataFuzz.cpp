// Fuzz target: effect set data ("esd"); an accepted file has every piece
// inside its block where the record's own codes carve it, every path it
// uses terminated, and saves back to the bytes it read (the reserved ones as zero).
#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffectSetData.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffectSetData set;
  if (!fuzz::loadInput(set, data, size)) {
    if (set.getElementParam() || set.mParamBuffSize) __builtin_trap();
    return 0;
  }
  const u8* record = set.getElementParam();
  rEffectSetData::Layout l;
  // The element code carves from the record: it must land on the loader's pieces.
  if (!rEffectSetData::layoutOfRecord(record, set.mParamBuffSize, &l) || l.end != set.mParamBuffSize) __builtin_trap();
  if (set.getSpawnOffsets() != record + l.spawn) __builtin_trap();
  if (set.getKeyBlockB() && set.getKeyBlockB() != record + l.keyB) __builtin_trap();
  size_t touched = 0;
  if (const u32 at = rEffectSetData::primaryPath(record)) touched += std::strlen(reinterpret_cast<const char*>(record + at));
  if (const u8* textures = set.getTextureGroups())
    for (u32 i = 0; i < 3u * record[rEffectSetData::kRecTextureGroupNum]; ++i)
      touched += std::strlen(reinterpret_cast<const char*>(textures + 64 * i));
  // Keeps the reads of the paths.
  if (touched > set.mParamBuffSize) __builtin_trap();
  ZeMemoryStream written;
  if (!set.save(&written)) __builtin_trap();
  const std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != size) __builtin_trap();
  // Bytes 13-15 and the words at 24 and 28 are written as zero whatever the file held.
  for (size_t i = 0; i < size; ++i)
    if ((i < 13 || i >= 16) && (i < 24 || i >= 32) && bytes[i] != data[i]) __builtin_trap();
  set.unload();
  if (set.getElementParam()) __builtin_trap();
  return 0;
}
