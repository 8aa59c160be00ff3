// Motor output of the pads of the gamepad kind: two banks of eight linear
// envelopes per pad (the pad's own test values start them), mixed with the
// vibration system's levels and sent only on a change or as a keep-alive.
#include <algorithm>
#include <cstring>

#include "core/app/sMain.h"
#include "input/sPad.h"
#include "input/sVibration.h"

namespace {

// Turns a pad's envelopes and the vibration system's levels into one left and one right motor
// value. stepMotors first lets the trigger flags start envelopes through startEnvelope, then
// outputMotors advances both banks, takes the stronger of bank and vibration level for each motor
// and hands the pair to sendMotors. Stop, wait and resend states live in the pad, so the order of
// the tests in outputMotors decides what gets sent.
constexpr f32 kMotorScale = 65535.0f;

// Level of a bank after `delta` ms; expired slots still take their last step.
s32 evaluateBank(sPad::Envelope* bank, s32 delta) {
  s32 result = 0;
  for (u32 i = 0; i < sPad::kEnvelopeNum; ++i) {
    sPad::Envelope& e = bank[i];
    if (!e.mActive) continue;
    e.mRemaining -= delta;
    if (e.mRemaining <= 0) {
      e.mActive = 0;
      e.mRemaining = 0;
    }
    e.mLevel += e.mSlope * delta;
    result = std::max(result, e.mLevel);
  }
  return result >> 8;
}

u32 motorLevel(f32 level) {
  const f32 v = level * kMotorScale;
  if (!(v > 0.0f)) return 0;
  return v >= kMotorScale ? 0xFFFFu : u32(v);
}

}  // namespace

void sPad::startEnvelope(Envelope* bank, u32 frames, u16 start, u16 end) {
  const sMain* main = sMain::get();
  const f32 fps = main ? main->mFps : 60.0f;
  const f32 ms = fps > 0.0f ? f32(frames) / fps * 1000.0f : 0.0f;
  // An envelope shorter than a millisecond has nothing to play.
  if (!(ms >= 1.0f) || ms > 2147483647.0f) return;
  const s32 duration = s32(ms);
  // Levels carry 8 fractional bits. 30 frames at 60 fps last 500 ms, so going from 65535 to 0
  // gives a slope of -33553 per ms; after 100 ms evaluateBank returns 52428.
  const s32 slope = (s32(end) * 256 - s32(start) * 256) / duration;
  Envelope* slot = nullptr;
  for (u32 i = 0; i < kEnvelopeNum && !slot; ++i)
    if (!bank[i].mActive) slot = &bank[i];
  if (!slot) {
    Envelope* shortest = &bank[0];
    for (u32 i = 1; i < kEnvelopeNum; ++i)
      if (bank[i].mRemaining < shortest->mRemaining) shortest = &bank[i];
    // In a full bank the envelope nearest its end gives way, but only to a longer one: with 40 ms
    // left it yields to 41 ms, not to 40.
    if (shortest->mRemaining >= duration) return;
    slot = shortest;
  }
  slot->mActive = 1;
  slot->mRemaining = duration;
  slot->mLevel = s32(start) * 256;
  slot->mSlope = slope;
}

void sPad::Pad::vibLow() {
  mTriggerVibLow = false;
  if (sPad* system = sPad::get(); system && mVibTime)
    system->startEnvelope(mLowBank, mVibTime, mVibStartValue, mVibEndValue);
}

void sPad::Pad::vibHigh() {
  mTriggerVibHigh = false;
  if (sPad* system = sPad::get(); system && mVibTime)
    system->startEnvelope(mHighBank, mVibTime, mVibStartValue, mVibEndValue);
}

void sPad::Pad::clearMotors() {
  mLastLeft = mLastRight = 0;
  mMotorOn = mIdleFrames = mResend = mWaitFrames = 0;
  for (Envelope& e : mHighBank) e = Envelope();
  for (Envelope& e : mLowBank) e = Envelope();
}

void sPad::stepMotors(Pad& pad) {
  if (pad.mTriggerVibHigh) pad.vibHigh();
  if (pad.mTriggerVibLow) pad.vibLow();
  outputMotors(pad);
}

bool sPad::sendMotors(Pad& pad, u32 left, u32 right) {
  pad.mLastLeft = left;
  pad.mLastRight = right;
  const bool sent = platform::input::get().setPadMotors(pad.Socket_no, u16(left), u16(right));
  if (!sent) {
    pad.mWaitFrames = kRetryWaitFrames;
    // Without this flag a lost final zero pair would wait for the keep-alive, as outputMotors has
    // already cleared mMotorOn by then.
    pad.mResend = 1;
  }
  pad.mIdleFrames = 0;
  return sent;
}

void sPad::outputMotors(Pad& pad) {
  if (!mXInput || pad.Kind != kKindGamepad) return;
  if (pad.mStopRequest) {
    for (Envelope& e : pad.mHighBank) e = Envelope();
    for (Envelope& e : pad.mLowBank) e = Envelope();
    pad.mMotorOn = 0;
    pad.mResend = 0;
    // The request is dropped only once the zeros are accepted; until then later calls try again,
    // since this branch comes before the wait.
    if (sendMotors(pad, 0, 0)) pad.mStopRequest = 0;
    return;
  }
  if (pad.mWaitFrames) {
    --pad.mWaitFrames;
    return;
  }
  if (pad.Input_attr & kAttrMotorOff) return;
  // The last step of an expired envelope can overshoot: 10 ms from 0 to 65535, evaluated with a
  // delta of 16, gives 104856, which is cut to 65535.
  u32 left = u32(std::clamp(evaluateBank(pad.mHighBank, mDelta), 0, 0xFFFF));
  u32 right = u32(std::clamp(evaluateBank(pad.mLowBank, mDelta), 0, 0xFFFF));
  if (const sVibration* vib = sVibration::get()) {
    const sVibration::PadOutput* out = vib->getPadOutput(u32(pad.Pad_no));
    if (out && out->mActive) {
      left = std::max(left, motorLevel(out->mLeft));
      right = std::max(right, motorLevel(out->mRight));
    }
  }
  bool send = false;
  if (pad.mMotorOn) {
    send = true;
    pad.mMotorOn = (left || right) ? 1 : 0;
  } else if (left || right) {
    send = true;
    pad.mMotorOn = 1;
  } else if (++pad.mIdleFrames > kKeepAliveFrames) {
    pad.mIdleFrames = 0;
    send = true;
  }
  if (pad.mResend) {
    // Cleared before the send, because sendMotors sets it again on failure.
    pad.mResend = 0;
    send = true;
  }
  if (send) sendMotors(pad, left, right);
}
