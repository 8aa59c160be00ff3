// Main system base: construction, processor detection, the frame clock, pause
// and single step, the exit request.
#include "core/app/sMain.h"

#include "core/ZeError.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/object/ZeDTI.h"
#include "core/unit/sUnit.h"
#include "platform/os/Clock.h"
#include "platform/os/CpuInfo.h"

ZE_DTI_DEFINE_NOINSTANCE(sMain, cSystem, 0, 0)

sMain* sMain::spInstance = nullptr;
const char* const sMain::kBuildVersion = "GREYWARD 5 engine build 1";

namespace {

constexpr u64 kTimerWrap = 1ull << 56;
constexpr const char kNoSse2Text[] = "ERR02 : Could not use SSE2 instructions.";
constexpr const char kJobThreadKey[] = "JobThread";

// The unit manager's view of the main system, installed while one exists.
class MainUnitHook final : public sUnit::MainHook {
public:
  bool isPaused() override { return sMain::get()->isPaused(); }
  f32 getDeltaTime() override { return sMain::get()->mDeltaTime; }
  bool addJob(void* object, JobFunc func) override { return sMain::get()->addJob(object, func); }
  void executeJobs() override { sMain::get()->executeJobs(sMain::kJobCall); }
};
MainUnitHook gMainUnitHook;

}  // namespace

sMain::sMain() {
  spInstance = this;
  sUnit::setMainHook(&gMainUnitHook);
  mbThreadsStarted = false;
  ZeDTI::root().sortChildren();
  os::CpuInfo& processor = os::cpuInfo();
  const CpuInfo cpu = detectProcessor(processor);
  if (!(cpu.mCaps & kCpuSSE2)) ZeError::fatal(ZeMessageSink::global(), "%s", kNoSse2Text);
  mCPUCaps = cpu.mCaps;
  mCPUCoreNum = cpu.mCoreNum;
  mCPULogicalProcessorNum = cpu.mLogicalProcessorNum;
  mbHyperThreading = cpu.mbHyperThreading;
  readProcessorName(processor, mCPUName, sizeof(mCPUName));
  mJobThreadNum = mCPULogicalProcessorNum > 1 ? mCPULogicalProcessorNum - 1 : 1;
  if (mJobThreadNum > kJobThreadMax) mJobThreadNum = kJobThreadMax;
  mJobThreadsThisFrame = mJobThreadNum;
  mMainThreadId = os::Thread::currentId();
  mpClock = nullptr;
  mpJobArea = new JobEntry[kJobAreaWords / 2];
  if (sApp* app = sApp::get()) {
    sApp::Binding binding = sApp::bindField(this, kJobThreadKey, &mJobThreadNum);
    binding.mpSetInt = [](void* owner, s32 value) { static_cast<sMain*>(owner)->setJobThreadNum(u32(value < 0 ? 0 : value)); };
    app->addRangeItem(binding, sApp::kGroupCpu, sApp::kItemInt, 1.0f, f32(mCPULogicalProcessorNum));
  }
  mStartCounter = getClock().now();
  mTimer = 0;
  mFrameTimer = 0;
}

sMain::~sMain() {
  stopJobThreads();
  delete[] mpJobArea;
  if (spInstance == this) {
    spInstance = nullptr;
    sUnit::setMainHook(nullptr);
  }
}

os::Clock& sMain::getClock() const { return mpClock ? *mpClock : os::clock(); }

// The timer goes on from its count on the new clock: what waits on it (a
// pad's next detection, a notice's time) was timed on the old one.
void sMain::setClock(os::Clock* clock) {
  mpClock = clock;
  mStartCounter = getClock().now();
  mLastCounter = 0;
  mTimerBase = mTimer;
}

// A benchmark session driven from outside keeps the program when its window
// closes; it ends through its own exit command.
bool sMain::canClose() {
  if (sBenchmark* benchmark = sBenchmark::get()) return benchmark->canClose();
  return true;
}

void sMain::requestExit() {
  mbExit = true;
  if (sApp* app = sApp::get()) app->postQuit(0);
}

void sMain::setStepClock(os::StepClock* clock) {
  mpStepClock = clock;
  setClock(clock);
}

void sMain::setFrameWait(bool on) {
  mFrameWait = on;
  resetFrame();
}

void sMain::resetFrame() {
  mDuePoint = mFrameClock;
  mDeltaTime = 1.0f;
  mLastCounter = 0;
  mDelayFrame = 0.0f;
}

void sMain::resetTimer() {
  mStartCounter = getClock().now();
  mTimerBase = 0;
  mTimer = 0;
  mFrameTimer = 0;
}

void sMain::setHeapsLocked() { ZeHeapAllocator::setHeapsLocked(); }


void sMain::advanceFrameClock(u64 now) {
  // Counter ticks times the base rate, in double: a float product of
  // nanosecond ticks would lose whole frames.
  if (now > mLastCounter) mFrameClock += u64(f64(mFps) * f64(now - mLastCounter));
  mLastCounter = now;
}

void sMain::move() {
  mJobThreadsThisFrame = mJobThreadNum;
  if (mPause && mSkipCount > 0) --mSkipCount;
  else mSkipCount = 0;

  os::Clock& clock = getClock();
  const u64 frequency = os::kClockFrequency;
  if (mpStepClock) mpStepClock->step();
  u64 now = clock.now();

  // Measured rate, renewed about once a second.
  mStatInterval = now - mStatPrevCounter;
  mStatPrevCounter = now;
  ++mStatFrameCount;
  if (mStatLastRateCounter == 0 || mStatLastRateCounter > now) mStatLastRateCounter = now;
  const f64 sinceRate = f64(now - mStatLastRateCounter) / f64(frequency);
  if (sinceRate > 1.0) {
    mActualFps = f32(f64(mStatFrameCount) / sinceRate);
    mStatFrameCount = 0;
    mStatLastRateCounter = now;
  }

  if (mLastCounter == 0 || mLastCounter > now) mLastCounter = now;
  const u64 elapsed = now >= mStartCounter ? now - mStartCounter : 0;
  mTimer = mTimerBase + u64((unsigned __int128)elapsed * 1000u / frequency);
  if (mTimer >= kTimerWrap) mTimer -= kTimerWrap - 1;
  mFrameTimer = u32(u64(s64(mFps)) * mTimer / 1000u);
  advanceFrameClock(now);

  f64 step;
  if (mpStepClock) {
    // The step is the frame: nothing to wait for, no lateness to carry.
    mDuePoint = mFrameClock;
    step = 1.0;
  } else if (mFrameWait) {
    while (mFrameClock < mDuePoint) {
      clock.sleep(1);
      advanceFrameClock(clock.now());
    }
    mDuePoint += frequency;
    if (mFrameClock > mDuePoint) mFrameClock = mDuePoint;
    step = 1.0;
  } else {
    const f64 minStep = f64(mFps) / f64(mMaxFps);
    auto measure = [&] { return f64(s64(mFrameClock - mDuePoint)) / f64(frequency); };
    step = measure();
    // A frame done early sleeps its whole milliseconds until the cap allows
    // the next (a spin burns a core at every frame of an idle screen); only
    // the last fraction of a millisecond is read through, so the frame is
    // not made late by a sleep's rounding.
    while (step < minStep) {
      const f64 waitMs = (minStep - step) * 1000.0 / f64(mFps);
      if (waitMs >= 1.0) clock.sleep(u32(waitMs));
      advanceFrameClock(clock.now());
      step = measure();
    }
    if (step < 0.0) step = 0.0;
    if (step > f64(mDeltaTimeBorder)) {
      mDelayFrame += f32(step - 1.0);
      step = 1.0;
      mDuePoint = mFrameClock;
    }
    if (step > f64(mDeltaTimeLimite)) step = f64(mDeltaTimeLimite);
    mDuePoint += u64(step * f64(frequency));
  }
  mDeltaTime = f32(step * f64(mGlobalSpeed));
}
