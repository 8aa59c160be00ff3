// One mixer block of the sound system at load: 64 mono SE voices (ADPCM,
// +100 cents of pitch, low-pass, through category equaliser 0 with two
// bands), 2 stereo streams and reverb LOW, on the capture output, beside a
// hand-written plain scalar mixer doing the voice work (ADPCM decode,
// linear-interpolation resampling, one-pole low-pass, six gains, the two
// biquad bands over the category's six channels, stereo fold-down and the
// 16-bit write). Reported: time per 5 ms
// block as a share of real time (goal below 3% of one core), heap
// allocations per block (goal 0), and the plain mixer's time / ours. Also the
// streaming step for 8 stereo streams, in ms per 50 ms of audio (goal 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// Cookbook biquads in double, normalised: b0 b1 b2 a1 a2.
void lowShelf(f64 hz, f64 db, f64 out[5]) {
  const f64 a = std::pow(10.0, db / 40.0), w = 2.0 * 3.14159265358979 * hz / 48000.0;
  const f64 beta = 2.0 * std::sqrt(a) * std::sin(w) * 0.70710677, c = std::cos(w);
  const f64 a0 = (a + 1) + (a - 1) * c + beta;
  out[0] = a * ((a + 1) - (a - 1) * c + beta) / a0;
  out[1] = 2 * a * ((a - 1) - (a + 1) * c) / a0;
  out[2] = a * ((a + 1) - (a - 1) * c - beta) / a0;
  out[3] = -2 * ((a - 1) + (a + 1) * c) / a0;
  out[4] = ((a + 1) + (a - 1) * c - beta) / a0;
}
void peaking(f64 hz, f64 db, f64 q, f64 out[5]) {
  const f64 a = std::pow(10.0, db / 40.0), w = 2.0 * 3.14159265358979 * hz / 48000.0;
  const f64 alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha / a;
  out[0] = (1 + alpha * a) / a0;
  out[1] = -2 * c / a0;
  out[2] = (1 - alpha * a) / a0;
  out[3] = -2 * c / a0;
  out[4] = (1 - alpha / a) / a0;
}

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

    OggDesc ogg;
    ogg.channels = 2;
    ogg.samples = makeFloatTone(2, 330.0, 96000);
    mOgg = writeOgg(ogg);
    mpSource = new rSoundSourceMusic;
    soundbench::loadBytes(*mpSource, mOgg);
    mpStreams = std::make_unique<rSoundStreamRequest::StreamData[]>(streams);
    mpStreamTable = new rSoundStreamRequest;
    for (u32 i = 0; i < streams; ++i) {
      mpStreams[i].setup(0, 1, "bench", u32(mOgg.size()), 96000, 2, 0, 96000);
      mpStreams[i].setSource(mpSource, 0);
      rSoundStreamRequest::Request r;
      r.mReqNo = u16(i + 1);
      r.mVol = 30;
      r.mpStream = &mpStreams[i];
      mpStreamTable->mRequests.push_back(r);
    }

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
    mpStreamTable->release();
    mpStreams.reset();
    mpSource->release();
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
  std::vector<u8> mFwse, mOgg;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
  rSoundSourceMusic* mpSource = nullptr;
  std::unique_ptr<rSoundStreamRequest::StreamData[]> mpStreams;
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

// The plain reference: the same voice work in straightforward scalar loops.
struct PlainVoice {
  s32 predictor = 0, index = 0;
  u32 byte = 0;
  bool high = true;
  f32 history[2] = {};
  u32 position = 0;  // 16.16 within the block's source frames
  f32 lowPass = 0;
  f32 gains[6] = {};
};

void BM_PlainMixer(benchmark::State& state) {
  FwseDesc tone;
  tone.samples = makeTone(1, 440.0, -12.0, 1.0);
  const std::vector<u8> fwse = writeFwse(tone);
  const u8* data = fwse.data() + 856;
  const u32 size = u32(fwse.size() - 856);
  std::vector<PlainVoice> voices(kSeVoices);
  for (PlainVoice& v : voices)
    for (u32 j = 0; j < 6; ++j) v.gains[j] = j == 0 ? 0.2f : j == 2 ? 0.16f : 0.0f;
  const u32 step = u32(std::exp2(100.0 / 1200.0) * 65536.0);
  std::vector<f32> source(1024), mix(6 * kBlock), category(6 * kBlock), left(kBlock), right(kBlock);
  f64 bandCoefficients[2][5];
  lowShelf(kShelfHz, kShelfDb, bandCoefficients[0]);
  peaking(kPeakHz, kPeakDb, kPeakQ, bandCoefficients[1]);
  f32 coefficients[2][5];
  for (u32 b = 0; b < 2; ++b)
    for (u32 k = 0; k < 5; ++k) coefficients[b][k] = f32(bandCoefficients[b][k]);
  f32 bandState[6][2][4] = {};  // x1 x2 y1 y2
  std::vector<f32> ring(2 * 48000, 0.1f);
  std::vector<s16> out(2 * kBlock);
  u32 ringAt = 0;
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    std::fill(category.begin(), category.end(), 0.0f);
    for (PlainVoice& v : voices) {
      const u32 need = u32((u64(kBlock) * step + v.position) >> 16);
      source[0] = v.history[0];
      source[1] = v.history[1];
      for (u32 t = 0; t < need; ++t) {
        const u8 b = data[v.byte % size];
        const u32 code = v.high ? b >> 4 : b & 15;
        if (!v.high) ++v.byte;
        v.high = !v.high;
        AdpcmCodec::decode(v.predictor, v.index, code);
        source[2 + t] = f32(v.predictor) * 2.0345053e-6f;
      }
      v.history[0] = source[need];
      v.history[1] = source[need + 1];
      u32 p = v.position;
      for (u32 i = 0; i < kBlock; ++i) {
        const u32 k = p >> 16;
        const f32 frac = f32(p & 0xFFFF) * (1.0f / 65536.0f);
        const f32 x = source[k + 1] + (source[k + 2] - source[k + 1]) * frac;
        v.lowPass = 0.4f * x + 0.6f * v.lowPass;
        for (u32 j = 0; j < 6; ++j) category[j * kBlock + i] += v.lowPass * v.gains[j];
        p += step;
      }
      v.position = p & 0xFFFF;
    }
    // The category's two bands in series, then into the mix.
    for (u32 j = 0; j < 6; ++j)
      for (u32 i = 0; i < kBlock; ++i) {
        f32 x = category[j * kBlock + i];
        for (u32 b = 0; b < 2; ++b) {
          f32* z = bandState[j][b];
          const f32* k = coefficients[b];
          const f32 y = k[0] * x + k[1] * z[0] + k[2] * z[1] - k[3] * z[2] - k[4] * z[3];
          z[1] = z[0], z[0] = x, z[3] = z[2], z[2] = y;
          x = y;
        }
        mix[j * kBlock + i] += x;
      }
    for (u32 s = 0; s < 2; ++s)
      for (u32 c = 0; c < 2; ++c)
        for (u32 i = 0; i < kBlock; ++i) mix[c * kBlock + i] += ring[c * 48000 + (ringAt + i) % 48000] * 0.2f;
    ringAt = (ringAt + kBlock) % 48000;
    for (u32 i = 0; i < kBlock; ++i) {
      left[i] = mix[i] + 0.7f * mix[2 * kBlock + i] + 0.87f * mix[4 * kBlock + i] + 0.49f * mix[5 * kBlock + i];
      right[i] = mix[kBlock + i] + 0.7f * mix[2 * kBlock + i] + 0.49f * mix[4 * kBlock + i] +
                 0.87f * mix[5 * kBlock + i];
      out[2 * i] = s16(std::clamp(left[i] * 32767.0f, -32767.0f, 32767.0f));
      out[2 * i + 1] = s16(std::clamp(right[i] * 32767.0f, -32767.0f, 32767.0f));
    }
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
