// Worker threads: suspended creation, single start, stop flag, bounded wait.
#include <gtest/gtest.h>

#include <atomic>

#include "core/app/ZeThread.h"

namespace {

class CountingThread : public ZeThread {
public:
  explicit CountingThread(const char* name = nullptr) : ZeThread(4096, name) {}
  ~CountingThread() override { stop(); }
  void run(u32 argument) override {
    mArgumentSeen = argument;
    ++mRuns;
    while (!isStopRequested()) std::this_thread::yield();
  }
  std::atomic<u32> mRuns{0};
  std::atomic<u32> mArgumentSeen{0};
};

// Ignores its stop flag until the test lets it go; its bounded wait does not
// sleep but counts the steps.
class StubbornThread : public ZeThread {
public:
  StubbornThread() : ZeThread(0, "Stubborn") {}
  ~StubbornThread() override {
    mbRelease = true;
    stop();
  }
  void run(u32) override {
    mbRunning = true;
    while (!mbRelease) std::this_thread::yield();
  }
  bool waitForEnd(u32) override {
    ++mWaitSteps;
    return false;
  }
  std::atomic<bool> mbRelease{false};
  std::atomic<bool> mbRunning{false};
  u32 mWaitSteps = 0;
};

}  // namespace

TEST(ZeThreadLife, NeverStartedThreadEndsWithoutRunning) {
  CountingThread t;
  EXPECT_EQ(t.getState(), ZeThread::kStateCreated);
  EXPECT_STREQ(t.getName(), "ZeThread");
  t.stop();
  EXPECT_EQ(t.mRuns, 0u);
  EXPECT_EQ(t.getState(), ZeThread::kStateFinished);
  t.start();  // a stopped thread cannot start again
  EXPECT_EQ(t.mRuns, 0u);
}

TEST(ZeThreadLife, StartsOnceWithItsArgument) {
  CountingThread t("Mixer");
  t.setArgument(7);
  t.start();
  t.start();
  while (t.mRuns == 0) std::this_thread::yield();
  t.stop();
  t.stop();  // second stop returns at once
  EXPECT_EQ(t.mRuns, 1u);
  EXPECT_EQ(t.mArgumentSeen, 7u);
  EXPECT_STREQ(t.getName(), "Mixer");
  EXPECT_FALSE(t.isRunning());
}

TEST(ZeThreadLife, StubbornWorkerIsWaitedBoundedlyThenJoined) {
  auto* t = new StubbornThread;
  t->start();
  while (!t->mbRunning) std::this_thread::yield();
  t->stop();
  EXPECT_EQ(t->mWaitSteps, ZeThread::kWaitTries);
  EXPECT_EQ(t->getState(), ZeThread::kStateFinished);
  EXPECT_TRUE(t->isRunning());  // still running: the object must not go yet
  delete t;                     // releases it and joins; no use after free under ASan
}
