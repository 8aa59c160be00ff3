// The manager's table of live resources: 2,048 buckets of 4 slots, probed by
// shifting the 64-bit key. Callers hold the manager's lock.
#pragma once

#include "core/ZeTypes.h"

class cResource;

class cResourceCache {
public:
  static constexpr u32 kBuckets = 2048;
  static constexpr u32 kSlots = 4;
  static constexpr u32 kProbes = 17;  // shifts 0 to 16

  void clear();
  cResource* find(u64 key) const;
  // False when all 17 probed buckets are full: the resource stays out of the
  // table, usable but never found; the refusal is counted.
  bool insert(cResource* resource);
  bool remove(const cResource* resource);
  u32 getCount() const { return mCount; }
  u32 getRefusedCount() const { return mRefused; }

  // Calls fn(resource) for every entry.
  template <class Fn> void forEach(Fn fn) const {
    for (auto& bucket : mSlot)
      for (cResource* r : bucket)
        if (r) fn(r);
  }

  static u32 bucketOf(u64 key, u32 shift) { return u32(key >> shift) & (kBuckets - 1); }

private:
  cResource* mSlot[kBuckets][kSlots] = {};
  u32 mCount = 0;
  u32 mRefused = 0;
};
