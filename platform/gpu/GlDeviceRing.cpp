// The command ring between the threads that call the device and the GL thread.
// Producers serialise on a spin lock (a call's whole claim-write-publish is a
// few dozen instructions); the GL thread spins briefly when the ring runs dry,
// then sleeps on the head index and is woken only when it said it sleeps. A
// producer that finds the ring full waits for a quarter of it to drain, so the
// two threads do not wake each other once per command.
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/gpu/GlDeviceInternal.h"

namespace gpu::gl {

namespace {
constexpr u32 kRefill = Ring::kSlots / 4;
constexpr u32 kPrefetchAhead = 4;
}

// Waits spin on pause only, then sleep on the atomic: a yield on a busy
// machine hands the core away for a whole time slice.
void Ring::spinPause(u32) { __builtin_ia32_pause(); }

// The clock is read once every 64 pauses (about a microsecond), not per pause.
namespace {
// The wait hook (setWaitHook): its thread, function, argument and period.
struct WaitHook {
  std::mutex mLock;
  std::thread::id mThread;
  void (*mpHook)(void*) = nullptr;
  void* mpUser = nullptr;
  std::chrono::milliseconds mEvery{0};
};
WaitHook& waitHook() {
  static WaitHook hook;
  return hook;
}
// How often a hooked wait looks at its flag: often enough that a present
// ends within a millisecond of the GL thread's.
constexpr std::chrono::microseconds kHookedPoll{500};
}  // namespace

void Ring::waitDone(const std::atomic<u32>& done, u32 spinMicros) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicros);
  for (u32 i = 1; !done.load(std::memory_order_acquire); ++i) {
    spinPause(i);
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  if (done.load(std::memory_order_acquire)) return;
  void (*hook)(void*) = nullptr;
  void* user = nullptr;
  std::chrono::milliseconds every{0};
  {
    WaitHook& h = waitHook();
    std::lock_guard guard(h.mLock);
    if (h.mpHook && h.mThread == std::this_thread::get_id()) hook = h.mpHook, user = h.mpUser, every = h.mEvery;
  }
  if (!hook) {
    while (!done.load(std::memory_order_acquire)) done.wait(0, std::memory_order_acquire);
    return;
  }
  // The hooked thread polls instead of sleeping on the flag, and runs the
  // hook each period while the GL thread is still behind.
  auto next = std::chrono::steady_clock::now() + every;
  while (!done.load(std::memory_order_acquire)) {
    std::this_thread::sleep_for(kHookedPoll);
    if (std::chrono::steady_clock::now() < next || done.load(std::memory_order_acquire)) continue;
    hook(user);
    next = std::chrono::steady_clock::now() + every;
  }
}

void Ring::lockProducer() {
  for (u32 i = 0; mProducer.test_and_set(std::memory_order_acquire); ++i)
    if (i < 64) spinPause(i);
    else std::this_thread::yield();
}

Ring::Slot& Ring::claim() {
  const u32 head = mHead.load(std::memory_order_relaxed);
  if (head - mSeenTail >= kSlots) mSeenTail = mTail.load(std::memory_order_acquire);
  if (head - mSeenTail >= kSlots) {
    for (u32 i = 0;; ++i) {
      const u32 tail = mTail.load(std::memory_order_acquire);
      if (head - tail <= kSlots - kRefill) break;
      if (i < 256) {
        spinPause(i);
        continue;
      }
      mProducerWaiting.store(1, std::memory_order_seq_cst);
      if (head - mTail.load(std::memory_order_seq_cst) > kSlots - kRefill) mTail.wait(tail, std::memory_order_acquire);
      mProducerWaiting.store(0, std::memory_order_relaxed);
    }
    mSeenTail = mTail.load(std::memory_order_acquire);
  }
  return mpSlots[head % kSlots];
}

u8* Ring::claimBytes(size_t size, size_t* span) {
  if (!mpArena) mpArena.reset(new u8[kArenaBytes]);
  const size_t offset = mArenaHead % kArenaBytes;
  const size_t skip = offset + size > kArenaBytes ? kArenaBytes - offset : 0;  // never split a copy
  *span = skip + size;
  // A full arena waits for the GL thread to store the oldest band: it
  // spins a little first (a band takes tens of microseconds), then yields.
  for (u32 i = 0; mArenaHead + *span - mArenaTail.load(std::memory_order_acquire) > kArenaBytes; ++i)
    if (i < 256) spinPause(i);
    else std::this_thread::yield();
  mArenaHead += *span;
  return mpArena.get() + (skip ? 0 : offset);
}

void Ring::publish() {
  mHead.fetch_add(1, std::memory_order_seq_cst);
  mProducer.clear(std::memory_order_release);
  if (mSleeping.load(std::memory_order_seq_cst)) mHead.notify_one();
}

void Ring::drain(const bool& stop, u64* ran, void (*after)(void*), void* user) {
  u32 tail = mTail.load(std::memory_order_relaxed);
  Slot* const slots = mpSlots.get();
  while (!stop) {
    u32 head = mHead.load(std::memory_order_acquire);
    for (u32 i = 0; head == tail && i < 4000; ++i) {
      spinPause(i);
      head = mHead.load(std::memory_order_acquire);
    }
    if (head == tail) {
      mSleeping.store(1, std::memory_order_seq_cst);
      head = mHead.load(std::memory_order_seq_cst);
      while (head == tail) {
        mHead.wait(head, std::memory_order_acquire);
        head = mHead.load(std::memory_order_acquire);
      }
      mSleeping.store(0, std::memory_order_relaxed);
    }
    while (tail != head && !stop) {
      // Slots come from another core's cache: asking for a published one a
      // few ahead hides that wait behind the commands before it.
      if (head - tail > kPrefetchAhead) __builtin_prefetch(&slots[(tail + kPrefetchAhead) % kSlots]);
      Slot& s = slots[tail % kSlots];
      s.mpRun(s.mPayload);
      ++*ran;
      after(user);
      ++tail;
      // Sequentially consistent here and on the waiting producer's side: it
      // sees this tail or is seen waiting. Only every kRefill-th command
      // looks, so only those pay for the full barrier.
      if (tail % kRefill == 0) {
        mTail.store(tail, std::memory_order_seq_cst);
        if (mProducerWaiting.load(std::memory_order_seq_cst)) mTail.notify_all();
      } else {
        mTail.store(tail, std::memory_order_release);
      }
    }
  }
}

}  // namespace gpu::gl

namespace gpu {

void setWaitHook(void (*hook)(void*), void* user, u32 everyMs) {
  gl::WaitHook& h = gl::waitHook();
  std::lock_guard guard(h.mLock);
  h.mThread = std::this_thread::get_id();
  h.mpHook = hook;
  h.mpUser = user;
  h.mEvery = std::chrono::milliseconds(everyMs);
}

}  // namespace gpu
