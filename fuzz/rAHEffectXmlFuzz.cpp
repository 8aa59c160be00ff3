// Fuzz target: editable area-hit effect lists ("aef.xml"); an accepted list
// answers every entry, saves, and loads again with as many entries, and the
// binary list it writes from its copy loads with as many.
#include "fuzz/FuzzAreaHit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"stage_areas.aef.xml", fuzz::stageEffectsXml()}}; });
  fuzz::documentRoundTrip<rAHEffectXml>(data, size, false, [](rAHEffectXml& a, rAHEffectXml& b) {
    if (a.getEffectNum() != b.getEffectNum()) __builtin_trap();
    fuzz::touchEffects(a);
    fuzz::checkNativeForm<rAHEffect>(a, [&a](rAHEffect& binary) {
      if (binary.getEffectNum() != a.getEffectNum()) __builtin_trap();
      fuzz::touchEffects(binary);
    });
  });
  return 0;
}
