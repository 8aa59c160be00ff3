// The unit base's pull rule, the pitch, low-pass and voice chain units, and
// the vector kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "sound/sSoundNDsp.h"

namespace dsptest {

using Unit = sSoundN::DSPUnit;
using Buffers = sSoundN::BufferDesc;
constexpr u32 kBlock = 240;
// Must hold the largest request plus the two history frames. At +2,400 cents that is 960 + 2 = 962
// frames.
constexpr u32 kRoom = 1024;

// A source that lays out what the source units give: two history frames per
// channel, then the frames asked for, from a per-channel sample function.
class TestSource final : public Unit {
public:
  // The descriptors point into this object's own vectors and give their size in bytes. Handing
  // mDesc to mpBuffers is what lets the base return the same buffers to a second consumer without
  // another process call.
  TestSource(u32 channels, u32 format) : mChannels(channels) {
    mFormat = format;
    for (u32 c = 0; c < channels; ++c) {
      mData[c].assign(kRoom, 0.0f);
      mDesc[c] = {mData[c].data(), kRoom * sizeof(f32)};
    }
    mpBuffers = mDesc;
  }
  u32 getChannelNum() override { return mChannels; }
  // Writes frames + 2 entries per channel, so frames may be at most kRoom - 2. Entry 0 is frame
  // mNext - 2 and entry 2 is the first frame asked for; mNext then moves on by frames, so the next
  // block's history repeats the last two frames of this one.
  Buffers* process(u32 frames) override {
    ++mCalls;
    mAsked.push_back(frames);
    for (u32 c = 0; c < mChannels; ++c)
      for (u32 i = 0; i < frames + 2; ++i) {
        // Signed, because the history of the very first block lies at frames -2 and -1.
        const s64 at = s64(mNext) + i - 2;
        const f64 v = sample(c, at);
        if (mFormat == kFormatInt)
          setIntAt(mData[c].data(), i, s32(v));
        else
          mData[c][i] = f32(v);
      }
    mNext += frames;
    return mDesc;
  }
  // Sample `at` of channel c (history before frame 0 reads as the ramp too).
  f64 sample(u32 c, s64 at) const {
    // Integer samples jump by up to 2 x 10^8: beyond what 32-bit products hold.
    if (mFormat == kFormatInt)
      return f64(s64((u64(at) * 0x9E3779B97F4A7C15ull >> 40) % 200000001) - 100000000 + s64(c) * 7);
    // Each channel has its own frequency and offset, so mixed-up channels cannot pass a
    // comparison.
    return std::sin(0.01 * f64(at) * f64(c + 1)) + 0.25 * f64(c);
  }
  u32 mChannels;
  u32 mCalls = 0;
  u64 mNext = 0;
  // Keeps the size of every request, from which the tests see how many source frames a unit pulls
  // per block.
  std::vector<u32> mAsked;
  std::vector<f32> mData[sSoundN::kChannelMax];
  Buffers mDesc[sSoundN::kChannelMax] = {};
};

struct OutputSet {
  // The descriptors refer to the vectors of the same object, and each size is in bytes: 1,024
  // frames give 4,096.
  explicit OutputSet(u32 frames = kRoom) {
    for (u32 c = 0; c < sSoundN::kChannelMax; ++c) {
      mData[c].assign(frames, 0.0f);
      mDesc[c] = {mData[c].data(), u32(frames * sizeof(f32))};
    }
  }
  std::vector<f32> mData[sSoundN::kChannelMax];
  Buffers mDesc[sSoundN::kChannelMax];
};

TEST(DspUnit, AUnitWithTwoConsumersRunsOncePerBlock) {
  TestSource source(1, Unit::kFormatFloat);
  Unit a, b;
  a.setInput(&source);
  b.setInput(&source);
  for (u32 block = 1; block <= 2; ++block) {
    // Both consumers begin before either processes. That opens the block for the shared source, so
    // the first process call runs it and the second gets the finished buffers.
    a.begin();
    b.begin();
    EXPECT_EQ(a.process(kBlock), source.mDesc);
    EXPECT_EQ(b.process(kBlock), source.mDesc);
    a.end();
    b.end();
    EXPECT_EQ(source.mCalls, block);
  }
  // A unit without an input reports no channels and gives null instead of buffers.
  Unit alone;
  EXPECT_EQ(alone.getChannelNum(), 0u);
  EXPECT_EQ(alone.process(kBlock), nullptr);
}

// The step is 65,536 x 2^(cents / 1200), cut to an integer, with the cents held between -2,400 and
// 2,400; -3,000 therefore gives the same step as -2,400. From position 0 a block needs 240 x step
// / 65,536 whole frames: at 100 cents 240 x 69,432 / 65,536 = 254.27, so 254.
TEST(PitchUnit, StepAndSourceFramesFollowTheCents) {
  struct Case {
    s32 cents;
    u32 step, frames;
  } cases[] = {
      {-3000, 16384, 60},  {-2400, 16384, 60},  {-1200, 32768, 120}, {100, 69432, 254},
      {1200, 131072, 480}, {2400, 262144, 960}, {2500, 262144, 960},
  };
  for (const Case& c : cases) {
    TestSource source(1, Unit::kFormatFloat);
    OutputSet out;
    sSoundN::PitchUnit pitch;
    pitch.setInput(&source);
    pitch.setBuffer(out.mDesc);
    pitch.setPitch(c.cents);
    EXPECT_EQ(pitch.mStep, c.step) << c.cents;
    source.begin();
    ASSERT_NE(pitch.process(kBlock), nullptr) << c.cents;
    ASSERT_EQ(source.mAsked.size(), 1u);
    EXPECT_EQ(source.mAsked[0], c.frames) << c.cents;
  }
}

TEST(PitchUnit, ZeroCentsPassesTheSourceThroughAndResetsThePosition) {
  for (u32 format : {u32(Unit::kFormatFloat), u32(Unit::kFormatInt)}) {
    TestSource source(2, format);
    OutputSet out;
    sSoundN::PitchUnit pitch;
    pitch.setInput(&source);
    pitch.setBuffer(out.mDesc);
    // One block at 100 cents leaves a fraction behind (240 x 69,432 mod 65,536 = 17,536), so the
    // later check for 0 proves a reset.
    pitch.setPitch(100);
    source.begin();
    ASSERT_NE(pitch.process(kBlock), nullptr);
    ASSERT_NE(pitch.mPosition, 0u);
    pitch.setPitch(0);
    // Read before the block runs, as processing advances mNext. Output t must equal frame first +
    // t exactly, with the two history frames skipped.
    const u64 first = source.mNext;
    source.begin();
    ASSERT_EQ(pitch.process(kBlock), out.mDesc);
    EXPECT_EQ(pitch.mPosition, 0u);
    EXPECT_EQ(source.mAsked.back(), kBlock);
    for (u32 c = 0; c < 2; ++c)
      for (u32 t = 0; t < kBlock; ++t) {
        const f64 s = source.sample(c, s64(first + t));
        const f32 want = format == Unit::kFormatInt ? f32(s32(s)) * Unit::kIntToFloat : f32(s);
        ASSERT_EQ(out.mData[c][t], want) << format << " " << c << " " << t;
      }
  }
}

// Output t of a block reads the source at (position + (t + 1) x step) / 65,536
// frames past the block's first history frame.
TEST(PitchUnit, ChannelsShareSourcePositionsAcrossBlocks) {
  for (u32 format : {u32(Unit::kFormatFloat), u32(Unit::kFormatInt)}) {
    for (s32 cents : {-1700, 350, 2400}) {
      TestSource source(2, format);
      OutputSet out;
      sSoundN::PitchUnit pitch;
      pitch.setInput(&source);
      pitch.setBuffer(out.mDesc);
      pitch.setPitch(cents);
      for (u32 block = 0; block < 3; ++block) {
        // Both values are taken before process, which changes them: the source moves on by whole
        // frames and the unit keeps the fraction.
        const u64 base = source.mNext;
        const u64 position = pitch.mPosition;
        source.begin();
        ASSERT_EQ(pitch.process(kBlock), out.mDesc);
        for (u32 c = 0; c < 2; ++c)
          for (u32 t = 0; t < kBlock; ++t) {
            // The upper bits pick the source frame and the lower 16 the fraction towards the next.
            // At +2,400 cents the step is 4 frames, so the last output, t = 239, reads 960 frames
            // past the first history frame: base + 958, interpolating towards base + 959, the last
            // frame that was asked for.
            const u64 at = position + u64(t + 1) * pitch.mStep;
            const s64 i = s64(base) - 2 + s64(at >> 16);
            const f64 frac = f64(at & 0xFFFF) / 65536.0;
            const f64 s0 = source.sample(c, i), s1 = source.sample(c, i + 1);
            const f64 want = (s0 + (s1 - s0) * frac) * (format == Unit::kFormatInt ? Unit::kIntToFloat : 1.0);
            // Integers interpolate in two truncated 8-bit steps: at most 2 units off.
            const f64 tolerance =
                format == Unit::kFormatInt ? 2.5 * Unit::kIntToFloat + std::fabs(want) * 1e-6 : 1e-6;
            ASSERT_NEAR(out.mData[c][t], want, tolerance)
                << format << " " << cents << " " << block << " " << t;
          }
        // Only the fraction carries over, since the whole frames are already accounted for by the
        // source's own advance.
        EXPECT_EQ(pitch.mPosition, u32((position + u64(kBlock) * pitch.mStep) & 0xFFFF));
      }
    }
  }
}

// One frame short must give null and the exact size must work. Only the descriptor's size shrinks;
// the vector behind it keeps its full room, so the source can still write its block.
TEST(PitchUnit, RefusesSourceBuffersTooShortForTheBlock) {
  TestSource source(1, Unit::kFormatFloat);
  source.mDesc[0].mSize = 961 * sizeof(f32);  // +2,400 cents needs 960 frames and two history
  OutputSet out;
  sSoundN::PitchUnit pitch;
  pitch.setInput(&source);
  pitch.setBuffer(out.mDesc);
  pitch.setPitch(2400);
  source.begin();
  EXPECT_EQ(pitch.process(kBlock), nullptr);
  source.mDesc[0].mSize = 962 * sizeof(f32);
  source.begin();
  pitch.mPosition = 0;
  EXPECT_EQ(pitch.process(kBlock), out.mDesc);
}

TEST(LowPassUnit, BlockTableEqualsThePerSampleRecursion) {
  // The source's frames follow its two history frames: a pitch unit at 0
  // cents lines them up as the chain does.
  TestSource source(2, Unit::kFormatFloat);
  // Both units are given the same output buffers, so the low-pass filters the pitch unit's result
  // in place.
  OutputSet out;
  sSoundN::PitchUnit pitch;
  pitch.setInput(&source);
  pitch.setBuffer(out.mDesc);
  sSoundN::LowPassUnit lowPass;
  lowPass.setInput(&pitch);
  lowPass.setBuffer(out.mDesc);
  lowPass.mA = 0.3f;
  lowPass.mbBypass = 0;
  lowPass.reset();
  f64 state[2] = {};
  // The lengths leave remainders of 0, 3 and 1 after groups of four. The filter state must carry
  // over from one block to the next, as the expected state is never set back.
  for (u32 frames : {240u, 243u, 241u}) {  // the remainder path too
    const u64 base = source.mNext;
    lowPass.begin();
    ASSERT_EQ(Unit::pull(&lowPass, frames), out.mDesc);
    for (u32 c = 0; c < 2; ++c)
      for (u32 t = 0; t < frames; ++t) {
        // The recursion is y = 0.3 x + 0.7 y. The input is rounded to float first, because that is
        // what the source stores, and the rest runs in double as the reference.
        state[c] = 0.3 * f64(f32(source.sample(c, s64(base + t)))) + 0.7 * state[c];
        ASSERT_NEAR(out.mData[c][t], state[c], 2e-6) << c << " " << t;
      }
  }
  lowPass.mbDisable = 1;
  lowPass.begin();
  EXPECT_EQ(Unit::pull(&lowPass, kBlock), out.mDesc);  // the pitch unit's output, untouched
  EXPECT_EQ(out.mData[0][5], f32(source.sample(0, s64(source.mNext - kBlock + 5))));
}

// Checks the order source, pitch, low-pass and the defaults: a coefficient of 1 and the filter
// bypassed. Pulling the chain twice within one block must still run the source once.
TEST(VoiceChainUnit, WiresSourcePitchAndLowPassAndPullsOncePerBlock) {
  TestSource source(1, Unit::kFormatInt);
  OutputSet out;
  sSoundN::VoiceChainUnit chain(&source);
  EXPECT_EQ(chain.mpHead, &source);
  EXPECT_EQ(chain.mpTail, &chain.mLowPass);
  EXPECT_EQ(chain.mLowPass.mpInput, &chain.mPitch);
  EXPECT_EQ(chain.mPitch.mpInput, &source);
  EXPECT_EQ(chain.mLowPass.mA, 1.0f);
  EXPECT_TRUE(chain.mLowPass.mbBypass);
  chain.setBuffer(out.mDesc);
  chain.reset();
  for (u32 block = 1; block <= 2; ++block) {
    chain.begin();
    EXPECT_EQ(Unit::pull(&chain, kBlock), out.mDesc);
    EXPECT_EQ(Unit::pull(&chain, kBlock), out.mDesc);
    chain.end();
    EXPECT_EQ(source.mCalls, block);
  }
  // The second block starts at frame 240. With the pitch at 0 and the low-pass bypassed, the
  // integer sample arrives merely scaled to float.
  EXPECT_EQ(out.mData[0][0], f32(s32(source.sample(0, kBlock))) * Unit::kIntToFloat);
  // A chain without a source can take buffers and begin a block, but process gives null.
  sSoundN::VoiceChainUnit empty;
  empty.setBuffer(out.mDesc);
  empty.begin();
  EXPECT_EQ(empty.process(kBlock), nullptr);
}

TEST(DspKernels, MixCopyRingAndPeak) {
  std::vector<f32> src(11), dst(11, 1.0f);
  // The values run from -5 to 5, so src[9] is 4 and src[10] is 5. Eleven is no multiple of four,
  // which exercises the remainder as well as the vector part.
  for (u32 i = 0; i < 11; ++i) src[i] = f32(i) - 5.0f;
  struct Case {
    f32 gain;
    f32 want5;  // dst[9] after mixAdd, from 1 + 4 x gain
  } cases[] = {{0.0f, 1.0f}, {1.0f, 5.0f}, {0.5f, 3.0f}};
  for (const Case& c : cases) {
    std::vector<f32> d(dst);
    Unit::mixAdd(d.data(), src.data(), 11, c.gain);
    EXPECT_EQ(d[9], c.want5) << c.gain;
    EXPECT_EQ(d[10], 1.0f + 5.0f * c.gain) << c.gain;  // the single-float remainder
  }
  std::vector<f32> copy(11);
  Unit::scaledCopy(copy.data(), src.data(), 11, 2.0f);
  EXPECT_EQ(copy[10], 10.0f);
  EXPECT_EQ(Unit::peakLevel(src.data(), 11), 5.0f);

  f32 ring[8] = {};
  // Stores -5 and -4 at 6 and 7, then -3, -2 and -1 at 0 to 2.
  Unit::ringWrite(ring, 8, 6, src.data(), 5);  // 6, 7, then 0, 1, 2
  EXPECT_EQ(ring[6], -5.0f);
  EXPECT_EQ(ring[2], -1.0f);
  f32 read[5];
  Unit::ringRead(read, ring, 8, 14, 5, 1.0f);  // 14 wraps to 6
  EXPECT_EQ(read[4], -1.0f);
  // Adding the same ring frames with gain -1 cancels what was just read, so each value must become
  // 0.
  Unit::ringAdd(read, ring, 8, 6, 5, -1.0f);
  for (f32 v : read) EXPECT_EQ(v, 0.0f);
}

}  // namespace dsptest
