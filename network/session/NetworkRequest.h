// One long-running operation of a network service (network start-up, create,
// search, join and the rest): its step number, private step data, arguments,
// time-out, error record, serial number and cancel flag. The service that
// starts it steps it once a frame through its step function until the step
// reports it finished.
#pragma once

#include <mutex>

#include "core/ZeTypes.h"

class NetworkRequest {
public:
  static constexpr u32 kArgMax = 8;
  static constexpr u32 kStepFail = 100;
  // The step function: a thunk that calls one step of the owning service.
  using Step = s32 (*)(void* owner, NetworkRequest& request);

  NetworkRequest() { reset(); }
  NetworkRequest(const NetworkRequest&) = delete;
  NetworkRequest& operator=(const NetworkRequest&) = delete;

  // Every field but the mutex cleared, the owner included.
  void reset();
  // Reset, then start time = the library's uptime, the next serial number,
  // the owner, the step and at most kArgMax arguments.
  void setup(void* owner, Step step, u32 count, const u32* args);
  s32 step() { return mpStep && mpOwner ? mpStep(mpOwner, *this) : 1; }

  // Argument n; a request with fewer arguments logs and answers 0.
  u32 getArgument(u32 n) const;
  u32 getArgumentCount() const { return mArgCount; }

  // The error record, under the request's mutex.
  void setResult(u32 code, u32 kind, u32 detail);
  void getResult(u32* code, u32* kind, u32* detail) const;
  // Stores the error record and moves to the failure step.
  void fail(u32 code, u32 kind = 0, u32 detail = 0) {
    setResult(code, kind, detail);
    mStep = kStepFail;
  }
  // Setting a time-out also takes the uptime as the new start time; 0 is
  // none. Timed out when uptime - start > time-out.
  void setTimeout(f32 seconds);
  bool isTimeout() const;

  u32 getSerial() const { return mSerial; }
  bool isMoving() const { return mpOwner != nullptr; }
  void* getOwner() const { return mpOwner; }

  u32 mStep;
  u32 mPrivate[9];
  u8 mbCancel;
  u32 mResultData[4];

private:
  u32 mArgCount;
  u32 mArgs[kArgMax];
  f32 mTimeout, mStartTime;
  u32 mResult[3];
  u32 mSerial;
  void* mpOwner;
  Step mpStep;
  mutable std::mutex mMutex;
};
