// "Default" over the C library's allocator, which stands in for fresh system
// pages per block. No lock of its own: the library is thread-safe and the
// statistics are updated atomically.
#include "core/memory/ZeDefaultAllocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

ZE_DTI_DEFINE(ZeDefaultAllocator, ZeAllocator, 0, 0)

namespace {

// Kept in the 16 bytes before the data: the requested size and the address
// the library returned (the data is aligned within a larger block).
struct DefaultBlockPrefix {
  u64 size;
  void* base;
};
static_assert(sizeof(DefaultBlockPrefix) == 16);

DefaultBlockPrefix* defaultPrefixOf(void* p) { return static_cast<DefaultBlockPrefix*>(p) - 1; }

}  // namespace

ZeDefaultAllocator::ZeDefaultAllocator() : ZeAllocator(kName, 0) {
  mAttr = kAttrAlwaysLock | kAttrParallelLock;
}

void* ZeDefaultAllocator::alloc(u32 size, u32 alignment) {
  const u32 align = effectiveAlignment(alignment);
  if (align == 0) return nullptr;
  // The library's blocks are 16-aligned: `align` bytes leave room for the
  // prefix and the step up to the alignment. No u32 sum here can wrap.
  auto* base = static_cast<unsigned char*>(std::malloc(size_t(size) + align));
  if (!base) return nullptr;
  const uintptr_t data =
      (reinterpret_cast<uintptr_t>(base) + sizeof(DefaultBlockPrefix) + align - 1) & ~uintptr_t(align - 1);
  void* p = reinterpret_cast<void*>(data);
  *defaultPrefixOf(p) = {size, base};
  std::atomic_ref<u32>(mUsedSize).fetch_add(size, std::memory_order_relaxed);
  std::atomic_ref<u32>(mTotalSize).fetch_add(size, std::memory_order_relaxed);
  // System pages came zeroed; library blocks do not, so the bit is honoured here.
  if (mAttr & kAttrZeroFill) std::memset(p, 0, size);
  return p;
}

void ZeDefaultAllocator::free(void* p) {
  if (!p) return;
  const DefaultBlockPrefix prefix = *defaultPrefixOf(p);
  std::atomic_ref<u32>(mUsedSize).fetch_sub(u32(prefix.size), std::memory_order_relaxed);
  std::atomic_ref<u32>(mTotalSize).fetch_sub(u32(prefix.size), std::memory_order_relaxed);
  std::free(prefix.base);
}

u32 ZeDefaultAllocator::getSize(void* p) { return p ? u32(defaultPrefixOf(p)->size) : 0; }
