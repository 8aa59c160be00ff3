// Fuzz target: area-hit camera lists ("ahc"); an accepted list answers every
// entry, sequence and shape, saves, and loads again with as many entries.
#include "fuzz/FuzzAreaHit.h"
#include "tools/model/PlayerSetBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] {
    return fuzz::Seeds{{"one_entry.ahc", fuzz::sampleCameras<rAHCamera>()},
                       {"player_set.ahc", playerBuild::cameraSet(0)}};
  });
  fuzz::documentRoundTrip<rAHCamera>(data, size, true, [](rAHCamera& a, rAHCamera& b) {
    if (a.getCameraNum() != b.getCameraNum()) __builtin_trap();
    fuzz::touchCameras(a);
  });
  return 0;
}
