// Fuzz target: a player's 24 saved inventory entries (44 bytes each, as the
// save image holds them) restored into an inventory; what was accepted is
// written back and restored again alike (but for the hand-only item of slot
// 10, which a restore drops), and saves again byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ZeError.h"
#include "game/flow/info/cGameInfo.h"
#include "game/pawn/item/cItemManager.h"

namespace {
void quietInventoryFuzz(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZeMessageSink& sink = ZeMessageSink::global();
  sink.mOutput[ZeMessageSink::kOutputWarning] = quietInventoryFuzz;
  cPlayerInfo::Item items[cPlayerInfo::kItemNum];
  for (u32 n = 0; n < cPlayerInfo::kItemNum && size_t(n + 1) * cPlayerInfo::kItemBytes <= size; ++n)
    cPlayerInfo::decodeItem(data + n * cPlayerInfo::kItemBytes, cPlayerInfo::kItemBytes, &items[n]);
  cItemManager inventory;
  inventory.setup(items, 0, nullptr, -1);
  cPlayerInfo::Item saved[cPlayerInfo::kItemNum];
  inventory.writeEntries(saved);
  // The restore drops an entry saved in slot 10 (the hand-only item), and
  // the entries after it move up one: the second save is the first without
  // those, byte for byte.
  cPlayerInfo::Item expected[cPlayerInfo::kItemNum];
  cItemManager::writeEntry(cItem(), &expected[0]);
  std::fill(std::begin(expected), std::end(expected), expected[0]);
  u32 kept = 0;
  for (const cPlayerInfo::Item& entry : saved)
    if (entry.mSlotNo != cItemManager::kSlotSpecial) expected[kept++] = entry;
  const s32 dropped = s32(cPlayerInfo::kItemNum - kept);
  cItemManager again;
  again.setup(saved, 0, nullptr, -1);
  if (again.countLive() != inventory.countLive() - dropped) std::abort();
  cPlayerInfo::Item resaved[cPlayerInfo::kItemNum];
  again.writeEntries(resaved);
  for (u32 n = 0; n < cPlayerInfo::kItemNum; ++n) {
    u8 first[cPlayerInfo::kItemBytes], second[cPlayerInfo::kItemBytes];
    cPlayerInfo::encodeItem(expected[n], first);
    cPlayerInfo::encodeItem(resaved[n], second);
    if (std::memcmp(first, second, sizeof first) != 0) std::abort();
  }
  return 0;
}
