// Fuzz target: state-machine resources ("fsm"); see fuzz/FuzzFsm.h.
#include "fuzz/FuzzFsm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIFSM resource;
  if (fuzz::loadInput(resource, data, size)) fuzz::exerciseFsm(resource);
  return 0;
}
