// Weak references between units. A handle keeps the unit and the generation of
// the unit's slot; deleting a unit advances that generation, so every handle to
// a deleted unit reads as null, however long it was kept (until the generation
// wraps, after 2^32 deletions in that one slot).
#pragma once

#include <atomic>

#include "core/ZeTypes.h"

class cUnit;

class cUnitHandle {
public:
  static constexpr u32 kNoSlot = 0xFFFFFFFFu;

  cUnitHandle() = default;
  cUnitHandle(cUnit* unit) { set(unit); }  // NOLINT: a unit converts to its handle
  cUnitHandle& operator=(cUnit* unit) {
    set(unit);
    return *this;
  }

  // A unit that is already deleted (or being deleted) gives the null handle.
  void set(cUnit* unit);
  void clear() { *this = cUnitHandle(); }
  // The unit, or null once it has been deleted. Inline: managers read every
  // handle they hold each frame.
  cUnit* get() const;
  explicit operator bool() const { return get() != nullptr; }
  // Set to a unit once, whether or not that unit still lives.
  bool isSet() const { return !(*this == cUnitHandle()); }
  // Same target and generation; two handles to deleted units compare by their stored values.
  bool operator==(const cUnitHandle& other) const {
    return mpUnit == other.mpUnit && mSlot == other.mSlot && mGeneration == other.mGeneration;
  }

  // Slot bookkeeping of the units themselves (cUnit's constructor and destructor).
  static u32 acquireSlot(cUnit* unit);
  static void releaseSlot(u32 slot);
  // Slots in use, and units that got none because the table was full.
  static u32 getLiveSlotCount();
  static u32 getRefusedSlotCount();

private:
  // The slot table: one flat array of slots that are never freed, so a handle
  // can always read its slot, even long after its unit is gone, and a read is
  // one load of the slot's generation. The generations sit apart from the
  // units, sixteen to a cache line, as only set() reads the unit. Both are zero
  // before any constructor runs (units may be made by static initialisers):
  // plain words read and written as atomics, as arrays of atomics this long
  // need not be constant-initialised. The pages of slots never handed out are
  // never touched.
  static constexpr u32 kSlotCount = 1u << 22;  // 4M slots: far beyond any unit heap
  static u32 sGenerations[kSlotCount];  // advanced on every release
  static cUnit* sUnits[kSlotCount];
  static std::atomic_ref<u32> generationOf(u32 slot) { return std::atomic_ref<u32>(sGenerations[slot]); }
  static std::atomic_ref<cUnit*> unitOf(u32 slot) { return std::atomic_ref<cUnit*>(sUnits[slot]); }

  cUnit* mpUnit = nullptr;
  u32 mSlot = kNoSlot;
  u32 mGeneration = 0;
};

// A handle that names a unit has a slot in the table (set() checks it).
inline cUnit* cUnitHandle::get() const {
  return mpUnit && generationOf(mSlot).load(std::memory_order_acquire) == mGeneration ? mpUnit : nullptr;
}

// A typed handle: the same weak reference, read back as the unit's own class.
template <class T>
class cUnitRef : public cUnitHandle {
public:
  cUnitRef() = default;
  cUnitRef(T* unit) : cUnitHandle(unit) {}  // NOLINT
  cUnitRef& operator=(T* unit) {
    set(unit);
    return *this;
  }
  T* get() const { return static_cast<T*>(cUnitHandle::get()); }
  T* operator->() const { return get(); }
};
