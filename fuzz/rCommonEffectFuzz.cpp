// Fuzz target: common-effect tables ("cef"); an accepted table answers every
// entry and list, saves, and loads again with as many entries.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzCommonEffect.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rCommonEffect table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  fuzz::answerCommonEffects(table);
  ZeMemoryStream written;
  if (!table.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rCommonEffect copy;
  if (!copy.load(&again) || copy.getParamNum() != table.getParamNum()) __builtin_trap();
  return 0;
}
