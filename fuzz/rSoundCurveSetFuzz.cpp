// Fuzz target: distance curve sets, loaded from memory; when one loads, every
// entry is evaluated for each purpose and the set is written.
#include "fuzz/FuzzResource.h"
#include "sound/rSoundCurveSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundCurveSet set;
  if (!fuzz::loadInput(set, data, size)) return 0;
  for (u32 id = 0; id < set.getEntryNum() && id < 256; ++id)
    for (u32 purpose = 0; purpose < rSoundCurveSet::kPurposeNum; ++purpose)
      for (f32 distance : {0.0f, 1.0f, 250.0f, 1e9f}) set.factor(s32(id), purpose, distance);
  ZeMemoryStream out;
  set.save(&out);
  return 0;
}
