// The movie audio channel: ownership, the ring's wrap and room, the mixer's
// read of 16-, 24- and 32-bit samples, the audio-fed flag and the gains.
#include <cstring>
#include <thread>
#include <vector>

#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

namespace {

constexpr sSoundN::OwnerKey kMovieA = 0x1000;
constexpr sSoundN::OwnerKey kMovieB = 0x2000;
constexpr u32 kRing = sSoundN::kMovieRingBytes;

// Six block buffers for the mixer's read.
struct MixBlock {
  // Prefilled with -9, which no test sample decodes to, so a channel the mixer leaves untouched
  // can be told from one it fills with zeros.
  std::vector<f32> mData = std::vector<f32>(6 * sSoundN::kBlockFrames, -9.0f);
  f32* mBuffers[6];
  MixBlock() {
    for (u32 c = 0; c < 6; ++c) mBuffers[c] = mData.data() + c * sSoundN::kBlockFrames;
  }
};

}  // namespace

class SoundMovie : public SoundFixture {
protected:
  void open(sSoundN::OwnerKey movie, u32 bits, u32 channels) {
    mpSound->openMovieAudio(movie, bits);
    mpSound->setMovieAudioChannels(movie, channels);
    mpSound->setMovieAudioValue(movie, 127);
    mpSound->startMovieAudio(movie);
  }
  sSoundN::MovieVoice& movie() { return mpSound->getMovieVoice(); }
};

TEST_F(SoundMovie, OneMovieOwnsTheChannel) {
  open(kMovieA, 16, 2);
  EXPECT_EQ(mpSound->getMixParam(sSoundN::kMovieMixParam).mState, 1);
  mpSound->openMovieAudio(kMovieB, 24);  // ignored while A plays
  mpSound->setMovieAudioChannels(kMovieB, 6);
  const u8 bytes[4] = {1, 2, 3, 4};
  mpSound->writeMovieAudio(kMovieB, bytes, 4);
  mpSound->stopMovieAudio(kMovieB);
  EXPECT_EQ(movie().mOwner.load(), kMovieA);
  EXPECT_EQ(movie().mBits, 16u);
  EXPECT_EQ(movie().mChannelCount, 2);
  EXPECT_EQ(movie().mWritePos.load(), 0u);
  EXPECT_EQ(movie().mPlayState.load(), sSoundN::kPlayPlaying);
  EXPECT_TRUE(mpSound->hasMovieAudioRoom(kMovieB));  // not the owner: always room
  mpSound->stopMovieAudio(kMovieA);
  EXPECT_EQ(mpSound->getMixParam(sSoundN::kMovieMixParam).mState, 0);
  mpSound->openMovieAudio(kMovieB, 24);
  EXPECT_EQ(movie().mOwner.load(), kMovieB);
}

TEST_F(SoundMovie, WritesWrapAtTheRingsEnd) {
  open(kMovieA, 16, 2);
  // The ring must hold 1,152,000 bytes for these numbers: the filler stops 500 short of its end,
  // so the next 1,000 bytes split into 500 at the end and 500 at the start.
  std::vector<u8> filler(1151500, 7);
  mpSound->writeMovieAudio(kMovieA, filler.data(), u32(filler.size()));
  EXPECT_EQ(movie().mWritePos.load(), 1151500u);
  std::vector<u8> data(1000);
  for (u32 i = 0; i < 1000; ++i) data[i] = u8(i % 251);
  mpSound->writeMovieAudio(kMovieA, data.data(), 1000);
  EXPECT_EQ(movie().mWritePos.load(), 500u);
  EXPECT_EQ(std::memcmp(movie().mpRing + 1151500, data.data(), 500), 0);
  EXPECT_EQ(std::memcmp(movie().mpRing, data.data() + 500, 500), 0);

  // A write longer than the ring keeps its last ring's worth.
  mpSound->stopMovieAudio(kMovieA);
  // Reopening must bring the write position back to 0. Continuing from 500 would end at 510 and
  // not at 10.
  open(kMovieA, 16, 2);
  // Source byte n lands at n modulo the ring size. The bytes from ring + 10 on survive: they fill
  // 10 up to the end, and the last 10 wrap to the start.
  std::vector<u8> big(2 * kRing + 10);
  for (size_t i = 0; i < big.size(); ++i) big[i] = u8(i % 251);
  mpSound->writeMovieAudio(kMovieA, big.data(), u32(big.size()));
  EXPECT_EQ(movie().mWritePos.load(), 10u);
  EXPECT_EQ(std::memcmp(movie().mpRing, big.data() + 2 * kRing, 10), 0);
  EXPECT_EQ(std::memcmp(movie().mpRing + 10, big.data() + kRing + 10, kRing - 10), 0);
}

TEST_F(SoundMovie, NoRoomAbove864000UnreadBytes) {
  open(kMovieA, 24, 2);  // 1,440 bytes a block
  // 900,000 less 24 blocks of 1,440 leaves 865,440 unread, still over the limit. The 25th block
  // leaves exactly 864,000, which already counts as room.
  std::vector<u8> data(900000);
  mpSound->writeMovieAudio(kMovieA, data.data(), u32(data.size()));
  EXPECT_FALSE(mpSound->hasMovieAudioRoom(kMovieA));
  MixBlock block;
  for (int i = 0; i < 24; ++i) mpSound->readMovieAudio(block.mBuffers);
  EXPECT_FALSE(mpSound->hasMovieAudioRoom(kMovieA));
  mpSound->readMovieAudio(block.mBuffers);  // 36,000 bytes read
  EXPECT_TRUE(mpSound->hasMovieAudioRoom(kMovieA));
}

TEST_F(SoundMovie, SamplesOfEachWidth) {
  // Samples are little-endian. Bytes 00 40 make 0x4000, or 16,384 / 32,768 = 0.5, and 00 00 80
  // make 0x800000, or -8,388,608 / 8,388,608 = -1. Dividing by a power of two is exact, so the
  // test can compare with EXPECT_EQ.
  struct Case {
    u32 mBits;
    std::vector<u8> mFrame;
    f32 mLeft;
    f32 mRight;
  } cases[] = {
      {16, {0x00, 0x40, 0x00, 0x80}, 0.5f, -1.0f},
      {16, {0xFF, 0x7F, 0xFF, 0xFF}, 32767.0f / 32768.0f, -1.0f / 32768.0f},
      {24, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80}, -1.0f / 8388608.0f, -1.0f},  // sign-extended
      {24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x40}, 8388607.0f / 8388608.0f, 0.5f},
      {32, {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x80, 0xBE}, 1.5f, -0.25f},  // raw f32, kept as is
  };
  for (const Case& c : cases) {
    // Each case needs a fresh system, since the read position checked below counts from 0: 960
    // bytes for a 16-bit case, 1,440 for 24 and 1,920 for 32.
    make();
    open(kMovieA, c.mBits, 2);
    for (u32 frame = 0; frame < sSoundN::kBlockFrames; ++frame)
      mpSound->writeMovieAudio(kMovieA, c.mFrame.data(), u32(c.mFrame.size()));
    MixBlock block;
    mpSound->readMovieAudio(block.mBuffers);
    for (u32 frame = 0; frame < sSoundN::kBlockFrames; frame += 60) {
      EXPECT_EQ(block.mBuffers[0][frame], c.mLeft) << c.mBits;
      EXPECT_EQ(block.mBuffers[1][frame], c.mRight) << c.mBits;
    }
    EXPECT_EQ(block.mBuffers[2][0], -9.0f);  // channels beyond the movie's are left alone
    EXPECT_EQ(movie().mReadPos.load(), c.mFrame.size() * sSoundN::kBlockFrames) << c.mBits;
    EXPECT_TRUE(mpSound->isMovieAudioFed());
  }
  make();
  open(kMovieA, 12, 2);  // no such width: silence, nothing consumed
  MixBlock block;
  mpSound->readMovieAudio(block.mBuffers);
  EXPECT_EQ(block.mBuffers[5][239], 0.0f);
  EXPECT_EQ(movie().mReadPos.load(), 0u);
}

TEST_F(SoundMovie, TheFirstShortReadClearsTheFedFlagUntilAReset) {
  open(kMovieA, 16, 6);  // 2,880 bytes a block
  // The silence must cover the first block but leave less than 880 bytes over, or the 2,000 bytes
  // written next would complete a second block and the flag would stay set.
  mpSound->writeMovieAudioSilence(kMovieA);
  MixBlock block;
  mpSound->readMovieAudio(block.mBuffers);
  EXPECT_TRUE(mpSound->isMovieAudioFed());
  std::vector<u8> part(2000);
  mpSound->writeMovieAudio(kMovieA, part.data(), u32(part.size()));
  mpSound->readMovieAudio(block.mBuffers);
  EXPECT_FALSE(mpSound->isMovieAudioFed());
  mpSound->writeMovieAudio(kMovieA, part.data(), u32(part.size()));
  EXPECT_FALSE(mpSound->isMovieAudioFed());  // writes do not set it again
  mpSound->stopMovieAudio(kMovieA);
  EXPECT_TRUE(mpSound->isMovieAudioFed());
}

TEST_F(SoundMovie, GainsFollowTheChannelCountVolumeAndVoiceMaster) {
  struct Case {
    u32 mChannels;
    f32 mGains[6];
  } cases[] = {
      {1, {0, 0, 1, 0, 0, 0}}, {2, {1, 1, 0, 0, 0, 0}}, {6, {1, 1, 1, 1, 1, 1}}, {4, {0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    make();
    open(kMovieA, 16, c.mChannels);
    mpSound->move();
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(movie().mGains[i], c.mGains[i]) << c.mChannels << " " << i;
  }
  // The last case's movie still owns the channel. Its value, cut from 300 to 127, gives a factor
  // of 1, which leaves the voice master's 64 / 127, about 0.504.
  mpSound->setMasterVolume(sSoundN::kCategoryVoice, 64);
  mpSound->setMovieAudioValue(kMovieA, 300);  // kept within 127
  EXPECT_FLOAT_EQ(movie().getGain(), 64.0f / 127.0f);
  // The mix record keeps the six gains of 1.0 that reset gave it.
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(mpSound->getMixParam(sSoundN::kMovieMixParam).mGains[i], 1.0f);
}

// A writer thread stands in for the movie player: it writes while there is
// room, the test reads block after block as the mixer would, over 10 s of sound.
TEST_F(SoundMovie, AWriterThreadLosesAndRepeatsNoFrame) {
  open(kMovieA, 16, 2);
  constexpr u32 kBlocks = 2000;  // 10 s
  constexpr u32 kFrames = kBlocks * sSoundN::kBlockFrames;
  // 480,000 frames split into 1,000 whole chunks, so the writer sends no frame beyond what is
  // read. At 4 bytes a frame that is 1,920,000 bytes, more than one lap of the ring.
  constexpr u32 kChunkFrames = 480;
  sSoundN* sound = mpSound.get();
  std::thread writer([sound] {
    std::vector<s16> chunk(kChunkFrames * 2);
    for (u32 frame = 0; frame < kFrames;) {
      // With room reported, at most 864,000 bytes are unread, so a chunk of 1,920 cannot reach
      // data not yet read.
      if (!sound->hasMovieAudioRoom(kMovieA)) {
        std::this_thread::yield();
        continue;
      }
      for (u32 i = 0; i < kChunkFrames; ++i) {
        // The mask keeps left in 0 to 32,767, so its negation always fits in s16. The ramp repeats
        // after 32,768 frames, and a lost or doubled frame shifts it.
        chunk[2 * i] = s16((frame + i) & 0x7FFF);
        chunk[2 * i + 1] = s16(-s16((frame + i) & 0x7FFF));
      }
      sound->writeMovieAudio(kMovieA, chunk.data(), u32(chunk.size() * sizeof(s16)));
      frame += kChunkFrames;
    }
  });
  MixBlock block;
  // Mismatches are counted because a failed ASSERT in the loop would return while the writer is
  // still joinable, and destroying such a thread ends the process.
  u32 mismatches = 0;
  // Waits for a full stereo block, 240 x 4 = 960 bytes, because one short read would clear the fed
  // flag until a reset.
  for (u32 b = 0; b < kBlocks; ++b) {
    while (movie().getUnread() < 960) std::this_thread::yield();
    mpSound->readMovieAudio(block.mBuffers);
    for (u32 i = 0; i < sSoundN::kBlockFrames; ++i) {
      const u32 frame = b * sSoundN::kBlockFrames + i;
      const f32 left = f32(s16(frame & 0x7FFF)) / 32768.0f;
      if (block.mBuffers[0][i] != left || block.mBuffers[1][i] != -left) ++mismatches;
    }
  }
  writer.join();
  EXPECT_EQ(mismatches, 0u);
  EXPECT_TRUE(mpSound->isMovieAudioFed());
}
