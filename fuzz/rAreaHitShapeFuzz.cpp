// Fuzz target: area-hit shape lists ("ahs"); an accepted list answers every
// shape's point test, saves, and loads again with as many shapes of the same
// kinds.
#include "fuzz/FuzzAreaHit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"stage_water.ahs", stagetool::waterSet()}}; });
  fuzz::documentRoundTrip<rAreaHitShape>(data, size, true, [](rAreaHitShape& a, rAreaHitShape& b) {
    if (a.getShapeNum() != b.getShapeNum()) __builtin_trap();
    for (u32 n = 0; n <= a.getShapeNum(); ++n) {
      fuzz::touchShape(a.getShape(n));
      if (!a.getShape(n) != !b.getShape(n)) __builtin_trap();
      if (a.getShape(n) && a.getShape(n)->getType() != b.getShape(n)->getType()) __builtin_trap();
    }
  });
  return 0;
}
