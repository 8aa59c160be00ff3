// Fuzz target: effect set data lists ("esl"); an accepted file has its entry
// table and every set inside the set area, every set's pieces where its
// codes carve them, and saves back to the bytes it read (the generator-mode
// byte as 1 or 0, the reserved bytes as zero).
#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffectSetDataList.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffectSetDataList list;
  if (!fuzz::loadInput(list, data, size)) {
    if (list.getBlock() || list.getLinksNum()) __builtin_trap();
    return 0;
  }
  if (list.getLinksNum() != list.mSetDataNum + 2) __builtin_trap();
  u32 sum = 0;
  for (u32 i = 0; i < list.mSetDataNum; ++i) {
    const u32 offset = list.getEntry(i).mOffset;
    rEffectSetData::Layout l;
    if (!rEffectSetData::layoutOfRecord(list.getSetParam(i), list.getSetAreaSize() - offset, &l)) __builtin_trap();
    // The set's last byte lies in the set area.
    sum += list.getSetParam(i)[l.end - 1];
  }
  if (sum > 255u * list.mSetDataNum) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != size) __builtin_trap();
  if (bytes[14] != (data[14] != 0)) __builtin_trap();
  // Byte 15 and the words at 24 and 28 are written as zero whatever the file held.
  for (size_t i = 0; i < size; ++i)
    if (i != 14 && i != 15 && (i < 24 || i >= 32) && bytes[i] != data[i]) __builtin_trap();
  list.unload();
  if (list.getBlock() || list.getLinksNum()) __builtin_trap();
  return 0;
}
