// The test clock: time advances only by `advance`, `set`, `sleep` and the read
// step; while one thread keeps it, the other threads' sleeps wait for it.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/os/Clock.h"
#include "platform/os/Thread.h"

namespace os {

namespace {
constexpr u64 kNsPerMs = kClockFrequency / 1000;

// Every clock whose time one thread has kept, so that a join on any thread
// finds the clocks its caller keeps. Never destroyed: clocks of static
// objects may go away after it would.
struct KeptClocks {
  std::mutex mLock;
  std::vector<ManualClock*> mClocks;
};
KeptClocks& keptClocks() {
  static KeptClocks* sKept = new KeptClocks;
  return *sKept;
}
}  // namespace

void ManualClock::keepTimeOnThisThread() {
  mKeeper.store(std::this_thread::get_id());
  mbKept.store(true);
  KeptClocks& kept = keptClocks();
  const std::lock_guard<std::mutex> lock(kept.mLock);
  if (!mbListed) kept.mClocks.push_back(this);
  mbListed = true;
}

bool ManualClock::isAnyKeptByThisThread() {
  KeptClocks& kept = keptClocks();
  const std::lock_guard<std::mutex> lock(kept.mLock);
  return std::any_of(kept.mClocks.begin(), kept.mClocks.end(), [](ManualClock* c) { return c->isKeptByThisThread(); });
}

u64 ManualClock::passKeptTimeTo(u32 threadId, u64 maxNs) {
  KeptClocks& kept = keptClocks();
  const std::lock_guard<std::mutex> lock(kept.mLock);
  u64 furthest = 0;
  for (ManualClock* clock : kept.mClocks) furthest = std::max(furthest, clock->passTimeTo(threadId, maxNs));
  return furthest;
}

ManualClock::~ManualClock() {
  {
    KeptClocks& kept = keptClocks();
    const std::lock_guard<std::mutex> lock(kept.mLock);
    if (mbListed) kept.mClocks.erase(std::find(kept.mClocks.begin(), kept.mClocks.end(), this));
  }
  std::unique_lock<std::mutex> lock(mSleepLock);
  mbClosing = true;
  mSleepChanged.notify_all();
  mSleepChanged.wait(lock, [&] { return mSleepers.empty(); });
}

u64 ManualClock::now() {
  if (!movesTime()) return mNow.load();
  const u64 step = mStepPerRead.load();
  const u64 read = mNow.fetch_add(step);
  if (step) timeMoved();
  return read;
}

void ManualClock::set(u64 ns) {
  mNow = ns;
  timeMoved();
}

void ManualClock::advance(u64 ns) {
  mNow += ns;
  timeMoved();
}

void ManualClock::sleep(u32 ms) {
  if (!movesTime()) {
    sleepOnKeptTime(ms);
    return;
  }
  ++mSleepCount;
  mSleptMs += ms;
  mNow += u64(ms) * kNsPerMs;
  timeMoved();
  // A thread that sleeps gives its processor away: threads pacing themselves
  // with sleeps (the mixer, the streamer) would otherwise spin at full speed
  // and starve the frame they run beside.
  std::this_thread::sleep_for(std::chrono::microseconds(ms ? 50 : 0));
}

// Another thread keeps the time: this one waits until the keeper has moved
// it past the end of the sleep, without moving it itself. A clock going away,
// or time shared again, ends the wait at once.
void ManualClock::sleepOnKeptTime(u32 ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::unique_lock<std::mutex> lock(mSleepLock);
  const u64 wake = mNow.load() + u64(ms) * kNsPerMs;
  const u32 self = Thread::currentId();
  mSleepers.push_back({self, wake});
  updateNextWake();
  mSleepChanged.notify_all();  // a keeper that waits for this thread passes the time on
  mSleepChanged.wait(lock, [&] { return mNow.load() >= wake || !mbKept.load() || mbClosing; });
  const auto mine = std::find_if(mSleepers.begin(), mSleepers.end(),
                                 [&](const Sleeper& s) { return s.mThreadId == self && s.mWake == wake; });
  if (mine != mSleepers.end()) mSleepers.erase(mine);
  updateNextWake();
  mSleepChanged.notify_all();  // a closing clock waits for its last sleeper
}

// Under the sleep lock. The earliest wake-up lets every move of the time but
// the ones that wake somebody skip the lock.
void ManualClock::updateNextWake() {
  u64 next = ~0ull;
  for (const Sleeper& s : mSleepers) next = std::min(next, s.mWake);
  mNextWake = next;
}

void ManualClock::timeMoved() {
  if (mNow.load() < mNextWake.load()) return;
  const std::lock_guard<std::mutex> lock(mSleepLock);
  mSleepChanged.notify_all();
}

u64 ManualClock::passTimeTo(u32 threadId, u64 maxNs) {
  if (!isKeptByThisThread()) return 0;
  const std::lock_guard<std::mutex> lock(mSleepLock);
  const auto sleeper =
      std::find_if(mSleepers.begin(), mSleepers.end(), [&](const Sleeper& s) { return s.mThreadId == threadId; });
  const u64 now = mNow.load();
  if (sleeper == mSleepers.end() || sleeper->mWake <= now) return 0;
  const u64 moved = std::min(sleeper->mWake - now, maxNs);
  mNow += moved;
  mSleepChanged.notify_all();
  return moved;
}

u32 ManualClock::getSleeperCount() {
  const std::lock_guard<std::mutex> lock(mSleepLock);
  return u32(mSleepers.size());
}

void ManualClock::shareTime() {
  mbKept.store(false);
  const std::lock_guard<std::mutex> lock(mSleepLock);
  mSleepChanged.notify_all();
}

}  // namespace os
