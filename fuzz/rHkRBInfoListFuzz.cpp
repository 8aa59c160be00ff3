// Fuzz target: rigid-body info lists ("hri"); an accepted list is looked up
// for every joint, saved, and must load again to the same entries and bytes.
#include "fuzz/FuzzDocument.h"
#include "game/flow/physics/rHkRBInfoList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<rHkRBInfoList>(data, size, true, [](rHkRBInfoList& a, rHkRBInfoList& b) {
    if (a.getInfoNum() != b.getInfoNum()) __builtin_trap();
    for (u32 joint = 0; joint < 256; ++joint) a.find(joint);
  });
  return 0;
}
