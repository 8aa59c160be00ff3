// Fuzz target: position evaluation function lists ("pef"); see fuzz/FuzzAI.h.
#include "fuzz/FuzzAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIPositionEvaluationFuncList resource;
  if (fuzz::loadInput(resource, data, size)) fuzz::exerciseFuncList(resource);
  return 0;
}
