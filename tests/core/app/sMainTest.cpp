// Main system base: the frame clock on a scripted counter, processor
// detection, the conditional system lock and the job queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "platform/os/Clock.h"
#include "platform/os/CpuInfo.h"

namespace {

// A counter in nanoseconds that moves only when the test or a sleep moves it.
class ScriptClock final : public os::Clock {
public:
  u64 now() override {
    mNow += mReadStep;
    return mNow;
  }
  void sleep(u32 ms) override {
    mNow += u64(ms) * 1000000ull;
    ++mSleeps;
  }
  void advanceSeconds(f64 s) { mNow += u64(s * 1e9); }
  u64 mNow = 5000000000ull;
  u64 mReadStep = 1000;  // each read costs a microsecond, so busy waits end
  u32 mSleeps = 0;
};

class mainTestSystem : public sMain {
  ZE_DTI_DECLARE(mainTestSystem)
};

struct MainFixture : ::testing::Test {
  void SetUp() override {
    mMain = new mainTestSystem;
    mMain->setClock(&mClock);
    mMain->move();  // starts the clock
  }
  void TearDown() override { delete mMain; }
  // One frame `seconds` after the previous one.
  f32 frameAfter(f64 seconds) {
    mClock.advanceSeconds(seconds);
    mMain->move();
    return mMain->mDeltaTime;
  }
  ScriptClock mClock;
  mainTestSystem* mMain = nullptr;
};

ZE_DTI_DEFINE(mainTestSystem, sMain, 0, 0)

TEST_F(MainFixture, DeltaTimeCountsFramesOfTheBaseRate) {
  for (int i = 0; i < 5; ++i) frameAfter(1.0 / 60);
  EXPECT_NEAR(frameAfter(1.0 / 60), 1.0f, 0.01f);
  for (int i = 0; i < 5; ++i) frameAfter(1.0 / 30);
  EXPECT_NEAR(frameAfter(1.0 / 30), 2.0f, 0.01f);
  mMain->mGlobalSpeed = 0.5f;
  EXPECT_NEAR(frameAfter(1.0 / 30), 1.0f, 0.01f);
}

TEST_F(MainFixture, FramesAreNeverCloserThanTheCap) {
  // Two frames with no time between them: the second waits 1/120 s.
  frameAfter(1.0 / 60);
  const u64 before = mClock.mNow;
  mMain->move();
  EXPECT_GE(mClock.mNow - before, 1000000000ull / 120 - 2000000ull);
  EXPECT_NEAR(mMain->mDeltaTime, 0.5f, 0.01f);
}

TEST_F(MainFixture, StallAboveTheBorderCountsAsOneFrame) {
  frameAfter(1.0 / 60);
  EXPECT_NEAR(frameAfter(3.0), 1.0f, 0.001f);
  EXPECT_NEAR(mMain->mDelayFrame, 179.0f, 0.05f);
}

TEST_F(MainFixture, StallBelowTheBorderIsCarriedAtTheLimit) {
  frameAfter(1.0 / 60);
  EXPECT_NEAR(frameAfter(1.0), 16.0f, 0.001f);
  EXPECT_NEAR(frameAfter(0.0), 16.0f, 0.001f);  // backlog of 44 frames
  EXPECT_NEAR(frameAfter(0.0), 16.0f, 0.001f);
  EXPECT_LT(frameAfter(0.0), 16.0f);
  EXPECT_EQ(mMain->mDelayFrame, 0.0f);
}

TEST_F(MainFixture, FixedStepGivesOneFrameAndDropsLateness) {
  mMain->setFrameWait(true);
  mMain->move();
  EXPECT_EQ(frameAfter(3.0 / 60), 1.0f);  // two frames late
  // The lateness is dropped, not made up: one more frame is due at once and
  // the following one a whole frame later.
  const u64 lateAt = mClock.mNow;
  const u32 sleeps = mClock.mSleeps;
  mMain->move();
  EXPECT_EQ(mClock.mSleeps, sleeps);
  mMain->move();
  EXPECT_EQ(mMain->mDeltaTime, 1.0f);
  EXPECT_NEAR(double(mClock.mNow - lateAt), 1e9 / 60, 1.5e6);
}

// The program's test switch: each move steps the clock by one frame and
// counts exactly that frame, whatever the cap or the frame wait asks, and
// the timers count the steps (60 make a second).
TEST_F(MainFixture, AStepClockCountsOneFramePerMoveWithoutWaiting) {
  os::StepClock steps(60);
  mMain->setStepClock(&steps);
  mMain->resetTimer();
  struct Case {
    f32 mMaxFps;
    bool mFrameWait;
  };
  // A cap under the base rate would hold each frame for two of it.
  for (const Case& c : {Case{120.0f, false}, Case{30.0f, false}, Case{60.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "cap " << c.mMaxFps << ", frame wait " << c.mFrameWait);
    mMain->mMaxFps = c.mMaxFps;
    mMain->setFrameWait(c.mFrameWait);
    const u64 before = steps.getSteps();
    for (int i = 0; i < 20; ++i) {
      mMain->move();
      EXPECT_EQ(mMain->mDeltaTime, 1.0f);
    }
    EXPECT_EQ(steps.getSteps(), before + 20);
  }
  EXPECT_EQ(mMain->mTimer, 1000u);
  EXPECT_EQ(mMain->mFrameTimer, 60u);
  mMain->setStepClock(nullptr);
}

TEST_F(MainFixture, SkipRunsExactlyOnePausedFrame) {
  mMain->setPause(true);
  frameAfter(1.0 / 60);
  EXPECT_TRUE(mMain->isPaused());
  mMain->skipFrame();
  frameAfter(1.0 / 60);
  EXPECT_FALSE(mMain->isPaused());
  frameAfter(1.0 / 60);
  EXPECT_TRUE(mMain->isPaused());
}

TEST_F(MainFixture, TimerCountsMillisecondsAndFrames) {
  mMain->resetTimer();
  frameAfter(2.0);
  EXPECT_NEAR(double(mMain->mTimer), 2000.0, 1.0);
  EXPECT_NEAR(double(mMain->mFrameTimer), 120.0, 1.0);
}

// A clock handed over later (a test's frame clock after a boot on the
// machine's) continues the count; only resetTimer starts it again.
TEST_F(MainFixture, ANewClockContinuesTheTimersCount) {
  mMain->resetTimer();
  frameAfter(3.0);
  ScriptClock later;
  later.mNow = 1000;  // far behind the first clock
  mMain->setClock(&later);
  later.advanceSeconds(0.5);
  mMain->move();
  EXPECT_NEAR(double(mMain->mTimer), 3500.0, 1.0);
  mMain->resetTimer();
  later.advanceSeconds(1.0);
  mMain->move();
  EXPECT_NEAR(double(mMain->mTimer), 1000.0, 1.0);
}

TEST(MainCpu, CoresFromPackagesAndVendorLeaves) {
  // Intel: 4 logical and 2 cores per package, 8 logical processors -> 4 cores.
  os::ScriptedCpuInfo intel;
  intel.setVendor("GenuineIntel", 4, 0x80000004u);
  intel.setLeaf(1, 0, {0, 4u << 16, 1, (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28)});
  intel.setLeaf(4, 0, {1u << 26, 0, 0, 0});
  intel.setLogicalProcessorCount(8);
  intel.setBrand("  Test   CPU  @ 3GHz");
  const sMain::CpuInfo info = sMain::detectProcessor(intel);
  EXPECT_EQ(info.mCoreNum, 4u);
  EXPECT_EQ(info.mCaps, u32(sMain::kCpuMMX | sMain::kCpuSSE | sMain::kCpuSSE2 | sMain::kCpuSSE3));
  EXPECT_TRUE(info.mbHyperThreading);
  char name[64];
  sMain::readProcessorName(intel, name, sizeof(name));
  EXPECT_STREQ(name, "Test CPU @ 3GHz");

  // AMD: extended leaves give 3DNow! bits and the core count; with the
  // legacy bit of 0x80000001 ECX the logical per package equal the cores.
  os::ScriptedCpuInfo amd;
  amd.setVendor("AuthenticAMD", 1, 0x80000008u);
  amd.setLeaf(1, 0, {0, 0, 0, (1u << 25) | (1u << 26)});
  amd.setLeaf(0x80000001u, 0, {0, 0, 1, (1u << 22) | (1u << 31) | (1u << 30)});
  amd.setLeaf(0x80000008u, 0, {0, 0, 3, 0});
  amd.setLogicalProcessorCount(8);
  const sMain::CpuInfo amdInfo = sMain::detectProcessor(amd);
  EXPECT_EQ(amdInfo.mCaps, u32(sMain::kCpuSSE | sMain::kCpuSSE2 | sMain::kCpuMMXExt | sMain::kCpu3DNow |
                               sMain::kCpu3DNowExt));
  EXPECT_EQ(amdInfo.mCoreNum, 8u);  // two packages of four

  // No identification instruction: no features, one core.
  os::ScriptedCpuInfo none;
  none.setHasCpuid(false);
  none.setLogicalProcessorCount(2);
  const sMain::CpuInfo noneInfo = sMain::detectProcessor(none);
  EXPECT_EQ(noneInfo.mCaps, 0u);
  EXPECT_EQ(noneInfo.mCoreNum, 1u);
  EXPECT_EQ(noneInfo.mLogicalProcessorNum, 2u);
}

TEST(MainCpu, ConstructionTakesTheInstalledProcessor) {
  os::ScriptedCpuInfo cpu;
  cpu.setVendor("GenuineIntel", 1, 0);
  cpu.setLeaf(1, 0, {0, 0, 0, (1u << 25) | (1u << 26)});
  cpu.setLogicalProcessorCount(6);
  os::ScopedCpuInfo scoped(cpu);
  mainTestSystem main;
  EXPECT_EQ(main.mCPULogicalProcessorNum, 6u);
  EXPECT_EQ(main.getJobThreadNum(), 5u);
  EXPECT_EQ(main.mCPUCaps, u32(sMain::kCpuSSE | sMain::kCpuSSE2));
}

TEST(MainCpuDeathTest, NoSse2EndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  os::ScriptedCpuInfo cpu;
  cpu.setVendor("GenuineIntel", 1, 0);
  cpu.setLeaf(1, 0, {0, 0, 0, 1u << 25});  // SSE without SSE2
  EXPECT_EXIT(
      {
        os::ScopedCpuInfo scoped(cpu);
        ZeMessageSink::global().mOutput[ZeMessageSink::kOutputFatal] = [](const char* text, void*) {
          std::fputs(text, stderr);
        };
        mainTestSystem main;
      },
      ::testing::ExitedWithCode(1), "ERR02 : Could not use SSE2 instructions\\.");
}

TEST(SystemLock, GuardUnlocksOnlyWhatItLocked) {
  mainTestSystem system;
  {
    cSystem::Lock idle = system.lock();
    EXPECT_FALSE(idle.isLocked());
    system.setMultiThreaded(true);  // flag turns on while the empty guard is held
  }
  std::atomic<bool> otherGot{false};
  {
    cSystem::Lock held = system.lock();
    EXPECT_TRUE(held.isLocked());
    system.setMultiThreaded(false);  // flag turns off while held: still unlocked once
    cSystem::Lock again = system.lock();  // not taken now
    EXPECT_FALSE(again.isLocked());
  }
  system.setMultiThreaded(true);
  std::thread other([&] {
    cSystem::Lock l = system.lock();
    otherGot = l.isLocked();
  });
  other.join();
  EXPECT_TRUE(otherGot);
}

// The system lock itself: re-entrant on its owner, exclusive between
// threads, a failed try leaves it to its holder, and a thread that has to
// wait (polling, then asleep) gets it once the holder leaves.
TEST(SystemLock, ExcludesOtherThreadsAndNestsOnItsOwner) {
  cSystem::Mutex mutex;
  mutex.enter();
  mutex.enter();
  EXPECT_TRUE(mutex.isHeldHere());
  EXPECT_TRUE(mutex.tryEnter());
  bool otherTook = true;
  std::thread([&] { otherTook = mutex.tryEnter(); }).join();
  EXPECT_FALSE(otherTook);
  // Three leaves for three entries: held until the last.
  mutex.leave();
  mutex.leave();
  std::thread([&] { otherTook = mutex.tryEnter(); }).join();
  EXPECT_FALSE(otherTook);
  std::atomic<bool> waiterIn{false};
  std::thread waiter([&] {
    mutex.enter();
    waiterIn = true;
    EXPECT_TRUE(mutex.isHeldHere());
    mutex.leave();
  });
  // Long enough for the waiter to give up polling and sleep most times; the
  // outcome is the same either way.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(waiterIn);
  mutex.leave();
  waiter.join();
  EXPECT_TRUE(waiterIn);
  EXPECT_FALSE(mutex.isHeldHere());
  EXPECT_TRUE(mutex.tryEnter());
  mutex.leave();

  // Many threads, many short holds with nesting: no update is lost.
  constexpr u32 kThreads = 6;
  constexpr u32 kRounds = 20000;
  u64 counter = 0;
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (u32 i = 0; i < kRounds; ++i) {
        mutex.enter();
        if (i % 7 == 0) mutex.enter();
        ++counter;
        if (i % 7 == 0) mutex.leave();
        mutex.leave();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, u64(kThreads) * kRounds);
}

struct JobProbe {
  std::atomic<u32> mRuns{0};
  std::atomic<s32> mThread{-2};
  std::atomic<bool> mParallelSeen{false};
};

void jobProbeRun(void* object) {
  auto* p = static_cast<JobProbe*>(object);
  p->mRuns++;
  p->mThread = sMain::getJobThreadNo();
  p->mParallelSeen = cSystem::isParallelJobs();
}

struct JobFixture : ::testing::Test {
  void SetUp() override {
    mMain = new mainTestSystem;
    mMain->mCPULogicalProcessorNum = 8;
  }
  void TearDown() override { delete mMain; }
  void useThreads(u32 n) {
    mMain->setJobThreadNum(n);
    mMain->setClock(&mClock);
    mMain->move();  // the count takes effect at the timing step
  }
  ScriptClock mClock;
  mainTestSystem* mMain = nullptr;
};

TEST_F(JobFixture, OneThreadRunsEverythingOnTheCaller) {
  useThreads(1);
  std::vector<JobProbe> probes(10);
  for (JobProbe& p : probes) ASSERT_TRUE(mMain->addJob(&p, &jobProbeRun));
  EXPECT_EQ(mMain->executeJobs(sMain::kJobCall), 10u);
  for (JobProbe& p : probes) {
    EXPECT_EQ(p.mRuns, 1u);
    EXPECT_EQ(p.mThread, 0);
    EXPECT_FALSE(p.mParallelSeen);
  }
  EXPECT_EQ(mMain->getJobCount(), 0u);
  EXPECT_EQ(mMain->executeJobs(sMain::kJobCall), 0u);
}

TEST_F(JobFixture, FourParticipantsShareDynamicEntries) {
  useThreads(4);
  std::vector<JobProbe> probes(200);
  for (JobProbe& p : probes) mMain->addJob(&p, &jobProbeRun);
  mMain->executeJobs(sMain::kJobCall);
  for (JobProbe& p : probes) {
    EXPECT_EQ(p.mRuns, 1u);
    EXPECT_GE(p.mThread, 0);
    EXPECT_LE(p.mThread, 3);
    EXPECT_TRUE(p.mParallelSeen);
  }
  EXPECT_FALSE(cSystem::isParallelJobs());
}

TEST_F(JobFixture, StaticSchedulingPinsEntriesToThreads) {
  useThreads(3);
  std::vector<JobProbe> probes(9);
  for (JobProbe& p : probes) mMain->addJob(&p, &jobProbeRun);
  mMain->executeJobs(sMain::kJobStaticCall);
  for (u32 i = 0; i < probes.size(); ++i) EXPECT_EQ(probes[i].mThread, s32(i % 3)) << i;
}

TEST_F(JobFixture, ContextAndArgumentReachTheEntry) {
  useThreads(2);
  static int contexts[2];
  mMain->getJobThread(0)->mpContext = &contexts[0];
  mMain->executeJobs(0);  // empty: nothing happens, no pool yet
  struct Seen { void* mpContext = nullptr; std::uintptr_t mArg = 0; } seen[4];
  for (u32 i = 0; i < 4; ++i)
    mMain->addJob(&seen[i], [](void* o, void* ctx, std::uintptr_t arg) {
      static_cast<Seen*>(o)->mpContext = ctx;
      static_cast<Seen*>(o)->mArg = arg;
    }, 100 + i);
  mMain->getJobThread(1)->mpContext = &contexts[1];
  mMain->executeJobs(sMain::kJobStaticCallContextArg);
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].mpContext, &contexts[i % 2]);
    EXPECT_EQ(seen[i].mArg, 100u + i);
  }
}

TEST_F(JobFixture, FullQueueRunsEarlyInsteadOfOverflowing) {
  useThreads(2);
  JobProbe probe;
  for (u32 i = 0; i < sMain::kJobAreaWords / 2 + 10; ++i) ASSERT_TRUE(mMain->addJob(&probe, &jobProbeRun));
  EXPECT_EQ(mMain->getJobOverflowRuns(), 1u);
  EXPECT_EQ(mMain->getJobCount(), 10u);
  mMain->executeJobs(sMain::kJobCall);
  EXPECT_EQ(probe.mRuns, sMain::kJobAreaWords / 2 + 10);
  // Entries with an argument take three words: 5,461 fit.
  for (u32 i = 0; i < 5462; ++i) mMain->addJob(&probe, [](void*, std::uintptr_t) {}, i);
  EXPECT_EQ(mMain->getJobOverflowRuns(), 2u);
  EXPECT_EQ(mMain->getJobCount(), 1u);
}

TEST_F(JobFixture, ThreadNumbersAndTheSettingRange) {
  EXPECT_EQ(sMain::getJobThreadNo(), 0);  // before the pool exists
  useThreads(2);
  JobProbe p1, p2;
  mMain->addJob(&p1, &jobProbeRun);
  mMain->addJob(&p2, &jobProbeRun);
  mMain->executeJobs(0);
  EXPECT_EQ(sMain::getJobThreadNo(), 0);
  s32 foreign = 5;
  std::thread([&] { foreign = sMain::getJobThreadNo(); }).join();
  EXPECT_EQ(foreign, -1);
  mMain->mCPULogicalProcessorNum = 6;
  const u32 cases[][2] = {{0, 1}, {1, 1}, {5, 5}, {9, 6}, {100, 6}};
  for (const auto& c : cases) {
    mMain->setJobThreadNum(c[0]);
    EXPECT_EQ(mMain->getJobThreadNum(), c[1]) << c[0];
  }
}

}  // namespace
