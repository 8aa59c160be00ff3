// The heap entry of the code below the allocators: objects, object arrays and
// strings are allocator properties themselves, so they reach the allocator
// slots through these calls instead of the allocator classes. The memory
// folder defines them over the "Global" and "Work" slots.
#pragma once

#include "core/ZeTypes.h"

struct ZeHeap {
  static void* allocGlobal(u32 size, u32 alignment);  // null when the slot cannot serve
  static void freeGlobal(void* p);
  static void* allocWork(u32 size, u32 alignment);
  static void freeWork(void* p);
};
