// Fuzz target: shape trees (rObjAdj); answered as fuzz/FuzzStageFormats.h says.
#include "fuzz/FuzzStageFormats.h"
#include "game/flow/script/resource/rObjAdj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::shapeTreeInput<rObjAdj>(data, size);
}
