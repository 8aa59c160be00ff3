// The ADPCM and stream source units: nibble orders, the pending nibble, the
// stored loop start, the end of a sound, and the stream halves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "sound/sSoundNSource.h"
#include "tools/sound/FwseWriter.h"

namespace sourcetest {

using Unit = sSoundN::DSPUnit;
using Adpcm = sSoundN::ADPCMSourceUnit;
// Most tests pull 240 frames at a time, so sound lengths such as 300 or 3,000 frames set where in
// a block an end or loop falls.
constexpr u32 kBlock = 240;
// Byte offset of the first ADPCM code in an FWSE image. The words read or patched below sit before
// it: channels at 16, frames at 20, loop start at 32, loop end at 36.
constexpr u32 kHeader = 856;

// Copies the four bytes out, so `at` needs no alignment. The caller must keep `at` + 4 within the
// file, as nothing here checks it.
s32 word(const std::vector<u8>& file, u32 at) {
  s32 v;
  std::memcpy(&v, &file[at], 4);
  return v;
}

// A decoder written from the format alone: every predictor, frame by frame.
std::vector<std::vector<s32>> referenceDecode(const std::vector<u8>& file) {
  static const s32 steps[89] = {
      7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
      31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
      130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
      544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
      2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
      9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  // Indexed by the 4-bit code: codes at either end, the large moves, raise the step index by up to
  // 8, and the eight middle codes lower it by 1.
  static const s32 adjust[16] = {8, 6, 4, 2, -1, -1, -1, -1, -1, -1, -1, -1, 2, 4, 6, 8};
  const u32 channels = u32(word(file, 16)), frames = u32(word(file, 20));
  std::vector<std::vector<s32>> out(channels);
  // Each channel keeps its own predictor and step index, and the arrays hold six channels at most.
  // The 64-bit sum cannot wrap before it is narrowed on output.
  s64 predictor[6] = {};
  s32 index[6] = {};
  for (u32 f = 0; f < frames; ++f)
    for (u32 c = 0; c < channels; ++c) {
      // Codes are interleaved by channel, two to a byte. Two mono frames share a byte, a stereo
      // frame fills one, and a six-channel frame takes three.
      const u32 n = f * channels + c;
      const u8 byte = file[kHeader + n / 2];
      const s32 code = n % 2 == 0 ? byte >> 4 : byte & 15;
      // 2 * code - 15 is odd, from -15 to 15, so a code never leaves the predictor unchanged. The
      // old index picks the step, and only then does the index move. Nothing is divided by 15, so
      // full scale is 15 * 32768.
      predictor[c] += (2 * code - 15) * steps[index[c]];
      index[c] = std::min(88, std::max(0, index[c] + adjust[code]));
      out[c].push_back(s32(predictor[c]));
    }
  return out;
}

// A unit playing an FWSE image, with its own buffers.
struct Player {
  // The unit is given pointers into this object: the sample, the descriptors and, through them,
  // the file copy and buffers. A Player must therefore stay where it was built, while the caller's
  // file may go away or change.
  explicit Player(const std::vector<u8>& file) : mFile(file) {
    const u32 channels = u32(word(mFile, 16));
    const s32 loopStart = word(mFile, 32);
    // The fifth field points at the loop words in the file itself, so patched loop points reach
    // the unit. The last is the loop's byte offset at half a byte per code: start 1,000 gives 500
    // for mono and 3,000 for six channels. A negative start gives 0.
    mSample = {mFile.data() + kHeader, u32(mFile.size() - kHeader),
               u32(word(mFile, 20)),   channels,
               mFile.data() + 32,      loopStart >= 0 ? u32(loopStart) * channels / 2 : 0};
    for (u32 c = 0; c < sSoundN::kChannelMax; ++c) {
      mData[c].assign(1024, 0.0f);
      // Sizes are in bytes. Of the 1,024 floats two go to history, which leaves room for 1,022 new
      // frames in a pull.
      mDesc[c] = {mData[c].data(), 1024 * sizeof(f32)};
    }
    mUnit.setSample(&mSample);
    mUnit.setBuffer(mDesc);
    mUnit.reset();
  }
  // Appends each channel's new frames to `out`; false when the unit gave null.
  bool play(u32 frames, std::vector<std::vector<s32>>& out) {
    mUnit.begin();
    if (Unit::pull(&mUnit, frames) != mDesc) return false;
    out.resize(mSample.mChannels);
    // Slots 0 and 1 hold the previous block's last two frames, so new frames start at slot 2. They
    // are read as integers, which lets the tests compare exactly.
    for (u32 c = 0; c < mSample.mChannels; ++c)
      for (u32 t = 0; t < frames; ++t) out[c].push_back(Unit::intAt(mData[c].data(), t + 2));
    return true;
  }
  std::vector<u8> mFile;
  Adpcm::Sample mSample;
  std::vector<f32> mData[sSoundN::kChannelMax];
  sSoundN::BufferDesc mDesc[sSoundN::kChannelMax];
  Adpcm mUnit;
};

// A loop point of -1 means no loop. The length is passed to makeTone in seconds at 48,000 frames
// each.
std::vector<u8> toneFile(u32 channels, u32 frames, s32 loopStart = -1, s32 loopEnd = -1) {
  FwseDesc desc;
  desc.channels = channels;
  desc.samples = makeTone(channels, 440.0, -6.0, f64(frames) / 48000.0);
  desc.loopStart = loopStart;
  desc.loopEnd = loopEnd;
  return writeFwse(desc);
}

TEST(AdpcmSourceUnit, DecodesAByteHighNibbleFirst) {
  std::vector<u8> file = toneFile(1, 2);
  // Two mono frames take exactly one byte, so this replaces the whole sound. Code 0 gives -15 * 7
  // = -105 and raises the index to 8. Code 15 then adds 15 * 16 = 240, giving 135.
  file[kHeader] = 0x0F;
  Player player(file);
  std::vector<std::vector<s32>> out;
  ASSERT_TRUE(player.play(4, out));
  EXPECT_EQ(out[0], (std::vector<s32>{-105, 135, 0, 0}));
  EXPECT_EQ(player.mUnit.mEnded, 1);
  // The pull that reaches the end still returns its buffer with zeros after the sound. Only the
  // pull after it gives null.
  EXPECT_FALSE(player.play(4, out));
}

TEST(AdpcmSourceUnit, NibbleOrdersMatchAPlainDecoder) {
  for (u32 channels : {1u, 2u, 6u}) {
    const std::vector<u8> file = toneFile(channels, 2000);
    const auto want = referenceDecode(file);
    Player player(file);
    std::vector<std::vector<s32>> got;
    // 241 frames leaves mono's last byte half read: the next call starts with its low nibble.
    ASSERT_TRUE(player.play(241, got));
    // Only mono takes an odd number of codes here: 241 against 482 and 1,446.
    EXPECT_EQ(player.mUnit.mbPending, channels == 1 ? 1 : 0);
    while (got[0].size() < 1900) ASSERT_TRUE(player.play(kBlock, got));
    for (u32 c = 0; c < channels; ++c) {
      // 241 frames and seven blocks of 240 make 1,921, still short of the 2,000 frames in the
      // file, so no end-of-sound zeros enter the comparison.
      ASSERT_EQ(got[c].size(), 1921u);
      EXPECT_TRUE(std::equal(got[c].begin(), got[c].end(), want[c].begin())) << channels << " " << c;
    }
  }
}

TEST(AdpcmSourceUnit, LoopPlaysTheStoredFramesThenContinuesAsAStraightDecode) {
  for (u32 channels : {1u, 2u, 6u}) {
    const std::vector<u8> file = toneFile(channels, 6000, 1000, 5000);
    // The expected frames below are built on a loop start of 1,000, so the writer must have stored
    // it unchanged.
    ASSERT_EQ(word(file, 32), 1000);
    // The reference ignores loops. Repeated frames can match it only if the decoder state at frame
    // 1,000 is brought back at each jump, since every code depends on those before it.
    const auto straight = referenceDecode(file);
    Player player(file);
    std::vector<std::vector<s32>> got;
    while (got.empty() || got[0].size() < 13000) ASSERT_TRUE(player.play(kBlock, got));
    for (u32 c = 0; c < channels; ++c)
      for (u32 t = 0; t < 13000; ++t) {
        // 0 .. 4,999, then 1,000 .. 4,999 again and again.
        const u32 frame = t < 5000 ? t : 1000 + (t - 5000) % 4000;
        // For example, t = 4,999 is the last frame of the first pass, t = 5,000 maps to 1,000, and
        // t = 9,000 is back at 1,000 again.
        ASSERT_EQ(got[c][t], straight[c][frame]) << channels << " " << c << " " << t;
      }
    EXPECT_EQ(player.mUnit.mEnded, 0);
  }
}

// The end may equal the frame count but not pass it, and must come after the start. A 20-frame
// loop is refused while a 32-frame one is accepted.
TEST(AdpcmSourceUnit, LoopPointsOutsideTheSoundPlayWithoutALoop) {
  struct Case {
    s32 start, end;
    bool loops;
  } cases[] = {{-1, -1, false},     {500, 400, false}, {100, 3001, false},
               {2980, 3000, false}, {0, 3000, true},   {2968, 3000, true}};
  for (const Case& c : cases) {
    // Written with a valid loop first and patched afterwards, so the test chooses the loop words
    // itself. The patch has to come before the Player, which copies the file.
    std::vector<u8> file = toneFile(1, 3000, 0, 3000);
    std::memcpy(&file[32], &c.start, 4);
    std::memcpy(&file[36], &c.end, 4);
    Player player(file);
    EXPECT_EQ(player.mUnit.mLoopEnd >= 0, c.loops) << c.start << " " << c.end;
  }
}

TEST(AdpcmSourceUnit, TheLastFrameEndsTheUnitAndZeroFills) {
  const std::vector<u8> file = toneFile(2, 300);
  const auto want = referenceDecode(file);
  Player player(file);
  std::vector<std::vector<s32>> got;
  ASSERT_TRUE(player.play(kBlock, got));
  // 300 frames are one full block and 60 more, so this pull returns 60 decoded frames and 180
  // zeros.
  ASSERT_TRUE(player.play(kBlock, got));
  EXPECT_EQ(player.mUnit.mEnded, 1);
  for (u32 c = 0; c < 2; ++c) {
    EXPECT_TRUE(std::equal(want[c].begin(), want[c].end(), got[c].begin()));
    for (u32 t = 300; t < 480; ++t) ASSERT_EQ(got[c][t], 0);
  }
  EXPECT_FALSE(player.play(kBlock, got));
}

// A mono sound whose predictor climbs past 2^24 (code +15, then +9 steps)
// and then walks the step table down to hold just under 2^31 without passing
// it: the range where a float history loses low bits and then rounds to 2^31,
// out of an int's range.
std::vector<u8> climbingFile(u32 frames) {
  // Floats just under 2^31 are 128 apart, so a value 32 below it rounds up to 2^31 itself, one
  // more than an s32 can hold.
  constexpr s64 kTarget = (s64(1) << 31) - 32;
  std::vector<u8> file = toneFile(1, frames);
  s64 predictor = 0;
  s32 index = 0;
  // Tests a code against the current step without changing anything. It has to be asked before
  // each emit, which moves both predictor and index.
  auto fits = [&](u32 code) { return predictor + (2 * s64(code) - 15) * AdpcmCodec::kSteps[index] <= kTarget; };
  u32 n = 0;
  // Updates the state in the decoder's order, step first and index second, so that the predictor
  // tracked here equals the one played back.
  auto emit = [&](u32 code) {
    predictor += (2 * s64(code) - 15) * AdpcmCodec::kSteps[index];
    index = std::clamp(index + AdpcmCodec::kAdjust[code], 0, 88);
    // The high nibble overwrites the byte and clears the tone's old codes. The low nibble is then
    // merged in, so codes must be emitted in order.
    file[kHeader + n / 2] = u8(n % 2 == 0 ? code << 4 : file[kHeader + n / 2] | code);
    ++n;
  };
  while (n < frames && fits(15)) emit(15);
  while (n < frames && fits(12)) emit(12);
  while (n < frames) emit(fits(8) ? 8 : 7);
  return file;
}

TEST(AdpcmSourceUnit, EachBlockLeadsWithThePreviousBlocksLastTwoFramesExactly) {
  // 5,760 frames are enough: at most 15 * 32767 = 491,505 is gained per frame, so the climb takes
  // about 4,400 and the remaining blocks stay near the top.
  constexpr u32 kBlocks = 24;
  const std::vector<u8> file = climbingFile(kBlocks * kBlock);
  const auto want = referenceDecode(file);
  Player player(file);
  std::vector<std::vector<s32>> got;
  bool pastFloatPrecision = false, pastIntRange = false;
  for (u32 block = 0; block < kBlocks; ++block) {
    ASSERT_TRUE(player.play(kBlock, got));
    if (block == 0) continue;
    const s32 last = want[0][block * kBlock - 1];
    // The float is widened to s64 because 2^31 would not fit back into an s32.
    const s64 asFloat = s64(f32(last));
    pastFloatPrecision |= asFloat != last;
    pastIntRange |= asFloat > std::numeric_limits<s32>::max();
    EXPECT_EQ(Unit::intAt(player.mData[0].data(), 0), want[0][block * kBlock - 2]) << block;
    EXPECT_EQ(Unit::intAt(player.mData[0].data(), 1), last) << block;
  }
  // These two make sure the sound really reached both ranges. Without them the exact comparisons
  // could pass on small values that any float holds.
  EXPECT_TRUE(pastFloatPrecision);
  EXPECT_TRUE(pastIntRange);
}

TEST(AdpcmSourceUnit, RefusesBuffersShorterThanTheBlockAndHistory) {
  Player player(toneFile(1, 3000));
  // 960 new frames and two of history need 962 floats. The unit was given a pointer to this
  // descriptor, so the change takes effect without another setBuffer. The refused pull does not
  // end the unit, as the next one succeeds.
  player.mDesc[0].mSize = 961 * sizeof(f32);
  std::vector<std::vector<s32>> got;
  EXPECT_FALSE(player.play(960, got));
  player.mDesc[0].mSize = 962 * sizeof(f32);
  EXPECT_TRUE(player.play(960, got));
}

TEST(FwseWriter, ToneReturnsAboveThirtyDecibels) {
  FwseDesc desc;
  desc.samples = makeTone(1, 1000.0, -6.0, 0.5);
  const std::vector<u8> file = writeFwse(desc);
  Player player(file);
  std::vector<std::vector<s32>> got;
  while (got.empty() || got[0].size() < desc.samples.size()) ASSERT_TRUE(player.play(kBlock, got));
  f64 signal = 0, noise = 0;
  for (size_t i = 0; i < desc.samples.size(); ++i) {
    const f64 x = desc.samples[i] / 32768.0;
    // kIntToFloat brings the decoder's integers to the same scale as the 16-bit samples over
    // 32768, so the difference is coding noise alone. 30 dB means noise energy under a thousandth
    // of the signal's.
    const f64 y = got[0][i] * f64(Unit::kIntToFloat);
    signal += x * x;
    noise += (x - y) * (x - y);
  }
  EXPECT_GT(10 * std::log10(signal / noise), 30.0);
  EXPECT_TRUE(writeFwse({0, 48000, -1, -1, {}}).empty());
  // The seven samples make up one whole frame, which leaves the channel count as the reason for
  // the empty result.
  EXPECT_TRUE(writeFwse({7, 48000, -1, -1, std::vector<s16>(7)}).empty());
}

// tests/sound/make_fwse.py writes a stereo 440 Hz tone looping 1,000 .. 4,000
// from the layout alone.
TEST(FwseWriter, MatchesTheIndependentScriptByteForByte) {
  std::ifstream in(GW_PY_SOUND_FWSE, std::ios::binary);
  const std::vector<u8> script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 0.1 s is 4,800 stereo frames at one byte each. An input that could not be opened reads as
  // empty and stops here.
  ASSERT_EQ(script.size(), 856u + 4800u);
  FwseDesc desc;
  desc.channels = 2;
  desc.samples = makeTone(2, 440.0, -6.0, 0.1);
  desc.loopStart = 1000;
  desc.loopEnd = 4000;
  EXPECT_EQ(writeFwse(desc), script);
  EXPECT_EQ(decodeFwseData(script).size(), 9600u);
}

// ---------------------------------------------------------------- streams

struct StreamFixture {
  // Builds a stereo unit over the fixture's own rings and outputs. The unit keeps pointers to
  // them, so a fixture must not be copied or moved while in use.
  explicit StreamFixture(u32 frames, s32 loopStart = -1, s32 loopEnd = -1) {
    mStream = {frames, 2, loopStart, loopEnd};
    for (u32 c = 0; c < 2; ++c) {
      mRing[c].assign(sSoundN::StreamSourceUnit::kRingBytes / 4, 0.0f);
      mRingDesc[c] = {mRing[c].data(), sSoundN::StreamSourceUnit::kRingBytes};
      mOut[c].assign(1024, 0.0f);
      mOutDesc[c] = {mOut[c].data(), 1024 * sizeof(f32)};
    }
    mUnit.setStream(&mStream);
    mUnit.setRings(mRingDesc);
    mUnit.setBuffer(mOutDesc);
    mUnit.reset();
  }
  // Writes what the streaming thread would: frame numbers into the half to refill.
  void fill(u32 firstFrame) {
    // Call this only while the unit is asking for a half, with mRefillHalf 0 or 1. At -1, meaning
    // no request, the index would run far outside the ring. reset() leaves a request open, so the
    // first fill can follow at once.
    const u32 half = u32(mUnit.mRefillHalf), floats = u32(mRing[0].size() / 2);
    for (u32 c = 0; c < 2; ++c)
      for (u32 i = 0; i < floats; ++i) mRing[c][half * floats + i] = f32(firstFrame + i) + 0.5f * f32(c);
    // Clears the request and marks the next half as filled, which is what lets a starved unit play
    // on.
    mUnit.mRefillHalf = -1;
    mUnit.mbNextFilled = 1;
  }
  sSoundN::BufferDesc* play() {
    mUnit.begin();
    return Unit::pull(&mUnit, kBlock);
  }
  sSoundN::StreamSourceUnit::Stream mStream;
  std::vector<f32> mRing[2], mOut[2];
  sSoundN::BufferDesc mRingDesc[2], mOutDesc[2];
  sSoundN::StreamSourceUnit mUnit;
};

TEST(StreamSourceUnit, AStarvedHalfGivesNoAudioAndKeepsTheReadPosition) {
  StreamFixture s(200000);
  // A null pull must leave the read position alone, otherwise the stream would skip audio once
  // data arrives.
  EXPECT_EQ(s.play(), nullptr);  // nothing decoded yet
  EXPECT_EQ(s.mUnit.mReadOffset, 0u);
  s.fill(0);
  u32 frame = 0;
  for (; frame + kBlock < 24000; frame += kBlock) {  // a block ending on the half switches
    ASSERT_EQ(s.play(), s.mOutDesc) << frame;
    ASSERT_EQ(s.mOut[1][2], f32(frame) + 0.5f);
  }
  EXPECT_EQ(s.mUnit.mRefillHalf, 1);
  // The loop stops at frame 23,760 after 99 blocks. The next block ends exactly at 24,000, the
  // size of a half, and so already needs half 1.
  const u32 offset = s.mUnit.mReadOffset;
  EXPECT_EQ(s.play(), nullptr);  // the block would cross into half 1, still unfilled
  EXPECT_EQ(s.mUnit.mReadOffset, offset);
  s.fill(24000);
  ASSERT_EQ(s.play(), s.mOutDesc);
  EXPECT_EQ(s.mOut[0][0], f32(frame - 2));  // history across the wait
  EXPECT_EQ(s.mOut[0][2], f32(frame));
  // Playing has moved on to half 1, so half 0 is free and is asked for next.
  EXPECT_EQ(s.mUnit.mRefillHalf, 0);
}

TEST(StreamSourceUnit, LoopsWhereALoopIsSetElseEndsAtItsFrames) {
  struct Case {
    s32 start, end;
    u32 afterThree;  // current frame after three blocks of 240
    // Three blocks are 720 frames. Looping 100 to 500 leaves 220 past the end, so the position is
    // 320. The others have no usable loop (none set, end before start, end past the 600 frames)
    // and stop at 600.
    s32 ended;
  } cases[] = {{100, 500, 100 + 720 - 500, 0}, {-1, -1, 600, 1}, {100, 0, 600, 1}, {100, 9000, 600, 1}};
  for (const Case& c : cases) {
    StreamFixture s(600, c.start, c.end);
    s.fill(0);
    // The third pull runs 120 frames past a 600-frame sound and still returns the buffer, as the
    // ADPCM unit does on its last block.
    for (u32 i = 0; i < 3; ++i) ASSERT_EQ(s.play(), s.mOutDesc);
    EXPECT_EQ(s.mUnit.mCurrent, c.afterThree) << c.start << " " << c.end;
    EXPECT_EQ(s.mUnit.mEnded, c.ended) << c.start << " " << c.end;
  }
}

}  // namespace sourcetest
