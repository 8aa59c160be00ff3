// The reverb on the mixer's send path: the effect chain that a reverb unit is
// built on, the small units of its graph (pass, mix, delay, multi-tap, damped
// comb bank, allpass diffuser) and the reverb unit itself.
#pragma once

#include "sound/sSoundNDsp.h"

// Hands on a buffer set it was given (a send bus) as its output.
class sSoundN::PassUnit final : public DSPUnit {
public:
  u32 getChannelNum() override { return 1; }
  BufferDesc* process(u32 frames) override { return mpBuffers; }
};

// Sums up to four taps, each scaled by its gain and the master gain. Taps are
// pulled one after another, so taps may share an output buffer.
class sSoundN::MixUnit final : public DSPUnit {
public:
  static constexpr u32 kTapMax = 4;

  // The first tap sets the channel count; false when all four are taken.
  bool addTap(DSPUnit* unit, f32 gain);
  void reset() override;
  void begin() override;
  void end() override;
  u32 getChannelNum() override { return mChannelNum; }
  BufferDesc* process(u32 frames) override;

  u32 mTapNum = 0;
  u32 mChannelNum = 0;
  DSPUnit* mpTaps[kTapMax] = {};
  f32 mTapGains[kTapMax] = {};
  f32 mMasterGain = 1.0f;
};

// A plain delay line over a ring: writes the block, then reads one `mDelay`
// frames older.
class sSoundN::DelayUnit final : public DSPUnit {
public:
  void reset() override;
  u32 getChannelNum() override { return 1; }
  BufferDesc* process(u32 frames) override;

  u32 mDelay = 0;  // frames; takes effect at reset
  BufferDesc* mpRing = nullptr;
  u32 mReadPos = 0;
  u32 mWritePos = 0;
};

// Early reflections: four taps into one ring.
class sSoundN::MultiTapUnit final : public DSPUnit {
public:
  static constexpr u32 kTapNum = 4;

  void reset() override;
  u32 getChannelNum() override { return 1; }
  BufferDesc* process(u32 frames) override;

  u32 mTapDelays[kTapNum] = {};
  f32 mTapGains[kTapNum] = {1.0f, 1.0f, 1.0f, 1.0f};
  BufferDesc* mpRing = nullptr;
  u32 mWritePos = 0;
};

// Four feedback delay lines with a one-pole damping filter in each loop,
// interleaved frame by frame in one ring; the output is their mean.
class sSoundN::CombBankUnit final : public DSPUnit {
public:
  static constexpr u32 kLineNum = 4;

  void reset() override;
  u32 getChannelNum() override { return 1; }
  BufferDesc* process(u32 frames) override;

  f32 mDampingState[kLineNum] = {};
  f32 mDamping = 0.0f;
  BufferDesc* mpRing = nullptr;  // kLineNum floats per frame
  u32 mMask = 0;                 // frames in the ring - 1 (a power of two)
  u32 mDelays[kLineNum] = {};    // frames; take effect at reset
  f32 mGains[kLineNum] = {};
  u32 mReadPos = 0;
  u32 mWritePos[kLineNum] = {};
};

// Schroeder allpass, four frames at a time: its delay is a multiple of 4, so a
// group never reads what the same group writes.
class sSoundN::AllPassUnit final : public DSPUnit {
public:
  void reset() override;
  u32 getChannelNum() override { return 1; }
  BufferDesc* process(u32 frames) override;
  // Rounded down to a multiple of 4, at least 4; takes effect at reset.
  void setDelay(u32 frames);

  BufferDesc* mpRing = nullptr;
  u32 mMask = 0;  // ring floats - 1 (a power of two)
  u32 mDelay = 4;
  f32 mCoefficient = 0.0f;
  u32 mReadPos = 0;
  u32 mWritePos = 0;
};

// A graph between a pass unit (its head, given the source bus) and a mix unit
// (its tail), with the output channel mask and gains the mixer spreads it by.
class sSoundN::EffectChainUnit : public DSPUnit {
public:
  static constexpr u32 kSideMax = 4;
  static constexpr u32 kAllButLfe = 55;  // L, R, C, SL, SR

  EffectChainUnit();
  void reset() override;
  void begin() override;
  void end() override;
  void setInput(DSPUnit* input) override;
  void clearInput() override;
  void setBuffer(BufferDesc* buffers) override;
  BufferDesc* process(u32 frames) override;
  u32 getChannelNum() override { return mMix.getChannelNum(); }
  virtual void update() { reset(); }                                               // slot 13
  virtual void setSourceBuffer(BufferDesc* buffers) { mPass.setBuffer(buffers); }  // slot 14
  // Stores the level as the chain's wet level and as the mix unit's master gain.
  void setWetLevel(f32 level);

  DSPUnit* mpHead = nullptr;
  DSPUnit* mpTail = nullptr;
  DSPUnit* mpSides[kSideMax] = {};
  u32 mSideNum = 0;
  f32 mWetLevel = 1.0f;
  u32 mOutputMask = kAllButLfe;  // bit j: output channel j in the order L, R, C, LFE, SL, SR
  f32 mOutputGains[kChannelMax] = {};
  f32 mDryLevel = 0.0f;
  f32 mWetTapLevel = 1.0f;
  u8 mbOn = 1;
  PassUnit mPass;
  MixUnit mMix;
  u32 mDryTap = 0;
};

// A reverb: pre-delay into a damped comb bank and two allpass diffusers (the
// late part), four early-reflection taps, mixed into one mono output.
class sSoundN::ReverbUnit final : public EffectChainUnit {
public:
  static constexpr u32 kFramesPerMs = 48;
  static constexpr u32 kLongRing = 24000;  // pre-delay and early reflections
  static constexpr u32 kCombFrames = 8192;
  static constexpr u32 kDiffuserRing = 512;
  static constexpr u32 kLengthMax = 96000;
  static constexpr u32 kDiffuserDelays[2] = {208, 240};
  // Tap, line and offset ratios, single-precision values.
  static constexpr f32 kRatios[4] = {1.01f, 1.13f, 1.49f, 1.73f};

  ReverbUnit();
  // Units are 32-byte aligned and come from the "Resource" heap; null when it is exhausted.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // Copies the record's parameters, clamped; `a` and `b` scale the record's
  // spread step into offsets of the reflections delay and the size.
  void configure(const ReverbParam& record, f32 a, f32 b);
  // Recomputes the units from the parameters (lengths in frames at 48 per ms).
  void update() override;
  // The unit's own output block (zone units).
  BufferDesc* getOwnOutput() { return &mOwnOutputDesc; }

  // Parameters: delays and decay in ms.
  f32 mReflectionsDelay = 30.0f;
  f32 mReverbDelay = 10.0f;
  f32 mDecayTime = 1000.0f;
  f32 mSize = 50.0f;
  f32 mDiffusion = 0.99f;
  f32 mBalance = 0.5f;
  f32 mDamping = 0.8f;

  DelayUnit mPreDelay;
  MultiTapUnit mEarly;
  CombBankUnit mComb;
  AllPassUnit mDiffusers[2];

private:
  BufferDesc mPreDelayRingDesc, mEarlyRingDesc, mCombRingDesc, mDiffuserRingDescs[2];
  BufferDesc mPreDelayOutDesc, mSharedDesc, mOwnOutputDesc;
  alignas(32) f32 mPreDelayOut[kBlockFrames];
  alignas(32) f32 mShared[kBlockFrames];
  alignas(32) f32 mOwnOutput[kBlockFrames];
  alignas(32) f32 mPreDelayRing[kLongRing];
  alignas(32) f32 mEarlyRing[kLongRing];
  alignas(32) f32 mCombRing[kCombFrames * CombBankUnit::kLineNum];
  alignas(32) f32 mDiffuserRings[2][kDiffuserRing];
};
