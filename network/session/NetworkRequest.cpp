// The request record of the network services.
#include "network/session/NetworkRequest.h"

#include <atomic>
#include <cstring>

#include "network/core/sNetworkLibrary.h"

namespace {
// Shared by all requests and atomic, so services on different threads draw different serials.
std::atomic<u32> sSerial{0};
}

void NetworkRequest::reset() {
  mStep = 0;
  std::memset(mPrivate, 0, sizeof mPrivate);
  mbCancel = 0;
  std::memset(mResultData, 0, sizeof mResultData);
  mArgCount = 0;
  std::memset(mArgs, 0, sizeof mArgs);
  {
    // Only the times and the error record are guarded by the mutex; the other fields belong to
    // whoever steps the request.
    std::lock_guard<std::mutex> lock(mMutex);
    mTimeout = mStartTime = 0.0f;
    mResult[0] = mResult[1] = mResult[2] = 0;
  }
  mSerial = 0;
  mpOwner = nullptr;
  mpStep = nullptr;
}

void NetworkRequest::setup(void* owner, Step step, u32 count, const u32* args) {
  reset();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStartTime = networkNow();
  }
  // The increment comes first, so the first request gets 1, while 0 is what reset() leaves.
  mSerial = ++sSerial;
  mpOwner = owner;
  mpStep = step;
  // Of ten arguments the first eight are kept. A null args gives zeros, still counted.
  mArgCount = count < kArgMax ? count : kArgMax;
  for (u32 i = 0; i < mArgCount; ++i) mArgs[i] = args ? args[i] : 0;
}

u32 NetworkRequest::getArgument(u32 n) const {
  if (n >= mArgCount) {
    NETLOG(kNetLogNote, "NetworkRequest::getArgument: arg no over %d <= %d\n", s32(mArgCount), s32(n));
    return 0;
  }
  return mArgs[n];
}

void NetworkRequest::setResult(u32 code, u32 kind, u32 detail) {
  std::lock_guard<std::mutex> lock(mMutex);
  mResult[0] = code, mResult[1] = kind, mResult[2] = detail;
}

void NetworkRequest::getResult(u32* code, u32* kind, u32* detail) const {
  std::lock_guard<std::mutex> lock(mMutex);
  if (code) *code = mResult[0];
  if (kind) *kind = mResult[1];
  if (detail) *detail = mResult[2];
}

void NetworkRequest::setTimeout(f32 seconds) {
  std::lock_guard<std::mutex> lock(mMutex);
  mTimeout = seconds;
  mStartTime = networkNow();
}

bool NetworkRequest::isTimeout() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // With 5 seconds set at uptime 100, 105 is still in time and anything later is not. A time-out
  // of 0 never expires.
  return mTimeout != 0.0f && networkNow() - mStartTime > mTimeout;
}
