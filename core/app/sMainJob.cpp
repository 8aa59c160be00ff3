// The main system's job queue and its pool of seven job threads.
#include "core/app/sMain.h"

namespace {

// Index of the calling thread in the pool: 0 the frame thread, 1 to 7 the job
// threads, -1 any other thread.
thread_local s32 tJobThreadNo = -1;
std::atomic<bool> sbJobPoolExists{false};

// The entry the calling thread is running, for takeJobKey.
constexpr u32 kNoJobEntry = 0xFFFFFFFFu;
thread_local u32 tJobEntry = kNoJobEntry;
thread_local u64 tJobRun = 0;
thread_local u32 tJobSequence = 0;

constexpr u32 kJobWordsPlain = 2;
constexpr u32 kJobWordsWithArg = 3;

// Dynamic runs: each participant claims about this many runs of entries, each
// run at most kJobClaimMax entries long.
constexpr u32 kJobClaimsPerParticipant = 8;
constexpr u32 kJobClaimMax = 32;

// How long a job thread keeps polling for the next go signal after its share,
// and the frame thread for the done signals, before sleeping. A frame runs
// its job lists a few microseconds apart, so a thread that polls is caught
// awake by the next run: a signal then costs a cache-line transfer, where
// waking a sleeping thread costs a system call and a reschedule (tens of
// microseconds on a busy machine). The polling is bounded, so an idle pool
// sleeps.
constexpr u32 kJobSpinUs = 20;

}  // namespace

u32 sMain::jobThreadEntry(void* argument) {
  JobThread* record = static_cast<JobThread*>(argument);
  tJobThreadNo = s32(record->mIndex);
  return record->mpMain->jobThreadMain(record);
}

s32 sMain::getJobThreadNo() {
  if (!sbJobPoolExists.load(std::memory_order_acquire)) return 0;
  return tJobThreadNo;
}

void sMain::setJobThreadNum(u32 num) {
  if (num == 0) num = 1;
  if (num > kJobThreadMax) num = kJobThreadMax;
  if (num > mCPULogicalProcessorNum) num = mCPULogicalProcessorNum;
  mJobThreadNum = num;
  // Before the pool runs its first list no frame has taken its count yet: a
  // program that drives the systems without the main loop (a tool, a
  // benchmark) gets the number at once.
  if (!mbThreadsStarted) mJobThreadsThisFrame = num;
}

bool sMain::addJob(void* object, JobFunc func) {
  return queueJob(object, reinterpret_cast<void*>(func), 0, kJobCall);
}
bool sMain::addJob(void* object, JobFuncContext func) {
  return queueJob(object, reinterpret_cast<void*>(func), 0, kJobCallContext);
}
bool sMain::addJob(void* object, JobFuncArg func, std::uintptr_t arg) {
  return queueJob(object, reinterpret_cast<void*>(func), arg, kJobCallArg);
}
bool sMain::addJob(void* object, JobFuncContextArg func, std::uintptr_t arg) {
  return queueJob(object, reinterpret_cast<void*>(func), arg, kJobCallContextArg);
}

bool sMain::queueJob(void* object, void* func, std::uintptr_t arg, u32 form) {
  if (mbJobRunning || !func) return false;
  const u32 words = (form == kJobCallArg || form == kJobCallContextArg) ? kJobWordsWithArg : kJobWordsPlain;
  if (mJobWords + words > kJobAreaWords) {
    // The area is full: run what is queued now rather than write past it or
    // drop the entry; every entry carries its own call form.
    ++mJobOverflowRuns;
    executeJobs(mStaticJobScheduling ? kJobStaticCall : kJobCall);
  }
  // A frame queues the same calls run after run: an entry that is already
  // there is left unwritten, so the job threads keep reading it from their own
  // caches instead of taking the line over from this thread.
  JobEntry& entry = mpJobArea[mJobCount++];
  if (entry.mpObject != object || entry.mpFunc != func || entry.mArg != arg || entry.mForm != form)
    entry = JobEntry{object, func, arg, form};
  mJobWords += words;
  return true;
}

bool sMain::takeJobKey(JobKey* key) {
  if (tJobEntry == kNoJobEntry) return false;
  *key = JobKey{tJobRun, tJobEntry, tJobSequence++};
  return true;
}

void sMain::runJobEntry(const JobEntry& entry, JobThread* record) {
  struct EntryKey {
    EntryKey(u64 run, u32 entry) { tJobRun = run, tJobEntry = entry, tJobSequence = 0; }
    ~EntryKey() { tJobEntry = kNoJobEntry; }
  } key(mJobRunCount, u32(&entry - mpJobArea));
  switch (entry.mForm) {
    case kJobCall: reinterpret_cast<JobFunc>(entry.mpFunc)(entry.mpObject); break;
    case kJobCallContext: reinterpret_cast<JobFuncContext>(entry.mpFunc)(entry.mpObject, record->mpContext); break;
    case kJobCallArg: reinterpret_cast<JobFuncArg>(entry.mpFunc)(entry.mpObject, entry.mArg); break;
    default:
      reinterpret_cast<JobFuncContextArg>(entry.mpFunc)(entry.mpObject, record->mpContext, entry.mArg);
      break;
  }
}

void sMain::runJobs(JobThread* record) {
  const u32 count = mJobCount;
  if (mJobKind & kJobKindStatic) {
    for (u32 i = record->mIndex; i < count; i += mJobParticipants) runJobEntry(mpJobArea[i], record);
    return;
  }
  // Entries are claimed a few at a time from a long list, so the participants
  // do not pass the shared counter's cache line back and forth for every
  // short entry; a short list is claimed one by one to keep the balance.
  u32 chunk = count / (mJobParticipants * kJobClaimsPerParticipant);
  chunk = chunk < 1 ? 1 : (chunk > kJobClaimMax ? kJobClaimMax : chunk);
  for (;;) {
    // A spent counter is only read: the others are still taking the line
    // for their own claims.
    if (u32(mNextJob.load(std::memory_order_relaxed)) >= count) break;
    const u32 first = u32(mNextJob.fetch_add(s32(chunk), std::memory_order_relaxed));
    if (first >= count) break;
    const u32 last = first + chunk < count ? first + chunk : count;
    for (u32 i = first; i < last; ++i) runJobEntry(mpJobArea[i], record);
  }
}

u32 sMain::jobThreadMain(JobThread* record) {
  for (;;) {
    record->mDone.set();
    if (record->mbQuit.load(std::memory_order_acquire)) return 0;
    if (record->mGo.waitSpinning(kJobSpinUs, os::kWaitInfinite) != os::Event::kSignaled) continue;
    // A go signal after the quit flag wakes the thread to end, not to run.
    if (record->mbQuit.load(std::memory_order_acquire)) return 0;
    runJobs(record);
  }
}

void sMain::startJobThreads() {
  if (mbThreadsStarted) return;
  mJobThreads[0].mThreadId = os::Thread::currentId();
  mJobThreads[0].mIndex = 0;
  tJobThreadNo = 0;
  for (u32 i = 1; i < kJobThreadMax; ++i) {
    JobThread& record = mJobThreads[i];
    record.mGo.reset();
    record.mDone.reset();
    record.mEnabled = 1;
    record.mbQuit.store(false);
    record.mIndex = i;
    record.mpMain = this;
    // A thread that cannot be made leaves its record disabled: its static
    // share falls to the frame thread and no run waits for it.
    if (!record.mThread.create(&sMain::jobThreadEntry, &record)) {
      record.mEnabled = 0;
      continue;
    }
    record.mThreadId = record.mThread.getId();
  }
  // Each thread reports done once it is ready, so the pool is idle on return.
  for (u32 i = 1; i < kJobThreadMax; ++i) {
    JobThread& record = mJobThreads[i];
    if (!record.mThread.isCreated()) continue;
    record.mThread.start();
    record.mDone.wait(os::kWaitInfinite);
  }
  mbThreadsStarted = true;
  sbJobPoolExists.store(true, std::memory_order_release);
}

void sMain::stopJobThreads() {
  if (mbThreadsStopped) return;
  mbThreadsStopped = true;
  if (!mbThreadsStarted) return;
  for (u32 i = 1; i < kJobThreadMax; ++i) {
    JobThread& record = mJobThreads[i];
    if (!record.mThread.isCreated()) continue;
    record.mbQuit.store(true, std::memory_order_release);
    record.mDone.reset();
    record.mGo.set();
    record.mThread.join(os::kWaitInfinite);
  }
  sbJobPoolExists.store(false, std::memory_order_release);
  tJobThreadNo = -1;
}

u32 sMain::executeJobs(u32 kind) {
  if (mJobCount == 0 || mbJobRunning) return 0;
  if (!mbThreadsStarted && !mbThreadsStopped) startJobThreads();
  const u32 count = mJobCount;
  ++mJobRunCount;
  mNextJob.store(0, std::memory_order_relaxed);
  mJobKind = kind & 7;
  if (mStaticJobScheduling && mJobKind < kJobKindStatic) mJobKind += kJobKindStatic;
  mbJobRunning = true;

  u32 participants = mJobThreadsThisFrame;
  if (participants > kJobThreadMax) participants = kJobThreadMax;
  // A list shorter than the participants wakes only as many threads as it has
  // entries: the others would find nothing to take, and waking a sleeping
  // thread is the dearest part of a run. Static entry i still runs on thread
  // i, since i modulo either count is i itself.
  if (participants > count) participants = count;
  if (count == 1 || participants <= 1 || !mbThreadsStarted) {
    mJobParticipants = 1;
    runJobs(&mJobThreads[0]);
  } else {
    mJobParticipants = participants;
    cSystem::setParallelJobs(true);
    os::Event* done[kJobThreadMax];
    os::Event* go[kJobThreadMax];
    u32 woken = 0;
    for (u32 i = 1; i < participants; ++i) {
      JobThread& record = mJobThreads[i];
      if (!record.mEnabled) continue;
      record.mDone.reset();
      go[woken] = &record.mGo;
      done[woken++] = &record.mDone;
    }
    os::Event::setAll(go, woken);
    runJobs(&mJobThreads[0]);
    if (mJobKind & kJobKindStatic) {
      // A disabled participant's fixed share falls to the frame thread.
      for (u32 i = 1; i < participants; ++i)
        if (!mJobThreads[i].mEnabled)
          for (u32 e = i; e < count; e += participants) runJobEntry(mpJobArea[e], &mJobThreads[0]);
    }
    os::Event::waitAllSpinning(done, woken, kJobSpinUs, os::kWaitInfinite);
    cSystem::setParallelJobs(false);
  }
  mbJobRunning = false;
  mJobCount = 0;
  mJobWords = 0;
  return count;
}
