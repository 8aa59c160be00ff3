// The co-op side of the in-game area over a whole main system and a scripted
// peer: the load handshake with its two wait points and the slot records,
// the records sent to the peer (progress, flags, area jumps, kill records),
// the session-lost check with state 14, the session and join watch, the
// join check, pads and joined players, and the waits a game over releases.
#include <gtest/gtest.h>

#include <cstring>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "input/sKeyboard.h"
#include "input/sPad.h"
#include "game/interface/hud/uIdAlert00.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using cooptest::Bytes;

class GameCoop : public cooptest::CoopWorld {
protected:
  // The area in play, as after its start.
  aGame& playing() {
    area().mInit = true;
    area().setState(aGame::kStatePlay);
    return area();
  }
  // The peer's slot record for its slot.
  Bytes peerSlotRecord(s32 slot, s16 firstItem) {
    cNetRecordGameSlot record;
    record.mMember = peer();
    record.mSlot = slot;
    record.mValueC = 3;
    record.mItemId[0] = firstItem;
    record.mCount[0] = 9;
    return bytesOf(record);
  }
  // Load frames until the area reports ready or `frames` have passed; what
  // a frame sent comes back before the next (this machine's own points).
  bool loadFrames(s32 frames) {
    for (s32 i = 0; i < frames; ++i) {
      if (area().load()) return true;
      relayOwnWaits();
    }
    return false;
  }
};

TEST_F(GameCoop, HandshakePassesAtOnceWithoutAPartnerInTheGame) {
  struct Case {
    const char* mName;
    bool mbSession;
    s32 mSessionState;
  };
  for (const Case c : {Case{"offline", false, aGame::kSessionPlaying}, Case{"waiting", true, aGame::kSessionWaiting},
                       Case{"member left", true, aGame::kSessionJoinLeft}}) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    if (c.mbSession) openCoop(kHost);
    else net().clearSessionState();
    game().mSessionState = c.mSessionState;
    area().mRno = 3;  // the handshake step
    EXPECT_TRUE(area().runHandshakeStep());
    EXPECT_EQ(nettest::sentLog().num(), 0u);
  }
}

TEST_F(GameCoop, HandshakeExchangesSlotRecordsBetweenWaitPointsZeroAndOne) {
  openCoop(kHost);
  live().mPlayer.mBlock[cPlayerInfo::kLive].mItemCount[0] = 1;
  live().mPlayer.mBlock[cPlayerInfo::kLive].mItem[0][0].mId = 0x201;
  // The load stops in the handshake, waiting at point 0.
  EXPECT_FALSE(loadFrames(20));
  EXPECT_EQ(u8(area().mRno), 3);
  ASSERT_EQ(sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameWait::kType).size(), 1u);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelSession, cNetRecordGameSlot::kType).empty());
  // The peer arrives: our slot record goes out, then point 1.
  ASSERT_TRUE(deliver(peerWait(aGame::kWaitPointShakeStart)));
  EXPECT_FALSE(loadFrames(20));
  const std::vector<Bytes> slots = sentRecords(cNetRecord::kChannelSession, cNetRecordGameSlot::kType);
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0][1] >> 4, 0);     // our slot, in the target
  EXPECT_EQ(slots[0][4 + 16], 0x01);  // its first item id, low byte
  EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameWait::kType).size(), 2u);
  // The peer's record travels ahead of its point 1; then it is applied.
  ASSERT_TRUE(deliver(peerSlotRecord(1, 0x305)));
  ASSERT_TRUE(deliver(peerWait(aGame::kWaitPointShakeRecords)));
  EXPECT_TRUE(loadUntilReady());
  EXPECT_EQ(live().mPlayer.mBlock[cPlayerInfo::kLive].mItem[1][0].mId, 0x305u);
  EXPECT_EQ(live().mPlayer.mBlock[cPlayerInfo::kLive].mItem[1][0].mCount, 9);
  EXPECT_EQ(game().mSlotValueC[1], 3);
  // Both points were cleared once passed.
  EXPECT_FALSE(net().hasSyncFlag(kHost, 0));
  EXPECT_FALSE(net().hasSyncFlag(kHost, 1));
}

TEST_F(GameCoop, AJoiningGuestAnnouncesItsStartToTheHost) {
  openCoop(kGuest);
  game().mSessionState = aGame::kSessionJoining;
  area().mRno = 3;
  EXPECT_FALSE(area().runHandshakeStep());
  EXPECT_EQ(game().mSessionState, aGame::kSessionPlaying);
  const std::vector<Bytes> start = sentRecords(cNetRecord::kChannelSession, cNetRecordGameStart::kType);
  ASSERT_EQ(start.size(), 1u);
  // Channel 1, type 5, member 1, target the host (member 0); no payload.
  EXPECT_EQ(start[0], (Bytes{0x90, 0x00, 0x00, 0x05}));
}

TEST_F(GameCoop, AMemberLeavingDuringTheHandshakeEndsItWithNoticeFour) {
  openCoop(kHost);
  EXPECT_FALSE(loadFrames(10));
  net().onMemberLeft(kGuest);
  EXPECT_TRUE(loadUntilReady());
  EXPECT_EQ(game().mSessionState, aGame::kSessionJoinLeft);
  EXPECT_EQ(area().mSessionNotice, 4);
  EXPECT_FLOAT_EQ(area().mSessionTimer, 3.0f);
}

TEST_F(GameCoop, OnlineProgressAndFlagsGoThroughTheHost) {
  struct Case {
    u8 mOwn;
    bool mbAppliedHere;
    u32 mRecords;
  };
  for (const Case c : {Case{kHost, true, 2}, Case{kGuest, false, 2}}) {
    SCOPED_TRACE(int(c.mOwn));
    openCoop(c.mOwn);
    live().mProgress.mProgress = 1000;
    main().setGameFlag(40);
    area().raiseProgressNo(1050);
    area().setGameFlagSync(40, false);
    area().raiseProgressNo(900);  // not above: nothing at all
    EXPECT_EQ(live().mProgress.mProgress, c.mbAppliedHere ? 1050 : 1000);
    EXPECT_EQ(main().checkGameFlag(40), !c.mbAppliedHere);
    EXPECT_EQ(nettest::sentLog().num(), c.mRecords);
    if (c.mOwn == kGuest) {
      EXPECT_EQ(sentRecords(cNetRecord::kChannelUnitId, 9)[0], (Bytes{0x90, 0x01, 0x00, 0x09, 0x1a, 0x04, 0, 0}));
      // Flag 40 cleared: bit 15 clear.
      EXPECT_EQ(sentRecords(cNetRecord::kChannelUnitId, 10)[0], (Bytes{0x90, 0x01, 0x00, 0x0a, 40, 0x00, 0, 0}));
    } else {
      // The host tells the others as game flow 9 and 10.
      EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, 9)[0], (Bytes{0x00, 0x01, 0x00, 0x09, 0x1a, 0x04, 0, 0}));
      EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, 10)[0], (Bytes{0x00, 0x01, 0x00, 0x0a, 40, 0x00, 0, 0}));
    }
  }
}

// A session gone while the online byte still stands (the partner lost in
// the middle of an event) carries nothing: the raise and the flag are made
// here, and nothing is sent.
TEST_F(GameCoop, WithTheSessionGoneProgressAndFlagsAreMadeHere) {
  for (const u8 own : {kHost, kGuest}) {
    SCOPED_TRACE(int(own));
    openCoop(own);
    live().mProgress.mProgress = 1000;
    main().clearGameFlag(41);
    net().clearSessionState();
    ASSERT_NE(game().mOnlineSession, 0);
    area().raiseProgressNo(1100);
    area().setGameFlagSync(41, true);
    EXPECT_EQ(live().mProgress.mProgress, 1100);
    EXPECT_TRUE(main().checkGameFlag(41));
    EXPECT_TRUE(sentRecords(cNetRecord::kChannelUnitId, 9).empty());
    EXPECT_TRUE(sentRecords(cNetRecord::kChannelUnitId, 10).empty());
  }
}

// The host's area jump goes out as an offer (game flow 11, target 0 in the
// header) of 32 bytes; the guest takes it, and a second offer while its jump
// runs is answered with target 1 and changes nothing else. The host takes
// that answer once, and only from the member its offer went to.
TEST_F(GameCoop, TheHostsAreaJumpGoesToTheGuestAndASecondOfferIsAnswered) {
  openCoop(kHost);
  aGame::JumpRecord jump;
  jump.mJumpNo = 12;
  jump.mRaiseProgress = 1;
  jump.mProgressNo = 2345;
  jump.mPlaceKind = 1;
  jump.mSetPos = 1;
  jump.mPos[0] = 1.5f;
  jump.mPos[2] = -8.0f;
  jump.mAngle[0] = 0.25f;  // only the yaw travels
  jump.mAngle[1] = 1.0f;
  playing().requestAreaJump(jump);
  EXPECT_EQ(area().mJumpSent, 3);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameJump::kType);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 32u);
  EXPECT_EQ(out[0][1] >> 4 | (out[0][2] & 0xff) << 4, 0);  // an offer
  EXPECT_EQ(out[0][4], 12);
  EXPECT_EQ(out[0][10], u8(2345 & 0xff));
  EXPECT_EQ(out[0][11], u8(2345 >> 8));
  // The guest's side takes the same bytes as its pending jump.
  mGame.reset();
  openCoop(kGuest);
  area();
  ASSERT_TRUE(deliver(out[0]));
  EXPECT_EQ(area().mJumpPending, 12);
  EXPECT_EQ(area().mJumpSent, 3);
  EXPECT_FLOAT_EQ(area().mJumpPendingRecord.mPos[2], -8.0f);
  EXPECT_EQ(area().mJumpPendingRecord.mProgressNo, 2345);
  EXPECT_EQ(area().mJumpPendingRecord.mAngle[0], 0.0f);
  EXPECT_EQ(area().mJumpPendingRecord.mAngle[1], 1.0f);
  ASSERT_TRUE(sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameJump::kType).empty());
  Bytes second = out[0];
  second[4] = 13;
  ASSERT_TRUE(deliver(second));
  EXPECT_EQ(area().mJumpPending, 12) << "the jump under way stays";
  const std::vector<Bytes> answer = sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameJump::kType);
  ASSERT_EQ(answer.size(), 1u);
  ASSERT_EQ(answer[0].size(), 32u);
  EXPECT_EQ(answer[0][0] >> 4, kGuest);
  EXPECT_EQ(answer[0][1] >> 4, 1) << "target 1";

  // The host: no answer before an offer; then the guest's, once.
  mGame.reset();
  openCoop(kHost);
  area().mJumpSent = 0;
  EXPECT_FALSE(deliver(answer[0]));
  EXPECT_EQ(area().mJumpSent, 0);
  playing().requestAreaJump(jump);
  area().mJumpSent = 0;
  ASSERT_TRUE(deliver(answer[0]));
  EXPECT_EQ(area().mJumpSent, 3);
  area().mJumpSent = 0;
  EXPECT_FALSE(deliver(answer[0]));
  EXPECT_EQ(area().mJumpSent, 0);
}

// At stage start both machines take the stage's own jump (the opening of a
// new story): the host offers it, the guest takes it without an offer of
// its own, which the host would refuse. In play a guest only waits.
TEST_F(GameCoop, AtStageStartTheGuestTakesItsJumpWithoutAnOffer) {
  struct Case {
    u8 mOwn;
    s32 mState;
    s32 mPending;
    size_t mOffers;
  };
  for (const Case c : {Case{kHost, aGame::kStateStageStart, 49, 1}, Case{kGuest, aGame::kStateStageStart, 49, 0},
                       Case{kGuest, aGame::kStatePlay, 49, 0}}) {
    SCOPED_TRACE(testing::Message() << int(c.mOwn) << " " << c.mState);
    mGame.reset();
    openCoop(c.mOwn);
    area().mInit = true;
    area().setState(c.mState);
    aGame::JumpRecord jump;
    jump.mJumpNo = 49;
    area().requestAreaJump(jump);
    EXPECT_EQ(area().mJumpPending, c.mPending);
    EXPECT_EQ(area().mJumpSent, c.mState == aGame::kStateStageStart || c.mOwn == kHost ? 3 : 0);
    EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameJump::kType).size(), c.mOffers);
  }
}

// Game-flow type 5 in play: either side's game over reaches the other; the
// host's retry puts the guest's area into its retry state and its resume
// lifts the interruption mark; a guest may send only the game over.
TEST_F(GameCoop, TheGameFlowCodesReachThePeersArea) {
  const auto code = [](u8 member, u32 value) {
    return cooptest::message(member, cNetRecord::kChannelGameFlow, 5, value);
  };
  openCoop(kGuest);
  playing();
  main().clearStatusFlag(aGame::kStatusGameOver);
  ASSERT_TRUE(deliver(code(kHost, 0)));
  EXPECT_TRUE(main().mStatusFlag & aGame::kStatusGameOver);
  main().clearStatusFlag(aGame::kStatusGameOver);
  main().setStatusFlag(0x100);
  ASSERT_TRUE(deliver(code(kHost, 4)));
  EXPECT_FALSE(main().mStatusFlag & 0x100);
  ASSERT_TRUE(deliver(code(kHost, 3)));
  EXPECT_EQ(area().getState(), aGame::kStateRetry);
  EXPECT_FALSE(deliver(code(kHost, 5)));

  mGame.reset();
  openCoop(kHost);
  playing();
  main().clearStatusFlag(aGame::kStatusGameOver);
  EXPECT_FALSE(deliver(code(kGuest, 3)));
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  main().setStatusFlag(0x100);
  EXPECT_FALSE(deliver(code(kGuest, 4)));
  EXPECT_TRUE(main().mStatusFlag & 0x100);
  main().clearStatusFlag(0x100);
  ASSERT_TRUE(deliver(code(kGuest, 0)));
  EXPECT_TRUE(main().mStatusFlag & aGame::kStatusGameOver);
  main().clearStatusFlag(aGame::kStatusGameOver);
}

// The score records: a guest's versus kill is two (the attacker's gain and
// the victim's loss), each goes to the host (host request 11), the host
// applies it and relays the same bytes (game flow 23), and the guest's copy
// of the match follows.
TEST_F(GameCoop, AGuestsScoreRecordsAreAppliedOnTheHostThenOnTheGuest) {
  const auto versus = [&] {
    game().mPlayMode = cGameSys::kModeVersus;
    game().mPlayKind = 1;  // survivor kind: no combo steps
    game().mTeamNo[0] = 0, game().mTeamNo[1] = 1;
    playing();
  };
  openCoop(kGuest);
  versus();
  area().sendVersusScores(0, 3000, 1, -1000, cNetRecordGameScore::kKindKill);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelUnitId, cNetRecordGameScore::kType);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (Bytes{0x90, 0x01, 0x00, 0x0b, 0xb8, 0x0b, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00}));
  EXPECT_EQ(out[1], (Bytes{0x90, 0x01, 0x00, 0x0b, 0x18, 0xfc, 0xff, 0xff, 0x01, 0x01, 0x01, 0x00}));
  EXPECT_EQ(area().mMatch[0].mScore, 0);  // nothing applied on the guest yet

  mGame.reset();
  openCoop(kHost);
  versus();
  area().mMatch[1].mScore = 4000;
  ASSERT_TRUE(deliver(out[0]));
  ASSERT_TRUE(deliver(out[1]));
  EXPECT_EQ(area().mMatch[0].mScore, 3000);
  EXPECT_EQ(area().mMatch[1].mScore, 3000);
  const std::vector<Bytes> relay = sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameScore::kRelayType);
  ASSERT_EQ(relay.size(), 2u);
  EXPECT_EQ(relay[0], (Bytes{0x00, 0x01, 0x00, 0x17, 0xb8, 0x0b, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00}));
  EXPECT_EQ(relay[1], (Bytes{0x00, 0x01, 0x00, 0x17, 0x18, 0xfc, 0xff, 0xff, 0x01, 0x01, 0x01, 0x00}));
  // A record about the host's own slot is not the guest's to make.
  Bytes forged = out[0];
  forged[10] = 0;
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(forged));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_EQ(area().mMatch[0].mScore, 3000);

  mGame.reset();
  openCoop(kGuest);
  versus();
  area().mMatch[1].mScore = 4000;
  ASSERT_TRUE(deliver(relay[0]));
  ASSERT_TRUE(deliver(relay[1]));
  EXPECT_EQ(area().mMatch[0].mScore, 3000);
  EXPECT_EQ(area().mMatch[1].mScore, 3000);
}

TEST_F(GameCoop, AGuestsKillRecordIsCreditedOnTheHostOnly) {
  openCoop(kGuest);
  const u8 record[8] = {3, 5, 0, 0x2, 4, 0, 0, 0};  // kind 3, statistics 5, killer slot 1, weapon slot 4
  ASSERT_TRUE(net().sendKillRecord(record));
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelUnitId, cNetRecordGameKill::kType);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x90, 0x01, 0x00, 0x07, 3, 5, 0, 0x2, 4, 0, 0, 0}));
  // On the host it counts one kill for slot 1.
  mGame.reset();
  openCoop(kHost);
  area();
  const u32 kills = live().mStats[1].mCount[1];
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(out[0]));
  EXPECT_EQ(live().mStats[1].mCount[1], kills + 1);
  // The host tells every member (game flow 21, the same eight bytes).
  const std::vector<Bytes> relay = sentRecords(cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowKill);
  ASSERT_EQ(relay.size(), 1u);
  EXPECT_EQ(relay[0], (Bytes{0x00, 0x01, 0x00, 0x15, 3, 5, 0, 0x2, 4, 0, 0, 0}));
  // A damaged record (killer mask 16) is refused whole, and so is one that
  // credits slots beside the guest's own (one other slot alone is the
  // kill of a humanoid the guest drives, by whoever shot it).
  for (const u8 mask : {u8(16), u8(0x5)}) {
    Bytes bad = out[0];
    bad[7] = mask;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(bad));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  }
  // The team bonus byte is the host's to set: a guest's 1 is refused.
  Bytes bonus = out[0];
  bonus[11] = 1;
  EXPECT_FALSE(deliver(bonus));
  EXPECT_EQ(live().mStats[1].mCount[1], kills + 1);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowKill).size(), 1u);

  // The guest takes the host's relay for its active slots; a relay from a
  // member that is not the host is nobody's to take.
  mGame.reset();
  openCoop(kGuest);
  area();
  const u32 before = live().mStats[1].mCount[1];
  ASSERT_TRUE(deliver(relay[0]));
  EXPECT_EQ(live().mStats[1].mCount[1], before + 1);
  const u8 third[sNoxNetwork::kMemberRecordBytes] = {'T'};
  ASSERT_TRUE(net().addMember(2, third));
  Bytes fromThird = relay[0];
  fromThird[0] = 0x20;
  EXPECT_FALSE(deliver(fromThird));
  EXPECT_EQ(live().mStats[1].mCount[1], before + 1);
}

// Outside the story a kill record counts on the host only while the match
// stage plays. In versus the host marks a kill whose killer's team is in
// its bonus time (record byte 7), and that team's kill bonus doubles, on
// the host and on the guest that takes the relay; a relay's byte past 1 is
// refused.
TEST_F(GameCoop, AVersusKillCountsInPlayAndItsTeamBonusDoublesTheKillBonus) {
  openCoop(kHost);
  game().mPlayMode = cGameSys::kModeVersus;
  game().mPlayKind = 0;  // kills score; each slot its own team
  constexpr u8 kKind = 3;
  const s32 points = aGame::getKillBonus(kKind, nullptr);
  ASSERT_GT(points, 0);
  const Bytes kill{0x90, 0x01, 0x00, 0x07, kKind, 0xff, 0, 0x2, 0xff, 0, 0, 0};
  const auto relays = [&] { return sentRecords(cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowKill); };
  area();
  nettest::sentLog().forget();
  EXPECT_FALSE(deliver(kill)) << "the match stage does not play yet";
  EXPECT_EQ(area().mMatch[1].mScore, 0);
  EXPECT_TRUE(relays().empty());
  playing();
  ASSERT_TRUE(deliver(kill));
  EXPECT_EQ(area().mMatch[1].mScore, points);
  area().mMatch[1].mBonusTime = 1;
  ASSERT_TRUE(deliver(kill));
  EXPECT_EQ(area().mMatch[1].mScore, 3 * points);
  const std::vector<Bytes> relay = relays();
  ASSERT_EQ(relay.size(), 2u);
  EXPECT_EQ(relay[0][11], 0);
  EXPECT_EQ(relay[1], (Bytes{0x00, 0x01, 0x00, 0x15, kKind, 0xff, 0, 0x2, 0xff, 0, 0, 1}));

  mGame.reset();
  openCoop(kGuest);
  game().mPlayMode = cGameSys::kModeVersus;
  game().mPlayKind = 0;
  playing();
  ASSERT_TRUE(deliver(relay[1]));
  EXPECT_EQ(area().mMatch[1].mScore, 2 * points);
  Bytes past = relay[1];
  past[11] = 2;
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(past));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_EQ(area().mMatch[1].mScore, 2 * points);
}

// The session-lost check keys on the co-op layer's error words: it never
// fires offline, whatever the main system's session-operation flag says.
TEST_F(GameCoop, SessionLostOnlyOnTheLayersOwnErrors) {
  struct Case {
    const char* mName;
    bool mbSession;
    u8 mOwn;
    s32 mMode;
    s32 mKind;
    s32 mDrop;        // network-down code
    bool mbHostLeft;
    bool mbEndRequested;
    bool mbStops;
    u8 mState;
    s32 mReason;
  };
  const Case cases[] = {
      {"offline with the operation flag", false, kHost, cGameSys::kModeStory, 0, 0, false, false, false, 2, 0},
      {"story host, network down", true, kHost, cGameSys::kModeStory, 0, 5, false, false, true, 14, 33},
      {"story host, all well", true, kHost, cGameSys::kModeStory, 0, 0, false, false, false, 2, 0},
      {"story guest, host gone", true, kGuest, cGameSys::kModeStory, 0, 0, true, false, true, 2, 0},
      {"score attack kind 0", true, kHost, cGameSys::kModeSkirm, 0, 5, false, false, true, 14, 33},
      {"versus, network down", true, kHost, cGameSys::kModeVersus, 0, 5, false, false, true, 14, 11},
      {"versus, session ended", true, kHost, cGameSys::kModeVersus, 0, 0, false, true, true, 14, 12},
      {"versus guest, peer left", true, kGuest, cGameSys::kModeVersus, 0, 0, true, false, true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    if (c.mbSession) openCoop(c.mOwn);
    else net().clearSessionState();
    game().mPlayMode = c.mMode;
    game().mPlayKind = c.mKind;
    main().setStatusFlag(aGame::kStatusSessionFailed | aGame::kStatusDying);
    if (c.mDrop) net().onNetworkDown(c.mDrop);
    if (c.mbHostLeft) net().onMemberLeft(c.mOwn == kHost ? kGuest : kHost);
    net().setEndRequested(c.mbEndRequested);
    EXPECT_EQ(playing().runSessionCheck(), c.mbStops);
    EXPECT_EQ(area().getState(), c.mState);
    EXPECT_EQ(area().mSessionEnd, c.mReason);
    main().clearStatusFlag(aGame::kStatusSessionFailed | aGame::kStatusDying);
  }
}

TEST_F(GameCoop, AStoryGuestWhoseHostLeftPlaysOnAlone) {
  openCoop(kGuest);
  playing().mJumpBusy = 1;
  area().mSaveRequest = 2;
  main().setStatusFlag(aGame::kStatusMenu | aGame::kStatusScreen);
  // Not while an event plays.
  area().mEventMode = 1;
  net().onMemberLeft(kHost);
  EXPECT_FALSE(area().checkSessionLost());
  area().mEventMode = 0;
  EXPECT_TRUE(area().checkSessionLost());
  EXPECT_EQ(area().mJumpBusy, 0);
  EXPECT_EQ(area().mSaveRequest, 0);
  EXPECT_EQ(main().mStatusFlag & (aGame::kStatusMenu | aGame::kStatusScreen), 0u);
  // The session is left, so nothing fires again.
  EXPECT_TRUE(net().isOffline());
  EXPECT_FALSE(area().checkSessionLost());
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
}

TEST_F(GameCoop, SessionLostStateReturnsToPlayWhenThePeerLeftElseQuits) {
  for (const bool peerLeft : {true, false}) {
    SCOPED_TRACE(peerLeft);
    mGame.reset();
    openCoop(kHost);
    game().mPlayMode = peerLeft ? cGameSys::kModeStory : cGameSys::kModeVersus;
    net().onNetworkDown(3);
    playing().update();
    ASSERT_EQ(area().getState(), aGame::kStateSessionLost);
    area().update();
    EXPECT_NE(main().mStatusFlag & aGame::kStatusPause, 0u);
    // One box says why, over the dimmed game: the partner left (the story
    // host's guest dropped), or online play ended (the versus network).
    EXPECT_EQ(info().mType, peerLeft ? uIdAlert00::kKindPartnerLeft : uIdAlert00::kKindOnlineLost);
    EXPECT_EQ(info().mSubType, 1);
    EXPECT_EQ(uIdAlert00::getType(info().mType), uIdAlert00::kTypeOneAnswer);
    // It waits for the player's OK (the window's waiting and answered
    // states, then done), then for the layer to be idle.
    for (const s32 state : {1, 2, 3}) {
      info().setAlertState(state);
      for (s32 i = 0; i < 5; ++i) area().update();
      EXPECT_EQ(area().getStep(), 1) << "alert state " << state;
    }
    info().mAnswer = 1;
    info().setAlertState(0);
    net().setBusy(true);
    for (s32 i = 0; i < 5; ++i) area().update();
    EXPECT_EQ(info().mType, 32);
    net().setBusy(false);
    s32 frames = 0;
    while (area().getState() == aGame::kStateSessionLost && frames++ < 100) {
      area().update();
      frame();
    }
    // No box is left standing over the game once it goes on.
    EXPECT_EQ(info().mType, 0);
    EXPECT_EQ(info().mSubType, 2);
    if (peerLeft) {
      EXPECT_EQ(area().getState(), aGame::kStatePlay);
      EXPECT_EQ(main().mStatusFlag & aGame::kStatusPause, 0u);
      EXPECT_EQ(main().getStopFlag(sNoxMain::kStopSys) & (aGame::kStopGroupMain | aGame::kStopGroupPause), 0u);
      EXPECT_EQ(game().mSessionState, 0);
      EXPECT_FALSE(net().hasError());
    } else {
      EXPECT_EQ(area().getState(), aGame::kStateQuit);
      EXPECT_GT(mPort.mDrops + mCoopPort.mDrops, 0);
    }
  }
}

TEST_F(GameCoop, AJoiningMemberIsNoticedAndItsNoticeCyclesEveryThreeSeconds) {
  openCoop(kHost);
  net().onMemberLeft(kGuest);
  game().mSessionState = aGame::kSessionWaiting;
  playing();
  u8 record[sNoxNetwork::kMemberRecordBytes] = {'J', 'o', 'e'};
  ASSERT_TRUE(net().addMember(kGuest, record));
  area().updateSessionWatch(0.0f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionJoining);
  EXPECT_EQ(game().mJoinMember, s32(kGuest));
  EXPECT_EQ(game().mSessionSettings[0], 'J');
  EXPECT_EQ(area().mSessionNotice, 1);
  // In play the notice runs 1, 2, 3 and round again.
  std::vector<s32> notices;
  for (s32 i = 0; i < 4; ++i) {
    area().updateSessionWatch(3.0f);
    notices.push_back(area().mSessionNotice);
  }
  EXPECT_EQ(notices, (std::vector<s32>{2, 3, 1, 2}));
  // The member leaves: notice 4 for 3 s, then waiting again.
  net().onMemberLeft(kGuest);
  area().updateSessionWatch(0.1f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionJoinLeft);
  EXPECT_EQ(area().mSessionNotice, 4);
  area().updateSessionWatch(2.8f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionJoinLeft);
  area().updateSessionWatch(0.3f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionWaiting);
}

// The host answers the join notice in play with Enter: the stage starts
// again from its checkpoint with the new member (the retry), its notice
// gone. Without the key, on a guest or out of play nothing changes.
TEST_F(GameCoop, TheHostLetsAJoiningMemberInFromItsNotice) {
  struct Case {
    const char* mName;
    u8 mMember;
    bool mbPlaying, mbKey, mbRetry;
  } cases[] = {
      {"the host presses Enter in play", kHost, true, true, true},
      {"no key", kHost, true, false, false},
      {"out of play", kHost, false, true, false},
      {"a guest presses Enter", kGuest, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mGame.reset();
    openCoop(c.mMember);
    if (c.mbPlaying)
      playing();
    else
      area().setState(aGame::kStateStageStart);
    game().mSessionState = aGame::kSessionJoining;
    game().mJoinMember = c.mMember == kHost ? kGuest : kHost;
    area().mSessionNotice = 1;
    sKeyboard* keyboard = sKeyboard::get();
    ASSERT_NE(keyboard, nullptr);
    std::memset(keyboard->mTrg, 0, sizeof keyboard->mTrg);
    if (c.mbKey) keyboard->mTrg[aGame::kKeyJoinAccept / 32] |= 1u << (aGame::kKeyJoinAccept % 32);
    area().updateSessionWatch(0.0f);
    std::memset(keyboard->mTrg, 0, sizeof keyboard->mTrg);
    EXPECT_EQ(area().getState() == aGame::kStateRetry, c.mbRetry);
    if (c.mbRetry) {
      EXPECT_EQ(area().mSessionNotice, 0);
    }
  }
}

// At the stage wait a joining member restarts the stage from the retry's
// unload step. Slot changes that were waiting when the partner left first
// wait out the partner-left notice, whose timer runs on meanwhile.
TEST_F(GameCoop, AStageWaitWithAJoinOrSlotChangesRetriesFromTheCheckpoint) {
  struct Case {
    s32 mSession;
    u32 mFinished;
    u8 mStep;
  };
  for (const Case c : {Case{aGame::kSessionJoining, 0, aGame::kRetryUnloadStep},
                       Case{aGame::kSessionPartnerLeft, 2, aGame::kRetryNoticeWaitStep}}) {
    SCOPED_TRACE(c.mSession);
    mGame.reset();
    openCoop(kHost);
    if (c.mSession == aGame::kSessionPartnerLeft) net().onMemberLeft(kGuest);
    sNoxArea::get()->requestArea(nullptr);
    mPort.mbStageAreaReady = true;
    area().setState(aGame::kStateStageWait);
    game().mSessionState = c.mSession;
    game().mFinishedMask = c.mFinished;
    area().mSessionNotice = aGame::kNoticePartnerLeft;
    area().mSessionTimer = 5.0f;
    area().update();
    ASSERT_EQ(area().getState(), aGame::kStateRetry);
    EXPECT_EQ(area().getStep(), c.mStep);
    if (c.mStep != aGame::kRetryNoticeWaitStep) continue;
    u32 waited = 0;
    while (area().getStep() == aGame::kRetryNoticeWaitStep && waited < 1000) {
      EXPECT_EQ(area().mSessionNotice, aGame::kNoticePartnerLeft);
      area().update();
      frame();
      ++waited;
    }
    EXPECT_GT(waited, 10u);
    EXPECT_EQ(area().getStep(), aGame::kRetryUnloadStep);
    EXPECT_NE(area().mSessionNotice, aGame::kNoticePartnerLeft);
  }
}

TEST_F(GameCoop, APartnerThatLeavesMidGameAndLeftMembersGetNoticeFive) {
  openCoop(kHost);
  playing();
  net().onMemberLeft(kGuest);
  area().updateSessionWatch(0.0f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionPartnerLeft);
  EXPECT_EQ(area().mSessionNotice, 5);
  EXPECT_FLOAT_EQ(area().mSessionTimer, 5.0f);
  // State 9 reads the left members one by one.
  game().mSessionState = aGame::kSessionMemberGone;
  area().updateSessionWatch(5.0f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionMemberNotice);
  EXPECT_EQ(game().mJoinMember, s32(kGuest));
  EXPECT_EQ(net().getLeftMask(), 0u);
  area().updateSessionWatch(5.0f);
  EXPECT_EQ(game().mSessionState, aGame::kSessionMemberGone);
  EXPECT_EQ(area().mSessionNotice, 0);
}

TEST_F(GameCoop, JoinLatchRestartsTheStageOnceTheAutosaveIsOver) {
  openCoop(kHost);
  playing();
  game().mSessionState = aGame::kSessionJoining;
  main().setStatusFlag(aGame::kStatusSaveFull);
  area().updateJoinLatch();
  EXPECT_EQ(area().mJoinLatch, 1);
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  main().clearStatusFlag(aGame::kStatusSaveFull);
  area().updateJoinLatch();
  EXPECT_EQ(area().getState(), aGame::kStateRetry);
  // A join that ends clears the latch.
  area().mJoinLatch = 1;
  game().mSessionState = aGame::kSessionPlaying;
  area().updateJoinLatch();
  EXPECT_EQ(area().mJoinLatch, 0);
}

TEST_F(GameCoop, CheckJoinOnlyForAStoryHost) {
  struct Case {
    const char* mName;
    u8 mOwn;
    s32 mMode;
    s32 mState;
    u32 mFinished;
    bool mbAskOnly;
    s32 mAnswer;
    s32 mStateAfter;
  };
  const Case cases[] = {
      {"joining", kHost, cGameSys::kModeStory, aGame::kSessionJoining, 0, false, 1, aGame::kSessionJoining},
      {"playing", kHost, cGameSys::kModeStory, aGame::kSessionPlaying, 2, false, 0, aGame::kSessionPlaying},
      {"nothing finished", kHost, cGameSys::kModeStory, aGame::kSessionWaiting, 0, false, 0, 1},
      {"asked only", kHost, cGameSys::kModeStory, aGame::kSessionWaiting, 2, true, -1, 1},
      {"applied", kHost, cGameSys::kModeStory, aGame::kSessionJoinLeft, 2, false, -1, 1},
      {"guest", kGuest, cGameSys::kModeStory, aGame::kSessionJoining, 2, false, 0, aGame::kSessionJoining},
      {"versus", kHost, cGameSys::kModeVersus, aGame::kSessionJoining, 2, false, 0, aGame::kSessionJoining},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    openCoop(c.mOwn);
    game().mPlayMode = c.mMode;
    game().mSessionState = c.mState;
    game().mFinishedMask = c.mFinished;
    info().getLiveSystemInfo().setSlotWord(1, 77);
    game().setSlotValueD(0, 5);
    game().setSlotValueC(1, 0);
    game().setSlotValueD(1, 0);
    EXPECT_EQ(area().checkJoin(c.mbAskOnly), c.mAnswer);
    EXPECT_EQ(game().mSessionState, c.mStateAfter);
    const bool applied = c.mAnswer == -1 && !c.mbAskOnly;
    EXPECT_EQ(game().mFinishedMask, applied ? 0u : c.mFinished);
    // Slot 1 finished: value C from the user's word of slot 1, D from slot 0.
    EXPECT_EQ(game().mSlotValueC[1], applied ? 77 : 0);
    EXPECT_EQ(game().mSlotValueD[1], applied ? 5 : 0);
  }
}

TEST_F(GameCoop, PadsOfSlotsAndOfTheSession) {
  sPad* pads = sPad::get();
  ASSERT_NE(pads, nullptr);
  pads->mPad[0].Trg = 0x11;
  pads->mPad[1].Trg = 0x220;
  startStorySession();
  game().setUserIndex(0, 0);
  game().setControlKind(1, cGameSys::kControlLocal);
  game().setUserIndex(1, 1);
  game().setUserIndex(2, -1);
  struct Case {
    s32 mSlot;
    u32 mButtons;
  };
  for (const Case c : {Case{0, 0x11}, Case{1, 0x220}, Case{2, 0}, Case{4, 0}, Case{-1, 0}})
    EXPECT_EQ(area().getPlayerPad(c.mSlot), c.mButtons) << c.mSlot;
  // Offline: every local slot's user.
  EXPECT_EQ(area().getAnyPlayerPad(), 0x231u);
  main().setStatusFlag(aGame::kStatusPadLock);
  EXPECT_EQ(area().getPlayerPad(0), 0u);
  main().clearStatusFlag(aGame::kStatusPadLock);
  // Online: the host reads its main user, a guest nothing.
  openCoop(kHost);
  sInfoMan::env().mMainUser = 1;
  EXPECT_EQ(area().getAnyPlayerPad(), 0x220u);
  openCoop(kGuest);
  EXPECT_EQ(area().getAnyPlayerPad(), 0u);
  sInfoMan::env().mMainUser = 0;
  pads->mPad[0].Trg = pads->mPad[1].Trg = 0;
}

TEST_F(GameCoop, JoiningAndLeavingALocalPlayer) {
  startStorySession();
  game().mLocalMask = 1;
  area().setLocalPlayerJoined(true, 1, 1);
  EXPECT_EQ(game().mLocalMask, 3u);
  EXPECT_EQ(game().getControlKind(1), cGameSys::kControlLocal);
  EXPECT_EQ(game().getUserIndex(1), 1);
  area().setLocalPlayerJoined(false, 1, 1);
  EXPECT_EQ(game().mLocalMask, 1u);
  EXPECT_EQ(game().getControlKind(1), cGameSys::kControlComputer);
  EXPECT_EQ(game().getUserIndex(1), -1);
  area().setLocalPlayerJoined(true, 4, 1);  // no such slot
  EXPECT_EQ(game().mLocalMask, 1u);
}

TEST_F(GameCoop, AGameOverDuringAnAreaJumpReleasesTheWaitsOfThePeer) {
  openCoop(kHost);
  playing().mJumpPending = 5;
  area().mJumpBusy = 1;
  area().beginAreaJump();
  area().update();  // fade out, wait point 6
  relayOwnWaits();
  EXPECT_TRUE(net().hasSyncFlag(kHost, 6));
  net().setWaitPoint(10);
  relayOwnWaits();
  ASSERT_TRUE(net().hasSyncFlag(kHost, 10));
  main().setStatusFlag(aGame::kStatusGameOver);
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStateGameOver);
  EXPECT_FALSE(net().hasSyncFlag(kHost, 6));
  EXPECT_FALSE(net().hasSyncFlag(kHost, 10));
}

}  // namespace

namespace {

TEST_F(GameCoop, AGuestWhoseHostLeftDuringAnAreaJumpGoesBackToPlay) {
  openCoop(kGuest);
  playing().mJumpPending = 5;
  area().mJumpBusy = 1;
  area().beginAreaJump();
  for (s32 i = 0; i < 5; ++i) {
    area().update();
    frame();
  }
  // Held at wait point 6 for the host, which then leaves.
  EXPECT_EQ(area().getState(), aGame::kStateAreaJump);
  EXPECT_EQ(area().getStep(), 1);
  net().onMemberLeft(kHost);
  net().setBusy(true);  // the session is still closing
  for (s32 i = 0; i < 40; ++i) {
    area().update();
    frame();
  }
  EXPECT_EQ(area().getState(), aGame::kStateAreaJump);
  net().setBusy(false);
  area().update();
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  EXPECT_EQ(area().mJumpBusy, 0);
  EXPECT_EQ(area().mJumpCurrent, -1);
  EXPECT_EQ(main().mStatusFlag & (aGame::kStatusMenu | aGame::kStatusJumpRequest), 0u);
}

}  // namespace

namespace {

// The stage change runs the join check: pending slot changes are applied and
// the next stage opens with the item arrangement (not in stages 611 and 615).
TEST_F(GameCoop, AStageChangeWithPendingSlotChangesAsksForTheItemBox) {
  struct Case {
    s32 mNextStage;
    u32 mFinished;
    bool mbItemBox;
  };
  for (const Case c : {Case{130, 2, true}, Case{130, 0, false}, Case{611, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.mNextStage << " finished " << c.mFinished);
    mGame.reset();
    openCoop(kHost);
    game().mSessionState = aGame::kSessionWaiting;
    game().mFinishedMask = c.mFinished;
    main().clearStatusFlag(aGame::kStatusItemBox);
    sNoxArea::get()->requestArea(nullptr);
    playing().requestStageChange(c.mNextStage, 0, 0);
    ASSERT_TRUE(area().checkPlayRequests());
    for (s32 i = 0; i < 60 && !sNoxArea::get()->getRequest(); ++i) {
      area().update();
      frame();
    }
    ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
    EXPECT_EQ((main().mStatusFlag & aGame::kStatusItemBox) != 0, c.mbItemBox);
    EXPECT_EQ(game().mFinishedMask, c.mNextStage == 611 ? c.mFinished : 0u);
  }
}

}  // namespace
