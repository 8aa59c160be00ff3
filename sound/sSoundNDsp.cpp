// The unit base, the vector kernels, and the pitch, low-pass and voice chain
// units. Units run on the mixer thread under the mix lock; nothing here allocates.
#include "sound/sSoundNDsp.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

ZE_DTI_DEFINE(sSoundN::DSPUnit, ZeObject, 0, 0)

namespace {
// Four floats in one register (the compilers' portable vector form).
using F32x4 = f32 __attribute__((vector_size(16)));
}  // namespace

void sSoundN::DSPUnit::reset() {
  if (mpInput) mpInput->reset();
}

void sSoundN::DSPUnit::begin() {
  mbDirty = 1;
  mbEnded = 0;
  if (mpInput) mpInput->begin();
}

void sSoundN::DSPUnit::end() {
  if (mbEnded) return;
  mbEnded = 1;
  if (mpInput) mpInput->end();
}

u32 sSoundN::DSPUnit::getChannelNum() { return mpInput ? mpInput->getChannelNum() : 0; }

sSoundN::BufferDesc* sSoundN::DSPUnit::process(u32 frames) {
  return mpInput ? pull(mpInput, frames) : mpBuffers;
}

sSoundN::BufferDesc* sSoundN::DSPUnit::pull(DSPUnit* unit, u32 frames) {
  if (unit->mbDirty) {
    unit->mpOutput = unit->process(frames);
    unit->mbDirty = 0;
  }
  return unit->mpOutput;
}

void sSoundN::DSPUnit::mixAdd(f32* dst, const f32* src, u32 n, f32 gain) {
  if (gain == 0.0f) return;
  if (gain == 1.0f) {
    for (u32 i = 0; i < n; ++i) dst[i] += src[i];
    return;
  }
  for (u32 i = 0; i < n; ++i) dst[i] += src[i] * gain;
}

void sSoundN::DSPUnit::scaledCopy(f32* dst, const f32* src, u32 n, f32 gain) {
  if (gain == 1.0f) {
    std::memmove(dst, src, n * sizeof(f32));
    return;
  }
  for (u32 i = 0; i < n; ++i) dst[i] = src[i] * gain;
}

void sSoundN::DSPUnit::ringWrite(f32* ring, u32 ringSize, u32 at, const f32* src, u32 n) {
  at %= ringSize;
  const u32 first = std::min(n, ringSize - at);
  std::memcpy(ring + at, src, first * sizeof(f32));
  std::memcpy(ring, src + first, (n - first) * sizeof(f32));
}

void sSoundN::DSPUnit::ringRead(f32* dst, const f32* ring, u32 ringSize, u32 at, u32 n, f32 gain) {
  at %= ringSize;
  const u32 first = std::min(n, ringSize - at);
  scaledCopy(dst, ring + at, first, gain);
  scaledCopy(dst + first, ring, n - first, gain);
}

void sSoundN::DSPUnit::ringAdd(f32* dst, const f32* ring, u32 ringSize, u32 at, u32 n, f32 gain) {
  at %= ringSize;
  const u32 first = std::min(n, ringSize - at);
  mixAdd(dst, ring + at, first, gain);
  mixAdd(dst + first, ring, n - first, gain);
}

f32 sSoundN::DSPUnit::peakLevel(const f32* src, u32 n) {
  f32 peak = 0.0f;
  for (u32 i = 0; i < n; ++i) peak = std::max(peak, std::fabs(src[i]));
  return peak;
}

// ---------------------------------------------------------------- pitch unit

void sSoundN::PitchUnit::reset() {
  DSPUnit::reset();
  mPosition = 0;
  mPitch = 0;
  mStep = 0;
}

void sSoundN::PitchUnit::setPitch(s32 cents) {
  cents = std::clamp(cents, -kCentsMax, kCentsMax);
  if (cents == mPitch && mStep != 0) return;  // the mixer sets it every block
  mPitch = cents;
  mStep = u32(std::exp2(f64(mPitch) / 1200.0) * 65536.0);
}

u32 sSoundN::PitchUnit::sourceFrames(u32 frames) const {
  return u32((u64(frames) * mStep + mPosition) >> 16);
}

sSoundN::BufferDesc* sSoundN::PitchUnit::passThrough(u32 frames) {
  mPosition = 0;
  BufferDesc* in = pull(mpInput, frames);
  if (!in) return nullptr;
  const u32 channels = std::min(mpInput->getChannelNum(), kChannelMax);
  const bool integer = mpInput->mFormat == kFormatInt;
  for (u32 c = 0; c < channels; ++c) {
    const f32* src = in[c].mpData;
    f32* dst = mpBuffers[c].mpData;
    if (!src || !dst) return nullptr;
    if (in[c].mSize < (frames + kHistoryFrames) * sizeof(f32) || mpBuffers[c].mSize < frames * sizeof(f32))
      return nullptr;
    src += kHistoryFrames;
    if (integer) {
      for (u32 i = 0; i < frames; ++i) dst[i] = f32(intAt(src, i)) * kIntToFloat;
    } else {
      std::memmove(dst, src, frames * sizeof(f32));
    }
  }
  return mpBuffers;
}

sSoundN::BufferDesc* sSoundN::PitchUnit::process(u32 frames) {
  if (!mpBuffers || !mpInput) return nullptr;
  if (mbBypass || mPitch == 0) return passThrough(frames);
  const u32 sourceNum = sourceFrames(frames);
  BufferDesc* in = pull(mpInput, sourceNum);
  if (!in) return nullptr;
  const u32 channels = std::min(mpInput->getChannelNum(), kChannelMax);
  const bool integer = mpInput->mFormat == kFormatInt;
  for (u32 c = 0; c < channels; ++c) {
    const f32* src = in[c].mpData;
    f32* dst = mpBuffers[c].mpData;
    if (!src || !dst) return nullptr;
    // The interpolation reads up to index sourceNum + 1: the history frames lead.
    if (in[c].mSize < (sourceNum + kHistoryFrames) * sizeof(f32) || mpBuffers[c].mSize < frames * sizeof(f32))
      return nullptr;
    // Output t reads at (position + (t + 1) x step) in 16.16: each output
    // finds its own index, so the loop carries nothing from one to the next.
    // The sum stays below 2^32: 65,535 + 960 x 262,144 at most.
    const u32 base = mPosition, step = mStep;
    if (integer) {
      // Interpolated in integers (the result lies between two samples, so it
      // fits 32 bits), then converted in a second pass the compiler can run
      // four at a time.
      for (u32 t = 0; t < frames; ++t) {
        const u32 at = base + (t + 1) * step;
        const u32 i = at >> 16, p = at & 0xFFFF;
        const s64 s0 = intAt(src, i);
        const s64 d = s64(intAt(src, i + 1)) - s0;
        setIntAt(dst, t, s32(s0 + ((s64(p >> 8) * d) >> 8) + ((s64(p & 0xFF) * d) >> 16)));
      }
      for (u32 t = 0; t < frames; ++t) dst[t] = f32(intAt(dst, t)) * kIntToFloat;
    } else {
      for (u32 t = 0; t < frames; ++t) {
        const u32 at = base + (t + 1) * step;
        const u32 i = at >> 16, p = at & 0xFFFF;
        dst[t] = src[i] + (src[i + 1] - src[i]) * f32(p) / 65536.0f;
      }
    }
  }
  mPosition = u32((mPosition + u64(frames) * mStep) & 0xFFFF);
  return mpBuffers;
}

// ------------------------------------------------------------- low-pass unit

void sSoundN::LowPassUnit::reset() {
  DSPUnit::reset();
  std::fill(std::begin(mState), std::end(mState), 0.0f);
  if (mbBypass) return;
  const f64 a = mA, r = 1.0 - a;
  for (u32 k = 0; k < 4; ++k) {
    for (u32 j = 0; j < 4; ++j) mBlock[k][j] = j <= k ? f32(a * std::pow(r, f64(k - j))) : 0.0f;
    mBlock[k][4] = f32(std::pow(r, f64(k + 1)));
  }
}

sSoundN::BufferDesc* sSoundN::LowPassUnit::process(u32 frames) {
  if (!mpInput) return nullptr;
  BufferDesc* in = pull(mpInput, frames);
  if (mbBypass || mbDisable || !in) return in;
  if (!mpBuffers) return nullptr;
  const u32 channels = std::min(mpInput->getChannelNum(), kChannelMax);
  const f32 a = mA, r = 1.0f - mA;
  F32x4 columns[5];
  for (u32 j = 0; j < 5; ++j) columns[j] = F32x4{mBlock[0][j], mBlock[1][j], mBlock[2][j], mBlock[3][j]};
  for (u32 c = 0; c < channels; ++c) {
    const f32* x = in[c].mpData;
    f32* y = mpBuffers[c].mpData;
    if (!x || !y) return nullptr;
    f32 state = mState[c];
    u32 t = 0;
    // Four outputs at once, lane k summing in the same order as
    // y[t+k] = m[k][0] x0 + ... + m[k][4] state, so the vector form gives the
    // same bits as the scalar one.
    for (; t + 4 <= frames; t += 4) {
      const F32x4 out = columns[0] * x[t] + columns[1] * x[t + 1] + columns[2] * x[t + 2] +
                        columns[3] * x[t + 3] + columns[4] * state;
      std::memcpy(y + t, &out, sizeof(out));
      state = out[3];
    }
    for (; t < frames; ++t) {
      state = a * x[t] + r * state;
      y[t] = state;
    }
    mState[c] = state;
  }
  return mpBuffers;
}

// ---------------------------------------------------------- voice chain unit

sSoundN::VoiceChainUnit::VoiceChainUnit(DSPUnit* source) {
  mLowPass.setInput(&mPitch);
  mpTail = &mLowPass;
  setSource(source);
}

void sSoundN::VoiceChainUnit::setSource(DSPUnit* source) {
  mpSource = source;
  mPitch.setInput(source);
  mpHead = source;
}

void sSoundN::VoiceChainUnit::reset() {
  DSPUnit::reset();
  if (mpTail) mpTail->reset();
  for (u32 i = 0; i < mSideNum; ++i) mpSides[i]->reset();
}

void sSoundN::VoiceChainUnit::begin() {
  DSPUnit::begin();
  if (mpTail) mpTail->begin();
  for (u32 i = 0; i < mSideNum; ++i) mpSides[i]->begin();
}

void sSoundN::VoiceChainUnit::end() {
  DSPUnit::end();
  if (mpTail) mpTail->end();
  for (u32 i = 0; i < mSideNum; ++i) mpSides[i]->end();
}

void sSoundN::VoiceChainUnit::setInput(DSPUnit* input) {
  if (mpHead) mpHead->setInput(input);
}

void sSoundN::VoiceChainUnit::clearInput() {
  if (mpHead) mpHead->clearInput();
}

void sSoundN::VoiceChainUnit::setBuffer(BufferDesc* buffers) {
  mpBuffers = buffers;
  mPitch.setBuffer(buffers);
  mLowPass.setBuffer(buffers);  // in place on the pitch unit's output
}

sSoundN::BufferDesc* sSoundN::VoiceChainUnit::process(u32 frames) {
  return mpTail ? pull(mpTail, frames) : nullptr;
}
