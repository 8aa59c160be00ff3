// Fuzz target: interface id-map lists ("idm"). An accepted list answers
// every map and entry, saves, and loads again with as many maps and entries.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/interface/base/sId.h"

namespace {

// Maps and entries are known by their numbers: a document may leave places
// empty, and they stay empty. Answers the entries held.
u64 countEntries(const sId::rIdMapList& list) {
  u64 entries = 0;
  for (u32 n = 0; n < list.getMapCount(); ++n) {
    const sId::Map* map = list.getMap(s32(n));
    if (!map) continue;
    for (u32 i = 0; i < map->getEntryCount(); ++i) entries += map->getEntry(s32(i)) != nullptr;
    if (map->getEntry(s32(map->getEntryCount())) != nullptr) __builtin_trap();
  }
  if (list.getMap(s32(list.getMapCount())) != nullptr) __builtin_trap();
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sId::rIdMapList list;
  if (!fuzz::loadInput(list, data, size)) return 0;
  const u64 entries = countEntries(list);
  ZeMemoryStream written;
  if (!list.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  sId::rIdMapList copy;
  if (!copy.load(&again) || copy.getMapCount() != list.getMapCount() || countEntries(copy) != entries)
    __builtin_trap();
  return 0;
}
