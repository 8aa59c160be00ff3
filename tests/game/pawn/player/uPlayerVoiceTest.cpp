// The player's voices: the record and its system sounds, the first half
// second that counts as playing, the partner cue of listed voices, the voice
// sent to the peer (message 15, bytes by hand, refusals with one diagnostic),
// holds and answers, sounds and messages by player, and the face layer.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/camera/sNoxCamera.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace playervoicetest {

// The test player with a switch for the partner think and the face layer's
// last blend.
class tVoicePlayer : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tVoicePlayer)
public:
  bool hasPartnerThink() const override { return mbThink; }
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == kLayerPosture) mLastFaceBlend = blend;
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  bool mbThink = false;
  f32 mLastFaceBlend = -1.0f;
};

struct PlayerVoice : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(mWorld.createFour(mP));
    mP[1]->mpPartner[1] = mP[0];
    mP[0]->mpPartner[1] = mP[1];
    mSound = sNoxSound::get();
    ASSERT_NE(mSound, nullptr);
  }
  void TearDown() override {
    if (sNoxNetwork* network = sNoxNetwork::get()) network->clearSessionState();
  }
  playerrig::PlayerWorld mWorld;
  tVoicePlayer* mP[4] = {};
  sNoxSound* mSound = nullptr;
};

TEST_F(PlayerVoice, VoiceStatePlaysSystemSoundsAndCountsAsPlayingForHalfASecond) {
  uPlayer& p = *mP[0];
  const u32 before = mSound->mSystemSeNum;
  p.setVoiceState(1, &p, 37, nullptr, 2, 5, uPlayer::kVoiceFlagSystemSe);
  EXPECT_EQ(mSound->mLastSystemSe, 700);
  EXPECT_EQ(p.mVoiceRecord.mbActive, 1);
  EXPECT_EQ(p.mVoiceRecord.mValue, 5);
  EXPECT_EQ(p.mbTalk, 1);
  // Whatever the sound does, the first 0.5 s count as playing; the id must match.
  mSound->mStreamState = 0;
  p.mVoiceRecord.mTime = 0.4f;
  EXPECT_TRUE(p.isVoicePlaying(37));
  EXPECT_FALSE(p.isVoicePlaying(38));
  p.mVoiceRecord.mTime = 0.5f;
  EXPECT_FALSE(p.isVoicePlaying(37));
  mSound->mStreamState = 1;
  EXPECT_TRUE(p.isVoicePlaying(37));
  // The start rule: same id or at least the priority.
  EXPECT_TRUE(p.canStartVoice(37, 0));
  EXPECT_FALSE(p.canStartVoice(40, 1));
  EXPECT_TRUE(p.canStartVoice(40, 2));
  p.setVoiceState(0, nullptr, 0, nullptr, 0, 0, uPlayer::kVoiceFlagSystemSe);
  EXPECT_EQ(mSound->mLastSystemSe, 701);
  EXPECT_EQ(mSound->mSystemSeNum, before + 2);
  EXPECT_EQ(p.mVoiceRecord.mbActive, 0);
  EXPECT_EQ(p.mbTalk, 0);
  EXPECT_FALSE(p.isVoicePlaying(37));
  // Without flag 0x2 no system sound.
  p.setVoiceState(1, &p, 37, nullptr, 0, 0, 0);
  p.setVoiceState(0, nullptr, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(mSound->mSystemSeNum, before + 2);
}

TEST_F(PlayerVoice, PlayVoiceCuesALocalHumanPartnerForListedVoices) {
  uPlayer& ai = *mP[1];
  uPlayer& human = *mP[0];
  const struct {
    s32 voice;
    bool cued;
  } cases[] = {{10, true}, {13, true}, {14, false}, {16, true}, {27, true},  {28, false},
               {31, true}, {37, true}, {43, false}, {87, true}, {88, false}, {90, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voice);
    ai.mVoiceRecord = uPlayer::VoiceRecord{};
    human.mVoiceCueKind = 10;
    human.mVoiceCueTime = 0.0f;
    human.mCueThirdTime = 1.0f;
    ai.playVoice(c.voice, 0, 1, 0);
    EXPECT_EQ(ai.mVoiceRecord.mVoice, c.voice);
    EXPECT_EQ(human.mVoiceCueKind, c.cued ? 3 : 10);
    EXPECT_FLOAT_EQ(human.mVoiceCueTime, c.cued ? 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(human.mCueThirdTime, c.cued ? 0.0f : 1.0f);
  }
  // A computer partner is never cued by the human's voice.
  ai.mVoiceCueKind = 10;
  human.mVoiceRecord = uPlayer::VoiceRecord{};
  human.playVoice(10, 0, 1, 0);
  EXPECT_EQ(ai.mVoiceCueKind, 10);
}

// Header word: member in bits 4-6, the player channel (5) in bits 7-11,
// type in bits 24-31; then the little-endian fields.
// Header (the player in the target), u16 voice, the priority and the flags
// as a byte each.
std::vector<u8> voiceRecord(u8 member, u32 slot, u16 voice, s8 priority, u8 flags) {
  const u32 head = u32(member) << 4 | 5u << 7 | (slot & 0xfff) << 12 | 15u << 24;
  std::vector<u8> out;
  for (int b = 0; b < 4; ++b) out.push_back(u8(head >> (8 * b)));
  out.push_back(u8(voice));
  out.push_back(u8(voice >> 8));
  out.push_back(u8(priority));
  out.push_back(flags);
  return out;
}

struct PeerVoice : PlayerVoice {
  void SetUp() override {
    PlayerVoice::SetUp();
    cGameSys& gs = *sInfoMan::env().mpGameSys;
    gs.mMemberIndex = 0;
    gs.mHostIndex = 0;
    gs.mJoinMember = 1;
    gs.mActiveMask = 0xF;
    gs.setControlKind(0, cGameSys::kControlLocal);
    gs.setControlKind(2, cGameSys::kControlNetwork);
  }
};

TEST_F(PeerVoice, SentOnlyInCoopAndNeverForARemotePlayerAsHandWrittenBytes) {
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  nettest::sentLog().forget();
  mP[0]->playVoice(37, -2, 3, 1);
  EXPECT_EQ(nettest::sentLog().num(), 0u);  // offline
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  sInfoMan::env().mpGameSys->mOnlineSession = 1;  // the players' channel speaks in co-op play
  nettest::sentLog().forget();
  mP[0]->mVoiceRecord = uPlayer::VoiceRecord{};
  mP[0]->playVoice(37, -2, 3, 1);
  mP[2]->playVoice(38, 0, 1, 1);  // remote
  mP[0]->mVoiceRecord = uPlayer::VoiceRecord{};
  mP[0]->playVoice(39, 0, 1, 0);  // not sent
  ASSERT_EQ(nettest::sentLog().num(), 1u);
  const nettest::SentRecord& r = *nettest::sentLog().get(0);
  const std::vector<u8> want = voiceRecord(network->getOwnMember(), 0, 37, -2, 3);
  ASSERT_EQ(r.mSize, want.size());
  EXPECT_EQ(std::vector<u8>(r.mBytes, r.mBytes + r.mSize), want);
  // The partner call's voice goes the same way (priority 0, flag 1).
  mP[0]->mVoiceRecord = uPlayer::VoiceRecord{};
  mP[0]->mStatus |= uPlayer::kStatusReady;
  nettest::sentLog().forget();
  uPlayer::callPartnerVoice(0);
  ASSERT_EQ(nettest::sentLog().num(), 1u);
  const nettest::SentRecord& call = *nettest::sentLog().get(0);
  const s32 name = 37 + s32(mP[1]->getCharacterId());
  EXPECT_EQ(std::vector<u8>(call.mBytes, call.mBytes + call.mSize),
            voiceRecord(network->getOwnMember(), 0, u16(name), 0, 1));
  EXPECT_EQ(mP[0]->mVoiceRecord.mVoice, name);
}

TEST_F(PeerVoice, PeerVoiceIsPlayedNeverResentAndBadRecordsChangeNothing) {
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  const u8 member[sNoxNetwork::kMemberRecordBytes] = {};
  ASSERT_TRUE(network->addMember(1, member));
  nettest::sentLog().forget();
  uPlayer& remote = *mP[2];
  EXPECT_TRUE(cNetRecordPlayer15::take(voiceRecord(1, 2, 41, 1, 0).data(), 8));
  EXPECT_EQ(remote.mVoiceRecord.mVoice, 41);
  EXPECT_EQ(remote.mVoiceRecord.mPriority, 1);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  const struct {
    const char* name;
    std::vector<u8> bytes;
  } cases[] = {
      {"own slot", voiceRecord(1, 0, 41, 1, 0)},
      {"computer slot", voiceRecord(1, 1, 41, 1, 0)},
      {"slot past the slots", voiceRecord(1, 9, 41, 1, 0)},
      {"huge slot", voiceRecord(1, 0xfffffffeu, 41, 1, 0)},
      {"voice past the banks", voiceRecord(1, 2, 256, 1, 0)},
      {"a word too many",
       [] {
         std::vector<u8> b = voiceRecord(1, 2, 41, 1, 0);
         b.insert(b.end(), 4, 0);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    remote.mVoiceRecord = uPlayer::VoiceRecord{};
    const u32 before = cNetRecord::getReportCount();
    cNetRecordPlayer15 record;
    EXPECT_FALSE(record.validate(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(record.mVoice, 0);
    EXPECT_FALSE(cNetRecordPlayer15::take(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(cNetRecord::getReportCount(), before + 2);  // one per refusal
    EXPECT_EQ(remote.mVoiceRecord.mbActive, 0);
  }
  const std::vector<u8> bytes = voiceRecord(1, 2, 41, 1, 0);
  EXPECT_FALSE(cNetRecordPlayer15().validate(bytes.data(), bytes.size() - 1));
}

TEST_F(PlayerVoice, HoldsEndWithTheAnswerAndTimersCountDown) {
  uPlayer& ai = *mP[1];
  uPlayer& human = *mP[0];
  human.startHold();
  EXPECT_EQ(human.mbHold, 0);  // computer partner only
  EXPECT_FALSE(human.endHoldState(1, 0.0f));
  const struct {
    s32 fromPartner;
    f32 time, wantTime;
    u8 cue, response;
  } cases[] = {{1, 0.0f, 0.3f, 3, 1}, {0, 0.8f, 0.8f, 4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fromPartner);
    ai.startHold();
    EXPECT_EQ(ai.mbHold, 1);
    EXPECT_EQ(ai.mHoldCount, 2);
    EXPECT_TRUE(ai.isCueBusy());
    ai.mCueThirdTime = 1.0f;
    EXPECT_TRUE(ai.endHoldState(c.fromPartner, c.time));
    EXPECT_FALSE(ai.isCueBusy());
    EXPECT_EQ(ai.mbHold, 0);
    EXPECT_FLOAT_EQ(ai.mCueThirdTime, 0.0f);
    EXPECT_FLOAT_EQ(ai.mSubCueTime, c.wantTime);
    EXPECT_FLOAT_EQ(ai.mVoiceCueTime, 3.0f);
    EXPECT_EQ(ai.mVoiceCueKind, c.cue);
    EXPECT_TRUE(ai.isResponse(c.response));
    EXPECT_FALSE(ai.isResponse(3 - c.response));
  }
  // The three countdowns stop at 0; the answer ends with its timer.
  ai.mCueThirdTime = 0.1f;
  ai.stepCueTimers(0.5f);
  EXPECT_FLOAT_EQ(ai.mVoiceCueTime, 2.5f);
  EXPECT_FLOAT_EQ(ai.mSubCueTime, 0.3f);
  EXPECT_FLOAT_EQ(ai.mCueThirdTime, 0.0f);
  ai.stepCueTimers(0.5f);
  EXPECT_FALSE(ai.isResponse(2));
  ai.mEmotionTimer = 0.1f;
  EXPECT_TRUE(ai.isCueBusy());
  ai.setVoiceCue(5, 1.5f);
  ai.resetVoiceCue();
  EXPECT_EQ(ai.mVoiceCueKind, 10);
  EXPECT_FLOAT_EQ(ai.mVoiceCueTime, 0.0f);
}

TEST_F(PlayerVoice, SoundsByViewAndMessagesByPlayerNumber) {
  sNoxCamera* camera = sNoxCamera::get();
  ASSERT_NE(camera, nullptr);
  // Slots: 0 pad, 1 computer, 2 network, 3 pad; the views as the camera set-up leaves them.
  tcameraviews::setPlayerView(*camera, 0, 0);
  tcameraviews::setPlayerView(*camera, 3, -1);
  const s32 want[4] = {1, 2, 2, 3};
  for (s32 n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    mP[n]->playSeByView(1, 2, 3, mP[n], -1);
    EXPECT_EQ(mSound->mLastSe.mRequest, want[n]);
    mP[n]->playSeAtByView(1, 2, 3, ZeVector3(5, 6, 7));
    EXPECT_EQ(mSound->mLastSe.mRequest, want[n]);
    EXPECT_FLOAT_EQ(mSound->mLastSe.mPos[2], 7.0f);
    EXPECT_EQ(mSound->mLastSe.mpOwner, mP[n]);
  }
  // A local human in another view hears c.
  tcameraviews::setPlayerView(*camera, 0, 1);
  mP[0]->playSeByView(1, 2, 3, mP[0], -1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 3);
  tcameraviews::setPlayerView(*camera, 0, 0);

  for (s32 n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    mP[n]->openPlayerMessage(0, 0, 1, 2, 5.0f, 0);
    EXPECT_EQ(mP[n]->mLastPlayerMessage, n == 1 ? 2 : 1);
  }
}

TEST_F(PlayerVoice, FaceLayerFollowsTheTalkByteAndThePosture) {
  uPlayer& p = *mP[0];
  uModel::Motion& layer = p.mMotion[uPlayer::kLayerPosture];
  const auto step = [&](u32 counter) {
    p.mPawnCounter = counter;
    p.stepFaceLayer();
    return u32(layer.mMotionNo);
  };
  // Idle posture 6: its face, once.
  p.mIdlePosture = 6;
  EXPECT_EQ(step(0), 0x406u);
  // Talking: 0x40b at once, then the pair by parity once the layer stops.
  p.mbTalk = 1;
  EXPECT_EQ(step(0), 0x40bu);
  EXPECT_EQ(p.mFaceStage, 1);
  layer.mMotionNo = 0x40b;
  layer.mState = 0;
  EXPECT_EQ(step(2), 0x40bu);  // still playing: nothing
  layer.mState = uModel::Motion::kStateReachedEnd;
  EXPECT_EQ(step(3), 0x40bu);
  layer.mState = uModel::Motion::kStateReachedEnd;
  EXPECT_EQ(step(4), 0x40cu);
  // Posture 0 uses its own pair.
  p.mIdlePosture = 0;
  layer.mState = uModel::Motion::kStateReachedEnd;
  EXPECT_EQ(step(5), 0x408u);
  layer.mState = uModel::Motion::kStateReachedEnd;
  EXPECT_EQ(step(6), 0x409u);
  // The talk ends: posture 0's idle face, back to stage 0.
  p.mbTalk = 0;
  EXPECT_EQ(step(7), 0x400u);
  EXPECT_EQ(p.mFaceStage, 0);
  // Another posture while talking goes to stage 2 and waits there.
  p.mIdlePosture = 3;
  p.mbTalk = 1;
  layer.mMotionNo = 0x403;
  step(8);
  EXPECT_EQ(p.mFaceStage, 0);  // posture 3 does not talk in stage 0
  p.mFaceStage = 1;
  step(8);
  EXPECT_EQ(p.mFaceStage, 2);
  p.mIdlePosture = 0;
  EXPECT_EQ(step(9), 0x408u);
  EXPECT_EQ(p.mFaceStage, 1);
}

TEST_F(PlayerVoice, RelaxingPartnerShowsItsEvaluation) {
  tVoicePlayer& ai = *mP[1];
  ai.mbThink = true;
  ai.mActionNo = 1;
  const struct {
    bool think;
    s32 evaluation;
    u32 face;
    bool slow;
  } cases[] = {{true, 1000, 13, false}, {true, -1000, 2, true}, {true, 0, 0, false}};
  if (!ai.getPartnerThink()) ai.mpPlIntel->mpNpcThink = new cPlIntelNpcThink;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.evaluation);
    ai.mPartnerEvaluation = c.evaluation;
    ai.mIdlePosture = 0;
    EXPECT_EQ(ai.getIdleFaceMotion(0), c.face);
    EXPECT_EQ(ai.isSlowFaceBlend(), c.slow);
    ai.mFaceStage = 0;
    ai.mMotion[uPlayer::kLayerPosture].mMotionNo = 0xffff;
    ai.stepFaceLayer();
    EXPECT_EQ(ai.mMotion[uPlayer::kLayerPosture].mMotionNo, 0x400 | c.face);
    EXPECT_FLOAT_EQ(ai.mLastFaceBlend, c.slow ? 20.0f : 10.0f);
  }
  EXPECT_EQ(ai.getIdleFaceMotion(6), 6u);
  mP[0]->mActionNo = 1;
  mP[0]->mPartnerEvaluation = 1000;
  EXPECT_EQ(mP[0]->getIdleFaceMotion(0), 0u);
}

}  // namespace playervoicetest

ZE_DTI_DEFINE(playervoicetest::tVoicePlayer, playerrig::tPlayer, 0, 0x010000c5u)
