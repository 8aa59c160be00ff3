// Fuzz target: chain-collision shapes ("ccl"); an accepted file holds exactly
// its shape records, and no body without shapes.
#include "fuzz/FuzzResource.h"
#include "render/chain/rChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rChainCol shapes;
  if (!fuzz::loadInput(shapes, data, size)) {
    if (shapes.getBody() || shapes.getColInfoNum()) __builtin_trap();
    return 0;
  }
  const u32 n = shapes.getColInfoNum();
  if ((n == 0) != (shapes.getBody() == nullptr)) __builtin_trap();
  if (u64(n) * sizeof(rChainCol::ColInfo) + rChainCol::kHeaderSize > size) __builtin_trap();
  f32 sum = 0;
  for (u32 i = 0; i < n; ++i) {
    const rChainCol::ColInfo* s = shapes.getColInfo(i);
    sum += s->mRadius + s->mPos[0] + s->mPos2[2] + f32(s->mKind);
  }
  (void)sum;
  if (shapes.getColInfo(n)) __builtin_trap();
  return 0;
}
