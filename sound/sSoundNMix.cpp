// Sound system: the mixer step on the mixer thread. Each due step mixes one
// block of 240 frames into the six-channel main mix and writes it as 16-bit
// frames into the device's looping buffer, 10 to 50 ms ahead of the play cursor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/os/Clock.h"
#include "sound/sSoundN.h"
#include "sound/sSoundNReverb.h"
#include "sound/sSoundNStreamPlay.h"

namespace {
constexpr u32 kBlockMs = 5;
constexpr u32 kMinAheadBytes = 960;  // per channel: 10 ms
constexpr u32 kFrameBytes = 2;
constexpr f32 kFullScale = 32767.0f;

// destination += source x gain over one block; a gain of 0 adds nothing.
void mixAdd(f32* destination, const f32* source, f32 gain) {
  if (gain == 0.0f) return;
  if (gain == 1.0f) {
    for (u32 i = 0; i < sSoundN::kBlockFrames; ++i) destination[i] += source[i];
    return;
  }
  for (u32 i = 0; i < sSoundN::kBlockFrames; ++i) destination[i] += source[i] * gain;
}

// The 16-bit value of a scaled sample: saturated to +-32,767, NaN gives 0.
s16 toSample(f32 x) {
  if (!(x == x)) return 0;
  if (x >= kFullScale) return s16(32767);
  if (x <= -kFullScale) return s16(-32767);
  return s16(x);  // toward zero
}
}  // namespace

void sSoundN::mixTick() {
  SoundLock mix(mMixLock, kRankMix);
  if (mbStop || mbThreadsPaused || !mpMixArea) return;
  checkBuffer();
  if (!isBlockDue()) return;
  for (const BufferDesc& buffer : mMixBuffers) std::fill(buffer.mpData, buffer.mpData + kBlockFrames, 0.0f);
  for (const BufferDesc& bus : mSendBuses)
    if (bus.mpData) std::fill(bus.mpData, bus.mpData + kBlockFrames, 0.0f);
  mixSeVoices();
  mixStreamVoices();
  if (mpMovieVoice->mPlayState.load() == kPlayPlaying) mixMovieVoice();
  mixReverbs();
  ++mBlockCount;
  writeOutput(mMixBuffers);
}

// Without a usable device the mixer keeps time by the clock, one block per
// 5 ms; with one, a block is due while at most 50 ms are queued.
bool sSoundN::isBlockDue() {
  const u32 now = nowMs();
  if (!mpDevice || mbDeviceLost.load() || mbRestorePending) {
    if (now - mLastOutputTime < kBlockMs) return false;
    mLastOutputTime += kBlockMs;
    return true;
  }
  u32 cursor = 0;
  if (!mpDevice->getPlayCursor(&cursor)) {
    mbDeviceLost.store(true);
    return false;
  }
  const u32 queued = (mWritePos + mBufferSize - cursor % mBufferSize) % mBufferSize;
  if (queued > mChannels * kQueueAheadBytes) return false;
  mLastPlayCursor = cursor;
  mLastOutputTime = now;
  return true;
}

// The send path: into the voice's bus (its effect number), one gain per
// source channel in matrix mode, else the send gain shared by the channels.
void sSoundN::mixVoiceSend(Voice& voice, const MixParam& param, const BufferDesc* source, bool matrix) {
  const s32 bus = voice.mEffectNo;
  if (bus < 0 || bus >= 4 || !mSendBuses[bus].mpData) return;
  f32* destination = mSendBuses[bus].mpData;
  const u32 channels = voice.mChannelCount;
  if (matrix) {
    for (u32 c = 0; c < channels && c < kChannelMax; ++c) mixAdd(destination, source[c].mpData, param.mSends[c]);
    return;
  }
  const f32 send = param.mSends[0];
  if (!(send > 0.0f)) return;
  const f32 share = channels == 1 ? send : channels == 2 ? send * 0.5f : channels == 6 ? send * 0.16667f : 0.0f;
  if (channels == 1 || channels == 2 || channels == 6)
    for (u32 c = 0; c < channels; ++c) mixAdd(destination, source[c].mpData, share);
}

// The reverb units that are on: each returns a mono block spread over the
// main mix by its output gains.
void sSoundN::mixReverbs() {
  auto run = [this](ReverbUnit* unit) {
    if (!unit || !unit->mbOn) return;
    unit->begin();
    const BufferDesc* out = DSPUnit::pull(unit, kBlockFrames);
    if (out && out[0].mpData)
      for (u32 j = 0; j < kChannelMax; ++j) mixAdd(mMixBuffers[j].mpData, out[0].mpData, unit->mOutputGains[j]);
    unit->end();
  };
  for (auto& unit : mpMainReverbs) run(unit.get());
  for (auto& unit : mpZoneReverbs) run(unit.get());
}

void sSoundN::mixVoiceMain(Voice& voice, const MixParam& param, const BufferDesc* source, bool matrix) {
  const u32 channels = voice.mChannelCount;
  if (matrix) {
    for (u32 c = 0; c < channels && c < kChannelMax; ++c)
      for (u32 j = 0; j < kChannelMax; ++j)
        mixAdd(mMixBuffers[j].mpData, source[c].mpData, param.mGains[c * kChannelMax + j]);
  } else if (channels == 1) {
    for (u32 j = 0; j < kChannelMax; ++j) mixAdd(mMixBuffers[j].mpData, source[0].mpData, param.mGains[j]);
  } else if (channels == 2 || channels == 6) {
    const f32 gain = voice.getGain() * voice.mFadeLevel;
    for (u32 c = 0; c < channels; ++c) mixAdd(mMixBuffers[c].mpData, source[c].mpData, gain);
  }
}

// The movie voice on the main path: a mono block through its mix record's
// gains, two and six channels channel for channel at the voice's own gain.
void sSoundN::mixMovieVoice() {
  f32* buffers[kChannelMax];
  for (u32 c = 0; c < kChannelMax; ++c) buffers[c] = mMovieBuffers[c].mpData;
  mpMovieVoice->read(buffers);
  const MixParam& param = mMixParams[kMovieMixParam];
  const u32 channels = mpMovieVoice->mChannelCount;
  if (channels == 1) {
    for (u32 j = 0; j < kChannelMax; ++j) mixAdd(mMixBuffers[j].mpData, buffers[0], param.mGains[j]);
  } else if (channels == 2 || channels == 6) {
    const f32 gain = mpMovieVoice->getGain() * mpMovieVoice->mFadeLevel;
    for (u32 c = 0; c < channels; ++c) mixAdd(mMixBuffers[c].mpData, buffers[c], gain);
  }
}

void sSoundN::writeOutput(const BufferDesc* buffers) {
  if (!mpDevice || mbDeviceLost.load() || mbRestorePending) return;
  const u32 block = mChannels * kBlockFrames * kFrameBytes;
  const u64 elapsed = u64(nowMs() - mLastOutputTime);
  const u32 estimate = u32((mLastPlayCursor + elapsed * mChannels * 96000u / 1000u) % mBufferSize);
  const u32 ahead = (mWritePos + mBufferSize - estimate) % mBufferSize;
  if (ahead < mChannels * kMinAheadBytes || ahead > mChannels * kQueueAheadBytes)
    mWritePos = ((estimate + block - 1) / block * block + mChannels * kQueueAheadBytes) % mBufferSize;
  void* region = nullptr;
  if (!mpDevice->lock(mWritePos, block, &region)) {
    mbDeviceLost.store(true);
    mWritePos = (mWritePos + block) % mBufferSize;
    return;
  }

  // The channels written, folded down to two for a stereo device (the LFE
  // channel is dropped there).
  const f32* out[kChannelMax];
  u32 count = mChannels;
  if (mChannels == 2) {
    const f32 *l = buffers[0].mpData, *r = buffers[1].mpData, *c = buffers[2].mpData;
    const f32 *sl = buffers[4].mpData, *sr = buffers[5].mpData;
    f32* left = mFoldBuffers[0].mpData;
    f32* right = mFoldBuffers[1].mpData;
    for (u32 i = 0; i < kBlockFrames; ++i) {
      left[i] = l[i] + 0.7f * c[i] + 0.87f * sl[i] + 0.49f * sr[i];
      right[i] = r[i] + 0.7f * c[i] + 0.49f * sl[i] + 0.87f * sr[i];
    }
    out[0] = left;
    out[1] = right;
  } else {
    count = kChannelMax;
    for (u32 ch = 0; ch < kChannelMax; ++ch) out[ch] = buffers[ch].mpData;
  }

  // The peak limiter: a block whose peak passes the threshold ends at the
  // scale that brings it down to it; a NaN in the block keeps the scale.
  f32 peak = 0.0f;
  bool nan = false;
  for (u32 ch = 0; ch < count; ++ch)
    for (u32 i = 0; i < kBlockFrames; ++i) {
      const f32 a = std::fabs(out[ch][i]);
      if (a != a)
        nan = true;
      else if (a > peak)
        peak = a;
    }
  f32 scale = peak > mLimitterThreshold ? mLimitterThreshold / peak : 1.0f;
  if (nan) scale = mCurrentLimitterScale;
  const f32 start = mCurrentLimitterScale * kFullScale;
  const f32 end = scale * kFullScale;
  mCurrentLimitterScale = scale;

  s16* frames = static_cast<s16*>(region);
  u32 ramp = 0;
  if (start != end) {
    const f32 frac = (1.0f - mLimitterResponseRate) * f32(kBlockFrames);
    ramp = frac >= f32(kBlockFrames) ? kBlockFrames : frac > 0.0f ? u32(frac) : 0u;  // any rate, NaN too
  }
  f32 running = start;
  const f32 step = ramp ? (end - start) / f32(ramp) : 0.0f;
  for (u32 i = 0; i < kBlockFrames; ++i) {
    f32 factor = end;
    if (i < ramp) {
      running += step;
      factor = running;
    }
    for (u32 ch = 0; ch < count; ++ch) frames[i * count + ch] = toSample(out[ch][i] * factor);
  }
  mpDevice->unlock(region, block);
  mWritePos = (mWritePos + block) % mBufferSize;
}
