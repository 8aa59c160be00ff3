// The session manager's member lookups beside a plain loop over the same
// records, and its frame with every request slot holding an idle request and
// 16 machines in the member table: no heap allocation a frame after set-up.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "tests/network/SessionTrio.h"

namespace {

// Every step stays where it is: the requests never finish.
struct IdleManager : NetworkSessionManagerLive {
  s32 moveNetworkStart(NetworkRequest&) override { return 0; }
  s32 moveNetworkStop(NetworkRequest&) override { return 0; }
  s32 moveCreate(NetworkRequest&) override { return 0; }
  s32 moveSearch(NetworkRequest&) override { return 0; }
  s32 moveUnsupported(NetworkRequest&) override { return 0; }
  s32 moveJoin(NetworkRequest&) override { return 0; }
  s32 moveLeave(NetworkRequest&) override { return 0; }
  s32 moveInquire(NetworkRequest&) override { return 0; }
  s32 movePing(NetworkRequest&) override { return 0; }
  s32 moveOpen(NetworkRequest&) override { return 0; }
  s32 moveQuit(NetworkRequest&) override { return 0; }
  s32 moveChat(NetworkRequest&) override { return 0; }
  s32 moveNotifyState(NetworkRequest&) override { return 0; }
  s32 moveKick(NetworkRequest&) override { return 0; }
  s32 moveInvite(NetworkRequest&) override { return 0; }
  s32 moveEntry(NetworkRequest&) override { return 0; }
  s32 moveMatch(NetworkRequest&) override { return 0; }
  s32 moveStart(NetworkRequest&) override { return 0; }
  s32 moveTerminate(NetworkRequest&) override { return 0; }
  s32 moveEnd(NetworkRequest&) override { return 0; }
};

// One machine whose manager holds 16 machines of one user each, with member
// indexes in a seeded order.
struct SixteenMachines {
  nettest::FakeClock clock;
  nettest::NetContext net;
  // This reference points into net, so net must be declared before it. Members are built in
  // declaration order, and a swap would call add on an unbuilt net.
  nettest::Machine& m = net.add(1);
  IdleManager manager;
  bool ok = true;
  SixteenMachines() {
    net.enter(m);
    manager.init(nullptr, nullptr);
    u8 order[16];
    for (u32 i = 0; i < 16; ++i) order[i] = u8(i);
    // The state is set to a fixed value, so the shuffle gives the same order on each run.
    ZeRandom::setState(ZeRandom::kStartWords);
    // Shuffles from the top down: i = 15 draws k from 0 to 15, i = 1 draws 0 or 1, and each swap
    // settles order[i]. Only swaps are made, so order stays a permutation and each index from 0 to
    // 15 belongs to exactly one machine.
    for (u32 i = 15; i > 0; --i) {
      const u32 draw = ZeRandom::next();
      const u32 k = draw % (i + 1);
      std::swap(order[i], order[k]);
    }
    online::SessionInfo info;
    info.mId[0] = 0x10;
    info.mId[7] = 1;
    const u32 users[1] = {0};
    ok = manager.beginSession(info, 1, order[1], 16, 0, 1, users, &order[0]);
    // Starts at 1 because beginSession has already used order[0] for the first machine. The first
    // failed connect ends the loop and leaves ok false, which main tests before it compares the
    // lookups.
    for (u32 c = 1; ok && c < 16; ++c) {
      NetworkSessionManagerLive::Joiner j;
      j.mUserCount = 1;
      j.mXuid[0] = 0x100 + c;
      j.mOfflineXuid[0] = 0x200 + c;
      // Gives each machine its own address bytes: c = 1 fills 8 to 43 and c = 15 fills 106 to 141,
      // so nothing wraps in a u8.
      for (u32 b = 0; b < 36; ++b) j.mAddress.mBytes[b] = u8(c * 7 + b + 1);
      std::memcpy(j.mKeyId, info.mId, 8);
      j.mMemberIndex[0] = order[c];
      ok = manager.connectMember(j, nullptr, nullptr, nullptr) == 0;
    }
  }
};

// Built on the first call and shared by the lookups, the record copy and the frame benchmark. main
// calls it first, which keeps the set-up out of the timings.
SixteenMachines& table() {
  static SixteenMachines t;
  return t;
}

// The same records in a plain array, searched the plain way.
u8 plainLookup(const std::array<NetworkSessionMember, 16>& records, u32 member) {
  // Returns the machine's place in the array, not the user's place within the machine.
  for (u32 c = 0; c < 16; ++c) {
    const NetworkSessionMember& m = records[c];
    if (!m.mbActive) continue;
    for (u32 u = 0; u < m.mUserCount; ++u)
      if (m.mMemberIndex[u] == member) return u8(c);
  }
  // The value for a member nobody holds. It is added to the sums as well, so it has to equal what
  // the manager's lookup returns for 16 to 19.
  return 255;
}

constexpr u32 kQueries = 1000000;
std::vector<u8> queries() {
  std::vector<u8> q(kQueries);
  ZeRandom::setState(ZeRandom::kStartWords);
  // The state is set again before the draws, so each call returns the same list and both lookup
  // benchmarks answer the same questions. A draw of 37 gives 37 % 20 = 17, a miss that takes the
  // plain loop through all 16 records.
  for (u32 i = 0; i < kQueries; ++i) {
    const u32 draw = ZeRandom::next();
    q[i] = u8(draw % 20);  // 16-19 name no member
  }
  return q;
}

// Adding the answers up uses each lookup's result and gives main a single number to compare with
// sumPlain.
u64 sumOurs(const std::vector<u8>& q) {
  u64 sum = 0;
  for (u8 member : q) sum += table().manager.getConnectionIndexOfMember(member);
  return sum;
}

u64 sumPlain(const std::array<NetworkSessionMember, 16>& records, const std::vector<u8>& q) {
  u64 sum = 0;
  for (u8 member : q) sum += plainLookup(records, member);
  return sum;
}

// Copies the records out once the table is full, so the plain loop reads its own contiguous array
// and doesn't go through the manager.
std::array<NetworkSessionMember, 16> copyRecords() {
  std::array<NetworkSessionMember, 16> r;
  for (u32 c = 0; c < 16; ++c) r[c] = table().manager.getMember(c);
  return r;
}

void BM_MemberLookup(benchmark::State& state) {
  const std::vector<u8> q = queries();
  for (auto _ : state) benchmark::DoNotOptimize(sumOurs(q));
}
void BM_MemberLookupPlainArray(benchmark::State& state) {
  const std::vector<u8> q = queries();
  const auto records = copyRecords();
  for (auto _ : state) benchmark::DoNotOptimize(sumPlain(records, q));
}
BENCHMARK(BM_MemberLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberLookupPlainArray)->Unit(benchmark::kMillisecond);

void BM_ManagerMoveIdle(benchmark::State& state) {
  SixteenMachines& t = table();
  t.net.enter(t.m);
  NetworkSessionManagerLive& m = t.manager;
  // Makes one request for each step that IdleManager overrides. Those steps return 0, so the
  // requests are still pending in the frames counted below.
  m.startNetwork(1), m.stopNetwork(), m.createSession(0, 0), m.searchSession(0), m.unsupportedRequest(0);
  m.joinSession(0), m.leaveSession(), m.inquireSessions(0, 0), m.pingSessions(0, 0), m.setSessionOpen(0);
  m.quitSession(), m.chat(0, 0, 0), m.notifyState(0), m.kickMember(0), m.showInviteDialog();
  m.entrySession(0), m.matchSession(), m.startSession(), m.terminateSession(), m.endSession();
  // Frames run before the count starts, so that work done only in the first frames after the
  // requests is not counted.
  for (u32 i = 0; i < 60; ++i) m.move();
  runFramesCountingAllocations(state, [&] { m.move(); });
}
// The fixed iteration count becomes part of the benchmark's name, and main looks the result up as
// BM_ManagerMoveIdle/iterations:2000. Change both together.
BENCHMARK(BM_ManagerMoveIdle)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SixteenMachines& t = table();
  const std::vector<u8> q = queries();
  if (!t.ok || sumOurs(q) != sumPlain(copyRecords(), q)) {
    std::fprintf(stderr, "session_bench: the lookups' answers differ\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_MemberLookup", "BM_MemberLookupPlainArray", 0.8,
        "1,000,000 member lookups on a 16-machine table vs a plain loop over std::array"}},
      {{"BM_ManagerMoveIdle/iterations:2000", "allocs/frame", 0,
        "heap allocations a frame, every request slot idle, 16 machines"}});
}
