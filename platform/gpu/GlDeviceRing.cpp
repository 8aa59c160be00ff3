// The command ring between the threads that call the device and the GL thread.
// Producers serialise on a spin lock (a call's whole claim-write-publish is a
// few dozen instructions); the GL thread spins briefly when the ring runs dry,
// then sleeps on the head index and is woken only when it said it sleeps. A
// producer that finds the ring full waits for a quarter of it to drain, so the
// two threads do not wake each other once per command.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/gpu/GlDeviceInternal.h"
#include "platform/os/Report.h"

namespace gpu::gl {

namespace {
constexpr u32 kRefill = Ring::kSlots / 4;
constexpr u32 kPrefetchAhead = 4;
// A sleeping waiter looks at the clock and the stop request this often.
constexpr u32 kWatchMicros = 20'000;
}

// Waits spin on pause only, then sleep on the atomic: a yield on a busy
// machine hands the core away for a whole time slice.
void Ring::spinPause(u32) { __builtin_ia32_pause(); }

Ring::~Ring() {
  for (u32 t = mTail.load(std::memory_order_acquire), head = mHead.load(std::memory_order_acquire); t != head; ++t)
    if (Slot& s = mpSlots[t % kSlots]; s.mpDrop) s.mpDrop(s.mPayload);
}

void Ring::sleepOn(const std::atomic<u32>& word, u32 value, u32 micros) {
  static_assert(sizeof(std::atomic<u32>) == sizeof(u32), "a futex word is 32 bits");
  const timespec wait = {time_t(micros / 1'000'000), long(micros % 1'000'000) * 1000};
  syscall(SYS_futex, reinterpret_cast<const u32*>(&word), FUTEX_WAIT_PRIVATE, value, &wait, nullptr, 0);
}

void Ring::wake(const std::atomic<u32>& word) {
  syscall(SYS_futex, reinterpret_cast<const u32*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

u64 Ring::now() const {
  if (mWatch.mNowMicros) return mWatch.mNowMicros();
  return u64(std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
                 .count());
}

bool Ring::giveUp(u64 since) {
  if (abandoned()) return true;
  if (now() - since < mWatch.mLimitMicros) return false;
  if (!mStallTold.exchange(true, std::memory_order_acq_rel)) {
    mStalls.fetch_add(1, std::memory_order_relaxed);
    os::report(os::ReportKind::kError,
               "gl: no frame presented for %llu s: the GL thread has not come back from the driver",
               static_cast<unsigned long long>(mWatch.mLimitMicros / 1'000'000));
  }
  if (!mWatch.mStopAsked || !mWatch.mStopAsked()) return false;
  if (!mAbandoned.exchange(true, std::memory_order_acq_rel) && mWatch.mOnAbandon)
    mWatch.mOnAbandon(mWatch.mpAbandonUser);
  // Producers waiting for room in the ring or asleep on a call look again.
  wake(mTail);
  return true;
}

// A wait that outlasted the limit and ended: a later stall is told again.
void Ring::stallEnded(u64 since) {
  if (mStallTold.load(std::memory_order_relaxed) && now() - since >= mWatch.mLimitMicros)
    mStallTold.store(false, std::memory_order_relaxed);
}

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
}  // namespace

// The clock is read once every 64 pauses (about a microsecond), not per pause.
bool Ring::waitDone(CallState& state, u32 spinMicros, bool mayLeave) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicros);
  for (u32 i = 1; state.mPhase.load(std::memory_order_acquire) != kCallDone; ++i) {
    spinPause(i);
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  if (state.mPhase.load(std::memory_order_acquire) == kCallDone) return true;
  void (*hook)(void*) = nullptr;
  void* user = nullptr;
  std::chrono::milliseconds every{0};
  {
    WaitHook& h = waitHook();
    std::lock_guard guard(h.mLock);
    if (h.mpHook && h.mThread == std::this_thread::get_id()) hook = h.mpHook, user = h.mpUser, every = h.mEvery;
  }
  // A hooked thread sleeps at most one period at a time and runs the hook
  // each period while the GL thread is still behind.
  const u32 sleepMicros =
      hook ? std::min<u32>(kWatchMicros, std::max<u32>(1, u32(every.count()) * 1000)) : kWatchMicros;
  auto nextHook = std::chrono::steady_clock::now() + every;
  const u64 since = now();
  for (;;) {
    const u32 phase = state.mPhase.load(std::memory_order_acquire);
    if (phase == kCallDone) break;
    if (giveUp(since)) {
      // A command not begun is dropped; one begun is left only when the
      // caller allows it (its captures outlive this frame).
      u32 queued = kCallQueued;
      if (state.mPhase.compare_exchange_strong(queued, kCallDropped, std::memory_order_acq_rel) || mayLeave)
        return false;
    }
    if (hook && std::chrono::steady_clock::now() >= nextHook) {
      hook(user);
      nextHook = std::chrono::steady_clock::now() + every;
      continue;
    }
    sleepOn(state.mPhase, phase, sleepMicros);
  }
  stallEnded(since);
  return true;
}

void Ring::lockProducer() {
  for (u32 i = 0; mProducer.test_and_set(std::memory_order_acquire); ++i)
    if (i < 64) spinPause(i);
    else std::this_thread::yield();
}

Ring::Slot* Ring::claim() {
  const u32 head = mHead.load(std::memory_order_relaxed);
  if (head - mSeenTail >= kSlots) mSeenTail = mTail.load(std::memory_order_acquire);
  if (head - mSeenTail >= kSlots) {
    const u64 since = now();
    for (u32 i = 0;; ++i) {
      const u32 tail = mTail.load(std::memory_order_acquire);
      if (head - tail <= kSlots - kRefill) break;
      if (i < 256) {
        spinPause(i);
        continue;
      }
      if (giveUp(since)) return nullptr;
      mProducerWaiting.store(1, std::memory_order_seq_cst);
      if (head - mTail.load(std::memory_order_seq_cst) > kSlots - kRefill) sleepOn(mTail, tail, kWatchMicros);
      mProducerWaiting.store(0, std::memory_order_relaxed);
    }
    stallEnded(since);
    mSeenTail = mTail.load(std::memory_order_acquire);
  }
  return &mpSlots[head % kSlots];
}

u8* Ring::claimBytes(size_t size, size_t* span) {
  if (!mpArena) mpArena.reset(new u8[kArenaBytes]);
  const size_t offset = mArenaHead % kArenaBytes;
  const size_t skip = offset + size > kArenaBytes ? kArenaBytes - offset : 0;  // never split a copy
  *span = skip + size;
  // A full arena waits for the GL thread to store the oldest band: it
  // spins a little first (a band takes tens of microseconds), then yields.
  u64 since = 0;
  for (u32 i = 0; mArenaHead + *span - mArenaTail.load(std::memory_order_acquire) > kArenaBytes; ++i) {
    if (i < 256) {
      spinPause(i);
      continue;
    }
    if (i == 256) since = now();
    else if (i % 1024 == 0 && giveUp(since)) return nullptr;
    std::this_thread::yield();
  }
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
  while (!stop && !abandoned()) {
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
    // Once the ring is given up its commands may name what their callers
    // have freed: none runs.
    while (tail != head && !stop && !abandoned()) {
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
        if (mProducerWaiting.load(std::memory_order_seq_cst)) wake(mTail);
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
