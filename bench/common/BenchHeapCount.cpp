// The counting replacements of the global operator new and delete.
#include "bench/common/BenchHeapCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<u64> sBenchHeapCount{0};

void* benchHeapTryAllocate(size_t size, size_t alignment) noexcept {
  sBenchHeapCount.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const size_t rounded = (size + alignment - 1) / alignment * alignment;
  return rounded < size ? nullptr : std::aligned_alloc(alignment, rounded);
}

void* benchHeapAllocate(size_t size, size_t alignment) {
  void* p = benchHeapTryAllocate(size, alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

u64 benchHeapAllocations() { return sBenchHeapCount.load(std::memory_order_relaxed); }

void* operator new(size_t size) { return benchHeapAllocate(size, 0); }
void* operator new[](size_t size) { return benchHeapAllocate(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return benchHeapAllocate(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return benchHeapAllocate(size, size_t(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return benchHeapTryAllocate(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return benchHeapTryAllocate(size, 0); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return benchHeapTryAllocate(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return benchHeapTryAllocate(size, size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
