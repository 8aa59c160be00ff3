// Fuzz target: directional sets, loaded from memory; when one loads, every
// reference is evaluated across the angle and the set is written.
#include "fuzz/FuzzResource.h"
#include "sound/rSoundDirectionalSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundDirectionalSet set;
  if (!fuzz::loadInput(set, data, size)) return 0;
  for (u32 i = 0; i < set.getReferenceNum() && i < 256; ++i)
    for (f32 x : {-1.0f, 0.0f, 0.3f, 0.5f, 0.99f, 1.0f}) set.evaluate(set.getReferences()[i].mID, x);
  ZeMemoryStream out;
  set.save(&out);
  return 0;
}
