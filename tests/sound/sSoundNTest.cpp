// The sound system's output device, settings and their limits, reset and
// reconfiguration, and the device's loss and return.
#include <cmath>
#include <cstring>

#include "core/app/sApp.h"
#include "core/object/ZePropertyList.h"
#include "tests/core/app/AppTestSupport.h"
#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;
using audio::CaptureSetup;

using SoundSystem = SoundFixture;

// The sizes follow from 16-bit stereo at 48,000 frames a second, which is 192,000 bytes: half a
// second takes 96,000, and a write cursor 50 ms ahead stands at 9,600.
TEST_F(SoundSystem, StereoOutputIsHalfASecondWithTheWriteCursor50msAhead) {
  EXPECT_TRUE(mpSound->isDeviceEnable());
  EXPECT_EQ(mpSound->getChannels(), 2u);
  EXPECT_EQ(mpSound->getBufferSize(), 96000u);
  EXPECT_EQ(mpSound->getWritePos(), 9600u);
  audio::CaptureDevice* device = mFactory.getDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getBufferSize(), 96000u);
  EXPECT_EQ(device->getPrimaryChannels(), 2u);
  EXPECT_TRUE(device->isGlobalFocus());
  EXPECT_TRUE(device->isPlaying());
  EXPECT_EQ(sSoundN::get(), mpSound.get());
  EXPECT_EQ(mpSound->mSeVoiceNum, 128u);
  EXPECT_EQ(mpSound->mStreamVoiceNum, 4u);
  EXPECT_EQ(mpSound->mReverbQuality, 2u);
}

// Each row rebuilds the system with one speaker setting. Quad and surround layouts get six
// channels too, so there are just two output shapes; a low byte that names none of the six-channel
// layouts, such as 0x0A, gives stereo.
TEST_F(SoundSystem, SpeakerLayoutPicksTwoOrSixChannels) {
  struct Case {
    u32 mConfig;
    bool mbFails;
    u32 mChannels;
  } cases[] = {
      {audio::kSpeakerDirectOut, false, 2},
      {audio::kSpeakerHeadphone, false, 2},
      {audio::kSpeakerMono, false, 2},
      {audio::kSpeakerQuad, false, 6},
      {audio::kSpeakerStereo, false, 2},
      {audio::kSpeakerSurround, false, 6},
      {audio::kSpeaker5Point1, false, 6},
      {audio::kSpeaker7Point1, false, 6},
      {audio::kSpeaker7Point1Surround, false, 6},
      {audio::kSpeaker5Point1Surround, false, 6},
      {0x0A, false, 2},
      {0x1006, false, 6},                 // only the low byte names the layout
      {audio::kSpeaker5Point1, true, 2},  // no answer: stereo
  };
  for (const Case& c : cases) {
    // The setup has to be in place before make(), because the layout is chosen while the system
    // starts and the checks read the result at once.
    mFactory.mSetup.mSpeakerConfig = c.mConfig;
    mFactory.mSetup.mFail = c.mbFails ? u32(CaptureSetup::kFailSpeakerConfig) : 0u;
    make();
    EXPECT_EQ(mpSound->getChannels(), c.mChannels) << c.mConfig;
    // One channel takes 96,000 bytes a second, so 48,000 is half a second of it and 4,800 is 50
    // ms. Six channels give 288,000 and 28,800: the bytes grow with the layout, the times do not.
    EXPECT_EQ(mpSound->getBufferSize(), c.mChannels * 48000) << c.mConfig;
    EXPECT_EQ(mpSound->getWritePos(), c.mChannels * 4800) << c.mConfig;
    ASSERT_NE(mFactory.getDevice(), nullptr);
    // Six channels go out as FL, FR, FC, LFE, BL, BR (mask 0x3F).
    EXPECT_EQ(mFactory.getDevice()->getPrimaryChannels(), c.mChannels) << c.mConfig;
    EXPECT_EQ(mFactory.getDevice()->getChannels(), c.mChannels) << c.mConfig;
  }
  EXPECT_EQ(audio::kChannelMask6, 0x3Fu);
}

// The first five rows clear one required capability each, which shows that a single gap is enough
// to refuse the device. The other four offer the full set and fail at one step of opening. Either
// way the system comes up silent, keeps its voice states working and opens the device later by
// itself.
TEST_F(SoundSystem, WithoutAUsableDeviceItRunsSilentAndRetriesAfterTheWait) {
  struct Case {
    u32 mCaps;
    u32 mFail;
    const char* mName;
  } cases[] = {
      {audio::kCapsRequired & ~audio::kCapsPrimaryStereo, 0, "no primary stereo"},
      {audio::kCapsRequired & ~audio::kCapsPrimary16Bit, 0, "no primary 16-bit"},
      {audio::kCapsRequired & ~audio::kCapsSecondaryMono, 0, "no secondary mono"},
      {audio::kCapsRequired & ~audio::kCapsSecondaryStereo, 0, "no secondary stereo"},
      {audio::kCapsRequired & ~audio::kCapsSecondary16Bit, 0, "no secondary 16-bit"},
      {audio::kCapsRequired, CaptureSetup::kFailCreate, "no device"},
      {audio::kCapsRequired, CaptureSetup::kFailCaps, "caps fail"},
      {audio::kCapsRequired, CaptureSetup::kFailPrimaryFormat, "format fails"},
      {audio::kCapsRequired, CaptureSetup::kFailBuffer, "buffer fails"},
  };
  SinkCapture sink;
  cResource* request = makeResource();
  for (const Case& c : cases) {
    mFactory.mSetup.mCaps = c.mCaps;
    mFactory.mSetup.mFail = c.mFail;
    make();
    EXPECT_FALSE(mpSound->isDeviceEnable()) << c.mName;
    EXPECT_EQ(mFactory.getDevice(), nullptr) << c.mName;
    // Taking the warnings also empties the sink, so the later comparison with an empty string
    // covers just the frames after this point, the successful retry included.
    EXPECT_EQ(sinkLineCount(sink.takeWarnings()), 1) << c.mName;
    // Capabilities read from a device that failed later stay on show.
    const bool capsRead = c.mFail == CaptureSetup::kFailPrimaryFormat || c.mFail == CaptureSetup::kFailBuffer;
    // Flags stay only for a device that passed the capability check. One turned down for a cleared
    // bit shows 0, the same as one whose capabilities could not be read.
    EXPECT_EQ(mpSound->mCaps.mFlags, capsRead ? audio::kCapsRequired : 0u) << c.mName;
    // Voices and request states work without output.
    playSe(3, request, 7, 1);
    EXPECT_EQ(mpSound->isRequestActive(request, 7, 1), 1) << c.mName;
    // The count is taken after make(), so the failed first attempt is already in it. The wait runs
    // from that attempt: a frame straight away and another 1 ms short of kDeviceRetryMs must not
    // create anything.
    const u32 made = mFactory.getCreateCount();
    mpSound->move();
    mClock.advance(u64(sSoundN::kDeviceRetryMs - 1) * 1000000);
    mpSound->move();
    EXPECT_EQ(mFactory.getCreateCount(), made) << c.mName;
    // Once the device is good, the first frame after the wait opens it and starts output.
    mFactory.mSetup.mCaps = audio::kCapsRequired;
    mFactory.mSetup.mFail = 0;
    // The clock counts in nanoseconds, so this is the one millisecond that was held back, and the
    // wait is now exactly over.
    mClock.advance(1000000);
    mpSound->move();
    EXPECT_TRUE(mpSound->isDeviceEnable()) << c.mName;
    ASSERT_NE(mFactory.getDevice(), nullptr) << c.mName;
    EXPECT_TRUE(mFactory.getDevice()->isPlaying()) << c.mName;
    EXPECT_EQ(mpSound->getWritePos(), 9600u) << c.mName;
    EXPECT_EQ(sink.takeWarnings(), "") << c.mName;
    // The voice started above still holds a reference to the request. Taking the system down gives
    // it back, and the count of 1 after the loop relies on that.
    mpSound.reset();
  }
  EXPECT_EQ(refCount(request), 1);
  request->release();
}

// A machine without sound: a minute of 10 ms frames tells it once and tries
// every few seconds; an announced device is tried at the next frame.
TEST_F(SoundSystem, AMissingDeviceIsToldOnceAndTriedEveryFewSeconds) {
  SinkCapture sink;
  mFactory.mSetup.mFail = CaptureSetup::kFailBuffer;
  make();
  const u32 afterStart = mFactory.getCreateCount();
  // The bound is inclusive so that the last move() sees the clock at exactly 60,000 ms; a retry
  // due at that moment still counts.
  for (u32 frame = 0; frame <= 6000; ++frame) {
    mpSound->move();
    mClock.advance(10 * 1000000ull);
  }
  EXPECT_EQ(mFactory.getCreateCount() - afterStart, 60000 / sSoundN::kDeviceRetryMs);
  const std::string told = sink.takeWarnings();
  EXPECT_EQ(sinkLineCount(told), 1) << told;
  EXPECT_NE(told.find("no sound device"), std::string::npos) << told;
  EXPECT_NE(told.find("set to fail"), std::string::npos) << told;  // the device layer's reason

  const u32 beforeAdded = mFactory.getCreateCount();
  // An announcement skips the wait but is good for one attempt: the first frame uses it up, and
  // the second, with the clock unmoved, creates nothing.
  mFactory.mbDeviceAdded = true;
  mpSound->move();
  EXPECT_EQ(mFactory.getCreateCount(), beforeAdded + 1);
  mpSound->move();
  EXPECT_EQ(mFactory.getCreateCount(), beforeAdded + 1);

  // A device that comes and goes again is told again, once.
  mFactory.mSetup.mFail = 0;
  mFactory.mbDeviceAdded = true;
  mpSound->move();
  ASSERT_TRUE(mpSound->isDeviceEnable());
  // Both failures are needed: kFailStatus lets mixTick() notice the loss, and kFailCreate keeps
  // the frames that follow from opening the device again.
  mFactory.mSetup.mFail = CaptureSetup::kFailStatus | CaptureSetup::kFailCreate;
  mpSound->mixTick();
  for (u32 frame = 0; frame < 100; ++frame) mpSound->move();
  EXPECT_FALSE(mpSound->isDeviceEnable());
  // The sink was last emptied before the announced attempt, so a single line here also shows that
  // neither that failed attempt nor the successful opening gave a warning.
  EXPECT_EQ(sinkLineCount(sink.takeWarnings()), 1);
  EXPECT_EQ(sink.takeErrors(), "");
}

// A loss is handled in three calls: mixTick() just marks it, the next move() releases the device,
// and the move() after that creates a new one. The clock is not advanced, so the first attempt
// after a loss does not wait for the retry time.
TEST_F(SoundSystem, ALostDeviceIsReleasedAtTheNextFrameThenRemade) {
  mpSound->mixTick();
  EXPECT_TRUE(mpSound->isDeviceEnable());
  mFactory.mSetup.mFail = CaptureSetup::kFailStatus;
  mpSound->mixTick();  // the status call fails: the device is lost
  EXPECT_TRUE(mpSound->isDeviceEnable());
  mFactory.mSetup.mFail = 0;
  mpSound->move();
  EXPECT_FALSE(mpSound->isDeviceEnable());
  EXPECT_EQ(mFactory.getDevice(), nullptr);
  EXPECT_EQ(mFactory.getCreateCount(), 1u);
  mpSound->move();
  EXPECT_TRUE(mpSound->isDeviceEnable());
  EXPECT_EQ(mFactory.getCreateCount(), 2u);
  EXPECT_TRUE(mFactory.getDevice()->isPlaying());
}

TEST_F(SoundSystem, ALostBufferIsRestoredZeroedAndRestartedAt4800) {
  audio::CaptureDevice* device = mFactory.getDevice();
  void* region = nullptr;
  ASSERT_TRUE(device->lock(0, 960, &region));
  // Silence would look the same before and after a restore, so the start of the buffer gets a
  // non-zero pattern first. The 960 bytes are 5 ms of 16-bit stereo, as much as one tick writes.
  std::memset(region, 0x5A, 960);
  ASSERT_TRUE(device->unlock(region, 960));
  device->loseBuffer();
  mpSound->mixTick();  // sees the loss: restore pending
  EXPECT_EQ(device->getRestoreCount(), 0u);
  mFactory.mSetup.mFail = CaptureSetup::kFailRestore;
  mpSound->mixTick();  // a failed restore is tried again
  // The device counts attempts, failed ones too, so this reads 1 now and 2 after the tick that
  // succeeds.
  EXPECT_EQ(device->getRestoreCount(), 1u);
  EXPECT_FALSE(device->isPlaying());
  mFactory.mSetup.mFail = 0;
  mpSound->mixTick();
  EXPECT_EQ(device->getRestoreCount(), 2u);
  EXPECT_TRUE(device->isPlaying());
  // After a restore the cursor starts 4,800 bytes ahead, 25 ms, and not at the 9,600 of a fresh
  // start. The same tick then writes its block, which gives 5,760.
  EXPECT_EQ(mpSound->getWritePos(), 4800u + 960u);  // the first block after the restore went to 4,800
  const std::vector<u8> buffer = device->getBuffer();
  // No voice is playing, so the block just mixed is silence as well, and any byte other than 0
  // would be left over from the pattern.
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), std::ptrdiff_t(buffer.size()));
  EXPECT_TRUE(mpSound->isDeviceEnable());
}

// A number past its limit is pulled to the nearest bound, so a caller has to read back what was
// kept. The listening index differs: 4 is ignored and the earlier 3 stays.
TEST_F(SoundSystem, SettersKeepTheirLimits) {
  mpSound->setSeVoiceNum(200);
  EXPECT_EQ(mpSound->mSeVoiceNum, 128u);
  mpSound->setSeVoiceNum(64);
  EXPECT_EQ(mpSound->mSeVoiceNum, 64u);
  mpSound->setStreamVoiceNum(9);
  EXPECT_EQ(mpSound->mStreamVoiceNum, 8u);
  mpSound->setMasterVolume(sSoundN::kCategorySe, 300);
  EXPECT_EQ(mpSound->getMasterVolume(sSoundN::kCategorySe), 127u);
  mpSound->setMasterVolume(sSoundN::kCategoryVoice, 40);
  EXPECT_EQ(mpSound->getMasterVolume(sSoundN::kCategoryVoice), 40u);
  mpSound->setFastFadeTime(5000);
  EXPECT_EQ(mpSound->mFastFadeTime, 1000u);
  mpSound->setDopplerMasterScaler(-1.0f);
  EXPECT_EQ(mpSound->mDopplerMasterScaler, 0.0f);
  mpSound->setDopplerMasterScaler(2.0f);
  EXPECT_EQ(mpSound->mDopplerMasterScaler, 1.0f);
  // NaN compares false with everything, so an ordinary pair of limit checks can let it through. It
  // has to end as 0, or it would spread into each product it enters.
  mpSound->setDopplerMasterScaler(std::nanf(""));
  EXPECT_EQ(mpSound->mDopplerMasterScaler, 0.0f);
  mpSound->setActiveListeningIndex(3);
  mpSound->setActiveListeningIndex(4);
  EXPECT_EQ(mpSound->mActiveListeningIndex, 3u);
  // The first three arguments are the effect voices, the stream voices and the reverb quality, and
  // a quality of 7 is held to 3. The fourth switches the category equalisers.
  mpSound->reconfigure(16, 2, 7, false, true, true);
  EXPECT_EQ(mpSound->mReverbQuality, 3u);
  EXPECT_EQ(mpSound->mSeVoiceNum, 16u);
  EXPECT_EQ(mpSound->mStreamVoiceNum, 2u);
  EXPECT_FALSE(mpSound->mbCategoryEQ);
}

TEST_F(SoundSystem, SettingsFileValuesOutsideTheRangeAreRefused) {
  // The system is taken down and made again so that it starts with the settings object already
  // there; the items looked up below then act on the new system.
  mpSound.reset();
  sApp app(0);
  make();
  const s32 index = app.findItem("SeVoiceNum", sApp::kGroupSounds);
  ASSERT_GE(index, 0);
  sApp::Item* voices = app.getItem(u32(index));
  // Text outside the range is refused and the old value stays, whereas setSeVoiceNum() pulls a
  // number that is too large down to 128.
  EXPECT_FALSE(voices->setText("8"));
  EXPECT_EQ(mpSound->mSeVoiceNum, 128u);
  EXPECT_FALSE(voices->setText("129"));
  EXPECT_TRUE(voices->setText("32"));
  EXPECT_EQ(mpSound->mSeVoiceNum, 32u);
  EXPECT_EQ(voices->getText(), "32");

  sApp::Item* quality = app.getItem(u32(app.findItem("ReverbQuality", sApp::kGroupSounds)));
  EXPECT_TRUE(quality->setText("LOW"));
  // The voice count and the quality take effect as soon as their text is set, with no frame in
  // between. A refused name leaves the last good value.
  EXPECT_EQ(mpSound->mReverbQuality, 1u);
  EXPECT_FALSE(quality->setText("ULTRA"));
  EXPECT_EQ(mpSound->mReverbQuality, 1u);

  sApp::Item* eq = app.getItem(u32(app.findItem("CategoryEQ", sApp::kGroupSounds)));
  EXPECT_TRUE(eq->setText("off"));
  mpSound->move();  // the switch applies at the next frame
  EXPECT_FALSE(mpSound->mbCategoryEQ);
  mpSound.reset();  // before the settings go
}

TEST_F(SoundSystem, ReconfigureKeepsSetsAndEnvironmentsAndStopsEveryVoice) {
  cResource* curves = makeResource();
  cResource* directional = makeResource();
  cResource* request = makeResource();
  mpSound->setCurveSet(curves);
  mpSound->setDirectionalSet(directional);
  EXPECT_EQ(refCount(curves), 2);
  sSoundN::ReverbParam zone;
  zone.mSlot = 2;
  zone.mDecayTime = 3.5f;
  u32 words[14];
  // The record goes over as 14 words of 4 bytes. Its slot travels inside it, so mSlot = 2 decides
  // which environment changes, and slot 1 stays unset with a kind of -1.
  std::memcpy(words, &zone, sizeof(words));
  mpSound->applyDspSetting(words);
  EXPECT_EQ(mpSound->getEnvironment(2).mDecayTime, 3.5f);
  EXPECT_EQ(mpSound->getEnvironment(0).mDecayTime, 1.0f);  // the default of the listener's own slot
  EXPECT_EQ(mpSound->getEnvironment(1).mKind, -1);
  playSe(0, request, 1, 0);
  playSe(127, request, 2, 0);
  // Neither voice plays number 5, but the queued command holds a reference of its own. No move()
  // runs before the count, so it is 4: the test's own, one for each of the two voices and one for
  // the command.
  mpSound->postStopSe(request, 5, 0, false);
  EXPECT_EQ(refCount(request), 4);
  EXPECT_EQ(mpSound->getMixParam(127).mState, 1);

  // The sets must come through with their counts still at 2, neither released nor held twice. The
  // voices and the queued stop give theirs back, which takes the request from 4 to 1.
  mpSound->reconfigure(128, 4, 1, true, true, true);
  EXPECT_EQ(mpSound->getCurveSet(), curves);
  EXPECT_EQ(mpSound->getDirectionalSet(), directional);
  EXPECT_EQ(refCount(curves), 2);
  EXPECT_EQ(refCount(directional), 2);
  EXPECT_EQ(mpSound->getEnvironment(2).mDecayTime, 3.5f);
  EXPECT_EQ(mpSound->getEnvironment(1).mKind, -1);
  EXPECT_EQ(mpSound->isRequestActive(request, sSoundN::kAny, sSoundN::kAnyOwner), 0);
  EXPECT_EQ(mpSound->getMixParam(127).mState, 0);
  EXPECT_EQ(mpSound->getSeQueueCount(), 0u);
  EXPECT_EQ(refCount(request), 1);

  mpSound->cleanup();  // a full reset drops the sets
  EXPECT_EQ(mpSound->getCurveSet(), nullptr);
  EXPECT_EQ(refCount(curves), 1);
  // cleanup() has already let go of the curves, so they are set again to give the destructor a
  // reference to drop.
  mpSound->setCurveSet(curves);
  mpSound.reset();  // and so does destruction
  EXPECT_EQ(refCount(curves), 1);
  for (cResource* r : {curves, directional, request}) r->release();
}

TEST_F(SoundSystem, FrameTimeFollowsTheMainSystemRate) {
  mpSound->setFrameRate(0.0f);
  mpSound->move();
  EXPECT_EQ(mpSound->getFrameTime(), 1.0f);  // no main system: 1 ms
  mpSound->setFrameRate(60.0f);
  mpSound->move();
  EXPECT_FLOAT_EQ(mpSound->getFrameTime(), 1000.0f / 60.0f);
}

TEST_F(SoundSystem, PropertiesSetThroughTheSettersAndShowTheDevice) {
  ZePropertyList list;
  mpSound->registerProperties(&list);
  struct U32Case {
    const char* mpName;
    u32 mWritten;
    u32 mRead;
  } values[] = {
      {"SeMasterVol", 300, 127}, {"VoiceMasterVol", 64, 64}, {"FastFadeTime", 5000, 1000},
      {"SeVoiceNum", 200, 128},  {"StreamVoiceNum", 9, 8},   {"ReverbQuality", 7, 3},
  };
  for (const U32Case& c : values) {
    ZeProperty* property = list.findByName(c.mpName);
    ASSERT_NE(property, nullptr) << c.mpName;
    // A write past the limit still reports success. Reading the property back is what shows the
    // value kept, such as 127 for 300.
    EXPECT_TRUE(property->setU32(c.mWritten)) << c.mpName;
    EXPECT_EQ(property->getU32(), c.mRead) << c.mpName;
  }
  ZeProperty* doppler = list.findByName("DopplerMasterScaler");
  doppler->setF32(-1.0f);
  EXPECT_EQ(doppler->getF32(), 0.0f);
  EXPECT_EQ(list.findByName("DeviceEnable")->getU8(), 1);
  EXPECT_EQ(list.findByName("DSCAPS_PRIMARYSTEREO")->getU8(), 1);
  EXPECT_EQ(list.findByName("DSCAPS_PRIMARY8BIT")->getU8(), 0);
  EXPECT_EQ(list.findByName("MaxSecondarySampleRate")->getU32(), 200000u);
  EXPECT_EQ(list.findByName("DeviceEnable")->mAttribute & 3, 3);
  list.findByName("DeviceEnable")->setU8(0);  // the setter does nothing
  EXPECT_TRUE(mpSound->isDeviceEnable());
  // These entries belong to the system that make() is about to replace. The list is emptied and
  // filled again so that the names below are looked up in the new one.
  list.clear();

  mFactory.mSetup.mFail = CaptureSetup::kFailCreate;
  make();
  mpSound->registerProperties(&list);
  EXPECT_EQ(list.findByName("DeviceEnable")->getU8(), 0);
  EXPECT_EQ(list.findByName("DSCAPS_PRIMARYSTEREO")->getU8(), 0);
}

TEST_F(SoundSystem, SpeakerAnglesGiveTheirIndicesAndDirections) {
  // A full turn is 4,096 steps with 1,024 straight ahead, in the order left front, right front,
  // left back, right back. The defaults lie 45 and 135 degrees to each side: 1,024 - 512 = 512,
  // and 1,024 + 1,536 = 2,560.
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(0), 512);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(1), 1536);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(2), 3584);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(3), 2560);
  ZePropertyList list;
  mpSound->registerProperties(&list);
  list.findByName("ITU-R")->invokeEvent();
  // Degrees from straight ahead (index 1,024), positive to the right.
  const f64 expected[4] = {-30.0, 30.0, -110.0, 110.0};
  for (u32 i = 0; i < 4; ++i) {
    const s32 index = mpSound->getSpeakerAngleIndex(i);
    f64 degrees = (index - 1024) * 360.0 / 4096.0;
    // The left back speaker wraps below 0: 110 degrees is about 1,252 steps, and 1,024 - 1,252 +
    // 4,096 = 3,868. That reads as 250 degrees until a turn is taken off. One step is 0.088
    // degrees, hence the tolerance of 0.1.
    if (degrees > 180.0) degrees -= 360.0;
    EXPECT_NEAR(degrees, expected[i], 0.1) << i;
    // At index 1,024 theta is 90 degrees and the direction is x = 0, z = 1, so +z is ahead. Index
    // 2,048 gives x = 1, which puts +x on the right.
    const f64 theta = index * M_PI / 2048.0;
    EXPECT_NEAR(mpSound->getSpeakerDirection(i)[0], -std::cos(theta), 1e-6) << i;
    EXPECT_NEAR(mpSound->getSpeakerDirection(i)[2], std::sin(theta), 1e-6) << i;
  }
  list.findByName("LeftFront")->setF32(0.9f);  // front speakers stay within half a turn
  EXPECT_EQ(mpSound->mLeftFront, 0.5f);
  // An angle of 1.0 is 2,048 steps, so 0.5 moves the left front 1,024 steps from straight ahead to
  // index 0, which is 90 degrees to the left.
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(0), 0);
  // NaN and 0 both end one step off centre, so the front pair stays apart at 1,023 and 1,025. The
  // left back angle of 2.0 is held at 1.0, directly behind: 1,024 - 2,048 + 4,096 = 3,072.
  mpSound->setSpeakerAngles(std::nanf(""), 0.0f, 2.0f, 0.5f);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(0), 1023);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(1), 1025);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(2), 3072);
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(3), 2048);
  list.findByName("Default")->invokeEvent();
  EXPECT_EQ(mpSound->getSpeakerAngleIndex(2), 3584);
}

TEST_F(SoundSystem, ListenersTakeOnlyUnitAxes) {
  f32 m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  m[12] = 5.0f;  // a listener at x = 5
  EXPECT_TRUE(mpSound->setListener(m, 2));
  EXPECT_EQ(mpSound->getListenerInverse(2)[12], -5.0f);
  EXPECT_FALSE(mpSound->setListener(m, 4));
  f32 stretched[16];
  std::memcpy(stretched, m, sizeof(m));
  stretched[5] = 1.01f;  // a y axis of length 1.01
  EXPECT_FALSE(mpSound->setListener(stretched, 1));
  stretched[5] = std::nanf("");
  EXPECT_FALSE(mpSound->setListener(stretched, 1));
  stretched[5] = 1.0004f;  // within the rounding the check allows
  EXPECT_TRUE(mpSound->setListener(stretched, 1));
  // A rotation about y by 90 degrees with a translation: inverse x matrix = identity.
  const f32 rotated[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 3, 4, 1};
  ASSERT_TRUE(mpSound->setListener(rotated, 3));
  const f32* inverse = mpSound->getListenerInverse(3);
  for (u32 r = 0; r < 4; ++r)
    for (u32 c = 0; c < 4; ++c) {
      // The position row tests the translation: with this rotation, row 3 by column 0 is 2 * 0 + 3
      // * 0 + 4 * -1 + inverse[12], so inverse[12] has to be 4 and not simply -2.
      f64 sum = 0.0;
      for (u32 k = 0; k < 4; ++k) sum += f64(rotated[r * 4 + k]) * inverse[k * 4 + c];
      EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-6) << r << c;
    }
  ZePropertyList list;
  mpSound->registerProperties(&list);
  f32 read[16];
  ASSERT_TRUE(list.findByName("ListeningMatrix[3]")->getValue(read, sizeof(read)));
  EXPECT_EQ(read[12], 2.0f);
  EXPECT_TRUE(list.findByName("ListeningMatrix[0]")->setValue(stretched, sizeof(stretched)));
  // The matrix is kept as it was given: an axis accepted at 1.0004 is not scaled back to 1.
  EXPECT_EQ(mpSound->getListenerMatrix(0)[5], 1.0004f);
}

TEST_F(SoundSystem, SoundLocksNestInOneOrder) {
  // The counter is static and outlives each system, so the test compares with its value at the
  // start and not with 0.
  const u32 before = sSoundN::getLockOrderFaults();
  cResource* request = makeResource();
  playSe(1, request, 1, 0);
  mpSound->getStreamVoice(0).start();
  mpSound->postStopSe(nullptr, -1, sSoundN::kAnyOwner, false);
  mpSound->move();
  mpSound->mixTick();
  mpSound->openMovieAudio(1, 16);
  mpSound->startMovieAudio(1);
  mpSound->stopMovieAudio(1);
  mpSound->reconfigure(64, 8, 1, true, true, true);
  mpSound->cleanup();
  mpSound.reset();
  EXPECT_EQ(sSoundN::getLockOrderFaults(), before);
  request->release();

  sSoundN::Setup setup;
  setup.mpFactory = &mFactory;
  setup.mbThreads = false;
  std::unique_ptr<LockProbe> probe(new LockProbe(setup));
  probe->takeQueueThenMix();
  EXPECT_EQ(sSoundN::getLockOrderFaults(), before);
  // The opposite order must add exactly one. Without this the unchanged count above would prove
  // little, since a counter that never moved would pass as well.
  probe->takeMixThenQueue();
  EXPECT_EQ(sSoundN::getLockOrderFaults(), before + 1);
}
