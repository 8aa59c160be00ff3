// Starting SE requests from a real request table and package: the refusal
// codes, flanging and booking, the voice limit with and without mPrioMode 1,
// stealing by priority, what a started voice takes from its entry, and the
// start command's walk through random entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundRequest.h"
#include "sound/sSoundN.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/PackageWriter.h"

namespace starttest {

// Drives the SE start path without threads, so the order of calls in a test fixes the order of
// events. SetUp() builds an in-memory package with one program of four splits, add() fills the
// table with entries that point at it, build() makes the table ready, and start() then asks for
// one entry and hands back the code. Tests set the record fields before build(). The last two
// tests post commands instead, and these take effect in move().
class SoundStart : public ::testing::Test {
protected:
  void SetUp() override {
    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    setup.mbThreads = false;
    mpSound.reset(new sSoundN(setup));
    mpSound->setFrameRate(100.0f);
    FwseDesc tone;
    tone.samples = makeTone(1, 440.0, -6.0, 0.01);
    tone.rate = 24000;
    SpacDesc desc;
    desc.sources = {writeFwse(tone), {}};
    desc.programs = {{1, 4, 127, 100}};
    // (1, 0) plays; (1, 1) names the absent source; (1, 2) flanges for 50 ms;
    // (1, 3) names no source.
    desc.splits = {{1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 127, 0, 0, 0, 0, 0, 0, 0, 1},
                   {1, 2, 127, 0, 0, 0, 0, 0, 0, 50, 0}, {1, 3, 127, 0, 0, 0, 0, 0, 0, 0, -1}};
    mpPackage = new rSoundPackage;
    ASSERT_TRUE(soundres::loadBytes(*mpPackage, writeSpac(desc)));
    mpTable = new rSoundRequestXml;
  }
  // The sound system goes first because its voices may still point at the package. A test may call
  // TearDown() and SetUp() itself to get a fresh engine, as long as the calls stay paired.
  void TearDown() override {
    mpSound.reset();
    mpTable->release();
    mpPackage->release();
  }
  // Adds an entry playing split (1, split) and returns its record.
  rSoundRequest::Request& add(u16 number, s16 split, bool withPackage = true) {
    // The record lives in its own heap element and the list is given only the pointer, so the
    // returned reference outlasts later add() calls.
    auto* e = new rSoundRequestXml::ElementData;
    e->mRecord.mReqNo = number;
    e->mRecord.mProgramNo = 1;
    e->mRecord.mSplitNo = split;
    if (withPackage) e->setPackage(mpPackage);
    mpTable->mElementList.push(e);
    mpTable->mElementList.mAutoDelete = true;
    return e->mRecord;
  }
  s32 start(u16 number, sSoundN::OwnerKey owner = 1) {
    sSoundN::Command command;
    command.mpRequest = mpTable;
    command.mRequestNo = number;
    command.mOwner = owner;
    command.mMode = 0;
    // startSe() takes the record's index, found here as its distance from record 0. The number
    // must be one that add() put in the table, as the result is used unchecked.
    const rSoundRequest::Request* entry = mpTable->findRequest(number);
    return mpSound->startSe(command, mpTable, u32(entry - mpTable->getRequest(0)), -1);
  }
  u32 liveVoices() {
    u32 n = 0;
    for (u32 i = 0; i < sSoundN::kSeVoiceMax; ++i) n += mpSound->getSeVoice(i).isLive();
    return n;
  }

  os::ManualClock mClock;
  // mClock is declared first so that it outlives the scope built on it; members are destroyed in
  // reverse order.
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
};

TEST_F(SoundStart, RefusalCodesOfTheEntryAndItsSource) {
  add(1, 0, false);
  add(2, 7);
  add(3, 1);
  add(4, 0).mProgramNo = 2;
  add(5, 3);
  mpTable->build();
  EXPECT_EQ(start(1), -1);  // no package
  EXPECT_EQ(start(2), -2);  // no split 7
  EXPECT_EQ(start(3), -5);  // the split's source is absent: no data
  EXPECT_EQ(start(4), -2);  // program 2 is not in the package
  EXPECT_EQ(start(5), -3);  // the split names no source
  // A refused start must not leave a voice taken.
  EXPECT_EQ(liveVoices(), 0u);
}

TEST_F(SoundStart, AStartedVoiceTakesItsEntrySplitAndProgram) {
  rSoundRequest::Request& r = add(5, 0);
  r.mVol = 100, r.mPitchShift = -200, r.mPriority = 7, r.mCategory = 2, r.mBookingTimer = 30, r.mLink = 9;
  r.mEffectSend = 64;
  mpTable->build();
  ASSERT_EQ(start(5, 42), 0);
  const sSoundN::SeVoice& voice = mpSound->getSeVoice(0);
  // No move() has run yet, so the voice is filled in but its start is still pending.
  EXPECT_EQ(voice.mPending.load(), sSoundN::kPendingStart);
  EXPECT_EQ(voice.mPostedNo.load(), 5);
  EXPECT_EQ(voice.mOwner.load(), 42u);
  EXPECT_EQ(voice.mVolume, 100);
  EXPECT_EQ(voice.mEffectSend, 64);
  EXPECT_EQ(voice.mPitch, -200 + 100);  // + the program's pitch
  // 24,000 Hz is half of 48,000 Hz, so one octave down, which is 1,200 cents.
  EXPECT_EQ(voice.mRateOffset, -1200);  // a 24 kHz source
  EXPECT_EQ(voice.mPan, 64);            // -1 without a position
  EXPECT_EQ(voice.mCategory, u32(sSoundN::kCategoryVoice));
  EXPECT_EQ(voice.mPriority, 7u);
  EXPECT_EQ(voice.mLink, 9);
  EXPECT_EQ(voice.mChannelCount, 1);
  EXPECT_EQ(voice.mpPackage, mpPackage);
  EXPECT_EQ(voice.mSerial, mpSound->getSerial());
}

TEST_F(SoundStart, FlangingAndBookingRefuseASecondStart) {
  add(1, 2);                      // flanges 50 ms
  add(2, 0).mBookingTimer = 500;  // holds its group 500 ms
  mpTable->build();
  EXPECT_EQ(start(2, 1), 0);
  EXPECT_EQ(start(2, 1), -7);
  EXPECT_EQ(start(2, 2), 0);  // another owner is another group
  // Splits 0 and 2 share their source: while one flanges, neither starts.
  EXPECT_EQ(start(1, 3), 0);
  // Owners 3, 4 and 5 are new, so no booking can cause these refusals. Split 0 has a flange time
  // of 0 itself, so entry 2 gets -6 because of the voice that entry 1 started.
  EXPECT_EQ(start(1, 4), -6);
  EXPECT_EQ(start(2, 5), -6);
}

TEST_F(SoundStart, TheVoiceLimitReleasesTheOldestOrRefuses) {
  for (u8 prioMode : {1, 0}) {
    // The fixture is already set up when the loop begins, so each pass tears it down first, and
    // the framework's own TearDown() closes the last pass.
    TearDown();
    SetUp();
    rSoundRequest::Request& r = add(1, 0);
    r.mLimit = 2;
    r.mPrioMode = prioMode;
    mpTable->build();
    ASSERT_EQ(start(1), 0);
    ASSERT_EQ(start(1), 0);
    // Two starts have filled mLimit. With mode 1 the third is accepted and voice 0, started first,
    // goes into release; with mode 0 the third is refused.
    if (prioMode == 1) {
      EXPECT_EQ(start(1), 0);
      EXPECT_EQ(mpSound->getSeVoice(0).mEnvelope, u32(sSoundN::SeVoice::kEnvelopeRelease));  // the oldest
      EXPECT_NE(mpSound->getSeVoice(1).mEnvelope, u32(sSoundN::SeVoice::kEnvelopeRelease));
    } else {
      EXPECT_EQ(start(1), -8);
    }
  }
}

TEST_F(SoundStart, WithEveryVoiceBusyAStrongerStartStealsTheWeakest) {
  add(1, 0).mPriority = 5;
  add(2, 0).mPriority = 10;
  add(3, 0).mPriority = 3;
  mpTable->build();
  // A different owner for each start puts each voice in a group of its own, so the shortage of
  // voices and the priorities decide what follows.
  for (u32 i = 0; i < sSoundN::kSeVoiceMax; ++i) ASSERT_EQ(start(1, i + 1), 0);
  // Priority 3 is below the 5 of the running voices, so nothing is stolen. Priority 10 beats them
  // and takes over voice 0 in place, which leaves the count unchanged.
  EXPECT_EQ(start(3, 999), -10);
  EXPECT_EQ(start(2, 999), 0);
  EXPECT_EQ(mpSound->getSeVoice(0).mPostedNo.load(), 2);  // the oldest of the weakest
  EXPECT_EQ(liveVoices(), sSoundN::kSeVoiceMax);
}

TEST_F(SoundStart, APostedRandomEntryStartsTheDrawnEntryUnderItsOwnNumber) {
  auto* random = new rSoundRandomXml;
  auto* record = new rSoundRandomXml::ElementData;
  record->mReqNo = 77;
  // One candidate at 100 percent makes the draw certain: request 77 gives entry 6.
  record->mRandomReqNo[0] = 6, record->mPercent[0] = 100;
  record->mIsSimpleRandomMode = true;
  random->mElementList.push(record);
  random->mElementList.mAutoDelete = true;
  random->build();
  rSoundRequest::Request& r = add(8, 0);
  r.mCommand = 4;
  r.mRandomReqNo = 77;
  add(6, 0).mVol = 90;
  mpTable->setRandomRequestTable(random);
  mpTable->build();
  // Entry 8 refers to random request 77, which draws 6. The voice plays entry 6 at its volume of
  // 90 but keeps 8 as its posted number, so callers still find it by the number they posted.
  mpSound->postPlay(mpTable, 8, 3);
  mpSound->move();
  const sSoundN::SeVoice& voice = mpSound->getSeVoice(0);
  EXPECT_EQ(voice.mEntryNo, 6);
  EXPECT_EQ(voice.mPostedNo.load(), 8);
  EXPECT_EQ(voice.mVolume, 90);
  EXPECT_EQ(mpSound->isRequestActive(mpTable, 8, 3), 1);
  random->release();
}

TEST_F(SoundStart, AVolumePostedBeforeTheStartAppliesAndADelayCountsAsActive) {
  add(1, 0);
  add(2, 0).mDelayTimer = 200;
  mpTable->build();
  // No voice of request 1 exists when the volume is posted, so it has to be carried over to the
  // start that follows in the same move().
  mpSound->postSeSetVolume(mpTable, 1, 5, 30, false);
  mpSound->postPlay(mpTable, 1, 5);
  mpSound->postPlay(mpTable, 2, 5);
  mpSound->move();
  EXPECT_EQ(mpSound->getSeVoice(0).mVolume, 30);
  const sSoundN::SeVoice& delayed = mpSound->getSeVoice(1);
  // The play state alone would make this voice look unused. isRequestActive() also counts a start
  // that is waiting out its delay.
  EXPECT_EQ(delayed.mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(mpSound->isRequestActive(mpTable, 2, 5), 1);
}

}  // namespace starttest
