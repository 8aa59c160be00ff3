// Fuzz target: reverb presets (rSoundReverb); answered as
// fuzz/FuzzGameFormats.h says.
#include "fuzz/FuzzGameFormats.h"
#include "game/flow/script/resource/rSoundReverb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::presetInput<rSoundReverb>(data, size);
}
