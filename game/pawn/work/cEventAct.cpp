// The event action's record and its state rules.
#include "game/pawn/work/cEventAct.h"

#include <cstdint>
#include <new>

#include "platform/os/CriticalSection.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_EVENT_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_EVENT_POOL_POISON 1
#endif
#endif
#if defined(GW_EVENT_POOL_POISON)
#include <sanitizer/asan_interface.h>
// A free block reads as freed memory to the address checker, as a heap block
// would: a use after the action's deletion still stops the program.
#define GW_POISON_EVENT_BLOCK(p) ASAN_POISON_MEMORY_REGION(p, cEventAct::kPoolBlockBytes)
#define GW_UNPOISON_EVENT_BLOCK(p) ASAN_UNPOISON_MEMORY_REGION(p, cEventAct::kPoolBlockBytes)
#else
#define GW_POISON_EVENT_BLOCK(p) ((void)0)
#define GW_UNPOISON_EVENT_BLOCK(p) ((void)0)
#endif

ZE_DTI_DEFINE_NOINSTANCE(cEventAct, cAction, 1, 0)

namespace eventact {

// The blocks and a stack of the free ones. Made once in static storage and
// never destroyed: an action deleted late in the program's exit still finds it.
struct Pool {
  alignas(32) u8 mBlocks[cEventAct::kPoolBlockNum][cEventAct::kPoolBlockBytes];
  u8* mpFree[cEventAct::kPoolBlockNum];
  u32 mFreeNum = 0;
  u64 mInUse = 0;  // one bit per block, set while handed out
  os::CriticalSection mLock;

  Pool() {
    for (u32 i = 0; i < cEventAct::kPoolBlockNum; ++i) {
      // Pops come in ascending address order.
      mpFree[i] = mBlocks[cEventAct::kPoolBlockNum - 1 - i];
      GW_POISON_EVENT_BLOCK(mpFree[i]);
    }
    mFreeNum = cEventAct::kPoolBlockNum;
  }
  // Addresses are compared as integers: a pointer from the unit heap is no
  // part of the blocks, and pointer arithmetic past one row is undefined.
  uintptr_t offsetOf(const void* p) const {
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(&mBlocks);
  }
  bool owns(const void* p) const {
    return reinterpret_cast<uintptr_t>(p) >= reinterpret_cast<uintptr_t>(&mBlocks) && offsetOf(p) < sizeof mBlocks;
  }
  u64 bitOf(const void* p) const { return u64(1) << u32(offsetOf(p) / cEventAct::kPoolBlockBytes); }
};
static_assert(cEventAct::kPoolBlockBytes % 32 == 0, "blocks keep the actions' 32-byte alignment");
static_assert(cEventAct::kPoolBlockNum <= 64, "one in-use bit per block");

Pool& pool() {
  alignas(Pool) static unsigned char storage[sizeof(Pool)];
  static Pool* const p = new (storage) Pool;
  return *p;
}

}  // namespace eventact

void* cEventAct::operator new(size_t size) noexcept {
  if (size <= kPoolBlockBytes) {
    eventact::Pool& pool = eventact::pool();
    os::ScopedLock guard(pool.mLock);
    if (pool.mFreeNum) {
      u8* p = pool.mpFree[--pool.mFreeNum];
      pool.mInUse |= pool.bitOf(p);
      GW_UNPOISON_EVENT_BLOCK(p);
      return p;
    }
  }
  return cAction::allocate(size);
}

void cEventAct::operator delete(void* p) noexcept {
  if (!p) return;
  eventact::Pool& pool = eventact::pool();
  if (!pool.owns(p)) return cAction::deallocate(p);
  u8* block = static_cast<u8*>(p);
  os::ScopedLock guard(pool.mLock);
  // Only a block handed out goes back, once: not the middle of one, nor a
  // block already free.
  if (pool.offsetOf(block) % kPoolBlockBytes != 0 || !(pool.mInUse & pool.bitOf(block))) return;
  pool.mInUse &= ~pool.bitOf(block);
  GW_POISON_EVENT_BLOCK(block);
  pool.mpFree[pool.mFreeNum++] = block;
}

u32 cEventAct::getPoolBlocksInUse() {
  eventact::Pool& pool = eventact::pool();
  os::ScopedLock guard(pool.mLock);
  return kPoolBlockNum - pool.mFreeNum;
}

void cEventAct::init(cUnit* partner, s32 argument) {
  cAction::init(partner, argument);
  mState = kStateReady;
}

void cEventAct::start() {
  for (u8& step : mStep) step = 0;
  if (!isPartnerValid()) mState = kStateAborted;
}

void cEventAct::move() {
  if (!isPartnerValid()) mState = kStateAborted;
  if (mState <= kStateRunning) mState = kStateRunning;
  mState = eventMove();
}

void cEventAct::release() {
  if (--mRefCount <= 0) delete this;
}
