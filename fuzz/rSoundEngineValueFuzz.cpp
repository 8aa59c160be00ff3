// Fuzz target: engine sound values ("egv"); an accepted table answers every
// value and nothing past its count.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundEngineValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundEngineValue table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  f32 sum = 0.0f;
  for (u32 n = 0; n < table.getValueCount(); ++n)
    sum += table.getValue(n)->mValueX + table.getValue(n)->mValueY;
  (void)sum;
  if (table.getValue(table.getValueCount()) != nullptr) __builtin_trap();
  return 0;
}
