// Weak references between units. A handle keeps the unit and the generation of
// the unit's slot; deleting a unit advances that generation, so every handle to
// a deleted unit reads as null, however long it was kept.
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
  // The slot table: chunks of slots that are never freed, so a handle can
  // always read its slot, even long after its unit is gone. The chunk array is
  // zero before any constructor runs (units may be made by static initialisers).
  struct Slot {
    std::atomic<cUnit*> mpUnit{nullptr};
    // Advanced on every release; 0 is never a live generation.
    std::atomic<u32> mGeneration{1};
  };
  static constexpr u32 kChunkBits = 12;
  static constexpr u32 kChunkSize = 1u << kChunkBits;
  static constexpr u32 kChunkCount = 4096;  // 16M slots: far beyond any unit heap
  struct Chunk {
    Slot mSlots[kChunkSize];
  };
  static std::atomic<Chunk*> sChunks[kChunkCount];
  static Slot* findSlot(u32 slot);

  cUnit* mpUnit = nullptr;
  u32 mSlot = kNoSlot;
  u32 mGeneration = 0;
};

// A handle that names a unit has a slot whose chunk exists (set() checks it),
// so the check is two loads.
inline cUnit* cUnitHandle::get() const {
  if (!mpUnit) return nullptr;
  const Chunk* chunk = sChunks[mSlot >> kChunkBits].load(std::memory_order_acquire);
  return chunk && chunk->mSlots[mSlot & (kChunkSize - 1)].mGeneration.load(std::memory_order_acquire) == mGeneration
             ? mpUnit
             : nullptr;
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
