// Fuzz target: shape trees (rHit); answered as fuzz/FuzzStageFormats.h says.
#include "fuzz/FuzzStageFormats.h"
#include "game/flow/script/resource/rHit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::shapeTreeInput<rHit>(data, size);
}
