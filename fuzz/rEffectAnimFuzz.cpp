// Fuzz target: effect animation data ("ean"); an accepted file answers its
// records through the checked accessor and saves back to the bytes it read.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffectAnim.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffectAnim anim;
  if (!fuzz::loadInput(anim, data, size)) return 0;
  u32 sum = 0;
  rEffectAnim::Sequence s;
  for (u32 n = 0; anim.getSequence(n, &s); ++n) sum += s.mColumns + s.mCellWidth;
  (void)sum;
  ZeMemoryStream written;
  if (!anim.save(&written)) __builtin_trap();
  const std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != rEffectAnim::kHeaderSize + anim.getDataSize()) __builtin_trap();
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != data[i]) __builtin_trap();
  return 0;
}
