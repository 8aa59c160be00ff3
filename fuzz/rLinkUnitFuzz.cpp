// Fuzz target: stage link-unit lists ("lku"); an accepted list answers every
// record, saves, and loads again with as many records.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/cLinkUnit.h"
#include "game/flow/script/resource/rLinkUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rLinkUnit list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  for (u32 n = 0; n < list.getRecordNum(); ++n)
    if (cLinkUnit* link = list.getLinkUnit(n)) (void)link->offer(nullptr);
  if (list.getLinkUnit(list.getRecordNum()) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLinkUnit copy;
  if (!copy.load(&again) || copy.getRecordNum() != list.getRecordNum()) __builtin_trap();
  return 0;
}
