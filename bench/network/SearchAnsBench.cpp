// 32 system-link search answers in one frame, each from its own host
// address, taken by a searching machine's receive path once its results
// buffer exists: no heap allocation a frame. The answers are one host's
// SearchAns with the last byte of the session id changed, so all 32 are
// kept; the count is checked before timing. Library time moves a second a
// frame, so the per-source limit never refuses them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "tests/network/SessionTrio.h"

namespace {

using M = NetworkSessionManagerLive;
constexpr u32 kSearchAnsNonce = 0x55;
constexpr u32 kSearchAnsIdLastByte = 5 + 8 + 8 + 4 + 2 + 7;  // header, searcher, host, nonce, block length

struct SearchAnsFrame {
  nettest::SessionTrio t{2};
  std::vector<std::vector<u8>> answers;
  bool ok = false;
  SearchAnsFrame() {
    if (!t.startNetwork(2) || !t.host(4, 1)) return;
    t.enter(0);
    u8 b[M::kMmMax];
    const u64 searcher = t[1].mpMachine->mOnline.mOfflineId[0];
    const u32 n = t[0]->writeSearchAns(b, kSearchAnsNonce, searcher);
    for (u32 i = 0; i < M::kResultMax; ++i) {
      answers.emplace_back(b, b + n);
      answers.back()[kSearchAnsIdLastByte] = u8(i);
    }
    t.enter(1);
    ok = frame() == M::kResultMax;
  }
  // One frame's answers; the rows kept.
  u32 frame() {
    t.clock().advanceMs(1000);
    t[1]->beginSearchAnswers(kSearchAnsNonce, M::kResultMax);
    for (u32 i = 0; i < answers.size(); ++i)
      t[1]->processManagementMessage(0x0A000100u + i, answers[i].data(), u32(answers[i].size()));
    return t[1]->getSearchResultCount();
  }
};

SearchAnsFrame& searchAnsFrame() {
  static SearchAnsFrame f;
  return f;
}

void BM_SearchAnsFrame(benchmark::State& state) {
  SearchAnsFrame& f = searchAnsFrame();
  if (!f.ok) return state.SkipWithError("the 32 answers were not all kept");
  f.t.enter(1);
  runFramesCountingAllocations(state, [&] { benchmark::DoNotOptimize(f.frame()); });
}
BENCHMARK(BM_SearchAnsFrame)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!searchAnsFrame().ok) {
    std::fprintf(stderr, "searchans_bench: the 32 answers were not all kept\n");
    return 1;
  }
  return runBenchmarksWithRatios({}, {{"BM_SearchAnsFrame/iterations:2000", "allocs/frame", 0,
                                       "heap allocations a frame, 32 SearchAns after the results buffer exists"}});
}
