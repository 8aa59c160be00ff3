// The counting replacements of the global operator new and delete.
#include "bench/common/BenchHeapCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<u64> sBenchHeapCount{0};

void* benchHeapAllocate(size_t size, size_t alignment) {
  sBenchHeapCount.fetch_add(1, std::memory_order_relaxed);
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

u64 benchHeapAllocations() { return sBenchHeapCount.load(std::memory_order_relaxed); }

void* operator new(size_t size) { return benchHeapAllocate(size, 0); }
void* operator new[](size_t size) { return benchHeapAllocate(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return benchHeapAllocate(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return benchHeapAllocate(size, size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
