// The game's network over the local service signed in to a lobby on this
// machine's loopback: the main system's start-up gives the community and
// ranking tasks the network library's services, so the leaderboard path
// reads the lobby's board (not the offline notice). Time is the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "game/flow/info/cSystemInfo.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/services/NetworkCommunityLive.h"
#include "network/services/NetworkRankingLive.h"
#include "platform/online/LocalOnline.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyServer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace nox_network_lobby_test {

namespace fs = std::filesystem;
using N = sNoxNetwork;

u64 sLobbyNowMs = 1000;
u64 lobbyClock() { return sLobbyNowMs; }

class GameOnLobby : public gametest::GameWorld {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/gw_game_lobby_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mFolder = pattern;
    ASSERT_EQ(::mkdir((mFolder + "/lobby").c_str(), 0700), 0);
    u8 secret[64], pub[32];
    std::string error;
    ASSERT_TRUE(online::lobby::loadOrMakeKeys(mFolder + "/lobby", secret, pub, &error)) << error;
    std::memcpy(mLobbyKey, pub, sizeof mLobbyKey);
    mpServer = std::make_unique<online::lobby::Server>(secret);
    ASSERT_TRUE(mpServer->storage().open(mFolder + "/lobby", &error)) << error;
    mpHost = std::make_unique<online::lobby::Host>(*mpServer);
    ASSERT_TRUE(mpHost->listen("127.0.0.1:0", &error)) << error;
    const std::string profile = mFolder + "/profile";
    fs::create_directories(profile);
    std::ofstream(profile + "/profile.ini") << "name=Tess\nid=00000000000000ab\n";
    ASSERT_TRUE(mService.open(profile));
    mService.setClock(lobbyClock);
    ASSERT_TRUE(mService.useLobby(mpHost->getAddress(), online::lobby::keyText(pub)));
    online::set(&mService);
    ASSERT_TRUE(runLobby([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
    GameWorld::SetUp();
  }
  void TearDown() override {
    sNoxNetwork::get()->clearSessionState();
    GameWorld::TearDown();
    online::set(nullptr);
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
  void stepLobby() {
    sLobbyNowMs += 10;
    mClock.advance(10'000'000ull);
    if (mpHost) mpHost->step(2, sLobbyNowMs);
    mService.stepLobby();
  }
  template <class Done>
  bool runLobby(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) stepLobby();
    return done();
  }
  // Game frames of storage (which hands the service's notifications to the
  // network library) and the network system, the lobby stepped between them.
  template <class Done>
  bool runGame(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      stepLobby();
      sStorage::getBase()->move();
      sNoxNetwork::get()->move();
    }
    return done();
  }
  os::ManualClock mClock{1000000000ull};
  os::ScopedClock mClockScope{mClock};
  std::string mFolder;
  std::unique_ptr<online::lobby::Server> mpServer;
  std::unique_ptr<online::lobby::Host> mpHost;
  u8 mLobbyKey[32] = {};
  online::LocalOnline mService;
};

TEST_F(GameOnLobby, TheLeaderboardPathReadsTheLobbysBoardThroughTheLiveServices) {
  // A campaign row of this profile in the board the story mode's
  // difficulty 1, group 4 shows (board 11, view 42).
  u64 own = 0;
  ASSERT_TRUE(mService.getNetIdentity(0, nullptr, &own, nullptr));
  online::StatsView row;
  row.mView = 42;
  row.mRatingProperty = 0x2000000B;
  row.mCount = 3;
  row.mProperties[0] = {0x2000000B, {online::kStatsInt64, 777, 0}};
  row.mProperties[1] = {0x2000000A, {online::kStatsInt64, 0x03, 0}};
  row.mProperties[2] = {0x2000000C, {online::kStatsInt64, 12, 0}};
  online::StatsTransfer t;
  ASSERT_EQ(mService.writeStats(0, own, 1, &row, &t), online::kResultPending);
  ASSERT_TRUE(runLobby([&] { return !t.mbPending; }));
  ASSERT_EQ(t.mResult, online::kResultSuccess);

  N& net = *sNoxNetwork::get();
  net.startOnlineTask();
  ASSERT_TRUE(runGame([&] { return net.getRankingTask() == N::kRankingReady || net.getRankingTask() == 0; }));
  ASSERT_EQ(net.getRankingTask(), N::kRankingReady) << "result " << net.getRankingResult();
  EXPECT_NE(dynamic_cast<NetworkRankingLive*>(net.getRankingService()), nullptr);

  game().mPlayMode = cGameSys::kModeStory;
  ASSERT_EQ(net.selectBoard(1, 4), 11);
  net.requestScoreList(1, 10);
  ASSERT_TRUE(runGame([&] { return !net.isRankingBusy(); }));
  EXPECT_EQ(net.getRankingTask(), N::kRankingReady);
  const NetworkRankingScoreList& list = net.getScoreList();
  ASSERT_EQ(list.mCount, 1u);
  EXPECT_EQ(net.getRangeCount(), 1);
  EXPECT_EQ(list.mEntries[0].mRank, 1u);
  EXPECT_STREQ(list.mEntries[0].mName, "Tess");
  EXPECT_EQ(list.mEntries[0].mRating, 777);

  // The community task makes the library's community service as well.
  net.setActiveUser(0);
  ASSERT_TRUE(runGame([&] { return !net.isCommunityBusy(); }));
  EXPECT_EQ(net.getCommunityTask(), 0);
  EXPECT_NE(net.getUserCountry(0), N::kCountryUnread);

  net.cancelOnlineTask();
  ASSERT_TRUE(runGame([&] { return net.getRankingTask() == 0; }));
  EXPECT_EQ(net.getRankingService(), nullptr);
}

// The score attack's own row goes up by the game's post; a second profile on
// the same lobby (the partner's copy) posts a better one. The leaderboard
// screen then reads the board around the own rank: both rows, by rank, the
// own row marked and under the cursor.
TEST_F(GameOnLobby, TheScoreAttackLeaderboardListsBothPostedScores) {
  const std::string annProfile = mFolder + "/ann";
  fs::create_directories(annProfile);
  std::ofstream(annProfile + "/profile.ini") << "name=Ann\nid=00000000000000cd\n";
  online::LocalOnline ann;
  ASSERT_TRUE(ann.open(annProfile));
  ann.setClock(lobbyClock);
  ASSERT_TRUE(ann.useLobby(mpHost->getAddress(), online::lobby::keyText(mLobbyKey)));
  const auto both = [&](auto done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      ann.stepLobby();
      stepLobby();
      sStorage::getBase()->move();
      sNoxNetwork::get()->move();
    }
    return done();
  };
  ASSERT_TRUE(both([&] { return ann.getSigninState(0) == online::kSigninOnline; }));
  u64 annId = 0;
  ASSERT_TRUE(ann.getNetIdentity(0, nullptr, &annId, nullptr));
  online::StatsView row;
  row.mView = 81;  // the board of the first stage's normal rules
  row.mRatingProperty = 0x2000000B;
  row.mCount = 2;
  row.mProperties[0] = {0x2000000B, {online::kStatsInt64, 9000, 0}};
  row.mProperties[1] = {0x2000000A, {online::kStatsInt64, 0x03, 0}};
  online::StatsTransfer t;
  ASSERT_EQ(ann.writeStats(0, annId, 1, &row, &t), online::kResultPending);
  ASSERT_TRUE(both([&] { return !t.mbPending; }));
  ASSERT_EQ(t.mResult, online::kResultSuccess);

  N& net = *sNoxNetwork::get();
  net.startOnlineTask();
  ASSERT_TRUE(both([&] { return net.getRankingTask() == N::kRankingReady || net.getRankingTask() == 0; }));
  ASSERT_EQ(net.getRankingTask(), N::kRankingReady) << "result " << net.getRankingResult();
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 0;
  game().mVariant = 0;
  game().mStageChoice = 0;
  game().setUserIndex(0, 0);
  // The finished game's records as the match kept them for user 0 on the
  // first stage: character 3's 5,000 points beat character 1's 4,000; a
  // better score on another stage and of the hard rules stay out.
  cSystemInfo& user = sInfoMan::get()->getSystemInfoOf(0);
  user.mLive.mSkirm[0][0][1] = {1, 4000, {12, 3}, {1, 0}};
  user.mLive.mSkirm[0][0][3] = {1, 5000, {21, 7}, {3, 0}};
  user.mLive.mSkirm[0][1][3] = {1, 8000, {30, 9}, {3, 0}};
  user.mLive.mSkirm[2][0][3] = {1, 7000, {30, 9}, {3, 0}};
  net.requestScoreWrite(0, 0);
  ASSERT_TRUE(both([&] { return !net.isRankingBusy(); }));
  EXPECT_GE(net.getRankingResult(), 0);

  // The screen's layout in a tree of the test's own.
  const std::string previousRoot = sResource::get()->getRootDirectory();
  ASSERT_TRUE(menuPageLayouts::writeAll(mFolder + "/data"));
  sResource::get()->setRootDirectory((mFolder + "/data").c_str());
  // The score-attack entry opens the board screen of versus' class: it
  // reads score-attack rows alike in the score-attack mode.
  const std::vector<std::pair<const char*, std::unique_ptr<uIdLeaderboard00> (*)()>> screens = {
      {"score attack's", [] { return std::unique_ptr<uIdLeaderboard00>(new uIdLeaderboard10); }},
      {"versus'", [] { return std::unique_ptr<uIdLeaderboard00>(new uIdLeaderboard20); }},
  };
  for (const auto& [name, make] : screens) {
    SCOPED_TRACE(name);
    std::unique_ptr<uIdLeaderboard00> page = make();
    page->init();
    page->setSubStep(0);
    page->setRoutine(uIdLeaderboard00::kRoutineRead);
    ASSERT_TRUE(both([&] {
      sFps::get()->mDeltaSec = 1.0f / 30.0f;
      sFps::get()->mDeltaFrame = 1.0f;
      page->move();
      page->draw(nullptr);
      return page->getRoutine() == uIdLeaderboard00::kRoutineBrowse || page->getRoutine() == uIdLeaderboard00::kRoutineError;
    }));
    ASSERT_EQ(page->getRoutine(), uIdLeaderboard00::kRoutineBrowse);
    ASSERT_EQ(page->mRowNum, 2);
    EXPECT_EQ(page->mBoardSize, 2);
    EXPECT_STREQ(page->mRow[0].mTag, "Ann");
    EXPECT_EQ(page->mRow[0].mRank, 1);
    EXPECT_EQ(page->mRow[0].mScore, 9000);
    EXPECT_FALSE(page->mRow[0].mIsMe);
    EXPECT_STREQ(page->mRow[1].mTag, "Tess");
    EXPECT_EQ(page->mRow[1].mScore, 5000);
    EXPECT_EQ(page->mRow[1].mChara[0], 3);  // the record's character rides in its column
    EXPECT_TRUE(page->mRow[1].mIsMe);
    EXPECT_EQ(page->mMyIndex, 1);
    EXPECT_EQ(page->cursorRow().mRank, 2);
  }
  sResource::get()->setRootDirectory(previousRoot.c_str());
  net.cancelOnlineTask();
  ASSERT_TRUE(both([&] { return net.getRankingTask() == 0; }));
  game().mPlayMode = cGameSys::kModeStory;
}

// What a write takes from the game: the signed-in user's chapter records at
// the difficulty (campaign) and score records of the kind and stage played
// (score attack); a slot without a user reads none.
TEST_F(GameOnLobby, TheWriteReadsTheSignedInUsersRecords) {
  N& net = *sNoxNetwork::get();
  ASSERT_TRUE(runGame([&] { return NetworkXboxMediator::get()->isSignedInOnline(0); }));
  game().setUserIndex(0, 0);
  game().setUserIndex(1, -1);
  cSystemInfo& user = sInfoMan::get()->getSystemInfoOf(0);
  user.mLive.mChapter[2][5] = {1, 340, 0};
  user.mLive.mChapter[1][5] = {1, 999, 0};  // another difficulty
  game().mPlayMode = cGameSys::kModeStory;
  N::RankingInputs story;
  net.fillRankingInputs(story, 2, 1);
  EXPECT_TRUE(story.mSlot[0].mbSignedIn);
  EXPECT_TRUE(story.mSlot[0].mCampaign.mbSet[5]);
  EXPECT_EQ(story.mSlot[0].mCampaign.mValue[5], 340u);
  EXPECT_EQ(story.mSlot[0].mCampaign.mGroup[5], 2);
  EXPECT_EQ(story.mSlot[0].mCampaign.mGroup[15], 5);
  EXPECT_FALSE(story.mSlot[0].mCampaign.mbSet[4]);
  EXPECT_FALSE(story.mSlot[1].mCampaign.mbSet[5]);

  // Score attack: the normal kind with the hard rules reads kind 2's
  // records of the stage played.
  user.mLive.mSkirm[2][4][6] = {1, 61000, {44, 12}, {6, 2}};
  user.mLive.mSkirm[0][4][6] = {1, 1000, {1, 1}, {6, 0}};
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 0;
  game().mVariant = 1;
  game().mStageChoice = 4;
  N::RankingInputs skirm;
  net.fillRankingInputs(skirm, 0, 0);
  game().mVariant = 0;
  EXPECT_EQ(skirm.mSelection, 4);
  EXPECT_TRUE(skirm.mbSecondRound);
  EXPECT_EQ(N::bestScoreRecord(skirm.mSlot[0].mScore), 6);
  EXPECT_EQ(skirm.mSlot[0].mScore[6].mValue, 61000);
  EXPECT_EQ(skirm.mSlot[0].mScoreWord[6][0], 44u);
  EXPECT_EQ(skirm.mSlot[0].mScoreWord[6][1], 12u);
  EXPECT_EQ(skirm.mSlot[0].mScoreByte[6][1], 2);
  EXPECT_EQ(sInfoMan::get()->getStackDepth(), 0);  // each user read is popped again
  game().mPlayMode = cGameSys::kModeStory;
}

// Without the lobby the profile is signed in locally only: the ranking
// task's start asks for the sign-in (the service's window opens and closes,
// the lobby still unreachable), fails and closes.
TEST_F(GameOnLobby, WithoutTheLobbyTheRankingTaskClosesWithAnError) {
  mpHost.reset();
  mpServer.reset();
  ASSERT_TRUE(runLobby([&] { return mService.getSigninState(0) != online::kSigninOnline; }));
  N& net = *sNoxNetwork::get();
  net.startOnlineTask();
  ASSERT_TRUE(runGame([&] { return net.getRankingTask() == 0; }))
      << "task " << net.getRankingTask() << " result " << net.getRankingResult() << " signin "
      << mService.getSigninState(0);
  // The start's failure is kept; the close ended the service.
  EXPECT_EQ(net.getRankingError()[0], NetworkRankingLive::kErrorFailed);
  EXPECT_EQ(net.getRankingService(), nullptr);
}

}  // namespace nox_network_lobby_test
