// Fuzz target: reverb slot maps ("rvt"); an accepted map answers every unit
// and -1 past the fourth.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundReverbTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundReverbTable table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  s32 sum = 0;
  for (u32 unit = 0; unit < rSoundReverbTable::kUnitNum; ++unit) sum += table.getIndex(unit);
  (void)sum;
  if (table.getIndex(rSoundReverbTable::kUnitNum) != -1) __builtin_trap();
  return 0;
}
