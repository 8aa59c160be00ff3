// Fuzz target: common-effect tables ("cef"); an accepted table answers every
// entry and list, saves, and loads again with as many entries.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rCommonEffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rCommonEffect table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  u32 lists = 0;
  for (u32 n = 0; n <= table.getParamNum(); ++n)
    if (const CommonEffectParam* entry = table.getParam(n)) {
      for (u32 e = 0; e < CommonEffectParam::kEffectNum; ++e) lists += entry->getEffect(e) != nullptr;
      if (entry->getEffect(CommonEffectParam::kEffectNum)) __builtin_trap();
    }
  (void)lists;
  if (table.getParam(table.getParamNum())) __builtin_trap();
  ZeMemoryStream written;
  if (!table.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rCommonEffect copy;
  if (!copy.load(&again) || copy.getParamNum() != table.getParamNum()) __builtin_trap();
  return 0;
}
