// The game sound system over a threadless engine on a capture device: the
// commands its wrappers queue (read from the engine's queues), the mix
// levels, the modes' targets and rates, and the equaliser fades.
#include "game/view/sound/sNoxSound.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "core/app/sApp.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rSoundEQ.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/camera/uCameraBase.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "render/camera/sCamera.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tools/gameformats/GameFormatWriters.h"

namespace {

using Command = sSoundN::Command;

class NoxSound : public ::testing::Test {
protected:
  void SetUp() override {
    mApp.mbActive = true;
    sNoxMain::setSoundOutput(&mFactory, false);
    mpMain = std::make_unique<sNoxMain>();
    mpMain->mDeltaTime = 1.0f;
    mpEngine = sSoundN::get();
    mpSound = sNoxSound::get();
    ASSERT_TRUE(mpEngine && mpSound);
    // The main system's own frame left its commands: start from empty queues.
    mpEngine->move();
    mpSe = new rSoundRequest;
    rSoundRequest::Request entry;
    entry.mReqNo = 7;
    entry.mFreeArea[6] = 1;
    mpSe->mRequests.push_back(entry);
    mpStream = new rSoundStreamRequest;
    rSoundStreamRequest::Request stream;
    stream.mReqNo = 3;
    stream.mVol = 90;
    mpStream->mRequests.push_back(stream);
    if (sInfoMan* info = sInfoMan::get()) mpVolume = info->getLiveSystemInfo().mLive.mWord100;
  }
  void TearDown() override {
    if (mpVolume) mpVolume[0] = mpVolume[1] = 100;
    mpSe->release();
    mpStream->release();
    mpMain.reset();
    sNoxMain::setSoundOutput(nullptr, true);
  }
  u32 seCount() const { return mpEngine->getSeQueueCount(); }
  const Command& se(u32 n) const { return mpEngine->getSeCommand(n); }
  u32 streamCount() const { return mpEngine->getStreamQueueCount(); }
  const Command& stream(u32 n) const { return mpEngine->getStreamCommand(n); }
  static sSoundN::OwnerKey key(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

  sApp mApp;
  audio::CaptureFactory mFactory;
  std::unique_ptr<sNoxMain> mpMain;
  sSoundN* mpEngine = nullptr;
  sNoxSound* mpSound = nullptr;
  rSoundRequest* mpSe = nullptr;
  rSoundStreamRequest* mpStream = nullptr;
  s32* mpVolume = nullptr;
  const int mEmitter = 0;
};

// The triple each match type builds, on both queues (type 2 differs for
// streams: it keeps the resource).
TEST_F(NoxSound, MatchTypesBuildTheTriple) {
  struct Case {
    u32 mMatch;
    bool mSeResource;
    s32 mSeNumber;
    bool mSeOwner;
    bool mStreamResource;
    s32 mStreamNumber;
  };
  const Case cases[] = {
      {0, true, -1, false, true, -1},
      {1, true, 7, false, true, 7},
      {2, false, -1, true, true, -1},
      {3, true, 7, true, true, 7},
  };
  for (const Case& c : cases) {
    const u32 se0 = seCount(), st0 = streamCount();
    mpSound->stopSe(mpSe, 7, &mEmitter, c.mMatch);
    mpSound->stopStream(mpStream, 7, &mEmitter, c.mMatch);
    ASSERT_EQ(seCount(), se0 + 1);
    ASSERT_EQ(streamCount(), st0 + 1);
    const Command& s = se(se0);
    EXPECT_EQ(s.mKind, sSoundN::kCommandStop);
    EXPECT_EQ(s.mpRequest, c.mSeResource ? mpSe : nullptr) << c.mMatch;
    EXPECT_EQ(s.mRequestNo, c.mSeNumber) << c.mMatch;
    EXPECT_EQ(s.mOwner, c.mSeOwner ? key(&mEmitter) : sSoundN::kAnyOwner) << c.mMatch;
    const Command& t = stream(st0);
    EXPECT_EQ(t.mpRequest, c.mStreamResource ? static_cast<cResource*>(mpStream) : nullptr) << c.mMatch;
    EXPECT_EQ(t.mRequestNo, c.mStreamNumber) << c.mMatch;
    EXPECT_EQ(t.mOwner, c.mMatch >= 2 ? key(&mEmitter) : sSoundN::kAnyOwner) << c.mMatch;
  }
}

// Positional starts set the listener mask first and carry the callback
// with their tag; the joint form marks the instances already playing.
TEST_F(NoxSound, PositionalStartsQueueTheMaskFirst) {
  const f32 at[3] = {1.0f, 2.0f, 3.0f};
  mpSound->playSeAt(mpSe, 7, &mEmitter, at);
  ASSERT_EQ(seCount(), 2u);
  EXPECT_EQ(se(0).mKind, sSoundN::kCommandParam);
  EXPECT_EQ(se(0).mMode, sSoundN::kParamListenerMask);
  EXPECT_EQ(se(0).mParam.mWords[0], 1u);  // listener 0 before any listener update
  EXPECT_EQ(se(1).mKind, sSoundN::kCommandStart);
  EXPECT_EQ(se(1).mCallbackData, sNoxSound::kTagPositional);
  EXPECT_EQ(se(1).mpCallback, &sNoxSound::onVoiceUpdate);

  // "mFreeArea06" 1: word 0 := 2 for the playing instances; a number
  // without an entry skips the word.
  mpSound->playSeOnJointEx(mpSe, 7, &mEmitter, nullptr);
  ASSERT_EQ(seCount(), 5u);
  EXPECT_EQ(se(2).mMode, sSoundN::kParamCallbackFlag);
  EXPECT_EQ(se(2).mParam.mWords[0], 0u);
  EXPECT_EQ(se(2).mParam.mWords[1], 2u);
  EXPECT_EQ(se(3).mMode, sSoundN::kParamListenerMask);
  EXPECT_EQ(se(4).mKind, sSoundN::kCommandStart);
  EXPECT_EQ(se(4).mParam.mJoint, -1);
  mpSound->playSeOnJointEx(mpSe, 8, &mEmitter, nullptr);
  EXPECT_EQ(seCount(), 7u);
}

// Slots: lowest bit first, the system as emitter, empty slots and slots
// above 31 skipped.
TEST_F(NoxSound, OwnerSlotsPlayLowestBitFirst) {
  rSoundRequest* other = new rSoundRequest;
  mpSound->setSoundSlot(mpSe, 5);
  mpSound->setSoundSlot(other, 1);
  mpSound->setSoundSlot(other, 32);
  EXPECT_EQ(mpSound->getSoundSlot(32), nullptr);
  const f32 at[3] = {};
  mpSound->playSeForOwners(0x80000022u, 9, at);  // bits 1, 5 and an empty 31
  ASSERT_EQ(seCount(), 4u);
  EXPECT_EQ(se(1).mpRequest, other);
  EXPECT_EQ(se(3).mpRequest, mpSe);
  EXPECT_EQ(se(3).mOwner, key(mpSound));
  mpSound->setSoundSlot(nullptr, 1);
  other->release();
}

// The request table; rows outside 0-38 and columns outside 0-2 play nothing.
TEST_F(NoxSound, TableRowsAndColumns) {
  struct Case {
    s32 mRow, mColumn, mNumber;
  };
  const Case cases[] = {{0, 2, 110}, {13, 1, 340}, {10, 0, 0}, {38, 0, 515}, {-1, 0, -1},
                        {0, -1, -1}, {39, 0, -1}, {0, 3, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(sNoxSound::getTableSe(c.mRow, c.mColumn), c.mNumber) << c.mRow << ", " << c.mColumn;
    const u32 before = seCount();
    const f32 at[3] = {};
    mpSound->playSeFromTable(mpSe, c.mRow, c.mColumn, at);
    if (c.mNumber < 0) {
      EXPECT_EQ(seCount(), before);
    } else {
      ASSERT_EQ(seCount(), before + 2);
      EXPECT_EQ(se(before + 1).mRequestNo, c.mNumber);
    }
  }
}

// Streams: volume from "mVol", 127 when missing; a null resource stops
// nothing, but pause and resume hand it on.
TEST_F(NoxSound, StreamVolumeAndNullResources) {
  mpSound->setStreamVolume(mpStream, 3, &mEmitter, 33.3f);
  mpSound->setStreamVolume(mpStream, 4, &mEmitter, 33.3f);
  mpSound->setStreamVolume(nullptr, 3, &mEmitter, 33.3f);
  ASSERT_EQ(streamCount(), 3u);
  EXPECT_EQ(stream(0).mParam.mWords[0], 29u);
  EXPECT_EQ(stream(1).mParam.mWords[0], 127u);
  EXPECT_EQ(stream(2).mParam.mWords[0], 127u);
  mpSound->stopStream(nullptr, 3, &mEmitter, sNoxSound::kMatchExact);
  mpSound->playStream(nullptr, 3, &mEmitter);
  EXPECT_EQ(streamCount(), 3u);
  mpSound->pauseStream(nullptr, 3, &mEmitter, sNoxSound::kMatchResource);
  mpSound->resumeStream(nullptr, 3, &mEmitter, sNoxSound::kMatchResource);
  ASSERT_EQ(streamCount(), 5u);
  EXPECT_EQ(stream(3).mKind, sSoundN::kCommandPause);
  EXPECT_EQ(stream(4).mKind, sSoundN::kCommandResume);
  EXPECT_EQ(stream(4).mpRequest, nullptr);
}

// Master volumes: 0.01 in single precision, truncated.
TEST_F(NoxSound, MixLevelsFromOptionsAndFactors) {
  ASSERT_NE(mpVolume, nullptr);
  struct Case {
    s32 mOption;
    f32 mFactor;
    s32 mLevel;
  };
  const Case cases[] = {{80, 1.0f, 101}, {100, 1.0f, 126}, {50, 1.0f, 63}, {10, 1.0f, 12}};
  for (const Case& c : cases) {
    mpVolume[0] = mpVolume[1] = c.mOption;
    mpSound->updateMixLevels();
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(mpSound->getOutLevel(i), c.mLevel) << c.mOption;
    EXPECT_EQ(mpEngine->getMasterVolume(sSoundN::kCategoryBgm), u32(c.mLevel));
  }
  // Pause halves BGM and ambience at 1/16 a frame: 8 frames to 0.5.
  mpVolume[0] = 90;
  mpVolume[1] = 60;
  mpSound->setModePause();
  for (s32 f = 0; f < 8; ++f) mpSound->updateMixLevels();
  EXPECT_FLOAT_EQ(mpSound->getLevelNow(sSoundN::kCategoryBgm), 0.5f);
  EXPECT_EQ(mpSound->getOutLevel(sSoundN::kCategoryBgm), 57);
  mpSound->setModeDefault();
  mpSound->setModeEvent();
  for (s32 f = 0; f < 4; ++f) mpSound->updateMixLevels();
  EXPECT_EQ(mpSound->getOutLevel(sSoundN::kCategoryEnv), 19);  // 60 at 0.25
  // An inactive application fades every category, System too.
  mApp.mbActive = false;
  for (s32 f = 0; f < 16; ++f) mpSound->updateMixLevels();
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(mpSound->getOutLevel(i), 0) << i;
}

// Targets and rates of the modes; hold keeps the stored mode.
TEST_F(NoxSound, ModeTargetsRatesAndHold) {
  struct Case {
    s32 mMode;
    f32 mTargets[5];
    f32 mRate;
  };
  const Case cases[] = {
      {0, {1, 1, 1, 1, 1}, 0.0625f},          {1, {1, 0.5f, 0.5f, 1, 1}, 0.0625f},
      {2, {0, 0, 0, 1, 1}, 0.0625f},          {3, {1, 1, 1, 1, 1}, 0.0625f},
      {6, {0, 0, 0, 0, 1}, 0.25f},            {7, {0, 0, 0, 0, 1}, 0.015625f},
      {8, {0, 0, 0, 0, 1}, 0.03125f},
  };
  for (const Case& c : cases) {
    mpSound->setMode(c.mMode);
    EXPECT_EQ(mpSound->getMode(), c.mMode);
    EXPECT_FLOAT_EQ(mpSound->getLevelRate(), c.mRate) << c.mMode;
    for (u32 i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(mpSound->getLevelTarget(i), c.mTargets[i]) << c.mMode << " " << i;
  }
  mpSound->setModePause();
  mpSound->setModeHold(true);
  EXPECT_EQ(mpSound->getMode(), sNoxSound::kModePause);
  EXPECT_FLOAT_EQ(mpSound->getLevelTarget(3), 0.0f);
  mpSound->setModeEvent();  // stored, not applied
  EXPECT_FLOAT_EQ(mpSound->getLevelTarget(3), 0.0f);
  mpSound->setModeHold(false);
  EXPECT_EQ(mpSound->getMode(), sNoxSound::kModeEvent);
  EXPECT_FLOAT_EQ(mpSound->getLevelTarget(3), 1.0f);
  EXPECT_FLOAT_EQ(mpSound->getLevelTarget(0), 0.0f);
}

// Live voices under the modes: pause pauses by "mFreeArea05" (0 the
// default, pause), catches a voice started later, lets category 3 play on
// and leaves a voice whose word says keep; default resumes only the voices a
// mode paused, not one that game code paused.
TEST_F(NoxSound, ModesPauseAndResumeLiveVoicesByTheirWords) {
  rSoundRequest::Request kept;
  kept.mReqNo = 9;
  kept.mCategory = 3;
  mpSe->mRequests.push_back(kept);
  rSoundRequest::Request keep;
  keep.mReqNo = 11;
  keep.mFreeArea[5] = 3;
  mpSe->mRequests.push_back(keep);
  const int other = 0;
  auto start = [&](u32 slot, s32 number, const void* owner) {
    sSoundN::SeVoice& voice = mpEngine->getSeVoice(slot);
    voice.holdResources(mpSe, nullptr);
    voice.mEntryNo = number;
    voice.mPostedNo.store(number);
    voice.mOwner.store(key(owner));
    voice.mBookingTimer = 1.0e6f;
    voice.start();
  };
  auto settle = [&] {
    for (s32 f = 0; f < 12; ++f) mpEngine->move();
  };
  auto state = [&](s32 number, const void* owner) { return mpEngine->isRequestActive(mpSe, number, key(owner)); };
  start(0, 7, &mEmitter);
  start(1, 9, &mEmitter);
  start(2, 11, &mEmitter);
  mpSound->setModePause();
  settle();
  EXPECT_EQ(state(7, &mEmitter), 2);
  EXPECT_EQ(state(9, &mEmitter), 1);
  EXPECT_EQ(state(11, &mEmitter), 1);
  start(3, 7, &other);
  mpSound->move();
  settle();
  EXPECT_EQ(state(7, &other), 2) << "a voice started in pause mode is paused the frame after";
  mpSound->pauseSe(mpSe, 11, &mEmitter, sNoxSound::kMatchExact);
  settle();
  EXPECT_EQ(state(11, &mEmitter), 2);
  mpSound->setModeDefault();
  settle();
  EXPECT_EQ(state(7, &mEmitter), 1);
  EXPECT_EQ(state(7, &other), 1);
  EXPECT_EQ(state(11, &mEmitter), 2) << "game code's pause is not the mode's";
  // The event mode stops by its default; stopAllSounds spares category 3.
  mpSound->setModeEvent();
  settle();
  EXPECT_EQ(state(7, &mEmitter), 0);
  EXPECT_EQ(state(9, &mEmitter), 1);
  mpSound->setModeDefault();
  settle();
  EXPECT_EQ(state(9, &mEmitter), 1);
  mpSound->stopAllSounds();
  settle();
  EXPECT_EQ(state(9, &mEmitter), 1);
  EXPECT_EQ(state(11, &mEmitter), 0);
}

// A listener per active viewport with a camera, on the camera's near plane
// along its view axis; without one the mask is empty and positional sounds
// get it.
TEST_F(NoxSound, ListenersFollowTheViewportsCameras) {
  sCamera* cameras = sCamera::get();
  ASSERT_NE(cameras, nullptr);
  for (u32 v = 0; v < sCamera::kViewportNum; ++v) cameras->setViewportCamera(v, nullptr);
  mpSound->updateListeners();
  EXPECT_EQ(mpSound->getListenerMask(), 0u);
  const f32 at[3] = {};
  mpSound->playSeAt(mpSe, 7, &mEmitter, at);
  EXPECT_EQ(se(0).mParam.mWords[0], 0u);
  uCameraBase camera;
  camera.mCameraPos = ZeVector3(100, 50, 0);
  camera.mTargetPos = ZeVector3(100, 50, -30);
  camera.mNearPlane = 10.0f;
  cameras->setViewportCamera(1, &camera);
  mpSound->updateListeners();
  EXPECT_EQ(mpSound->getListenerMask(), 0x2u);
  const f32* m = mpEngine->getListenerMatrix(1);
  EXPECT_NEAR(m[12], 100.0f, 1e-3f);
  EXPECT_NEAR(m[13], 50.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(m[14]), 10.0f, 1e-3f) << "on the near plane, along the view axis";
  cameras->getViewport(1)->mActive = false;
  mpSound->updateListeners();
  EXPECT_EQ(mpSound->getListenerMask(), 0u);
  cameras->getViewport(1)->mActive = true;
  cameras->setViewportCamera(1, nullptr);
}

// A generator whose every path meets an obstacle of one zone number.
class tObstacleGenerator : public uSoundSeGenerator {
public:
  bool getOcclusion(const f32*, const f32*, f32* factor, s32* zone) const override {
    *factor = 0.5f;
    *zone = mZone;
    return mbHit;
  }
  s32 getZoneEffectNo(const f32*) const override { return 3; }
  bool mbHit = false;
  s32 mZone = -1;
};

// The voice callback: "mFreeArea07" 3 does nothing, 2 keeps equaliser 2;
// "mFreeArea06" 0 evaluates once, 1 refreshes the gains only, others every
// update; the equaliser number is 2 for a free path, the obstacle's zone, or
// 3 for an obstacle without one; the effect number is the voice's zone. The
// numbers are queued in the update after the start, for the next frame.
TEST_F(NoxSound, VoiceCallbackNumbersByTheRequestsWords) {
  struct Case {
    s32 mW6, mW7;
    bool mbHit;
    s32 mZone;
    s32 mEq;          // -1: nothing queued
    bool mbAgain;     // numbers sent again by the next update
  };
  const Case cases[] = {
      {0, 0, false, -1, 2, false}, {0, 0, true, 1, 1, false}, {0, 0, true, -1, 3, false},
      {1, 0, true, 1, 1, false},   {5, 0, true, 1, 1, true},  {0, 2, true, 1, 2, false},
      {0, 3, true, 1, -1, false},
  };
  tObstacleGenerator generator;
  mpSound->mpSeGenerator = &generator;
  s32 number = 20;
  for (const Case& c : cases) {
    rSoundRequest::Request entry;
    entry.mReqNo = u16(++number);
    entry.mFreeArea[6] = c.mW6;
    entry.mFreeArea[7] = c.mW7;
    mpSe->mRequests.push_back(entry);
    generator.mbHit = c.mbHit;
    generator.mZone = c.mZone;
    sSoundN::SeVoice& voice = mpEngine->getSeVoice(0);
    voice.holdResources(mpSe, nullptr);
    voice.mEntryNo = number;
    voice.mPostedNo.store(number);
    voice.mOwner.store(key(&mEmitter));
    voice.mBookingTimer = 1.0e6f;
    voice.mpCallback = &sNoxSound::onVoiceUpdate;
    voice.mCallbackData = sNoxSound::kTagPositional;
    voice.mCallbackFlags[0] = voice.mCallbackFlags[1] = 0;
    voice.start();
    auto numbers = [&](s32* eq, s32* effect) {
      u32 found = 0;
      for (u32 i = 0; i < seCount(); ++i) {
        const Command& p = se(i);
        if (p.mRequestNo != number || p.mKind != sSoundN::kCommandParam) continue;
        if (p.mMode == sSoundN::kParamEqNo) *eq = s32(p.mParam.mWords[0]), ++found;
        if (p.mMode == sSoundN::kParamEqEffectNo) ++found;
        if (p.mMode == sSoundN::kParamEffectNo) *effect = s32(p.mParam.mWords[0]), ++found;
      }
      return found;
    };
    mpEngine->move();
    s32 eq = -1, effect = -1;
    const u32 first = numbers(&eq, &effect);
    EXPECT_EQ(first, c.mEq < 0 ? 0u : 3u) << number;
    EXPECT_EQ(eq, c.mEq) << number;
    if (c.mEq >= 0) {
      EXPECT_EQ(effect, 3) << number;
    }
    mpEngine->move();
    s32 eq2 = -1, effect2 = -1;
    EXPECT_EQ(numbers(&eq2, &effect2), c.mbAgain ? 3u : 0u) << number;
    voice.stop();
    mpEngine->move();
  }
  mpSound->mpSeGenerator = nullptr;
}

// Rearming a key clears the enable bit of the layout's keyed entries of that
// key only: an entry of another key, or one that is not keyed, keeps it.
TEST_F(NoxSound, RearmingAKeyDisablesItsKeyedLayoutEntries) {
  using G = uSoundSeGenerator;
  auto* layout = new rSoundSeGenerator;
  struct Row {
    u32 mCheck;
    s16 mKey;
    bool mbKeepsBit;
  };
  const Row rows[] = {{G::kCheckEnabled | G::kCheckKeyed, 5, false},
                      {G::kCheckEnabled | G::kCheckKeyed, 6, true},
                      {G::kCheckEnabled, 5, true},
                      {G::kCheckEnabled | G::kCheckKeyed | G::kCheckOnce, 5, false}};
  for (const Row& r : rows) {
    auto* info = new rSoundSeGenerator::LayoutInfo;
    info->mBlock.mCheck = r.mCheck;
    info->mBlock.mSynchroDelete = r.mKey;
    layout->addLayoutInfo(info);
  }
  mpSound->rearmSeGenerator(5);  // no generator: nothing to do
  G generator;
  generator.setGenerator(layout);
  mpSound->mpSeGenerator = &generator;
  mpSound->rearmSeGenerator(5);
  for (u32 n = 0; n < std::size(rows); ++n) {
    const u32 check = layout->getLayoutInfo(n)->mBlock.mCheck;
    EXPECT_EQ((check & G::kCheckEnabled) != 0, rows[n].mbKeepsBit) << n;
    EXPECT_EQ(check & ~G::kCheckEnabled, rows[n].mCheck & ~G::kCheckEnabled) << n;
  }
  mpSound->mpSeGenerator = nullptr;
  generator.setGenerator(nullptr);
  layout->release();
}

// The walks of the loaded sets: category 1 effects pause and resume by
// their state; the system set's file (any case) is spared by the pause of
// every other set.
TEST_F(NoxSound, LoadedSetWalks) {
  sResource* resources = sResource::get();
  ASSERT_NE(resources, nullptr);
  auto* loaded = resources->createArchivedResource(&rSoundRequest::DTI, "sound\\se\\walk00", 0, 0)
                     ->castTo<rSoundRequest>();
  auto* system = resources->createArchivedResource(&rSoundRequest::DTI, "SOUND\\SE\\SYSTEM\\SYSTEM00", 0, 0)
                     ->castTo<rSoundRequest>();
  ASSERT_TRUE(loaded && system);
  for (s32 n : {1, 2}) {
    rSoundRequest::Request entry;
    entry.mReqNo = u16(n);
    entry.mCategory = u32(n);
    loaded->mRequests.push_back(entry);
  }
  for (u32 slot : {0u, 1u}) {
    sSoundN::SeVoice& voice = mpEngine->getSeVoice(slot);
    voice.holdResources(loaded, nullptr);
    voice.mEntryNo = s32(slot + 1);
    voice.mPostedNo.store(s32(slot + 1));
    voice.mOwner.store(key(&mEmitter));
    voice.mBookingTimer = 1.0e6f;
    voice.start();
  }
  auto settle = [&] {
    for (s32 f = 0; f < 12; ++f) mpEngine->move();
  };
  mpSound->pauseCategorySounds();
  settle();
  EXPECT_EQ(mpEngine->isRequestActive(loaded, 1, key(&mEmitter)), 2);
  EXPECT_EQ(mpEngine->isRequestActive(loaded, 2, key(&mEmitter)), 1);
  mpSound->resumeCategorySounds();
  settle();
  EXPECT_EQ(mpEngine->isRequestActive(loaded, 1, key(&mEmitter)), 1);
  mpSound->pauseAllSeExceptSystem();
  u32 pauses = 0;
  for (u32 i = 0; i < seCount(); ++i) {
    EXPECT_NE(se(i).mpRequest, system);
    pauses += se(i).mKind == sSoundN::kCommandPause && se(i).mpRequest == loaded;
  }
  EXPECT_EQ(pauses, 1u);
  settle();
  mpEngine->getSeVoice(0).stop();
  mpEngine->getSeVoice(1).stop();
  resources->releaseResource(loaded);
  resources->releaseResource(system);
}

class NoxSoundEq : public NoxSound {
protected:
  void SetUp() override {
    NoxSound::SetUp();
    // Entries 0-8 the buses' defaults (band 1 gain 0), 9-20 effects on
    // buses 0-7 with gain 8, and 21 naming bus 9.
    std::vector<gameformats::EqPreset> presets;
    for (u32 n = 0; n < 9; ++n) presets.push_back({n, 0xF, 0.0f});
    for (u32 n = 9; n < 21; ++n) presets.push_back({(n - 9) % 8, 0xF, 8.0f});
    presets.push_back({9, 0xF, 4.0f});
    std::vector<u8> bytes = gameformats::eqPresets(presets);
    ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    mpEq = new rSoundEQ;
    ASSERT_TRUE(mpEq->load(&in));
    mpSound->setEqResource(mpEq);
    for (s32 n = 0; n < 9; ++n) mpSound->setEq(n, false, 10.0f);
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(0x800);
  }
  void TearDown() override {
    mpSound->setEqResource(nullptr);
    mpEq->release();
    mpEq = nullptr;
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(0x800);
    NoxSound::TearDown();
  }
  static f32 gain(const sNoxSound::EqFade& fade) { return std::bit_cast<f32>(fade.mRecord[6]); }
  rSoundEQ* mpEq = nullptr;
};

// A fade steps each band by (target - current) / frames and lands on the
// exact entry; a fade over no frames lands at the next update.
TEST_F(NoxSoundEq, FadesStepAndLandOnTheEntry) {
  mpSound->setEq(9, true, 4.0f);  // bus 0, gain 0 -> 8
  const sNoxSound::EqFade& bus0 = mpSound->getEqFade(0);
  EXPECT_EQ(bus0.mTarget, 9);
  EXPECT_EQ(bus0.mPrevious, 0);
  EXPECT_FLOAT_EQ(bus0.mStep[1], 2.0f);
  mpSound->updateEq();
  EXPECT_FLOAT_EQ(gain(bus0), 2.0f);
  for (s32 f = 0; f < 3; ++f) mpSound->updateEq();
  EXPECT_FALSE(bus0.mbActive);
  EXPECT_FLOAT_EQ(gain(bus0), 8.0f);
  mpSound->setEq(1, true, 0.0f);  // bus 1 again, no frames
  EXPECT_FLOAT_EQ(mpSound->getEqFade(1).mStep[1], 0.0f);
  mpSound->updateEq();
  EXPECT_FALSE(mpSound->getEqFade(1).mbActive);
  // An entry naming bus 9 and entries past the set are ignored.
  mpSound->setEq(21, false, 0.0f);
  mpSound->setEq(22, false, 0.0f);
  mpSound->setEq(-1, false, 0.0f);
  for (u32 b = 0; b < sNoxSound::kEqBusNum; ++b) EXPECT_NE(mpSound->getEqFade(b).mTarget, 21);
}

// The effect holds, then returns buses 0-7 to their defaults (the master
// bus stays); the timer counts the frame factor and stands still while
// the game is halted.
TEST_F(NoxSoundEq, EffectReturnsAfterItsHold) {
  mpSound->startEqEffect(1.0f, 40.0f, 20.0f);
  for (s32 f = 0; f < 39; ++f) mpSound->updateEq();
  EXPECT_EQ(mpSound->getEqFade(3).mTarget, 20);  // bus 3's effect
  EXPECT_FLOAT_EQ(mpSound->mEqReturnTimer, 1.0f);
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->setStatusFlag(0x800);
  for (s32 f = 0; f < 5; ++f) mpSound->updateEq();
  EXPECT_FLOAT_EQ(mpSound->mEqReturnTimer, 1.0f);
  main->clearStatusFlag(0x800);
  mpSound->updateEq();
  EXPECT_FLOAT_EQ(mpSound->mEqReturnTimer, 0.0f);
  for (u32 b = 0; b < 8; ++b) {
    EXPECT_EQ(mpSound->getEqFade(b).mTarget, s32(b)) << b;
    EXPECT_TRUE(mpSound->getEqFade(b).mbActive) << b;
    EXPECT_FLOAT_EQ(mpSound->getEqFade(b).mDuration, 20.0f) << b;
  }
  EXPECT_EQ(mpSound->getEqFade(8).mTarget, 8);
}

}  // namespace
