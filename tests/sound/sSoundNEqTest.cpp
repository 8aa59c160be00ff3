// The multiband equaliser against a double-precision direct form I with the
// cookbook coefficients, and its band, bypass and state rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "sound/sSoundNDsp.h"

namespace eqtest {

using Eq = sSoundN::MultiBandEQUnit;
constexpr u32 kBlock = 240;
constexpr u32 kRate = 48000;

// The type numbers select the formula in Biquad: 0 peaking, 1 low shelf, 2 high pass, 3 high
// shelf, 4 low pass. The two middle bands take no type, so theirs must be 0 for the reference to
// agree with the unit.
struct BandSetting {
  u32 band;
  u32 type;
  f64 hz, db, q;
};

// The cookbook biquad in double, written here from the formulas alone.
struct Biquad {
  f64 b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // normalised
  f64 x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  explicit Biquad(const BandSetting& s) {
    // The cap keeps w below pi, where the sine is still positive, and mirrors the unit's own
    // frequency limit of 23900 Hz at 48 kHz.
    const f64 w = 2 * std::numbers::pi * std::min(s.hz, 23900.0) / kRate;
    // A is the square root of the linear gain, because the peak multiplies by A in the numerator
    // and divides by A in the denominator. At 12 dB, A is 1.995 and the gain at the centre is A
    // squared, 3.98.
    const f64 A = std::pow(10.0, s.db / 40), c = std::cos(w), sn = std::sin(w);
    f64 n0, n1, n2, d0, d1, d2;
    if (s.type == 0) {
      const f64 al = sn / (2 * s.q);
      n0 = 1 + al * A, n1 = -2 * c, n2 = 1 - al * A, d0 = 1 + al / A, d1 = -2 * c, d2 = 1 - al / A;
    } else if (s.type == 1 || s.type == 3) {
      // Shelves have a fixed slope, which is what the sqrt(0.5) stands for, so s.q has no effect
      // on them.
      const f64 be = 2 * std::sqrt(A) * sn * std::sqrt(0.5);
      const f64 sg = s.type == 1 ? 1 : -1;  // high shelf: cos w mirrored
      n0 = A * ((A + 1) - sg * (A - 1) * c + be);
      n1 = sg * 2 * A * ((A - 1) - sg * (A + 1) * c);
      n2 = A * ((A + 1) - sg * (A - 1) * c - be);
      d0 = (A + 1) + sg * (A - 1) * c + be;
      d1 = -sg * 2 * ((A - 1) + sg * (A + 1) * c);
      d2 = (A + 1) + sg * (A - 1) * c - be;
    } else {
      // Pass filters ignore both gain and q. With type 2 the numerator sums to k/2 - k + k/2 = 0,
      // which blocks DC; with type 4 the same cancellation happens at half the sample rate.
      const f64 al = sn * std::sqrt(0.5), k = s.type == 2 ? 1 + c : 1 - c;
      n0 = n2 = k / 2, n1 = s.type == 2 ? -k : k, d0 = 1 + al, d1 = -2 * c, d2 = 1 - al;
    }
    // Dividing by d0 here lets step() work without a leading output coefficient.
    b0 = n0 / d0, b1 = n1 / d0, b2 = n2 / d0, a1 = d1 / d0, a2 = d2 / d0;
  }
  f64 step(f64 x) {
    const f64 y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older sample must be taken over before the newer one is overwritten; swapping a pair
    // would leave both delays holding the same value.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

void applyBand(Eq& eq, const BandSetting& s) {
  // The unit gets its settings rounded to f32 while Biquad keeps the doubles, so part of the
  // measured error comes from this rounding.
  const f32 hz = f32(s.hz), db = f32(s.db), q = f32(s.q);
  switch (s.band) {
    case Eq::kLow:
      eq.setLowBand(true, s.type, hz, db, q);
      break;
    case Eq::kMidLow:
      eq.setMidLowBand(true, hz, db, q);
      break;
    case Eq::kMidHigh:
      eq.setMidHighBand(true, hz, db, q);
      break;
    default:
      eq.setHighBand(true, s.type, hz, db, q);
      break;
  }
}

// Runs `input` through an equaliser in blocks of 240, in place on one channel.
std::vector<f32> runEq(Eq& eq, std::vector<f32> samples) {
  sSoundN::BufferDesc desc[1];
  eq.setChannelNum(1);
  // The step assumes a length that is a multiple of 240, since the descriptor covers a full block.
  // One second of 48000 samples gives exactly 200 blocks. The filter state has to survive from one
  // block to the next, because the reference runs without a break.
  for (size_t at = 0; at < samples.size(); at += kBlock) {
    desc[0] = {samples.data() + at, kBlock * sizeof(f32)};
    eq.setSource(desc);
    eq.setBuffer(desc);
    eq.begin();
    EXPECT_EQ(sSoundN::DSPUnit::pull(&eq, kBlock), desc);
  }
  return samples;
}

std::vector<f32> noise(u32 seed) {
  // A fixed seed gives the same samples on each run, so a failing case can be repeated.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<f32> d(-1.0f, 1.0f);
  std::vector<f32> v(kRate);
  for (f32& s : v) s = d(rng);
  return v;
}

f64 worstError(const std::vector<BandSetting>& bands, u32 seed) {
  Eq eq;
  eq.setEnable(true);
  std::vector<Biquad> reference;
  for (const BandSetting& s : bands) {
    applyBand(eq, s);
    reference.emplace_back(s);
  }
  const std::vector<f32> in = noise(seed);
  const std::vector<f32> out = runEq(eq, in);
  std::vector<f64> want(in.begin(), in.end());
  // The reference runs one band over the whole signal, then the next over that result. The filters
  // are linear and start from zero state, so this equals passing sample by sample through the
  // chain, apart from rounding.
  for (Biquad& b : reference)
    for (f64& v : want) v = b.step(v);
  f64 peak = 0, worst = 0;
  for (f64 v : want) peak = std::max(peak, std::fabs(v));
  for (size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::fabs(f64(out[i]) - want[i]));
  // The error is relative to the loudest expected sample, but the divisor never drops below 1. A
  // peak of 4 with an error of 2e-4 scores 5e-5, while a signal cut to 0.5 is judged by its
  // absolute error.
  return worst / std::max(1.0, peak);
}

TEST(MultiBandEQ, FollowsADoubleDirectFormOnNoise) {
  struct Case {
    std::vector<BandSetting> bands;  // low to high
    // Bands close to 0 Hz or to half the rate get 1e-3, as cos w is then close to 1 or -1 and f32
    // keeps little of the difference. At 100 Hz, 1 - cos w is about 8.6e-5 against a rounding step
    // near 6e-8. 23900 Hz lies equally close to the other end.
    f64 tolerance;
  } cases[] = {
      {{{Eq::kMidLow, 0, 1000, 12, 0.5}}, 1e-4},
      {{{Eq::kMidHigh, 0, 20000, -12, 4}}, 1e-4},
      {{{Eq::kLow, 1, 2000, 12, 1}}, 1e-4},
      {{{Eq::kLow, 2, 1000, 0, 1}}, 1e-4},
      {{{Eq::kHigh, 3, 8000, -12, 1}}, 1e-4},
      {{{Eq::kHigh, 4, 5000, 0, 1}}, 1e-4},
      {{{Eq::kLow, 1, 1500, -6, 1}, {Eq::kHigh, 4, 12000, 0, 1}}, 1e-4},
      {{{Eq::kLow, 2, 1000, 0, 1}, {Eq::kMidLow, 0, 3000, 9, 2}, {Eq::kMidHigh, 0, 7000, -9, 0.7}}, 1e-4},
      {{{Eq::kLow, 0, 1200, -12, 4},
        {Eq::kMidLow, 0, 2500, 12, 0.5},
        {Eq::kMidHigh, 0, 9000, 6, 3},
        {Eq::kHigh, 3, 16000, 12, 1}},
       1e-4},
      {{{Eq::kLow, 0, 100, 12, 4}}, 1e-3},
      {{{Eq::kLow, 1, 100, -12, 1}}, 1e-3},
      {{{Eq::kHigh, 0, 23900, 12, 0.5}}, 1e-3},
  };
  u32 n = 0;
  for (const Case& c : cases) {
    // The increment happens before the message is built, so "case 1" is the first entry and used
    // seed 1234.
    const u32 seed = 1234 + n++;
    EXPECT_LE(worstError(c.bands, seed), c.tolerance) << "case " << n;
  }
}

// A Goertzel recursion yields the squared magnitude at one frequency without a full transform. The
// result grows with the number of samples, so compare two results only over the same range.
f64 goertzelPower(const std::vector<f32>& v, size_t from, f64 hz) {
  const f64 k = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
  f64 s1 = 0, s2 = 0;
  for (size_t i = from; i < v.size(); ++i) {
    const f64 s = f64(v[i]) + k * s1 - s2;
    s2 = s1, s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(MultiBandEQ, PeakOfSixDecibelsRaisesItsTone) {
  std::vector<f32> tone(kRate);
  for (u32 i = 0; i < kRate; ++i) tone[i] = f32(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * i / kRate));
  Eq eq;
  eq.setEnable(true);
  eq.setMidHighBand(true, 1000.0f, 6.0f, 1.0f);
  const std::vector<f32> out = runEq(eq, tone);
  // Skipping the first half second drops the filter's transient. The 24000 samples left hold 500
  // whole periods of the 1 kHz tone, so the range ends cut no period.
  const size_t settled = kRate / 2;
  const f64 db = 10 * std::log10(goertzelPower(out, settled, 1000) / goertzelPower(tone, settled, 1000));
  EXPECT_NEAR(db, 6.0, 0.1);
}

TEST(MultiBandEQ, OneBandRunsAloneTheOthersStayIdentities) {
  Eq eq;
  eq.setHighBand(true, Eq::kHighShelf, 5000.0f, 6.0f, 1.0f);
  // Bands are bits in the mask, with the high band at 8 and the mid-high band at 4.
  EXPECT_EQ(eq.mBandMask, 8u);
  eq.setBandEnable(Eq::kLow, true);
  for (u32 band : {Eq::kMidLow, Eq::kMidHigh}) {
    // B0 of 1 with the rest 0 passes a sample through unchanged, so a band that is off costs no
    // accuracy in the chain.
    EXPECT_EQ(eq.mCoefficients[Eq::kB0][band], 1.0f);
    for (u32 k = Eq::kB1; k < Eq::kCoefficientNum; ++k) EXPECT_EQ(eq.mCoefficients[k][band], 0.0f);
  }
  // LowType 3 and 4 belong to the high band: the low band keeps its coefficients.
  eq.setLowType(Eq::kLowShelf);
  // A gain of 9 dB moves the shelf away from the identity, so the comparison below would notice a
  // reset as well as a recomputation.
  eq.setBandGain(Eq::kLow, 9.0f);
  f32 before[Eq::kCoefficientNum];
  for (u32 k = 0; k < Eq::kCoefficientNum; ++k) before[k] = eq.mCoefficients[k][Eq::kLow];
  for (u32 type : {3u, 4u}) {
    eq.setLowType(type);
    // Changing the frequency would normally recompute the band; with a type it does not own, the
    // low band must keep even the old frequency's coefficients.
    eq.setBandFrequency(Eq::kLow, 300.0f);
    for (u32 k = 0; k < Eq::kCoefficientNum; ++k) EXPECT_EQ(eq.mCoefficients[k][Eq::kLow], before[k]) << type;
  }
}

TEST(MultiBandEQ, FrequencyAboveTheLimitComputesAsTheLimit) {
  Eq high, limit;
  // Unlimited, 30000 Hz would give an angle of 1.25 pi with a negative sine. The coefficients must
  // match exactly, not just closely.
  high.setMidLowBand(true, 30000.0f, 6.0f, 1.0f);
  limit.setMidLowBand(true, 23900.0f, 6.0f, 1.0f);
  for (u32 k = 0; k < Eq::kCoefficientNum; ++k)
    EXPECT_EQ(high.mCoefficients[k][Eq::kMidLow], limit.mCoefficients[k][Eq::kMidLow]);
}

TEST(MultiBandEQ, IdleOrBypassedReturnsTheSourceAndClearsTheState) {
  std::vector<f32> samples = noise(7);
  sSoundN::BufferDesc source[1] = {{samples.data(), kBlock * sizeof(f32)}};
  std::vector<f32> outData(kBlock);
  // Source and output are separate descriptors here, so the pointer that process() returns tells
  // whether the block was filtered.
  sSoundN::BufferDesc out[1] = {{outData.data(), kBlock * sizeof(f32)}};
  Eq eq;
  eq.setEnable(true);
  eq.setSource(source);
  eq.setBuffer(out);
  eq.setMidLowBand(true, 1000.0f, 6.0f, 1.0f);
  EXPECT_EQ(eq.process(kBlock), out);
  EXPECT_NE(eq.mState[0][Eq::kMidLow][2], 0.0f);

  Eq copy;
  // Settings and the matrices derived from them are copied; filter history and source stay with
  // the original unit.
  copy.copySettings(eq);
  EXPECT_EQ(copy.mBandMask, eq.mBandMask);
  EXPECT_EQ(copy.mInputMatrix[Eq::kMidLow][3][1], eq.mInputMatrix[Eq::kMidLow][3][1]);
  EXPECT_EQ(copy.mState[0][Eq::kMidLow][2], 0.0f);
  EXPECT_EQ(copy.mpSource, nullptr);

  eq.setBypass(true);
  EXPECT_EQ(eq.process(kBlock), source);
  EXPECT_NE(eq.mState[0][Eq::kMidLow][2], 0.0f);  // kept while bypassed
  eq.setBypass(false);
  // Leaving bypass clears the history, so filtering does not resume from samples that preceded the
  // gap.
  EXPECT_EQ(eq.mState[0][Eq::kMidLow][2], 0.0f);

  // This block fills the state again, so that the zero checked after switching the band off means
  // it was cleared.
  EXPECT_EQ(eq.process(kBlock), out);
  eq.setBandEnable(Eq::kMidLow, false);
  EXPECT_EQ(eq.process(kBlock), source);
  EXPECT_EQ(eq.mState[0][Eq::kMidLow][2], 0.0f);
  EXPECT_EQ(eq.mCoefficients[Eq::kB0][Eq::kMidLow], 1.0f);
  EXPECT_EQ(eq.mStateMatrix[Eq::kMidLow][3][2], 0.0f);
}

TEST(MultiBandEQ, PropertiesWriteThroughTheSetters) {
  Eq eq, direct;
  ZePropertyList list;
  eq.registerProperties(&list);
  ASSERT_NE(list.findByName("MidHighEnable"), nullptr);
  ASSERT_TRUE(list.findByName("MidHighEnable")->setU8(1));
  ASSERT_TRUE(list.findByName("MidHighFreq")->setF32(2000.0f));
  ASSERT_TRUE(list.findByName("MidHighGain")->setF32(-3.0f));
  // The Q is not written through the list, so the direct unit must be given the default for the
  // coefficients to match.
  direct.setMidHighBand(true, 2000.0f, -3.0f, 0.70710677f);
  EXPECT_EQ(eq.mBandMask, 4u);
  for (u32 k = 0; k < Eq::kCoefficientNum; ++k)
    EXPECT_EQ(eq.mCoefficients[k][Eq::kMidHigh], direct.mCoefficients[k][Eq::kMidHigh]);
  EXPECT_EQ(list.findByName("HighType")->mType, ZeProperty::kU32);
}

TEST(MultiBandEQ, ClassRecordsAndDefaults) {
  Eq eq;
  EXPECT_STREQ(eq.getDTI()->getName(), "sSoundN::MultiBandEQUnit");
  EXPECT_TRUE(eq.isKindOf(&sSoundN::DSPUnit::DTI));
  sSoundN::PitchUnit pitch;  // kinds without a record answer the base's
  EXPECT_EQ(pitch.getDTI(), &sSoundN::DSPUnit::DTI);
  EXPECT_EQ(eq.mFrequency[Eq::kHigh], 4000.0f);
  EXPECT_EQ(eq.mQ[Eq::kLow], 0.70710677f);
  EXPECT_EQ(eq.mBandMask, 0u);
  // A diagonal of 1 belongs to the identity a new unit starts with, before a band is set.
  EXPECT_EQ(eq.mInputMatrix[Eq::kLow][2][2], 1.0f);
}

}  // namespace eqtest
