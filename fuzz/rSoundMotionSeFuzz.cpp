// Fuzz target: motion sound tables ("mse"); an accepted table answers every
// record, its joint and its lookup by event, and a second load replaces it.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundMotionSe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundMotionSe table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  for (u32 n = 0; n < table.getDataNum(); ++n) {
    const rSoundMotionSe::cSoundMotionSeData* record = table.getData(n);
    if (!record) continue;
    const s32 joint = record->getJointNo();
    if (joint < -1 || joint > 255) __builtin_trap();
    if (!table.findData(record->UniqueID)) __builtin_trap();
  }
  if (table.getData(table.getDataNum()) != nullptr) __builtin_trap();
  const u32 count = table.getDataNum();
  if (!fuzz::loadInput(table, data, size) || table.getDataNum() != count) __builtin_trap();
  return 0;
}
