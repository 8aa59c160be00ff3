// A long-running worker thread: created suspended, started once, asked to end
// through a stop flag that its run loop polls. Not a ZeObject class.
#pragma once

#include <atomic>

#include "core/ZeString.h"
#include "core/ZeTypes.h"
#include "platform/os/CriticalSection.h"
#include "platform/os/Thread.h"

class ZeThread {
public:
  enum State : u32 { kStateCreated, kStateStarted, kStateFinished };
  static constexpr u32 kWaitTries = 100;
  static constexpr u32 kWaitStepMs = 10;
  static constexpr const char* kDefaultName = "ZeThread";

  // `stackSize` is a hint the system may round up; a null name gives "ZeThread".
  ZeThread(u32 stackSize, const char* name);
  // Stops the worker. A worker that outlived the bounded wait is waited for
  // here, so the object never goes while its run still reads it. A subclass
  // whose run reads its own members must call stop() in its own destructor,
  // before those members go.
  virtual ~ZeThread();
  virtual void run(u32 argument) {}  // slot 1: the worker's body

  void start();
  // Sets the stop flag (waking a thread that was never started, which then
  // ends without running) and waits up to 100 x 10 ms for it to finish.
  void stop();

  void setArgument(u32 argument) { mArgument = argument; }
  u32 getArgument() const { return mArgument; }
  bool isStopRequested() const { return mbStop.load(std::memory_order_acquire); }
  u32 getState();
  const char* getName() const { return mName.getText(); }
  bool isRunning();  // the system thread has not ended yet

protected:
  // One step of the bounded wait of stop(): waits up to `milliseconds` for
  // the worker to end; true once it has.
  virtual bool waitForEnd(u32 milliseconds);

private:
  static u32 entry(void* self);

  os::CriticalSection mLock;
  os::Thread mThread;
  u32 mArgument = 0;
  ZeString mName;
  std::atomic<bool> mbStop{false};
  u32 mState = kStateCreated;
};
