// Fuzz target: cloth definitions ("cdf"); an accepted file answers every
// chain record, saves, and loads again to the same bytes.
#include "fuzz/FuzzCloth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] {
    return fuzz::Seeds{{"two_chains.cdf", fuzz::sampleClothWriter().build()}, {"empty.cdf", CdfWriter().build()}};
  });
  fuzz::documentRoundTrip<rCloth>(data, size, true, [](rCloth& a, rCloth& b) {
    if (a.getChainNum() != b.getChainNum()) __builtin_trap();
    fuzz::touchCloth(a);
    fuzz::touchCloth(b);
  });
  return 0;
}
