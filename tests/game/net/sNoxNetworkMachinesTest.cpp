// Two machines' network systems in one process on a simulated network (a
// fake clock): the host creates a campaign session over system link, the
// guest searches, finds its row and joins; both reach the game with two
// members and leave back to idle. The real session manager does the work.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/info/cGameSys.h"
#include "game/net/sNoxNetwork.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/network/NetHarness.h"

namespace {

using N = sNoxNetwork;

class TwoMachines : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mpMain = sNoxNetwork::get();
    // The machines point the process-wide pointers at themselves; the main
    // system's are put back when they go.
    mpMainMediator = NetworkXboxMediator::get();
    mpMainOnline = &online::get();
    mpMainSessions = &online::sessions();
    mpNet = std::make_unique<nettest::NetContext>(7);
    for (u32 i = 0; i < 2; ++i) mMachine[i] = &mpNet->add(i + 1, net::Settings(), false, &TwoMachines::makeNox);
    N::setInstance(mpMain);
    // Campaign over system link (network start mode 2).
    game().mPlayMode = cGameSys::kModeStory;
    game().mSessionWord[0] = 1;
  }
  void TearDown() override {
    N::setInstance(mpMain);
    mpNet.reset();
    N::setInstance(mpMain);
    sNetwork::setInstance(mpMain);
    sNetworkLibrary::setInstance(mpMain->getLibrary());
    NetworkXboxMediator::setInstance(mpMainMediator);
    online::set(mpMainOnline);
    online::setSessions(mpMainSessions);
    CoopWorld::TearDown();
  }
  static std::unique_ptr<sNetwork> makeNox() { return std::make_unique<sNoxNetwork>(); }
  N& nox(u32 i) { return *static_cast<N*>(mMachine[i]->mpNetwork.get()); }
  void enter(u32 i) {
    mpNet->enter(*mMachine[i]);
    N::setInstance(&nox(i));
  }
  void frame() {
    mClock.advanceMs(33);
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      nox(i).move();
    }
    N::setInstance(mpMain);
  }
  template <class Done>
  bool until(Done done, u32 frames = 600) {
    for (u32 f = 0; f < frames && !done(); ++f) frame();
    return done();
  }
  nettest::FakeClock mClock;
  std::unique_ptr<nettest::NetContext> mpNet;
  nettest::Machine* mMachine[2] = {};
  sNoxNetwork* mpMain = nullptr;
  NetworkXboxMediator* mpMainMediator = nullptr;
  online::Online* mpMainOnline = nullptr;
  online::SessionTable* mpMainSessions = nullptr;
};

TEST_F(TwoMachines, TheHostCreatesTheGuestFindsAndJoinsAndBothLeave) {
  ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
  enter(0);
  nox(0).requestCreateSession(2, 0);
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame || nox(0).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(0).getTask(), N::kTaskInGame) << "create result " << nox(0).getCreateResult();
  EXPECT_EQ(nox(0).getCreateResult(), 1);
  EXPECT_TRUE(nox(0).isHost());

  enter(1);
  nox(1).requestSearchSessions();
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy(); }));
  EXPECT_EQ(nox(1).getSearchResult(), 1);
  ASSERT_EQ(nox(1).getListedCount(), 1);
  char host[32] = {};
  nox(1).copyResultText(host, sizeof host, 0);
  EXPECT_STREQ(host, "player1");
  enter(1);
  nox(1).requestJoinSession(0);
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskInGame || nox(1).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(1).getTask(), N::kTaskInGame) << "join result " << nox(1).getJoinResult();
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 2; }));
  EXPECT_EQ(nox(1).getPresentCount(), 2);
  EXPECT_EQ(nox(1).getOwnMember(), 1);
  EXPECT_EQ(nox(1).getHostMember(), 0);
  EXPECT_TRUE(nox(1).isGuest());
  EXPECT_TRUE(nox(1).isMemberPresent(0));
  EXPECT_TRUE(nox(0).isMemberPresent(1));

  // Leaving from both: end, leave, delete and close, back to idle.
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    nox(i).startSessionTask(0);
  }
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskIdle && nox(1).getTask() == N::kTaskIdle; }));
  EXPECT_EQ(nox(0).getSessionManager(), nullptr);
  EXPECT_EQ(nox(1).getSessionManager(), nullptr);
}

}  // namespace
