// Fuzz target: lot selector resources (rLotSelectorXml); answered as
// fuzz/FuzzStageFormats.h says.
#include "fuzz/FuzzStageFormats.h"
#include "game/flow/script/resource/rLotSelector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::lotSelectorInput<rLotSelectorXml>(data, size);
}
