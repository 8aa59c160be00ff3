// Counts every allocation a benchmark program makes. The C library's heap
// entry points are replaced here and forward to glibc's own allocator
// (__libc_malloc and friends), so each call is counted whoever makes it:
// operator new and delete (libstdc++ takes its blocks from malloc), the C
// library itself, and the reference libraries. The engine's allocators report
// the blocks they hand out of their own memory and the memory they take from
// the system through ZeAllocatorWatch, installed before main.
//
// AddressSanitizer and ThreadSanitizer bring their own allocator and replace
// malloc themselves; a second replacement here would hide the heap from them,
// and it runs before they are ready: their start-up calls malloc while the
// shadow memory is not mapped yet, so the first count's checked store faulted
// before main. Built with either, the program keeps their allocator and
// counts through its allocation hook instead, which sees the same calls
// (operator new included) once the sanitizer has started.
#include "bench/common/BenchHeapCount.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "core/memory/ZeAllocatorWatch.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GW_BENCH_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GW_BENCH_SANITIZER_HEAP 1
#endif
#endif

#ifdef GW_BENCH_SANITIZER_HEAP
// The sanitizers' runtime interface (sanitizer/allocator_interface.h, which
// GCC does not ship): the hooks run on every block their allocator hands out
// and takes back.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#else
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
}
#endif

namespace {

// One counter per cache line, picked by thread, so that threads allocating at
// once do not pass one line between them and the count disturbs no timing.
constexpr u32 kShards = 64;
struct alignas(64) Shard {
  std::atomic<u64> mCount{0};
};
Shard sShards[kShards];
std::atomic<u32> sNextShard{0};
thread_local u32 tShard = ~0u;  // constant-initialised: safe inside malloc

void countOne() {
  if (tShard == ~0u) tShard = sNextShard.fetch_add(1, std::memory_order_relaxed) % kShards;
  sShards[tShard].mCount.fetch_add(1, std::memory_order_relaxed);
}

void watchEngineAllocators(ZeAllocatorWatch::Kind, size_t) { countOne(); }

#ifdef GW_BENCH_SANITIZER_HEAP
void countSanitizerBlock(const volatile void*, size_t) { countOne(); }
// The runtime refuses a pair without a free hook (and then counts nothing).
void ignoreSanitizerFree(const volatile void*) {}
#else
void* counted(void* p) {
  if (p) countOne();
  return p;
}

bool powerOfTwo(size_t n) { return n && !(n & (n - 1)); }
#endif

const bool sWatching = [] {
  ZeAllocatorWatch::set(&watchEngineAllocators);
#ifdef GW_BENCH_SANITIZER_HEAP
  __sanitizer_install_malloc_and_free_hooks(&countSanitizerBlock, &ignoreSanitizerFree);
#endif
  return true;
}();

}  // namespace

u64 benchHeapAllocations() {
  u64 sum = 0;
  for (const Shard& shard : sShards) sum += shard.mCount.load(std::memory_order_relaxed);
  return sum;
}

#ifndef GW_BENCH_SANITIZER_HEAP
extern "C" {

void* malloc(size_t size) noexcept { return counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) noexcept { return counted(__libc_calloc(count, size)); }
// A resize may move the block: counted as an allocation unless it frees.
void* realloc(void* p, size_t size) noexcept {
  void* q = __libc_realloc(p, size);
  return size ? counted(q) : q;
}
void* reallocarray(void* p, size_t count, size_t size) noexcept {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(size_t alignment, size_t size) noexcept { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) noexcept { return counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (!powerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  void* p = counted(__libc_memalign(alignment, size));
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) noexcept { return counted(__libc_memalign(4096, size)); }
void* pvalloc(size_t size) noexcept { return counted(__libc_memalign(4096, (size + 4095) & ~size_t(4095))); }

}  // extern "C"
#endif
