// The lobby on this machine's loopback network: two clients over real TCP
// sign in, one publishes, the other finds it; the host's lost connection
// deletes its session; links that cannot sign in are lost. Steps are
// bounded; time is the test's own.
#include <gtest/gtest.h>

#include <sodium.h>
#include <string>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyLink.h"

namespace lobby_host_test {

using namespace online::lobby;
using os::s32;
using os::u16;

TEST(LobbyHost, TwoClientsOnLoopbackSignInPublishAndFind) {
  u8 lobbyPublic[32], lobbySecret[64], seed[32];
  std::memset(seed, 3, sizeof seed);
  crypto_sign_seed_keypair(lobbyPublic, lobbySecret, seed);
  Server server(lobbySecret);
  Host host(server);
  std::string error;
  ASSERT_TRUE(host.listen("127.0.0.1:0", &error)) << error;
  const std::string address = host.getAddress();
  ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u);
  u8 annPublic[32], annSecret[64], bobPublic[32], bobSecret[64];
  std::memset(seed, 4, sizeof seed);
  crypto_sign_seed_keypair(annPublic, annSecret, seed);
  std::memset(seed, 5, sizeof seed);
  crypto_sign_seed_keypair(bobPublic, bobSecret, seed);
  u64 now = 1000;
  auto ann = std::make_unique<Link>(address, lobbyPublic, 0x1111, annSecret, "ann", now);
  Link bob(address, lobbyPublic, 0x2222, bobSecret, "bob", now);
  // Each step moves 10 ms of the test's time: 900 steps stay inside the
  // sign-in deadline.
  auto run = [&](auto done) {
    for (int i = 0; i < 900 && !done(); ++i) {
      host.step(5, now += 10);
      if (ann) ann->step(now);
      bob.step(now);
    }
    return done();
  };
  ASSERT_TRUE(run([&] { return ann->isSignedIn() && bob.isSignedIn(); }));
  EXPECT_EQ(host.getClientCount(), 2u);
  SessionRow row;
  row.mInfo[0] = 0x80;
  row.mInfo[7] = 9;
  row.mMaxPublic = 4;
  ASSERT_TRUE(ann->client().publish(row));
  ASSERT_TRUE(run([&] { return !ann->client().mPublishResults.empty(); }));
  ASSERT_TRUE(bob.client().search(1, 1, {}));
  ASSERT_TRUE(run([&] { return !bob.client().mSearches.empty(); }));
  ASSERT_EQ(bob.client().mSearches[0].size(), 1u);
  EXPECT_EQ(bob.client().mSearches[0][0].mInfo[7], 9);
  ann.reset();
  ASSERT_TRUE(run([&] { return host.getClientCount() == 1; }));
  EXPECT_EQ(server.getSessionCount(), 0u);
  // A link pinning another key never signs in and is lost; so is one to a
  // bad address, and one the lobby never answers within the deadline.
  Link wrongKey(address, annPublic, 0x3333, bobSecret, "cid", now);
  for (int i = 0; i < 900 && !wrongKey.isLost(); ++i) {
    host.step(5, now += 10);
    wrongKey.step(now);
  }
  EXPECT_TRUE(wrongKey.isLost());
  EXPECT_FALSE(wrongKey.isSignedIn());
  Link bad("127.0.0.1", lobbyPublic, 0x3333, bobSecret, "cid", now);
  EXPECT_TRUE(bad.isLost());
  Link silent(address, lobbyPublic, 0x4444, bobSecret, "dee", now);
  silent.step(now + kSignInMs);
  EXPECT_TRUE(silent.isLost());
}

TEST(LobbyHost, AddressesItCannotListenOnAreRefused) {
  u8 secret[64] = {}, pub[32];
  crypto_sign_keypair(pub, secret);
  Server server(secret);
  for (const char* bad : {"127.0.0.1", "127.0.0.1:99999", "nowhere:1", "127.0.0.1:x"}) {
    Host host(server);
    std::string error;
    EXPECT_FALSE(host.listen(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace lobby_host_test
