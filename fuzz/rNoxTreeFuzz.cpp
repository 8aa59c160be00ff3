// Fuzz target: shape trees (rNoxTree); answered as fuzz/FuzzStageFormats.h says.
#include "fuzz/FuzzStageFormats.h"
#include "game/flow/script/resource/rNoxTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::shapeTreeInput<rNoxTree>(data, size);
}
