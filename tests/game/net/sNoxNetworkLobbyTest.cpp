// The versus lobby on the session channel and the records every member
// shares, the other member's messages written by hand: the host's slot
// assignment and its answers, a guest taking its slot and the table, the
// member settings by kind, the host's game settings, the game-info block
// (session 4 and game flow 33) and the shared slot record (game flow 34).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using N = sNoxNetwork;
using cooptest::Bytes;

class Lobby : public cooptest::CoopWorld {
protected:
  // A message of `channel` from `member`: the header, then the payload.
  static Bytes message(u8 member, u8 channel, u8 type, u32 target, Bytes payload = {}) {
    return cooptest::message(member, channel, type, target, std::move(payload));
  }
  static Bytes session(u8 member, u8 type, u32 target, Bytes payload = {}) {
    return message(member, cNetRecord::kChannelSession, type, target, std::move(payload));
  }
  static Bytes settings(u8 member, u8 kind, u8 slot, u8 a, u8 b = 0, Bytes four = {0, 0, 0, 0}) {
    Bytes payload = {kind, slot, a, b};
    payload.insert(payload.end(), four.begin(), four.end());
    return session(member, N::kSessionSettings, 0, payload);
  }
  // A type 7 payload: the member, its slot, the lobby bytes, then an empty
  // table (kind 1 everywhere, nobody in the slots).
  static Bytes assignment(u8 member, u8 slot, u8 subKind, u8 selection) {
    Bytes payload(160, 0);
    payload[0] = member, payload[1] = slot, payload[2] = subKind, payload[3] = selection;
    for (u32 p = 0; p < 4; ++p) {
      payload[132 + p] = 1;
      payload[152 + p] = 0x80;
    }
    return payload;
  }
  std::vector<Bytes> sent(u8 type) { return sentRecords(cNetRecord::kChannelSession, type); }
  // A member beside the host and the guest, for records that only the host
  // may send: on a guest it is the sender check that refuses them.
  static constexpr u8 kThird = 2;
  void addThirdMember() {
    u8 record[N::kMemberRecordBytes] = {'T', 'h', 'i', 'r', 'd'};
    ASSERT_TRUE(net().addMember(kThird, record));
  }
  void versusLobby() {
    game().mPlayMode = cGameSys::kModeVersus;
    for (s32 p = 0; p < 4; ++p) {
      game().setSlotKind(p, 1);
      game().setLobbyState(p, cGameSys::kLobbyNone);
    }
    game().setLobbyState(0, cGameSys::kLobbyJoined);  // the host's own
  }
};

TEST_F(Lobby, TheHostGivesAJoinerTheFirstFreeSlotOfItsKindWithTheWholeTable) {
  openCoop(kHost);
  versusLobby();
  game().mPlayKind = 2;
  game().mStageChoice = 5;
  game().setTeamNo(1, 1);
  Bytes announce(36, 0);
  std::memcpy(announce.data(), "Joiner", 6);
  announce[32] = 9, announce[33] = 1;
  ASSERT_TRUE(deliver(session(kGuest, N::kSessionAnnounce, 9, announce)));
  const std::vector<Bytes> out = sent(N::kSessionSlotAssign);
  ASSERT_EQ(out.size(), 1u) << "versus: the join is answered with a slot";
  ASSERT_EQ(out[0].size(), 164u);
  // Channel 1, type 7, member 0, target the game mode (1).
  EXPECT_EQ(Bytes(out[0].begin(), out[0].begin() + 8), (Bytes{0x80, 0x10, 0x00, 0x07, kGuest, 1, 2, 5}));
  EXPECT_EQ(std::memcmp(out[0].data() + 8 + 32, "Joiner", 7), 0) << "slot 1's capabilities";
  EXPECT_EQ(out[0][136 + 1], 1) << "kind word";
  EXPECT_EQ(out[0][140 + 1], cGameSys::kLobbyJoined);
  EXPECT_EQ(out[0][148 + 1], 9) << "country";
  EXPECT_EQ(out[0][152 + 1], 1) << "team";
  EXPECT_EQ(out[0][156 + 1], kGuest);
  EXPECT_EQ(out[0][156 + 2], 0x80) << "nobody";
  EXPECT_EQ(out[0][160 + 1], 1) << "byte B";
  EXPECT_EQ(net().getMemberPlayerByte(kGuest), 0x81);
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyJoined);

  // No free slot of its kind, then a lobby whose first slot plays.
  struct Case {
    s32 mKind, mSlot0State;
    u8 mAnswer;
  };
  for (const Case c : {Case{2, cGameSys::kLobbyJoined, N::kSlotNoneFree},
                       Case{1, cGameSys::kLobbyReady, N::kSlotLobbyClosed}}) {
    SCOPED_TRACE(int(c.mAnswer));
    for (s32 p = 1; p < 4; ++p) game().setSlotKind(p, c.mKind), game().setLobbyState(p, 0);
    game().setLobbyState(0, c.mSlot0State);
    nettest::sentLog().forget();
    ASSERT_TRUE(net().sendSlotAssignment(kGuest));
    ASSERT_EQ(sent(N::kSessionSlotAssign).size(), 1u);
    EXPECT_EQ(sent(N::kSessionSlotAssign)[0][5], c.mAnswer);
  }
  // The campaign gives no slot this way.
  game().mPlayMode = cGameSys::kModeStory;
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(session(kGuest, N::kSessionAnnounce, 9, announce)));
  EXPECT_TRUE(sent(N::kSessionSlotAssign).empty());
}

TEST_F(Lobby, AGuestTakesItsSlotAndTheTableAndOnlyTheSlotOfAnother) {
  openCoop(kGuest);
  versusLobby();
  Bytes own = assignment(kGuest, 1, 3, 6);
  own[132 + 1] = 2;                 // slot 1: kind 2
  own[136 + 1] = 1;                 // given
  own[148 + 1] = 1;                 // team 1
  own[152 + 0] = kHost;             // the host in slot 0
  own[152 + 1] = kGuest;
  own[144 + 0] = 7;                 // the host's country
  std::memcpy(own.data() + 4, "Host\x02", 5);
  ASSERT_TRUE(deliver(session(kHost, N::kSessionSlotAssign, cGameSys::kModeVersus, own)));
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateAccepted);
  EXPECT_EQ(game().mPlayMode, cGameSys::kModeVersus);
  EXPECT_EQ(game().mPlayKind, 3);
  EXPECT_EQ(game().mStageChoice, 6);
  EXPECT_EQ(game().mLocalSlot, 1);
  EXPECT_EQ(game().getSlotKind(1), 2);
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyJoined);
  EXPECT_EQ(game().mTeamNo[1], 1);
  EXPECT_EQ(net().getMemberPlayerByte(kHost), 0x80);
  EXPECT_STREQ(reinterpret_cast<const char*>(net().getMember(kHost)->mRecord), "Host?");
  EXPECT_EQ(net().getMember(kHost)->mSetting[0], 7);

  // Another member's slot 2: only slot 2 changes; its refusals change
  // nothing here.
  Bytes other = assignment(2, 2, 0, 0);
  other[148 + 1] = 0;  // slot 1's team in this table, not applied
  other[148 + 2] = 1;
  ASSERT_TRUE(deliver(session(kHost, N::kSessionSlotAssign, cGameSys::kModeVersus, other)));
  EXPECT_EQ(game().mTeamNo[2], 1);
  EXPECT_EQ(game().mTeamNo[1], 1);
  EXPECT_EQ(game().mPlayKind, 3);
  ASSERT_TRUE(deliver(session(kHost, N::kSessionSlotAssign, cGameSys::kModeVersus, assignment(2, 254, 0, 0))));
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateAccepted);
  ASSERT_TRUE(deliver(session(kHost, N::kSessionSlotAssign, cGameSys::kModeVersus, assignment(kGuest, 255, 0, 0))));
  EXPECT_EQ(net().getOwnMemberState(), 255);

  // Refused: a slot past the table, a member past 16, a bad table, a mode
  // past 2, and any of it from a member that is not the host.
  const u32 before = cNetRecord::getReportCount();
  Bytes badTable = assignment(kGuest, 1, 0, 0);
  badTable[136 + 2] = 9;
  for (const Bytes& bad : {session(kHost, N::kSessionSlotAssign, 1, assignment(kGuest, 7, 0, 0)),
                           session(kHost, N::kSessionSlotAssign, 1, assignment(16, 1, 0, 0)),
                           session(kHost, N::kSessionSlotAssign, 1, badTable),
                           session(kHost, N::kSessionSlotAssign, 3, assignment(kGuest, 1, 0, 0))})
    EXPECT_FALSE(deliver(bad));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 4);
  EXPECT_EQ(game().mPlayMode, cGameSys::kModeVersus);
  openCoop(kHost);
  EXPECT_FALSE(deliver(session(kGuest, N::kSessionSlotAssign, 1, assignment(kHost, 1, 0, 0))));
}

TEST_F(Lobby, MemberSettingsTakeEffectByKind) {
  openCoop(kGuest);
  versusLobby();
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsLobby, 0, 4, 1, {1, 0, 1, 0})));
  EXPECT_EQ(game().mStageChoice, 4) << "+6 the selection word";
  EXPECT_EQ(game().mPlayKind, 1) << "+7 the sub-kind word";
  EXPECT_EQ(game().mTeamNo[0], 1);
  EXPECT_EQ(game().mTeamNo[2], 1);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsMemberWords, 3, 5, 6)));
  EXPECT_EQ(game().mSide[3], 5);
  EXPECT_EQ(game().mRecordState[3], 6);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsTeam, 3, 1)));
  EXPECT_EQ(game().mTeamNo[3], 1);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsByteA, 2, 0x44)));
  EXPECT_EQ(game().mSlotByteA[2], 0x44);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsByteB, 2, 1)));
  EXPECT_EQ(game().mSlotSetting[2][1], 1);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 2, cGameSys::kLobbySet)));
  EXPECT_EQ(game().getLobbyState(2), cGameSys::kLobbySet);
  EXPECT_FALSE(deliver(settings(kHost, N::kSettingsTeam, 4, 1))) << "slot 4";
  EXPECT_FALSE(deliver(settings(kHost, 5, 0, 1))) << "no kind 5";
  EXPECT_FALSE(deliver(settings(kHost, N::kSettingsNotice, 1, 9))) << "entry state 9";
  EXPECT_FALSE(deliver(settings(kHost, N::kSettingsNoticeAsk, 1, 2))) << "a guest does not answer asks";

  // The host answers a guest's ask for its own slot while slot 0 is given:
  // stored and told to everyone after the game settings, except "in play"
  // over a slot the lobby settings set.
  openCoop(kHost);
  versusLobby();
  ASSERT_TRUE(net().sendSlotAssignment(kGuest));
  ASSERT_EQ(net().getMemberPlayerByte(kGuest), 0x81);
  game().setLobbyState(1, cGameSys::kLobbySet);
  EXPECT_TRUE(deliver(settings(kGuest, N::kSettingsNoticeAsk, 1, cGameSys::kLobbyReady)));
  EXPECT_TRUE(sent(N::kSessionSettings).empty());
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbySet);
  game().setLobbyState(1, cGameSys::kLobbyJoined);
  ASSERT_TRUE(deliver(settings(kGuest, N::kSettingsNoticeAsk, 1, cGameSys::kLobbyReady)));
  ASSERT_EQ(sent(N::kSessionSettings).size(), 1u);
  EXPECT_EQ(sent(N::kSessionSettings)[0],
            (Bytes{0x80, 0x00, 0x00, 0x08, N::kSettingsNotice, 1, cGameSys::kLobbyReady, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sent(N::kSessionGameSettings).size(), 1u) << "the game settings go first";
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyReady);
  // Not another slot, and not the host's own states; each refusal is one
  // diagnostic and changes nothing.
  struct Ask {
    u8 slot, state;
  };
  for (const Ask a : {Ask{2, cGameSys::kLobbyJoined}, Ask{1, cGameSys::kLobbySet}, Ask{1, cGameSys::kLobbyRemoved},
                      Ask{1, cGameSys::kLobbyNotReady}, Ask{1, 9}}) {
    SCOPED_TRACE(testing::Message() << "slot " << int(a.slot) << " state " << int(a.state));
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(settings(kGuest, N::kSettingsNoticeAsk, a.slot, a.state)));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
    EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyReady);
    EXPECT_EQ(game().getLobbyState(2), cGameSys::kLobbyNone);
  }
  // Only while the host's own slot is joined: not while its notice to the
  // partner (not ready, uneven teams) shows, nor once it plays.
  for (const s32 hostState : {cGameSys::kLobbyNotReady, cGameSys::kLobbyTeamsUneven, cGameSys::kLobbyReady}) {
    SCOPED_TRACE(hostState);
    game().setLobbyState(0, hostState);
    nettest::sentLog().forget();
    EXPECT_FALSE(deliver(settings(kGuest, N::kSettingsNoticeAsk, 1, cGameSys::kLobbyJoined)));
    EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyReady);
    EXPECT_TRUE(sent(N::kSessionSettings).empty());
  }
  game().setLobbyState(0, cGameSys::kLobbyJoined);
  ASSERT_TRUE(deliver(settings(kGuest, N::kSettingsNoticeAsk, 1, cGameSys::kLobbyJoined)));
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyJoined);
  EXPECT_FALSE(deliver(settings(kGuest, N::kSettingsLobby, 0, 4, 1))) << "the lobby bytes are the host's";

  // A guest's words, team and bytes go to the slot it was given (now slot
  // 2, the first still free) and to no other: not the host's own slot 0,
  // nor slot 1, which it held before.
  ASSERT_TRUE(net().sendSlotAssignment(kGuest));
  ASSERT_EQ(net().getMemberPlayerByte(kGuest), 0x82);
  ASSERT_TRUE(deliver(settings(kGuest, N::kSettingsTeam, 2, 1)));
  EXPECT_EQ(game().mTeamNo[2], 1);
  for (const u8 kind : {N::kSettingsMemberWords, N::kSettingsTeam, N::kSettingsByteA, N::kSettingsByteB}) {
    for (const u8 slot : {u8(0), u8(1)}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " slot " << int(slot));
      game().mSide[slot] = 0, game().mTeamNo[slot] = 0;
      game().mSlotByteA[slot] = 0, game().mSlotSetting[slot][1] = 0;
      const u32 reports = cNetRecord::getReportCount();
      EXPECT_FALSE(deliver(settings(kGuest, kind, slot, 1)));
      EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
      EXPECT_EQ(game().mSide[slot], 0);
      EXPECT_EQ(game().mTeamNo[slot], 0);
      EXPECT_EQ(game().mSlotByteA[slot], 0);
      EXPECT_EQ(game().mSlotSetting[slot][1], 0);
    }
  }
}

// The lobby words a peer writes are range-checked on receipt: one
// diagnostic each and nothing stored. The host's own states (removed, not
// ready) arrive from it.
// A guest's ready press that reaches the host while the host's notice shows
// is passed over there: the guest asks once more when the host's slot is
// joined again, and no more once its state came back.
TEST_F(Lobby, AGuestAsksAgainForTheStateTheHostPassedOverDuringItsNotice) {
  openCoop(kGuest);
  versusLobby();
  const auto asks = [&] {
    u32 n = 0;
    for (const Bytes& b : sent(N::kSessionSettings)) n += b[4] == N::kSettingsNoticeAsk ? 1 : 0;
    return n;
  };
  const Bytes ask{0x90, 0x00, 0x00, 0x08, N::kSettingsNoticeAsk, 1, cGameSys::kLobbyReady, 0, 0, 0, 0, 0};
  ASSERT_TRUE(net().sendMenuNotice(1, cGameSys::kLobbyReady));
  ASSERT_EQ(sent(N::kSessionSettings).size(), 1u);
  EXPECT_EQ(sent(N::kSessionSettings)[0], ask);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 0, cGameSys::kLobbyNotReady)));
  EXPECT_EQ(asks(), 1u) << "not while the notice shows";
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 0, cGameSys::kLobbyJoined)));
  ASSERT_EQ(asks(), 2u) << "the notice is over";
  EXPECT_EQ(sent(N::kSessionSettings).back(), ask);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 1, cGameSys::kLobbyReady)));
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 0, cGameSys::kLobbyNotReady)));
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 0, cGameSys::kLobbyJoined)));
  EXPECT_EQ(asks(), 2u) << "answered";
}

TEST_F(Lobby, LobbyWordsOutsideTheirRangesAreRefused) {
  openCoop(kGuest);
  versusLobby();
  struct Case {
    u8 kind, slot, a, b;
    Bytes four;
    const char* what;
  };
  const Case bad[] = {
      {N::kSettingsMemberWords, 1, 10, 0, {0, 0, 0, 0}, "character 10"},
      {N::kSettingsMemberWords, 1, 9, 7, {0, 0, 0, 0}, "rank 7"},
      {N::kSettingsTeam, 1, 4, 0, {0, 0, 0, 0}, "team 4"},
      {N::kSettingsLobby, 0, 8, 0, {0, 0, 0, 0}, "stage 8"},
      {N::kSettingsLobby, 0, 7, 0, {0, 4, 0, 0}, "a team of 4"},
      {N::kSettingsByteB, 1, 2, 0, {0, 0, 0, 0}, "keyboard flag 2"},
      {N::kSettingsNotice, 1, 8, 0, {0, 0, 0, 0}, "lobby state 8"},
  };
  game().mSide[1] = 3, game().mRecordState[1] = 6, game().mStageChoice = 1;
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(settings(kHost, c.kind, c.slot, c.a, c.b, c.four)));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  }
  EXPECT_EQ(game().mSide[1], 3);
  EXPECT_EQ(game().mRecordState[1], 6);
  EXPECT_EQ(game().mStageChoice, 1);
  EXPECT_EQ(game().mTeamNo[1], 0);
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyNone);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsMemberWords, 1, 9, 6)));
  EXPECT_EQ(game().mSide[1], 9);
  EXPECT_EQ(game().mRecordState[1], 6);
  ASSERT_TRUE(deliver(settings(kHost, N::kSettingsByteB, 1, 1)));
  EXPECT_EQ(game().mKeyboardFlag[1], 1);
  for (const s32 state : {cGameSys::kLobbyRemoved, cGameSys::kLobbyNotReady}) {
    ASSERT_TRUE(deliver(settings(kHost, N::kSettingsNotice, 1, u8(state))));
    EXPECT_EQ(game().getLobbyState(1), state);
  }
}

TEST_F(Lobby, TheHostsLobbySettingsMarkTheFilledVersusSlots) {
  openCoop(kHost);
  versusLobby();
  game().mStageChoice = 3, game().mPlayKind = 2;
  game().setLobbyState(1, cGameSys::kLobbyJoined);
  game().setSlotKind(3, 0);
  game().setLobbyState(3, cGameSys::kLobbyJoined);
  for (s32 p = 0; p < 4; ++p) game().setTeamNo(p, p & 1);
  ASSERT_TRUE(net().sendLobbySettings());
  const std::vector<Bytes> out = sent(N::kSessionSettings);
  ASSERT_EQ(out.size(), 2u) << "the lobby record, then slot 1's notice (slot 3 has no kind)";
  EXPECT_EQ(out[0], (Bytes{0x80, 0x00, 0x00, 0x08, N::kSettingsLobby, 0, 3, 2, 0, 1, 0, 1}));
  EXPECT_EQ(out[1][4], N::kSettingsNotice);
  EXPECT_EQ(out[1][5], 1);
  EXPECT_EQ(out[1][6], cGameSys::kLobbySet);
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbySet);
  EXPECT_EQ(game().getLobbyState(3), cGameSys::kLobbyJoined);
}

TEST_F(Lobby, TheHostsGameSettingsReachTheOthers) {
  openCoop(kHost);
  const u8 five[5] = {1, 2, 3, 4, 5};
  std::memcpy(game().mGameSetting, five, 5);
  ASSERT_TRUE(net().sendGameSettings());
  ASSERT_EQ(sent(N::kSessionGameSettings).size(), 1u);
  EXPECT_EQ(sent(N::kSessionGameSettings)[0], (Bytes{0x80, 0x00, 0x00, 0x09, 1, 2, 3, 4, 5, 0, 0, 0}));
  openCoop(kGuest);
  std::memset(game().mGameSetting, 0, 5);
  ASSERT_TRUE(deliver(session(kHost, N::kSessionGameSettings, 0, {9, 8, 7, 6, 5, 0, 0, 0})));
  EXPECT_EQ(game().mGameSetting[0], 9);
  EXPECT_EQ(game().mGameSetting[4], 5);
  openCoop(kHost);
  EXPECT_FALSE(deliver(session(kGuest, N::kSessionGameSettings, 0, {1, 1, 1, 1, 1, 0, 0, 0})));
}

// The block: ten little-endian progress words, the stage record, the time,
// the valid byte. A received block (mode 1) takes words 2-8 only.
TEST_F(Lobby, TheGameInfoBlockGoesOutAsBytesAndComesBackByMode) {
  cGameInfo& info = live();
  info.mProgress.mContinue = 1, info.mProgress.mMainPlayer = 1, info.mProgress.mDifficulty = 2;
  info.mProgress.mStage = 0x0102, info.mProgress.mProgress = 1200, info.mProgress.mPlayerWord = 77;
  u8 block[cGameInfo::kNetBlockBytes];
  info.copyNetBlock(block);
  EXPECT_EQ(Bytes(block, block + 12), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(Bytes(block + 24, block + 28), (Bytes{0x02, 0x01, 0, 0})) << "word 6, the stage";
  EXPECT_EQ(Bytes(block + 32, block + 36), (Bytes{0xB0, 0x04, 0, 0})) << "word 8, the progress";

  info.mProgress.mMainPlayer = 0, info.mProgress.mDifficulty = 0, info.mProgress.mPlayerWord = 0;
  info.mProgress.mProgress = 1000;
  ASSERT_TRUE(info.applyNetBlock(block, 1));
  EXPECT_EQ(info.mProgress.mDifficulty, 2);
  EXPECT_EQ(info.mProgress.mProgress, 1200);
  EXPECT_EQ(info.mProgress.mMainPlayer, 0) << "the receiver keeps its own player";
  EXPECT_EQ(info.mProgress.mPlayerWord, 0);
  ASSERT_TRUE(info.applyNetBlock(block, 0));
  EXPECT_EQ(info.mProgress.mMainPlayer, 1);
  EXPECT_EQ(info.mProgress.mPlayerWord, 77);

  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  std::memcpy(block + 10 * 4 + cStageInfo::kDataBytes, &nan, 4);
  info.mProgress.mDifficulty = 1;
  EXPECT_FALSE(info.applyNetBlock(block, 1));
  EXPECT_EQ(info.mProgress.mDifficulty, 1);
  EXPECT_FALSE(info.applyNetBlock(block, 2)) << "no mode 2";
}

// A kept block is this lobby's when it is valid and its five lobby words are
// the live user's; the swap applies such a block whole, then flips the
// preference, which flips whatever the block.
TEST_F(Lobby, ASlotSwapTakesTheKeptBlockOfTheSameLobbyOnly) {
  openCoop(kGuest);
  cGameInfo& info = live();
  info.mProgress.mDifficulty = 2, info.mProgress.mStageEntry = 1, info.mProgress.mChapter = 3;
  info.mProgress.mChapterStart = 1, info.mProgress.mStage = 0x0102, info.mProgress.mProgress = 1200;
  info.mStats[0].mValid = 1;
  u8 block[cGameInfo::kNetBlockBytes];
  info.copyNetBlock(block);
  EXPECT_TRUE(info.isSameLobbyBlock(block));
  for (u32 word = 0; word < cGameInfo::kProgressWords; ++word) {
    SCOPED_TRACE(word);
    u8 other[cGameInfo::kNetBlockBytes];
    std::memcpy(other, block, sizeof other);
    other[4 * word] ^= 1;
    EXPECT_EQ(info.isSameLobbyBlock(other), word < 2 || word > 6) << "words 2-6 are the lobby's";
  }
  block[cGameInfo::kProgressWords * 4 + cStageInfo::kDataBytes + 4] = 0;
  EXPECT_FALSE(info.isSameLobbyBlock(block)) << "not valid";

  info.copyNetBlock(block);
  Bytes four = session(kHost, N::kSessionGameInfo, kGuest, Bytes(block, block + sizeof block));
  ASSERT_TRUE(deliver(four));
  ASSERT_TRUE(net().hasGameInfoBlock());
  sInfoMan::get()->setMainPlayerNo(0);
  info.mProgress.mProgress = 1000;
  std::memset(info.getTail(), 0, cGameInfo::kTailBytes);
  net().swapSlotPreference();
  EXPECT_EQ(info.mProgress.mProgress, 1200) << "the kept block applied";
  EXPECT_EQ(sInfoMan::get()->getMainPlayerNo(), 1);
  // The preference changed: the live records' tails were written again (the
  // tail's progress words start with the continue flag, then the main player
  // and the difficulty).
  EXPECT_EQ(info.getTail()[8], 2) << "the game record's tail refreshed";
  info.mProgress.mProgress = 1000, info.mProgress.mDifficulty = 1;
  std::memset(info.getTail(), 0, cGameInfo::kTailBytes);
  net().swapSlotPreference();
  EXPECT_EQ(info.mProgress.mProgress, 1000) << "another lobby's block stays kept";
  EXPECT_EQ(sInfoMan::get()->getMainPlayerNo(), 0);
  EXPECT_EQ(info.getTail()[8], 0) << "the setter alone: no refresh";
}

TEST_F(Lobby, SessionFourAndGameFlowThirtyThreeCarryTheBlock) {
  openCoop(kHost);
  live().mProgress.mDifficulty = 3;
  ASSERT_TRUE(net().sendSessionType4());
  const std::vector<Bytes> four = sent(N::kSessionGameInfo);
  ASSERT_EQ(four.size(), 1u);
  ASSERT_EQ(four[0].size(), 276u);
  EXPECT_EQ(Bytes(four[0].begin(), four[0].begin() + 4), (Bytes{0x80, 0x10, 0x00, 0x04})) << "target the guest";
  EXPECT_EQ(four[0][4 + 8], 3);

  nettest::sentLog().forget();
  ASSERT_TRUE(net().shareGameInfo());
  const std::vector<Bytes> shared = sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowShareGameInfo);
  ASSERT_EQ(shared.size(), 1u);
  ASSERT_EQ(shared[0].size(), 276u);
  EXPECT_EQ(Bytes(shared[0].begin(), shared[0].begin() + 4), (Bytes{0x00, 0x01, 0x00, 0x21}));
  loopBack();
  EXPECT_EQ(net().getMember(kHost)->mSyncFlags & 2u, 2u) << "wait point 1";

  // The guest applies the host's block; a guest's is refused.
  openCoop(kGuest);
  live().mProgress.mDifficulty = 0;
  Bytes fromHost = shared[0];
  ASSERT_TRUE(deliver(fromHost));
  EXPECT_EQ(live().mProgress.mDifficulty, 3);
  EXPECT_TRUE(net().hasGameInfoBlock());
  // A third member's block is refused on a guest too: only the host's goes.
  addThirdMember();
  Bytes fromThird = shared[0];
  fromThird[0] = u8(fromThird[0] | kThird << 4);
  live().mProgress.mDifficulty = 1;
  EXPECT_FALSE(deliver(fromThird));
  EXPECT_EQ(live().mProgress.mDifficulty, 1);
  EXPECT_FALSE(deliver(Bytes(shared[0].begin(), shared[0].end() - 4))) << "short";
}

// A host's block written by hand: ten little-endian words (main player 1,
// difficulty 2, chapter 3, progress 1200 = B0 04), the stage record (its
// first game-flag word 0xAB), the time 0 and the valid byte. A block with one
// word out of range is refused whole on either channel: no progress word and
// no flag word changes, nothing is kept, and the refusal is counted.
TEST_F(Lobby, AGameInfoBlockWithAWordOutOfRangeChangesNothing) {
  Bytes good(cGameInfo::kNetBlockBytes, 0);
  good[4] = 1, good[8] = 2, good[16] = 3, good[32] = 0xB0, good[33] = 0x04;
  good[40] = 0xAB;
  good[268] = 1;
  const auto with = [&](u32 at, Bytes word) {
    Bytes b = good;
    std::copy(word.begin(), word.end(), b.begin() + at);
    return b;
  };
  struct Case {
    const char* what;
    Bytes block;
    bool kept;  // session 4 keeps the block for a later whole apply: it checks the main player too
  };
  const Case bad[] = {
      {"difficulty 4", with(8, {4, 0, 0, 0}), false},
      {"difficulty -1", with(8, {0xff, 0xff, 0xff, 0xff}), false},
      {"chapter 16", with(16, {16, 0, 0, 0}), false},
      {"progress 999", with(32, {0xE7, 0x03, 0, 0}), false},
      {"progress 11641", with(32, {0x79, 0x2D, 0, 0}), false},
      {"progress -1", with(32, {0xff, 0xff, 0xff, 0xff}), false},
      {"time not finite", with(264, {0x00, 0x00, 0xc0, 0x7f}), false},
      {"main player 2", with(4, {2, 0, 0, 0}), true},
  };
  openCoop(kGuest);
  live().mProgress.mDifficulty = 1, live().mProgress.mChapter = 1, live().mProgress.mProgress = 2000;
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(session(kHost, N::kSessionGameInfo, kGuest, c.block)));
    EXPECT_FALSE(net().hasGameInfoBlock());
    if (!c.kept) {
      EXPECT_FALSE(deliver(message(kHost, cNetRecord::kChannelGameFlow, N::kGameFlowShareGameInfo, 0, c.block)));
      EXPECT_FALSE(net().hasGameInfoBlock());
    }
    EXPECT_EQ(cNetRecord::getReportCount(), reports + (c.kept ? 1 : 2));
    EXPECT_EQ(live().mProgress.mDifficulty, 1);
    EXPECT_EQ(live().mProgress.mChapter, 1);
    EXPECT_EQ(live().mProgress.mProgress, 2000);
    EXPECT_EQ(live().mStage.mGameFlag[0], 0u) << "no flag word taken";
  }
  // The fixture itself is sound: the same block unaltered is taken, and a
  // progress of 0 (a profile whose story has not begun) too.
  ASSERT_TRUE(deliver(message(kHost, cNetRecord::kChannelGameFlow, N::kGameFlowShareGameInfo, 0, good)));
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  EXPECT_EQ(live().mStage.mGameFlag[0], 0xABu);
  EXPECT_TRUE(deliver(session(kHost, N::kSessionGameInfo, kGuest, with(32, {0, 0, 0, 0}))));
  EXPECT_TRUE(cGameInfo::findBadNetBlock(good.data(), 0) == nullptr);
}

TEST_F(Lobby, TheHostsSharedSlotRecordIsAppliedOnTheGuest) {
  openCoop(kHost);
  cPlayerInfo::PlayerBlock& block = live().mPlayer.mBlock[cPlayerInfo::kLive];
  block.mItemCount[0] = 1;
  block.mItem[0][0].mId = 0x301;
  block.mItem[0][0].mCount = 4;
  block.mItem[0][0].mEquip = 1;
  ASSERT_TRUE(net().shareSlotRecord(0));
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelGameFlow, 34);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 176u);
  // Game flow, type 34, target slot 0; +2 the equipped entry, +16 the id.
  EXPECT_EQ(Bytes(out[0].begin(), out[0].begin() + 4), (Bytes{0x00, 0x01, 0x00, 0x22}));
  EXPECT_EQ(out[0][4 + 2], 0);
  EXPECT_EQ(Bytes(out[0].begin() + 20, out[0].begin() + 22), (Bytes{0x01, 0x03}));

  openCoop(kGuest);
  block.mItem[0][0] = cPlayerInfo::Item();
  block.mItemCount[0] = 0;
  ASSERT_TRUE(deliver(out[0]));
  EXPECT_EQ(block.mItemCount[0], 12);
  EXPECT_EQ(block.mItem[0][0].mId, 0x301u);
  EXPECT_EQ(block.mItem[0][0].mCount, 4);
  EXPECT_EQ(block.mItem[0][0].mEquip, 1);
  // On a guest, from a member that is not the host.
  addThirdMember();
  Bytes fromThird = out[0];
  fromThird[0] = u8(fromThird[0] | kThird << 4);
  block.mItemCount[0] = 0;
  EXPECT_FALSE(deliver(fromThird)) << "only the host shares slot records";
  EXPECT_EQ(block.mItemCount[0], 0);
}

// Player type 22 from the member that drives the player: position and yaw;
// a position out of range stays, the yaw still applies. Type 29 does
// nothing.
class PlayerPosition : public Lobby {
protected:
  // Player units ask for the null-white texture when they are made.
  void SetUp() override {
    Lobby::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    Lobby::TearDown();
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(PlayerPosition, ComesFromThePlayersDriverAndStaysInRange) {
  openCoop(kHost);
  uPlayer* guest = sPlayer::get()->getPlayer(1);
  if (!guest) guest = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(guest, nullptr);
  guest->mPos = ZeVector3(1, 2, 3);
  cNetRecordPlayer22 record;
  record.mMember = kGuest;
  record.mSlot = 1;
  record.mPos[0] = 10.0f, record.mPos[1] = 20.0f, record.mPos[2] = -30.0f;
  record.mYaw = 0.5f;
  Bytes bytes(20);
  ASSERT_EQ(record.write(bytes.data(), bytes.size()), 20u);
  // Player channel, type 22, member 1, target 1; then the floats.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0x90, 0x12, 0x00, 0x16, 0x00, 0x00, 0x20, 0x41}));
  // The same bytes under type 21, or on channel 1, are no place.
  for (const auto& [at, value] : {std::pair{3, 21}, std::pair{1, 0x10}}) {
    Bytes other = bytes;
    other[at] = u8(value);
    cNetRecordPlayer22 refused;
    EXPECT_FALSE(refused.validate(other.data(), other.size())) << "byte " << at;
  }
  ASSERT_TRUE(deliver(bytes));
  EXPECT_FLOAT_EQ(guest->mPos.x, 10.0f);
  EXPECT_FLOAT_EQ(guest->mPos.z, -30.0f);
  record.mPos[1] = 2e8f;
  record.mYaw = 1.25f;
  record.write(bytes.data(), bytes.size());
  ASSERT_TRUE(deliver(bytes));
  EXPECT_FLOAT_EQ(guest->mPos.x, 10.0f) << "kept";
  // The host's own slot is not the guest's to move.
  record.mSlot = 0;
  record.mPos[1] = 0.0f;
  record.write(bytes.data(), bytes.size());
  EXPECT_FALSE(deliver(bytes));
  EXPECT_TRUE(deliver(message(kGuest, cNetRecord::kChannelPlayer, N::kPlayerNothing, 1)));
  EXPECT_FALSE(deliver(message(kGuest, cNetRecord::kChannelPlayer, N::kPlayerNothing, 1, {0, 0, 0, 0})));
}

// Where the game puts a player this machine drives goes to the others as
// player 22; a network-controlled player's place is its driver's to send.
TEST_F(PlayerPosition, APlacedPlayerThisMachineDrivesIsSent) {
  openCoop(kHost);
  game().mOnlineSession = 1;
  uPlayer* own = sPlayer::get()->getPlayer(0);
  if (!own) own = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  uPlayer* guest = sPlayer::get()->getPlayer(1);
  if (!guest) guest = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(guest, nullptr);
  guest->mControlKind = uPlayer::kControlNetwork;
  own->mControlKind = uPlayer::kControlPad;
  // An area jump's explicit placement puts both players: only this
  // machine's own goes out.
  aGame::JumpRecord jump;
  jump.mJumpNo = 5;
  jump.mPlaceKind = 1;
  jump.mSetPos = 1;
  jump.mSetAngle = 1;
  jump.mPos[0] = 10.0f;
  ASSERT_EQ(area().placeJumpPlayers(jump, 1), 2);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelPlayer, cNetRecordPlayer22::kType);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x80, 0x02, 0x00, 22, 0x00, 0x00, 0x20, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(net().sendPlayerPosition(guest));
  game().mOnlineSession = 0;
  EXPECT_FALSE(net().sendPlayerPosition(own)) << "co-op off";

  // Player 17 (a held slot's change): never for a network-controlled player
  // or a slot of 12 or above.
  game().mOnlineSession = 1;
  nettest::sentLog().forget();
  EXPECT_FALSE(net().sendPlayerType17(guest, 2));
  EXPECT_FALSE(net().sendPlayerType17(own, 12));
  EXPECT_FALSE(net().sendPlayerType17(own, -1));
  // Nor for an id the record cannot carry: sent as 0 it would clear the
  // peer's copy of a slot that holds something.
  cItem* wide = own->mItemManager.getEntry(0);
  wide->Alive = true, wide->SlotNo = 11, wide->Id = 0x8001, wide->Num = 1;
  EXPECT_FALSE(net().sendPlayerType17(own, 11));
  wide->Alive = false;
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelPlayer, cNetRecordPlayer17::kType).empty());
  EXPECT_TRUE(net().sendPlayerType17(own, 11));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, cNetRecordPlayer17::kType).size(), 1u);
}

// Game flow 14 from any member keeps the partner's value; 15 (music level
// 0-2) and 16 (a placement flag of group 0) come from the host only.
TEST_F(Lobby, TheHostsMusicAndFlagWordsAndThePartnersValue) {
  openCoop(kGuest);
  game().mOnlineSession = 1;
  ASSERT_TRUE(net().sendPartnerValue(7));
  EXPECT_EQ(net().getSentPartnerValue(), 7u);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowPartnerValue);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x10, 0x01, 0x00, 0x0E, 7, 0, 0, 0}));
  const auto flow = [](u8 member, u8 type, u32 target, Bytes payload = {}) {
    return message(member, cNetRecord::kChannelGameFlow, type, target, std::move(payload));
  };
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowPartnerValue, 0, {0x78, 0x56, 0x34, 0x12})));
  EXPECT_EQ(net().getPartnerValue(), 0x12345678u);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowBattleBgm, 2)));
  EXPECT_EQ(sNoxSoundMan::getBattleBgm(), 2u);
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowBattleBgm, 3)));
  EXPECT_EQ(sNoxSoundMan::getBattleBgm(), 2u);
  main().setSetFlag(0, 5);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowClearSetFlag, 5)));
  EXPECT_FALSE(main().checkSetFlag(0, 5));
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowBattleBgm, 1, {0, 0, 0, 0}))) << "length";

  // Another member than the host, on the guest.
  addThirdMember();
  main().setSetFlag(0, 5);
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowClearSetFlag, 5)));
  EXPECT_TRUE(main().checkSetFlag(0, 5));
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowBattleBgm, 0)));
  EXPECT_EQ(sNoxSoundMan::getBattleBgm(), 2u);
  sNoxSoundMan::setBattleBgm(0);
}

}  // namespace
