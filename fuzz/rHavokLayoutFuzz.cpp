// Fuzz target: physics layouts ("hcl.xml", "hlc.xml", "hvl.xml"); the input
// is offered to each kind, and an accepted layout saves and loads again with
// as many records.
#include "fuzz/FuzzDocument.h"
#include "game/flow/physics/rHavokConstraintLayout.h"
#include "game/flow/physics/rHavokLinkCollisionLayout.h"
#include "game/flow/physics/rHavokVertexLayout.h"

namespace {
template <class Layout>
void fuzzLayout(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<Layout>(data, size, false, [](Layout& a, Layout& b) {
    if (a.getLayoutInfoNum() != b.getLayoutInfoNum()) __builtin_trap();
  });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzLayout<rHavokConstraintLayout>(data, size);
  fuzzLayout<rHavokLinkCollisionLayout>(data, size);
  fuzzLayout<rHavokVertexLayout>(data, size);
  return 0;
}
