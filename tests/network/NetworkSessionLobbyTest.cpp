// Online sessions of the session manager through a lobby on this machine's
// loopback (real TCP; the machines themselves on the simulated network): a
// host's create publishes its session, a guest's search finds it as one row
// and joins it, both see each other's member index and the lobby's row
// counts the guest; a wrong pass phrase is refused, a full session is found
// by nobody and refuses a join from an old row; the row goes when its
// members left.
#include <gtest/gtest.h>

#include <memory>
#include <sodium.h>
#include <string>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyLink.h"
#include "platform/online/session/LocalSessions.h"
#include "tests/network/SessionTrio.h"

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

struct LinkAccess : online::LobbyAccess {
  std::unique_ptr<online::lobby::Link> mpLink;
  online::lobby::Client* getLobbyClient() override {
    return mpLink && mpLink->isSignedIn() ? &mpLink->client() : nullptr;
  }
};

struct LobbySession : ::testing::Test {
  static constexpr u32 kMachines = 3;
  std::unique_ptr<online::lobby::Server> mpServer;
  std::unique_ptr<online::lobby::Host> mpHost;
  LinkAccess mAccess[kMachines];
  online::LocalSessions mTables[kMachines];  // outlive the machines that use them
  SessionTrio t{kMachines};
  u64 mNow = 1000;

  void SetUp() override {
    u8 lobbyPublic[32], lobbySecret[64], seed[32];
    std::memset(seed, 31, sizeof seed);
    crypto_sign_seed_keypair(lobbyPublic, lobbySecret, seed);
    mpServer = std::make_unique<online::lobby::Server>(lobbySecret);
    mpHost = std::make_unique<online::lobby::Host>(*mpServer);
    std::string error;
    ASSERT_TRUE(mpHost->listen("127.0.0.1:0", &error)) << error;
    for (u32 i = 0; i < kMachines; ++i) {
      u8 pk[32], sk[64];
      std::memset(seed, 40 + i, sizeof seed);
      crypto_sign_seed_keypair(pk, sk, seed);
      mAccess[i].mpLink = std::make_unique<online::lobby::Link>(mpHost->getAddress(), lobbyPublic, 0x700 + i, sk,
                                                                "player" + std::to_string(i + 1), mNow);
      mTables[i].setLobby(&mAccess[i]);
      t[i].mpMachine->mpTable = &mTables[i];
    }
    ASSERT_TRUE(runUntil([&] {
      for (auto& a : mAccess)
        if (!a.getLobbyClient()) return false;
      return true;
    }));
    ASSERT_TRUE(t.startNetwork(1));
  }
  void frame() {
    t.frame();
    mpHost->step(0, mNow += 16);
    for (auto& a : mAccess) a.mpLink->step(mNow);
  }
  template <class F>
  bool runUntil(F done, u32 frames = 900) {
    for (u32 i = 0; i < frames && !done(); ++i) frame();
    return done();
  }
  bool waitEvent(u32 i, u32 event) {
    return runUntil([&] { return t[i].count(event) != 0; });
  }
  // Machine i searches; the rows it found.
  u32 search(u32 i) {
    t[i].mEvents.clear();
    t.enter(i);
    t[i]->searchSession(8);
    if (!waitEvent(i, M::kEventSearched)) return ~0u;
    t.enter(i);
    return t[i].last(M::kEventSearched)->mCode == 0 ? t[i]->getSearchResultCount() : ~1u;
  }
};

TEST_F(LobbySession, AHostsSessionIsFoundThroughTheLobbyAndJoined) {
  t.enter(0);
  t[0]->createSession(2, 0);
  ASSERT_TRUE(waitEvent(0, M::kEventCreated));
  ASSERT_EQ(t[0].last(M::kEventCreated)->mCode, 0u);
  t.enter(0);
  const u8 phrase[4] = {'o', 'p', 'e', 'n'}, wrong[4] = {'s', 'h', 'u', 't'};
  t[0]->setSessionPassword(phrase, 4);
  const u8 id0 = t[0]->getSessionInfo().mId[0];
  EXPECT_GE(id0, 0x80);
  EXPECT_LE(id0, 0x9F);
  EXPECT_EQ(mpServer->getSessionCount(), 1u);
  // A third with the wrong pass phrase finds the row and is refused.
  t.enter(2);
  t[2]->setSessionPassword(wrong, 4);
  ASSERT_EQ(search(2), 1u);
  t.enter(2);
  t[2]->joinSession(0);
  ASSERT_TRUE(waitEvent(2, M::kEventJoined));
  EXPECT_EQ(t[2].last(M::kEventJoined)->mCode, u32(M::kErrPassPhrase));
  t.enter(1);
  t[1]->setSessionPassword(phrase, 4);
  ASSERT_EQ(search(1), 1u);
  t.enter(1);
  EXPECT_EQ(std::memcmp(t[1]->getSearchResult(0)->mInfo.mId, t[0]->getSessionInfo().mId, 8), 0);
  char name[16] = {};
  t[1]->getSearchHostName(name, sizeof name, 0);
  EXPECT_STREQ(name, "player1");
  t[1]->joinSession(0);
  ASSERT_TRUE(waitEvent(1, M::kEventJoined));
  ASSERT_EQ(t[1].last(M::kEventJoined)->mCode, 0u);
  t.enter(1);
  EXPECT_EQ(t[1]->getOwnMemberIndex(), 1);
  EXPECT_NE(t[1]->getConnectionIndexOfMember(0), M::kNone);
  ASSERT_TRUE(runUntil([&] {
    t.enter(0);
    return t[0]->getConnectionIndexOfMember(1) != M::kNone;
  }));
  // The third, now with the phrase, joins its old row of the full session.
  t.enter(2);
  t[2]->setSessionPassword(phrase, 4);
  t[2].mEvents.clear();
  t[2]->joinSession(0);
  ASSERT_TRUE(waitEvent(2, M::kEventJoined));
  EXPECT_EQ(t[2].last(M::kEventJoined)->mCode, u32(M::kErrFull));
  EXPECT_EQ(t[2].last(M::kEventJoined)->word(1), 39u);
  // The lobby's row counts the guest: with both slots filled nobody finds it.
  ASSERT_TRUE(runUntil([&] { return search(2) == 0u; }, 60));
  // The row goes once the last member left (the host role may pass to the
  // guest first).
  for (u32 i = 0; i < 2; ++i) {
    t.enter(i);
    t[i]->leaveSession();
    EXPECT_TRUE(waitEvent(i, M::kEventLeft));
  }
  EXPECT_EQ(mTables[0].size(), 0u);
  EXPECT_EQ(mTables[1].size(), 0u);
  ASSERT_TRUE(runUntil([&] { return mpServer->getSessionCount() == 0; }));
}

}  // namespace
