// Fuzz target: lot selector resources (rLotSelectorMove); answered as
// fuzz/FuzzStageFormats.h says.
#include "fuzz/FuzzStageFormats.h"
#include "game/flow/script/resource/rLotSelectorMove.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::lotSelectorMoveInput<rLotSelectorMove>(data, size);
}
