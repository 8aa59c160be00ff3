// The player's partner channels: who may call the computer partner, the
// queued request and signal with their delay and cue, the voice stream's
// upkeep and stop, the item voices, delayed partner messages, the pad's
// vibration rules and the camera callback.
#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sNoxVibration.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace playerpartnertest {

struct PlayerPartner : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(mWorld.createFour(mP));
    mHuman = mP[0];
    mAi = mP[1];
    mHuman->mpPartner[1] = mAi;
    mAi->mpPartner[1] = mHuman;
    ASSERT_TRUE(mAi->mpPlIntel.get());
    // A think is created only when the rig gave the computer player none, so mThink can be used in
    // the tests without a null check.
    if (!mAi->getPartnerThink()) mAi->mpPlIntel->mpNpcThink = new cPlIntelNpcThink;
    mThink = mAi->getPartnerThink();
    mFps = sFps::get();
    ASSERT_NE(mFps, nullptr);
    mSavedDelta = mFps->mDeltaSec;
    // With this step a delay of 0.2 runs out on exactly the second update. The rate object is
    // reached through a global getter, so the old step is kept and put back in TearDown.
    mFps->mDeltaSec = 0.1f;
  }
  void TearDown() override {
    mFps->mDeltaSec = mSavedDelta;
    // Some tests open a session and add members; clearing it here keeps the next test from
    // starting online.
    if (sNoxNetwork* network = sNoxNetwork::get()) network->clearSessionState();
  }
  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mP[4] = {};
  playerrig::tPlayer* mHuman = nullptr;
  playerrig::tPlayer* mAi = nullptr;
  cPlIntelNpcThink* mThink = nullptr;
  sFps* mFps = nullptr;
  f32 mSavedDelta = 0.0f;
};

TEST_F(PlayerPartner, OnlyAnIdleComputerPartnerCanBeCalled) {
  EXPECT_TRUE(mHuman->canCallPartner(3));
  EXPECT_TRUE(mHuman->canCallPartner(3, mP[3]));
  EXPECT_FALSE(mAi->canCallPartner(3));                              // its partner is a human
  EXPECT_FALSE(mHuman->canCallPartner(3, mHuman->mpPlIntel.get()));  // not a player
  // Any other pawn only while its partner-use byte is set.
  uObjModel object;
  EXPECT_FALSE(mHuman->canCallPartner(3, &object));
  object.mbPartnerUse = 1;
  EXPECT_TRUE(mHuman->canCallPartner(3, &object));
  const struct {
    const char* name;
    void (*change)(uPlayer* ai, uPlayer* target);
  } cases[] = {
      {"request of that kind running", [](uPlayer* ai, uPlayer*) { ai->mPartnerRequestKind = 3; }},
      {"queued delay", [](uPlayer* ai, uPlayer*) { ai->mQueuedRequestDelay = 0.1f; }},
      {"cue countdown", [](uPlayer* ai, uPlayer*) { ai->mVoiceCueTime = 0.1f; }},
      {"target not call-ready", [](uPlayer*, uPlayer* target) { target->mbCallReady = 0; }},
  };
  // All four blockers are reset before each case and then just one is set, so a refusal can only
  // come from the case named in the trace. The first case uses kind 3 because that is also the
  // kind being asked for.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mAi->mPartnerRequestKind = 0;
    mAi->mQueuedRequestDelay = 0.0f;
    mAi->mVoiceCueTime = 0.0f;
    mP[3]->mbCallReady = 1;
    c.change(mAi, mP[3]);
    EXPECT_FALSE(mHuman->canCallPartner(3, mP[3]));
  }
}

TEST_F(PlayerPartner, QueuedRequestWaitsItsDelayThenCuesTheWaitWord) {
  mAi->queuePartnerRequest(2, mHuman);
  EXPECT_FLOAT_EQ(mAi->mQueuedRequestDelay, 0.2f);
  // Both flags start at 1, so the sum of 0 checked further down proves that taking the request
  // cleared the two of them.
  mThink->mbStayCoolOnArrive = mThink->mbArrivePending = 1;
  mAi->mPartnerRequestState = 0;
  // The first update leaves 0.1 of the 0.2 delay, so the kind must still be 0; the second brings
  // it to zero and hands the request over.
  mAi->updatePartnerRequest();
  EXPECT_EQ(mAi->mPartnerRequestKind, 0);
  mAi->updatePartnerRequest();
  EXPECT_FLOAT_EQ(mAi->mQueuedRequestDelay, 0.0f);
  EXPECT_EQ(mAi->mPartnerRequestKind, 2);
  EXPECT_EQ(mAi->mpPartnerRequestTarget.get(), mHuman);
  EXPECT_EQ(mAi->mPartnerRequestState, 2);
  EXPECT_EQ(mThink->mbStayCoolOnArrive + mThink->mbArrivePending, 0);
  EXPECT_EQ(mAi->mVoiceCueKind, 1);
  EXPECT_FLOAT_EQ(mAi->mVoiceCueTime, 2.0f);
  // A busy think (flag 0x20000) takes no request; the cue still comes.
  mThink->mThinkFlags = cPlIntelNpcThink::kFlagRequestBusy;
  mAi->mPartnerRequestKind = 0;
  // 10 is simply different from the expected 1, so the cue seen below must come from this request
  // and not be left over from the one before.
  mAi->mVoiceCueKind = 10;
  mAi->queuePartnerRequest(5, nullptr);
  mAi->updatePartnerRequest();
  mAi->updatePartnerRequest();
  EXPECT_EQ(mAi->mPartnerRequestKind, 0);
  EXPECT_EQ(mAi->mVoiceCueKind, 1);
  EXPECT_TRUE(mAi->pollPartnerRequest());
  // Without a think nothing is queued.
  mHuman->queuePartnerRequest(2, nullptr);
  EXPECT_FLOAT_EQ(mHuman->mQueuedRequestDelay, 0.0f);
}

TEST_F(PlayerPartner, SignalReachesTheThinkAfterItsDelay) {
  mAi->queuePartnerSignal(7);
  EXPECT_FLOAT_EQ(mAi->mSignalDelay, 0.2f);
  // The live game record keeps the signal at once.
  if (sInfoMan* info = sInfoMan::get()) {
    EXPECT_EQ(info->getLiveGameInfo().mProgress.mPlayerWord, 7);
  }
  mAi->updatePartnerSignal();
  EXPECT_EQ(mThink->mSignalCount, 0u);
  mAi->updatePartnerSignal();
  EXPECT_EQ(mThink->mSignalCount, 1u);
  EXPECT_EQ(mThink->mLastSignal, 7);
  EXPECT_EQ(mAi->mVoiceCueKind, 1);
  // A further update after delivery must not send the signal again: the count stays at 1.
  mAi->updatePartnerSignal();
  EXPECT_EQ(mThink->mSignalCount, 1u);
}

TEST_F(PlayerPartner, VoiceIsKeptHalfASecondAndHoldsTheSharedTimer) {
  sNoxSound* sound = sNoxSound::get();
  sPlayer* players = sPlayer::get();
  ASSERT_TRUE(sound && players);
  sound->mStreamState = 0;  // the sound already ended
  mHuman->speakVoice(mHuman, 37, 0, 0);
  ASSERT_EQ(mHuman->mVoiceRecord.mbActive, 1);
  mHuman->mbVoiceBusy = 1;
  // Zeroed first, so the reading above 1.9 further down can only come from the voice updates
  // raising the shared timer.
  players->mVoiceTimer = 0.0f;
  for (s32 i = 0; i < 4; ++i) mHuman->updateVoice();
  EXPECT_EQ(mHuman->mVoiceRecord.mbActive, 1);  // 0.4 s: kept
  EXPECT_TRUE(players->isTimerAbove(1.9f));
  // The fifth step reaches 0.5 s; with the sound already over, the record, the busy flag and the
  // talk flag are all released together.
  mHuman->updateVoice();
  EXPECT_EQ(mHuman->mVoiceRecord.mbActive, 0);
  EXPECT_EQ(mHuman->mbVoiceBusy, 0);
  EXPECT_EQ(mHuman->mbTalk, 0);
  // The timer counts down once no voice plays.
  players->stepVoiceTimer(1.5f);
  // The two checks bracket the timer: held at 2.0 and stepped by 1.5 it has 0.5 left, which is
  // above 0.4 but not above 0.5, as the comparison is strict.
  EXPECT_TRUE(players->isTimerAbove(0.4f));
  EXPECT_FALSE(players->isTimerAbove(0.5f));
  // A sound still playing keeps the record past 0.5 s.
  sound->mStreamState = 1;
  mHuman->speakVoice(mHuman, 38, 0, 0);
  // Eight steps make 0.8 s, well past the half second, so only the playing sound can be keeping
  // the record.
  for (s32 i = 0; i < 8; ++i) mHuman->updateVoice();
  EXPECT_EQ(mHuman->mVoiceRecord.mbActive, 1);
}

TEST_F(PlayerPartner, ItemVoicesByTable) {
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  sInfoMan::env().mpGameSys->mOnlineSession = 1;  // the players' channel speaks in co-op play
  const struct {
    // A voice of 0 means that the item must stay silent. Ids 298 and 300 are silent although 297
    // and 310 speak, while 0x200 and 0x2ff share voice 29.
    s32 id, voice;
  } cases[] = {{258, 82}, {297, 82}, {262, 31},   {264, 31},   {310, 89}, {318, 89}, {269, 87},
               {298, 0},  {300, 0},  {0x200, 29}, {0x2ff, 29}, {772, 90}, {773, 30}, {0x400, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The record, the play count and the sent log start afresh for each item, so the counts below
    // are 0 or 1 for this item alone.
    mHuman->mVoiceRecord = uPlayer::VoiceRecord{};
    mHuman->mPlayVoiceCount = 0;
    mAi->mVoiceCueKind = 10;
    nettest::sentLog().forget();
    mHuman->cueItemVoice(c.id);
    EXPECT_EQ(mHuman->mPlayVoiceCount, c.voice ? 1u : 0u);
    // mPlayVoice is not reset between items, so after a silent one it may still hold an earlier
    // voice; it is compared only when a voice is expected.
    if (c.voice) {
      EXPECT_EQ(mHuman->mPlayVoice.mNo, c.voice);
      EXPECT_EQ(mHuman->mPlayVoice.mChannel, 1);  // flag 1
    }
    u32 sent = 0;
    // Each comparison adds 0 or 1, giving the number of sent messages of type 15: one for a spoken
    // voice, none for a silent item.
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) sent += nettest::sentLog().get(i)->mType == 15;
    EXPECT_EQ(sent, c.voice ? 1u : 0u);
    // The computer partner is cued either way.
    EXPECT_EQ(mAi->mVoiceCueKind, 1);
  }
}

TEST_F(PlayerPartner, StopVoiceStopsTheStreamAndClearsTheRecord) {
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  mHuman->speakVoice(mHuman, 37, 0, 0);
  mHuman->mbVoiceBusy = 1;
  // Counted after the human's own voice has started, so a higher number later shows a stream call
  // made by the stop.
  const u32 calls = sound->mStreamCallNum;
  // Flag 0x4 stops every player's voice.
  mAi->speakVoice(mAi, 40, 0, 0x4);
  EXPECT_EQ(mHuman->mVoiceRecord.mbActive, 0);
  EXPECT_EQ(mHuman->mbVoiceBusy, 0);
  if (mHuman->mVoiceStream.get()) {
    EXPECT_GT(sound->mStreamCallNum, calls);
    EXPECT_EQ(sound->mLastStopKind, 2u);
  }
}

TEST_F(PlayerPartner, NpcMessagesForTheComputerPartnerOnly) {
  EXPECT_FALSE(mHuman->requestNpcMessage(1, 2, 3, 4, 5.0f, 0, 0.0f));
  EXPECT_EQ(mHuman->mLastPlayerMessage, -1);
  // Delay 0 opens at once and leaves no record; player 1 reads msg1.
  EXPECT_TRUE(mAi->requestNpcMessage(1, 2, 3, 4, 5.0f, 0, 0.0f));
  EXPECT_EQ(mAi->mLastPlayerMessage, 4);
  EXPECT_EQ(mAi->mNpcMessage.mbPending, 0);
  // A delayed one waits in the record.
  mAi->mLastPlayerMessage = -1;
  EXPECT_TRUE(mAi->requestNpcMessage(1, 2, 3, 6, 5.0f, 0, 0.15f));
  EXPECT_EQ(mAi->mNpcMessage.mbPending, 1);
  // Of the 0.15 s delay 0.05 remains after this step, so nothing opens yet; the next step passes
  // zero, opens the message and frees the record.
  mAi->updateNpcMessage();
  EXPECT_EQ(mAi->mLastPlayerMessage, -1);
  mAi->updateNpcMessage();
  EXPECT_EQ(mAi->mLastPlayerMessage, 6);
  EXPECT_EQ(mAi->mNpcMessage.mbPending, 0);
}

TEST_F(PlayerPartner, VibrationOnlyForALocalPadHuman) {
  sNoxPad* pads = sNoxPad::get();
  sNoxVibration* vibration = sNoxVibration::get();
  sNoxCamera* camera = sNoxCamera::get();
  if (!pads || !vibration || !camera) GTEST_SKIP() << "no pad or vibration system in the rig";
  // The vibration system takes requests while the window is active.
  sApp app;
  app.mbActive = true;
  cNoxMainState::get()->updateWindowState();
  pads->mInputKind = sNoxPad::kInputPad;
  // Compares the start counter before and after the call, so the result tells whether this very
  // request started a vibration, whatever happened earlier in the test.
  const auto started = [&](uPlayer* p, s32 check) {
    const u32 before = p->mVibrationStarted;
    p->requestVibration(9, check);
    return p->mVibrationStarted != before;
  };
  EXPECT_TRUE(started(mHuman, 0));
  // The target is a bit per player index: player 0 gives 1, and player 3 gives 8 below.
  EXPECT_EQ(vibration->mVibTarget, 1u);
  EXPECT_TRUE(started(mP[3], 0));
  EXPECT_EQ(vibration->mVibTarget, 8u);
  EXPECT_FALSE(started(mAi, 0));
  EXPECT_FALSE(started(mP[2], 0));  // remote
  // The focus rule: a dead partner stops it only with the check.
  camera->mFocusPlayer = 1;
  mAi->mStatus |= 0x2;
  EXPECT_FALSE(started(mHuman, 1));
  EXPECT_TRUE(started(mHuman, 0));
  mAi->mStatus &= ~0x2u;
  mAi->mPlFlag |= 0x2;
  EXPECT_FALSE(started(mHuman, 1));
  mAi->mPlFlag &= ~0x2u;
  EXPECT_TRUE(started(mHuman, 1));
  // With no focus player the same dead partner no longer blocks a checked request.
  camera->mFocusPlayer = -1;
  mAi->mStatus |= 0x2;
  EXPECT_TRUE(started(mHuman, 1));
  mAi->mStatus &= ~0x2u;
  // Keyboard and mouse: never; the request is still kept.
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
  // Requests and starts are counted separately: here the request count rises by one while the
  // start count stays put.
  const u32 asked = mHuman->mVibrationRequests;
  EXPECT_FALSE(started(mHuman, 0));
  EXPECT_EQ(mHuman->mVibrationRequests, asked + 1);
  pads->mInputKind = sNoxPad::kInputPad;
  // Online: two members vibrate, three do not.
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_TRUE(network && network->openSession(0, 0, &nettest::sentLog()));
  EXPECT_TRUE(started(mHuman, 0));
  const u8 record[sNoxNetwork::kMemberRecordBytes] = {};
  ASSERT_TRUE(network->addMember(1, record));
  EXPECT_TRUE(started(mHuman, 0));
  ASSERT_TRUE(network->addMember(2, record));
  EXPECT_FALSE(started(mHuman, 0));
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
}

TEST_F(PlayerPartner, CameraCallbackReplacesItsEntry) {
  uCameraCtrl* camera = mHuman->getCameraCtrl();
  if (!camera) GTEST_SKIP() << "no camera controller in the rig";
  // The camera may already hold callbacks of its own, so the counts below are compared with this
  // base and not with fixed numbers.
  const u32 base = camera->getCallbackNum();
  mHuman->setCameraCallback(1, 4, ZeVector3(1, 2, 3), 5, ZeVector3(4, 5, 6));
  EXPECT_EQ(camera->getCallbackNum(), base + 1);
  // Setting the callback again must not add a second entry: the count stays at base + 1 while the
  // first word changes from 4 to 6.
  mHuman->setCameraCallback(1, 6, ZeVector3(1, 2, 3), 7, ZeVector3(4, 5, 6));
  EXPECT_EQ(camera->getCallbackNum(), base + 1);
  EXPECT_EQ(mHuman->mCameraCallback.mWord[0], 6);
  camera->mCallback.update(0.0f);
  EXPECT_EQ(mHuman->mCameraCallback.mRuns, 1u);
  // A first argument of 0 takes the entry out again, which brings the count back to the base.
  mHuman->setCameraCallback(0, 0, ZeVector3(), 0, ZeVector3());
  EXPECT_EQ(camera->getCallbackNum(), base);
}

}  // namespace playerpartnertest
