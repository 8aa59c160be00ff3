// The records and credits screens' per-frame and per-tab work:
// - the records' enemy tab: the 55 statistics rows summed into their groups
//   and ordered by the screen's own sort, beside the same grouping ordered
//   by std::stable_sort (same keys, same order, checked before timing);
// - a credits frame over 2,048 laid-out entries: the entries the frame
//   draws, beside a plain loop culling the same positions (the same
//   entries, checked before timing). A frame must not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdCredit00.h"
#include "game/interface/screen/uIdRecord00.h"

namespace {

// ---- Records

struct EnemyRows {
  cSystemInfo::EnemyRecord rows[uIdRecord00::kEnemyRowNum];
  EnemyRows() {
    std::mt19937 random(7);
    for (auto& r : rows) {
      const u32 kills = random() % 40;  // many equal keys
      r.mKills = kills;
      r.mSecond = random() % 5;
    }
  }
};

// The same grouping, ordered by the standard library's stable sort.
void referenceEnemyTab(const cSystemInfo::EnemyRecord* records, uIdRecord00::EnemyTab* out) {
  uIdRecord00::EnemyTab& t = *out;
  t.total = 0;
  t.sum = 0;
  u32 best[uIdRecord00::kGroupMax] = {};
  for (auto& g : t.groups) g = uIdRecord00::EnemyGroup{};
  for (s32 r = 0; r < uIdRecord00::kEnemyRowNum; ++r) {
    const sInfoMan::EnemyStatRow* row = sInfoMan::enemyStatRow(r);
    auto& g = t.groups[row->mSlot];
    const u32 kills = std::min(records[r].mKills, uIdRecord00::kCountCap);
    if (g.row < 0 || kills > best[row->mSlot]) {
      g.row = r;
      g.name = row->mMessage;
      best[row->mSlot] = kills;
    }
    g.kills = std::min(g.kills + kills, uIdRecord00::kCountCap);
    g.deaths = std::min(g.deaths + std::min(records[r].mSecond, uIdRecord00::kCountCap), uIdRecord00::kCountCap);
    t.sum += kills;
    t.total = std::max(t.total, s32(row->mSlot) + 1);
  }
  for (s32 g = 0; g < t.total; ++g) t.order[g] = g;
  std::stable_sort(t.order, t.order + t.total, [&](s32 a, s32 b) { return t.groups[a].kills > t.groups[b].kills; });
  t.shown = 0;
  while (t.shown < t.total && t.groups[t.order[t.shown]].kills != 0) ++t.shown;
}

bool sameOrder(const uIdRecord00::EnemyTab& a, const uIdRecord00::EnemyTab& b) {
  return a.total == b.total && a.shown == b.shown && std::equal(a.order, a.order + a.total, b.order);
}

void BM_RecordEnemyTab(benchmark::State& state) {
  static const EnemyRows rows;
  uIdRecord00::EnemyTab tab;
  runFramesCountingAllocations(state, [&] {
    uIdRecord00::buildEnemyTab(rows.rows, 3, &tab);
    benchmark::DoNotOptimize(tab.order[0]);
  }, "allocs/tab");
}
BENCHMARK(BM_RecordEnemyTab);

void BM_StableSortEnemyTab(benchmark::State& state) {
  static const EnemyRows rows;
  uIdRecord00::EnemyTab tab;
  for (auto _ : state) {
    referenceEnemyTab(rows.rows, &tab);
    benchmark::DoNotOptimize(tab.order[0]);
  }
}
BENCHMARK(BM_StableSortEnemyTab);

// ---- Credits

struct CreditWorld {
  std::vector<uIdCredit00::Entry> list;
  // Made in place: the engine's object heap is not set up in this program.
  alignas(uIdCredit00) unsigned char storage[sizeof(uIdCredit00)];
  uIdCredit00* roll = nullptr;
  std::vector<s32> shown, reference;
  CreditWorld() : shown(uIdCredit00::kEntryMax), reference(uIdCredit00::kEntryMax) {
    for (s32 i = 0; i < uIdCredit00::kEntryMax - 1; ++i)
      list.push_back({"Name", uIdCredit00::kTextLine | ((i % 3 == 0 ? 2u : 1u) << uIdCredit00::kSpacingShift) |
                                  (i % 40 == 0 ? uIdCredit00::kLogoLine : 0u)});
    list.push_back({nullptr, uIdCredit00::kEnd});
    roll = ::new (storage) uIdCredit00;
    roll->setList(list.data(), s32(list.size()), 60000.0f, -1);
    roll->layOut();
    roll->mScrollOffset = 20000.0f;
  }
  ~CreditWorld() { roll->~uIdCredit00(); }
  CreditWorld(const CreditWorld&) = delete;
  CreditWorld& operator=(const CreditWorld&) = delete;
  // A plain loop over the same positions and the same windows.
  s32 plainCull() {
    s32 n = 0;
    const f32 offset = roll->mScrollOffset;
    for (s32 i = 0; i < roll->getEntryCount(); ++i) {
      const f32 y = roll->mPos[i][1] - offset;
      const bool logo = (list[size_t(i)].flags & uIdCredit00::kLogoLine) != 0;
      const bool text = list[size_t(i)].text && list[size_t(i)].text[0];
      if (logo ? (y > -300.0f && y < 1020.0f) : (text && y > -160.0f && y < 880.0f)) reference[size_t(n++)] = i;
    }
    return n;
  }
};

void BM_CreditFrameCull(benchmark::State& state) {
  static CreditWorld w;
  runFramesCountingAllocations(state, [&] { benchmark::DoNotOptimize(w.roll->cullVisible(w.shown.data())); });
}
BENCHMARK(BM_CreditFrameCull);

void BM_PlainLoopCull(benchmark::State& state) {
  static CreditWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.plainCull());
}
BENCHMARK(BM_PlainLoopCull);

bool checkSameWork() {
  static const EnemyRows rows;
  uIdRecord00::EnemyTab ours, reference;
  uIdRecord00::buildEnemyTab(rows.rows, 3, &ours);
  referenceEnemyTab(rows.rows, &reference);
  if (!sameOrder(ours, reference)) {
    std::fprintf(stderr, "the enemy tabs differ\n");
    return false;
  }
  CreditWorld w;
  const s32 n = w.roll->cullVisible(w.shown.data());
  const s32 m = w.plainCull();
  if (n == 0 || n != m || !std::equal(w.shown.begin(), w.shown.begin() + n, w.reference.begin())) {
    std::fprintf(stderr, "the credit frames draw different entries (%d, %d)\n", n, m);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!checkSameWork()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_RecordEnemyTab", "BM_StableSortEnemyTab", 0.8, "records enemy tab vs std::stable_sort"},
       {"BM_CreditFrameCull", "BM_PlainLoopCull", 0.8, "credits frame vs plain cull loop"}},
      {{"BM_RecordEnemyTab", "allocs/tab", 0}, {"BM_CreditFrameCull", "allocs/frame", 0}});
}
