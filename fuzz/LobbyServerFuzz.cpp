// Fuzz target: what a lobby client sends, as the lobby reads it. The first
// byte picks raw (bit 0 clear: the bytes go to the lobby as they are, hello
// and frames alike) or sealed (bit 0 set: a real client's channel is made,
// then each [u16 length][message] chunk is sealed and sent). The lobby
// either serves the client or ends its channel, and another client signs in
// after it either way.
#include <cstdint>
#include <cstring>
#include <sodium.h>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyServer.h"
#include "platform/online/net/Net.h"

namespace {
using namespace online::lobby;

void lobbyServerFuzzPump(Server& server, u32 id, Channel& channel, u64 now) {
  for (int i = 0; i < 4; ++i) {
    if (!channel.output().empty()) {
      std::vector<u8> b;
      b.swap(channel.output());
      if (!server.receive(id, b.data(), u32(b.size()), now)) return;
    }
    if (std::vector<u8>* out = server.output(id); out && !out->empty()) {
      std::vector<u8> b;
      b.swap(*out);
      channel.feed(b.data(), u32(b.size()));
      std::vector<u8> m;
      while (channel.next(&m) > 0) {
      }
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 256 * 1024 || sodium_init() < 0) return 0;
  net::seedRandomBytes(0x10BB1);
  u8 seed[32], lobbyPublic[32], lobbySecret[64];
  std::memset(seed, 7, sizeof seed);
  crypto_sign_seed_keypair(lobbyPublic, lobbySecret, seed);
  {
    Server server(lobbySecret);
    const u64 now = 1000;
    server.connect(1);
    if (!(data[0] & 1)) {
      if (!server.receive(1, data + 1, u32(size - 1), now)) server.disconnect(1);
    } else {
      Channel channel = Channel::client(lobbyPublic);
      lobbyServerFuzzPump(server, 1, channel, now);
      for (size_t at = 1; at + 2 <= size && server.output(1);) {
        const u32 n = u32(data[at] << 8 | data[at + 1]);
        at += 2;
        if (n > size - at) break;
        channel.send(data + at, n);
        at += n;
        std::vector<u8> b;
        b.swap(channel.output());
        if (!server.receive(1, b.data(), u32(b.size()), now)) server.disconnect(1);
      }
    }
    // Another client still signs in.
    u8 profileSecret[64], profilePublic[32];
    std::memset(seed, 8, sizeof seed);
    crypto_sign_seed_keypair(profilePublic, profileSecret, seed);
    Client other(lobbyPublic, 0x2222, profileSecret, "other");
    if (!server.connect(2)) __builtin_trap();
    for (int i = 0; i < 4; ++i) {
      std::vector<u8> b;
      b.swap(other.output());
      if (!b.empty() && !server.receive(2, b.data(), u32(b.size()), now)) __builtin_trap();
      if (std::vector<u8>* out = server.output(2); out && !out->empty()) {
        b.swap(*out);
        out->clear();
        other.feed(b.data(), u32(b.size()));
      }
    }
    if (other.getState() != Client::kSignedIn) __builtin_trap();
  }
  net::seedRandomBytes(0);
  return 0;
}
