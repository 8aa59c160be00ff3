// Fuzz target: stage start positions ("stp"); an accepted document saves and
// loads again with as many records, each giving its four vectors.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rStartPos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rStartPos positions;
  if (!fuzz::loadInput(positions, data, size)) return 0;
  ZeVector4 v[4] = {};
  for (u32 n = 0; n < positions.getInfoNum(); ++n)
    if (!positions.getInfo(n, v)) __builtin_trap();
  ZeMemoryStream written;
  if (!positions.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rStartPos copy;
  if (!copy.load(&again) || copy.getInfoNum() != positions.getInfoNum()) __builtin_trap();
  return 0;
}
