// The mixer step and the output writer, sample for sample on the capture
// output: the movie voice's path, the stereo fold-down, the peak limiter and
// the 16-bit write, the due rule, the write cursor and the device's faults.
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;
using audio::CaptureSetup;

namespace {
constexpr sSoundN::OwnerKey kMovie = 0x77;
// Ten blocks of 240 frames make the 50 ms lead, and the device plays them as silence before the
// first mixed block.
constexpr u32 kPreRollBlocks = 10;  // the write cursor starts 50 ms ahead
}  // namespace

class SoundMix : public SoundFixture {
protected:
  // Tests pass s16 samples with 16 bits and f32 samples with 32. The value 127 is full volume, so
  // expected samples need no gain term.
  void openMovie(u32 bits, u32 channels) {
    mpSound->openMovieAudio(kMovie, bits);
    mpSound->setMovieAudioChannels(kMovie, channels);
    mpSound->setMovieAudioValue(kMovie, 127);
    mpSound->startMovieAudio(kMovie);
  }
  // Mixer ticks in step with the device playing one block after each.
  void pump(u32 blocks) {
    // A block in bytes is frames times channels times two, because the device takes 16-bit
    // samples: 960 on stereo.
    const u32 block = mpSound->getChannels() * sSoundN::kBlockFrames * 2;
    for (u32 i = 0; i < blocks; ++i) {
      mpSound->mixTick();
      // Playing as much as was just written keeps the queue at its lead, so the next tick finds a
      // block due.
      mFactory.getDevice()->advance(block);
    }
  }
  // The captured samples of written block `n` onward (past the pre-roll).
  std::vector<s16> captured() {
    std::vector<s16> all = mFactory.getDevice()->takeCapture();
    // The skip counts samples, not bytes or frames. A capture no longer than the pre-roll gives an
    // empty vector, so no iterator passes the end.
    const size_t skip = kPreRollBlocks * sSoundN::kBlockFrames * mpSound->getChannels();
    return skip < all.size() ? std::vector<s16>(all.begin() + skip, all.end()) : std::vector<s16>{};
  }
};

TEST_F(SoundMix, StereoMoviePcmIsWrittenSampleExact) {
  openMovie(16, 2);
  constexpr u32 kFrames = 20 * sSoundN::kBlockFrames;
  std::vector<s16> pcm(2 * kFrames);
  for (u32 i = 0; i < kFrames; ++i) {
    const s32 left = s32((i * 7919u) % 58983u) - 29491;  // peaks stay within the limiter's 0.9
    pcm[2 * i] = s16(left);
    // The right channel has the opposite sign and a third of the level, so swapped or mixed
    // channels show up as wrong samples.
    pcm[2 * i + 1] = s16(-left / 3);
  }
  // Half scale comes out as 0.5 * 32767 = 16383.5 and is cut to 16383, which tells truncation from
  // rounding.
  pcm[2] = 16384;
  mpSound->writeMovieAudio(kMovie, pcm.data(), u32(pcm.size() * sizeof(s16)));
  mpSound->move();
  pump(kPreRollBlocks + 20);
  const std::vector<s16> out = captured();
  ASSERT_EQ(out.size(), pcm.size());
  u32 wrong = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    const f32 x = f32(pcm[i]) * (1.0f / 32768.0f);
    if (out[i] != s16(x * 32767.0f)) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(out[2], 16383);
  EXPECT_EQ(mpSound->mCurrentLimitterScale, 1.0f);
}

TEST_F(SoundMix, TheLfeAloneIsSilentOnAStereoDevice) {
  for (u32 speakers : {u32(audio::kSpeakerStereo), u32(audio::kSpeaker5Point1)}) {
    mFactory.mSetup.mSpeakerConfig = speakers;
    // The device is opened with the configuration set above, so the sound system must be rebuilt
    // after that line.
    make();
    openMovie(16, 6);
    std::vector<s16> pcm(6 * sSoundN::kBlockFrames, 0);
    for (u32 i = 0; i < sSoundN::kBlockFrames; ++i) pcm[6 * i + 3] = 8000;
    mpSound->writeMovieAudio(kMovie, pcm.data(), u32(pcm.size() * sizeof(s16)));
    mpSound->move();
    pump(kPreRollBlocks + 1);
    const std::vector<s16> out = captured();
    ASSERT_EQ(out.size(), sSoundN::kBlockFrames * mpSound->getChannels());
    // 8000 comes back as 7999, since reading divides by 32768 but writing multiplies by 32767 and
    // truncates.
    const s16 lfe = s16(f32(8000) * (1.0f / 32768.0f) * 32767.0f);
    for (u32 i = 0; i < out.size(); ++i) {
      const bool lfeSample = mpSound->getChannels() == 6 && i % 6 == 3;
      EXPECT_EQ(out[i], lfeSample ? lfe : 0) << speakers << " " << i;
    }
  }
}

TEST_F(SoundMix, ThePeakLimiterRampsToTheThresholdAndSaturates) {
  openMovie(32, 2);
  std::vector<f32> loud(2 * 2 * sSoundN::kBlockFrames, 1.8f);
  mpSound->writeMovieAudio(kMovie, loud.data(), u32(loud.size() * sizeof(f32)));
  mpSound->move();
  pump(kPreRollBlocks + 2);
  const std::vector<s16> out = captured();
  ASSERT_EQ(out.size(), loud.size());
  // (1 - 0.8f) x 240 truncates to 47: the ramp covers 47 frames, clamped there.
  EXPECT_EQ(out[0], 32767);
  // The threshold 0.9 over a peak of 1.8 gives a scale of 0.5, so held samples are 1.8 * 16383.5,
  // cut to 29490.
  const s16 held = s16(1.8f * (0.5f * 32767.0f));
  // The range runs through the second block, which must hold the scale without starting a new
  // ramp.
  for (u32 frame = 47; frame < 2 * sSoundN::kBlockFrames; ++frame) EXPECT_EQ(out[2 * frame], held) << frame;
  f32 running = 32767.0f;
  const f32 step = (0.5f * 32767.0f - 32767.0f) / 47.0f;
  for (u32 frame = 0; frame < 47; ++frame) {
    // The step is added before the sample is scaled, so even frame 0 is slightly reduced. It is
    // summed frame by frame to repeat the same f32 rounding. At about -349 per frame, the samples
    // leave the clamp at frame 41.
    running += step;
    const f32 x = std::min(1.8f * running, 32767.0f);
    EXPECT_EQ(out[2 * frame], s16(x)) << frame;
  }

  // A response rate of 1 applies the new scale at once.
  make();
  // The ramp covers (1 - rate) * 240 frames, which is none at a rate of 1.
  mpSound->mLimitterResponseRate = 1.0f;
  openMovie(32, 2);
  // Half of the buffer's bytes is one block, matching the single block pumped after the pre-roll.
  mpSound->writeMovieAudio(kMovie, loud.data(), u32(loud.size() * sizeof(f32)) / 2);
  pump(kPreRollBlocks + 1);
  EXPECT_EQ(captured()[0], held);
}

TEST_F(SoundMix, TheWriteSaturatesAndTurnsNanIntoSilence) {
  mpSound->mLimitterThreshold = 2.0f;  // the limiter lets 1.5 through
  openMovie(32, 2);
  std::vector<f32> pcm(2 * sSoundN::kBlockFrames, 1.5f);
  pcm[1] = -1.5f;
  pcm[2] = std::nanf("");
  mpSound->writeMovieAudio(kMovie, pcm.data(), u32(pcm.size() * sizeof(f32)));
  pump(kPreRollBlocks + 1);
  const std::vector<s16> out = captured();
  ASSERT_EQ(out.size(), pcm.size());
  EXPECT_EQ(out[0], 32767);
  // The negative side stops at -32767, not -32768, so the clamp is symmetric.
  EXPECT_EQ(out[1], -32767);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(mpSound->mCurrentLimitterScale, 1.0f);  // a NaN keeps the scale
}

TEST_F(SoundMix, BlocksAreDueByTheClockWithoutADeviceAndByTheQueueWithOne) {
  mpSound->mixTick();
  EXPECT_EQ(mpSound->getBlockCount(), 1u);
  // In bytes on stereo, the 50 ms lead is 9600 and the first block adds 960.
  EXPECT_EQ(mpSound->getWritePos(), 10560u);
  mpSound->mixTick();  // 55 ms queued: not due
  EXPECT_EQ(mpSound->getBlockCount(), 1u);
  // Playing one block brings the queue down from 55 ms to 50 ms, and the next block falls due.
  mFactory.getDevice()->advance(960);
  mpSound->mixTick();
  EXPECT_EQ(mpSound->getBlockCount(), 2u);

  mFactory.mSetup.mFail = CaptureSetup::kFailCreate;
  make();
  EXPECT_FALSE(mpSound->isDeviceEnable());
  mClock.advance(4000000);  // 4 ms
  mpSound->mixTick();
  EXPECT_EQ(mpSound->getBlockCount(), 0u);
  // The clock counts nanoseconds, so this completes the 5 ms of one block.
  mClock.advance(1000000);
  mpSound->mixTick();
  EXPECT_EQ(mpSound->getBlockCount(), 1u);
  mClock.advance(12000000);  // 12 ms: two blocks are due, one per tick
  // 17 ms have passed in all, enough for three blocks. The two extra ticks must mix nothing, and
  // the 2 ms left over wait for later.
  for (int i = 0; i < 4; ++i) mpSound->mixTick();
  EXPECT_EQ(mpSound->getBlockCount(), 3u);
}

TEST_F(SoundMix, TheWriteCursorResyncs50msAheadWhenTooLittleIsQueued) {
  mpSound->mixTick();
  EXPECT_EQ(mpSound->getWritePos(), 10560u);
  mFactory.getDevice()->advance(9600);  // 5 ms left queued
  mpSound->mixTick();
  // The cursor restarts from the play position: 9600 played, 9600 of lead and the new block make
  // 20160. Merely appending would have given 11520.
  EXPECT_EQ(mpSound->getWritePos(), 9600u + 9600u + 960u);
}

TEST_F(SoundMix, DeviceFaultsMarkItLostAndTheMixerFollowsTheClock) {
  struct Case {
    u32 mFail;
    const char* mName;
  } cases[] = {{CaptureSetup::kFailLock, "lock"},
               {CaptureSetup::kFailCursor, "cursor"},
               {CaptureSetup::kFailStatus, "status"}};
  for (const Case& c : cases) {
    make();
    // The fault is set after make(), so the device opens normally and fails while in use.
    mFactory.mSetup.mFail = c.mFail;
    mpSound->mixTick();
    // The fault lasts for a single tick; one failure is enough to mark the device lost, and the
    // reopening below can succeed.
    mFactory.mSetup.mFail = 0;
    // The count is read here and not assumed, so the check does not depend on whether the failing
    // tick counted its block.
    const u32 blocks = mpSound->getBlockCount();
    mClock.advance(5000000);
    mpSound->mixTick();
    EXPECT_EQ(mpSound->getBlockCount(), blocks + 1) << c.mName;  // paced by the clock
    mpSound->mixTick();
    EXPECT_EQ(mpSound->getBlockCount(), blocks + 1) << c.mName;
    // Recovery takes two calls: the first takes the lost device down, the second opens it again.
    mpSound->move();
    EXPECT_FALSE(mpSound->isDeviceEnable()) << c.mName;
    mpSound->move();
    EXPECT_TRUE(mpSound->isDeviceEnable()) << c.mName;
  }
}
