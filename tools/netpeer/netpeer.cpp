// netpeer: one session member on this machine's network (127.0.0.1 unless
// told otherwise), driven by lines on standard input, for the two-process
// tests. It also writes the network fuzz targets' seeds from our writers.
//
//   netpeer <seed> [Key=Value ...]      settings of the [NETWORK] section
//   netpeer session <seed> [...]        a session manager (NetPeerSession.cpp)
// Commands: address | join <address hex> <user id hex> | host <peer> |
// send <count> | run <ms> | status | leave | quit | seeds <folder>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetwork.h"
#include "network/transport/NetworkSessionStable.h"
#include "platform/online/Online.h"
#include "platform/online/net/Net.h"
#include "platform/os/Clock.h"

namespace {

// Runs one session member as a polled loop. After main has applied the settings and brought up the
// network and session, a second thread does nothing but queue input lines. Each turn of the main
// loop takes at most one line, acts on it, then calls step to pump the network and send pending
// messages. Session events come back through Peer::onEvent, whose tallies the status command
// prints. Only the line queue, under its mutex, and the atomic end-of-input flag pass between the
// threads.
const u8 kKeyId[8] = {0x5E, 0x55, 2, 0, 0, 0, 0, 2};
// Each process registers this same pair, and join copies the key id into the address it connects
// to, so both ends must be built with equal values.
const u8 kKey[16] = {0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F, 0x10};

std::string hex(const u8* p, u32 n) {
  std::string s;
  char b[3];
  for (u32 i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// Needs exactly two digits per byte. Bytes are stored as they are parsed, so a failure can leave
// out partly written: "7g" stores 7, then returns false because parsing stopped at the g.
bool unhex(const std::string& s, u8* out, u32 n) {
  if (s.size() != n * 2) return false;
  for (u32 i = 0; i < n; ++i) {
    char b[3] = {s[2 * i], s[2 * i + 1], 0};
    char* end = nullptr;
    out[i] = u8(std::strtoul(b, &end, 16));
    if (*end) return false;
  }
  return true;
}

// The layer factory is a plain function pointer, so the settings reach it through this global;
// main fills it before handing makeLayer to init.
net::Settings gSettings;
std::unique_ptr<net::Layer> makeLayer(void*) { return net::create(gSettings); }

struct Peer {
  online::ScriptedOnline mOnline;
  sNetwork mNetwork;
  NetworkMultipleUdpLive mTransport;
  NetworkSessionStable mSession;
  NetworkUniqueId mId;
  u64 mUserId = 0;
  u32 mReceived = 0;
  // Once false it stays false, so status reports any disorder since the start.
  bool mbInOrder = true;
  // Both are running totals; the messages still waiting are mToSend minus mSent.
  u32 mSent = 0, mToSend = 0;
  std::vector<std::pair<u32, u32>> mClosed;
  u32 mEstablished = 0;

  static void onEvent(u32 event, s32 slot, u32 code, u32 count, const void* record, void* user) {
    Peer& p = *static_cast<Peer*>(user);
    if (event == NetworkSessionStable::kEventEstablished) ++p.mEstablished;
    if (event == NetworkSessionStable::kEventClosed) p.mClosed.push_back({u32(slot), code});
    if (event == NetworkSessionStable::kEventData && u8(slot) != p.mSession.getSelfIndex() && count == 8) {
      const u8* b = static_cast<const u8*>(record);
      // Big-endian, matching the packing in step: bytes 0, 0, 1, 2 give 258. mReceived doubles as
      // the next number expected, and it is one count for all slots, so the order check suits a
      // single sending peer.
      const u32 n = u32(b[0]) << 24 | u32(b[1]) << 16 | u32(b[2]) << 8 | b[3];
      if (n != p.mReceived) p.mbInOrder = false;
      ++p.mReceived;
    }
  }
};

void step(Peer& p) {
  p.mNetwork.move();
  p.mTransport.move();
  const u8 all = NetworkSessionStable::kAllButSelf;
  while (p.mSent < p.mToSend && p.mSession.getBacklog(0) < 4096) {
    u8 m[8] = {u8(p.mSent >> 24), u8(p.mSent >> 16), u8(p.mSent >> 8), u8(p.mSent), 'n', 'e', 't', '!'};
    bool any = false;
    for (u8 s = 0; s < NetworkSessionStable::kSlotMax; ++s)
      any |= s != p.mSession.getSelfIndex() && p.mSession.isEstablished(s) && p.mSession.getBacklog(s) < 4096;
    // Without another established member that has room, stop before put, leaving mSent unchanged;
    // the remaining messages wait for a later step instead of being counted as sent to nobody.
    if (!any) break;
    p.mSession.put(m, 8, 0, 1, &all, 255);
    ++p.mSent;
  }
  p.mSession.move();
  p.mSession.receive();
}

}  // namespace

int writeSeeds(const std::string& folder);
int runSessionPeer(int argc, char** argv);

int main(int argc, char** argv) {
  // The mode words are tested before the seed is parsed, as strtoul would turn either of them into
  // seed 0.
  if (argc >= 3 && std::string(argv[1]) == "seeds") return writeSeeds(argv[2]);
  if (argc >= 2 && std::string(argv[1]) == "session") return runSessionPeer(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: netpeer <seed> [Key=Value ...] | netpeer session <seed> [...] | netpeer seeds <folder>\n");
    return 2;
  }
  const u32 seed = u32(std::strtoul(argv[1], nullptr, 10));
  gSettings.mAddress = 0x0100007F;  // 127.0.0.1
  gSettings.mBroadcast = 0xFFFFFF7F;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const size_t eq = a.find('=');
    if (eq == std::string::npos) continue;
    const std::string k = a.substr(0, eq);
    const u32 v = u32(std::strtoul(a.c_str() + eq + 1, nullptr, 10));
    // Capped because it is a percentage: SimLoss=150 becomes 100. Unknown keys are ignored.
    if (k == "SimLoss") gSettings.mSimLossPercent = std::min<u32>(v, 100);
    if (k == "SimDelayMs") gSettings.mSimDelayMs = v;
    if (k == "SimJitterMs") gSettings.mSimJitterMs = v;
    if (k == "SimSeed") gSettings.mSimSeed = v;
  }
  auto* peer = new Peer;
  Peer& p = *peer;
  p.mOnline.signIn(0, "netpeer");
  // The seed sets the identity, seed 5 giving 0x2005, so peers in one test need different seeds.
  p.mOnline.mOfflineId[0] = 0x2000 + seed;
  p.mOnline.makeNetIdentity(0, seed);
  online::set(&p.mOnline);
  if (p.mNetwork.init(nullptr, &makeLayer, nullptr) != 0) {
    std::printf("error init\n");
    return 1;
  }
  net::Layer& layer = *p.mNetwork.getLibrary()->getLayer();
  layer.registerKey(kKeyId, kKey);
  // Reads the secret that makeNetIdentity has just filled, so it must come after that call. The
  // address command prints this id for the other process to pass to join.
  p.mUserId = online::userIdOf(p.mOnline.mNetSecret[0] + 32);
  u8 value[8];
  std::memcpy(value, &p.mUserId, 8);
  p.mId.importFrom(1, value, 8);
  p.mNetwork.move();
  p.mSession.init(false, &Peer::onEvent, &p, p.mId, nullptr);
  // As a host does: a member that cannot be reached again is dropped, not
  // the local one.
  p.mSession.enableKick();

  std::mutex lock;
  std::deque<std::string> lines;
  std::atomic<bool> eof{false};
  std::thread reader([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard<std::mutex> g(lock);
      lines.push_back(line);
    }
    eof = true;
  });
  // The thread blocks in getline and holds references to main's locals, so main must not return
  // past this point; it ends through _Exit.
  reader.detach();

  u64 runUntil = 0;
  for (;;) {
    const u64 now = os::clock().now() / 1000000ull;
    // While a run lasts, commands stay queued but step still goes on: run 500 taken at 1000 ms
    // holds the next command until 1500 ms.
    if (now >= runUntil) {
      std::string line;
      {
        std::lock_guard<std::mutex> g(lock);
        if (!lines.empty()) {
          line = lines.front();
          lines.pop_front();
        }
      }
      if (line.empty()) {
        if (eof) break;
      } else {
        // Widths leave room for the terminator, and zeroed buffers make a missing argument an
        // empty string, which the number parsers read as 0.
        char cmd[32] = {}, a[256] = {}, b[64] = {};
        std::sscanf(line.c_str(), "%31s %255s %63s", cmd, a, b);
        const std::string c = cmd;
        if (c == "address") {
          net::TitleAddress t;
          layer.getTitleAddress(&t);
          std::printf("address %s %016llx\n", hex(t.mBytes, 36).c_str(), static_cast<unsigned long long>(p.mUserId));
        } else if (c == "join") {
          NetworkPeerLive::Address address{&p.mTransport, nullptr, 1000, NetworkPeerLive::TYPE_VDP, {}, {}};
          std::memcpy(address.mKeyId, kKeyId, 8);
          const unsigned long long uid = std::strtoull(b, nullptr, 16);
          NetworkUniqueId id;
          u8 v[8];
          std::memcpy(v, &uid, 8);
          id.importFrom(1, v, 8);
          // An address is 36 bytes, so 72 digits. It is checked before a slot is taken, so a
          // malformed one leaves the session unchanged.
          if (!unhex(a, address.mTitleAddress.mBytes, 36)) {
            std::printf("error address\n");
          } else {
            const u8 slot = p.mSession.set(NetworkPeer::kLive, id);
            p.mSession.connect(slot, &address, false);
            std::printf("joined %d\n", slot);
          }
        } else if (c == "host") {
          p.mSession.setHostIndex(u8(std::atoi(a)));
        } else if (c == "send") {
          // Only raises the total, so two sends of 10 make 20; step does the sending.
          p.mToSend += u32(std::atoi(a));
        } else if (c == "run") {
          runUntil = now + u64(std::atoll(a));
        } else if (c == "status") {
          std::printf("status established %u received %u inorder %d sent %u closed %zu", p.mEstablished, p.mReceived,
                      p.mbInOrder ? 1 : 0, p.mSent, p.mClosed.size());
          for (auto& x : p.mClosed) std::printf(" %u:0x%08x", x.first, x.second);
          std::printf(" refused %llu\n", static_cast<unsigned long long>(layer.getRefusedCount()));
        } else if (c == "leave") {
          p.mSession.leaveAll();
          std::printf("left\n");
        } else if (c == "quit") {
          break;
        }
        // A piped stdout is buffered, so flush for the driving process to see each reply at once.
        std::fflush(stdout);
      }
    }
    step(p);
    os::clock().sleep(5);
  }
  // _Exit does not flush stdio, and quit leaves the loop before the flush above.
  std::fflush(stdout);
  // The reader thread may still be blocked on standard input.
  std::_Exit(0);
}
