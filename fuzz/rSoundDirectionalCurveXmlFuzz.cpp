// Fuzz target: editable directional curves ("sdc.xml"); an accepted curve is
// saved and loads again with as many points in each of its curves.
#include "fuzz/FuzzSoundDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.sdc.xml", fuzz::sampleFacingCurve()}}; });
  fuzz::documentRoundTrip<rSoundDirectionalCurveXml>(
      data, size, false, [](rSoundDirectionalCurveXml& a, rSoundDirectionalCurveXml& b) {
        for (u32 c = 0; c < rSoundDirectionalCurveXml::kCurveNum; ++c)
          if (a.mCurves[c].getElementNum() != b.mCurves[c].getElementNum()) __builtin_trap();
      });
  return 0;
}
