// The motion variation manager's look-up.
#include "game/pawn/adjust/cMotVarManager.h"

// Finds a motion request by going from a record to an entry offset and on to an item list,
// checking the tables and indices on the way.
ZE_DTI_DEFINE(cMotVarManager, ZeObject, 0, 0)

namespace {
// Lists are compiled-in tables; a list without its end item stops here.
constexpr u32 kMotVarItemMax = 256;
}  // namespace

u32 cMotVarManager::countItems(const Item* list) {
  if (!list) return 0;
  u32 n = 0;
  while (n < kMotVarItemMax && list[n].mMotion[0] != -1) ++n;
  return n;
}

const cMotVarManager::Item* cMotVarManager::find(s32 a, s32 i, s32 n) const {
  if (!mpRecordTable || !mpRecordTable->mpRecord || !mpEntryArea || !mpEntryArea->mpEntry) return nullptr;
  if (a < 0 || u32(a) >= mpRecordTable->mNum || i < 0 || u32(i) >= kEntryNum) return nullptr;
  const s32 offset = mpRecordTable->mpRecord[a].mEntry[i];
  if (offset < 0 || u32(offset) >= mpEntryArea->mNum) return nullptr;
  const Item* list = mpEntryArea->mpEntry[offset].mpItems;
  const u32 count = countItems(list);
  if (count == 0) return nullptr;
  const s32 c = s32(count);
  // The second modulo brings negative numbers into range: with 3 items, n = -1 gives -1, then 2,
  // the last item.
  return &list[((n % c) + c) % c];
}
