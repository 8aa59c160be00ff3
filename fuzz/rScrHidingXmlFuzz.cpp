// Fuzz target: editable screen-hiding lists ("smh.xml"); an accepted list
// saves and loads again with as many areas and lists, and the binary list it
// writes loads with as many.
#include "fuzz/FuzzDocument.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "tools/stage/StageScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] {
    return fuzz::Seeds{{"courtyard.smh.xml", stagetool::courtyardScreenHidingXml()}};
  });
  fuzz::documentRoundTrip<rScrHidingXml>(data, size, false, [](rScrHidingXml& a, rScrHidingXml& b) {
    if (a.getAreaNum() != b.getAreaNum() || a.getListNum() != b.getListNum()) __builtin_trap();
    fuzz::checkNativeForm<rScrHiding>(a, [&a](rScrHiding& binary) {
      if (binary.getAreaNum() != a.getAreaNum() || binary.getListNum() != a.getListNum()) __builtin_trap();
    });
  });
  return 0;
}
