// Fuzz target: editable directional sets ("sds.xml") naming directional
// curves in the fuzz resource root; an accepted set is saved and loads again
// with as many entries, and the binary form it writes loads as a directional
// set that is evaluated for every entry.
#include "fuzz/FuzzSoundDocument.h"
#include "sound/rSoundDirectionalSetXml.h"

namespace {

std::vector<u8> sampleDirectionalSet() {
  fuzz::DocumentRoot& root = fuzz::DocumentRoot::get();
  cResource* curve = root.load(&rSoundDirectionalCurveXml::DTI, fuzz::kSoundFacingPath);
  rSoundDirectionalSetXml set;
  set.addEntry(1, curve);
  set.addEntry(4, nullptr);
  root.release(curve);
  return fuzz::savedOrEmpty(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::soundDocumentRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.sds.xml", sampleDirectionalSet()}}; });
  fuzz::documentRoundTrip<rSoundDirectionalSetXml>(
      data, size, false, [](rSoundDirectionalSetXml& a, rSoundDirectionalSetXml& b) {
        if (a.getEntryListNum() != b.getEntryListNum()) __builtin_trap();
        fuzz::checkNativeForm<rSoundDirectionalSet>(a, [](rSoundDirectionalSet& binary) {
          for (u32 i = 0; i < binary.getReferenceNum() && i < 256; ++i)
            for (f32 x : {-1.0f, 0.0f, 0.5f, 1.0f}) binary.evaluate(binary.getReferences()[i].mID, x);
        });
      });
  return 0;
}
