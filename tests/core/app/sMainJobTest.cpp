// The job pool under load: long lists claimed in runs by several
// participants, and many runs back to back (the job threads caught while
// they poll and while they sleep), each entry run exactly once, in its run.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "platform/os/Clock.h"

namespace {

class jobRunTestMain : public sMain {
  ZE_DTI_DECLARE(jobRunTestMain)
};
ZE_DTI_DEFINE(jobRunTestMain, sMain, 0, 0)

class jobRunTestClock final : public os::Clock {
public:
  u64 now() override { return mNow += os::kClockFrequency / 60; }
  void sleep(u32) override {}
  u64 mNow = 1;
};

struct JobRunProbe {
  std::atomic<u32> mRuns{0};
  u32 mEntry = 0xFFFFFFFFu;  // the entry index its key named
  u64 mRun = 0;
};

void jobRunProbe(void* object) {
  auto* probe = static_cast<JobRunProbe*>(object);
  sMain::JobKey key{};
  if (sMain::takeJobKey(&key)) {
    probe->mEntry = key.mEntry;
    probe->mRun = key.mRun;
  }
  ++probe->mRuns;
}

struct JobRunFixture : ::testing::Test {
  void useThreads(u32 n) {
    mMain = std::make_unique<jobRunTestMain>();
    mMain->mCPULogicalProcessorNum = 8;
    mMain->setClock(&mClock);
    mMain->setJobThreadNum(n);
    mMain->move();
  }
  jobRunTestClock mClock;
  std::unique_ptr<jobRunTestMain> mMain;
};

// Lists of every length around the claim sizes, over 2 to 8 participants.
TEST_F(JobRunFixture, EveryEntryOfALongListRunsOnceWhateverTheClaimSize) {
  const u32 threadCounts[] = {2, 3, 4, 8};
  const u32 lengths[] = {1, 2, 7, 63, 64, 65, 257, 1000, 4099};
  for (u32 threads : threadCounts) {
    useThreads(threads);
    for (u32 length : lengths) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << length << " entries");
      std::vector<JobRunProbe> probes(length);
      for (JobRunProbe& p : probes) ASSERT_TRUE(mMain->addJob(&p, &jobRunProbe));
      EXPECT_EQ(mMain->executeJobs(sMain::kJobCall), length);
      for (u32 i = 0; i < length; ++i) {
        EXPECT_EQ(probes[i].mRuns.load(), 1u) << i;
        EXPECT_EQ(probes[i].mEntry, i) << "the key names the entry itself";
      }
    }
    mMain.reset();
  }
}

// Thousands of short runs one after the other, then the pool stopped at once:
// no run is lost, none waits for ever, none runs an entry twice.
TEST_F(JobRunFixture, RunsBackToBackEachFinishBeforeExecuteReturns) {
  useThreads(4);
  constexpr u32 kRuns = 3000;
  std::vector<JobRunProbe> probes(4);
  u64 lastRun = 0;
  for (u32 run = 0; run < kRuns; ++run) {
    const u32 shares = 1 + run % 4;
    for (u32 i = 0; i < shares; ++i) mMain->addJob(&probes[i], &jobRunProbe);
    ASSERT_EQ(mMain->executeJobs(sMain::kJobCall), shares);
    if (shares > 1) {
      EXPECT_GT(probes[0].mRun, lastRun) << "each run has its own number";
      lastRun = probes[0].mRun;
    }
  }
  u32 total = 0;
  for (JobRunProbe& p : probes) total += p.mRuns.load();
  EXPECT_EQ(total, kRuns / 4 * (1 + 2 + 3 + 4));
  mMain->stopJobThreads();
}

// What a reused queue slot ran: the object, the argument and which function.
struct JobSlotCall {
  void* mpObject;
  std::uintptr_t mArg;
  u32 mFunc;
  bool operator==(const JobSlotCall&) const = default;
};
std::vector<JobSlotCall> gJobSlotCalls;
void jobSlotArg(void* object, std::uintptr_t arg) { gJobSlotCalls.push_back({object, arg, 1}); }
void jobSlotArgOther(void* object, std::uintptr_t arg) { gJobSlotCalls.push_back({object, arg, 2}); }
void jobSlotPlain(void* object) { gJobSlotCalls.push_back({object, 0, 3}); }

// The first queue slot holds a different call in each run: a change of any
// one field (object, argument, function, call form) runs the new call.
TEST_F(JobRunFixture, AReusedSlotRunsTheCallQueuedInIt) {
  useThreads(1);
  int a = 0, b = 0;
  gJobSlotCalls.clear();
  const auto run = [&](bool queued) {
    ASSERT_TRUE(queued);
    ASSERT_EQ(mMain->executeJobs(sMain::kJobCall), 1u);
  };
  run(mMain->addJob(&a, &jobSlotArg, 7));
  run(mMain->addJob(&a, &jobSlotArg, 7));
  run(mMain->addJob(&b, &jobSlotArg, 7));
  run(mMain->addJob(&b, &jobSlotArg, 8));
  run(mMain->addJob(&b, &jobSlotArgOther, 8));
  run(mMain->addJob(&b, &jobSlotPlain));
  const std::vector<JobSlotCall> expected = {
      {&a, 7, 1}, {&a, 7, 1}, {&b, 7, 1}, {&b, 8, 1}, {&b, 8, 2}, {&b, 0, 3}};
  EXPECT_EQ(gJobSlotCalls, expected);
}

// A main system whose job threads count the go signals they take, with the
// thread body of the pool: report done, end on quit, wait for go, run the share.
class jobWakeTestMain : public sMain {
  ZE_DTI_DECLARE(jobWakeTestMain)
public:
  u32 jobThreadMain(JobThread* record) override {
    for (;;) {
      record->mDone.set();
      if (record->mbQuit.load(std::memory_order_acquire)) return 0;
      if (record->mGo.wait() != os::Event::kSignaled) continue;
      if (record->mbQuit.load(std::memory_order_acquire)) return 0;
      mWakes[record->mIndex].fetch_add(1, std::memory_order_relaxed);
      runJobs(record);
    }
  }
  std::array<std::atomic<u32>, kJobThreadMax> mWakes{};
};
ZE_DTI_DEFINE(jobWakeTestMain, sMain, 0, 0)

struct JobThreadSeen {
  std::atomic<s32> mThread{-2};
  std::atomic<u32> mRuns{0};
};
void jobThreadSeen(void* object) {
  auto* seen = static_cast<JobThreadSeen*>(object);
  seen->mThread = sMain::getJobThreadNo();
  ++seen->mRuns;
}

// A number set before the pool's first list counts at once (a tool or a
// benchmark drives the systems without the main loop's frames); once the pool
// has run, a new number waits for the next frame.
TEST(JobWake, ANumberSetBeforeThePoolsFirstListCountsAtOnceALaterOneAtTheNextFrame) {
  jobRunTestClock clock;
  auto main = std::make_unique<jobWakeTestMain>();
  main->mCPULogicalProcessorNum = 8;
  main->setClock(&clock);
  main->setJobThreadNum(1);
  EXPECT_EQ(main->getJobThreadsThisFrame(), 1u);
  std::vector<JobThreadSeen> seen(20);
  for (JobThreadSeen& s : seen) main->addJob(&s, &jobThreadSeen);
  ASSERT_EQ(main->executeJobs(sMain::kJobCall), 20u);
  for (u32 i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].mThread.load(), 0) << i;
  main->setJobThreadNum(4);
  EXPECT_EQ(main->getJobThreadsThisFrame(), 1u);
  main->move();
  EXPECT_EQ(main->getJobThreadsThisFrame(), 4u);
  main->stopJobThreads();
}

// A list shorter than the participants wakes only the threads it has entries
// for (the caller takes one), and static entry i still lands on thread i; a
// list as long as the participants or longer wakes them all and keeps
// static entry i on thread i modulo the participants.
TEST(JobWake, AShortListWakesOnlyTheThreadsItNeeds) {
  jobRunTestClock clock;
  auto main = std::make_unique<jobWakeTestMain>();
  main->mCPULogicalProcessorNum = 8;
  main->setClock(&clock);
  main->setJobThreadNum(8);
  main->move();
  struct Case {
    u32 mEntries;
    u32 mKind;
  };
  const Case cases[] = {{2, sMain::kJobCall},       {3, sMain::kJobStaticCall}, {5, sMain::kJobCallArg},
                        {7, sMain::kJobStaticCall}, {8, sMain::kJobStaticCall}, {20, sMain::kJobStaticCall},
                        {20, sMain::kJobCall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mEntries << " entries, kind " << c.mKind);
    u32 before[sMain::kJobThreadMax];
    for (u32 t = 0; t < sMain::kJobThreadMax; ++t) before[t] = main->mWakes[t].load();
    std::vector<JobThreadSeen> seen(c.mEntries);
    for (JobThreadSeen& s : seen) {
      if (c.mKind == sMain::kJobCallArg)
        main->addJob(&s, [](void* o, std::uintptr_t) { jobThreadSeen(o); }, 0);
      else
        main->addJob(&s, &jobThreadSeen);
    }
    ASSERT_EQ(main->executeJobs(c.mKind), c.mEntries);
    const u32 woken = c.mEntries < sMain::kJobThreadMax ? c.mEntries : sMain::kJobThreadMax;
    for (u32 t = 1; t < sMain::kJobThreadMax; ++t)
      EXPECT_EQ(main->mWakes[t].load() - before[t], t < woken ? 1u : 0u) << "thread " << t;
    for (u32 i = 0; i < c.mEntries; ++i) {
      EXPECT_EQ(seen[i].mRuns.load(), 1u) << i;
      if (c.mKind & sMain::kJobKindStatic) EXPECT_EQ(seen[i].mThread.load(), s32(i % woken)) << i;
      else EXPECT_LT(seen[i].mThread.load(), s32(woken)) << i;
    }
  }
  main->stopJobThreads();
}

}  // namespace
