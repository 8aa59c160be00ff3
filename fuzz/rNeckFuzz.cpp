// Fuzz target: look-at tuning ("nck"); an accepted document is saved and must
// load again to the same bytes with the same values, and hands them to a
// look-at controller.
#include "fuzz/FuzzDocument.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/adjust/rNeck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<rNeck>(data, size, true, [](rNeck& a, rNeck& b) {
    // Bit-equal (NaN included): the values went through the bytes unchanged.
    if (std::memcmp(&a.mEyeLimitAngUp, &b.mEyeLimitAngUp, sizeof(f32)) != 0 ||
        std::memcmp(&a.mRangeFar, &b.mRangeFar, sizeof(f32)) != 0 || a.mbInfinitySearch != b.mbInfinitySearch)
      __builtin_trap();
    cNeck neck;
    a.applyTo(&neck);
  });
  return 0;
}
