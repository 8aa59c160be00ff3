// The lobby on this machine's loopback network: two clients over real TCP
// sign in, one publishes, the other finds it; the host's lost connection
// deletes its session. Steps are bounded; time is the test's own.
#include <gtest/gtest.h>

#include <sodium.h>
#include <string>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/net/Carrier.h"

namespace lobby_host_test {

using namespace online::lobby;
using os::s32;
using os::u16;

// One client on its own socket to the lobby's port.
struct SocketClient {
  Client mClient;
  s32 mFd = -1;
  SocketClient(const u8* lobbyKey, u64 user, const u8* secret, const std::string& name, u16 port)
      : mClient(lobbyKey, user, secret, name) {
    s32 error = 0;
    mFd = net::stream::open(&error);
    net::stream::connect(mFd, 0x0100007F, port, &error);
  }
  ~SocketClient() { close(); }
  void close() {
    if (mFd >= 0) net::stream::close(mFd);
    mFd = -1;
  }
  void step() {
    if (mFd < 0 || net::stream::poll(mFd) <= 0) return;
    s32 error = 0;
    std::vector<u8>& out = mClient.output();
    if (!out.empty()) {
      const s32 put = net::stream::send(mFd, out.data(), u32(out.size()), &error);
      if (put > 0) out.erase(out.begin(), out.begin() + put);
    }
    u8 buffer[4096];
    const s32 got = net::stream::receive(mFd, buffer, sizeof buffer, &error);
    if (got > 0) mClient.feed(buffer, u32(got));
  }
};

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
  const u16 port = u16(std::stoul(address.substr(10)));
  u8 annPublic[32], annSecret[64], bobPublic[32], bobSecret[64];
  std::memset(seed, 4, sizeof seed);
  crypto_sign_seed_keypair(annPublic, annSecret, seed);
  std::memset(seed, 5, sizeof seed);
  crypto_sign_seed_keypair(bobPublic, bobSecret, seed);
  SocketClient ann(lobbyPublic, 0x1111, annSecret, "ann", port);
  SocketClient bob(lobbyPublic, 0x2222, bobSecret, "bob", port);
  u64 now = 1000;
  auto run = [&](auto done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      host.step(5, now += 10);
      ann.step();
      bob.step();
    }
    return done();
  };
  ASSERT_TRUE(run([&] {
    return ann.mClient.getState() == Client::kSignedIn && bob.mClient.getState() == Client::kSignedIn;
  }));
  EXPECT_EQ(host.getClientCount(), 2u);
  SessionRow row;
  row.mInfo[0] = 0x80;
  row.mInfo[7] = 9;
  row.mMaxPublic = 4;
  ASSERT_TRUE(ann.mClient.publish(row));
  ASSERT_TRUE(run([&] { return !ann.mClient.mPublishResults.empty(); }));
  ASSERT_TRUE(bob.mClient.search(1, 1, {}));
  ASSERT_TRUE(run([&] { return !bob.mClient.mSearches.empty(); }));
  ASSERT_EQ(bob.mClient.mSearches[0].size(), 1u);
  EXPECT_EQ(bob.mClient.mSearches[0][0].mInfo[7], 9);
  ann.close();
  ASSERT_TRUE(run([&] { return host.getClientCount() == 1; }));
  EXPECT_EQ(server.getSessionCount(), 0u);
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
