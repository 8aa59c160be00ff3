// Parameter lookups beside std::unordered_map over the same rows: the index
// lookups (item, weapon, weapon level and hit rows) and the four key searches
// (enemy, player, stage and story-section rows). Both sides answer the same
// rows for the same seeded keys; ours must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/param/sParameter.h"

namespace {

constexpr u32 kKeysPerRun = 1024;
using WL = sParameter::WEAPON_LEVEL_STRUCT;

// The key of one lookup. Kinds that search by a single number leave mB at 0; the others put the
// variant, costume or level there.
struct KeyPair {
  u32 mA, mB;
};

// Keys of existing rows, drawn with a fixed seed.
std::vector<KeyPair> benchKeys(u32 seed, u32 rows, KeyPair (*keyOf)(u32 row)) {
  // The standard fixes the sequence mt19937 gives for a seed, and a plain remainder keeps the
  // drawn rows the same on every standard library, which a distribution class would not promise.
  std::mt19937 random(seed);
  std::vector<KeyPair> keys;
  keys.reserve(kKeysPerRun);
  for (u32 i = 0; i < kKeysPerRun; ++i) {
    // Rows are drawn with replacement, so keys may repeat. rows must not be 0.
    const u32 row = random() % rows;
    keys.push_back(keyOf(row));
  }
  return keys;
}

// Turns a flat row number into an item id, with the table in the bits above the low 8 and the row
// within it below. If the first table had 10 rows, n = 12 would leave row 2 of table 1, id 0x102.
// The loop has no bound on the table number, so n must stay below the total of kItemRows.
KeyPair itemKey(u32 n) {
  u32 table = 0;
  while (n >= sParameter::kItemRows[table]) n -= sParameter::kItemRows[table++];
  return {(table << 8) | n, 0};
}
KeyPair weaponKey(u32 n) { return {0x100 + n, 0}; }
// Each weapon id covers 14 consecutive numbers, one per level: n = 31 gives id 0x102 and level 3.
KeyPair levelKey(u32 n) { return {0x100 + n / 14, n % 14}; }
KeyPair hitKey(u32 n) { return {n, 0}; }
// The key is read back from the row itself, so the search is certain to have a match, though an
// earlier row with the same pair would be the one found.
KeyPair enemyKey(u32 n) { return {sParameter::sEnemyTable[n].mId, sParameter::sEnemyTable[n].mType}; }
KeyPair playerKey(u32 n) { return {sParameter::sPlayerTable[n].mId, sParameter::sPlayerTable[n].mType}; }
KeyPair stageKey(u32 n) { return {sParameter::sStageTable[n].mStageNo, 0}; }
KeyPair scenoKey(u32 n) { return {sParameter::sScenoTable[n].mSceNo, 0}; }

// Drawn once and kept, so both sides walk the same keys and no drawing is timed. The 407 must
// agree with the count in itemMap and not exceed the total of kItemRows.
const std::vector<KeyPair>& itemKeys() {
  static const std::vector<KeyPair> k = benchKeys(11, 407, itemKey);
  return k;
}
const std::vector<KeyPair>& weaponKeys() {
  static const std::vector<KeyPair> k = benchKeys(12, sParameter::kWeaponRows, weaponKey);
  return k;
}
// 0x50 weapon ids times 14 levels, so that levelKey reaches each combination and never leaves the
// rows held by levelMap.
const std::vector<KeyPair>& levelKeys() {
  static const std::vector<KeyPair> k = benchKeys(13, 0x50 * 14, levelKey);
  return k;
}
const std::vector<KeyPair>& hitKeys() {
  static const std::vector<KeyPair> k = benchKeys(14, sParameter::kHitTable0Rows, hitKey);
  return k;
}
const std::vector<KeyPair>& enemyKeys() {
  static const std::vector<KeyPair> k = benchKeys(15, sParameter::kEnemyRows, enemyKey);
  return k;
}
const std::vector<KeyPair>& playerKeys() {
  static const std::vector<KeyPair> k = benchKeys(16, sParameter::kPlayerRows, playerKey);
  return k;
}
const std::vector<KeyPair>& stageKeys() {
  static const std::vector<KeyPair> k = benchKeys(17, sParameter::kStageRows, stageKey);
  return k;
}
const std::vector<KeyPair>& scenoKeys() {
  // The last row only closes a section: no progress number finds it.
  static const std::vector<KeyPair> k = benchKeys(18, sParameter::kScenoRows - 1, scenoKey);
  return k;
}

// Puts a in the upper 32 bits and b in the lower, so different pairs never share a key: (2, 1)
// becomes 0x200000001. The cast comes before the shift because shifting a u32 by 32 is undefined.
u64 pairKey(u32 a, u32 b) { return (u64(a) << 32) | b; }

// The reference maps over the same rows; the first row of a key wins, as in ours.
template <class Row>
using RowMap = std::unordered_map<u64, const Row*>;

const RowMap<sParameter::ITEM_INFO_STRUCT>& itemMap() {
  // The map is filled on the first call only. Later calls just return it, but that first call
  // allocates, so it has to happen before allocations are counted.
  static const auto m = [] {
    RowMap<sParameter::ITEM_INFO_STRUCT> map;
    for (u32 n = 0; n < 407; ++n) {
      const u32 id = itemKey(n).mA;
      // emplace leaves an existing entry alone, which is what makes the first row of a repeated
      // key win; assigning through operator[] would keep the last.
      map.emplace(id, &sParameter::sItemTableList[id >> 8][id & 0xff]);
    }
    return map;
  }();
  return m;
}
const RowMap<sParameter::WEAPON_INFO_STRUCT>& weaponMap() {
  static const auto m = [] {
    RowMap<sParameter::WEAPON_INFO_STRUCT> map;
    for (u32 n = 0; n < sParameter::kWeaponRows; ++n) map.emplace(0x100 + n, &sParameter::sWeaponTable[n]);
    return map;
  }();
  return m;
}
const RowMap<WL>& levelMap() {
  static const auto m = [] {
    RowMap<WL> map;
    // Keyed by weapon id alone; the level picks a value inside the row, so one entry serves 14
    // different keys.
    for (u32 n = 0; n < 0x50; ++n) map.emplace(0x100 + n, &sParameter::sWeaponLevelTable[n]);
    return map;
  }();
  return m;
}
const RowMap<HIT_PARAM>& hitMap() {
  static const auto m = [] {
    RowMap<HIT_PARAM> map;
    for (u32 n = 0; n < sParameter::kHitTable0Rows; ++n) map.emplace(n, &sParameter::sHitTable0[n]);
    return map;
  }();
  return m;
}
const RowMap<sParameter::ENEMY_INFO_STRUCT>& enemyMap() {
  static const auto m = [] {
    RowMap<sParameter::ENEMY_INFO_STRUCT> map;
    // The loop variable must be a reference: the map stores its address, and a copy would leave
    // pointers to a dead local instead of to the table.
    for (const auto& row : sParameter::sEnemyTable) map.emplace(pairKey(row.mId, row.mType), &row);
    return map;
  }();
  return m;
}
const RowMap<sParameter::PLAYER_INFO_STRUCT>& playerMap() {
  static const auto m = [] {
    RowMap<sParameter::PLAYER_INFO_STRUCT> map;
    for (const auto& row : sParameter::sPlayerTable) map.emplace(pairKey(row.mId, row.mType), &row);
    return map;
  }();
  return m;
}
const RowMap<sParameter::STAGE_INFO_STRUCT>& stageMap() {
  static const auto m = [] {
    RowMap<sParameter::STAGE_INFO_STRUCT> map;
    for (const auto& row : sParameter::sStageTable) map.emplace(row.mStageNo, &row);
    return map;
  }();
  return m;
}
const RowMap<sParameter::SCENO_INFO_STRUCT>& scenoMap() {
  static const auto m = [] {
    RowMap<sParameter::SCENO_INFO_STRUCT> map;
    // Stops before the last row, as scenoKeys does. Writing n + 1 on the left avoids the unsigned
    // wrap that kScenoRows - 1 would give for an empty table.
    for (u32 n = 0; n + 1 < sParameter::kScenoRows; ++n)
      map.emplace(sParameter::sScenoTable[n].mSceNo, &sParameter::sScenoTable[n]);
    return map;
  }();
  return m;
}

template <class Row>
const Row* mapFind(const RowMap<Row>& map, u64 key) {
  // Searches once and reuses the iterator; a missing key gives null, the same form of answer as a
  // lookup that returns a row pointer.
  const auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

// Our lookups and the map's, one function pair per kind: the answer is a row
// pointer (a level value for the weapon levels).
const void* oursItem(const KeyPair& k) { return sParameter::findItemInfo(k.mA); }
const void* mapItem(const KeyPair& k) { return mapFind(itemMap(), k.mA); }
const void* oursWeapon(const KeyPair& k) { return sParameter::findWeaponInfo(k.mA); }
const void* mapWeapon(const KeyPair& k) { return mapFind(weaponMap(), k.mA); }
f32 oursLevel(const KeyPair& k) { return sParameter::getWeaponLevelParam(&WL::mPower, k.mA, k.mB); }
// The level is checked after the row, so a missing weapon is never dereferenced. Either failure
// gives 0.0f.
f32 mapLevel(const KeyPair& k) {
  const WL* row = mapFind(levelMap(), k.mA);
  return row && k.mB < sParameter::kLevelNum ? row->mPower.mD[k.mB] : 0.0f;
}
const void* oursHit(const KeyPair& k) { return HIT_PARAM::find(k.mA); }
const void* mapHit(const KeyPair& k) { return mapFind(hitMap(), k.mA); }
const void* oursEnemy(const KeyPair& k) { return sParameter::findEnemyInfo(k.mA, k.mB); }
const void* mapEnemy(const KeyPair& k) { return mapFind(enemyMap(), pairKey(k.mA, k.mB)); }
const void* oursPlayer(const KeyPair& k) { return sParameter::findPlayerInfo(k.mA, k.mB); }
const void* mapPlayer(const KeyPair& k) { return mapFind(playerMap(), pairKey(k.mA, k.mB)); }
const void* oursStage(const KeyPair& k) { return sParameter::findStageInfo(k.mA); }
const void* mapStage(const KeyPair& k) { return mapFind(stageMap(), k.mA); }
// The keys are the rows' own mSceNo values, because the map can answer exact numbers only.
const void* oursSceno(const KeyPair& k) { return sParameter::findScenoInfo(k.mA); }
const void* mapSceno(const KeyPair& k) { return mapFind(scenoMap(), k.mA); }

// Runs one side over the keys; the answers are folded into one value so the
// two sides can be compared and nothing is optimised away. The lookup is a
// template argument, so each side's lookup is inlined into the loop.
template <auto Lookup>
u64 foldAnswers(const std::vector<KeyPair>& keys) {
  // A plain sum: it costs both sides the same single add per key.
  u64 fold = 0;
  for (const KeyPair& k : keys) {
    const auto answer = Lookup(k);
    // Cleared first because a level answer is an f32 and fills only 4 of the 8 bytes; the rest
    // would otherwise be indeterminate. An answer wider than 8 bytes would not fit.
    u64 bits = 0;
    std::memcpy(&bits, &answer, sizeof answer);
    // Row pointers from both sides point into the same tables, so equal answers add equal bits.
    // The unsigned sum may wrap, which is well defined and wraps alike on both sides.
    fold += bits;
  }
  return fold;
}

// One iteration looks up the whole list of 1,024 keys, so the reported time is per list, not per
// lookup. The keys are drawn by the caller before the timed loop.
template <auto Lookup>
void runLookups(benchmark::State& state, const std::vector<KeyPair>& keys) {
  foldAnswers<Lookup>(keys);  // builds a reference map before the count starts
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(foldAnswers<Lookup>(keys));
  // kAvgIterations divides the total by the iteration count, so the figure is allocations per pass
  // over the keys.
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
  // Counts single lookups, which lets the report show a rate per lookup.
  state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

// Defines and registers both sides of one kind. Kind is pasted into the function names, giving for
// example BM_ParamItem and BM_MapItem, and main refers to those names as strings. The keys
// argument is the name of a function, called inside the body.
#define GW_PARAM_BENCH(Kind, keys, ours, map)                                          \
  void BM_Param##Kind(benchmark::State& state) { runLookups<ours>(state, keys()); } \
  void BM_Map##Kind(benchmark::State& state) { runLookups<map>(state, keys()); }    \
  BENCHMARK(BM_Param##Kind)->MinTime(0.2)->Repetitions(5);                          \
  BENCHMARK(BM_Map##Kind)->MinTime(0.2)->Repetitions(5);

GW_PARAM_BENCH(Item, itemKeys, oursItem, mapItem)
GW_PARAM_BENCH(Weapon, weaponKeys, oursWeapon, mapWeapon)
GW_PARAM_BENCH(Level, levelKeys, oursLevel, mapLevel)
GW_PARAM_BENCH(Hit, hitKeys, oursHit, mapHit)
GW_PARAM_BENCH(Enemy, enemyKeys, oursEnemy, mapEnemy)
GW_PARAM_BENCH(Player, playerKeys, oursPlayer, mapPlayer)
GW_PARAM_BENCH(Stage, stageKeys, oursStage, mapStage)
GW_PARAM_BENCH(Sceno, scenoKeys, oursSceno, mapSceno)
#undef GW_PARAM_BENCH

}  // namespace

// Answers are compared first, and the program ends with 1 before any timing if a kind differs.
int main(int argc, char** argv) {
  // Both sides must answer alike before their times mean anything.
  struct Check {
    const char* mpName;
    // Filling this array runs both sides of all eight kinds, which also builds the key lists and
    // reference maps before the first benchmark starts.
    u64 mOurs, mMap;
  } checks[] = {{"item", foldAnswers<oursItem>(itemKeys()), foldAnswers<mapItem>(itemKeys())},
                {"weapon", foldAnswers<oursWeapon>(weaponKeys()), foldAnswers<mapWeapon>(weaponKeys())},
                {"level", foldAnswers<oursLevel>(levelKeys()), foldAnswers<mapLevel>(levelKeys())},
                {"hit", foldAnswers<oursHit>(hitKeys()), foldAnswers<mapHit>(hitKeys())},
                {"enemy", foldAnswers<oursEnemy>(enemyKeys()), foldAnswers<mapEnemy>(enemyKeys())},
                {"player", foldAnswers<oursPlayer>(playerKeys()), foldAnswers<mapPlayer>(playerKeys())},
                {"stage", foldAnswers<oursStage>(stageKeys()), foldAnswers<mapStage>(stageKeys())},
                {"sceno", foldAnswers<oursSceno>(scenoKeys()), foldAnswers<mapSceno>(scenoKeys())}};
  for (const Check& c : checks)
    if (c.mOurs != c.mMap) {
      std::fprintf(stderr, "ParameterBench: the %s lookups answer differently from the map\n", c.mpName);
      return 1;
    }
  benchmark::Initialize(&argc, argv);
  // Each name has to match one made by GW_PARAM_BENCH, and each allocation entry uses the
  // "heap_allocs" counter that runLookups sets. A new kind needs its macro line, its check above
  // and its entries here.
  return runBenchmarksWithRatios(
      {{"BM_ParamItem", "BM_MapItem", 3.0, "item rows by item id"},
       {"BM_ParamWeapon", "BM_MapWeapon", 3.0, "weapon rows by weapon id"},
       {"BM_ParamLevel", "BM_MapLevel", 3.0, "weapon level values by id and level"},
       {"BM_ParamHit", "BM_MapHit", 3.0, "hit rows by hit id"},
       {"BM_ParamEnemy", "BM_MapEnemy", 0.5, "enemy rows by id and variant (walk of 52)"},
       {"BM_ParamPlayer", "BM_MapPlayer", 0.5, "player rows by id and costume (walk of 22)"},
       {"BM_ParamStage", "BM_MapStage", 0.3, "stage rows by stage number (walk of 99)"},
       {"BM_ParamSceno", "BM_MapSceno", 0.3, "story section of a progress number (walk of 119)"}},
      {{"BM_ParamItem", "heap_allocs", 0, "item lookups: heap allocations per run"},
       {"BM_ParamWeapon", "heap_allocs", 0, "weapon lookups: heap allocations per run"},
       {"BM_ParamLevel", "heap_allocs", 0, "weapon level lookups: heap allocations per run"},
       {"BM_ParamHit", "heap_allocs", 0, "hit lookups: heap allocations per run"},
       {"BM_ParamEnemy", "heap_allocs", 0, "enemy searches: heap allocations per run"},
       {"BM_ParamPlayer", "heap_allocs", 0, "player searches: heap allocations per run"},
       {"BM_ParamStage", "heap_allocs", 0, "stage searches: heap allocations per run"},
       {"BM_ParamSceno", "heap_allocs", 0, "section searches: heap allocations per run"}});
}
