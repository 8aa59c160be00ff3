// Fuzz target: path lists (rPathListXml); answered as fuzz/FuzzStageFormats.h says.
#include "fuzz/FuzzStageFormats.h"
#include "game/flow/script/resource/rPathList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::pathListInput<rPathListXml>(data, size);
}
