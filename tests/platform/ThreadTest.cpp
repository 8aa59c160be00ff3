// Threads created suspended, events with bounded waits, re-entrant and
// conditional locks, and the interlocked operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/os/Atomic.h"
#include "platform/os/CriticalSection.h"
#include "platform/os/Event.h"
#include "platform/os/Thread.h"

namespace {

// What a probe thread reports to its test. The counters are atomic because the test may read them
// while the thread exists; gate is optional and must be set before the thread starts.
struct ThreadProbe {
  std::atomic<int> runs{0};
  std::atomic<os::u32> seenId{0};
  os::Event* gate = nullptr;
};

// The run is counted only after the gate opens, so runs stays 0 while the thread is held. The
// result, 42, is what join must deliver as the exit code.
os::u32 probeRoutine(void* arg) {
  auto* probe = static_cast<ThreadProbe*>(arg);
  probe->seenId = os::Thread::currentId();
  if (probe->gate) probe->gate->wait();
  ++probe->runs;
  return 42;
}

}  // namespace

TEST(OsThread, CreatedSuspendedRunsOnceAfterStart) {
  ThreadProbe probe;
  os::Thread thread;
  ASSERT_TRUE(thread.create(probeRoutine, &probe));
  EXPECT_NE(thread.getId(), 0u);
  EXPECT_NE(thread.getId(), os::Thread::currentId());
  // Creation alone must not enter the routine; only start lets it run.
  EXPECT_EQ(probe.runs.load(), 0);
  EXPECT_FALSE(thread.create(probeRoutine, &probe));  // one thread per object
  ASSERT_TRUE(thread.start());
  EXPECT_FALSE(thread.start());
  os::u32 code = 0;
  ASSERT_TRUE(thread.join(os::kWaitInfinite, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(probe.runs.load(), 1);
  EXPECT_EQ(probe.seenId.load(), thread.getId());
}

TEST(OsThread, BoundedJoinTimesOutWhileRoutineWaits) {
  // Declared before the thread and so destroyed after it, since the routine waits on this event.
  os::Event gate;
  ThreadProbe probe;
  probe.gate = &gate;
  os::Thread thread;
  ASSERT_TRUE(thread.create(probeRoutine, &probe));
  thread.setIdealProcessor(1);
  EXPECT_EQ(thread.getIdealProcessor(), 1u);
  ASSERT_TRUE(thread.start());
  // The routine is blocked on the gate, so a wait of 0 must time out. That must leave the thread
  // joinable, as the join after gate.set() shows.
  EXPECT_FALSE(thread.join(0));
  gate.set();
  EXPECT_TRUE(thread.join());
  EXPECT_EQ(probe.runs.load(), 1);
}

TEST(OsThread, NeverStartedThreadNeverRuns) {
  ThreadProbe probe;
  {
    // The inner scope destroys a thread that was created but never started: the destructor has to
    // finish without running the routine. The probe lives outside, so it can still be checked.
    os::Thread thread;
    ASSERT_TRUE(thread.create(probeRoutine, &probe));
  }
  EXPECT_EQ(probe.runs.load(), 0);
  os::Thread empty;
  EXPECT_FALSE(empty.start());
  EXPECT_FALSE(empty.join(0));
}

TEST(OsEvent, AutoResetReleasesOneWait) {
  os::Event event;
  EXPECT_EQ(event.wait(0), os::Event::kTimeout);
  event.set();
  event.set();  // a second set before any wait is not counted
  EXPECT_EQ(event.wait(0), os::Event::kSignaled);
  EXPECT_EQ(event.wait(0), os::Event::kTimeout);
  event.set();
  event.reset();
  EXPECT_EQ(event.wait(0), os::Event::kTimeout);
  // An event constructed with true starts signaled, so its first wait succeeds without a set.
  os::Event initially(true);
  EXPECT_EQ(initially.wait(0), os::Event::kSignaled);
}

TEST(OsEvent, WaitAllNeedsEverySignalAndGivesBackOnTimeout) {
  os::Event a, b;
  os::Event* both[] = {&a, &b};
  a.set();
  EXPECT_EQ(os::Event::waitAll(both, 2, 0), os::Event::kTimeout);
  EXPECT_EQ(a.wait(0), os::Event::kSignaled);  // a's signal was returned
  // The wait just above used up a's signal, so it has to be set again. After the successful
  // waitAll, both signals must be consumed.
  a.set();
  b.set();
  EXPECT_EQ(os::Event::waitAll(both, 2, 0), os::Event::kSignaled);
  EXPECT_EQ(a.wait(0), os::Event::kTimeout);
  EXPECT_EQ(b.wait(0), os::Event::kTimeout);
}

namespace {

// Ping-pong between two threads: each round trip needs both events to work.
struct PingPong {
  os::Event ping, pong;
  // A plain int is enough, because the two events pass it back and forth and only one thread
  // touches it at a time.
  int rounds = 0;
};

os::u32 pongRoutine(void* arg) {
  auto* p = static_cast<PingPong*>(arg);
  for (int i = 0; i < 100; ++i) {
    p->ping.wait();
    // Counted before pong is set, so the other side finds the new value as soon as its wait
    // returns.
    ++p->rounds;
    p->pong.set();
  }
  return 0;
}

}  // namespace

TEST(OsEvent, WakesAWaiterOnAnotherThread) {
  PingPong p;
  os::Thread thread;
  ASSERT_TRUE(thread.create(pongRoutine, &p));
  ASSERT_TRUE(thread.start());
  // Must make as many rounds as pongRoutine: with fewer the join would never return, with more the
  // wait for pong would not.
  for (int i = 0; i < 100; ++i) {
    p.ping.set();
    ASSERT_EQ(p.pong.wait(), os::Event::kSignaled);
    EXPECT_EQ(p.rounds, i + 1);
  }
  EXPECT_TRUE(thread.join());
}

namespace {

// The value is deliberately not atomic: if the lock failed to keep threads apart, increments could
// be lost and the total could fall short of 80000.
struct Counter {
  os::CriticalSection lock;
  long value = 0;
};

os::u32 countRoutine(void* arg) {
  auto* c = static_cast<Counter*>(arg);
  for (int i = 0; i < 20000; ++i) {
    os::ScopedLock outer(c->lock);
    os::ScopedLock inner(c->lock);  // re-entered by its owner
    ++c->value;
  }
  return 0;
}

}  // namespace

TEST(OsCriticalSection, IsReentrantAndExcludesOtherThreads) {
  Counter counter;
  std::vector<os::Thread> threads(4);
  for (auto& t : threads) ASSERT_TRUE(t.create(countRoutine, &counter));
  for (auto& t : threads) t.start();
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter.value, 4 * 20000);
}

namespace {
// The outcome of the try travels back as the thread's exit code, 1 for entered and 0 for refused.
os::u32 tryEnterRoutine(void* arg) { return static_cast<os::CriticalSection*>(arg)->tryEnter() ? 1 : 0; }
}  // namespace

TEST(OsCriticalSection, ConditionalLockRemembersWhetherItLocked) {
  os::CriticalSection lock;
  // Another thread's try fails while the guard holds the lock.
  auto heldElsewhere = [&] {
    // The try needs a thread of its own: the lock is re-entrant, so the holder's own try would
    // succeed and prove nothing.
    os::Thread t;
    // Starts at 1, so if no exit code arrives the lambda answers "not held" and the check fails
    // instead of passing by accident.
    os::u32 gotIt = 1;
    t.create(tryEnterRoutine, &lock);
    t.start();
    t.join(os::kWaitInfinite, &gotIt);
    return gotIt == 0;
  };
  {
    os::ConditionalLock guard(lock, true);
    EXPECT_TRUE(guard.isLocked());
    EXPECT_TRUE(heldElsewhere());
  }
  {
    os::ConditionalLock guard(lock, false);
    EXPECT_FALSE(guard.isLocked());
  }
  // Released exactly when taken: the lock is free again.
  ASSERT_TRUE(lock.tryEnter());
  lock.leave();
}

// Increment and decrement return the new value, while the exchanges return the old one. The value
// goes 5, 6, 5, 9, 12; the first compare expects 0 and leaves 12, the second expects 12 and stores
// 1.
TEST(OsAtomic, InterlockedResultsMatchTheWin32Calls) {
  os::Atomic<os::s32> v{5};
  EXPECT_EQ(os::interlockedIncrement(v), 6);
  EXPECT_EQ(os::interlockedDecrement(v), 5);
  EXPECT_EQ(os::interlockedExchange(v, 9), 5);
  EXPECT_EQ(os::interlockedExchangeAdd(v, 3), 9);
  EXPECT_EQ(os::interlockedCompareExchange(v, 1, 0), 12);  // no match: unchanged
  EXPECT_EQ(v.load(), 12);
  EXPECT_EQ(os::interlockedCompareExchange(v, 1, 12), 12);
  EXPECT_EQ(v.load(), 1);
}

namespace {
// Written by the thread and read by the test only after join, so the fields need no atomics.
struct PriorityProbe {
  bool lowered = false, raised = false;
  os::s32 niceAfterLowering = 0, niceAfterRaising = 0;
};
os::u32 priorityRoutine(void* arg) {
  auto* probe = static_cast<PriorityProbe*>(arg);
  probe->lowered = os::Thread::setCurrentPriority(-2);
  probe->niceAfterLowering = os::Thread::currentNice();
  // Raising back needs a privilege the process may lack: refused or not, the
  // call reports success and the thread runs on.
  probe->raised = os::Thread::setCurrentPriority(15);
  probe->niceAfterRaising = os::Thread::currentNice();
  return 0;
}
}  // namespace

TEST(OsThread, PriorityIsBestEffortAndOnlyTheCallingThreadChanges) {
  const os::s32 before = os::Thread::currentNice();
  PriorityProbe probe;
  os::Thread t;
  ASSERT_TRUE(t.create(priorityRoutine, &probe));
  ASSERT_TRUE(t.start());
  ASSERT_TRUE(t.join());
  EXPECT_TRUE(probe.lowered);
  // Priority -2 stands for a nice value of 10, but lowering never raises the priority: a process
  // that began at 15 stays at 15.
  EXPECT_EQ(probe.niceAfterLowering, std::max(before, 10));
  EXPECT_TRUE(probe.raised);
  // -20 if the system allowed the raise, otherwise the value left by the lowering.
  EXPECT_TRUE(probe.niceAfterRaising == -20 || probe.niceAfterRaising == probe.niceAfterLowering);
  EXPECT_EQ(os::Thread::currentNice(), before);
}
