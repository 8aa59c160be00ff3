// The source units at the head of the voice chains: the ADPCM source that
// decodes sound effects in the mixer, and the stream source that reads the
// float rings the streaming thread fills.
#pragma once

#include "sound/sSoundNDsp.h"

// The engine's 4-bit ADPCM: IMA step table and index adjustments, with a
// predictor that is never clamped (full scale 15 x 32,768).
struct AdpcmCodec {
  static constexpr u32 kStepNum = 89;
  static const s32 kSteps[kStepNum];
  static const s32 kAdjust[16];
  // One code of one channel: the predictor wraps as a 32-bit word.
  static void decode(s32& predictor, s32& index, u32 code);
};

// The 824-byte loop block of an FWSE header (from header offset 32).
struct AdpcmLoopBlock {
  static constexpr u32 kSize = 824;
  static constexpr u32 kStoredFrames = 32;
  static constexpr u32 kLoopStart = 0, kLoopEnd = 4, kPredictors = 8, kIndices = 32, kFrames = 56;
};

class sSoundN::ADPCMSourceUnit final : public DSPUnit {
public:
  // What a voice hands over: the sound's ADPCM data and its loop block.
  struct Sample {
    const u8* mpData = nullptr;
    u32 mDataSize = 0;
    u32 mFrames = 0;
    u32 mChannels = 0;
    const u8* mpLoopBlock = nullptr;  // AdpcmLoopBlock::kSize bytes
    u32 mLoopOffset = 0;              // byte of the loop start frame in the data
  };

  ADPCMSourceUnit() { mFormat = kFormatInt; }
  void reset() override;
  BufferDesc* process(u32 frames) override;
  u32 getChannelNum() override { return mChannels; }
  void setSample(const Sample* sample) { mpSample = sample; }

  u32 mFrames = 0;
  u32 mCurrent = 0;
  u32 mChannels = 0;
  s32 mLoopStart = -1;
  s32 mLoopEnd = -1;
  s32 mEnded = 0;
  u32 mByteOffset = 0;
  // The last two predictors of the previous block, kept as the integers they
  // are: a float holds only 24 bits of a predictor that runs to 32.
  s32 mHistory[kChannelMax][2] = {};
  const Sample* mpSample = nullptr;
  s32 mPredictor[kChannelMax] = {};
  s32 mIndex[kChannelMax] = {};
  u8 mLastByte = 0;
  u8 mbPending = 0;

private:
  bool isLooping() const { return mLoopEnd >= 0; }
  u32 copyStoredLoop(BufferDesc* out, u32 at, u32 frames);
  void decode(BufferDesc* out, u32 at, u32 frames);
};

class sSoundN::StreamSourceUnit final : public DSPUnit {
public:
  static constexpr u32 kRingBytes = 192000;  // one second of f32 at 48 kHz
  // The decoded stream's shape.
  struct Stream {
    u32 mFrames = 0;
    u32 mChannels = 0;
    s32 mLoopStart = -1;
    s32 mLoopEnd = -1;
  };

  void reset() override;
  BufferDesc* process(u32 frames) override;
  u32 getChannelNum() override { return mChannels; }
  void setStream(const Stream* stream) { mpStream = stream; }
  void setRings(BufferDesc* rings) { mpRings = rings; }

  u32 mFrames = 0;
  u32 mCurrent = 0;
  u32 mChannels = 0;
  s32 mLoopStart = -1;
  s32 mLoopEnd = -1;
  s32 mEnded = 0;
  f32 mHistory[kChannelMax][2] = {};
  const Stream* mpStream = nullptr;
  BufferDesc* mpRings = nullptr;
  u32 mReadOffset = 0;  // bytes
  u32 mHalf = 1;
  u32 mNextHalf = 0;
  u8 mbNextFilled = 0;
  s32 mRefillHalf = 0;  // -1: none
};
