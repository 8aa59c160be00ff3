// Music map lookup: rNoxBgmMap::findEntry over a 256-entry map for 100,000
// seeded (scenario, battle) pairs, beside std::upper_bound on a sorted copy
// of the same entries per battle flag. The map holds no "once" entries, which
// the plain search cannot answer; every answer is checked equal before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "game/flow/script/resource/rNoxBgmMap.h"

namespace {

// Builds one seeded scene holding the map, a sorted copy of its entries and the query list, and
// both benchmarks and the check in main read that same scene. Main creates it first, compares both
// lookups on every query, and starts the timing only if none differ. Each benchmark iteration
// walks the whole query list, so a reported time covers 100,000 lookups.
constexpr u32 kEntries = 256;
constexpr u32 kQueries = 100000;
constexpr u32 kSceneRange = 4000;

struct Key {
  s32 mSceNo;
  s32 mReqNo;
};

struct Scene {
  Scene() {
    ZeRandom::seed(20261228);
    for (u32 n = 0; n < kEntries; ++n) {
      const s32 sceNo = s32(ZeRandom::next() % kSceneRange);
      const bool battle = ZeRandom::next() % 4 == 0;
      auto* entry = new rNoxBgmMap::BGM_ENTRY;
      entry->sce_no = sceNo;
      entry->battle = battle;
      // The request number is the insertion index, so it is never negative and -1 is free to mean
      // no entry.
      entry->req_no = s32(n);
      map.mBgmTable.push(entry);
      sorted[battle].push_back({sceNo, s32(n)});
    }
    // Runs once the table is full, before the first lookup.
    map.buildIndex();
    for (std::vector<Key>& keys : sorted) {
      // The first entry of a number wins, as in the map.
      std::stable_sort(keys.begin(), keys.end(),
                       [](const Key& a, const Key& b) { return a.mSceNo < b.mSceNo; });
      // Needs equal numbers side by side and still in insertion order, which the stable sort
      // gives: (7, req 3) and (7, req 90) leave only req 3.
      keys.erase(std::unique(keys.begin(), keys.end(),
                             [](const Key& a, const Key& b) { return a.mSceNo == b.mSceNo; }),
                 keys.end());
    }
    for (u32 q = 0; q < kQueries; ++q) {
      // Gives -50 to 4049 while entries lie in 0 to 3999, so some queries fall below every entry
      // and some above.
      const s32 scenario = s32(ZeRandom::next() % (kSceneRange + 100)) - 50;
      const bool battle = ZeRandom::next() % 2 == 0;
      queries.push_back({scenario, battle});
    }
  }

  s32 ours(s32 scenario, bool battle) const {
    rNoxBgmMap::Result result;
    return map.findEntry(scenario, battle, &result) ? result.mReqNo : -1;
  }
  s32 reference(s32 scenario, bool battle) const {
    const std::vector<Key>& keys = sorted[battle];
    const auto above = std::upper_bound(keys.begin(), keys.end(), scenario,
                                        [](s32 value, const Key& key) { return value < key.mSceNo; });
    // The entry in force is the last one at or below the scenario. With keys 10 and 40, scenario
    // 39 finds 40 and steps back to 10, while scenario 9 finds the first key and has none.
    return above == keys.begin() ? -1 : (above - 1)->mReqNo;
  }

  struct Query {
    s32 mScenario;
    bool mBattle;
  };
  rNoxBgmMap map;
  std::vector<Key> sorted[2];
  std::vector<Query> queries;
};

std::unique_ptr<Scene> gScene;
Scene& scene() {
  if (!gScene) gScene = std::make_unique<Scene>();
  return *gScene;
}

void BM_FindEntry(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state)
    for (const Scene::Query& q : s.queries) benchmark::DoNotOptimize(s.ours(q.mScenario, q.mBattle));
}
BENCHMARK(BM_FindEntry);

void BM_UpperBound(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state)
    for (const Scene::Query& q : s.queries) benchmark::DoNotOptimize(s.reference(q.mScenario, q.mBattle));
}
BENCHMARK(BM_UpperBound);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Scene& s = scene();
  for (const Scene::Query& q : s.queries)
    if (s.ours(q.mScenario, q.mBattle) != s.reference(q.mScenario, q.mBattle)) {
      std::fprintf(stderr, "the music map and the sorted copy disagree at scenario %d\n", q.mScenario);
      gScene.reset();
      return 1;
    }
  const int result = runBenchmarksWithRatios(
      {{"BM_FindEntry", "BM_UpperBound", 0.5, "music entry of 256, 100,000 (scenario, battle) pairs"}});
  // Destroys the map before main returns instead of during static destruction.
  gScene.reset();
  return result;
}
