// Fuzz target: stage placement lists ("lot"); an accepted list answers every
// entry and its record's name, saves, and loads again with as many entries.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rLayout list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  for (u32 n = 0; n < list.getSetInfoCount(); ++n)
    if (const rLayout::SetInfo* entry = list.getSetInfo(n)) (void)entry->getName();
  if (list.getSetInfo(list.getSetInfoCount()) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayout copy;
  if (!copy.load(&again) || copy.getSetInfoCount() != list.getSetInfoCount()) __builtin_trap();
  return 0;
}
