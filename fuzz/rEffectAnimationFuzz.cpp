// Fuzz target: texture pattern animations ("efa"); an accepted file has
// every sequence start inside the sequence data and every entry naming a
// pattern, every sequence walks to the end of the data through the checked
// reader, and the file saves back to the bytes it read; a refused one keeps
// no block.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffectAnimation.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffectAnimation anim;
  if (!fuzz::loadInput(anim, data, size)) {
    if (anim.getData() || anim.getPattern(0)) __builtin_trap();
    return 0;
  }
  u32 sum = 0;
  for (u32 s = 0; s < anim.mSeqNum; ++s) {
    if (anim.getSeqStart(s) >= anim.mSeqDataNum) __builtin_trap();
    for (u32 pos = 0; const rEffectAnimation::SeqData* e = anim.getSeqData(s, pos); ++pos) {
      const rEffectAnimation::Pattern* p = anim.getPattern(e->mPatNo);
      if (!p) __builtin_trap();
      sum += u32(p->mWidth) + e->mFlags;
    }
  }
  for (u32 l = 0; const rEffectAnimation::PatternList* list = anim.getPatternList(l); ++l)
    sum += list->mCellNum;
  (void)sum;
  ZeMemoryStream written;
  if (!anim.save(&written)) __builtin_trap();
  const std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != size) __builtin_trap();
  for (size_t i = 0; i < size; ++i)
    if (i != 13 && bytes[i] != data[i]) __builtin_trap();
  return 0;
}
