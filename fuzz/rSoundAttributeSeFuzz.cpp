// Fuzz target: attribute sound tables ("ase"); an accepted table answers
// every record's requests and resources, and a second load replaces it.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundMotionSe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundAttributeSe table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  u32 sum = 0;  // wraps: the numbers are the file's own
  for (u32 n = 0; n <= table.getDataNum(); ++n) {
    for (u32 kind = 0; kind <= rSoundAttributeSe::kKindNum; ++kind) sum += table.getSeReqId(n, kind);
    sum += table.getRequestResource(n) ? 1u : 0u;
  }
  (void)sum;
  if (table.getSeReqId(table.getDataNum(), 0) != 0) __builtin_trap();
  const u32 count = table.getDataNum();
  if (!fuzz::loadInput(table, data, size) || table.getDataNum() != count) __builtin_trap();
  return 0;
}
