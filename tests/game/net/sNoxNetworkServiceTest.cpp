// The community and ranking tasks over a whole main system: the community
// service's reads through a scripted service (the country, language and at
// most 100 friends), the ranking requests' gating, its first error kept, the
// board numbers by game mode, and the leaderboard rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/net/sNoxNetwork.h"
#include "platform/online/Online.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"

namespace {

using N = sNoxNetwork;

// Each request ends in the frame after it is made with its event.
class ScriptedCommunity : public NetworkCommunity {
public:
  std::vector<u32> mEvents;
  u32 mFriends = 120;
  N* mpNet = nullptr;
  s32 answer(u32 event, s32 code, const void* data) {
    mEvents.push_back(event);
    const u32 record[3] = {u32(code), 1, 2};
    mpNet->onCommunityEvent(event, code, 0, code < 0 ? record : data);
    return 1;
  }
  s32 moveRequest1(NetworkRequest&) override { return answer(1, 0, nullptr); }
  s32 moveRequest2(NetworkRequest&) override { return answer(2, 0, nullptr); }
  s32 moveGetAccountSelfCountry(NetworkRequest&) override {
    const u32 country = 103;
    return answer(4, 0, &country);
  }
  // The language read fails: the sequence goes on.
  s32 moveGetAccountSelfLanguage(NetworkRequest&) override { return answer(5, -7, nullptr); }
  s32 moveGetFriendList(NetworkRequest&) override {
    auto table = std::make_unique<FriendTable>();
    table->mCount = mFriends;
    return answer(6, 0, table.get());
  }
};

// Each ranking request answers in the frame after it is made.
class ScriptedRanking : public NetworkRanking {
public:
  std::vector<std::string> mCalls;
  std::vector<std::vector<NetworkRankingUpdater>> mWrites;
  u32 mRows = 130;  // the score list's row count as the service reports it
  u32 mPending = 0;
  void startRequest() override { later(1, "start"); }
  void endRequest() override { later(2, "end"); }
  bool getSelfUniqueId(NetworkUniqueId* out) override {
    const u64 id = 0xABCD;
    return out->importFrom(4, &id, sizeof id);
  }
  void updateRequest(const NetworkRankingUpdater* records, u32 count) override {
    mWrites.emplace_back(records, records + count);
    later(6, "update");
  }
  void readByRange(u32 board, u32 start, u32 count) override {
    later(8, "range " + std::to_string(board) + " " + std::to_string(start) + " " + std::to_string(count));
  }
  void readByUserIds(u32 board, const NetworkUniqueId*, u32 count) override {
    later(8, "ids " + std::to_string(board) + " " + std::to_string(count));
  }
  void readByFriends(u32 board, u32 count) override {
    later(8, "friends " + std::to_string(board) + " " + std::to_string(count));
  }
  void move() override {
    if (!mPending) return;
    const u32 event = mPending;
    mPending = 0;
    if (event != 8) return raise(event, 0, 0, nullptr);
    // Rows past 100, a row of 12 columns, a name filling its field.
    auto list = std::make_unique<NetworkRankingScoreList>();
    list->mCount = mRows;
    list->mTotal = 500;
    for (u32 i = 0; i < NetworkRankingScoreList::kEntryMax; ++i) list->mEntries[i].mRank = 7 + i;
    list->mEntries[0].mColumnCount = 12;
    std::memset(list->mEntries[0].mName, 'A', sizeof list->mEntries[0].mName);
    const u64 id = 0x5151;
    list->mEntries[1].mId.importFrom(4, &id, sizeof id);
    raise(8, 0, list->mCount, list.get());
  }
  void later(u32 event, std::string call) {
    mPending = event;
    mCalls.push_back(std::move(call));
  }
};

class Services : public cooptest::CoopWorld {
protected:
  void TearDown() override {
    N::setRankingFactory(nullptr, nullptr);
    N::setRankingInputHook(nullptr, nullptr);
    N::setCommunityFactory(nullptr, nullptr);
    CoopWorld::TearDown();
  }
  static NetworkCommunity* makeCommunity(void* user) {
    auto* self = static_cast<Services*>(user);
    self->mpCommunity = new ScriptedCommunity;
    self->mpCommunity->mpNet = &self->net();
    return self->mpCommunity;
  }
  void communityFrames(u32 n) {
    for (u32 i = 0; i < n; ++i) net().communityTaskStep();
  }
  ScriptedCommunity* mpCommunity = nullptr;
  static NetworkRanking* makeRanking(void* user) {
    auto* self = static_cast<Services*>(user);
    return self->mpRanking = new ScriptedRanking;
  }
  // The game's side of a write as the test sets it.
  static void inputs(N::RankingInputs& in, s32, s32, void* user) {
    in = static_cast<Services*>(user)->mInputs;
  }
  void rankingFrames(u32 n) {
    for (u32 i = 0; i < n; ++i) net().rankingTaskStep();
  }
  void startRanking() {
    N::setRankingFactory(&Services::makeRanking, this);
    N::setRankingInputHook(&Services::inputs, this);
    net().startOnlineTask();
    rankingFrames(3);
    ASSERT_EQ(net().getRankingTask(), N::kRankingReady);
  }
  ScriptedRanking* mpRanking = nullptr;
  N::RankingInputs mInputs;
};

TEST_F(Services, TheCommunityReadsCountryLanguageAndAtMostAHundredFriends) {
  EXPECT_EQ(net().getUserCountry(0), N::kCountryUnread);
  EXPECT_EQ(net().getUserLanguage(-3), N::kLanguageUnread);
  // Without a community service the task ends at once.
  N::setCommunityFactory(nullptr, nullptr);
  net().setActiveUser(0);
  communityFrames(1);
  EXPECT_EQ(net().getCommunityTask(), 0);
  EXPECT_FALSE(net().isCommunityBusy());
  N::setCommunityFactory(&Services::makeCommunity, this);
  net().setActiveUser(1);
  EXPECT_EQ(net().getCommunityTask(), 1);
  EXPECT_TRUE(net().isCommunityBusy());
  communityFrames(20);
  EXPECT_EQ(net().getCommunityTask(), 0);
  EXPECT_FALSE(net().isCommunityBusy());
  EXPECT_EQ(net().getUserCountry(1), 103);
  EXPECT_EQ(net().getUserLanguage(1), N::kLanguageUnread);  // its read failed
  EXPECT_EQ(net().getFriendCount(1), 100u);
  EXPECT_EQ(net().getUserCountry(0), N::kCountryUnread);
}

TEST_F(Services, RankingRequestsNeedTheReadyTaskAndTheFirstErrorSticks) {
  net().requestMyRank();
  EXPECT_EQ(net().getRankingResult(), -1);
  EXPECT_FALSE(net().isRankingBusy());
  net().setRankingTask(N::kRankingReady);
  EXPECT_EQ(net().requestScoreWrite(1, 2), 0);
  EXPECT_EQ(net().getRankingTask(), 2);
  EXPECT_TRUE(net().isRankingBusy());
  const u32 first[3] = {0x80050011u, 3, 4}, second[3] = {0x80050012u, 5, 6};
  net().onRankingEvent(6, s32(first[0]), 0, first);
  net().onRankingEvent(8, s32(second[0]), 0, second);
  EXPECT_EQ(net().getRankingError()[0], first[0]);
  EXPECT_EQ(net().getRankingError()[1], 3u);
  EXPECT_EQ(net().getRankingResult(), s32(second[0]));
  // A drop while not ready: requests do nothing at all.
  net().setRankingTask(0);
  net().onRankingEvent(3, -5, 0, nullptr);
  net().onRankingEvent(1, 0, 0, nullptr);
  net().requestFriendScores();
  EXPECT_EQ(net().getRankingResult(), 1);
  // Ready with a drop: the task closes.
  net().setRankingTask(N::kRankingReady);
  net().rankingTaskStep();
  EXPECT_EQ(net().getRankingTask(), 7);
}

TEST_F(Services, BoardsByGameModeAndTheLeaderboardRules) {
  const struct {
    s32 mMode;
    s32 mBoard14, mBoard23;
  } modes[] = {{cGameSys::kModeStory, 11, 17}, {cGameSys::kModeVersus, 56, 63}, {cGameSys::kModeSkirm, 40, 47}};
  for (const auto& m : modes) {
    game().mPlayMode = m.mMode;
    EXPECT_EQ(net().selectBoard(1, 4), m.mBoard14) << m.mMode;
    EXPECT_EQ(net().selectBoard(2, 3), m.mBoard23) << m.mMode;
  }
  EXPECT_EQ(N::campaignRating(1000), 0xFFFFFFFFFFFFFC17ull);
  // Group 2's three chapters (values 300, 300, 400) and the rest of the
  // campaign in group 0.
  N::CampaignRecords records;
  for (u32 row = 0; row < N::kChapterRows; ++row) {
    records.mbSet[row] = true;
    records.mValue[row] = 10;
  }
  records.mGroup[3] = records.mGroup[4] = records.mGroup[5] = 2;
  records.mValue[3] = records.mValue[4] = 300, records.mValue[5] = 400;
  N::RankingEntry entry;
  ASSERT_TRUE(N::campaignEntry(records, 1, 2, &entry));
  EXPECT_EQ(entry.mBoard, 9);
  EXPECT_EQ(entry.mRating, ~u64(1000));
  ASSERT_TRUE(N::campaignEntry(records, 3, -1, &entry));
  EXPECT_EQ(entry.mBoard, 27);  // 7 x 3 + 6
  EXPECT_EQ(entry.mColumn[1], 1000u + 13u * 10u);
  // One chapter of the group unset: neither the group's entry nor the total.
  records.mbSet[4] = false;
  EXPECT_FALSE(N::campaignEntry(records, 1, 2, &entry));
  EXPECT_FALSE(N::campaignEntry(records, 1, -1, &entry));
  EXPECT_TRUE(N::campaignEntry(records, 1, 0, &entry));
  // A group with no chapter gives no entry.
  EXPECT_FALSE(N::campaignEntry(records, 1, 5, &entry));

  EXPECT_EQ(N::versusRating(12345), 123);
  EXPECT_EQ(N::versusRating(-250), -2);
  const struct {
    s32 mStanding[4];
    s32 mPlace[4];
  } placements[] = {{{3, 1, 1, 0}, {0, 1, 1, 2}}, {{2, 2, 0, 1}, {0, 0, 2, 1}}, {{5, 5, 5, 5}, {0, 0, 0, 0}}};
  for (const auto& c : placements) {
    s32 place[4];
    N::versusPlacements(c.mStanding, place);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(place[i], c.mPlace[i]) << c.mStanding[0] << " slot " << i;
  }
  N::ScoreRecord scores[10];
  EXPECT_EQ(N::bestScoreRecord(scores), -1);
  scores[2] = {true, 70}, scores[5] = {true, 90}, scores[7] = {true, 90}, scores[9] = {false, 500};
  EXPECT_EQ(N::bestScoreRecord(scores), 5);
}

// The start maps the 52 boards and the skill board; the reads land in the
// score list cut to 100 rows and 8 columns; the close destroys the service.
TEST_F(Services, TheRankingTaskMapsTheBoardsReadsScoresAndCloses) {
  startRanking();
  const NetworkRanking* service = net().getRankingService();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->getMappedCount(), 53u);
  const struct {
    u32 mBoard, mView, mRatingPos, mIds;
  } boards[] = {{0, 74, 3, 4}, {6, 80, 3, 4}, {7, 38, 3, 4}, {27, 73, 3, 4}, {28, 81, 5, 6},
                {35, 7, 5, 6}, {36, 9, 6, 7}, {37, 8, 6, 7}, {44, 84, 5, 6}, {51, 91, 5, 6}};
  for (const auto& b : boards) {
    const NetworkRankingBoard* board = service->getBoard(b.mBoard);
    EXPECT_TRUE(board->mbMapped) << b.mBoard;
    EXPECT_EQ(board->mView, b.mView) << b.mBoard;
    EXPECT_EQ(board->mRatingPos, b.mRatingPos) << b.mBoard;
    EXPECT_EQ(board->mIdCount, b.mIds) << b.mBoard;
  }
  // The rating's position is passed over in the column numbers.
  const u16 columns[4] = {1, 2, 3, NetworkRankingBoard::kRatingColumn};
  EXPECT_TRUE(std::equal(columns, columns + 4, service->getBoard(0)->mColumn));
  EXPECT_FALSE(service->getBoard(52)->mbMapped);
  EXPECT_TRUE(service->getBoard(76)->mbSkill);
  EXPECT_EQ(service->getBoard(76)->mView, NetworkRanking::kSkillView);
  // More than 10 ids or a board past 255: refused.
  const u32 ids[11] = {};
  EXPECT_FALSE(mpRanking->mapBoard(100, 1, 0, 0, 11, ids));
  EXPECT_FALSE(mpRanking->mapBoard(256, 1, 0, 0, 4, ids));

  game().mPlayMode = cGameSys::kModeVersus;
  net().selectBoard(1, 2);
  net().requestScoreList(10, 150);
  rankingFrames(3);
  EXPECT_EQ(mpRanking->mCalls.back(), "range 54 10 150");
  EXPECT_EQ(net().getRankingTask(), N::kRankingReady);
  EXPECT_FALSE(net().isRankingBusy());
  const NetworkRankingScoreList& list = net().getScoreList();
  EXPECT_EQ(list.mCount, 100u);
  EXPECT_EQ(net().getRangeStart(), 100);
  EXPECT_EQ(net().getRangeCount(), 500);
  EXPECT_EQ(list.mEntries[0].mColumnCount, N::kScoreColumnsKept);
  EXPECT_EQ(std::strlen(list.mEntries[0].mName), sizeof list.mEntries[0].mName - 1);
  net().requestMyRank();
  rankingFrames(3);
  EXPECT_EQ(mpRanking->mCalls.back(), "ids 54 1");
  EXPECT_EQ(net().getOwnRank(), 7);
  net().requestFriendScores();
  rankingFrames(3);
  EXPECT_EQ(mpRanking->mCalls.back(), "friends 54 100");
  online::ScriptedOnline cards;
  online::set(&cards);
  net().showGamerCardOfRank(8);
  net().showGamerCardOfRank(1000);
  online::set(nullptr);
  ASSERT_EQ(cards.mGamerCards.size(), 1u);
  EXPECT_EQ(cards.mGamerCards[0].mId, 0x5151u);
  net().cancelOnlineTask();
  rankingFrames(3);
  EXPECT_EQ(net().getRankingTask(), 0);
  EXPECT_EQ(net().getRankingService(), nullptr);
}

// The write task: a campaign slot writes its group and total boards, a
// slot not signed in writes none; versus writes each member's row and then
// the placements on board 76 once all four slots are held.
TEST_F(Services, TheWriteTaskSendsTheEntriesOfTheGameMode) {
  startRanking();
  mInputs.mMode = cGameSys::kModeStory;
  N::RankingSlot& slot = mInputs.mSlot[0];
  slot.mUser = 0;
  slot.mbSignedIn = true;
  slot.mCountry = 103;
  for (u32 row = 0; row < N::kChapterRows; ++row) {
    slot.mCampaign.mbSet[row] = true;
    slot.mCampaign.mValue[row] = 10;
    slot.mCampaign.mGroup[row] = row < 3 ? 1 : 0;
  }
  mInputs.mSlot[1] = slot;
  mInputs.mSlot[1].mbSignedIn = false;
  net().requestScoreWrite(2, 1);
  rankingFrames(4);
  EXPECT_EQ(net().getRankingTask(), N::kRankingReady);
  ASSERT_EQ(mpRanking->mWrites.size(), 1u);
  const std::vector<NetworkRankingUpdater>& story = mpRanking->mWrites[0];
  ASSERT_EQ(story.size(), 2u);
  EXPECT_EQ(story[0].mBoard, 15u);  // 7 x 2 + group 1
  EXPECT_EQ(story[0].mRating, s64(~u64(30)));
  EXPECT_EQ(story[1].mBoard, 20u);  // 7 x 2 + 6: the total
  EXPECT_EQ(story[1].mColumn[0].get(), 103u);
  EXPECT_EQ(story[1].mColumn[1].mKind, NetworkRankingColumn::kInt64);
  EXPECT_EQ(story[1].mColumn[1].get(), 160u);

  mInputs = N::RankingInputs();
  mInputs.mMode = cGameSys::kModeVersus;
  mInputs.mSubKind = 1, mInputs.mSelection = 3;
  const s32 standing[4] = {2, 2, 0, 1};
  for (u8 p = 0; p < 4; ++p) {
    mInputs.mSlot[p].mMember = p;
    mInputs.mSlot[p].mTeamScore = 1000 * (p + 1) + 99;
    mInputs.mSlot[p].mStanding = standing[p];
  }
  // The versus rows carry the members' ids from the session manager, which
  // this machine has none of: no row can go.
  game().mPlayMode = cGameSys::kModeVersus;
  net().requestScoreWrite(0, 0);
  rankingFrames(4);
  EXPECT_EQ(mpRanking->mWrites.size(), 1u);
  // The records themselves, as the task would send them with the ids.
  NetworkRankingUpdater out[N::kWriteMax];
  const auto anyId = [](s32, NetworkUniqueId* id, void*) {
    const u64 v = 1;
    return id->importFrom(4, &v, sizeof v);
  };
  ASSERT_EQ(N::buildRankingRecords(mInputs, 0, 0, 0, anyId, nullptr, out), 4u);
  EXPECT_EQ(out[2].mBoard, 55u);  // 8 x 1 + 3 + 44
  EXPECT_EQ(out[2].mRating, 30);
  ASSERT_EQ(N::buildRankingRecords(mInputs, 0, 0, 1, anyId, nullptr, out), 4u);
  const u64 places[4] = {0, 0, 2, 1};
  for (u32 p = 0; p < 4; ++p) {
    EXPECT_EQ(out[p].mBoard, N::kPlacementBoard);
    EXPECT_EQ(out[p].mColumn[0].get(), places[p]) << p;
  }
  mInputs.mSlot[3].mMember = N::kNoMember;
  EXPECT_EQ(N::buildRankingRecords(mInputs, 0, 0, 1, anyId, nullptr, out), 0u);
  EXPECT_EQ(N::buildRankingRecords(mInputs, 0, 0, 0, anyId, nullptr, out), 3u);

  // Score attack: the best set record of slot 0, with its words and bytes.
  mInputs = N::RankingInputs();
  mInputs.mMode = cGameSys::kModeSkirm;
  mInputs.mbSkirmNormal = true;
  mInputs.mSelection = 2;
  N::RankingSlot& attack = mInputs.mSlot[0];
  attack.mUser = 0, attack.mbSignedIn = true;
  attack.mScore[4] = {true, 900};
  attack.mScoreWord[4][0] = 11, attack.mScoreWord[4][1] = 12, attack.mScoreByte[4][0] = 13;
  ASSERT_EQ(N::buildRankingRecords(mInputs, 0, 0, 0, anyId, nullptr, out), 1u);
  EXPECT_EQ(out[0].mBoard, 30u);  // 8 x 0 + 2 + 28
  EXPECT_EQ(out[0].mRating, 900);
  EXPECT_EQ(out[0].mColumnCount, 4u);
  EXPECT_EQ(out[0].mColumn[3].get(), 13u);
  mInputs.mbSecondRound = true;
  N::buildRankingRecords(mInputs, 0, 0, 0, anyId, nullptr, out);
  EXPECT_EQ(out[0].mBoard, 46u);  // kind 2
}

}  // namespace
