// Fuzz target: area-hit effect lists ("aef"); an accepted list answers every
// entry, its shape and its effects, saves, and loads again with as many
// entries.
#include "fuzz/FuzzAreaHit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"stage_areas.aef", stagetool::areaEffectList()}}; });
  fuzz::documentRoundTrip<rAHEffect>(data, size, true, [](rAHEffect& a, rAHEffect& b) {
    if (a.getEffectNum() != b.getEffectNum()) __builtin_trap();
    fuzz::touchEffects(a);
  });
  return 0;
}
