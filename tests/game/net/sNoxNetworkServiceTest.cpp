// The community and ranking tasks over a whole main system: the community
// service's reads through a scripted service (the country, language and at
// most 100 friends), the ranking requests' gating, its first error kept, the
// board numbers by game mode, and the leaderboard rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/net/sNoxNetwork.h"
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

class Services : public cooptest::CoopWorld {
protected:
  void TearDown() override {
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
};

TEST_F(Services, TheCommunityReadsCountryLanguageAndAtMostAHundredFriends) {
  EXPECT_EQ(net().getUserCountry(0), N::kCountryUnread);
  EXPECT_EQ(net().getUserLanguage(-3), N::kLanguageUnread);
  // Without a community service the task ends at once.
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

}  // namespace
