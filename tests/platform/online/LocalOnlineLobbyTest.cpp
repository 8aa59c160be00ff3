// The local profile's sign-in to a lobby on this machine's loopback: state 2
// once signed in, with the connection and sign-in notifications; a lost
// channel falls back to 1; no key, a bad key or a wrong pin never reach 2.
// Time is the test's own clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sodium.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/online/LocalOnline.h"
#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/net/Net.h"
#include "platform/online/session/LocalSessions.h"

namespace local_online_lobby_test {

namespace fs = std::filesystem;
using online::u32;
using online::u64;
using online::u8;

u64 sNowMs = 1000;
u64 testClock() { return sNowMs; }

class LobbySignIn : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/gw_online_lobby_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mFolder = pattern;
    u8 seed[32];
    std::memset(seed, 7, sizeof seed);
    crypto_sign_seed_keypair(mLobbyPublic, mLobbySecret, seed);
    mpServer = std::make_unique<online::lobby::Server>(mLobbySecret);
    mpHost = std::make_unique<online::lobby::Host>(*mpServer);
    std::string error;
    ASSERT_TRUE(mpHost->listen("127.0.0.1:0", &error)) << error;
    ASSERT_TRUE(mService.open(mFolder + "/profile"));
    mService.setClock(testClock);
    mListener = mService.createListener(online::kNotifyAreasGame);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
  // Steps the lobby and the service 10 ms at a time until `done`.
  template <class Done>
  bool run(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      sNowMs += 10;
      if (mpHost) mpHost->step(2, sNowMs);
      mService.stepLobby();
    }
    return done();
  }
  std::vector<std::pair<u32, u64>> notifications() {
    std::vector<std::pair<u32, u64>> out;
    u32 id = 0;
    u64 parameter = 0;
    while (mService.nextNotification(mListener, &id, &parameter)) out.emplace_back(id, parameter);
    return out;
  }
  std::string mFolder;
  u8 mLobbyPublic[32], mLobbySecret[64];
  std::unique_ptr<online::lobby::Server> mpServer;
  std::unique_ptr<online::lobby::Host> mpHost;
  online::LocalOnline mService;
  u64 mListener = 0;
};

TEST_F(LobbySignIn, SignedInIsStateTwoAndALostChannelFallsBackToOne) {
  EXPECT_EQ(mService.getSigninState(0), online::kSigninLocal);
  ASSERT_TRUE(mService.useLobby(mpHost->getAddress(), online::lobby::keyText(mLobbyPublic)));
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  EXPECT_EQ(mpServer->getClientCount(), 1u);
  EXPECT_TRUE(mService.checkPrivilege(0, online::kPrivilegeMultiplayer));
  u32 held = 0;
  EXPECT_EQ(mService.queryPrivilege(0, online::kPrivilegeMultiplayer, &held), online::kResultSuccess);
  EXPECT_EQ(held, 1u);
  u64 onlineId = 0, ownId = 0;
  EXPECT_TRUE(mService.getSigninInfo(0, online::kSigninInfoOnline, &onlineId));
  ASSERT_TRUE(mService.getNetIdentity(0, nullptr, &ownId, nullptr));
  EXPECT_EQ(onlineId, ownId);
  ASSERT_NE(mService.getLobbyClient(), nullptr);
  const std::vector<std::pair<u32, u64>> up = {{online::kNotifyConnection, net::kConnectionEstablished},
                                               {online::kNotifySigninChanged, 1}};
  EXPECT_EQ(notifications(), up);
  // The lobby goes away: the channel is lost.
  mpHost.reset();
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninLocal; }));
  EXPECT_EQ(mService.getLobbyClient(), nullptr);
  EXPECT_FALSE(mService.checkPrivilege(0, online::kPrivilegeMultiplayer));
  EXPECT_FALSE(mService.getSigninInfo(0, online::kSigninInfoOnline, &onlineId));
  const std::vector<std::pair<u32, u64>> down = {{online::kNotifyConnection, 0}, {online::kNotifySigninChanged, 1}};
  EXPECT_EQ(notifications(), down);
}

// The service QoS is a round trip over the lobby channel: none without a
// lobby, unreachable before the sign-in, lost once the lobby is gone.
TEST_F(LobbySignIn, TheServicePingIsARoundTripOverTheLobbyChannel) {
  net::ServicePing* ping = mService.getServicePing();
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping->startPing(), 0);  // no lobby set up
  u32 rtt = 0;
  EXPECT_EQ(ping->pollPing(&rtt), -1);
  ASSERT_TRUE(mService.useLobby(mpHost->getAddress(), online::lobby::keyText(mLobbyPublic)));
  EXPECT_EQ(ping->startPing(), -1);  // not signed in yet
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  ASSERT_EQ(ping->startPing(), 1);
  EXPECT_EQ(ping->pollPing(&rtt), 0);
  int state = 0;
  ASSERT_TRUE(run([&] { return state != 0 || (state = ping->pollPing(&rtt)) != 0; }));
  EXPECT_EQ(state, 1);
  EXPECT_GE(rtt, 10u);  // at least one of the test's 10-ms steps
  EXPECT_LT(rtt, online::LocalOnline::kServicePingMs);
  // An answer that came in time but is read after the wait (a stalled
  // frame) still counts, with the round trip it took, not the stall's.
  const u64 sentAt = sNowMs;
  ASSERT_EQ(ping->startPing(), 1);
  ASSERT_TRUE(run([&] { return !mService.getLobbyClient()->mPongs.empty(); }));
  const u64 arrivedAt = sNowMs;
  sNowMs += online::LocalOnline::kServicePingMs + 1;
  EXPECT_EQ(ping->pollPing(&rtt), 1);
  EXPECT_EQ(rtt, arrivedAt - sentAt);
  // An answer the lobby sent in time that still waits unread in the
  // channel when the wait is over (the frame stalled before the lobby
  // step) counts too.
  ASSERT_EQ(ping->startPing(), 1);
  mService.stepLobby();  // the ping leaves
  for (int i = 0; i < 50; ++i) mpHost->step(2, sNowMs);
  ASSERT_TRUE(mService.getLobbyClient()->mPongs.empty());
  sNowMs += online::LocalOnline::kServicePingMs + 1;
  EXPECT_EQ(ping->pollPing(&rtt), 1);
  // A ping started in the frame before a stall leaves at once, not with
  // the lobby step of the frame after it: the lobby answers it in time,
  // and the poll after the stall takes the answer in.
  ASSERT_EQ(ping->startPing(), 1);
  for (int i = 0; i < 50; ++i) mpHost->step(2, sNowMs);
  sNowMs += online::LocalOnline::kServicePingMs + 1;
  EXPECT_EQ(ping->pollPing(&rtt), 1);
  // No answer within the wait: lost.
  ASSERT_EQ(ping->startPing(), 1);
  sNowMs += online::LocalOnline::kServicePingMs + 1;
  EXPECT_EQ(ping->pollPing(&rtt), -1);
  ASSERT_EQ(ping->startPing(), 1);
  ping->cancelPing();
  EXPECT_EQ(ping->pollPing(&rtt), -1);
}

TEST_F(LobbySignIn, ALostChannelIsTriedAgainWithLongerWaitsUntilTheLobbyAnswers) {
  const std::string address = mpHost->getAddress();
  ASSERT_TRUE(mService.useLobby(address, online::lobby::keyText(mLobbyPublic)));
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  mpHost.reset();
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninLocal; }));
  const u64 lostAt = sNowMs;
  // The first attempt after 10 s finds nobody; the next waits 20 s.
  sNowMs = lostAt + online::LocalOnline::kLobbyRetryMs - 100;
  EXPECT_FALSE(run([&] { return false; }));
  const u64 secondAt = lostAt + 3 * online::LocalOnline::kLobbyRetryMs;
  // The lobby starts again (a new process: a new server, the same key).
  mpServer = std::make_unique<online::lobby::Server>(mLobbySecret);
  mpHost = std::make_unique<online::lobby::Host>(*mpServer);
  std::string error;
  ASSERT_TRUE(mpHost->listen(address, &error)) << error;
  EXPECT_FALSE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  EXPECT_LT(sNowMs, secondAt);
  sNowMs = secondAt;
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  EXPECT_EQ(mpServer->getClientCount(), 1u);
}

TEST_F(LobbySignIn, WithoutAUsableKeyOrTheRightPinTheStateStaysOne) {
  const std::string address = mpHost->getAddress();
  // No address: system link only, nothing refused.
  EXPECT_TRUE(mService.useLobby("", ""));
  u8 otherPublic[32], otherSecret[64];
  crypto_sign_keypair(otherPublic, otherSecret);
  EXPECT_EQ(mService.getLobbyState(), online::Online::kLobbyNone);
  // What the online menu tells of each: the lobby refused the sign-in.
  const struct {
    const char* mName;
    std::string mKey;
    bool mbAccepted;
  } cases[] = {
      {"no key", "", false},
      {"short key", online::lobby::keyText(mLobbyPublic).substr(2), false},
      {"another lobby's key", online::lobby::keyText(otherPublic), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(mService.useLobby(address, c.mKey), c.mbAccepted);
    EXPECT_FALSE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
    EXPECT_EQ(mService.getSigninState(0), online::kSigninLocal);
    EXPECT_TRUE(notifications().empty());
    EXPECT_EQ(mService.getLobbyState(), online::Online::kLobbyRefused);
  }
}

// The lobby's state as the online menu reads it: under way, signed in, not
// reached once it has gone, signed in again when it is back.
TEST_F(LobbySignIn, TheLobbyStateTellsSignedInFromGoneAndBack) {
  const std::string address = mpHost->getAddress();
  ASSERT_TRUE(mService.useLobby(address, online::lobby::keyText(mLobbyPublic)));
  EXPECT_EQ(mService.getLobbyState(), online::Online::kLobbySigningIn);
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  EXPECT_EQ(mService.getLobbyState(), online::Online::kLobbySignedIn);
  mpHost.reset();
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninLocal; }));
  EXPECT_EQ(mService.getLobbyState(), online::Online::kLobbyUnreachable);
  mpServer = std::make_unique<online::lobby::Server>(mLobbySecret);
  mpHost = std::make_unique<online::lobby::Host>(*mpServer);
  std::string error;
  ASSERT_TRUE(mpHost->listen(address, &error)) << error;
  sNowMs += 4 * online::LocalOnline::kLobbyRetryMs;
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  EXPECT_EQ(mService.getLobbyState(), online::Online::kLobbySignedIn);
}

TEST_F(LobbySignIn, TheSignInDialogIsAnAttemptOfAtMostFiveSeconds) {
  using Seen = std::vector<std::pair<u32, u64>>;
  const Seen opened = {{online::kNotifySystemUi, 1}}, closed = {{online::kNotifySystemUi, 0}};
  // Without a lobby the attempt ends at the next poll.
  ASSERT_EQ(mService.showSignin(1, 1), online::kResultSuccess);
  EXPECT_EQ(notifications(), Seen({{online::kNotifySystemUi, 1}, {online::kNotifySystemUi, 0}}));
  // A lobby that does not answer: the dialog closes after 5 s, signed out.
  ASSERT_TRUE(mService.useLobby(mpHost->getAddress(), online::lobby::keyText(mLobbyPublic)));
  ASSERT_EQ(mService.showSignin(1, 1), online::kResultSuccess);
  EXPECT_EQ(mService.showSignin(1, 1), online::kResultFailure);  // one at a time
  sNowMs += online::LocalOnline::kSigninDialogMs - 1;
  mService.stepLobby();
  EXPECT_EQ(notifications(), opened);
  sNowMs += 1;
  mService.stepLobby();
  EXPECT_EQ(notifications(), closed);
  EXPECT_EQ(mService.getSigninState(0), online::kSigninLocal);
  // Answered, the dialog closes once signed in.
  ASSERT_EQ(mService.showSignin(1, 1), online::kResultSuccess);
  ASSERT_TRUE(run([&] { return mService.getSigninState(0) == online::kSigninOnline; }));
  const Seen signedIn = {{online::kNotifySystemUi, 1},
                         {online::kNotifyConnection, net::kConnectionEstablished},
                         {online::kNotifySigninChanged, 1},
                         {online::kNotifySystemUi, 0}};
  EXPECT_EQ(notifications(), signedIn);
}

TEST_F(LobbySignIn, AnInviteToAFriendBecomesItsAcceptedInvite) {
  online::LocalOnline friendService;
  ASSERT_TRUE(friendService.open(mFolder + "/friend"));
  friendService.setClock(testClock);
  const u64 friendListener = friendService.createListener(online::kNotifyAreasGame);
  const std::string key = online::lobby::keyText(mLobbyPublic);
  ASSERT_TRUE(mService.useLobby(mpHost->getAddress(), key));
  ASSERT_TRUE(friendService.useLobby(mpHost->getAddress(), key));
  online::LocalSessions table;
  table.setLobby(&mService);
  auto both = [&] {
    friendService.stepLobby();
    table.pump();
    return mService.getSigninState(0) == online::kSigninOnline &&
           friendService.getSigninState(0) == online::kSigninOnline;
  };
  ASSERT_TRUE(run(both));
  online::SessionInfo info;
  online::Completion made;
  u64 handle = 0;
  ASSERT_EQ(table.create(0x3F, 0, 3, 1, &info, &made, &handle), online::kResultPending);
  ASSERT_TRUE(run([&] { return both() && !made.mbPending; }));
  ASSERT_EQ(made.mResult, online::kResultSuccess);
  // No friend: the dialog fails.
  EXPECT_EQ(table.showInviteDialog(0, handle), online::kResultFailure);
  u64 friendId = 0;
  ASSERT_TRUE(friendService.getNetIdentity(0, nullptr, &friendId, nullptr));
  char line[32];
  std::snprintf(line, sizeof line, "%llx\n", static_cast<unsigned long long>(friendId));
  const int fd = ::open((mFolder + "/profile/friends").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, line, std::strlen(line)), ssize_t(std::strlen(line)));
  ::close(fd);
  ASSERT_EQ(table.showInviteDialog(0, handle), online::kResultSuccess);
  u8 record[online::kInviteBytes] = {};
  ASSERT_TRUE(run([&] {
    both();
    return friendService.getAcceptedInvite(0, record) == online::kResultSuccess;
  }));
  EXPECT_EQ(std::memcmp(record + 20, info.mId, 8), 0);
  EXPECT_EQ(std::memcmp(record + 28, info.mHostAddress, 36), 0);
  EXPECT_EQ(std::memcmp(record + 64, info.mKey, 16), 0);
  u64 from = 0;
  std::memcpy(&from, record, 8);
  u64 ownId = 0;
  ASSERT_TRUE(mService.getNetIdentity(0, nullptr, &ownId, nullptr));
  EXPECT_EQ(from, ownId);
  bool raised = false;
  u32 id = 0;
  u64 parameter = 0;
  while (friendService.nextNotification(friendListener, &id, &parameter))
    raised = raised || (id == online::kNotifyInviteAccepted && parameter == 0);
  EXPECT_TRUE(raised);
}

}  // namespace local_online_lobby_test
