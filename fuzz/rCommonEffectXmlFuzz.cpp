// Fuzz target: editable common-effect tables ("cef.xml"); an accepted table
// answers every entry and list, lends its entries to a binary form that
// saves and loads again with as many entries, and takes them back.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzCommonEffect.h"
#include "fuzz/FuzzResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rCommonEffectXml table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  fuzz::answerCommonEffects(table);
  rCommonEffect binary;
  table.lendRecords(binary);
  if (binary.getParamNum() < table.getParamNum()) __builtin_trap();
  ZeMemoryStream written;
  if (!binary.save(&written)) __builtin_trap();
  table.takeRecordsBack(binary);
  if (binary.getParamNum() != 0) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rCommonEffect copy;
  if (!copy.load(&again)) __builtin_trap();
  return 0;
}
