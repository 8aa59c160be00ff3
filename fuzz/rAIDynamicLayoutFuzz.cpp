// Fuzz target: dynamic layouts ("dpth"); see fuzz/FuzzAI.h.
#include "fuzz/FuzzAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIDynamicLayout layout;
  if (fuzz::loadInput(layout, data, size)) fuzz::exerciseLayout(layout);
  return 0;
}
