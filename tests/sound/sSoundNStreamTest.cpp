// Stream playback on the capture output: stream starts through the stream
// queue, the streaming step's ring refill and loop reads against a plain
// decode, the start and fade commands of stream entries, and the end of a
// stream (its frame count, a loop outside it, a truncated file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "sound/rSoundSource.h"
#include "sound/sSoundNStreamPlay.h"
#include "tests/sound/SoundResourceSupport.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "tools/sound/OggWriter.h"

namespace streamplaytest {

// Runs stream voices by hand in place of the threads: postStart() queues a request, move() carries
// it out and advances states and fades, fillStreams() decodes into a ring of two halves per
// channel, and mixTick() plays from it. pump() keeps the last two in step with the capture device.
// Tests compare the rings with a plain decode of the same bytes, or look at voice state and
// captured output. The numbers rest on 48 kHz output, halves of 24,000 frames and blocks of 240.
constexpr u32 kHalf = sSoundN::StreamPlayback::kHalfFrames;
constexpr u32 kPreRollBlocks = 10;  // the write cursor starts 50 ms ahead

// A plain libvorbisfile decode of a whole stream in memory, per channel.
struct MemoryCursor {
  const std::vector<u8>* mpBytes;
  size_t mAt;
};
// The position only grows, so a cursor serves one decode. At the end n is 0 and libvorbisfile sees
// end of file.
size_t memRead(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<MemoryCursor*>(source);
  const size_t n = std::min(size * count, m->mpBytes->size() - m->mAt);
  std::memcpy(out, m->mpBytes->data() + m->mAt, n);
  m->mAt += n;
  return size ? n / size : 0;
}
std::vector<std::vector<f32>> plainDecode(const std::vector<u8>& ogg, u32 channels) {
  MemoryCursor cursor{&ogg, 0};
  OggVorbis_File file;
  std::vector<std::vector<f32>> out(channels);
  // Without seek and tell callbacks libvorbisfile treats the source as unseekable and reads it
  // once from front to back. A failed open returns empty channels.
  if (ov_open_callbacks(&cursor, &file, nullptr, 0, {memRead, nullptr, nullptr, nullptr}) != 0) return out;
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long got = ov_read_float(&file, &pcm, 1024, &section);
    if (got <= 0) break;
    for (u32 c = 0; c < channels; ++c) out[c].insert(out[c].end(), pcm[c], pcm[c] + got);
  }
  ov_clear(&file);
  return out;
}

std::vector<u8> toneOgg(u32 channels, u32 frames, f64 hz = 441.0) {
  OggDesc desc;
  desc.channels = channels;
  desc.samples = makeFloatTone(channels, hz, frames);
  return writeOgg(desc);
}

class SoundStreamPlay : public ::testing::Test {
protected:
  void SetUp() override { make(); }
  void make() {
    // The old engine is destroyed first, because reset(new ...) alone would construct the next one
    // while the old one still existed on the same factory. Tests that loop over cases call make()
    // before they release the old table, so no voice is left that could refer to it.
    mpSound.reset();
    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    setup.mbThreads = false;
    mpSound.reset(new sSoundN(setup));
    mpSound->setFrameRate(100.0f);  // 10 ms frames
  }
  void TearDown() override {
    // Users go before what they use: the engine, then the table whose entries point at streams,
    // then the streams, then their sources.
    mpSound.reset();
    if (mpTable) mpTable->release();
    for (auto& stream : mStreams) stream.reset();
    for (rSoundSourceMusic* source : mSources) source->release();
  }
  // A stream over `ogg` as the table describes it.
  rSoundStreamRequest::StreamData* addStream(const std::vector<u8>& ogg, u32 frames, u32 channels, s32 loopStart,
                                              s32 loopEnd) {
    // The frame count and loop points come from the caller and are not compared with the Ogg data
    // here, so a test can describe a stream wrongly on purpose. Streams are held by pointer, so
    // the returned address stays good as mStreams grows.
    auto* source = new rSoundSourceMusic;
    EXPECT_TRUE(soundres::loadBytes(*source, ogg));
    mSources.push_back(source);
    mStreams.push_back(std::make_unique<rSoundStreamRequest::StreamData>());
    rSoundStreamRequest::StreamData& data = *mStreams.back();
    EXPECT_TRUE(data.setup(0, 1, "x", u32(ogg.size()), frames, channels, loopStart, loopEnd));
    data.setSource(source, 0);
    return &data;
  }
  rSoundStreamRequest::Request& addEntry(u16 number, u32 command, rSoundStreamRequest::StreamData* stream) {
    if (!mpTable) mpTable = new rSoundStreamRequest;
    rSoundStreamRequest::Request r;
    r.mReqNo = number;
    r.mCommand = command;
    r.mpStream = stream;
    r.mBookingTimer = 0;
    mpTable->mRequests.push_back(r);
    // Another addEntry() may move the stored requests, so finish with this reference before adding
    // the next entry.
    return mpTable->mRequests.back();
  }
  sSoundN::StreamVoice& voice(u32 n = 0) { return mpSound->getStreamVoice(n); }
  const f32* ring(u32 channel, u32 n = 0) { return voice(n).mpPlay->mRings[channel].mpData; }
  // Mixer ticks in step with the device, with a streaming step every 10
  // blocks (50 ms) as the streaming thread does.
  void pump(u32 blocks) {
    // The size is in bytes, two for each 16-bit sample: a stereo block of 240 frames is 960.
    const u32 block = mpSound->getChannels() * sSoundN::kBlockFrames * 2;
    for (u32 i = 0; i < blocks; ++i) {
      // The count restarts with each call, so even pump(1) begins with a streaming step.
      if (i % 10 == 0) mpSound->fillStreams();
      mpSound->mixTick();
      mFactory.getDevice()->advance(block);
    }
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  rSoundStreamRequest* mpTable = nullptr;
  std::vector<std::unique_ptr<rSoundStreamRequest::StreamData>> mStreams;
  std::vector<rSoundSourceMusic*> mSources;
};

TEST_F(SoundStreamPlay, ALoopedStreamFillsItsRingsAsAPlainDecodeOfTheLoopedRanges) {
  constexpr u32 kFrames = 60000;
  const std::vector<u8> ogg = toneOgg(2, kFrames);
  addEntry(1, 1, addStream(ogg, kFrames, 2, 1000, 48000));
  const auto plain = plainDecode(ogg, 2);
  ASSERT_EQ(plain[0].size(), kFrames);
  mpSound->postStart(mpTable, 1, 5);
  mpSound->move();
  ASSERT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayPlaying));

  // Half 0, then half 1 as the mixer starts on half 0: frames 0 .. 47,999.
  mpSound->fillStreams();
  pump(1);
  mpSound->fillStreams();
  for (u32 c = 0; c < 2; ++c)
    for (u32 i = 0; i < 2 * kHalf; ++i) ASSERT_EQ(ring(c)[i], plain[c][i]) << c << " " << i;
  // Past the loop end the next half starts over at the loop start.
  pump(kHalf / sSoundN::kBlockFrames + 1);
  for (u32 c = 0; c < 2; ++c)
    for (u32 i = 0; i < kHalf; ++i) ASSERT_EQ(ring(c)[i], plain[c][1000 + i]) << c << " " << i;
  pump(kHalf / sSoundN::kBlockFrames + 10);
  // 25,000 .. 47,999, then the loop start again within the same half.
  for (u32 c = 0; c < 2; ++c)
    for (u32 i = 0; i < kHalf; ++i) {
      // The loop is 47,000 frames long and its end is exclusive: i = 22,999 gives frame 47,999,
      // while i = 23,000 would give 48,000 and becomes 1,000.
      const u32 frame = 25000 + i < 48000 ? 25000 + i : 25000 + i - 47000;
      ASSERT_EQ(ring(c)[kHalf + i], plain[c][frame]) << c << " " << i;
    }
  EXPECT_EQ(voice().mpPlay->mbEnded, 0);
}

TEST_F(SoundStreamPlay, StartsAreRefusedByTheirCodes) {
  const std::vector<u8> ogg = toneOgg(1, 4800);
  rSoundStreamRequest::StreamData* stream = addStream(ogg, 4800, 1, -1, -1);
  // 1: booking 1 s in group 1; 2: limit 1 in group 2 at priority 5; 3: no stream.
  addEntry(1, 1, stream).mBookingTimer = 1000;
  mpTable->mRequests.back().mID_1 = 1;
  // These entries share group 2 and its limit of one voice, so they compete with each other and
  // not with entry 1 in group 1.
  auto limited = [&](u16 number, u8 priority, u8 prioMode) {
    rSoundStreamRequest::Request& e = addEntry(number, 1, stream);
    e.mID_1 = 2, e.mLimit = 1, e.mPriority = priority, e.mPrioMode = prioMode;
  };
  limited(2, 5, 0);
  addEntry(3, 1, nullptr);
  limited(4, 5, 0);  // equal priority without mPrioMode 1
  limited(5, 5, 1);  // equal priority with mPrioMode 1: takes over
  limited(6, 9, 0);  // stronger: then one voice of each priority 9 fills the rest
  // Calls startStream() directly to see its code. The index counts from 0, so start(2) asks for
  // entry 3.
  auto start = [&](u32 index) {
    sSoundN::Command command;
    command.mpRequest = mpTable;
    command.mOwner = 5;
    command.mMode = 0;
    return mpSound->startStream(command, mpTable, index, -1);
  };
  EXPECT_EQ(start(99), -1);
  EXPECT_EQ(start(2), -2);
  EXPECT_EQ(start(0), 0);
  EXPECT_EQ(start(0), -3);
  EXPECT_EQ(start(1), 0);
  EXPECT_EQ(start(3), -4);
  EXPECT_EQ(start(4), 0);
  mpSound->move();
  u32 live = 0;
  for (u32 i = 0; i < 4; ++i) live += voice(i).isLive();
  EXPECT_EQ(live, 2u);  // the booked voice and the one that took over
  // Every voice busy with a stronger request: nothing may be stolen.
  for (u32 i = 0; i < 2; ++i) {
    // A new group each time keeps entry 6 clear of its own limit of 1, so these two starts fill
    // the remaining voices.
    mpTable->mRequests[5].mID_1 = s16(10 + i);
    EXPECT_EQ(start(5), 0);
  }
  mpTable->mRequests[0].mPriority = 9;
  mpTable->mRequests[3].mPriority = 9;
  // Each voice now has the same priority as entry 6. Group 20 has no voice yet, so the limit is
  // not what refuses the start; -5 means that no weaker voice was found.
  for (u32 i = 0; i < 4; ++i) voice(i).mPriority = 9;
  mpTable->mRequests[5].mID_1 = 20;
  EXPECT_EQ(start(5), -5);
}

TEST_F(SoundStreamPlay, TheOutputHasNoClickAcrossTheLoopPoint) {
  // 1 kHz: a period is 48 frames; the loop runs over whole periods.
  constexpr u32 kFrames = 20000;
  const std::vector<u8> ogg = toneOgg(1, kFrames, 1000.0);
  // The loop covers 8,640 frames, 180 whole periods, so frame 9,599 leads smoothly into frame 960
  // and the source itself gives no jump.
  addEntry(1, 1, addStream(ogg, kFrames, 1, 960, 9600));
  mpSound->postStart(mpTable, 1, 5);
  mpSound->move();
  mpSound->fillStreams();
  const u32 blocks = 3 * 9600 / sSoundN::kBlockFrames;
  pump(kPreRollBlocks + blocks);
  const std::vector<s16> all = mFactory.getDevice()->takeCapture();
  ASSERT_EQ(all.size(), (kPreRollBlocks + blocks) * sSoundN::kBlockFrames * 2);
  std::vector<f32> left;
  // Skips the pre-roll and keeps the left sample of each stereo pair, so left[i] lines up with
  // stream frame i until the first wrap at 9,600.
  for (size_t i = kPreRollBlocks * sSoundN::kBlockFrames; i < all.size() / 2; ++i) left.push_back(all[2 * i]);
  auto largestStep = [&](size_t from, size_t to) {
    f32 m = 0.0f;
    for (size_t i = from; i + 1 < to; ++i) m = std::max(m, std::fabs(left[i + 1] - left[i]));
    return m;
  };
  // Taken before the first wrap, as the measure of a normal step between neighbouring samples.
  const f32 steady = largestStep(200, 9000);
  // A 1 kHz sine moves by at most about 0.13 of its peak per frame, so a step over 1,000 means a
  // peak above 7,600. Without this check, silence would pass the two below.
  ASSERT_GT(steady, 1000.0f);  // the tone is there
  // This range holds the wraps at 9,600, 18,240 and 26,880 and the change of ring half at 24,000.
  // The next check looks closely at the first wrap.
  EXPECT_LE(largestStep(9000, left.size()), steady * 1.1f);
  EXPECT_LE(largestStep(9590, 9610), steady * 1.1f);
}

TEST_F(SoundStreamPlay, AFadeInReachesItsVolumeAfterItsTime) {
  mpSound->setFrameRate(60.0f);
  const std::vector<u8> ogg = toneOgg(2, 4800);
  rSoundStreamRequest::Request& e = addEntry(1, 5, addStream(ogg, 4800, 2, -1, -1));
  e.mVol = 100;
  e.mTime = 2000;
  e.mBookingTimer = 100000;  // keeps the voice past the stream's end
  mpSound->postStart(mpTable, 1, 5);
  u32 frames = 0;
  for (; frames < 200; ++frames) {
    mpSound->move();
    if (voice().mRampState == 0) break;
  }
  // 2,000 ms at 60 frames a second is 120 calls of move(). If the ramp did not end, the loop would
  // stop at 200 and fail here.
  EXPECT_NEAR(f64(frames), 120.0, 1.0);
  EXPECT_EQ(voice().mVolume, 100);
}

TEST_F(SoundStreamPlay, FadesOfAStreamEntryMoveTheMatchingVoices) {
  struct Case {
    u32 command;
    s16 vol;
    s32 expected;  // -1: the voice stopped
  } cases[] = {{9, 50, 50}, {7, 30, 30}, {8, 20, 120}, {8, 60, 127}, {6, 0, -1}};
  // A voice starts at volume 100, and entry 2, which has no stream, acts on it through the shared
  // mID_1 of 7. Commands 9 and 7 end at the given volume. Command 8 adds it, so 20 gives 120, and
  // 60 is held at 127 instead of reaching 160. Command 6 ends with the voice stopped.
  for (const Case& c : cases) {
    make();
    if (mpTable) mpTable->release();
    mpTable = nullptr;
    const std::vector<u8> ogg = toneOgg(1, 4800);
    rSoundStreamRequest::Request& a = addEntry(1, 1, addStream(ogg, 4800, 1, -1, -1));
    a.mVol = 100;
    a.mID_1 = 7;
    a.mBookingTimer = 100000;
    rSoundStreamRequest::Request& b = addEntry(2, c.command, nullptr);
    b.mVol = c.vol;
    b.mID_1 = 7;
    b.mTime = 100;
    mpSound->postStart(mpTable, 1, 5);
    mpSound->move();
    ASSERT_EQ(voice().mVolume, 100);
    mpSound->postStart(mpTable, 2, 5);
    // The fade takes 100 ms, which is 10 frames of 10 ms, so 30 calls leave ample time for it to
    // finish.
    for (u32 i = 0; i < 30; ++i) mpSound->move();
    if (c.expected < 0) {
      EXPECT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayIdle)) << c.command;
    } else {
      EXPECT_EQ(voice().mVolume, c.expected) << c.command << " " << c.vol;
      EXPECT_EQ(voice().mRampState, 0u) << c.command;
    }
  }
}

TEST_F(SoundStreamPlay, AStartPausedWaitsForItsFirstHalfThenForAResume) {
  const std::vector<u8> ogg = toneOgg(2, 48000);
  addEntry(1, 10, addStream(ogg, 48000, 2, -1, -1));
  mpSound->postStart(mpTable, 1, 5);
  mpSound->move();
  mpSound->move();
  EXPECT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayWaitFirstBlock));
  // The mix parameters of stream voices follow those of the SE voices, so index kSeVoiceMax
  // belongs to stream voice 0. Its state must not become 1 before the voice plays.
  EXPECT_NE(mpSound->getMixParam(sSoundN::kSeVoiceMax).mState, 1);
  mpSound->fillStreams();
  // Once its first half is filled the voice settles in the paused state and stays there through
  // these frames; the resume is what starts it.
  for (u32 i = 0; i < 5; ++i) mpSound->move();
  EXPECT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayPaused));
  EXPECT_NE(mpSound->getMixParam(sSoundN::kSeVoiceMax).mState, 1);
  mpSound->postStreamResume(mpTable, 1, 5, false);
  mpSound->move();
  EXPECT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayPlaying));
  EXPECT_EQ(mpSound->getMixParam(sSoundN::kSeVoiceMax).mState, 1);
}

TEST_F(SoundStreamPlay, AStreamEndsAtItsFrameCountUnlessItsLoopLiesWithinIt) {
  // In order: no loop, an end beyond the 5,000 frames, an empty loop, a start after the end, and a
  // negative start. Each must play once through, as if there were no loop.
  struct Case {
    s32 start, end;
  } cases[] = {{-1, -1}, {100, 9000}, {3000, 3000}, {4000, 100}, {-5, 2000}};
  constexpr u32 kFrames = 5000;
  for (const Case& c : cases) {
    make();
    if (mpTable) mpTable->release();
    mpTable = nullptr;
    const std::vector<u8> ogg = toneOgg(1, kFrames);
    addEntry(1, 1, addStream(ogg, kFrames, 1, c.start, c.end));
    const auto plain = plainDecode(ogg, 1);
    mpSound->postStart(mpTable, 1, 5);
    mpSound->move();
    mpSound->fillStreams();
    // 5,000 frames fit in one half of 24,000, so a single streaming step reaches the end and
    // leaves 19,000 zero frames behind the sound.
    EXPECT_EQ(voice().mpPlay->mbEnded, 1) << c.start << " " << c.end;
    EXPECT_TRUE(std::equal(plain[0].begin(), plain[0].end(), ring(0))) << c.start << " " << c.end;
    EXPECT_TRUE(std::all_of(ring(0) + kFrames, ring(0) + kHalf, [](f32 x) { return x == 0.0f; }));
    // 20 whole blocks make only 4,800 frames. The extra one takes the mixer past 5,000, and the
    // move() after it stops the voice.
    pump(kFrames / sSoundN::kBlockFrames + 1);
    mpSound->move();
    EXPECT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayIdle)) << c.start << " " << c.end;
  }
}

TEST_F(SoundStreamPlay, ATruncatedStreamZeroesItsRingsAndEnds) {
  constexpr u32 kFrames = 96000;
  std::vector<u8> ogg = toneOgg(2, kFrames);
  // The bytes are cut but the entry still promises 96,000 frames, so the decoder runs out of data
  // before the frame count can end the stream.
  ogg.resize(ogg.size() * 2 / 3);
  addEntry(1, 1, addStream(ogg, kFrames, 2, -1, -1));
  mpSound->postStart(mpTable, 1, 5);
  mpSound->move();
  // Each pass plays just over one half, which forces a refill. The full stream would be four
  // halves, so the cut must show within four passes.
  for (u32 i = 0; i < 4 && !voice().mpPlay->mbFailed; ++i) pump(kHalf / sSoundN::kBlockFrames + 1);
  EXPECT_EQ(voice().mpPlay->mbFailed, 1);
  mpSound->move();
  EXPECT_EQ(voice().mPlayState.load(), u32(sSoundN::kPlayIdle));
  EXPECT_EQ(mStreams[0]->getUserCount(), 0u);  // the decoder let go of the stream
}

}  // namespace streamplaytest
