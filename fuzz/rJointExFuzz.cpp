// Fuzz target: joint extension tables (rJointEx); answered as
// fuzz/FuzzGameFormats.h says.
#include "fuzz/FuzzGameFormats.h"
#include "game/flow/script/resource/rJointEx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::jointExInput<rJointEx>(data, size);
}
