// Fuzz target: editable look-at tuning ("nck.xml"); an accepted document is
// saved, loads again and converts to the binary form, which loads as "nck".
#include "fuzz/FuzzDocument.h"
#include "game/pawn/adjust/rNeckXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<rNeckXml>(data, size, false, [](rNeckXml& a, rNeckXml& b) {
    if (a.mbUseBodyInterp != b.mbUseBodyInterp) __builtin_trap();
    ZeMemoryStream binary;
    if (!a.convert(&binary, 0)) __builtin_trap();
    rNeck native;
    if (!fuzz::loadInput(native, binary.getBuffer(), binary.tell())) __builtin_trap();
  });
  return 0;
}
