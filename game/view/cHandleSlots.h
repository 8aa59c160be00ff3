// Fixed tables of entries named by handles, as the camera callback lists
// keep them: an entry is in use while its routine is set; a handle is never
// 0 and is not given again until the counter wraps.
#pragma once

#include <cstddef>

#include "core/ZeTypes.h"

namespace handleslots {

// Puts the entry in the first free slot with the next handle; 0 when full.
template <class Entry, size_t N>
u32 add(Entry (&slots)[N], u32& next, const Entry& entry) {
  for (Entry& slot : slots) {
    if (slot.isUsed()) continue;
    slot = entry;
    slot.mHandle = next;
    next = next == 0xFFFFFFFFu ? 1 : next + 1;
    return slot.mHandle;
  }
  return 0;
}

// The entry in use that bears the handle; null for 0 or a handle that is gone.
template <class Entry, size_t N>
Entry* find(Entry (&slots)[N], u32 handle) {
  if (handle == 0) return nullptr;
  for (Entry& slot : slots)
    if (slot.isUsed() && slot.mHandle == handle) return &slot;
  return nullptr;
}

}  // namespace handleslots
