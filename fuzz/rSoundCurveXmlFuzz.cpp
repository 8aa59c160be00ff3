// Fuzz target: editable distance curves ("scv.xml"); an accepted curve is
// saved and loads again with as many points in each of its curves.
#include "fuzz/FuzzSoundDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.scv.xml", fuzz::sampleSoundCurve()}}; });
  fuzz::documentRoundTrip<rSoundCurveXml>(data, size, false, [](rSoundCurveXml& a, rSoundCurveXml& b) {
    for (u32 c = 0; c < rSoundCurveXml::kCurveNum; ++c)
      if (a.mCurves[c].getElementNum() != b.mCurves[c].getElementNum()) __builtin_trap();
  });
  return 0;
}
