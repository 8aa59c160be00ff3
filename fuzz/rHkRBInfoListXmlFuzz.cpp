// Fuzz target: editable rigid-body info lists ("hri.xml"); an accepted list
// is saved, loads again with as many entries, and converts to the binary form.
#include "fuzz/FuzzDocument.h"
#include "game/flow/physics/rHkRBInfoListXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<rHkRBInfoListXml>(data, size, false, [](rHkRBInfoListXml& a, rHkRBInfoListXml& b) {
    if (a.getInfoNum() != b.getInfoNum()) __builtin_trap();
    ZeMemoryStream binary;
    if (!a.convert(&binary, 0)) __builtin_trap();
  });
  return 0;
}
