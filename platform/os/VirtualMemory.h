// Virtual memory standing in for VirtualAlloc / VirtualFree: a region is
// reserved (address space only), committed in page steps as it is used,
// decommitted (contents dropped, pages given back) and released whole.
#pragma once

#include "platform/os/OsTypes.h"

namespace os {

class VirtualMemory {
public:
  static u32 pageSize();
  // Address space without access or backing; null on failure. Page aligned.
  static void* reserve(size_t size);
  // Makes pages of a reserved region readable and writable; they read as zero
  // until written. `address` and `size` are rounded out to whole pages.
  static bool commit(void* address, size_t size);
  // Drops the contents of whole pages and makes them inaccessible again.
  static bool decommit(void* address, size_t size);
  // Gives back a whole region (its reserve address and size).
  static bool release(void* address, size_t size);
  // Reserve and commit in one step.
  static void* allocate(size_t size);
};

}  // namespace os
