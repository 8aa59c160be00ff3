// Fuzz target: way points ("way"); see fuzz/FuzzAI.h.
#include "fuzz/FuzzAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIWayPoint way;
  if (fuzz::loadInput(way, data, size)) fuzz::exerciseWayPoints(way);
  return 0;
}
