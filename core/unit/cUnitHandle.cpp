// The slot table behind unit handles: slots that are never freed, so a handle
// can always read its slot, even long after its unit is gone.
#include "core/unit/cUnitHandle.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/unit/cUnit.h"

namespace {

// Units are created and deleted on the frame thread and on job threads (units
// may create units while a parallel line runs), so the free list takes a lock.
// Readers of handles take none.
struct UnitSlotTable {
  std::mutex mLock;
  std::vector<u32> mFree;
  u32 mUsed = 0;  // slots handed out at least once
  std::atomic<u32> mLive{0};
  std::atomic<u32> mRefused{0};
};

// Constructed on first use: units may be created from static initialisers of
// other libraries, and the table must outlive every unit deleted at exit.
UnitSlotTable& unitSlotTable() {
  static UnitSlotTable* table = new UnitSlotTable;
  return *table;
}

}  // namespace

u32 cUnitHandle::sGenerations[cUnitHandle::kSlotCount];
cUnit* cUnitHandle::sUnits[cUnitHandle::kSlotCount];

u32 cUnitHandle::acquireSlot(cUnit* unit) {
  UnitSlotTable& table = unitSlotTable();
  u32 slot;
  {
    std::lock_guard<std::mutex> guard(table.mLock);
    if (!table.mFree.empty()) {
      slot = table.mFree.back();
      table.mFree.pop_back();
    } else {
      if (table.mUsed >= kSlotCount) {
        table.mRefused.fetch_add(1, std::memory_order_relaxed);
        return kNoSlot;
      }
      slot = table.mUsed++;
    }
  }
  unitOf(slot).store(unit, std::memory_order_release);
  table.mLive.fetch_add(1, std::memory_order_relaxed);
  return slot;
}

void cUnitHandle::releaseSlot(u32 slot) {
  if (slot >= kSlotCount) return;
  UnitSlotTable& table = unitSlotTable();
  // Unit first, generation second: a reader that sees the new generation also
  // sees the cleared unit (the release below publishes the store above).
  unitOf(slot).store(nullptr, std::memory_order_relaxed);
  generationOf(slot).store(generationOf(slot).load(std::memory_order_relaxed) + 1, std::memory_order_release);
  table.mLive.fetch_sub(1, std::memory_order_relaxed);
  std::lock_guard<std::mutex> guard(table.mLock);
  table.mFree.push_back(slot);
}

u32 cUnitHandle::getLiveSlotCount() { return unitSlotTable().mLive.load(std::memory_order_relaxed); }

u32 cUnitHandle::getRefusedSlotCount() { return unitSlotTable().mRefused.load(std::memory_order_relaxed); }

void cUnitHandle::set(cUnit* unit) {
  *this = cUnitHandle();
  if (!unit) return;
  const u32 slot = unit->getHandleSlot();
  if (slot >= kSlotCount) return;
  // Generation first, unit second (the reverse of releaseSlot). Should the
  // unit be deleted between the two reads, the unit read sees the cleared slot
  // (or a later unit) and no handle is made; read the other way round, the
  // handle would carry the generation after the deletion and keep answering
  // with the freed unit.
  const u32 generation = generationOf(slot).load(std::memory_order_acquire);
  // A unit whose slot no longer names it is being deleted: no handle to it.
  if (unitOf(slot).load(std::memory_order_acquire) != unit) return;
  mpUnit = unit;
  mSlot = slot;
  mGeneration = generation;
}
