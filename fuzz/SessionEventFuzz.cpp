// Fuzz target: the session manager's connection-event handler fed what a
// peer's packets can make the reliable session raise. A joined manager holds
// its own record and two remote machines; the input is a run of records
// {u8 event 1-5, u8 connection, u8 length, length bytes}: owner-control
// payloads (the custom messages), data, raw parts (first byte the queue),
// connections made and lost.
#include <cstdint>
#include <cstring>

#include "network/session/NetworkSessionManagerLive.h"
#include "tests/network/NetHarness.h"

namespace {
void onEvent(u32, u32, u32, u32, const void*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& m = net.add(1);
  net.enter(m);
  m.mpMediator->initVoice(0, 0, 30, 1);
  NetworkSessionManagerLive manager;
  manager.init(&onEvent, nullptr);
  online::SessionInfo info;
  info.mId[0] = 0x80;
  info.mId[7] = 1;
  const u32 users[1] = {0};
  const u8 own = 1;
  if (!manager.beginSession(info, 1, 0, 4, 0, 1, users, &own)) return 0;
  for (u32 c = 1; c < 3; ++c) {
    NetworkSessionManagerLive::Joiner j;
    j.mUserCount = c;
    for (u32 u = 0; u < c; ++u) {
      j.mXuid[u] = 0x100 + 4 * c + u;
      j.mOfflineXuid[u] = 0x200 + 4 * c + u;
      j.mMemberIndex[u] = u8(c == 1 ? 0 : 2 + u);
    }
    for (u32 b = 0; b < 36; ++b) j.mAddress.mBytes[b] = u8(c * 7 + b + 1);
    std::memcpy(j.mKeyId, info.mId, 8);
    manager.connectMember(j, nullptr, nullptr, nullptr);
    manager.onConnectionEvent(NetworkSessionStable::kEventEstablished, u8(c), 0, 0, nullptr);
  }
  size_t at = 0;
  u8 payload[256];
  while (at + 3 <= size) {
    const u8 event = data[at], connection = data[at + 1], length = data[at + 2];
    at += 3;
    const u32 n = u32(length <= size - at ? length : size - at);
    std::memcpy(payload, data + at, n);
    at += n;
    switch (event % 6) {
      case NetworkSessionStable::kEventRaw: {
        const NetworkSessionStable::RawRecord raw{n ? n - 1 : 0, payload + 1, n ? payload[0] : 0u};
        manager.onConnectionEvent(NetworkSessionStable::kEventRaw, connection % 17, 0, 1, &raw);
        break;
      }
      case NetworkSessionStable::kEventClosed: {
        const u32 record[3] = {0x80030044u, n, 0};
        manager.onConnectionEvent(NetworkSessionStable::kEventClosed, connection % 17, record[0], 1, record);
        break;
      }
      default: manager.onConnectionEvent(event % 6, connection % 17, 0, n, payload); break;
    }
    clock.advanceMs(16);
    manager.move();
  }
  return 0;
}
