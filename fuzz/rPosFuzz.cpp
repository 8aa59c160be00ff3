// Fuzz target: position lists ("pos"); an accepted list answers every record
// and its pose matrix, saves, and loads again with as many records.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rPos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rPos list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  f32 sum = 0;
  for (u32 n = 0; n < list.getPosNum(); ++n)
    if (const cPos* pos = list.getPos(n)) sum += pos->getMatrix().m[2].y;
  (void)sum;
  if (list.getPos(list.getPosNum()) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rPos copy;
  if (!copy.load(&again) || copy.getPosNum() != list.getPosNum()) __builtin_trap();
  return 0;
}
