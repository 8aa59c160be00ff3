// The players' own action-button conditions: four players made by the player
// system (control kinds local pad, computer partner, network, local pad),
// each with its 32 registered entries, every condition asked once a frame
// through the entries as the action-button system asks them (owner, slot,
// argument). Beside it a hand-written loop calls the same predicates from a
// std::array. Both give the same answers (checked before timing).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlayerPasses.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace buttonbench {
class uBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(uBenchPlayer)
};
}  // namespace buttonbench
ZE_DTI_DEFINE(buttonbench::uBenchPlayer, uPlayer, 0, 0x010000fd)

namespace {

using buttonbench::uBenchPlayer;

constexpr s32 kPlayerNum = 4;
constexpr u32 kRows = uPlayer::kActionButtonNum;
constexpr s32 kControlKind[kPlayerNum] = {0, 1, 2, 0};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mPlayer[kPlayerNum] = {};

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n)
      if ((mPlayer[n] = players->createPlayer(&uBenchPlayer::DTI, n))) mPlayer[n]->mControlKind = kControlKind[n];
    for (int i = 0; i < 4; ++i) runPlayerFramePasses();
    // Something for the conditions to weigh: the partner down, items in hand.
    if (mPlayer[1]) mPlayer[1]->mLife = 1;
  }
  ~World() {
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) players->removePlayerAt(n);
  }
};

// The slot an entry answers for: rows 27-30 the fixed slots, the rest the owner's.
s32 slotOf(const uPlayer* p, u32 row) { return row >= 27 && row <= 30 ? s32(row - 27) : s32(p->mPlayerNo); }

// Ours: through the registered entries.
u32 askEntries(World& w) {
  u32 answers = 0, bit = 0;
  for (uPlayer* p : w.mPlayer)
    for (u32 row = 0; row < kRows; ++row, ++bit) {
      const cActionButton* entry = p ? p->mpActionButton[row] : nullptr;
      if (entry && entry->mpTest && entry->mpTest(p, slotOf(p, row), entry->mTestArgument) == 1)
        answers += 1u << (bit % 32);
    }
  return answers;
}

// The reference: the same predicates from a std::array.
std::array<cActionButton::Test, kRows> predicates() {
  std::array<cActionButton::Test, kRows> table{};
  for (u32 row = 0; row < kRows; ++row) table[row] = uPlayer::getButtonRow(row)->mpCondition;
  return table;
}
u32 askArray(World& w, const std::array<cActionButton::Test, kRows>& table) {
  u32 answers = 0, bit = 0;
  for (uPlayer* p : w.mPlayer)
    for (u32 row = 0; row < kRows; ++row, ++bit)
      if (p && table[row](p, slotOf(p, row), 0) == 1) answers += 1u << (bit % 32);
  return answers;
}

World* gWorld = nullptr;

void BM_ButtonConditions(benchmark::State& state) {
  World& w = *gWorld;
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(askEntries(w));
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ButtonConditions)->Unit(benchmark::kMicrosecond);

void BM_ButtonConditionsArray(benchmark::State& state) {
  World& w = *gWorld;
  const auto table = predicates();
  for (auto _ : state) benchmark::DoNotOptimize(askArray(w, table));
}
BENCHMARK(BM_ButtonConditionsArray)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  World world;
  gWorld = &world;
  for (uPlayer* p : world.mPlayer)
    if (!p || !p->mpActionButton[0]) {
      std::fprintf(stderr, "player_button_bench: the players or their entries were not made\n");
      return 1;
    }
  if (askEntries(world) != askArray(world, predicates())) {
    std::fprintf(stderr, "player_button_bench: the two loops answer differently\n");
    return 1;
  }
  const int rc = runBenchmarksWithRatios(
      {{"BM_ButtonConditions", "BM_ButtonConditionsArray", 0.9,
        "4 players' 32 button conditions a frame vs a std::array of the predicates"}},
      {{"BM_ButtonConditions", "allocs_per_frame", 0, "heap allocations per frame of button conditions"}});
  gWorld = nullptr;
  return rc;
}
