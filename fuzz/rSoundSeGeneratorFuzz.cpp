// Fuzz target: sound generator layouts ("seg"); an accepted layout keeps its
// counts within its entries and answers every entry and big box.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rSoundSeGenerator layout;
  if (!fuzz::loadInput(layout, data, size)) return 0;
  if (layout.mShutoutNum > layout.getLayoutNum() || layout.mReverbOfs > layout.getLayoutNum())
    __builtin_trap();
  f32 sum = 0.0f;
  for (u32 n = 0; n < layout.getLayoutNum(); ++n)
    if (const rSoundSeGenerator::LayoutBlock* b = layout.getLayoutBlock(n))
      sum += b->mSetPosC.x + b->mHeight[3];
  for (u32 n = 0; n < layout.getBigBoxNum(); ++n)
    if (const rSoundSeGenerator::BigBoxBlock* b = layout.getBigBox(n))
      sum += b->mAABB.min.y + f32(b->mUseNum);
  (void)sum;
  if (layout.getLayoutBlock(layout.getLayoutNum()) || layout.getBigBox(layout.getBigBoxNum()))
    __builtin_trap();
  return 0;
}
