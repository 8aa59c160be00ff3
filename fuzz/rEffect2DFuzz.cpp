// Fuzz target: 2D effects ("e2d"); an accepted file saves back to the bytes
// it read (but for the header's zero words), every entry's reference blocks
// are asked for through the checked accessor, and a unit builds from it.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffect2D.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/uEffect2D.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffect2D effect;
  if (!fuzz::loadInput(effect, data, size)) return 0;
  u32 sum = 0;
  for (u32 e = 0; e < effect.getListNum(); ++e)
    for (u32 slot = 0; slot < 4; ++slot)
      if (const u8* block = effect.blockAt(effect.getReference(e, slot), 16)) sum += block[15];
  (void)sum;
  // A unit's build checks every block, curve and animation record its entries
  // read before it reads them.
  static sEffectVFR* effects = new sEffectVFR;
  (void)effects;
  {
    uEffect2D unit;
    unit.setEffect2D(&effect);
    unit.move();
    unit.setEffect2D(nullptr);
  }
  ZeMemoryStream written;
  if (!effect.save(&written)) __builtin_trap();
  const std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != rEffect2D::kHeaderSize + effect.getDataSize()) __builtin_trap();
  // The header's three zero words are written as zeros whatever was read.
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != (i >= 20 && i < 32 ? 0 : data[i])) __builtin_trap();
  return 0;
}
