// Fuzz target: a player's 24 saved inventory entries (44 bytes each, as the
// save image holds them) restored into an inventory; what was accepted is
// written back and restored again alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
  cItemManager again;
  again.setup(saved, 0, nullptr, -1);
  if (again.countLive() != inventory.countLive()) std::abort();
  return 0;
}
