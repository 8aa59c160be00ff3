// The mixer's units against plain references in the same program: the
// four-band equaliser (block matrices) beside a scalar direct form I over 6
// channels of 240 frames, one band beside one band, mixAdd beside a naive
// loop, the ADPCM source unit beside libsndfile's IMA-ADPCM decode of the same
// length, and one reverb block. The equaliser's output and the scalar
// reference are both checked against a double-precision direct form I before
// anything is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "sound/sSoundNReverb.h"
#include "sound/sSoundNSource.h"
#include "tools/sound/FwseWriter.h"

namespace {

using Eq = sSoundN::MultiBandEQUnit;
using BufferDesc = sSoundN::BufferDesc;
constexpr u32 kFrames = sSoundN::kBlockFrames;
constexpr u32 kChannels = 6;
constexpr u32 kCheckBlocks = 200;  // one second

// ----------------------------------------------------------------- equaliser

struct BandSetting {
  // Compared with Eq::kPeaking in cookbook(), which treats any other type as a high shelf, so a
  // new type in kBands needs its own branch there.
  u32 mType;
  f32 mHz, mDb, mQ;
};
// Low, MidLow, MidHigh, High.
constexpr BandSetting kBands[4] = {{Eq::kPeaking, 1000.0f, 6.0f, 1.0f},
                                   {Eq::kPeaking, 2000.0f, -6.0f, 2.0f},
                                   {Eq::kPeaking, 5000.0f, 3.0f, 0.7f},
                                   {Eq::kHighShelf, 10000.0f, -4.0f, 0.7f}};

// Cookbook biquad in double: b0, b1, b2, a1, a2 over a0.
void cookbook(const BandSetting& s, f64 c[5]) {
  // Normalised angular frequency at a 48 kHz rate: 1000 Hz gives 2 pi / 48, about 0.131 radians
  // per sample. The amplitude a is the square root of the band's linear gain, hence the 40: +6 dB
  // gives a = 1.413, and a * a = 1.995.
  const f64 w0 = 2.0 * std::numbers::pi * f64(s.mHz) / 48000.0;
  const f64 a = std::pow(10.0, f64(s.mDb) / 40.0), cw = std::cos(w0), sw = std::sin(w0);
  f64 b0, b1, b2, a0, a1, a2;
  if (s.mType == Eq::kPeaking) {
    const f64 alpha = sw / (2.0 * f64(s.mQ));
    b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a, a0 = 1 + alpha / a, a1 = -2 * cw,
    a2 = 1 - alpha / a;
  } else {  // high shelf, slope 1
    // With slope 1 the shelf's alpha reduces to sw * sqrt(0.5), and beta is 2 * sqrt(a) * alpha.
    // mQ plays no part in this branch.
    const f64 beta = 2.0 * std::sqrt(a) * sw * std::sqrt(0.5);
    b0 = a * ((a + 1) + (a - 1) * cw + beta), b1 = -2 * a * ((a - 1) + (a + 1) * cw),
    b2 = a * ((a + 1) + (a - 1) * cw - beta);
    a0 = (a + 1) - (a - 1) * cw + beta, a1 = 2 * ((a - 1) - (a + 1) * cw), a2 = (a + 1) - (a - 1) * cw - beta;
  }
  // Dividing by a0 makes the leading feedback coefficient 1. a1 and a2 keep their sign here, so
  // check() subtracts them, whereas runScalar() adds feedback terms that are already negated.
  const f64 out[5] = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
  std::copy(out, out + 5, c);
}

// Feeds the same input buffers to the engine's equaliser and to the scalar loop, which write to
// separate outputs. Both keep filter state from block to block, so check() has to run on a newly
// built object: its double reference starts from silence.
struct EqBench {
  explicit EqBench(u32 bands) : mBands(bands) {
    // The fixed seed repeats the same noise from run to run, so a failed check can be reproduced.
    std::mt19937 rng(2212);
    std::uniform_real_distribution<f32> noise(-1.0f, 1.0f);
    mInput.resize(kChannels * kFrames * kCheckBlocks);
    for (f32& v : mInput) {
      const f32 value = noise(rng);
      v = value;
    }
    // mInput is laid out block by block, and within a block channel by channel: block 1, channel 2
    // starts at (1 * 6 + 2) * 240 = 1920. The descriptors hold raw pointers into mIn and mOut with
    // sizes in bytes (240 * 4 = 960), so these vectors must not reallocate afterwards.
    for (u32 c = 0; c < kChannels; ++c) {
      mIn[c].assign(mInput.begin() + c * kFrames, mInput.begin() + (c + 1) * kFrames);
      mOut[c].assign(kFrames, 0.0f);
      mRef[c].assign(kFrames, 0.0f);
      mInDesc[c] = {mIn[c].data(), kFrames * 4};
      mOutDesc[c] = {mOut[c].data(), kFrames * 4};
    }
    mEq.setChannelNum(kChannels);
    mEq.setEnable(true);
    mEq.setSource(mInDesc);
    mEq.setBuffer(mOutDesc);
    const BandSetting& low = kBands[0];
    const BandSetting& high = kBands[3];
    mEq.setLowBand(true, low.mType, low.mHz, low.mDb, low.mQ);
    // With one band just the low band is set up, and mBands keeps the scalar loop and the double
    // reference to that same band.
    if (bands == 4) {
      mEq.setMidLowBand(true, kBands[1].mHz, kBands[1].mDb, kBands[1].mQ);
      mEq.setMidHighBand(true, kBands[2].mHz, kBands[2].mDb, kBands[2].mQ);
      mEq.setHighBand(true, high.mType, high.mHz, high.mDb, high.mQ);
    }
    // Runs after the band setters, because it copies what they computed. The equaliser indexes by
    // coefficient and then band; the copy is turned round so that runScalar() finds a band's five
    // values together.
    for (u32 b = 0; b < bands; ++b)
      for (u32 k = 0; k < 5; ++k) mCoefficients[b][k] = mEq.mCoefficients[k][b];
  }

  // The scalar reference: one band after another, channel by channel, y[n] =
  // b0 x[n] + b1 x[n-1] + b2 x[n-2] + c1 y[n-1] + c2 y[n-2] (c = -a).
  void runScalar() {
    for (u32 c = 0; c < kChannels; ++c) {
      const f32* x = mIn[c].data();
      f32* y = mRef[c].data();
      for (u32 b = 0; b < mBands; ++b) {
        // One band's memory on one channel, in the order x[n-1], x[n-2], y[n-1], y[n-2].
        f32* s = mScalarState[c][b];
        const f32 b0 = mCoefficients[b][0], b1 = mCoefficients[b][1], b2 = mCoefficients[b][2];
        const f32 c1 = mCoefficients[b][3], c2 = mCoefficients[b][4];
        f32 x1 = s[0], x2 = s[1], y1 = s[2], y2 = s[3];
        for (u32 t = 0; t < kFrames; ++t) {
          const f32 in = x[t];
          const f32 out = b0 * in + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
          // The older value of each pair moves first; the other way round, x2 and y2 would just
          // repeat x1 and y1.
          x2 = x1, x1 = in, y2 = y1, y1 = out;
          y[t] = out;
        }
        // Saving the history lets the next block continue the same signal. Without it there would
        // be a break every 240 frames and check() would drift from the reference.
        s[0] = x1, s[1] = x2, s[2] = y1, s[3] = y2;
        // The first band reads mIn and writes mRef; later bands filter mRef in place, which works
        // because x[t] is read before y[t] is written.
        x = y;
      }
    }
  }

  // Copies into the existing storage, so the pointers in mInDesc stay valid.
  void loadBlock(u32 block) {
    for (u32 c = 0; c < kChannels; ++c)
      std::copy_n(mInput.begin() + (block * kChannels + c) * kFrames, kFrames, mIn[c].begin());
  }

  // One second through both against a double direct form I: every sample
  // within 1e-4 of max(1, the reference's peak).
  bool check() {
    f64 state[kChannels][4][4] = {};
    f64 coefficients[4][5];
    for (u32 b = 0; b < mBands; ++b) cookbook(kBands[b], coefficients[b]);
    std::vector<f64> exact[kChannels];
    std::vector<f32> ours[kChannels], scalar[kChannels];
    for (u32 block = 0; block < kCheckBlocks; ++block) {
      loadBlock(block);
      mEq.process(kFrames);
      runScalar();
      for (u32 c = 0; c < kChannels; ++c) {
        // mOut and mRef hold a single block and are overwritten by the next one, so their contents
        // are gathered here for the comparison after the loop.
        ours[c].insert(ours[c].end(), mOut[c].begin(), mOut[c].end());
        scalar[c].insert(scalar[c].end(), mRef[c].begin(), mRef[c].end());
        for (u32 t = 0; t < kFrames; ++t) {
          // v carries one sample through the bands in series: each band's output is the next
          // band's input.
          f64 v = mIn[c][t];
          for (u32 b = 0; b < mBands; ++b) {
            f64* s = state[c][b];
            const f64* k = coefficients[b];
            const f64 y = k[0] * v + k[1] * s[0] + k[2] * s[1] - k[3] * s[2] - k[4] * s[3];
            s[1] = s[0], s[0] = v, s[3] = s[2], s[2] = y;
            v = y;
          }
          exact[c].push_back(v);
        }
      }
    }
    for (u32 c = 0; c < kChannels; ++c) {
      // Starting the peak at 1 keeps the tolerance from shrinking on quiet output: a peak of 0.5
      // still allows 1e-4, while a peak of 2.5 allows 2.5e-4.
      f64 peak = 1.0;
      for (f64 v : exact[c]) peak = std::max(peak, std::fabs(v));
      for (size_t n = 0; n < exact[c].size(); ++n)
        if (std::fabs(ours[c][n] - exact[c][n]) > 1e-4 * peak ||
            std::fabs(scalar[c][n] - exact[c][n]) > 1e-4 * peak) {
          std::fprintf(stderr, "equaliser (%u bands) off the double reference at channel %u sample %zu\n",
                       mBands, c, n);
          return false;
        }
    }
    // Puts the first block back as the input both timed loops read. The filter histories are not
    // cleared, so timing starts from filters already running.
    loadBlock(0);
    return true;
  }

  u32 mBands;
  Eq mEq;
  std::vector<f32> mInput;
  std::vector<f32> mIn[kChannels], mOut[kChannels], mRef[kChannels];
  BufferDesc mInDesc[kChannels], mOutDesc[kChannels];
  // Indexed by band, then b0, b1, b2, -a1, -a2.
  f32 mCoefficients[4][5] = {};
  f32 mScalarState[kChannels][4][4] = {};
};

// Builds both benches on the first call and keeps them until the program ends, so main's checks
// and the timed functions work on the same objects. Any count other than 4 selects the one-band
// bench.
EqBench& eq(u32 bands) {
  static EqBench* four = new EqBench(4);
  static EqBench* one = new EqBench(1);
  return bands == 4 ? *four : *one;
}

void BM_EqBlockMatrices(benchmark::State& state) {
  EqBench& b = eq(u32(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.mEq.process(kFrames));
    benchmark::ClobberMemory();
  }
  // Counts samples, 240 * 6 = 1440 per iteration, whatever the number of bands.
  state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
// The argument is the band count handed to eq(), and it becomes part of the registered name, such
// as BM_EqBlockMatrices/4, by which main pairs the results.
BENCHMARK(BM_EqBlockMatrices)->Arg(4)->Arg(1);

void BM_EqScalarDirectForm(benchmark::State& state) {
  EqBench& b = eq(u32(state.range(0)));
  for (auto _ : state) {
    b.runScalar();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(BM_EqScalarDirectForm)->Arg(4)->Arg(1);

// ------------------------------------------------------------------ mixAdd

struct MixBench {
  // BM_MixAdd and BM_MixAddNaive each own one of these; the shared seed gives both the same
  // starting data.
  MixBench() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<f32> noise(-1.0f, 1.0f);
    for (auto* buffer : {&mDst, &mSrc})
      for (f32& v : *buffer) {
        const f32 value = noise(rng);
        v = value;
      }
  }
  std::vector<f32> mDst = std::vector<f32>(kChannels * kFrames), mSrc = std::vector<f32>(kChannels * kFrames);
};

// mDst is not reset between iterations, so its samples keep growing by 0.7 of the source. They
// cannot overflow: near 2^24 an f32 step is 2, and adding at most 0.7 rounds away.
void BM_MixAdd(benchmark::State& state) {
  static MixBench b;
  for (auto _ : state) {
    for (u32 c = 0; c < kChannels; ++c)
      sSoundN::DSPUnit::mixAdd(b.mDst.data() + c * kFrames, b.mSrc.data() + c * kFrames, kFrames, 0.7f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MixAdd);

// Kept out of line so that the loop is not merged into the benchmark's own channel loop.
[[gnu::noinline]] void naiveMixAdd(f32* dst, const f32* src, u32 n, f32 gain) {
  for (u32 i = 0; i < n; ++i) dst[i] = dst[i] + src[i] * gain;
}

void BM_MixAddNaive(benchmark::State& state) {
  static MixBench b;
  for (auto _ : state) {
    for (u32 c = 0; c < kChannels; ++c)
      naiveMixAdd(b.mDst.data() + c * kFrames, b.mSrc.data() + c * kFrames, kFrames, 0.7f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MixAddNaive);

// ------------------------------------------------------------------- ADPCM

constexpr u32 kAdpcmFrames = 48000;
// Offset of the sample data in the bytes writeFwse returns; the constructor takes everything after
// it as the sample's size, so it has to follow the writer's layout.
constexpr u32 kFwseHeader = 856;

// Holds one tone in two encodings, one for each decoder. mSample points into mFile, and mUnit is
// given the addresses of mSample and mDesc, so the object must stay where it was built.
struct AdpcmBench {
  AdpcmBench() {
    FwseDesc desc;
    desc.samples = makeTone(1, 440.0, -6.0, f64(kAdpcmFrames) / 48000.0);
    mFile = writeFwse(desc);
    mSample = {
        mFile.data() + kFwseHeader, u32(mFile.size() - kFwseHeader), kAdpcmFrames, 1, mFile.data() + 32, 0};
    mData.assign(kFrames + 2, 0.0f);
    mDesc = {mData.data(), u32(mData.size() * 4)};
    mUnit.setSample(&mSample);
    mUnit.setBuffer(&mDesc);
    encodeWav(desc.samples);
  }

  // The same tone as an IMA-ADPCM WAV in memory, written by libsndfile.
  void encodeWav(const std::vector<s16>& samples) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    mPos = 0;
    SNDFILE* file = sf_open_virtual(&virtualIo(), SFM_WRITE, &info, this);
    // sf_strerror accepts a null handle and then reports why the open failed, so one message
    // serves both failures.
    if (!file ||
        sf_writef_short(file, samples.data(), sf_count_t(samples.size())) != sf_count_t(samples.size())) {
      std::fprintf(stderr, "libsndfile cannot write IMA-ADPCM: %s\n", sf_strerror(file));
      std::exit(1);
    }
    // Closing writes out the last ADPCM block and the final header through the callbacks; mWav is
    // complete only after this.
    sf_close(file);
  }

  // A file held in mWav with its position in mPos. The entries follow SF_VIRTUAL_IO's order:
  // length, seek, read, write, tell.
  static SF_VIRTUAL_IO& virtualIo() {
    static SF_VIRTUAL_IO io = {
        [](void* user) -> sf_count_t { return sf_count_t(static_cast<AdpcmBench*>(user)->mWav.size()); },
        [](sf_count_t offset, int whence, void* user) -> sf_count_t {
          AdpcmBench* b = static_cast<AdpcmBench*>(user);
          const sf_count_t base = whence == SEEK_SET   ? 0
                                  : whence == SEEK_CUR ? b->mPos
                                                       : sf_count_t(b->mWav.size());
          // Clamping keeps mPos within the data: a seek 10 bytes past the end of 100 bytes lands
          // on 100. The read callback relies on this, since its remaining count would otherwise
          // turn negative.
          b->mPos = std::clamp<sf_count_t>(base + offset, 0, sf_count_t(b->mWav.size()));
          return b->mPos;
        },
        [](void* ptr, sf_count_t count, void* user) -> sf_count_t {
          AdpcmBench* b = static_cast<AdpcmBench*>(user);
          const sf_count_t n = std::min(count, sf_count_t(b->mWav.size()) - b->mPos);
          std::memcpy(ptr, b->mWav.data() + b->mPos, size_t(n));
          b->mPos += n;
          return n;
        },
        [](const void* ptr, sf_count_t count, void* user) -> sf_count_t {
          AdpcmBench* b = static_cast<AdpcmBench*>(user);
          // Grows the data only when a write passes its end, so rewriting the header at the start
          // leaves the length alone.
          if (size_t(b->mPos) + size_t(count) > b->mWav.size()) b->mWav.resize(size_t(b->mPos + count));
          std::memcpy(b->mWav.data() + b->mPos, ptr, size_t(count));
          b->mPos += count;
          return count;
        },
        [](void* user) -> sf_count_t { return static_cast<AdpcmBench*>(user)->mPos; },
    };
    return io;
  }

  std::vector<u8> mFile;
  sSoundN::ADPCMSourceUnit::Sample mSample;
  sSoundN::ADPCMSourceUnit mUnit;
  std::vector<f32> mData;
  BufferDesc mDesc;
  std::vector<u8> mWav;
  sf_count_t mPos = 0;
};

AdpcmBench& adpcm() {
  static AdpcmBench* b = new AdpcmBench;
  return *b;
}

void BM_AdpcmUnitDecode(benchmark::State& state) {
  AdpcmBench& b = adpcm();
  for (auto _ : state) {
    // An iteration decodes the whole tone: one reset, then 48,000 / 240 = 200 blocks. kAdpcmFrames
    // must stay a multiple of kFrames for the item count to be exact.
    b.mUnit.reset();
    for (u32 done = 0; done < kAdpcmFrames; done += kFrames) {
      b.mUnit.begin();
      benchmark::DoNotOptimize(b.mUnit.process(kFrames));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAdpcmFrames);
}
BENCHMARK(BM_AdpcmUnitDecode);

void BM_SndfileImaAdpcmDecode(benchmark::State& state) {
  AdpcmBench& b = adpcm();
  // Encoding or an earlier run of this function leaves the position elsewhere, and opening reads
  // the header from the current position.
  b.mPos = 0;
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&AdpcmBench::virtualIo(), SFM_READ, &info, &b);
  // IMA-ADPCM is stored in whole blocks, so the file may report more frames than were written;
  // just a shorter count is refused.
  if (!file || info.frames < kAdpcmFrames) {
    std::fprintf(stderr, "libsndfile: %s, %lld frames\n", sf_strerror(file), (long long)info.frames);
    state.SkipWithError("libsndfile cannot read the IMA-ADPCM file");
    // SkipWithError does not leave the function, so the return is what keeps the loop from using
    // the file.
    return;
  }
  // One short per frame is enough because the file is mono.
  short out[kFrames];
  for (auto _ : state) {
    sf_seek(file, 0, SEEK_SET);
    for (u32 done = 0; done < kAdpcmFrames; done += kFrames)
      benchmark::DoNotOptimize(sf_readf_short(file, out, kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(file);
  state.SetItemsProcessed(state.iterations() * kAdpcmFrames);
}
BENCHMARK(BM_SndfileImaAdpcmDecode);

// ------------------------------------------------------------------- reverb

struct ReverbDelete {
  void operator()(sSoundN::ReverbUnit* unit) const { delete unit; }
};

void BM_ReverbUnitBlock(benchmark::State& state) {
  std::unique_ptr<sSoundN::ReverbUnit, ReverbDelete> unit(new sSoundN::ReverbUnit);
  std::vector<f32> in(kFrames), out(kFrames);
  std::mt19937 rng(14);
  std::uniform_real_distribution<f32> noise(-1.0f, 1.0f);
  for (f32& v : in) {
    const f32 value = noise(rng);
    v = value;
  }
  BufferDesc inDesc{in.data(), kFrames * 4}, outDesc{out.data(), kFrames * 4};
  sSoundN::ReverbParam record;
  record.mReflectionsDelay = 0.03f, record.mReverbDelay = 0.01f, record.mDecayTime = 1.0f;
  record.mSize = 30.0f, record.mDiffusion = 0.99f, record.mBalance = 0.5f, record.mDamping = 0.6f;
  unit->setSourceBuffer(&inDesc);
  unit->setBuffer(&outDesc);
  unit->configure(record, 0.0f, 0.0f);
  unit->update();
  unit->reset();
  // Buffers and parameters are set up before the loop, so the timing covers begin() and pull()
  // alone. The same noise block goes in each time while the unit's state carries over.
  for (auto _ : state) {
    unit->begin();
    benchmark::DoNotOptimize(sSoundN::DSPUnit::pull(unit.get(), kFrames));
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ReverbUnitBlock);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Stops before any timing if either equaliser bench fails, since a speed ratio between differing
  // outputs would mean nothing.
  if (!eq(4).check() || !eq(1).check()) return 1;
  // The strings must match the registered benchmark names, including the /4 and /1 suffixes. The
  // reverb has no reference here and is in no pair.
  return runBenchmarksWithRatios({
      {"BM_EqBlockMatrices/4", "BM_EqScalarDirectForm/4", 2.0,
       "4-band EQ, 6 x 240 frames vs scalar direct form I"},
      {"BM_EqBlockMatrices/1", "BM_EqScalarDirectForm/1", 2.0,
       "1-band EQ, 6 x 240 frames vs scalar direct form I"},
      {"BM_MixAdd", "BM_MixAddNaive", 0, "mixAdd, 6 x 240 frames vs a naive loop"},
      {"BM_AdpcmUnitDecode", "BM_SndfileImaAdpcmDecode", 1.0,
       "ADPCM unit vs libsndfile IMA-ADPCM, 48,000 frames"},
  });
}
