// Sound system: the mixer step on the mixer thread. Each due step mixes one
// block of 240 frames into the six-channel main mix (through the category,
// send and master equalisers that are on) and writes it as 16-bit frames into
// the device's looping buffer, 10 to 50 ms ahead of the play cursor.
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
// Equaliser input blocks in the mix area: 4 x 6 category inputs, then the 16
// send-equaliser inputs (bus x, category y at 4x + y).
constexpr u32 kCategoryInputBuffer = 16;
constexpr u32 kSendEqInputBuffer = 40;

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
  beginEqualisers();
  mixSeVoices();
  mixStreamVoices();
  if (mpMovieVoice->mPlayState.load() == kPlayPlaying) mixMovieVoice();
  finishEqualisers();
  mixReverbs();
  ++mBlockCount;
  writeOutput(runMasterEq());
}

// --- Equalisers ------------------------------------------------------------------

void sSoundN::EqUnitDelete::operator()(MultiBandEQUnit* unit) const { delete unit; }

bool sSoundN::isEqActive(const MultiBandEQUnit* eq) {
  return eq && !eq->mbBypass && eq->mbEnable && eq->mBandMask != 0;
}

void sSoundN::setupEqualisers() {
  auto block = [this](u32 n) {
    return mpMixArea ? BufferDesc{mpMixArea + n * kBlockFrames, kBlockFrames * u32(sizeof(f32))} : BufferDesc{};
  };
  // Each unit works in place on its own input blocks; a switch that is on
  // clears the filter state (the bypass setter does).
  auto setup = [](std::unique_ptr<MultiBandEQUnit, EqUnitDelete>& unit, BufferDesc* buffers, u32 channels,
                  bool on) {
    if (!unit) unit.reset(new MultiBandEQUnit);
    unit->setSource(buffers);
    unit->setBuffer(buffers);
    unit->setChannelNum(channels);
    unit->setBypass(!on);
    unit->reset();
  };
  setup(mpMasterEq, mMixBuffers, kChannelMax, mbMasterEQ);
  for (u32 y = 0; y < kEqCategoryNum; ++y) {
    for (u32 c = 0; c < kChannelMax; ++c) mCategoryInputs[y][c] = block(kCategoryInputBuffer + y * kChannelMax + c);
    setup(mpCategoryEqs[y], mCategoryInputs[y], kChannelMax, mbCategoryEQ);
  }
  for (u32 n = 0; n < kSendBusNum * kEqCategoryNum; ++n) {
    mSendEqInputs[n] = block(kSendEqInputBuffer + n);
    setup(mpSendEqs[n], &mSendEqInputs[n], 1, mbCategoryEQ);
  }
}

// Row 0 of the send equalisers holds the settings of every bus; the active
// units start the block with empty inputs.
void sSoundN::beginEqualisers() {
  for (u32 x = 1; x < kSendBusNum; ++x)
    for (u32 y = 0; y < kEqCategoryNum; ++y) mpSendEqs[x * kEqCategoryNum + y]->copySettings(*mpSendEqs[y]);
  for (u32 y = 0; y < kEqCategoryNum; ++y) {
    if (isEqActive(mpCategoryEqs[y].get())) {
      for (const BufferDesc& input : mCategoryInputs[y]) std::fill(input.mpData, input.mpData + kBlockFrames, 0.0f);
      mpCategoryEqs[y]->begin();
    }
    for (u32 x = 0; x < kSendBusNum; ++x) {
      MultiBandEQUnit* eq = mpSendEqs[x * kEqCategoryNum + y].get();
      if (!isEqActive(eq)) continue;
      const BufferDesc& input = mSendEqInputs[x * kEqCategoryNum + y];
      std::fill(input.mpData, input.mpData + kBlockFrames, 0.0f);
      eq->begin();
    }
  }
}

// The active units filter what reached them and add it to the main mix and
// to their bus.
void sSoundN::finishEqualisers() {
  for (auto& eq : mpCategoryEqs)
    if (isEqActive(eq.get())) eq->end();
  for (auto& eq : mpSendEqs)
    if (isEqActive(eq.get())) eq->end();
  for (auto& eq : mpCategoryEqs) {
    if (!isEqActive(eq.get())) continue;
    const BufferDesc* out = DSPUnit::pull(eq.get(), kBlockFrames);
    if (out)
      for (u32 j = 0; j < kChannelMax; ++j) mixAdd(mMixBuffers[j].mpData, out[j].mpData, 1.0f);
  }
  for (u32 n = 0; n < kSendBusNum * kEqCategoryNum; ++n) {
    MultiBandEQUnit* eq = mpSendEqs[n].get();
    if (!isEqActive(eq) || !mSendBuses[n / kEqCategoryNum].mpData) continue;
    const BufferDesc* out = DSPUnit::pull(eq, kBlockFrames);
    if (out) mixAdd(mSendBuses[n / kEqCategoryNum].mpData, out[0].mpData, 1.0f);
  }
}

const sSoundN::BufferDesc* sSoundN::runMasterEq() {
  MultiBandEQUnit* eq = mpMasterEq.get();
  if (!isEqActive(eq)) return mMixBuffers;
  eq->begin();
  const BufferDesc* out = DSPUnit::pull(eq, kBlockFrames);
  eq->end();
  return out ? out : mMixBuffers;
}

sSoundN::BufferDesc* sSoundN::mainDestination(s32 category) {
  if (category >= 0 && category < s32(kEqCategoryNum) && isEqActive(mpCategoryEqs[category].get()))
    return mCategoryInputs[category];
  return mMixBuffers;
}

f32* sSoundN::sendDestination(s32 bus, s32 category) {
  if (bus < 0 || bus >= s32(kSendBusNum)) return nullptr;
  if (category >= 0 && category < s32(kEqCategoryNum) && isEqActive(mpSendEqs[bus * kEqCategoryNum + category].get()))
    return mSendEqInputs[bus * kEqCategoryNum + category].mpData;
  return mSendBuses[bus].mpData;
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
  f32* destination = sendDestination(voice.mEffectNo, voice.mEqEffectNo);
  if (!destination) return;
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
  BufferDesc* destination = mainDestination(voice.mEqNo);
  if (matrix) {
    for (u32 c = 0; c < channels && c < kChannelMax; ++c)
      for (u32 j = 0; j < kChannelMax; ++j)
        mixAdd(destination[j].mpData, source[c].mpData, param.mGains[c * kChannelMax + j]);
  } else if (channels == 1) {
    for (u32 j = 0; j < kChannelMax; ++j) mixAdd(destination[j].mpData, source[0].mpData, param.mGains[j]);
  } else if (channels == 2 || channels == 6) {
    const f32 gain = voice.getGain() * voice.mFadeLevel;
    for (u32 c = 0; c < channels; ++c) mixAdd(destination[c].mpData, source[c].mpData, gain);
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
  BufferDesc* destination = mainDestination(mpMovieVoice->mEqNo);
  if (channels == 1) {
    for (u32 j = 0; j < kChannelMax; ++j) mixAdd(destination[j].mpData, buffers[0], param.mGains[j]);
  } else if (channels == 2 || channels == 6) {
    const f32 gain = mpMovieVoice->getGain() * mpMovieVoice->mFadeLevel;
    for (u32 c = 0; c < channels; ++c) mixAdd(destination[c].mpData, buffers[c], gain);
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
