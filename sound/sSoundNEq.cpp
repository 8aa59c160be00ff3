// The multiband equaliser: four biquad bands (cookbook coefficients), run four
// frames at a time through per-band block matrices.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "core/object/ZePropertyList.h"
#include "sound/sSoundNDsp.h"

// Filters audio channels through up to four second-order sections in series, each tuned on its
// own. The setters store a band's settings and, while that band is enabled, computeBand turns them
// into five coefficients, from which computeMatrices derives the matrices that yield four output
// frames at once. process picks the bands to run and runBands carries the samples through them,
// keeping each band's last two inputs and outputs in mState between calls. Coefficients and
// matrices describe the same filter to two loops of runBands, so a change to the first must
// rebuild the second before the next block.
ZE_DTI_DEFINE(sSoundN::MultiBandEQUnit, sSoundN::DSPUnit, 0, 0)

namespace {
// Shelves use slope 1 and the pass filters a fixed Q of 1/sqrt(2).
constexpr f64 kHalfSqrt2 = 0.70710677;
// More than one band enabled: all four run, the idle ones as identities.
constexpr u32 kAllBands[sSoundN::MultiBandEQUnit::kBandNum] = {0, 1, 2, 3};
}  // namespace

// The coefficients, both matrix arrays and mState have no initialisers in the class, so they get
// their first values here. The matrices are derived from the identities and must come after them.
sSoundN::MultiBandEQUnit::MultiBandEQUnit() {
  for (u32 band = 0; band < kBandNum; ++band) setIdentity(band);
  computeMatrices();
  clearState();
}

// A disabled band just stores what is written, and enabling it computes from the values held by
// then, so the properties of a band need no particular order.
void sSoundN::MultiBandEQUnit::registerProperties(ZePropertyList* list) {
  using E = MultiBandEQUnit;
  list->addMarker(this, ZeProperty::kGroup, "");
  list->addAccessor<&E::getBypass, &E::setBypass>(this, "Bypass", ZeProperty::kBool);
  list->addAccessor<&E::getEnable, &E::setEnable>(this, "Enable", ZeProperty::kBool);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Low");
  list->addAccessor<&E::getBandEnableOf<kLow>, &E::setBandEnableOf<kLow>>(this, "LowEnable",
                                                                          ZeProperty::kBool);
  list->addAccessor<&E::getLowType, &E::setLowType>(this, "LowType", ZeProperty::kU32);
  list->addAccessor<&E::getFrequencyOf<kLow>, &E::setFrequencyOf<kLow>>(this, "LowFreq", ZeProperty::kF32);
  list->addAccessor<&E::getQOf<kLow>, &E::setQOf<kLow>>(this, "LowQ", ZeProperty::kF32);
  list->addAccessor<&E::getGainOf<kLow>, &E::setGainOf<kLow>>(this, "LowGain", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "MidLow");
  list->addAccessor<&E::getBandEnableOf<kMidLow>, &E::setBandEnableOf<kMidLow>>(this, "MidLowEnable",
                                                                                ZeProperty::kBool);
  list->addAccessor<&E::getFrequencyOf<kMidLow>, &E::setFrequencyOf<kMidLow>>(this, "MidLowFreq",
                                                                              ZeProperty::kF32);
  list->addAccessor<&E::getQOf<kMidLow>, &E::setQOf<kMidLow>>(this, "MidLowQ", ZeProperty::kF32);
  list->addAccessor<&E::getGainOf<kMidLow>, &E::setGainOf<kMidLow>>(this, "MidLowGain", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "MidHigh");
  list->addAccessor<&E::getBandEnableOf<kMidHigh>, &E::setBandEnableOf<kMidHigh>>(this, "MidHighEnable",
                                                                                  ZeProperty::kBool);
  list->addAccessor<&E::getFrequencyOf<kMidHigh>, &E::setFrequencyOf<kMidHigh>>(this, "MidHighFreq",
                                                                                ZeProperty::kF32);
  list->addAccessor<&E::getQOf<kMidHigh>, &E::setQOf<kMidHigh>>(this, "MidHighQ", ZeProperty::kF32);
  list->addAccessor<&E::getGainOf<kMidHigh>, &E::setGainOf<kMidHigh>>(this, "MidHighGain", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "High");
  list->addAccessor<&E::getBandEnableOf<kHigh>, &E::setBandEnableOf<kHigh>>(this, "HighEnable",
                                                                            ZeProperty::kBool);
  list->addAccessor<&E::getHighType, &E::setHighType>(this, "HighType", ZeProperty::kU32);
  list->addAccessor<&E::getFrequencyOf<kHigh>, &E::setFrequencyOf<kHigh>>(this, "HighFreq", ZeProperty::kF32);
  list->addAccessor<&E::getQOf<kHigh>, &E::setQOf<kHigh>>(this, "HighQ", ZeProperty::kF32);
  list->addAccessor<&E::getGainOf<kHigh>, &E::setGainOf<kHigh>>(this, "HighGain", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void sSoundN::MultiBandEQUnit::clearState() { std::memset(mState, 0, sizeof(mState)); }

void sSoundN::MultiBandEQUnit::clearStateIfIdle() {
  // With the unit off or no band enabled, process leaves mState alone, so old history would ring
  // into the first block after a restart. Zeroed here, it stays zero until a band runs again.
  if (!mbEnable || mBandMask == 0) clearState();
}

void sSoundN::MultiBandEQUnit::reset() {
  DSPUnit::reset();
  clearState();
}

void sSoundN::MultiBandEQUnit::setBypass(bool on) {
  mbBypass = on;
  // During bypass the filters do not advance, and their history belongs to samples from before it.
  // Leaving bypass therefore starts from silence.
  if (!on) clearState();
}

void sSoundN::MultiBandEQUnit::setEnable(bool on) {
  mbEnable = on;
  clearStateIfIdle();
}

void sSoundN::MultiBandEQUnit::setChannelNum(u32 channels) {
  // The count bounds the channel loop in process, which indexes mState and the buffer sets, so it
  // must stay within 1..kChannelMax.
  mChannelNum = std::clamp(channels, 1u, kChannelMax);
}

void sSoundN::MultiBandEQUnit::setBandEnable(u32 band, bool on) {
  if (band >= kBandNum) return;
  const u32 bit = 1u << band;
  if (on) {
    // A band that is already on has current coefficients, because its setters recompute as they
    // store; enabling it twice costs nothing.
    if ((mBandMask & bit) == 0) {
      mBandMask |= bit;
      computeBand(band);
    }
  } else {
    mBandMask &= ~bit;
    // The band must turn into a pass-through as well as lose its bit: with two or more others
    // enabled, process still runs it.
    setIdentity(band);
    computeMatrices();
  }
  clearStateIfIdle();
}

void sSoundN::MultiBandEQUnit::recomputeIfEnabled(u32 band) {
  // A disabled band must keep its identity coefficients, so new settings are just stored and wait
  // for setBandEnable.
  if (isBandEnabled(band)) computeBand(band);
}

void sSoundN::MultiBandEQUnit::setBandFrequency(u32 band, f32 hz) {
  if (band >= kBandNum) return;
  mFrequency[band] = hz;
  recomputeIfEnabled(band);
}

void sSoundN::MultiBandEQUnit::setBandGain(u32 band, f32 db) {
  if (band >= kBandNum) return;
  mGain[band] = db;
  recomputeIfEnabled(band);
}

void sSoundN::MultiBandEQUnit::setBandQ(u32 band, f32 q) {
  if (band >= kBandNum) return;
  mQ[band] = q;
  recomputeIfEnabled(band);
}

void sSoundN::MultiBandEQUnit::setLowType(u32 type) {
  mLowType = type;
  // A type the low band does not support is stored too, but computeBand then returns early and the
  // previous filter goes on sounding.
  recomputeIfEnabled(kLow);
}

void sSoundN::MultiBandEQUnit::setHighType(u32 type) {
  mHighType = type;
  recomputeIfEnabled(kHigh);
}

void sSoundN::MultiBandEQUnit::setLowBand(bool enable, u32 type, f32 hz, f32 db, f32 q) {
  // Enabling first computes the band from its old settings; the recompute at the end replaces that
  // with the new ones. When disabling, the new settings are kept for the next enable.
  setBandEnable(kLow, enable);
  mLowType = type;
  mFrequency[kLow] = hz;
  mGain[kLow] = db;
  mQ[kLow] = q;
  recomputeIfEnabled(kLow);
}

void sSoundN::MultiBandEQUnit::setMidLowBand(bool enable, f32 hz, f32 db, f32 q) {
  setBandEnable(kMidLow, enable);
  mFrequency[kMidLow] = hz;
  mGain[kMidLow] = db;
  mQ[kMidLow] = q;
  recomputeIfEnabled(kMidLow);
}

void sSoundN::MultiBandEQUnit::setMidHighBand(bool enable, f32 hz, f32 db, f32 q) {
  setBandEnable(kMidHigh, enable);
  mFrequency[kMidHigh] = hz;
  mGain[kMidHigh] = db;
  mQ[kMidHigh] = q;
  recomputeIfEnabled(kMidHigh);
}

void sSoundN::MultiBandEQUnit::setHighBand(bool enable, u32 type, f32 hz, f32 db, f32 q) {
  setBandEnable(kHigh, enable);
  mHighType = type;
  mFrequency[kHigh] = hz;
  mGain[kHigh] = db;
  mQ[kHigh] = q;
  recomputeIfEnabled(kHigh);
}

// Takes over the derived coefficients and matrices along with the settings, so nothing is
// recomputed. The filter history and the buffer pointers stay this unit's own.
void sSoundN::MultiBandEQUnit::copySettings(const MultiBandEQUnit& from) {
  std::memcpy(mCoefficients, from.mCoefficients, sizeof(mCoefficients));
  std::memcpy(mInputMatrix, from.mInputMatrix, sizeof(mInputMatrix));
  std::memcpy(mStateMatrix, from.mStateMatrix, sizeof(mStateMatrix));
  std::memcpy(mFrequency, from.mFrequency, sizeof(mFrequency));
  std::memcpy(mGain, from.mGain, sizeof(mGain));
  std::memcpy(mQ, from.mQ, sizeof(mQ));
  mChannelNum = from.mChannelNum;
  mbBypass = from.mbBypass;
  mbEnable = from.mbEnable;
  mBandMask = from.mBandMask;
  mLowType = from.mLowType;
  mHighType = from.mHighType;
}

// With b0 = 1 and the rest 0 the recursion becomes y[n] = x[n]. The matrices are left as they
// were, so a caller must follow with computeMatrices.
void sSoundN::MultiBandEQUnit::setIdentity(u32 band) {
  for (u32 k = 0; k < kCoefficientNum; ++k) mCoefficients[k][band] = 0.0f;
  mCoefficients[kB0][band] = 1.0f;
}

// Turns a band's settings into normalised coefficients. On an unsupported type or a non-finite
// result it returns with the old coefficients in place: the identity for a band just enabled, the
// last good filter for one already running.
void sSoundN::MultiBandEQUnit::computeBand(u32 band) {
  u32 type = kPeaking;
  if (band == kLow) {
    type = mLowType;
    if (type != kPeaking && type != kLowShelf && type != kHighPass) return;
  } else if (band == kHigh) {
    type = mHighType;
    if (type != kPeaking && type != kHighShelf && type != kLowPass) return;
  }
  // Angular frequency per sample, e.g. 1000 Hz gives about 0.1309. The cap keeps the band below
  // half the sample rate, where sin(w0) would reach 0 and the bandwidth term would vanish.
  const f64 w0 =
      2.0 * std::numbers::pi * std::min(f64(mFrequency[band]), f64(kFrequencyMax)) / f64(kSampleRate);
  // The square root of the linear gain, since the formulas apply it once above and once below: 6
  // dB gives a = 1.41 and a peak of a x a = 2.0. At 0 dB a is 1, and the peaking and shelf
  // numerators equal their denominators, which makes the band flat.
  const f64 a = std::pow(10.0, f64(mGain[band]) / 40.0);
  const f64 cw = std::cos(w0), sw = std::sin(w0);
  f64 b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (type) {
    case kPeaking: {
      // The peaking type is the one that uses the band's Q; a larger Q gives a smaller alpha and a
      // narrower peak.
      const f64 alpha = sw / (2.0 * f64(mQ[band]));
      b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
      a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
      break;
    }
    case kLowShelf: {
      // The gain settles at a x a towards 0 Hz and at 1 towards the top; the high shelf below
      // mirrors this.
      const f64 beta = 2 * std::sqrt(a) * sw * kHalfSqrt2;
      b0 = a * ((a + 1) - (a - 1) * cw + beta), b1 = 2 * a * ((a - 1) - (a + 1) * cw);
      b2 = a * ((a + 1) - (a - 1) * cw - beta);
      a0 = (a + 1) + (a - 1) * cw + beta, a1 = -2 * ((a - 1) + (a + 1) * cw),
      a2 = (a + 1) + (a - 1) * cw - beta;
      break;
    }
    case kHighShelf: {
      const f64 beta = 2 * std::sqrt(a) * sw * kHalfSqrt2;
      b0 = a * ((a + 1) + (a - 1) * cw + beta), b1 = -2 * a * ((a - 1) + (a + 1) * cw);
      b2 = a * ((a + 1) + (a - 1) * cw - beta);
      a0 = (a + 1) - (a - 1) * cw + beta, a1 = 2 * ((a - 1) - (a + 1) * cw),
      a2 = (a + 1) - (a - 1) * cw - beta;
      break;
    }
    case kHighPass:
    case kLowPass: {
      const f64 alpha = sw * kHalfSqrt2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      // For the high-pass the three b terms sum to 0, so a constant input is removed. For the
      // low-pass they sum to 2 - 2 cw, the same as the a terms, so a constant input passes at gain
      // 1.
      const f64 k = type == kHighPass ? 1 + cw : 1 - cw;
      b0 = b2 = k / 2, b1 = type == kHighPass ? -k : k;
      break;
    }
  }
  // Dividing by a0 saves a division per sample, and negating a1 and a2 here lets both filter loops
  // simply add five products.
  const f64 c[kCoefficientNum] = {b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0};
  // A Q of 0 or a non-finite setting would feed NaN into the mix: keep the band flat.
  for (f64 v : c)
    if (!std::isfinite(v)) return;
  for (u32 k = 0; k < kCoefficientNum; ++k) mCoefficients[k][band] = f32(c[k]);
  computeMatrices();
}

// Unrolls four steps of the recursion: y[t+k] as weights of x[t..t+3] and of
// the state x[t-1], x[t-2], y[t-1], y[t-2].
void sSoundN::MultiBandEQUnit::computeMatrices() {
  for (u32 band = 0; band < kBandNum; ++band) {
    const f64 b0 = mCoefficients[kB0][band], b1 = mCoefficients[kB1][band], b2 = mCoefficients[kB2][band];
    const f64 c1 = mCoefficients[kA1][band], c2 = mCoefficients[kA2][band];
    // Each term over (x0, x1, x2, x3, x[-1], x[-2], y[-1], y[-2]).
    f64 x[6][8] = {};  // x[t-2] .. x[t+3]
    // Each row writes one sample as weights over the eight known values, so the known samples are
    // unit rows: x[t-2] is column 5, x[t-1] is column 4.
    x[0][5] = 1, x[1][4] = 1;
    for (u32 j = 0; j < 4; ++j) x[j + 2][j] = 1;
    f64 y[6][8] = {};  // y[t-2] .. y[t+3]
    y[0][7] = 1, y[1][6] = 1;
    // k must ascend, as each output row builds on the two before it. With b0 = 0.5, b1 = 0.25 and
    // c1 = 0.5, x[t] weighs 0.5 in y[t]; in y[t+1] it weighs b1 + c1 x 0.5 = 0.5.
    for (u32 k = 0; k < 4; ++k)
      for (u32 v = 0; v < 8; ++v)
        y[k + 2][v] = b0 * x[k + 2][v] + b1 * x[k + 1][v] + b2 * x[k][v] + c1 * y[k + 1][v] + c2 * y[k][v];
    for (u32 k = 0; k < 4; ++k)
      for (u32 j = 0; j < 4; ++j) {
        // Narrowed to f32 after the whole expansion, so rounding does not build up over the four
        // steps. State columns 4..7 become 0..3, the order mState uses.
        mInputMatrix[band][k][j] = f32(y[k + 2][j]);
        mStateMatrix[band][k][j] = f32(y[k + 2][j + 4]);
      }
  }
}

// Each group of four frames goes through every band before the next group, so
// the bands' recursions overlap. A band's four outputs are one vector: the
// columns of its input and state matrices times the broadcast inputs and state.
void sSoundN::MultiBandEQUnit::runBands(const u32* bands, u32 count, u32 channel, const f32* in, f32* out,
                                        u32 frames) {
  // Shared by both loops: the vector loop takes whole groups of four and the scalar loop the rest.
  // For 10 frames the first covers 0..7 and the second 8 and 9; without SSE the scalar loop covers
  // them all.
  u32 t = 0;
#if defined(__SSE__)
  // Indexed by position in `bands`, not by band number, so a single band sits in slot 0 whichever
  // it is.
  __m128 colIn[kBandNum][4], colState[kBandNum][4];
  __m128 lastX[kBandNum][2], lastY[kBandNum][2];  // broadcasts of x[t-1], x[t-2], y[t-1], y[t-2]
  for (u32 i = 0; i < count; ++i) {
    const u32 band = bands[i];
    for (u32 j = 0; j < 4; ++j) {
      // Lane k of a column belongs to output frame t + k, so a column times a broadcast sample
      // adds that sample's share to four outputs at once.
      colIn[i][j] = _mm_setr_ps(mInputMatrix[band][0][j], mInputMatrix[band][1][j], mInputMatrix[band][2][j],
                                mInputMatrix[band][3][j]);
      colState[i][j] = _mm_setr_ps(mStateMatrix[band][0][j], mStateMatrix[band][1][j],
                                   mStateMatrix[band][2][j], mStateMatrix[band][3][j]);
    }
    const f32* s = mState[channel][band];
    lastX[i][0] = _mm_set1_ps(s[0]), lastX[i][1] = _mm_set1_ps(s[1]);
    lastY[i][0] = _mm_set1_ps(s[2]), lastY[i][1] = _mm_set1_ps(s[3]);
  }
  for (; t + 4 <= frames; t += 4) {
    // The group is read in full before its result is stored, so `in` and `out` may be the same
    // buffer.
    __m128 v = _mm_loadu_ps(in + t);
    for (u32 i = 0; i < count; ++i) {
      // The shuffle masks 0x00, 0x55, 0xAA and 0xFF spread lane 0, 1, 2 or 3 over the whole
      // vector.
      const __m128 x0 = _mm_shuffle_ps(v, v, 0x00), x1 = _mm_shuffle_ps(v, v, 0x55);
      const __m128 x2 = _mm_shuffle_ps(v, v, 0xAA), x3 = _mm_shuffle_ps(v, v, 0xFF);
      const __m128 inputPart =
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(colIn[i][0], x0), _mm_mul_ps(colIn[i][1], x1)),
                     _mm_add_ps(_mm_mul_ps(colIn[i][2], x2), _mm_mul_ps(colIn[i][3], x3)));
      const __m128 pastInput =
          _mm_add_ps(_mm_mul_ps(colState[i][0], lastX[i][0]), _mm_mul_ps(colState[i][1], lastX[i][1]));
      const __m128 pastOutput =
          _mm_add_ps(_mm_mul_ps(colState[i][2], lastY[i][0]), _mm_mul_ps(colState[i][3], lastY[i][1]));
      const __m128 y = _mm_add_ps(_mm_add_ps(inputPart, pastInput), pastOutput);
      // The group's last two inputs and outputs become the next group's past, newest first. This
      // has to wait until the sums above have used the old values.
      lastX[i][0] = x3, lastX[i][1] = x2;
      lastY[i][0] = _mm_shuffle_ps(y, y, 0xFF), lastY[i][1] = _mm_shuffle_ps(y, y, 0xAA);
      // This band's output is the next band's input, which puts the bands in series.
      v = y;
    }
    _mm_storeu_ps(out + t, v);
  }
  // Hands the history back to mState, where the scalar loop below and the next block pick it up.
  // With fewer than four frames it writes back the values it loaded.
  for (u32 i = 0; i < count; ++i) {
    f32* s = mState[channel][bands[i]];
    s[0] = _mm_cvtss_f32(lastX[i][0]), s[1] = _mm_cvtss_f32(lastX[i][1]);
    s[2] = _mm_cvtss_f32(lastY[i][0]), s[3] = _mm_cvtss_f32(lastY[i][1]);
  }
#endif
  for (; t < frames; ++t) {
    f32 v = in[t];
    for (u32 i = 0; i < count; ++i) {
      const u32 band = bands[i];
      f32* s = mState[channel][band];
      // The plain recursion on the coefficients; it continues the vector loop without a seam
      // because both use the same state layout.
      const f32 y = mCoefficients[kB0][band] * v + mCoefficients[kB1][band] * s[0] +
                    mCoefficients[kB2][band] * s[1] + mCoefficients[kA1][band] * s[2] +
                    mCoefficients[kA2][band] * s[3];
      // The older slots are filled first, otherwise the sample from two frames back would be lost.
      s[1] = s[0], s[0] = v, s[3] = s[2], s[2] = y;
      v = y;
    }
    out[t] = v;
  }
}

sSoundN::BufferDesc* sSoundN::MultiBandEQUnit::process(u32 frames) {
  // With nothing to filter the source set itself is returned and mpBuffers is not written, so a
  // caller must go on with the returned pointer.
  if (mbBypass || !mbEnable || mBandMask == 0) return mpSource;
  if (!mpBuffers || !mpSource) return mpBuffers;
  // One enabled band is run alone, which spares the work of three identities. A mask of 5 has two
  // bits and runs all four, with bands 1 and 3 passing samples through.
  const bool single = mBandMask == 1 || mBandMask == 2 || mBandMask == 4 || mBandMask == 8;
  for (u32 c = 0; c < mChannelNum; ++c) {
    const f32* in = mpSource[c].mpData;
    f32* out = mpBuffers[c].mpData;
    // A channel lacking either buffer is skipped, and its filter history stays where it was.
    if (!in || !out) continue;
    if (single) {
      // The index of the one set bit is the band number: mask 4 gives band 2.
      const u32 band = u32(std::countr_zero(mBandMask));
      runBands(&band, 1, c, in, out, frames);
    } else {
      runBands(kAllBands, kBandNum, c, in, out, frames);
    }
  }
  return mpBuffers;
}
