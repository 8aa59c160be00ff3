// The mixer's processing units: the unit base that pull graphs are made of,
// the pitch and low-pass units of every voice chain, the voice chain itself,
// the multiband equaliser and the vector kernels the units share.
#pragma once

#include "core/object/ZeObject.h"
#include "sound/sSoundN.h"

// A unit of a pull graph: asking it for a block makes it pull its input, work
// on those samples and hand back its output buffer set.
class sSoundN::DSPUnit : public ZeObject {
  ZE_DTI_DECLARE(DSPUnit)
public:
  enum Format : u32 { kFormatFloat = 0, kFormatInt = 1 };
  // Integer samples are ADPCM predictors; full scale is 15 x 32,768.
  static constexpr f32 kIntToFloat = 2.0345053e-6f;

  DSPUnit() = default;
  virtual void reset();
  virtual void begin();
  virtual void end();
  virtual u32 getChannelNum();
  virtual void setInput(DSPUnit* input) { mpInput = input; }
  virtual void clearInput() { mpInput = nullptr; }
  virtual void setBuffer(BufferDesc* buffers) { mpBuffers = buffers; }
  virtual BufferDesc* process(u32 frames);

  // The unit's output of this block: processed on the first pull only, so a
  // unit that feeds several consumers runs once per block.
  static BufferDesc* pull(DSPUnit* unit, u32 frames);

  // Vector kernels over n floats.
  static void mixAdd(f32* dst, const f32* src, u32 n, f32 gain);
  static void scaledCopy(f32* dst, const f32* src, u32 n, f32 gain);
  // Between a linear buffer and a ring of `ringSize` floats, from ring index `at`.
  static void ringWrite(f32* ring, u32 ringSize, u32 at, const f32* src, u32 n);
  static void ringRead(f32* dst, const f32* ring, u32 ringSize, u32 at, u32 n, f32 gain);
  static void ringAdd(f32* dst, const f32* ring, u32 ringSize, u32 at, u32 n, f32 gain);
  static f32 peakLevel(const f32* src, u32 n);
  // Integer samples held in a float buffer (the source units' format 1).
  static s32 intAt(const f32* buffer, u32 i) {
    s32 value;
    __builtin_memcpy(&value, buffer + i, sizeof(value));
    return value;
  }
  static void setIntAt(f32* buffer, u32 i, s32 value) { __builtin_memcpy(buffer + i, &value, sizeof(value)); }

  DSPUnit* mpInput = nullptr;
  BufferDesc* mpBuffers = nullptr;
  BufferDesc* mpOutput = nullptr;
  u32 mFormat = kFormatFloat;
  u8 mbEnded = 0;
  u8 mbDirty = 1;
};

// Resamples its input by linear interpolation; a voice's pitch and rate
// correction arrive here in cents.
class sSoundN::PitchUnit final : public DSPUnit {
public:
  static constexpr s32 kCentsMax = 2400;
  static constexpr u32 kHistoryFrames = 2;  // the source units lead each channel with these

  void reset() override;
  BufferDesc* process(u32 frames) override;
  void setPitch(s32 cents);
  // Source frames the next block of `frames` pulls.
  u32 sourceFrames(u32 frames) const;

  u32 mPosition = 0;  // 16 fractional bits
  s32 mPitch = 0;
  u32 mStep = 0;  // 16.16
  u8 mbBypass = 0;

private:
  BufferDesc* passThrough(u32 frames);
};

// One-pole low-pass y[t] = a x[t] + (1 - a) y[t-1], four frames at a time.
class sSoundN::LowPassUnit final : public DSPUnit {
public:
  void reset() override;
  BufferDesc* process(u32 frames) override;

  f32 mState[kChannelMax] = {};
  f32 mA = 1.0f;
  u8 mbBypass = 1;
  u8 mbDisable = 0;
  // Row k: weights of x[t..t+3] and y[t-1] in y[t+k].
  f32 mBlock[4][5] = {};
};

// A voice's chain: source, pitch, low-pass. The source unit belongs to the
// voice (ADPCM for sound effects, stream for streams).
class sSoundN::VoiceChainUnit final : public DSPUnit {
public:
  static constexpr u32 kSideMax = 4;

  explicit VoiceChainUnit(DSPUnit* source = nullptr);
  void reset() override;
  void begin() override;
  void end() override;
  void setInput(DSPUnit* input) override;
  void clearInput() override;
  void setBuffer(BufferDesc* buffers) override;
  BufferDesc* process(u32 frames) override;
  // Puts a source unit at the head of the chain.
  void setSource(DSPUnit* source);

  DSPUnit* mpHead = nullptr;
  DSPUnit* mpTail = nullptr;
  DSPUnit* mpSides[kSideMax] = {};
  u32 mSideNum = 0;
  DSPUnit* mpSource = nullptr;
  PitchUnit mPitch;
  LowPassUnit mLowPass;
};

// Four biquad bands in series (Low, MidLow, MidHigh, High), run in place on
// its source buffer set.
class sSoundN::MultiBandEQUnit final : public DSPUnit {
  ZE_DTI_DECLARE(MultiBandEQUnit)
public:
  enum Band : u32 { kLow, kMidLow, kMidHigh, kHigh, kBandNum };
  enum Type : u32 { kPeaking, kLowShelf, kHighPass, kHighShelf, kLowPass };
  enum Coefficient : u32 { kB0, kB1, kB2, kA1, kA2, kCoefficientNum };  // kA1, kA2 hold -a1, -a2
  static constexpr f32 kFrequencyMax = 23900.0f;
  static constexpr f32 kSampleRate = 48000.0f;

  MultiBandEQUnit();
  void registerProperties(ZePropertyList* list) override;
  void reset() override;
  BufferDesc* process(u32 frames) override;

  void setBypass(bool on);
  void setEnable(bool on);
  void setBandEnable(u32 band, bool on);
  void setBandFrequency(u32 band, f32 hz);
  void setBandGain(u32 band, f32 db);
  void setBandQ(u32 band, f32 q);
  void setLowType(u32 type);
  void setHighType(u32 type);
  void setLowBand(bool enable, u32 type, f32 hz, f32 db, f32 q);
  void setMidLowBand(bool enable, f32 hz, f32 db, f32 q);
  void setMidHighBand(bool enable, f32 hz, f32 db, f32 q);
  void setHighBand(bool enable, u32 type, f32 hz, f32 db, f32 q);
  void copySettings(const MultiBandEQUnit& from);
  void setSource(BufferDesc* source) { mpSource = source; }
  void setChannelNum(u32 channels);
  u32 getChannelNum() override { return mChannelNum; }
  void clearState();
  bool isBandEnabled(u32 band) const { return band < kBandNum && (mBandMask >> band & 1) != 0; }

  f32 mCoefficients[kCoefficientNum][kBandNum];
  f32 mInputMatrix[kBandNum][4][4];
  f32 mStateMatrix[kBandNum][4][4];
  f32 mState[kChannelMax][kBandNum][4];  // x[n-1], x[n-2], y[n-1], y[n-2]
  f32 mFrequency[kBandNum] = {100.0f, 400.0f, 1000.0f, 4000.0f};
  f32 mGain[kBandNum] = {};
  f32 mQ[kBandNum] = {0.70710677f, 0.70710677f, 0.70710677f, 0.70710677f};
  u32 mChannelNum = 1;
  u8 mbBypass = 0;
  u8 mbEnable = 0;
  u32 mBandMask = 0;
  u32 mLowType = kPeaking;
  u32 mHighType = kPeaking;
  BufferDesc* mpSource = nullptr;

private:
  void setIdentity(u32 band);
  void computeBand(u32 band);
  void computeMatrices();
  void recomputeIfEnabled(u32 band);
  // The given bands in series over one channel, four frames at a time.
  void runBands(const u32* bands, u32 count, u32 channel, const f32* in, f32* out, u32 frames);
  void clearStateIfIdle();

  // Property accessors.
  bool getBypass() const { return mbBypass != 0; }
  bool getEnable() const { return mbEnable != 0; }
  u32 getLowType() const { return mLowType; }
  u32 getHighType() const { return mHighType; }
  template <u32 B>
  bool getBandEnableOf() const {
    return isBandEnabled(B);
  }
  template <u32 B>
  void setBandEnableOf(bool on) {
    setBandEnable(B, on);
  }
  template <u32 B>
  f32 getFrequencyOf() const {
    return mFrequency[B];
  }
  template <u32 B>
  void setFrequencyOf(f32 v) {
    setBandFrequency(B, v);
  }
  template <u32 B>
  f32 getQOf() const {
    return mQ[B];
  }
  template <u32 B>
  void setQOf(f32 v) {
    setBandQ(B, v);
  }
  template <u32 B>
  f32 getGainOf() const {
    return mGain[B];
  }
  template <u32 B>
  void setGainOf(f32 v) {
    setBandGain(B, v);
  }
};
