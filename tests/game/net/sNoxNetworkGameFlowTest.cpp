// The game-flow channel's state words against bytes written by hand: a
// slot's chapter summary, the session and player levels, the round end with
// the guest's round-finished request, the round value, a slot leaving the
// round, a slot's status bytes, the notices and a slot's entry going off;
// who may send each, and what a refused record leaves alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using N = sNoxNetwork;
using cooptest::Bytes;

class GameFlowState : public cooptest::CoopWorld {
protected:
  static constexpr u8 kThird = 2;
  static Bytes flow(u8 member, u8 type, u32 target, Bytes payload = {}) {
    return cooptest::message(member, cNetRecord::kChannelGameFlow, type, target, std::move(payload));
  }
  void coop(u8 own) {
    openCoop(own);
    game().mOnlineSession = 1;
    area().initRankPoints();
  }
  void addThirdMember() {
    u8 record[N::kMemberRecordBytes] = {'T', 'h', 'i', 'r', 'd'};
    ASSERT_TRUE(net().addMember(kThird, record));
  }
  std::vector<Bytes> sentFlow(u8 type) { return sentRecords(cNetRecord::kChannelGameFlow, type); }
};

TEST_F(GameFlowState, TheHostsRecordsGoOutAsTheirBytes) {
  coop(kHost);
  live().mStats[0].mValid = 1;
  ASSERT_TRUE(net().sendSlotSummary(0, 75.0f, 31, 2, 1234.5f, true));
  EXPECT_FALSE(net().sendSlotSummary(1, 75.0f, 31, 2, 1234.5f, true)) << "the guest's slot";
  ASSERT_TRUE(net().sendGameLevel(5, 5812));
  ASSERT_TRUE(net().sendPlayerLevel(1, 2, 3812));
  ASSERT_TRUE(net().sendRoundValue(0x01020304));
  ASSERT_TRUE(net().sendDropSlot(1));
  game().mSlotEntry[1].mStatus[0] = 7, game().mSlotEntry[1].mStatus[1] = 9;
  ASSERT_TRUE(net().sendSlotStatus(1));
  ASSERT_TRUE(net().sendNotice(N::kGameFlowNotice30, 6));
  EXPECT_FALSE(net().sendNotice(28, 6));
  ASSERT_TRUE(net().sendSlotOff(1));
  game().mRoundWord = 0xA1B2C3D4;
  net().endRound(false, 12.5f);

  const std::vector<Bytes> summary = sentFlow(N::kGameFlowSlotSummary);
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0], (Bytes{0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x96, 0x42, 31, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x50,
                               0x9A, 0x44, 1, 0, 0, 0}));
  EXPECT_EQ(sentFlow(N::kGameFlowGameLevel), (std::vector<Bytes>{{0x00, 0x01, 0x00, 19, 5, 0, 0xB4, 0x16}}));
  EXPECT_EQ(sentFlow(N::kGameFlowPlayerLevel), (std::vector<Bytes>{{0x00, 0x01, 0x00, 20, 1, 2, 0xE4, 0x0E}}));
  EXPECT_EQ(sentFlow(N::kGameFlowRoundValue), (std::vector<Bytes>{{0x00, 0x01, 0x00, 25, 4, 3, 2, 1}}));
  EXPECT_EQ(sentFlow(N::kGameFlowDropSlot), (std::vector<Bytes>{{0x00, 0x11, 0x00, 26}}));
  EXPECT_EQ(sentFlow(N::kGameFlowSlotStatus), (std::vector<Bytes>{{0x00, 0x11, 0x00, 27, 1, 7, 9, 0}}));
  EXPECT_EQ(sentFlow(N::kGameFlowNotice30), (std::vector<Bytes>{{0x00, 0x61, 0x00, 30}}));
  EXPECT_EQ(sentFlow(N::kGameFlowSlotOff), (std::vector<Bytes>{{0x00, 0x11, 0x00, 31}}));
  EXPECT_EQ(sentFlow(N::kGameFlowRoundEnd),
            (std::vector<Bytes>{{0x00, 0x01, 0x00, 24, 0, 0, 0, 0, 0x00, 0x00, 0x48, 0x41, 0xD4, 0xC3, 0xB2, 0xA1}}));
  // The host applied its own round end first: slot 0's round is over here.
  EXPECT_EQ(game().mRoundState, cGameSys::kRoundEnded);
  EXPECT_EQ(area().mRoundFinishedMask, 1u);
  EXPECT_TRUE(main().getStatusFlag() & 0x80000000u);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelUnitId, N::kUnitIdRoundFinished).empty());
}

TEST_F(GameFlowState, AGuestTakesTheHostsWordsAndNobodyElses) {
  coop(kGuest);
  // The host's summary of its slot 0: 62.5 %, 4 kills, 1 death, 90 s.
  const Bytes summary = flow(kHost, N::kGameFlowSlotSummary, 0,
                             {0x00, 0x00, 0x7A, 0x42, 4, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x00, 0xB4, 0x42, 1, 0, 0, 0});
  ASSERT_TRUE(deliver(summary));
  EXPECT_FLOAT_EQ(area().getChapterSummary(0).mAccuracy, 62.5f);
  EXPECT_EQ(area().getChapterSummary(0).mKills, 4u);
  EXPECT_FLOAT_EQ(area().getChapterSummary(0).mTime, 90.0f);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowGameLevel, 0, {6, 0, 0x10, 0x27})));
  EXPECT_EQ(area().getGameLevel(), 6);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowPlayerLevel, 0, {0, 2, 0xE8, 0x03})));
  EXPECT_EQ(area().getPlayerLevel(0), 2);
  EXPECT_EQ(area().getRankPoints(0), 1000);
  game().mSlotEntry[1].mActive = 1;
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowSlotStatus, 1, {1, 5, 6, 0})));
  EXPECT_EQ(game().mSlotEntry[1].mStatus[1], 6);
  game().mSlotEntry[1].mRoundTimer = 3.0f;
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowDropSlot, 1)));
  EXPECT_EQ(area().mDroppedSlotMask, 2u);
  EXPECT_EQ(game().mSlotEntry[1].mRoundTimer, 0.0f);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowSlotOff, 1)));
  EXPECT_EQ(game().mSlotEntry[1].mActive, 0);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowRoundValue, 0, {9, 0, 0, 0})));
  EXPECT_EQ(game().mRoundValue, 9u);
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowNotice29, 12)));
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowNotice30, 13)));
  EXPECT_EQ(area().mNetEvent[0], 12);
  EXPECT_EQ(area().mNetEvent[1], 13);

  // Refused, each changing nothing: a non-finite figure, a slot past 3, a
  // status whose slot byte is not its target, a length off the table.
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  u8 nanBytes[4];
  std::memcpy(nanBytes, &nan, 4);
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowSlotSummary, 0,
                            {nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0})));
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowDropSlot, 4)));
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowSlotStatus, 1, {0, 1, 1, 0})));
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowGameLevel, 0, {1, 0})));
  EXPECT_FLOAT_EQ(area().getChapterSummary(0).mAccuracy, 62.5f);
  EXPECT_EQ(game().mSlotEntry[1].mStatus[0], 5);

  // A third member is no host and drives no slot.
  addThirdMember();
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowGameLevel, 0, {1, 0, 0, 0})));
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowPlayerLevel, 0, {0, 1, 0, 0})));
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowSlotSummary, 0, Bytes(20, 0))));
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowDropSlot, 0)));
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowRoundEnd, 0, Bytes(12, 0))));
  EXPECT_EQ(area().getGameLevel(), 6);
  EXPECT_EQ(area().getPlayerLevel(0), 2);
  EXPECT_EQ(area().mDroppedSlotMask, 2u);
  EXPECT_EQ(game().mRoundState, 0);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 9);
}

// The host-only relays (the wait point, progress, a game flag, a placement
// flag's clear, the partner's drop) against their sender: the same valid
// bytes are refused from a third member, changing nothing, and taken from
// the host. The refusal is the sender's, not a field's.
TEST_F(GameFlowState, HostOnlyRelaysAreTakenFromTheHostAloneWithTheSameBytes) {
  coop(kGuest);
  addThirdMember();
  main().setSetFlag(0, 3);
  const s32 progress = sInfoMan::getLiveProgress();
  ASSERT_LT(progress, 1100);
  const struct {
    const char* mName;
    u8 mType;
    u32 mTarget;
    Bytes mPayload;
    std::function<bool()> mApplied;
  } cases[] = {
      {"wait relay: member 1 at kind 4", N::kGameFlowWaitPoint, 0, {kHost, 4, 0, 0},
       [&] { return net().hasSyncFlag(kHost, 4); }},
      {"progress 1100", N::kGameFlowProgress, 0, {0x4c, 0x04, 0, 0}, [] { return sInfoMan::getLiveProgress() == 1100; }},
      {"game flag 5 set", N::kGameFlowGameFlag, 0, {0x05, 0x80, 0, 0}, [&] { return main().checkGameFlag(5); }},
      {"placement flag 3 cleared", N::kGameFlowClearSetFlag, 3, {}, [&] { return !main().checkSetFlag(0, 3); }},
      {"the partner dropped", N::kGameFlowDropPartner, 0, {}, [&] { return !net().isCoopOn(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    ASSERT_FALSE(c.mApplied());
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(flow(kThird, c.mType, c.mTarget, c.mPayload)));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << "one diagnostic";
    EXPECT_FALSE(c.mApplied());
    EXPECT_TRUE(deliver(flow(kHost, c.mType, c.mTarget, c.mPayload)));
    EXPECT_TRUE(c.mApplied());
  }
}

// The item box's record as its screen receives it: registered by the open
// screen, whole, with its sender; none open, none taken.
class GameFlowItemBoxCatcher final : public sNoxNetwork::ItemBoxReceiver {
public:
  void receiveItemBoxRecord(u8 member, const u8 (&record)[sNoxNetwork::kItemBoxRecordBytes]) override {
    mMember = member;
    mRecord.assign(record, record + sizeof record);
    ++mCount;
  }
  u8 mMember = 255;
  Bytes mRecord;
  u32 mCount = 0;
};

TEST_F(GameFlowState, TheItemBoxRecordGoesWholeToTheOpenScreen) {
  coop(kGuest);
  u8 box[N::kItemBoxRecordBytes];
  for (u32 i = 0; i < sizeof box; ++i) box[i] = u8(0xA0 + i);
  ASSERT_TRUE(net().sendItemBoxRecord(box));
  EXPECT_EQ(std::memcmp(net().getSentItemBoxRecord(), box, sizeof box), 0) << "kept";
  Bytes expected = {0x10, 0x01, 0x00, 18};
  expected.insert(expected.end(), box, box + sizeof box);
  EXPECT_EQ(sentFlow(N::kGameFlowItemBox), (std::vector<Bytes>{expected}));

  // The host's record: nobody takes it until a screen registers.
  const Bytes fromHost = flow(kHost, N::kGameFlowItemBox, 0, Bytes(expected.begin() + 4, expected.end()));
  GameFlowItemBoxCatcher screen;
  EXPECT_FALSE(deliver(fromHost));
  // The stack screen never stays registered past this test, even when an
  // assertion ends it early.
  struct ReceiverGuard {
    ~ReceiverGuard() { sNoxNetwork::get()->setItemBoxReceiver(nullptr); }
  } guard;
  net().setItemBoxReceiver(&screen);
  ASSERT_TRUE(deliver(fromHost));
  EXPECT_EQ(screen.mMember, kHost);
  EXPECT_EQ(screen.mRecord, Bytes(box, box + sizeof box));
  // A record off the length and this machine's own copy reach no screen.
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowItemBox, 0, Bytes(24, 0))));
  EXPECT_FALSE(deliver(expected));
  EXPECT_EQ(screen.mCount, 1u);
  net().setItemBoxReceiver(nullptr);
  EXPECT_FALSE(deliver(fromHost));
  EXPECT_EQ(screen.mCount, 1u);
  // The session's end lets go of a screen that did not clear itself.
  net().setItemBoxReceiver(&screen);
  net().clearSessionState();
  EXPECT_EQ(net().getItemBoxReceiver(), nullptr);
}

// The host's round end on a guest: the round is over there too and the
// guest tells the host its round player finished (host request 8, target
// the player); the host sets that bit. A cancel drops the flagged slots.
TEST_F(GameFlowState, TheRoundEndReachesTheGuestWhichReportsItsPlayer) {
  coop(kGuest);
  game().mRoundPlayer = 1;
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowRoundEnd, 0, {0, 0, 0, 0, 0x00, 0x00, 0x48, 0x41, 4, 3, 2, 1})));
  EXPECT_EQ(game().mRoundState, cGameSys::kRoundEnded);
  EXPECT_EQ(game().mRoundWord, 0x01020304u);
  f32 time = 0.0f;
  std::memcpy(&time, &game().mRoundValue, 4);
  EXPECT_EQ(time, 12.5f);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelUnitId, N::kUnitIdRoundFinished),
            (std::vector<Bytes>{{0x90, 0x11, 0x00, 8}}));
  EXPECT_EQ(area().mRoundFinishedMask, 0u) << "the host keeps the mask";

  game().mSlotEntry[0].mFlag = 1;
  game().mSlotEntry[0].mActive = game().mSlotEntry[1].mActive = 1;
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowRoundEnd, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_EQ(game().mRoundState, cGameSys::kRoundCancelled);
  EXPECT_EQ(area().mDroppedSlotMask, 1u);
  EXPECT_EQ(game().mSlotEntry[1].mActive, 0);
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowRoundEnd, 0, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))) << "cancel 2";

  // On the host, host request 8 sets the named slot's bit. A guest speaks
  // only for the slot it drives: the host's slot 0 and a slot past 3 are
  // refused.
  net().clearSessionState();
  coop(kHost);
  const auto request = [](u8 member, u32 target) {
    const u32 word = u32(member) << 4 | u32(cNetRecord::kChannelUnitId) << 7 | target << 12 | 8u << 24;
    return Bytes{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
  };
  ASSERT_TRUE(deliver(request(kGuest, 1)));
  EXPECT_EQ(area().mRoundFinishedMask, 2u);
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(request(kGuest, 0))) << "the host's slot";
  EXPECT_FALSE(deliver(request(kGuest, 4)));
  EXPECT_EQ(area().mRoundFinishedMask, 2u);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 2);
}

// A player's level comes from whoever drives its slot: on the host, a
// guest's level for its own slot is taken, one for a slot it does not drive
// is refused; a guest takes the host's for any slot (above).
TEST_F(GameFlowState, TheHostTakesAGuestsLevelOnlyForTheSlotItDrives) {
  coop(kHost);
  area().setPlayerLevel(0, 1);
  ASSERT_TRUE(deliver(flow(kGuest, N::kGameFlowPlayerLevel, 0, {1, 3, 0xD0, 0x07})));
  EXPECT_EQ(area().getPlayerLevel(1), 3);
  EXPECT_EQ(area().getRankPoints(1), 2000);
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(flow(kGuest, N::kGameFlowPlayerLevel, 0, {0, 4, 0, 0}))) << "the host's slot";
  EXPECT_FALSE(deliver(flow(kGuest, N::kGameFlowPlayerLevel, 0, {2, 4, 0, 0}))) << "a slot nobody drives";
  EXPECT_FALSE(deliver(flow(kGuest, N::kGameFlowPlayerLevel, 0, {4, 4, 0, 0}))) << "past 3";
  EXPECT_EQ(area().getPlayerLevel(0), 1);
  EXPECT_EQ(area().getPlayerLevel(2), 0);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 3);
}

// Co-op play runs only with the game system's co-op flag, the session up
// and co-op not ended here. Otherwise nothing goes out, and what every
// member applies is applied here once; while it runs, the round value and
// notice 29 are applied when their own copy comes back.
TEST_F(GameFlowState, OnlyCoopPlaySendsAndAnOwnRecordIsAppliedOnce) {
  // The session is up, but nobody has joined: the co-op flag is clear.
  coop(kHost);
  game().mOnlineSession = 0;
  ASSERT_FALSE(net().isCoopOn());
  nettest::sentLog().forget();
  EXPECT_FALSE(net().sendRoundValue(7));
  EXPECT_FALSE(net().sendNotice(N::kGameFlowNotice29, 5));
  EXPECT_FALSE(net().sendSlotStatus(0));
  net().endRound(false, 2.0f);
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "none is kept to go later";
  EXPECT_EQ(area().mRoundValueCount, 1u);
  EXPECT_EQ(game().mRoundValue, std::bit_cast<u32>(2.0f)) << "the round end wrote its time last";
  EXPECT_EQ(area().mNetEvent[0], 5);

  // Co-op on: sent, and applied when the session hands the copy back.
  game().mOnlineSession = 1;
  ASSERT_TRUE(net().isCoopOn());
  ASSERT_TRUE(net().sendRoundValue(8));
  ASSERT_TRUE(net().sendNotice(N::kGameFlowNotice29, 6));
  EXPECT_EQ(area().mRoundValueCount, 1u);
  EXPECT_EQ(area().mNetEvent[0], 5);
  for (const Bytes& own : {sentFlow(N::kGameFlowRoundValue).at(0), sentFlow(N::kGameFlowNotice29).at(0)})
    EXPECT_TRUE(deliver(own));
  EXPECT_EQ(area().mRoundValueCount, 2u);
  EXPECT_EQ(game().mRoundValue, 8u);
  EXPECT_EQ(area().mNetEvent[0], 6);

  // A guest whose co-op ended (the host went silent past a wait) keeps the
  // co-op flag but sends nothing; the host's round end still ends its
  // round, and it marks its own player instead of asking the host.
  net().clearSessionState();
  coop(kGuest);
  net().setWaitPoint(6);
  net().setFrameSeconds(20.0f);
  net().updateWaitTimer(6);
  ASSERT_TRUE(net().isCoopEnded());
  ASSERT_EQ(game().mOnlineSession, 1);
  EXPECT_FALSE(net().isCoopOn());
  nettest::sentLog().forget();
  EXPECT_FALSE(net().sendSlotSummary(1, 50.0f, 1, 0, 3.0f, true));
  EXPECT_FALSE(net().sendPlayerLevel(1, 2, 10));
  game().mRoundPlayer = 1;
  area().mRoundFinishedMask = 0;
  ASSERT_TRUE(
      deliver(flow(kHost, N::kGameFlowRoundEnd, 0, {0, 0, 0, 0, 0x00, 0x00, 0x48, 0x41, 0, 0, 0, 0})));
  EXPECT_EQ(game().mRoundState, cGameSys::kRoundEnded);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  EXPECT_EQ(area().mRoundFinishedMask, 2u);
}

// Offline the round end is applied here alone; score attack kind 2 ends
// the pair's round for both.
TEST_F(GameFlowState, OfflineTheRoundEndMarksThePlayerAndInScoreAttackItsPair) {
  // A player unit asks for the null-white texture when it is made.
  gametest::ModelRoot root;
  const std::string savedRoot = sResource::get()->getRootDirectory();
  sResource::get()->setRootDirectory(root.string().c_str());
  area();
  game().mRoundPlayer = 2;
  net().endRound(false, 1.0f);
  EXPECT_EQ(area().mRoundFinishedMask, 4u);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  area().mRoundFinishedMask = 0;
  game().mRoundState = 0;
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 2;
  game().mRoundPlayer = 0;
  // No player unit in slot 0: its round goes on.
  ASSERT_EQ(sPlayer::get()->getPlayer(0), nullptr);
  net().endRound(false, 1.0f);
  EXPECT_EQ(area().mRoundFinishedMask, 0u);
  EXPECT_NE(game().mRoundState, cGameSys::kRoundEnded);
  // With slot 0's player up, its round and its pair's (slot 1) are over.
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  player->mLifeMax = player->mLife = 100;
  ASSERT_FALSE(player->isDownOrDead());
  net().endRound(false, 1.0f);
  EXPECT_EQ(game().mRoundState, cGameSys::kRoundEnded);
  EXPECT_EQ(area().mRoundFinishedMask, 3u);
  sResource::get()->setRootDirectory(savedRoot.c_str());
}

}  // namespace

namespace {

// What a host-only game-flow record could change on a guest.
struct GameFlowHostState {
  bool mCoop = false;
  u8 mReady = 0;
  s32 mProgress = 0;
  u32 mRoundWord = 0, mRoundValue = 0;
  s32 mRoundState = 0, mSpawns = 0, mGameLevel = 0, mGamePoints = 0, mPlayerLevel[4] = {}, mRankPoints[4] = {};
  u8 mSlotBytes[4][3] = {};
  u32 mFlags[8] = {};
  s32 mUnits[3] = {};
  bool operator==(const GameFlowHostState&) const = default;
};

using GameFlowThirdMember = GameFlowState;

// 10,000 crafted host-only records (the partner's drop, the wait relay, the
// spawns, progress and flags, music, the set-flag clear, levels, the kill and
// score relays, the round end, a slot leaving, an area-jump offer) from a
// third member, none of them the host: each is refused and the guest's state
// stays as it was.
TEST_F(GameFlowThirdMember, HostOnlyRecordsFromAThirdMemberChangeNothing) {
  coop(kGuest);
  addThirdMember();
  const auto snapshot = [&] {
    GameFlowHostState s;
    s.mCoop = net().isCoopOn();
    s.mReady = net().getReadyMask();
    s.mProgress = sInfoMan::getLiveProgress();
    s.mRoundWord = game().mRoundWord, s.mRoundValue = game().mRoundValue, s.mRoundState = game().mRoundState;
    s.mSpawns = game().mHostSpawnCount;
    s.mGameLevel = area().getGameLevel(), s.mGamePoints = area().getGamePoints();
    for (s32 slot = 0; slot < 4; ++slot) {
      s.mPlayerLevel[slot] = area().getPlayerLevel(slot), s.mRankPoints[slot] = area().getRankPoints(slot);
      const cGameSys::SlotEntry& e = game().mSlotEntry[slot];
      s.mSlotBytes[slot][0] = e.mActive, s.mSlotBytes[slot][1] = e.mStatus[0], s.mSlotBytes[slot][2] = e.mStatus[1];
    }
    for (u32 n = 0; n < 256; ++n)
      if (cNoxMainState::get()->checkGameFlag(n)) s.mFlags[n / 32] |= 1u << (n % 32);
    s.mUnits[0] = sEnemy::get()->getUnitCount(), s.mUnits[1] = sObjModel::get()->getUnitCount();
    s.mUnits[2] = sItem::get()->getUnitCount();
    return s;
  };
  const GameFlowHostState before = snapshot();
  ASSERT_TRUE(before.mCoop);
  constexpr u8 kHostOnly[] = {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 19, 20, 21, 23, 24, 26};
  std::mt19937 random(0x3a1d7);
  for (u32 i = 0; i < 10000; ++i) {
    const u32 pick = random() % std::size(kHostOnly);
    const u8 type = kHostOnly[pick];
    const u32 targetDraw = random() & 0xfff;
    const u32 target = type == 11 ? 0 : targetDraw;  // 11: the offer
    Bytes payload(cNetRecord::messageLength(cNetRecord::kChannelGameFlow, type) - cNetRecord::kHeaderBytes);
    for (u8& b : payload) {
      const u32 value = random();
      b = u8(value);
    }
    ASSERT_FALSE(deliver(flow(kThird, type, target, payload))) << "type " << u32(type) << " at " << i;
  }
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
