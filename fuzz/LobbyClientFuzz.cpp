// Fuzz target: the lobby's answers as a client reads them. A lobby end of the
// channel is made by hand and the client signed in (its challenge answered
// ok); then each [u16 length][message] chunk of the input is sealed and sent
// to the client, which takes it or breaks its channel, never reading past a
// message.
#include <cstdint>
#include <cstring>
#include <sodium.h>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/net/Net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace online::lobby;
  if (size > 256 * 1024 || sodium_init() < 0) return 0;
  net::seedRandomBytes(0x10BB2);
  u8 seed[32], lobbyPublic[32], lobbySecret[64], profilePublic[32], profileSecret[64];
  std::memset(seed, 7, sizeof seed);
  crypto_sign_seed_keypair(lobbyPublic, lobbySecret, seed);
  std::memset(seed, 8, sizeof seed);
  crypto_sign_seed_keypair(profilePublic, profileSecret, seed);
  {
    Client client(lobbyPublic, 0x1111, profileSecret, "fuzz");
    Channel lobby = Channel::lobby(lobbySecret);
    auto across = [&] {
      for (int i = 0; i < 4; ++i) {
        std::vector<u8> b;
        b.swap(client.output());
        if (!b.empty()) lobby.feed(b.data(), u32(b.size()));
        b.swap(lobby.output());
        lobby.output().clear();
        if (!b.empty()) client.feed(b.data(), u32(b.size()));
      }
    };
    across();
    u8 challenge[33] = {kChallenge};
    lobby.send(challenge, sizeof challenge);
    across();
    std::vector<u8> signIn;
    while (lobby.next(&signIn) > 0) {
    }
    const u8 ok[2] = {kSignInAns, kOk};
    lobby.send(ok, 2);
    across();
    if (client.getState() != Client::kSignedIn) __builtin_trap();
    for (size_t at = 0; at + 2 <= size;) {
      const u32 n = u32(data[at] << 8 | data[at + 1]);
      at += 2;
      if (n > size - at) break;
      lobby.send(data + at, n);
      at += n;
      std::vector<u8> b;
      b.swap(lobby.output());
      lobby.output().clear();
      if (!client.feed(b.data(), u32(b.size()))) break;
    }
  }
  net::seedRandomBytes(0);
  return 0;
}
