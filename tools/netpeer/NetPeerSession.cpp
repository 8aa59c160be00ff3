// netpeer's session mode: one machine's session manager on this machine's
// loopback network, on system link (the loopback broadcast) or online
// through a local lobby, driven by lines on standard input.
//
//   netpeer session <seed> [Lobby=a.b.c.d:port LobbyKey=<64 hex digits>]
//                   [JoinTimeout=<seconds>]
// Commands: start <mode> | create <public slots> | phrase <text> |
// search <procedure> | join <row> | join invite | members | entry <0|1> |
// match | begin | end | ping <row> | friend <user id hex> | invite | id |
// leave | run <ms> | quit | coop | flood <count> <ms> | coopstatus
// "coop" makes this member a co-op guest (NetPeerCoop.h) from its join on:
// it announces itself, plays the game's join and answers the host's wait
// points; "flood" then sends crafted records. Its messages are not printed
// as events.
// Every event of the manager is printed as it is raised:
//   event <event> <member> <code hex> <count> [<word> <word> <word>]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetwork.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/online/Online.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyLink.h"
#include "platform/online/net/Net.h"
#include "platform/online/session/LocalSessions.h"
#include "platform/os/Clock.h"
#include "tools/netpeer/NetPeerCoop.h"

namespace {

using M = NetworkSessionManagerLive;

u64 nowMs() { return os::clock().now() / 1000000ull; }

struct SessionPeer : online::LobbyAccess {
  online::ScriptedOnline mOnline;
  online::LocalSessions mTable;
  std::unique_ptr<online::lobby::Link> mpLink;
  std::vector<u64> mFriends;
  sNetwork mNetwork;
  M* mpManager = nullptr;  // owned by the network system
  net::Settings mSettings;
  u64 mUserId = 0;
  std::unique_ptr<CoopGuest> mpCoop;

  online::lobby::Client* getLobbyClient() override {
    return mpLink && mpLink->isSignedIn() ? &mpLink->client() : nullptr;
  }
  std::vector<u64> getFriends() override { return mFriends; }

  static void onEvent(u32 event, u32 member, u32 code, u32 count, const void* data, void* user) {
    auto& p = *static_cast<SessionPeer*>(user);
    if (p.mpCoop && event == M::kEventData) {
      p.mpCoop->take(member, static_cast<const u8*>(data), count, nowMs());
      return;
    }
    std::printf("event %u %u 0x%08x %u", event, member, code, count);
    // Failure records and the ping answer are three words.
    if (data && (event == M::kEventSessionFailed || event == M::kEventUnsupported || code != 0)) {
      u32 w[3];
      std::memcpy(w, data, sizeof w);
      std::printf(" 0x%08x %u 0x%08x", w[0], w[1], w[2]);
    }
    // A member's entry flag.
    if (data && event == M::kEventEntry) std::printf(" %u", *static_cast<const u8*>(data));
    if (data && event == M::kEventPinged) {
      u32 quality = 0;
      f32 seconds = 0;
      std::memcpy(&quality, data, 4);
      std::memcpy(&seconds, static_cast<const u8*>(data) + 4, 4);
      std::printf(" %u %.3f", quality, double(seconds));
    }
    if (data && (event == M::kEventMatchList || event == M::kEventMatched) && code == 0) {
      const u8* p = static_cast<const u8*>(data);
      for (u32 i = 0; i < count; ++i) std::printf(" %u", p[i]);
    }
    std::printf("\n");
    std::fflush(stdout);
    if (p.mpCoop && event == M::kEventJoined && code == 0) p.mpCoop->begin();
  }

  // The lobby's invites whose signature held become the accepted invite,
  // as the game's own service takes them.
  void takeInvites() {
    if (!mpLink) return;
    auto& invites = mpLink->client().mInvites;
    if (invites.empty()) return;
    const auto& in = invites.back();
    std::memset(mOnline.mInviteRecord, 0, sizeof mOnline.mInviteRecord);
    std::memcpy(mOnline.mInviteRecord, &in.mFrom, 8);
    std::memcpy(mOnline.mInviteRecord + 20, in.mInfo, online::lobby::kSessionInfoBytes);
    mOnline.mbInviteRecord = true;
    invites.clear();
    if (NetworkXboxMediator* m = NetworkXboxMediator::get()) m->setNotifyLiveInviteAccepted(0);
    std::printf("invited %016llx\n", static_cast<unsigned long long>(in.mFrom));
    std::fflush(stdout);
  }

  void step() {
    if (mpLink) mpLink->step(nowMs());
    takeInvites();
    mNetwork.move();
    mpManager->receiveAll();
    if (mpCoop) mpCoop->step(nowMs());
  }
};

std::unique_ptr<net::Layer> makeLayer(void* user) { return net::create(static_cast<SessionPeer*>(user)->mSettings); }

void printMembers(const M& m) {
  std::printf("members own %d host %d connected %u", m.getOwnMemberIndex() == M::kNone ? -1 : m.getOwnMemberIndex(),
              m.getHostIndex() == M::kNone ? -1 : m.getHostIndex(), m.getConnectedCount());
  for (u32 k = 0; k < M::kMemberMax; ++k)
    if (m.getConnectionIndexOfMember(k) != M::kNone) std::printf(" %u", k);
  std::printf("\n");
}

}  // namespace

int runSessionPeer(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: netpeer session <seed> [Lobby=a.b.c.d:port LobbyKey=hex] [JoinTimeout=seconds]\n");
    return 2;
  }
  const u32 seed = u32(std::strtoul(argv[2], nullptr, 10));
  std::string lobbyAddress, lobbyKey;
  f32 joinTimeout = 0.0f;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const size_t eq = a.find('=');
    if (eq == std::string::npos) continue;
    if (a.compare(0, eq, "Lobby") == 0) lobbyAddress = a.substr(eq + 1);
    if (a.compare(0, eq, "LobbyKey") == 0) lobbyKey = a.substr(eq + 1);
    if (a.compare(0, eq, "JoinTimeout") == 0) joinTimeout = std::strtof(a.c_str() + eq + 1, nullptr);
  }
  auto* peer = new SessionPeer;  // left to the process's end: the reader thread may still use standard input
  SessionPeer& p = *peer;
  p.mSettings.mAddress = 0x0100007F;  // 127.0.0.1
  p.mSettings.mBroadcast = 0xFFFFFF7F;
  const std::string name = "peer" + std::to_string(seed);
  p.mOnline.signIn(0, name.c_str());
  p.mOnline.mOfflineId[0] = 0x3000 + seed;
  p.mOnline.makeNetIdentity(0, 9000 + seed);
  p.mUserId = online::userIdOf(p.mOnline.mNetSecret[0] + 32);
  p.mOnline.mOnlineId[0] = p.mUserId;
  p.mOnline.mbMultiplayer[0] = true;
  if (!lobbyAddress.empty()) {
    u8 pin[32];
    if (!online::lobby::parseKeyText(lobbyKey, pin)) {
      std::printf("error lobby key\n");
      return 1;
    }
    p.mOnline.mOnlineState[0] = online::kSigninOnline;
    p.mpLink = std::make_unique<online::lobby::Link>(lobbyAddress, pin, p.mUserId, p.mOnline.mNetSecret[0], name,
                                                     nowMs());
    p.mTable.setLobby(&p);
  }
  online::set(&p.mOnline);
  online::setSessions(&p.mTable);
  // The manager's own lines go to standard error, apart from the events and
  // answers on standard output that a driving script reads: a failed join's
  // report then shows both sides' steps.
  sNetworkLibrary::setLogSink(
      [](void*, s32 level, const char* line) {
        std::fprintf(stderr, "netpeer network %d: %s", level, line);
        const size_t n = std::strlen(line);
        if (n == 0 || line[n - 1] != '\n') std::fputc('\n', stderr);
      },
      nullptr);
  if (p.mNetwork.init(nullptr, &makeLayer, &p) != 0) {
    std::printf("error init\n");
    return 1;
  }
  p.mpManager = new M;
  p.mpManager->init(&SessionPeer::onEvent, &p);
  if (joinTimeout > 0.0f) p.mpManager->setJoinTimeout(joinTimeout);
  p.mNetwork.addSessionManager(p.mpManager);
  M& m = *p.mpManager;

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
  reader.detach();

  bool signedIn = false;
  u64 runUntil = 0;
  for (;;) {
    const u64 now = nowMs();
    if (p.mpLink && p.mpLink->isSignedIn() != signedIn) {
      signedIn = !signedIn;
      std::printf("lobby %s\n", signedIn ? "signed-in" : "lost");
      std::fflush(stdout);
    }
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
        char cmd[32] = {}, a[256] = {};
        std::sscanf(line.c_str(), "%31s %255s", cmd, a);
        const std::string c = cmd;
        const u32 n = u32(std::strtoul(a, nullptr, 10));
        if (c == "start") {
          m.startNetwork(n);
        } else if (c == "create") {
          m.createSession(n, 0);
        } else if (c == "phrase") {
          m.setSessionPassword(reinterpret_cast<const u8*>(a), u32(std::strlen(a)));
        } else if (c == "search") {
          m.searchSession(n);
        } else if (c == "rows") {
          std::printf("rows %u\n", m.getSearchResultCount());
        } else if (c == "join") {
          m.joinSession(std::string(a) == "invite" ? 0xFFFFFFFFu : n);
        } else if (c == "members") {
          printMembers(m);
        } else if (c == "entry") {
          m.entrySession(u8(n));
        } else if (c == "match") {
          m.matchSession();
        } else if (c == "begin") {
          m.startSession();
        } else if (c == "end") {
          m.endSession();
        } else if (c == "ping") {
          const u32 rows[1] = {n};
          m.pingSessions(1, rows);
        } else if (c == "friend") {
          p.mFriends.push_back(std::strtoull(a, nullptr, 16));
        } else if (c == "invite") {
          m.showInviteDialog();
        } else if (c == "id") {
          std::printf("id %016llx\n", static_cast<unsigned long long>(p.mUserId));
        } else if (c == "leave") {
          m.leaveSession();
        } else if (c == "refused") {
          std::printf("refused %llu\n", static_cast<unsigned long long>(m.getManagementRefused()));
        } else if (c == "coop") {
          // The flood is for a copy on this machine: the peer's own address
          // is the loopback one, and so must the lobby's be.
          if (!lobbyAddress.empty() && lobbyAddress.rfind("127.", 0) != 0) {
            std::printf("error coop needs a lobby on 127.0.0.1\n");
          } else {
            p.mpCoop = std::make_unique<CoopGuest>(m, seed);
            std::printf("coop ready\n");
          }
        } else if (c == "flood" && p.mpCoop) {
          unsigned count = 0, ms = 0;
          std::sscanf(line.c_str(), "%*s %u %u", &count, &ms);
          p.mpCoop->startFlood(count, ms, now);
        } else if (c == "coopstatus" && p.mpCoop) {
          p.mpCoop->printStatus();
        } else if (c == "run") {
          runUntil = now + u64(std::atoll(a));
        } else if (c == "quit") {
          break;
        }
        std::fflush(stdout);
      }
    }
    p.step();
    os::clock().sleep(5);
  }
  std::fflush(stdout);
  std::_Exit(0);
}
