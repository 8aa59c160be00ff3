// Fuzz target: equaliser presets (rSoundEQ); answered as
// fuzz/FuzzGameFormats.h says.
#include "fuzz/FuzzGameFormats.h"
#include "game/flow/script/resource/rSoundEQ.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::presetInput<rSoundEQ>(data, size);
}
