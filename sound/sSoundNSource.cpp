// The ADPCM and stream source units. Each channel buffer they fill starts with
// the last two frames of the previous block (the pitch unit interpolates
// across the block edge), then the frames asked for.
#include "sound/sSoundNSource.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr u32 kHistory = 2;

s32 readS32(const u8* p) {
  s32 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// A source's buffers hold the history and the block; +2,400 cents pulls 960
// frames, so the voice chains give at least 962 floats.
bool buffersFit(const sSoundN::BufferDesc* buffers, u32 channels, u32 frames) {
  for (u32 c = 0; c < channels; ++c)
    if (!buffers[c].mpData || buffers[c].mSize < (frames + kHistory) * sizeof(f32)) return false;
  return true;
}
}  // namespace

const s32 AdpcmCodec::kSteps[kStepNum] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const s32 AdpcmCodec::kAdjust[16] = {8, 6, 4, 2, -1, -1, -1, -1, -1, -1, -1, -1, 2, 4, 6, 8};

namespace {
// Every (index, code) pair worked out once: the predictor's change and the
// next index, so the mixer's decode needs neither multiply nor clamp.
// Rows are addressed by index x 16 (one code) and index x 256 (one byte of
// two codes), so the index after a whole byte is one load away.
struct AdpcmTable {
  s32 mDelta[AdpcmCodec::kStepNum * 16];
  u16 mNextRow[AdpcmCodec::kStepNum * 16];      // the next index x 16
  u16 mByteRow[AdpcmCodec::kStepNum * 256];     // the index after both codes x 256
  AdpcmTable() {
    for (u32 i = 0; i < AdpcmCodec::kStepNum; ++i)
      for (u32 code = 0; code < 16; ++code) {
        s32 predictor = 0, index = s32(i);
        AdpcmCodec::decode(predictor, index, code);
        mDelta[i * 16 + code] = predictor;
        mNextRow[i * 16 + code] = u16(index * 16);
      }
    for (u32 i = 0; i < AdpcmCodec::kStepNum; ++i)
      for (u32 byte = 0; byte < 256; ++byte) {
        const u32 mid = mNextRow[i * 16 + (byte >> 4)];
        mByteRow[i * 256 + byte] = u16(mNextRow[mid + (byte & 15)] * 16);
      }
  }
};
const AdpcmTable& adpcmTable() {
  static const AdpcmTable table;
  return table;
}
}  // namespace

void AdpcmCodec::decode(s32& predictor, s32& index, u32 code) {
  const s32 delta = (2 * s32(code & 15) - 15) * kSteps[index];
  predictor = s32(u32(predictor) + u32(delta));
  index = std::clamp(index + kAdjust[code & 15], 0, s32(kStepNum) - 1);
}

// -------------------------------------------------------------- ADPCM source

void sSoundN::ADPCMSourceUnit::reset() {
  DSPUnit::reset();
  std::memset(mHistory, 0, sizeof(mHistory));
  mCurrent = 0;
  mEnded = 0;
  if (!mpSample) return;
  mByteOffset = 0;
  std::memset(mPredictor, 0, sizeof(mPredictor));
  std::memset(mIndex, 0, sizeof(mIndex));
  mLastByte = 0;
  mbPending = 0;
  mFrames = mpSample->mFrames;
  mChannels = std::min(mpSample->mChannels, kChannelMax);
  mLoopStart = mLoopEnd = -1;
  if (!mpSample->mpLoopBlock) return;
  const s32 start = readS32(mpSample->mpLoopBlock + AdpcmLoopBlock::kLoopStart);
  const s32 end = readS32(mpSample->mpLoopBlock + AdpcmLoopBlock::kLoopEnd);
  // A loop needs its 32 stored frames inside the sound.
  if (start >= 0 && start < end && u32(end) <= mFrames &&
      u64(start) + AdpcmLoopBlock::kStoredFrames <= mFrames) {
    mLoopStart = start;
    mLoopEnd = end;
  }
}

u32 sSoundN::ADPCMSourceUnit::copyStoredLoop(BufferDesc* out, u32 at, u32 frames) {
  const u32 from = mCurrent - u32(mLoopEnd);
  const u32 rest = AdpcmLoopBlock::kStoredFrames - from;
  const u32 count = std::min(frames, rest);
  const u8* stored = mpSample->mpLoopBlock + AdpcmLoopBlock::kFrames;
  for (u32 t = 0; t < count; ++t)
    for (u32 c = 0; c < mChannels; ++c)
      setIntAt(out[c].mpData, at + t, readS32(stored + ((from + t) * mChannels + c) * sizeof(s32)));
  if (frames < rest) {
    mCurrent += frames;
    return count;
  }
  // Past the stored frames: carry on with the decoder state they end in.
  mCurrent = u32(mLoopStart) + AdpcmLoopBlock::kStoredFrames;
  const u8* block = mpSample->mpLoopBlock;
  for (u32 c = 0; c < kChannelMax; ++c) {
    mPredictor[c] = readS32(block + AdpcmLoopBlock::kPredictors + c * 4);
    mIndex[c] =
        std::clamp(readS32(block + AdpcmLoopBlock::kIndices + c * 4), 0, s32(AdpcmCodec::kStepNum) - 1);
  }
  mbPending = 0;
  mByteOffset = std::min(mpSample->mLoopOffset + mChannels * 16, mpSample->mDataSize);
  return count;
}

// Codes run frame by frame and channel by channel, high nibble first; one
// channel packs two frames a byte, two channels one frame a byte.
void sSoundN::ADPCMSourceUnit::decode(BufferDesc* out, u32 at, u32 frames) {
  const u8* data = mpSample->mpData;
  const u32 size = mpSample->mDataSize;
  if (mChannels == 1 && frames > 0) {
    // One channel: whole bytes give two frames each, high nibble first.
    const AdpcmTable& table = adpcmTable();
    f32* dst = out[0].mpData + at;
    s32 predictor = mPredictor[0];
    u32 row = u32(mIndex[0]) * 16;
    auto step = [&](u32 code, u32 t) {
      predictor = s32(u32(predictor) + u32(table.mDelta[row + code]));
      row = table.mNextRow[row + code];
      setIntAt(dst, t, predictor);
    };
    u32 t = 0;
    if (mbPending) {
      step(mLastByte & 15u, t++);
      mbPending = 0;
    }
    const u32 available = data && mByteOffset < size ? size - mByteOffset : 0;
    const u32 pairs = std::min((frames - t) / 2, available);
    const u8* bytes = data ? data + mByteOffset : nullptr;
    // The index chain runs a byte at a time; the predictor follows off it.
    u32 byteRow = row * 16;
    for (u32 k = 0; k < pairs; ++k, t += 2) {
      const u32 byte = bytes[k];
      const u32 first = byteRow / 16 + (byte >> 4);
      predictor = s32(u32(predictor) + u32(table.mDelta[first]));
      setIntAt(dst, t, predictor);
      predictor = s32(u32(predictor) + u32(table.mDelta[table.mNextRow[first] + (byte & 15u)]));
      setIntAt(dst, t + 1, predictor);
      byteRow = table.mByteRow[byteRow + byte];
    }
    row = byteRow / 16;
    if (pairs) mLastByte = bytes[pairs - 1];
    mByteOffset += pairs;
    mPredictor[0] = predictor;
    mIndex[0] = s32(row / 16);
    at += t;
    frames -= t;
    mCurrent += t;
  }
  for (u32 t = 0; t < frames; ++t)
    for (u32 c = 0; c < mChannels; ++c) {
      u32 code;
      if (mbPending) {
        code = mLastByte & 15;
        mbPending = 0;
      } else {
        mLastByte = mByteOffset < size && data ? data[mByteOffset] : 0;
        mByteOffset = std::min(mByteOffset + 1, size);
        code = mLastByte >> 4;
        mbPending = 1;
      }
      AdpcmCodec::decode(mPredictor[c], mIndex[c], code);
      setIntAt(out[c].mpData, at + t, mPredictor[c]);
    }
  mCurrent += frames;
}

sSoundN::BufferDesc* sSoundN::ADPCMSourceUnit::process(u32 frames) {
  if (mEnded || !mpBuffers || !mpSample || !buffersFit(mpBuffers, mChannels, frames)) return nullptr;
  for (u32 c = 0; c < mChannels; ++c) {
    setIntAt(mpBuffers[c].mpData, 0, mHistory[c][0]);
    setIntAt(mpBuffers[c].mpData, 1, mHistory[c][1]);
  }
  u32 at = kHistory;
  u32 left = frames;
  while (left > 0) {
    if (isLooping() && mCurrent >= u32(mLoopEnd) &&
        mCurrent < u32(mLoopEnd) + AdpcmLoopBlock::kStoredFrames) {
      const u32 done = copyStoredLoop(mpBuffers, at, left);
      at += done, left -= done;
      continue;
    }
    u32 k = left;
    if (isLooping() && mCurrent < u32(mLoopEnd) && mCurrent + left >= u32(mLoopEnd))
      k = u32(mLoopEnd) - mCurrent;
    else if (mCurrent + left >= mFrames)
      k = mFrames > mCurrent ? mFrames - mCurrent : 0;
    decode(mpBuffers, at, k);
    at += k, left -= k;
    if (!isLooping() && mCurrent >= mFrames) {
      mEnded = 1;
      for (u32 c = 0; c < mChannels; ++c)
        for (u32 t = at; t < at + left; ++t) setIntAt(mpBuffers[c].mpData, t, 0);
      at += left, left = 0;
    }
  }
  for (u32 c = 0; c < mChannels; ++c) {
    mHistory[c][0] = intAt(mpBuffers[c].mpData, frames);
    mHistory[c][1] = intAt(mpBuffers[c].mpData, frames + 1);
  }
  return mpBuffers;
}

// ------------------------------------------------------------- stream source

void sSoundN::StreamSourceUnit::reset() {
  DSPUnit::reset();
  std::memset(mHistory, 0, sizeof(mHistory));
  mCurrent = 0;
  mReadOffset = 0;
  mEnded = 0;
  mHalf = 1;
  mNextHalf = 0;
  mRefillHalf = 0;
  mbNextFilled = 0;
  if (!mpStream) return;
  mFrames = mpStream->mFrames;
  mChannels = std::min(mpStream->mChannels, kChannelMax);
  mLoopStart = mLoopEnd = -1;
  if (mpStream->mLoopStart >= 0 && mpStream->mLoopStart < mpStream->mLoopEnd &&
      u32(mpStream->mLoopEnd) <= mFrames) {
    mLoopStart = mpStream->mLoopStart;
    mLoopEnd = mpStream->mLoopEnd;
  }
}

sSoundN::BufferDesc* sSoundN::StreamSourceUnit::process(u32 frames) {
  if (mEnded || !mpStream || !mpBuffers || !mpRings || !buffersFit(mpBuffers, mChannels, frames))
    return nullptr;
  const u32 ringBytes = mpRings[0].mSize & ~7u;
  const u32 bytes = frames * sizeof(f32);
  if (ringBytes == 0 || bytes > ringBytes / 2) return nullptr;
  for (u32 c = 0; c < mChannels; ++c)
    if (!mpRings[c].mpData || mpRings[c].mSize < ringBytes) return nullptr;
  if ((mReadOffset + bytes) / (ringBytes / 2) != mHalf) {
    if (!mbNextFilled) return nullptr;  // starved: the streaming thread has not filled it yet
    mHalf = mNextHalf;
    mbNextFilled = 0;
    mNextHalf = mHalf ^ 1;
    mRefillHalf = s32(mNextHalf);
  }
  const u32 ringFloats = ringBytes / sizeof(f32);
  for (u32 c = 0; c < mChannels; ++c) {
    f32* out = mpBuffers[c].mpData;
    out[0] = mHistory[c][0];
    out[1] = mHistory[c][1];
    ringRead(out + kHistory, mpRings[c].mpData, ringFloats, mReadOffset / sizeof(f32), frames, 1.0f);
    mHistory[c][0] = out[frames];
    mHistory[c][1] = out[frames + 1];
  }
  mReadOffset = (mReadOffset + bytes) % ringBytes;
  mCurrent += frames;
  if (mLoopEnd > 0 && mCurrent >= u32(mLoopEnd)) {
    mCurrent = u32(mLoopStart) + (mCurrent - u32(mLoopEnd));
  } else if (mCurrent >= mFrames) {
    mCurrent = mFrames;
    mEnded = 1;
  }
  return mpBuffers;
}
