// Fuzz target: editable area-hit camera lists ("ahc.xml"); an accepted list
// answers every entry, saves, and loads again with as many entries, and the
// binary list it writes through the lent temporary loads with as many.
#include "fuzz/FuzzAreaHit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"one_entry.ahc.xml", fuzz::sampleCameras<rAHCameraXml>()}}; });
  fuzz::documentRoundTrip<rAHCameraXml>(data, size, false, [](rAHCameraXml& a, rAHCameraXml& b) {
    if (a.getCameraNum() != b.getCameraNum()) __builtin_trap();
    fuzz::touchCameras(a);
    fuzz::checkNativeForm<rAHCamera>(a, [&a](rAHCamera& binary) {
      if (binary.getCameraNum() != a.getCameraNum()) __builtin_trap();
      fuzz::touchCameras(binary);
    });
    fuzz::touchCameras(a);  // the lent entries came back
  });
  return 0;
}
