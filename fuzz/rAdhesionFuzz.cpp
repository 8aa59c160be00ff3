// Fuzz target: adhesion decal tables ("adh"); an accepted table answers every
// group and mask, saves, and loads again with as many groups.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rAdhesion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAdhesion table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  f32 sum = 0.0f;
  for (u32 group = 0; group <= rAdhesion::kGroupNum; ++group)
    for (u32 bit = 0; bit < rAdhesion::kBitNum; ++bit)
      if (const AdhesionParam* param = table.getParam(group, 1u << bit)) {
        ZeVector2 a, b;
        param->pickRandomSize(&a, &b);
        sum += param->BaseSize.mStart + a.x + b.y;
      }
  (void)sum;
  if (table.getParam(0, 0) || table.getParam(rAdhesion::kGroupNum, 1)) __builtin_trap();
  ZeMemoryStream written;
  if (!table.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rAdhesion copy;
  if (!copy.load(&again) || copy.mArray.mLength != table.mArray.mLength) __builtin_trap();
  return 0;
}
