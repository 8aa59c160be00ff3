// Fuzz target: engine sound curves (rSoundEngine); answered as
// fuzz/FuzzGameFormats.h says.
#include "fuzz/FuzzGameFormats.h"
#include "game/flow/script/resource/rSoundEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::engineInput<rSoundEngine>(data, size);
}
