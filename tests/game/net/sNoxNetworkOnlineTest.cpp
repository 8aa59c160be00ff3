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

#include "game/flow/system/sStorage.h"
#include "game/net/sNoxNetwork.h"
#include "network/services/NetworkCommunityLive.h"
#include "network/services/NetworkRankingLive.h"
#include "platform/online/LocalOnline.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyServer.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/area/aGameTestSupport.h"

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
