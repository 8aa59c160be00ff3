// Memory of the physics layer: the library's allocations routed through the
// engine's hooks, the per-thread free lists of query blocks, and report muting.
#include "platform/physics/Physics.h"

#include "platform/os/Report.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace phys {
namespace {

// Routes Bullet's allocations and the query blocks of ThreadMemory through one pair of hooks, with
// the C heap behind them when no hook is set. The static gInstall hands Bullet the two library
// allocators and hookRelease, which keep the counts in gLive and gTaken. A ThreadMemory serves a
// small block from a free list, then from its stack area, then from the hooks. current() returns
// the memory a thread was given or builds a lazy one. The hooks change only while gLive is zero,
// so a block returns to the pair that made it.
std::mutex gHookMutex;
MemoryHooks gHooks;
std::atomic<u64> gLive{0};
std::atomic<u64> gTaken{0};

// aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes at alignment 16
// become 32. A zero size still takes one alignment unit.
void* cHeapAllocate(size_t size, size_t alignment, void*) {
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  size_t rounded = (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}
void cHeapRelease(void* block, void*) { std::free(block); }

void* hookAllocate(size_t size, size_t alignment) {
  void* block = gHooks.allocate ? gHooks.allocate(size, alignment, gHooks.user)
                                : cHeapAllocate(size, alignment, nullptr);
  if (block) {
    // Only a successful allocation counts, otherwise a failed one would keep gLive above zero and
    // setMemoryHooks would refuse from then on.
    gLive.fetch_add(1, std::memory_order_relaxed);
    gTaken.fetch_add(1, std::memory_order_relaxed);
  }
  return block;
}
void hookRelease(void* block) {
  if (!block) return;
  gLive.fetch_sub(1, std::memory_order_relaxed);
  if (gHooks.release)
    gHooks.release(block, gHooks.user);
  else
    cHeapRelease(block, nullptr);
}

void* libraryAlignedAllocate(size_t size, int alignment) {
  return hookAllocate(size, alignment > 0 ? size_t(alignment) : 16);
}
void* libraryAllocate(size_t size) { return hookAllocate(size, 16); }

// The library is pointed at our functions once; the hooks behind them change.
struct InstallOnce {
  InstallOnce() {
    btAlignedAllocSetCustom(libraryAllocate, hookRelease);
    btAlignedAllocSetCustomAligned(libraryAlignedAllocate, hookRelease);
  }
};
InstallOnce gInstall;

std::atomic<u32> gMuted{0};
std::atomic<u32> gLazyCount{0};

thread_local ThreadMemory* tCurrent = nullptr;
// A thread that never got memory from its owner gets one on first use.
struct LazyMemory {
  // Declared before mpMemory so that it is destroyed after it: ~ThreadMemory still walks free
  // blocks that lie in this area.
  std::unique_ptr<u8[]> mpArea;
  std::unique_ptr<ThreadMemory> mpMemory;
};
thread_local LazyMemory tLazy;
constexpr size_t kLazyStack = 0x10000;

}  // namespace

bool setMemoryHooks(const MemoryHooks& hooks) {
  std::lock_guard guard(gHookMutex);
  if (gLive.load() != 0) return false;
  // Both hooks or neither: a lone allocate hook would send its blocks to std::free. Two nulls
  // bring back the C heap.
  if ((hooks.allocate == nullptr) != (hooks.release == nullptr)) return false;
  gHooks = hooks;
  return true;
}
u64 liveBlocks() { return gLive.load(); }
u64 allocationCount() { return gTaken.load(); }

void muteReport(u32 id, bool mute) {
  if (id >= 32) return;
  if (mute)
    gMuted.fetch_or(1u << id);
  else
    gMuted.fetch_and(~(1u << id));
}
bool isReportMuted(u32 id) { return id < 32 && (gMuted.load() & (1u << id)) != 0; }

ThreadMemory::ThreadMemory(void* stackArea, size_t size)
    : mpArea(static_cast<u8*>(stackArea)), mSize(stackArea ? size : 0) {
  // The area is used from its first 16-byte boundary.
  if (mpArea) {
    // An address ending in 9 skips 7 bytes, and an aligned one skips none.
    size_t skip = (kGranule - reinterpret_cast<uintptr_t>(mpArea) % kGranule) % kGranule;
    // An area too small to reach the boundary counts as used up, which keeps mSize - mUsed from
    // wrapping below zero.
    mUsed = skip < mSize ? skip : mSize;
  }
}

ThreadMemory::~ThreadMemory() {
  if (tCurrent == this) tCurrent = nullptr;
  // Blocks that came from the hooks once the area ran out go back to them.
  for (FreeBlock* head : mFree) {
    while (head) {
      FreeBlock* next = head->mpNext;
      u8* at = reinterpret_cast<u8*>(head);
      if (!mpArea || at < mpArea || at >= mpArea + mSize) hookRelease(head);
      head = next;
    }
  }
}

// A block of the area that is still in use must not be released after this, since release() would
// link it into a free list again.
void ThreadMemory::dropStackArea() {
  for (FreeBlock*& head : mFree) {
    FreeBlock** link = &head;
    while (*link) {
      u8* at = reinterpret_cast<u8*>(*link);
      if (mpArea && at >= mpArea && at < mpArea + mSize)
        *link = (*link)->mpNext;
      else
        link = &(*link)->mpNext;
    }
  }
  mpArea = nullptr;
  mSize = mUsed = 0;
}

void* ThreadMemory::allocate(size_t size) {
  // Sizes round up to granules: 40 bytes take 3 and use list 2, and zero bytes take one.
  size_t granules = (size == 0 ? 1 : (size + kGranule - 1) / kGranule);
  if (granules > kClassCount) return hookAllocate(granules * kGranule, kGranule);
  FreeBlock*& head = mFree[granules - 1];
  if (head) {
    FreeBlock* block = head;
    head = block->mpNext;
    return block;
  }
  size_t bytes = granules * kGranule;
  if (mSize - mUsed >= bytes) {
    void* block = mpArea + mUsed;
    mUsed += bytes;
    return block;
  }
  // Past the stack area the block still comes back to the free list when released.
  return hookAllocate(bytes, kGranule);
}

// The size must fall in the same class as at allocate(), because it alone picks the free list. A
// 16-byte block released as 48 would later be handed out as 48.
void ThreadMemory::release(void* block, size_t size) {
  if (!block) return;
  size_t granules = (size == 0 ? 1 : (size + kGranule - 1) / kGranule);
  if (granules > kClassCount) {
    hookRelease(block);
    return;
  }
  FreeBlock* free = static_cast<FreeBlock*>(block);
  free->mpNext = mFree[granules - 1];
  mFree[granules - 1] = free;
}

ThreadMemory& ThreadMemory::current() {
  if (tCurrent) return *tCurrent;
  if (!tLazy.mpMemory) {
    tLazy.mpArea.reset(new u8[kLazyStack]);
    tLazy.mpMemory = std::make_unique<ThreadMemory>(tLazy.mpArea.get(), kLazyStack);
    gLazyCount.fetch_add(1);
  }
  return *tLazy.mpMemory;
}
void ThreadMemory::setCurrent(ThreadMemory* memory) { tCurrent = memory; }
bool ThreadMemory::hasCurrent() { return tCurrent != nullptr; }
u32 ThreadMemory::lazyCount() { return gLazyCount.load(); }

}  // namespace phys
