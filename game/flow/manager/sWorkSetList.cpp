// Placement lists of the work-list managers: one counted rLayout per list
// index, and the spawns made from their records.
#include "game/flow/manager/sWork.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"

void sWork::entrySetList(rLayout* layout) {
  if (!layout) return;
  // A manager whose index rule cannot read the name answers a negative index;
  // it is refused as an index past the last slot is.
  const s32 index = getSetListIndex(layout->getPath());
  if (index < 0 || index >= mSetListMax) return;
  Lock guard = lock();
  if (size_t(index) >= mSetList.size()) return;
  // The new reference is taken first, so entering the list that the slot
  // already holds never frees it.
  layout->addRef();
  rLayout* old = mSetList[size_t(index)];
  mSetList[size_t(index)] = layout;
  if (old) {
    old->release();
    --mSetListNum;
  }
  ++mSetListNum;
}

void sWork::releaseSetList(s32 n) {
  Lock guard = lock();
  if (n < 0 || size_t(n) >= mSetList.size() || !mSetList[size_t(n)]) return;
  mSetList[size_t(n)]->release();
  mSetList[size_t(n)] = nullptr;
  --mSetListNum;
}

void sWork::releaseSetLists() {
  Lock guard = lock();
  for (rLayout*& layout : mSetList)
    if (layout) {
      layout->release();
      layout = nullptr;
    }
  mSetListNum = 0;
}

rLayout* sWork::getSetList(s32 n) {
  Lock guard = lock();
  return n >= 0 && size_t(n) < mSetList.size() ? mSetList[size_t(n)] : nullptr;
}

ZeObject* sWork::getSetInfo(s32 list, s32 no) {
  const rLayout* layout = getSetList(list);
  const rLayout::SetInfo* entry = layout && no >= 0 ? layout->getSetInfo(u32(no)) : nullptr;
  return entry ? entry->mpInfo : nullptr;
}

s32 sWork::getSetCount(s32 list) {
  const rLayout* layout = getSetList(list);
  return layout ? s32(layout->getSetInfoCount()) : 0;
}

uNoxModel* sWork::respawnSet(s32 list, s32 no) {
  clearSetDone(list, no);
  return spawnSet(list, no);
}

void sWork::spawnSetList(s32 list) {
  if (isSpawnStopped()) return;
  const s32 count = getSetCount(list);
  for (s32 no = 0; no < count; ++no) spawnSet(list, no);
}
