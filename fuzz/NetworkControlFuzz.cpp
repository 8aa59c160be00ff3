// Fuzz target: control and data units of both protocols as a peer sends
// them. The session's own slot (over its loopback link) is established; the
// input's first byte picks the carrier (bit 0: a connection-level channel-1
// packet, else a session-level packet; bit 1: channel 0 of the session), the
// rest is the packet body of units.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzNetwork.h"
#include "network/transport/NetworkSessionStable.h"

namespace {
void onEvent(u32, s32, u32, u32, const void*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 + 900) return 0;
  fuzznet::Library library;
  NetworkSessionStable session;
  NetworkUniqueId own;
  const u8 value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  own.importFrom(1, value, 8);
  session.init(false, &onEvent, nullptr, own, nullptr);
  for (int i = 0; i < 200 && !session.isEstablished(session.getSelfIndex()); ++i) {
    library.mTime += 0.016f;
    session.move();
  }
  const u8 self = session.getSelfIndex();
  NetworkConnectionStable* c = session.getConnection(self);
  if (!c) return 0;
  const u8 mode = data[0];
  const u8* body = data + 1;
  const u32 n = u32(size - 1);
  std::vector<u8> p;
  if (mode & 1) {
    p = fuzznet::packet(body, n, 0, 0, self, self, netunit::kFlagConnection | netunit::kFlagChannel1);
  } else {
    const u32 channel = (mode & 2) ? 0 : 1;
    const u16 top = session.getReceiveSequence(self, channel);
    const u32 nonce = session.getMyNonce();
    p = fuzznet::packet(body, n, top, session.getSendSequence(self, 0), nonce, nonce,
                        u8(netunit::kFlagSession | (channel == 0 ? netunit::kFlagChannel0 : netunit::kFlagChannel1)));
  }
  c->getLink()->send(p.data(), u32(p.size()), nullptr, 0, 0);
  for (int i = 0; i < 4; ++i) {
    library.mTime += 0.016f;
    session.move();
    session.receive();
  }
  return 0;
}
