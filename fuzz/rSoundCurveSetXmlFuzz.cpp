// Fuzz target: editable distance curve sets ("scs.xml") naming curves in the
// fuzz resource root; an accepted set is saved and loads again with as many
// entries, and the binary form it writes loads as a curve set whose factors
// are read for every entry and purpose.
#include "fuzz/FuzzSoundDocument.h"
#include "sound/rSoundCurveSetXml.h"

namespace {

std::vector<u8> sampleCurveSet() {
  fuzz::DocumentRoot& root = fuzz::DocumentRoot::get();
  cResource* curve = root.load(&rSoundCurveXml::DTI, fuzz::kSoundCurvePath);
  rSoundCurveSetXml set;
  set.addEntry(0, curve, nullptr, curve);
  set.addEntry(3, nullptr, curve, nullptr);
  root.release(curve);
  return fuzz::savedOrEmpty(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::soundDocumentRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.scs.xml", sampleCurveSet()}}; });
  fuzz::documentRoundTrip<rSoundCurveSetXml>(data, size, false, [](rSoundCurveSetXml& a, rSoundCurveSetXml& b) {
    if (a.getEntryListNum() != b.getEntryListNum()) __builtin_trap();
    fuzz::checkNativeForm<rSoundCurveSet>(a, [](rSoundCurveSet& binary) {
      for (u32 id = 0; id <= binary.getEntryNum() && id < 256; ++id)
        for (u32 purpose = 0; purpose < rSoundCurveSet::kPurposeNum; ++purpose)
          for (f32 distance : {0.0f, 100.0f, 1e9f}) binary.factor(s32(id), purpose, distance);
    });
  });
  return 0;
}
