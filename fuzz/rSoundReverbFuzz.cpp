// Fuzz target: mixer preset files (rSoundReverb); an accepted file answers each
// record's setting words and nothing past its count.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundReverb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundReverb presets;
  if (!fuzz::loadInput(presets, data, size)) return 0;
  if (u64(12) + u64(presets.getDataNum()) * sizeof presets.getData(0)->mSetting > size) __builtin_trap();
  u32 sum = 0;  // wraps: the words are the file's own
  for (u32 n = 0; n < presets.getDataNum(); ++n) sum += presets.getData(n)->getSetting()[1];
  (void)sum;
  if (presets.getData(presets.getDataNum()) != nullptr) __builtin_trap();
  return 0;
}
