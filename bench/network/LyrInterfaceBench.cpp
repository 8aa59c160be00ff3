// The lobby client's parse and dispatch of 100,000 mixed messages (circle
// and layer answers, member lists, chat, mail and search) beside a plain loop
// that only walks the same frames and copies their bodies; both see the
// stream in the same reads of at most the receive buffer. Each message raises
// one event, so the two counts are checked equal before timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "network/lobby/LyrInterface.h"
#include "tests/network/lobby/LyrFrames.h"

namespace {

using lyrtest::Body;
using lyrtest::Bytes;
using lyrtest::frame;
constexpr u32 kMessages = 100000;

// The mix, as a server of a busy lobby sends it.
std::vector<Bytes> mix() {
  auto member = [](const char* name) {
    return Body().u32_(4).u32_(1).str(name).u32_(2).str("text").u32_(6).u32_(66).u32_(7).str("data").b;
  };
  Body users;
  users.u32_(0).u32_(4);
  for (const char* n : {"ann", "bob", "cid", "dee"}) {
    const Bytes m = member(n);
    users.b.insert(users.b.end(), m.begin(), m.end());
    users.u8_(0);
  }
  Body circles;
  circles.u32_(0).u32_(2);
  for (u32 i = 0; i < 2; ++i) circles.u32_(3).u32_(1).u32_(i).u32_(2).str("circle").u32_(7).u32_(4).u8_(0);
  Body chat;
  chat.u32_(42).u32_(2).u32_(1).u32_(7).u32_(4).u8_(1).str("hello everyone").str("alice").str("greeting");
  return {frame(0x65, 0x01, 0x02, Body().u32_(0xCAFE).b),
          frame(0x66, 0x10, 0x10, chat.b),
          frame(0x64, 0x62, 0x02, users.b),
          frame(0x65, 0x21, 0x02, circles.b),
          frame(0x64, 0x11, 0x10, Body().u8_(1).u32_(2).u32_(1).u32_(5).u32_(2).u32_(9).b),
          frame(0x66, 0x33, 0x02, Body().u32_(1).u32_(2).b),
          frame(0x65, 0x03, 0x10, Body().u32_(7).str("joiner").str("hi").u8_(2).u8_(0).b),
          frame(0x64, 0x17, 0x10, Body().str("leaver").b)};
}

// The stream cut into reads of whole messages of at most the buffer.
std::vector<Bytes> reads() {
  const std::vector<Bytes> kinds = mix();
  std::vector<Bytes> out(1);
  for (u32 i = 0; i < kMessages; ++i) {
    const Bytes& m = kinds[i % kinds.size()];
    if (out.back().size() + m.size() > LyrConnection::kReceiveBytes) out.emplace_back();
    out.back().insert(out.back().end(), m.begin(), m.end());
  }
  return out;
}

const std::vector<Bytes>& stream() {
  static const std::vector<Bytes> s = reads();
  return s;
}

void countEvent(u32, u32, s32, s32, const void*, void* user) { ++*static_cast<u32*>(user); }

u32 ours(LyrInterface& lobby, u32* events) {
  *events = 0;
  for (const Bytes& r : stream()) {
    lobby.feed(r.data(), u32(r.size()));
    if (lobby.checkBufError() < 0) return 0;
  }
  return *events;
}

u32 plain(u8* scratch) {
  u32 count = 0;
  static u8 buffer[LyrConnection::kReceiveBytes];
  for (const Bytes& r : stream()) {
    std::memcpy(buffer, r.data(), r.size());
    for (u32 at = 0; at + 8 <= r.size();) {
      const u32 length = u32(buffer[at] << 8 | buffer[at + 1]);
      std::memcpy(scratch, buffer + at + 8, length);
      benchmark::DoNotOptimize(scratch);
      at += 8 + length;
      ++count;
    }
  }
  return count;
}

void BM_LyrDispatch(benchmark::State& state) {
  LyrInterface::Settings s;
  auto lobby = std::make_unique<LyrInterface>(s);
  u32 events = 0;
  lobby->setListener(0, &countEvent, &events);
  static u8 scratch[LyrConnection::kReceiveBytes];
  if (ours(*lobby, &events) != kMessages || plain(scratch) != kMessages) {
    state.SkipWithError("the client and the plain walk saw different message counts");
    return;
  }
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(ours(*lobby, &events));
  state.counters["allocations"] = double(benchHeapAllocations() - before) / double(state.iterations() * kMessages);
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_PlainWalk(benchmark::State& state) {
  static u8 scratch[LyrConnection::kReceiveBytes];
  for (auto _ : state) benchmark::DoNotOptimize(plain(scratch));
  state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(BM_LyrDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_LyrDispatch", "BM_PlainWalk", 0.5, "parse and dispatch of 100,000 mixed messages vs walking and copying"}},
      {{"BM_LyrDispatch", "allocations", 0, "heap allocations per message"}});
}
