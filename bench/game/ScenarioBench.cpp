// Scenario system frame step beside a hand-written loop: 500 triggers in nine
// rows, each frame every trigger checked for its done bits and stepped, on one
// side by sScenario::move, on the other over std::vector rows of the same
// triggers. Both sides step the same triggers the same number of times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/flow/script/cScenario.h"
#include "game/flow/script/sScenario.h"

namespace {
constexpr s32 kTriggerNum = 500;

struct ScenarioWorld {
  ScenarioWorld() {
    for (s32 i = 0; i < kTriggerNum; ++i) {
      const s32 row = i % sScenario::kRowNum;
      ours.createTrigger(row);
      // The same trigger as createTrigger makes: with its own parameter.
      cScenario* t = new cScenario;
      t->setParam(new cScenarioParam, true);
      mine[row].push_back(t);
    }
  }
  ~ScenarioWorld() {
    for (std::vector<cScenario*>& row : mine)
      for (cScenario* t : row) delete t;
  }
  sScenario ours;
  std::vector<cScenario*> mine[sScenario::kRowNum];
};

ScenarioWorld& world() {
  static ScenarioWorld* w = new ScenarioWorld;
  return *w;
}

// The same steps as sScenario::move, written out over plain vectors.
void handMove(std::vector<cScenario*> (&rows)[sScenario::kRowNum], bool noStep) {
  for (std::vector<cScenario*>& row : rows) {
    for (size_t i = 0; i < row.size();) {
      cScenario* t = row[i];
      if (t->isDone()) {
        if (t->mStatus & cScenario::kStatusRemove) {
          delete t;
          row.erase(row.begin() + ptrdiff_t(i));
          continue;
        }
        t->mStatus |= cScenario::kStatusRemove;
        t->runFinish();
      } else if (!noStep) {
        t->step();
      }
      ++i;
    }
  }
}

u64 stepsOf(const ScenarioWorld& w, bool ours) {
  u64 total = 0;
  for (s32 r = 0; r < sScenario::kRowNum; ++r) {
    const u32 n = ours ? w.ours.getRowNum(r) : u32(w.mine[r].size());
    for (u32 i = 0; i < n; ++i)
      total += ours ? w.ours.getRowTrigger(r, i)->mStepCount : w.mine[r][i]->mStepCount;
  }
  return total;
}

void BM_ScenarioMove(benchmark::State& state) {
  ScenarioWorld& w = world();
  for (auto _ : state) w.ours.move();
}

void BM_HandWrittenMove(benchmark::State& state) {
  ScenarioWorld& w = world();
  // Read the flag once per frame, as the system does.
  volatile u32 flags = 0;
  for (auto _ : state) handMove(w.mine, (flags & sScenario::kSystemNoStep) != 0);
}

BENCHMARK(BM_ScenarioMove)->Repetitions(5);
BENCHMARK(BM_HandWrittenMove)->Repetitions(5);
}  // namespace

int main(int argc, char** argv) {
  {
    ScenarioWorld check;
    for (int i = 0; i < 10; ++i) {
      check.ours.move();
      handMove(check.mine, false);
    }
    if (stepsOf(check, true) != stepsOf(check, false) || stepsOf(check, true) != u64(kTriggerNum) * 10) {
      std::fprintf(stderr, "ScenarioBench: the two loops disagree\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({{"BM_ScenarioMove/repeats:5", "BM_HandWrittenMove/repeats:5", 0.9,
                                   "500 triggers in nine rows stepped once"}});
}
