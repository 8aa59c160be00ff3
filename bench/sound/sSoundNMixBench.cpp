// One mixer block of the sound system at load: 64 mono SE voices (ADPCM,
// +100 cents of pitch, low-pass, through category equaliser 0 with two
// bands), 2 stereo streams and reverb LOW, on the capture output, beside a
// hand-written plain scalar mixer doing the same block: ADPCM decode with the
// stored loop, linear-interpolation resampling, one-pole low-pass, the send
// and main paths, the category's four bands over its six channels, the
// reverb (pre-delay, early taps, damped comb bank, two allpasses), stereo
// fold-down, peak limiter and the 16-bit write. Its 16-bit output is checked
// against mixTick's over 400 blocks before timing: exactly with its filters
// run in blocks of four, within 4 steps with the one-frame recursions it is
// timed with. Reported: time per 5 ms block as a share of real time (goal
// below 3% of one core), heap allocations per block (goal 0), and the plain
// mixer's time / ours. Also the streaming step for 8 stereo streams, in ms
// per 50 ms of audio (goal 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/sound/SoundBenchSetup.h"
#include "core/io/ZeMemoryStream.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundSource.h"
#include "sound/sSoundNDsp.h"
#include "sound/sSoundNReverb.h"
#include "sound/sSoundNSeChain.h"
#include "sound/sSoundNStreamPlay.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/PackageWriter.h"

namespace {

constexpr u32 kSeVoices = 64;
constexpr u32 kBlock = sSoundN::kBlockFrames;
constexpr f64 kBlockSeconds = 0.005;
// The category equaliser's bands: a low shelf at 200 Hz (+3 dB) and a
// peaking band at 2 kHz (-4 dB, Q 1).
constexpr f32 kShelfHz = 200.0f, kShelfDb = 3.0f, kPeakHz = 2000.0f, kPeakDb = -4.0f, kPeakQ = 1.0f;

// A sound system with its voices playing; the bench drives the steps.
struct MixScene {
  MixScene(u32 seVoices, u32 streams) {
    mFwse = soundbench::loopedToneFwse();
    mpPackage = soundbench::newOneProgramPackage(mFwse);
    mpTable = soundbench::newOneRequestTable(mpPackage, [](auto& r) {
      r.mVol = 40;
      r.mPan = 48;
      r.mPitchShift = 100;
      r.mEffectSend = 30;
      r.mEqNo = 0;
    });

    mpStreamSet = std::make_unique<soundbench::ToneStreams>(streams, 2, [](auto&) {});
    mpStreamTable = mpStreamSet->mpTable;

    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    setup.mbThreads = false;
    mpSound.reset(new sSoundN(setup));
    mpSound->setFrameRate(100.0f);
    mpSound->setStreamVoiceNum(streams < 4 ? 4 : streams);
    mpSound->setReverbQuality(1);
    u32 record[17] = {1, 0, 3, 1, 0};
    const f32 bands[12] = {kShelfHz, kShelfDb, 0.7071f, kPeakHz, kPeakDb, kPeakQ, 1000, 0, 1, 4000, 0, 1};
    std::memcpy(record + 5, bands, sizeof(bands));
    mpSound->applyDspSetting(record);
    for (u32 i = 0; i < seVoices; ++i) mpSound->postPlay(mpTable, 1, i + 1);
    for (u32 i = 0; i < streams; ++i) mpSound->postStart(mpStreamTable, s32(i + 1), 1000 + i);
    mpSound->move();
    for (u32 i = 0; i < seVoices; ++i) {
      sSoundN::LowPassUnit& lowPass = mpSound->getSeVoice(i).mpChain->mChain.mLowPass;
      lowPass.mA = 0.4f;
      lowPass.mbBypass = 0;
      lowPass.reset();
    }
    mpSound->fillStreams();
  }
  ~MixScene() {
    mpSound.reset();
    mpTable->release();
    mpPackage->release();
    mpStreamSet.reset();
  }
  // One mixer block, then the device plays it; the allocations of the mixer
  // block (the capture sink's own growth is not the mixer's).
  u64 tick() {
    const u64 before = benchHeapAllocations();
    mpSound->mixTick();
    const u64 made = benchHeapAllocations() - before;
    mFactory.getDevice()->advance(mpSound->getChannels() * kBlock * 2);
    return made;
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  std::vector<u8> mFwse;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
  std::unique_ptr<soundbench::ToneStreams> mpStreamSet;
  rSoundStreamRequest* mpStreamTable = nullptr;
};

void BM_MixTick(benchmark::State& state) {
  MixScene scene(kSeVoices, 2);
  sSoundN& sound = *scene.mpSound;
  u32 playing = 0;
  for (u32 i = 0; i < kSeVoices; ++i) playing += sound.getMixParam(i).mState == 1;
  for (u32 i = 0; i < 2; ++i) playing += sound.getMixParam(sSoundN::kSeVoiceMax + i).mState == 1;
  if (playing != kSeVoices + 2) state.SkipWithError("the voices did not start");
  if (!sSoundN::isEqActive(sound.getCategoryEq(0))) state.SkipWithError("the category equaliser is off");
  for (u32 i = 0; i < 20; ++i) scene.tick();
  u64 allocations = 0;
  u32 n = 0;
  for (auto _ : state) {
    allocations += scene.tick();
    if (++n % 10 == 0) {
      state.PauseTiming();
      sound.fillStreams();
      state.ResumeTiming();
    }
  }
  state.counters["allocs/block"] = f64(allocations) / f64(std::max<u64>(n, 1));
  // Time per block over the 5 ms it plays for.
  state.counters["share of real time"] =
      benchmark::Counter(kBlockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- The plain reference: one mixer block in straightforward scalar loops,
// written from the mixer's rules (voice chains, send and main paths,
// category equalisers, reverb, stereo fold-down, limiter and 16-bit write).
// It takes from a scene, before the scene's first block, only what the
// voices and settings hand to the mixer (mix records, sample descriptors,
// stream rings, routes, band settings, reverb parameters and gains); every
// sample it computes itself. Recursive filters run one frame at a time.

constexpr u32 kChannels = sSoundN::kChannelMax;
constexpr f32 kIntScale = 2.0345053e-6f;  // 1 / 491,520: ADPCM full scale

// The IMA step table and index changes of the engine's ADPCM.
constexpr s32 kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr s32 kImaAdjust[16] = {8, 6, 4, 2, -1, -1, -1, -1, -1, -1, -1, -1, 2, 4, 6, 8};

s32 readWord(const u8* p) {
  s32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// Cookbook biquad of one band (type numbering of the equaliser): b0 b1 b2 -a1 -a2.
void bandCoefficients(u32 type, f64 hz, f64 db, f64 q, f32 out[5]) {
  const f64 w = 2.0 * 3.14159265358979323846 * std::min(hz, 23900.0) / 48000.0;
  const f64 a = std::pow(10.0, db / 40.0), c = std::cos(w), sn = std::sin(w);
  f64 b0, b1, b2, a0, a1, a2;
  if (type == 0) {  // peaking
    const f64 alpha = sn / (2.0 * q);
    b0 = 1 + alpha * a, b1 = -2 * c, b2 = 1 - alpha * a, a0 = 1 + alpha / a, a1 = -2 * c, a2 = 1 - alpha / a;
  } else if (type == 1 || type == 3) {  // low and high shelf, slope 1
    const f64 beta = 2 * std::sqrt(a) * sn * 0.70710677, s = type == 1 ? 1.0 : -1.0;
    b0 = a * ((a + 1) - s * (a - 1) * c + beta);
    b1 = s * 2 * a * ((a - 1) - s * (a + 1) * c);
    b2 = a * ((a + 1) - s * (a - 1) * c - beta);
    a0 = (a + 1) + s * (a - 1) * c + beta;
    a1 = -s * 2 * ((a - 1) + s * (a + 1) * c);
    a2 = (a + 1) + s * (a - 1) * c - beta;
  } else {  // 2 high-pass, 4 low-pass
    const f64 alpha = sn * 0.70710677, k = type == 2 ? 1 + c : 1 - c;
    b0 = b2 = k / 2, b1 = type == 2 ? -k : k, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
  }
  const f64 v[5] = {b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0};
  for (u32 k = 0; k < 5; ++k) out[k] = f32(v[k]);
}

// Four steps of a band's recursion unrolled in double: the weights of
// x[t..t+3] (`in`) and of x[t-1], x[t-2], y[t-1], y[t-2] (`state`) in y[t+k].
void blockMatrices(const f32 k[5], f32 in[4][4], f32 state[4][4]) {
  f64 x[6][8] = {}, y[6][8] = {};  // t-2 .. t+3, each over the eight weights
  x[0][5] = x[1][4] = y[0][7] = y[1][6] = 1;
  for (u32 j = 0; j < 4; ++j) x[j + 2][j] = 1;
  for (u32 t = 2; t < 6; ++t)
    for (u32 w = 0; w < 8; ++w)
      y[t][w] = f64(k[0]) * x[t][w] + f64(k[1]) * x[t - 1][w] + f64(k[2]) * x[t - 2][w] + f64(k[3]) * y[t - 1][w] +
                f64(k[4]) * y[t - 2][w];
  for (u32 t = 0; t < 4; ++t)
    for (u32 j = 0; j < 4; ++j) in[t][j] = f32(y[t + 2][j]), state[t][j] = f32(y[t + 2][j + 4]);
}

class PlainMixer {
public:
  // Reads the scene's inputs; false (with `why`) when the scene uses a route
  // this reference does not model. With `blockFilters`, the low-pass and the
  // equaliser bands run four frames at a time from block matrices, as the
  // mixer's performance rules ask of the engine (the check of exact output);
  // without, one frame at a time (the timed reference).
  bool take(sSoundN& sound, bool blockFilters, const char** why);
  void block(s16* out);

private:
  struct Chain {
    // Source: ADPCM (sound effects) or a float ring (streams).
    const u8* data = nullptr;
    u32 dataSize = 0, frames = 0;
    const u8* loopBlock = nullptr;
    u32 loopOffset = 0;
    s32 loopStart = -1, loopEnd = -1;
    u32 current = 0, byteOffset = 0;
    s32 predictor = 0, index = 0;
    u8 lastByte = 0;
    bool pending = false, ended = false;
    const f32* ring[2] = {};
    u32 ringFloats = 0, ringAt = 0;
    u32 channels = 1;
    f32 history[2][2] = {};
    // Pitch and low-pass.
    u32 step = 0, position = 0;
    s32 pitch = 0;
    f32 a = 1.0f, lowState[2] = {};
    bool lowPass = false;
    // Routes and gains.
    f32 gains[kChannels] = {};
    f32 send = 0, streamGain = 0;
    bool stream = false;
    s32 category = -1, bus = -1;
  };
  struct Band {
    f32 k[5];
    f32 in[4][4], state[4][4];  // y[t+k] from x[t..t+3] and from x1 x2 y1 y2
  };
  struct Reverb {
    u32 earlyDelay[4], preDelay, combDelay[4];
    f32 combGain[4], diffusion, damping, earlyGain, lateGain, master, outGains[kChannels];
    std::vector<f32> preRing = std::vector<f32>(24000), earlyRing = std::vector<f32>(24000);
    std::vector<f32> combRing = std::vector<f32>(8192 * 4), diffuserRing[2] = {std::vector<f32>(512), std::vector<f32>(512)};
    u32 preRead = 0, preWrite = 0, earlyWrite = 0, combRead = 0, combWrite[4] = {}, diffRead[2] = {}, diffWrite[2] = {};
    f32 dampState[4] = {};
  };

  bool source(Chain& v, u32 frames, s32 (*in)[964], f32 (*fin)[964]);
  void mixVoice(Chain& v);
  void reverb(Reverb& r, f32* out);
  void lowPass(Chain& v, u32 c);
  void bands(u32 y, u32 c);

  bool mBlockFilters = false;
  std::vector<Chain> mVoices;
  bool mCategoryOn[4] = {};
  Band mBands[4][4] = {};
  f32 mBandState[4][kChannels][4][4] = {};  // x1 x2 y1 y2
  std::vector<Reverb> mReverbs;
  f32 mThreshold = 0.9f, mResponse = 0.8f, mScale = 1.0f;
  f32 mMain[kChannels][kBlock] = {}, mCategory[4][kChannels][kBlock] = {}, mBus[kBlock] = {};
  f32 mVoiceOut[2][kBlock] = {};
};

bool PlainMixer::take(sSoundN& sound, bool blockFilters, const char** why) {
  mBlockFilters = blockFilters;
  if (sound.getChannels() != 2) return *why = "the device is not stereo", false;
  for (u32 x = 0; x < sSoundN::kSendBusNum; ++x)
    for (u32 y = 0; y < sSoundN::kEqCategoryNum; ++y)
      if (sSoundN::isEqActive(sound.getSendEq(x, y))) return *why = "a send equaliser is on", false;
  if (sSoundN::isEqActive(sound.getMasterEq())) return *why = "the master equaliser is on", false;
  for (u32 slot = 1; slot < 4; ++slot)
    if (sound.getZoneReverb(slot)) return *why = "a zone reverb exists", false;
  for (u32 i = 0; i < sSoundN::kSeVoiceMax + sSoundN::kStreamVoiceMax; ++i) {
    const bool stream = i >= sSoundN::kSeVoiceMax;
    const u32 n = stream ? i - sSoundN::kSeVoiceMax : i;
    const sSoundN::MixParam& param = sound.getMixParam(i);
    sSoundN::Voice& voice = stream ? static_cast<sSoundN::Voice&>(sound.getStreamVoice(n))
                                   : static_cast<sSoundN::Voice&>(sound.getSeVoice(n));
    if (param.mState != 1 || voice.mpSpeakerSet) continue;
    Chain v;
    v.stream = stream;
    v.channels = voice.mChannelCount;
    const sSoundN::VoiceChainUnit* chain = nullptr;
    if (stream) {
      sSoundN::StreamPlayback& play = *sound.getStreamVoice(n).mpPlay;
      if (!play.mbOpen || play.mSource.mReadOffset != 0) continue;
      for (u32 c = 0; c < 2; ++c) v.ring[c] = play.mRings[c].mpData;
      v.ringFloats = sSoundN::StreamPlayback::kRingFloats;
      v.streamGain = voice.getGain() * voice.mFadeLevel;
      chain = &play.mChain;
    } else {
      sSoundN::SeChain& se = *sound.getSeVoice(n).mpChain;
      const sSoundN::ADPCMSourceUnit::Sample* sample = se.mSource.mpSample;
      if (!sound.getSeVoice(n).mpSource || !sample) continue;
      v.data = sample->mpData, v.dataSize = sample->mDataSize, v.frames = sample->mFrames;
      v.loopBlock = sample->mpLoopBlock, v.loopOffset = sample->mLoopOffset;
      if (v.loopBlock) {
        const s32 start = readWord(v.loopBlock), end = readWord(v.loopBlock + 4);
        if (start >= 0 && start < end && u32(end) <= v.frames && u32(start) + 32 <= v.frames)
          v.loopStart = start, v.loopEnd = end;
      }
      chain = &se.mChain;
    }
    if (v.channels != (stream ? 2u : 1u)) return *why = "a voice has another channel count", false;
    if (chain->mPitch.mbBypass) return *why = "a pitch unit is bypassed", false;
    v.pitch = std::clamp(param.mPitch, -2400, 2400);
    v.step = u32(std::exp2(f64(v.pitch) / 1200.0) * 65536.0);
    v.lowPass = !chain->mLowPass.mbBypass && !chain->mLowPass.mbDisable;
    v.a = chain->mLowPass.mA;
    for (u32 j = 0; j < kChannels; ++j) v.gains[j] = param.mGains[j];
    v.send = param.mSends[0];
    v.category = voice.mEqNo;
    v.bus = voice.mEffectNo;
    if (v.bus > 0) return *why = "a voice sends to a zone bus", false;
    mVoices.push_back(v);
  }
  for (u32 y = 0; y < 4; ++y) {
    const sSoundN::MultiBandEQUnit* eq = sound.getCategoryEq(y);
    mCategoryOn[y] = sSoundN::isEqActive(eq);
    if (!mCategoryOn[y]) continue;
    for (u32 b = 0; b < 4; ++b) {
      f32* k = mBands[y][b].k;
      k[0] = 1, k[1] = k[2] = k[3] = k[4] = 0;
      if (!(eq->mBandMask >> b & 1)) continue;
      const u32 type = b == 0 ? eq->mLowType : b == 3 ? eq->mHighType : 0;
      bandCoefficients(type, eq->mFrequency[b], eq->mGain[b], eq->mQ[b], k);
    }
    for (Band& band : mBands[y]) blockMatrices(band.k, band.in, band.state);
  }
  for (u32 n = 0; n < sSoundN::kMainReverbNum; ++n) {
    const sSoundN::ReverbUnit* unit = sound.getMainReverb(n);
    if (!unit || !unit->mbOn) continue;
    Reverb& r = mReverbs.emplace_back();
    constexpr f32 kRatio[4] = {1.01f, 1.13f, 1.49f, 1.73f};
    const f64 size = unit->mSize, reflections = unit->mReflectionsDelay;
    auto frames = [](f64 v) { return v < 1 ? 1u : v > 96000 ? 96000u : u32(v); };
    for (u32 k = 0; k < 4; ++k) {
      r.earlyDelay[k] = frames(std::trunc((f64(kRatio[k]) - 1) * size * 96) + reflections * 48);
      r.combDelay[k] = std::min(u32(std::trunc(f64(kRatio[k]) * size * 48)), 8191u);
      r.combGain[k] = f32(std::pow(0.001, f64(r.combDelay[k]) / (f64(unit->mDecayTime) * 48)));
      r.combWrite[k] = r.combDelay[k];
    }
    r.preDelay = frames((f64(unit->mReverbDelay) + reflections) * 48);
    r.preWrite = r.preDelay % 24000;
    r.diffusion = unit->mDiffusion;
    r.damping = unit->mDamping;
    r.earlyGain = unit->mBalance * 0.25f;
    r.lateGain = 1.0f - unit->mBalance;
    r.master = unit->mMix.mMasterGain;
    for (u32 j = 0; j < kChannels; ++j) r.outGains[j] = unit->mOutputGains[j];
    r.diffWrite[0] = 208, r.diffWrite[1] = 240;
  }
  mThreshold = sound.mLimitterThreshold;
  mResponse = sound.mLimitterResponseRate;
  mScale = sound.mCurrentLimitterScale;
  return true;
}

// dst += src x gain; 0 adds nothing and 1 adds without the multiply.
void addScaled(f32* dst, const f32* src, f32 gain) {
  if (gain == 0.0f) return;
  if (gain == 1.0f) {
    for (u32 i = 0; i < kBlock; ++i) dst[i] += src[i];
    return;
  }
  for (u32 i = 0; i < kBlock; ++i) dst[i] += src[i] * gain;
}

// The source frames of one block, after the chain's two history frames:
// integer ADPCM predictors for sound effects, ring floats for streams.
bool PlainMixer::source(Chain& v, u32 frames, s32 (*in)[964], f32 (*fin)[964]) {
  for (u32 c = 0; c < v.channels; ++c) {
    if (v.stream) {
      fin[c][0] = v.history[c][0], fin[c][1] = v.history[c][1];
      for (u32 t = 0; t < frames; ++t) fin[c][2 + t] = v.ring[c][(v.ringAt + t) % v.ringFloats];
      v.history[c][0] = fin[c][frames], v.history[c][1] = fin[c][frames + 1];
    } else {
      in[c][0] = s32(v.history[c][0]), in[c][1] = s32(v.history[c][1]);
    }
  }
  if (v.stream) {
    v.ringAt = (v.ringAt + frames) % v.ringFloats;
    return true;
  }
  if (v.ended) return false;
  for (u32 t = 0; t < frames; ++t) {
    if (v.loopEnd >= 0 && v.current >= u32(v.loopEnd) && v.current < u32(v.loopEnd) + 32) {
      // The loop's first 32 frames are stored decoded; after them the
      // decoder goes on from the state stored beside them.
      in[0][2 + t] = readWord(v.loopBlock + 56 + (v.current - u32(v.loopEnd)) * 4);
      if (++v.current == u32(v.loopEnd) + 32) {
        v.current = u32(v.loopStart) + 32;
        v.predictor = readWord(v.loopBlock + 8);
        v.index = std::clamp(readWord(v.loopBlock + 32), 0, 88);
        v.pending = false;
        v.byteOffset = std::min(v.loopOffset + 16, v.dataSize);
      }
      continue;
    }
    if (v.ended) {  // the rest of the block after the last frame
      in[0][2 + t] = 0;
      continue;
    }
    u32 code;
    if (v.pending) {
      code = v.lastByte & 15u;
    } else {
      v.lastByte = v.byteOffset < v.dataSize ? v.data[v.byteOffset] : 0;
      v.byteOffset = std::min(v.byteOffset + 1, v.dataSize);
      code = v.lastByte >> 4;
    }
    v.pending = !v.pending;
    v.predictor = s32(u32(v.predictor) + u32((2 * s32(code) - 15) * kImaSteps[v.index]));
    v.index = std::clamp(v.index + kImaAdjust[code], 0, 88);
    in[0][2 + t] = v.predictor;
    if (++v.current >= v.frames && v.loopEnd < 0) v.ended = true;
  }
  v.history[0][0] = f32(in[0][frames]), v.history[0][1] = f32(in[0][frames + 1]);
  return true;
}

// One voice: source, pitch by linear interpolation, low-pass, then its send
// into bus 0 and its main path into the mix or its category's input.
void PlainMixer::mixVoice(Chain& v) {
  static s32 in[2][964];
  static f32 fin[2][964];
  const bool pass = v.pitch == 0;
  if (pass) v.position = 0;
  const u32 frames = pass ? kBlock : u32((u64(kBlock) * v.step + v.position) >> 16);
  if (!source(v, frames, in, fin)) return;
  for (u32 c = 0; c < v.channels; ++c) {
    f32* y = mVoiceOut[c];
    if (pass) {
      for (u32 t = 0; t < kBlock; ++t) y[t] = v.stream ? fin[c][2 + t] : f32(in[c][2 + t]) * kIntScale;
    } else {
      u32 p = v.position, i = 0;
      for (u32 t = 0; t < kBlock; ++t) {
        p += v.step;
        i += p >> 16;
        p &= 0xFFFF;
        if (v.stream) {
          y[t] = fin[c][i] + (fin[c][i + 1] - fin[c][i]) * f32(p) / 65536.0f;
        } else {
          const s64 s0 = in[c][i], d = s64(in[c][i + 1]) - s0;
          y[t] = f32(s32(s0 + ((s64(p >> 8) * d) >> 8) + ((s64(p & 0xFF) * d) >> 16))) * kIntScale;
        }
      }
    }
    if (v.lowPass) lowPass(v, c);
  }
  if (!pass) v.position = u32((v.position + u64(kBlock) * v.step) & 0xFFFF);
  if (v.bus == 0 && v.send > 0.0f)
    for (u32 c = 0; c < v.channels; ++c) addScaled(mBus, mVoiceOut[c], v.channels == 2 ? v.send * 0.5f : v.send);
  f32(*dst)[kBlock] = v.category >= 0 && v.category < 4 && mCategoryOn[v.category] ? mCategory[v.category] : mMain;
  if (v.channels == 1)
    for (u32 j = 0; j < kChannels; ++j) addScaled(dst[j], mVoiceOut[0], v.gains[j]);
  else
    for (u32 c = 0; c < 2; ++c) addScaled(dst[c], mVoiceOut[c], v.streamGain);
}

// One reverb on bus 0: early reflections (four taps of a delayed copy) and
// the late part (pre-delay, four damped feedback lines, two allpasses).
void PlainMixer::reverb(Reverb& r, f32* out) {
  static f32 pre[kBlock], late[kBlock];
  // Each ring takes the whole block before anything is read from it.
  for (u32 i = 0; i < kBlock; ++i) {
    r.earlyRing[(r.earlyWrite + i) % 24000] = mBus[i];
    r.preRing[(r.preWrite + i) % 24000] = mBus[i];
  }
  for (u32 i = 0; i < kBlock; ++i) pre[i] = r.preRing[(r.preRead + i) % 24000];
  r.preRead = (r.preRead + kBlock) % 24000, r.preWrite = (r.preWrite + kBlock) % 24000;
  const f32 earlyGain = r.earlyGain * r.master, lateGain = r.lateGain * r.master;
  for (u32 i = 0; i < kBlock; ++i) {
    f32 e = 0;
    for (u32 k = 0; k < 4; ++k) {
      const f32 tap = r.earlyRing[(r.earlyWrite + 24000 - r.earlyDelay[k] % 24000 + i) % 24000];
      e = k == 0 ? tap : e + tap;
    }
    out[i] = earlyGain == 1.0f ? e : e * earlyGain;
  }
  r.earlyWrite = (r.earlyWrite + kBlock) % 24000;
  for (u32 i = 0; i < kBlock; ++i) {
    const f32* m = &r.combRing[r.combRead * 4];
    late[i] = (m[0] + m[1] + m[2] + m[3]) * 0.25f;
    for (u32 k = 0; k < 4; ++k) {
      r.dampState[k] += (m[k] - r.dampState[k]) * r.damping;
      r.combRing[r.combWrite[k] * 4 + k] = r.combGain[k] * r.dampState[k] + pre[i];
      r.combWrite[k] = (r.combWrite[k] + 1) & 8191;
    }
    r.combRead = (r.combRead + 1) & 8191;
  }
  const f32 g = r.diffusion, kept = 1.0f - g * g;
  for (u32 d = 0; d < 2; ++d)
    for (u32 i = 0; i < kBlock; ++i) {
      const f32 e = r.diffuserRing[d][r.diffRead[d]], x = late[i];
      r.diffuserRing[d][r.diffWrite[d]] = e * g + x;
      late[i] = e * kept - x * g;
      r.diffRead[d] = (r.diffRead[d] + 1) & 511, r.diffWrite[d] = (r.diffWrite[d] + 1) & 511;
    }
  addScaled(out, late, lateGain);
}

// y[t] = a x[t] + (1 - a) y[t-1].
void PlainMixer::lowPass(Chain& v, u32 c) {
  f32* y = mVoiceOut[c];
  f32& state = v.lowState[c];
  if (!mBlockFilters) {
    const f32 r = 1.0f - v.a;
    for (u32 t = 0; t < kBlock; ++t) y[t] = state = v.a * y[t] + r * state;
    return;
  }
  // Row k: a (1 - a)^(k - j) for x[t + j], (1 - a)^(k + 1) for y[t - 1].
  const f64 a = v.a, r = 1.0 - a;
  f32 m[4][5];
  for (u32 k = 0; k < 4; ++k) {
    for (u32 j = 0; j < 4; ++j) m[k][j] = j <= k ? f32(a * std::pow(r, f64(k - j))) : 0.0f;
    m[k][4] = f32(std::pow(r, f64(k + 1)));
  }
  for (u32 t = 0; t < kBlock; t += 4) {
    f32 o[4];
    for (u32 k = 0; k < 4; ++k)
      o[k] = m[k][0] * y[t] + m[k][1] * y[t + 1] + m[k][2] * y[t + 2] + m[k][3] * y[t + 3] + m[k][4] * state;
    std::memcpy(y + t, o, sizeof(o));
    state = o[3];
  }
}

// Category y's four bands in series on channel c (idle bands as
// identities), direct form I, in place.
void PlainMixer::bands(u32 y, u32 c) {
  f32* x = mCategory[y][c];
  if (!mBlockFilters) {
    for (u32 i = 0; i < kBlock; ++i) {
      f32 v = x[i];
      for (u32 b = 0; b < 4; ++b) {
        const f32* k = mBands[y][b].k;
        f32* z = mBandState[y][c][b];
        const f32 r = k[0] * v + k[1] * z[0] + k[2] * z[1] + k[3] * z[2] + k[4] * z[3];
        z[1] = z[0], z[0] = v, z[3] = z[2], z[2] = r;
        v = r;
      }
      x[i] = v;
    }
    return;
  }
  // Four frames through every band before the next four, each output summed
  // as the engine's vectors do: inputs in pairs, then past inputs, then past
  // outputs.
  for (u32 i = 0; i < kBlock; i += 4) {
    f32 v[4];
    std::memcpy(v, x + i, sizeof(v));
    for (u32 b = 0; b < 4; ++b) {
      const Band& band = mBands[y][b];
      f32* z = mBandState[y][c][b];
      f32 o[4];
      for (u32 k = 0; k < 4; ++k) {
        const f32* m = band.in[k];
        const f32* s = band.state[k];
        o[k] = ((m[0] * v[0] + m[1] * v[1]) + (m[2] * v[2] + m[3] * v[3]) + (s[0] * z[0] + s[1] * z[1])) +
               (s[2] * z[2] + s[3] * z[3]);
      }
      z[1] = v[2], z[0] = v[3], z[3] = o[2], z[2] = o[3];
      std::memcpy(v, o, sizeof(v));
    }
    std::memcpy(x + i, v, sizeof(v));
  }
}

void PlainMixer::block(s16* out) {
  std::memset(mMain, 0, sizeof(mMain));
  std::memset(mBus, 0, sizeof(mBus));
  for (u32 y = 0; y < 4; ++y)
    if (mCategoryOn[y]) std::memset(mCategory[y], 0, sizeof(mCategory[y]));
  for (Chain& v : mVoices)
    if (!v.stream) mixVoice(v);
  for (Chain& v : mVoices)
    if (v.stream) mixVoice(v);
  // Each active category's bands, then into the mix.
  for (u32 y = 0; y < 4; ++y) {
    if (!mCategoryOn[y]) continue;
    for (u32 c = 0; c < kChannels; ++c) {
      bands(y, c);
      addScaled(mMain[c], mCategory[y][c], 1.0f);
    }
  }
  static f32 wet[kBlock];
  for (Reverb& r : mReverbs) {
    reverb(r, wet);
    for (u32 j = 0; j < kChannels; ++j) addScaled(mMain[j], wet, r.outGains[j]);
  }
  // Stereo fold-down, peak limiter with its ramp, 16-bit frames.
  static f32 left[kBlock], right[kBlock];
  f32 peak = 0;
  for (u32 i = 0; i < kBlock; ++i) {
    left[i] = mMain[0][i] + 0.7f * mMain[2][i] + 0.87f * mMain[4][i] + 0.49f * mMain[5][i];
    right[i] = mMain[1][i] + 0.7f * mMain[2][i] + 0.49f * mMain[4][i] + 0.87f * mMain[5][i];
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  }
  const f32 scale = peak > mThreshold ? mThreshold / peak : 1.0f;
  const f32 start = mScale * 32767.0f, end = scale * 32767.0f;
  mScale = scale;
  const u32 ramp = start == end ? 0 : u32((1.0f - mResponse) * f32(kBlock));
  f32 running = start;
  for (u32 i = 0; i < kBlock; ++i) {
    if (i < ramp) {
      running += (end - start) / f32(ramp);
      out[2 * i] = s16(std::clamp(left[i] * running, -32767.0f, 32767.0f));
      out[2 * i + 1] = s16(std::clamp(right[i] * running, -32767.0f, 32767.0f));
    } else {
      out[2 * i] = s16(s32(left[i] * end));
      out[2 * i + 1] = s16(s32(right[i] * end));
    }
  }
}

// The same blocks from both: a fresh scene ticks while a plain mixer that
// took its inputs mixes beside it, the streams refilled between blocks as in
// BM_MixTick; the largest difference of a 16-bit sample and how many differ.
constexpr u32 kCheckBlocks = 400;  // 2 s: past the sound's loop end at 1 s

bool compareBlocks(bool blockFilters, u32* largest, u32* differing) {
  MixScene scene(kSeVoices, 2);
  sSoundN& sound = *scene.mpSound;
  PlainMixer plain;
  const char* why = "";
  if (!plain.take(sound, blockFilters, &why)) {
    std::fprintf(stderr, "sSoundNMixBench: the plain mixer cannot take the scene: %s\n", why);
    return false;
  }
  audio::CaptureDevice* device = scene.mFactory.getDevice();
  const u32 size = sound.getBufferSize(), blockBytes = 2 * kBlock * 2;
  std::vector<s16> mine(2 * kBlock);
  *largest = *differing = 0;
  for (u32 n = 0; n < kCheckBlocks; ++n) {
    const u32 before = sound.getWritePos();
    plain.block(mine.data());
    sound.mixTick();
    if (sound.getWritePos() == before) {
      std::fprintf(stderr, "sSoundNMixBench: block %u was not mixed\n", n);
      return false;
    }
    const std::vector<u8> buffer = device->getBuffer();
    const u32 at = (sound.getWritePos() + size - blockBytes) % size;
    for (u32 i = 0; i < 2 * kBlock; ++i) {
      s16 theirs;
      std::memcpy(&theirs, buffer.data() + at + 2 * i, 2);
      const u32 d = u32(std::abs(s32(theirs) - s32(mine[i])));
      *largest = std::max(*largest, d);
      *differing += d != 0;
    }
    device->advance(blockBytes);
    if (n % 10 == 9) sound.fillStreams();
  }
  return true;
}

// With the filters in blocks of four as the engine runs them, every sample
// is the same. The timed reference runs them one frame at a time, which
// rounds differently: the low shelf's poles lie close to 1 (200 Hz at
// 48 kHz), so the rounding of its recursion grows, and on this mix of 64
// voices in step, near full scale, a sample moves by up to 4 steps of 32,767.
constexpr u32 kRecursionTolerance = 4;

bool sameBlocks() {
  u32 largest = 0, differing = 0;
  if (!compareBlocks(true, &largest, &differing)) return false;
  const u32 samples = kCheckBlocks * 2 * kBlock;
  std::printf("plain mixer (filters in blocks of four) vs mixTick, %u blocks: %u of %u samples differ\n",
              kCheckBlocks, differing, samples);
  if (largest != 0) return false;
  if (!compareBlocks(false, &largest, &differing)) return false;
  std::printf("plain mixer (one-frame recursions, timed) vs mixTick: %u of %u samples differ, by at most %u"
              " (tolerance %u)\n",
              differing, samples, largest, kRecursionTolerance);
  return largest <= kRecursionTolerance;
}

void BM_PlainMixer(benchmark::State& state) {
  MixScene scene(kSeVoices, 2);
  PlainMixer plain;
  const char* why = "";
  if (!plain.take(*scene.mpSound, false, &why)) state.SkipWithError(why);
  std::vector<s16> out(2 * kBlock);
  for (u32 i = 0; i < 20; ++i) plain.block(out.data());
  for (auto _ : state) {
    plain.block(out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_FillStreams8(benchmark::State& state) {
  MixScene scene(0, 8);
  sSoundN& sound = *scene.mpSound;
  for (auto _ : state) {
    // Every voice asks for a half: half a second of audio each.
    for (u32 i = 0; i < 8; ++i) sound.getStreamVoice(i).mpPlay->mSource.mRefillHalf = 0;
    sound.fillStreams();
  }
  // A step every 50 ms refills on average 50 ms of each stream: a tenth of this.
  state.counters["ms per 50 ms step"] =
      benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MixTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMixer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillStreams8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameBlocks()) {
    std::fprintf(stderr, "sSoundNMixBench: the plain mixer and mixTick give other blocks\n");
    return 1;
  }
  // Goals: a block costs under 3% of its 5 ms on one core, allocates nothing,
  // and is no slower than the plain scalar mixer; 8 streams refill within
  // 5 ms per 50 ms step.
  return runBenchmarksWithRatios(
      {{"BM_MixTick", "BM_PlainMixer", 1.0,
        "mixTick (64 SE voices, category EQ, 2 streams, reverb LOW) vs plain scalar mixer"}},
      {{"BM_MixTick", "share of real time", 0.03, "mixTick share of real time per 5 ms block"},
       {"BM_MixTick", "allocs/block", 0.0, "heap allocations per mixer block"},
       {"BM_FillStreams8", "ms per 50 ms step", 5.0, "fillStreams, 8 stereo streams, ms per 50 ms step"}});
}
