// Base of the program's main system: the frame clock with pause and single
// step, the exit request, processor detection, the job threads and the
// whole-system documents. The game's main system derives from it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/cSystem.h"
#include "platform/os/Event.h"
#include "platform/os/Thread.h"

class ZeStream;
namespace os {
class Clock;
class CpuInfo;
class StepClock;
}  // namespace os

class sMain : public cSystem {
  ZE_DTI_DECLARE(sMain)
public:
  // Job kinds of executeJobs: 0-3 dynamic, 4-7 static scheduling. Every entry
  // carries its own call form (with or without the participant's context and
  // an argument), so the kind only chooses the scheduling.
  enum JobKind : u32 {
    kJobCall, kJobCallContext, kJobCallArg, kJobCallContextArg,
    kJobStaticCall, kJobStaticCallContext, kJobStaticCallArg, kJobStaticCallContextArg,
    kJobKindStatic = 4,
  };
  using JobFunc = void (*)(void* object);
  using JobFuncContext = void (*)(void* object, void* context);
  using JobFuncArg = void (*)(void* object, std::uintptr_t arg);
  using JobFuncContextArg = void (*)(void* object, void* context, std::uintptr_t arg);

  static constexpr u32 kJobThreadMax = 8;       // participants, the frame thread included
  static constexpr u32 kJobAreaWords = 16384;   // 8,192 two-word or 5,461 three-word entries

  // One participant of a job run: record 0 is the frame thread, 1 to 7 the job
  // threads. Only `mpContext` is meant for other systems (draw contexts).
  // Record 0 only uses its thread id, context and index. The two events sit
  // between a line's worth of padding on either side, so no other record's
  // events share their cache line: a thread polls its "go" word while the
  // frame thread signals its neighbours.
  struct JobThread {
    os::Thread mThread;
    u32 mThreadId = 0;
    void* mpContext = nullptr;
    u32 mIndex = 0;
    u32 mEnabled = 1;
    std::atomic<bool> mbQuit{false};
    sMain* mpMain = nullptr;
    char mLinePadBefore[64] = {};
    os::Event mGo;    // auto-reset: wakes the thread for one share
    os::Event mDone;  // auto-reset: the thread has finished its share
    char mLinePadAfter[64] = {};
  };

  sMain();
  ~sMain() override;

  static sMain* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;  // slot 3
  void move() override;                                   // slot 6: the timing step
  void createToolPage(ZePropertyList* list) override;     // slot 7
  virtual bool canClose();         // slot 8
  virtual void stopJobThreads();   // slot 9
  virtual bool saveScene(ZeStream* stream);   // slot 10
  virtual bool loadScene(ZeStream* stream);   // slot 11
  virtual bool saveConfig(ZeStream* stream);  // slot 12
  virtual bool loadConfig(ZeStream* stream);  // slot 13
  virtual u32 jobThreadMain(JobThread* record);  // slot 14

  // Frame clock.
  void requestExit();
  bool isExitRequested() const { return mbExit; }
  bool isPaused() const { return mPause && mSkipCount == 0; }
  void skipFrame() { mSkipCount = 2; }
  void setPause(bool on) { mPause = on; }
  void setFrameWait(bool on);
  bool getFrameWait() const { return mFrameWait; }
  const char* getBuildVersion() const { return kBuildVersion; }
  void resetFrame();
  void resetTimer();
  void setHeapsLocked();
  // The counter and sleeps of the frame clock; null follows the OS layer's
  // clock in use (tests install a scripted one either way).
  void setClock(os::Clock* clock);
  os::Clock& getClock() const;
  // The program's test switch: `clock` becomes the frame clock, each move
  // steps it by one frame of the base rate and counts exactly that frame,
  // with no wait for the frame cap or a due point; null goes back to the
  // measured frames of the OS layer's clock.
  void setStepClock(os::StepClock* clock);

  // Job queue. Only the frame thread queues and runs jobs. A full queue is run
  // early so no entry is lost; a call from inside a run is refused (false).
  bool addJob(void* object, JobFunc func);
  bool addJob(void* object, JobFuncContext func);
  bool addJob(void* object, JobFuncArg func, std::uintptr_t arg);
  bool addJob(void* object, JobFuncContextArg func, std::uintptr_t arg);
  u32 getJobCount() const { return mJobCount; }
  u32 executeJobs(u32 kind);
  void runJobs(JobThread* record);
  void startJobThreads();
  // 0 before the pool exists; then 0 on the frame thread, 1 to 7 on the job
  // threads and -1 on any other thread.
  static s32 getJobThreadNo();
  void setJobThreadNum(u32 num);
  u32 getJobThreadNum() const { return mJobThreadNum; }
  u32 getJobThreadsThisFrame() const { return mJobThreadsThisFrame; }
  void setStaticJobScheduling(bool on) { mStaticJobScheduling = on; }
  JobThread* getJobThread(u32 index) { return index < kJobThreadMax ? &mJobThreads[index] : nullptr; }
  u32 getJobOverflowRuns() const { return mJobOverflowRuns; }
  // The calling thread's key inside a job run: the run's number, the index of
  // the entry the thread is running and how many keys that entry took before.
  // Systems that must not depend on which thread ran an entry order their
  // work by it. False outside an entry.
  struct JobKey {
    u64 mRun;
    u32 mEntry;
    u32 mSequence;
  };
  static bool takeJobKey(JobKey* key);

  enum : u32 { kCpuMMX = 0x01, kCpuMMXExt = 0x02, kCpuSSE = 0x04, kCpuSSE2 = 0x08, kCpuSSE3 = 0x10,
               kCpu3DNow = 0x20, kCpu3DNowExt = 0x40 };
  struct CpuInfo {
    u32 mCaps = 0;
    u32 mCoreNum = 1;
    u32 mLogicalProcessorNum = 1;
    bool mbHyperThreading = false;
  };
  static CpuInfo detectProcessor(os::CpuInfo& cpu);
  // The processor's name with runs of spaces kept to one, leading ones dropped.
  static void readProcessorName(os::CpuInfo& cpu, char* out, u32 size);

  u64 mTimer = 0;
  u64 mTimerBase = 0;  // the count the timer had when the clock was changed
  u32 mFrameTimer = 0;
  f32 mFps = 60.0f;
  f32 mMaxFps = 120.0f;
  bool mFrameWait = false;
  f32 mActualFps = 0.0f;
  bool mPause = false;
  f32 mDeltaTime = 1.0f;
  f32 mDeltaTimeBorder = 100.0f;
  f32 mDeltaTimeLimite = 16.0f;
  f32 mGlobalSpeed = 1.0f;
  f32 mDelayFrame = 0.0f;
  bool mStaticJobScheduling = false;
  u32 mJobThreadNum = 1;
  u32 mCPUCaps = 0;
  u32 mCPUCoreNum = 1;
  u32 mCPULogicalProcessorNum = 1;
  bool mbHyperThreading = false;
  char mCPUName[256] = {};
  static const char* const kBuildVersion;

protected:
  // Entries of the job area; the word budget mirrors 64 KB of 32-bit words.
  struct JobEntry {
    void* mpObject = nullptr;
    void* mpFunc = nullptr;
    std::uintptr_t mArg = 0;
    u32 mForm = 0;  // the call form (kJobCall … kJobCallContextArg)
  };
  bool queueJob(void* object, void* func, std::uintptr_t arg, u32 form);
  void runJobEntry(const JobEntry& entry, JobThread* record);
  void advanceFrameClock(u64 now);

  static sMain* spInstance;

  os::Clock* mpClock = nullptr;  // null: os::clock()
  os::StepClock* mpStepClock = nullptr;  // the test switch's clock, stepped by each move
  u64 mStartCounter = 0;
  u64 mFrameClock = 0;
  u64 mDuePoint = 0;
  u64 mLastCounter = 0;
  s32 mSkipCount = 0;
  bool mbExit = false;
  bool mbThreadsStarted = false;
  bool mbThreadsStopped = false;
  u32 mMainThreadId = 0;

  // Counter statistics for the measured rate.
  u64 mStatPrevCounter = 0;
  u64 mStatInterval = 0;
  u64 mStatLastRateCounter = 0;
  u32 mStatFrameCount = 0;

  // Job queue and pool.
  JobEntry* mpJobArea = nullptr;
  u32 mJobCount = 0;
  u32 mJobWords = 0;
  // The shared counter of dynamic runs is taken by every participant: on a
  // line of its own, away from the fields they only read.
  char mNextJobPadBefore[64] = {};
  std::atomic<s32> mNextJob{0};
  char mNextJobPadAfter[64] = {};
  u32 mJobKind = 0;
  u32 mJobParticipants = 1;
  u32 mJobThreadsThisFrame = 1;
  bool mbJobRunning = false;
  u32 mJobOverflowRuns = 0;
  u64 mJobRunCount = 0;
  JobThread mJobThreads[kJobThreadMax];
  static u32 jobThreadEntry(void* record);
};
