// The headless sound output: what it reports, how each call fails on demand,
// and the capture of what its buffer played.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/audio/CaptureAudioDevice.h"

using audio::CaptureDevice;
using audio::CaptureFactory;
using audio::CaptureSetup;
using u32 = os::u32;
using s16 = os::s16;

namespace {

// A device with a stereo buffer of `bytes`, made by `factory`.
std::unique_ptr<audio::Device> makeStereo(CaptureFactory& factory, u32 bytes) {
  // createDevice hands over a raw pointer that the caller owns, so it goes straight into a
  // unique_ptr.
  std::unique_ptr<audio::Device> device(factory.createDevice());
  EXPECT_NE(device, nullptr);
  // The last argument asks for global focus, which the device later reports through isGlobalFocus.
  EXPECT_TRUE(device->createBuffer(2, bytes, true));
  return device;
}

// Offset is in bytes, but count is in single 16-bit samples, not frames: 8 samples are 16 bytes,
// or four stereo frames. A failed ASSERT leaves only this helper, and the calling test carries on.
void writeFrames(audio::Device& device, u32 offset, const s16* samples, u32 count) {
  void* region = nullptr;
  ASSERT_TRUE(device.lock(offset, count * 2, &region));
  std::memcpy(region, samples, count * 2);
  // Each lock is paired with an unlock of the same size, since the device lends out one region at
  // a time.
  ASSERT_TRUE(device.unlock(region, count * 2));
}

}  // namespace

TEST(CaptureAudioDevice, ReportsTheSetupAndTracksTheLiveDevice) {
  CaptureFactory factory;
  // Taking one bit out of the required set shows that the reported caps come from the setup and
  // are not a fixed answer.
  factory.mSetup.mCaps = audio::kCapsRequired & ~audio::kCapsSecondaryMono;
  factory.mSetup.mSpeakerConfig = audio::kSpeaker5Point1;
  std::unique_ptr<audio::Device> device(factory.createDevice());
  ASSERT_NE(device, nullptr);
  // The factory's pointer only observes the device. The unique_ptr owns it, so the pointer must
  // not be deleted or used after the reset below.
  EXPECT_EQ(factory.getDevice(), device.get());
  audio::Caps caps;
  ASSERT_TRUE(device->getCaps(&caps));
  EXPECT_EQ(caps.mFlags, audio::kCapsRequired & ~audio::kCapsSecondaryMono);
  u32 speakers = 0;
  ASSERT_TRUE(device->getSpeakerConfig(&speakers));
  EXPECT_EQ(speakers, audio::kSpeaker5Point1);
  ASSERT_TRUE(device->setPrimaryFormat(6));
  ASSERT_TRUE(device->createBuffer(6, 288000, true));
  EXPECT_EQ(factory.getDevice()->getChannels(), 6u);
  EXPECT_EQ(factory.getDevice()->getPrimaryChannels(), 6u);
  EXPECT_TRUE(factory.getDevice()->isGlobalFocus());
  // The arguments are the ones that just worked, so the refusal can only come from the buffer that
  // already exists.
  EXPECT_FALSE(device->createBuffer(6, 288000, true));
  device.reset();
  EXPECT_EQ(factory.getDevice(), nullptr);
  // The count is a running total of creations and does not drop when a device is deleted.
  EXPECT_EQ(factory.getCreateCount(), 1u);
}

// Each row pairs one failure bit with the call it should break. The lambdas capture nothing, which
// lets them convert to the plain function pointer type.
TEST(CaptureAudioDevice, EveryCallFailsOnDemand) {
  using Call = bool (*)(audio::Device&);
  struct Case {
    u32 mFail;
    Call mCall;
    const char* mName;
  } cases[] = {
      {CaptureSetup::kFailCaps,
       [](audio::Device& d) {
         audio::Caps c;
         return d.getCaps(&c);
       },
       "caps"},
      {CaptureSetup::kFailSpeakerConfig,
       [](audio::Device& d) {
         u32 v;
         return d.getSpeakerConfig(&v);
       },
       "speakers"},
      {CaptureSetup::kFailPrimaryFormat, [](audio::Device& d) { return d.setPrimaryFormat(2); }, "format"},
      {CaptureSetup::kFailPlay, [](audio::Device& d) { return d.play(); }, "play"},
      {CaptureSetup::kFailStop, [](audio::Device& d) { return d.stop(); }, "stop"},
      {CaptureSetup::kFailStatus,
       [](audio::Device& d) {
         u32 v;
         return d.getStatus(&v);
       },
       "status"},
      {CaptureSetup::kFailCursor,
       [](audio::Device& d) {
         u32 v;
         return d.getPlayCursor(&v);
       },
       "cursor"},
      {CaptureSetup::kFailLock,
       [](audio::Device& d) {
         void* p;
         return d.lock(0, 4, &p);
       },
       "lock"},
      {CaptureSetup::kFailRestore, [](audio::Device& d) { return d.restore(); }, "restore"},
  };
  for (const Case& c : cases) {
    // A fresh factory and device for each row keep a started playback or a held lock from leaking
    // into the next one.
    CaptureFactory factory;
    std::unique_ptr<audio::Device> device = makeStereo(factory, 96000);
    EXPECT_TRUE(c.mCall(*device)) << c.mName;
    // The bit is set after the device exists, so the device has to consult the factory's current
    // setup at the time of the call, not a copy taken at creation.
    factory.mSetup.mFail = c.mFail;
    EXPECT_FALSE(c.mCall(*device)) << c.mName;
  }
  // These two cases do not fit the table: makeStereo has already made the device and its single
  // buffer, so another createBuffer would be refused whatever the bit says.
  CaptureFactory factory;
  factory.mSetup.mFail = CaptureSetup::kFailBuffer;
  std::unique_ptr<audio::Device> device(factory.createDevice());
  EXPECT_FALSE(device->createBuffer(2, 96000, false));
  // Plain assignment replaces the buffer bit, leaving creation as the one thing that fails.
  factory.mSetup.mFail = CaptureSetup::kFailCreate;
  EXPECT_EQ(factory.createDevice(), nullptr);
}

TEST(CaptureAudioDevice, AdvancePlaysFromTheCursorAndWraps) {
  CaptureFactory factory;
  std::unique_ptr<audio::Device> device = makeStereo(factory, 16);  // four stereo frames
  CaptureDevice* capture = factory.getDevice();
  // The last frame holds both 16-bit extremes, so any scaling or clipping on the way to the
  // capture would show.
  const s16 samples[8] = {1, -1, 2, -2, 3, -3, 32767, -32768};
  writeFrames(*device, 0, samples, 8);
  capture->advance(8);  // stopped: nothing moves
  EXPECT_TRUE(capture->takeCapture().empty());

  ASSERT_TRUE(device->play());
  // Twelve bytes are three whole frames, so six samples are captured and the cursor stops at byte
  // 12.
  capture->advance(12);
  u32 cursor = 0;
  ASSERT_TRUE(device->getPlayCursor(&cursor));
  EXPECT_EQ(cursor, 12u);
  // Ten bytes round down to 8. The frame at byte 12 plays, then the one at byte 0, and the cursor
  // ends at (12 + 8) % 16 = 4.
  capture->advance(10);  // 2.5 frames: whole frames only, across the end of the buffer
  ASSERT_TRUE(device->getPlayCursor(&cursor));
  EXPECT_EQ(cursor, 4u);
  const std::vector<s16> expected = {1, -1, 2, -2, 3, -3, 32767, -32768, 1, -1};
  // The capture gathers across both advances, 6 + 4 samples, until it is taken; taking it also
  // empties it.
  EXPECT_EQ(capture->takeCapture(), expected);
  EXPECT_TRUE(capture->takeCapture().empty());
}

TEST(CaptureAudioDevice, ALostBufferRefusesUntilRestored) {
  CaptureFactory factory;
  std::unique_ptr<audio::Device> device = makeStereo(factory, 96000);
  CaptureDevice* capture = factory.getDevice();
  ASSERT_TRUE(device->play());
  capture->loseBuffer();
  u32 status = 0;
  ASSERT_TRUE(device->getStatus(&status));
  // An exact comparison, not a bit test: losing the buffer must also clear the playing state set
  // just before.
  EXPECT_EQ(status, audio::kStatusBufferLost);
  void* region = nullptr;
  EXPECT_FALSE(device->lock(0, 960, &region));
  EXPECT_FALSE(device->play());
  capture->advance(960);
  EXPECT_TRUE(capture->takeCapture().empty());
  ASSERT_TRUE(device->restore());
  ASSERT_TRUE(device->getStatus(&status));
  // Restoring does not resume playback. The buffer comes back stopped and needs a new play call.
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(device->lock(0, 960, &region));
  // Bytes 960 to 1919 do not overlap the region already out, so the refusal is about the number of
  // locks, not their ranges.
  EXPECT_FALSE(device->lock(960, 960, &region));  // one region at a time
  EXPECT_TRUE(device->unlock(region, 960));
  EXPECT_FALSE(device->unlock(region, 960));
}
