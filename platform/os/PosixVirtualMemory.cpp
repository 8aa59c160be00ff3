// Virtual memory over mmap, mprotect and madvise.
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/os/VirtualMemory.h"

namespace {

// Address space goes through stages here: reserve maps it inaccessible, commit opens pages for
// reading and writing, decommit drops their contents and closes them again, and release unmaps.
// allocate maps readable and writable memory in one call. No sizes are recorded, so the caller has
// to hand the size back to release.
struct PageRange {
  void* start;
  size_t size;
};

PageRange wholePagesAround(void* address, size_t size) {
  const uintptr_t page = os::VirtualMemory::pageSize();
  // The mask relies on the page size being a power of two. With 4096-byte pages, address 0x1234
  // and size 0x1000 give begin 0x1000 and end 0x3000, two pages.
  const uintptr_t begin = reinterpret_cast<uintptr_t>(address) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(address) + size + page - 1) & ~(page - 1);
  return {reinterpret_cast<void*>(begin), size_t(end - begin)};
}

}  // namespace

namespace os {

u32 VirtualMemory::pageSize() {
  static const u32 sPageSize = u32(sysconf(_SC_PAGESIZE));
  return sPageSize;
}

void* VirtualMemory::reserve(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool VirtualMemory::commit(void* address, size_t size) {
  if (!address || size == 0) return false;
  const PageRange r = wholePagesAround(address, size);
  return mprotect(r.start, r.size, PROT_READ | PROT_WRITE) == 0;
}

bool VirtualMemory::decommit(void* address, size_t size) {
  if (!address || size == 0) return false;
  const PageRange r = wholePagesAround(address, size);
  // The contents go before the access does, so they are already lost if mprotect then fails.
  if (madvise(r.start, r.size, MADV_DONTNEED) != 0) return false;
  return mprotect(r.start, r.size, PROT_NONE) == 0;
}

bool VirtualMemory::release(void* address, size_t size) {
  if (!address || size == 0) return false;
  return munmap(address, size) == 0;
}

void* VirtualMemory::allocate(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace os
