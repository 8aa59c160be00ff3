// Fuzz target: the session manager's management receive loop fed datagrams
// as the session socket hands them over. Machine 0 hosts a system-link
// session with machine 1 associated; the input is a run of records
// {u8 source, u16 length, length bytes}: an odd source is machine 1's
// secure address (so admission messages are read), an even one a plain
// sender. Machine 0 waits for both join answers from machine 1 and has a
// search running, so every handler reads its fields.
#include <cstdint>
#include <cstring>

#include "tests/network/SessionTrio.h"

namespace {
struct World {
  nettest::SessionTrio t{2};
  u32 handle = 0;
  bool ok = false;
  World() {
    if (!t.startNetwork(2) || !t.host(4, 1) || !t.associate(0, 1)) return;
    NetworkSessionManagerLive::Joiner j = t.joinerOf(1);
    t.enter(0);
    ok = t[0].mpMachine->mpLibrary->getLayer()->addressToHandle(j.mAddress, t.mInfo.mId, &handle) == 0;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  static World w;
  if (!w.ok) return 0;
  w.t.enter(0);
  NetworkSessionManagerLive& m = *w.t[0];
  size_t at = 0;
  u8 datagram[1272];
  while (at + 3 <= size) {
    const u8 source = data[at];
    u32 n = u32(data[at + 1]) << 8 | data[at + 2];
    at += 3;
    if (n > size - at) n = u32(size - at);
    if (n > sizeof datagram) n = sizeof datagram;
    std::memcpy(datagram, data + at, n);
    at += n;
    m.beginSearchAnswers(source, 32);
    m.expectJoinAnswer(source & 2 ? NetworkSessionManagerLive::kWaitSessionAns : NetworkSessionManagerLive::kWaitJoinAns,
                       w.handle);
    m.processManagementMessage(source & 1 ? w.handle : 0x0A000002u, datagram, n);
  }
  return 0;
}
