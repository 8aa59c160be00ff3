// Probing of the live-resource table. A hit is decided by the key alone.
#include "resource/cResourceCache.h"

#include "resource/cResource.h"

// Stores bare pointers without touching reference counts; insertion, lookup and removal all walk
// the same key-derived bucket order.
void cResourceCache::clear() {
  for (auto& bucket : mSlot)
    for (cResource*& r : bucket) r = nullptr;
  mCount = 0;
}

cResource* cResourceCache::find(u64 key) const {
  // An empty slot doesn't end the search, because remove leaves holes ahead of later entries.
  for (u32 shift = 0; shift < kProbes; ++shift)
    for (cResource* r : mSlot[bucketOf(key, shift)])
      if (r && r->mID == key) return r;
  return nullptr;
}

bool cResourceCache::insert(cResource* resource) {
  // Key 0x1801 tries bucket 1, then 1024 at shift 1; duplicate keys aren't detected.
  for (u32 shift = 0; shift < kProbes; ++shift)
    for (cResource*& r : mSlot[bucketOf(resource->mID, shift)])
      if (!r) {
        r = resource;
        ++mCount;
        return true;
      }
  ++mRefused;
  return false;
}

bool cResourceCache::remove(const cResource* resource) {
  // mID must be unchanged since insertion, or other buckets are searched.
  for (u32 shift = 0; shift < kProbes; ++shift)
    for (cResource*& r : mSlot[bucketOf(resource->mID, shift)])
      if (r == resource) {
        r = nullptr;
        --mCount;
        return true;
      }
  return false;
}
