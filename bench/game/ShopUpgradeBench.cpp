// The shop's upgrade state of a weapon record over the 18 upgrade tables,
// every weapon at every level (0 to 13 on each of its kinds, held at the
// table's top) and every progress from none (-1) to the last chapter (15),
// beside a plain loop over a std::vector copy of the same tables doing the
// same work: the spent sum, the masks and the per-kind counts and prices.
// Both sides give the same records and sums (checked before timing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/interface/screen/uIdShop.h"

namespace {

// Both ends are included, so each weapon and level gets 17 progress values.
constexpr s32 kProgressFirst = -1, kProgressLast = 15;

struct VecLevel {
  u32 mPrice;
  // Signed, so that a progress of -1 compares below 0.
  s32 mProgress;
};
struct VecAttribute {
  u32 mKind;
  std::vector<VecLevel> mLevels;
};
struct VecTable {
  u32 mWeaponId;
  std::vector<VecAttribute> mAttributes;
};

// The plain copy: each table's listed kinds with their levels.
std::vector<VecTable> copyTables() {
  std::vector<VecTable> out;
  for (const uIdShop::UpgradeTable& t : uIdShop::kUpgradeTables) {
    VecTable v{t.mWeaponId, {}};
    for (const uIdShop::UpgradeAttribute& a : t.mAttribute) {
      // A negative kind ends the table's list. Stopping here also keeps the cast to u32 below in
      // range.
      if (a.mKind < 0) break;
      VecAttribute va{u32(a.mKind), {}};
      for (u32 n = 0; n < a.mLevelCount; ++n) va.mLevels.push_back({a.mLevel[n].mPrice, s32(a.mLevel[n].mProgress)});
      v.mAttributes.push_back(va);
    }
    out.push_back(v);
  }
  return out;
}

// The same state written over the plain copy.
s32 vectorUpgradeState(const std::vector<VecTable>& tables, cShopItem& r, s32 progress) {
  // The results are cleared before the lookup, so an id without a table leaves zeros in the record
  // and returns 0. mId and mLevel are inputs and stay as they are.
  r.mKindMask = r.mUpgradableMask = r.mMaxedMask = 0;
  std::fill(std::begin(r.mNextPrice), std::end(r.mNextPrice), 0);
  std::fill(std::begin(r.mAvailable), std::end(r.mAvailable), u8(0));
  std::fill(std::begin(r.mLevelCount), std::end(r.mLevelCount), u8(0));
  const auto table = std::find_if(tables.begin(), tables.end(), [&](const VecTable& t) { return t.mWeaponId == r.mId; });
  if (table == tables.end()) return 0;
  s32 spent = 0;
  for (const VecAttribute& a : table->mAttributes) {
    // Set before the check for an empty level list: a kind without levels shows in mKindMask but
    // in neither of the other two masks.
    r.mKindMask = u8(r.mKindMask | 1u << a.mKind);
    const u32 count = u32(a.mLevels.size());
    if (count == 0) continue;
    // The record's level may lie past the table's top. Level 13 on a kind with 5 levels counts as
    // 5: all five prices are spent and the next price is 0. At level 2, prices 0 and 1 are spent
    // and the next price is entry 2.
    const u32 level = std::min<u32>(r.mLevel[a.mKind], count);
    for (u32 n = 0; n < level; ++n) spent += s32(a.mLevels[n].mPrice);
    r.mUpgradableMask = u8(r.mUpgradableMask | 1u << a.mKind);
    r.mLevelCount[a.mKind] = u8(count);
    r.mNextPrice[a.mKind] = level < count ? s32(a.mLevels[level].mPrice) : 0;
    // The highest level whose requirement is met, not the number of met ones, so the loop runs to
    // the end. Requirements 0, 3, 2 at progress 2 give 3.
    u32 available = 0;
    for (u32 n = 0; n < count; ++n)
      if (a.mLevels[n].mProgress <= progress) available = n + 1;
    r.mAvailable[a.mKind] = u8(available);
    // A kind counts as maxed at the level the progress allows, even below the table's top. With
    // nothing available yet, level 0 is already maxed.
    if (level >= available) r.mMaxedMask = u8(r.mMaxedMask | 1u << a.mKind);
  }
  return spent;
}

struct Case {
  cShopItem mRecord;
  s32 mProgress;
};

// Every table's weapon at levels 0-13 on all its kinds, at every progress.
std::vector<Case> makeCases() {
  std::vector<Case> out;
  for (const uIdShop::UpgradeTable& t : uIdShop::kUpgradeTables)
    for (u32 level = 0; level <= uIdShop::kUpgradeLevelMax; ++level)
      for (s32 progress = kProgressFirst; progress <= kProgressLast; ++progress) {
        Case c{};
        c.mRecord.mId = t.mWeaponId;
        // One raw level for every kind, not cut to the table here, so both sides have to hold it
        // at the top themselves.
        for (u32 k = 0; k < cShopItem::kLevelKinds; ++k) c.mRecord.mLevel[k] = u8(level);
        c.mProgress = progress;
        out.push_back(c);
      }
  return out;
}

// Members initialise in declaration order, and out and spent take their size from cases, so cases
// must stay above them.
struct World {
  std::vector<VecTable> tables = copyTables();
  std::vector<Case> cases = makeCases();
  std::vector<cShopItem> out = std::vector<cShopItem>(cases.size());
  std::vector<s32> spent = std::vector<s32>(cases.size());
};

// Built on the first call, which main makes through agree, so the setup falls outside the timed
// loops.
World& world() {
  static World w;
  return w;
}

void runOurs(World& w, std::vector<cShopItem>& out, std::vector<s32>& spent) {
  for (size_t i = 0; i < w.cases.size(); ++i) {
    // A fresh copy each time keeps the cases unchanged between passes. The other side makes the
    // same copy, so its cost weighs on both.
    out[i] = w.cases[i].mRecord;
    spent[i] = uIdShop::calcUpgradeState(out[i], w.cases[i].mProgress);
  }
}

void runVector(World& w, std::vector<cShopItem>& out, std::vector<s32>& spent) {
  for (size_t i = 0; i < w.cases.size(); ++i) {
    out[i] = w.cases[i].mRecord;
    spent[i] = vectorUpgradeState(w.tables, out[i], w.cases[i].mProgress);
  }
}

// Compares just the derived fields; the spent sum is compared by the caller.
bool sameRecord(const cShopItem& a, const cShopItem& b) {
  return a.mKindMask == b.mKindMask && a.mUpgradableMask == b.mUpgradableMask && a.mMaxedMask == b.mMaxedMask &&
         std::memcmp(a.mNextPrice, b.mNextPrice, sizeof a.mNextPrice) == 0 &&
         std::memcmp(a.mAvailable, b.mAvailable, sizeof a.mAvailable) == 0 &&
         std::memcmp(a.mLevelCount, b.mLevelCount, sizeof a.mLevelCount) == 0;
}

bool agree() {
  World& w = world();
  std::vector<cShopItem> ours(w.cases.size()), theirs(w.cases.size());
  std::vector<s32> oursSpent(w.cases.size()), theirsSpent(w.cases.size());
  runOurs(w, ours, oursSpent);
  runVector(w, theirs, theirsSpent);
  size_t differ = 0, maxed = 0;
  long long total = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (!sameRecord(ours[i], theirs[i]) || oursSpent[i] != theirsSpent[i]) ++differ;
    // Also counts a record with no upgradable kind, since both masks are then 0.
    maxed += ours[i].mMaxedMask == ours[i].mUpgradableMask;
    total += oursSpent[i];
  }
  std::printf("upgrade state: %zu records, %zu at the levels the progress allows, %lld spent in all; %s\n",
              ours.size(), maxed, total, differ == 0 ? "same as the vector loop" : "DIFFERENT");
  // Agreement alone is not enough: the cases must include maxed and unmaxed records and some
  // spending, or equal results would prove little.
  return differ == 0 && maxed > 0 && maxed < ours.size() && total > 0;
}

// One iteration is a pass over all cases, written into buffers sized beforehand.
void BM_ShopUpgradeState(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    runOurs(w, w.out, w.spent);
    benchmark::DoNotOptimize(w.out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShopUpgradeState);

void BM_VectorUpgradeState(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    // Uses the same output buffers as the other benchmark, so both write to the same memory.
    runVector(w, w.out, w.spent);
    benchmark::DoNotOptimize(w.out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorUpgradeState);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!agree()) return 1;
  // The names are those BENCHMARK registers from the function names, so a renamed function needs
  // its string changed too.
  return runBenchmarksWithRatios({{"BM_ShopUpgradeState", "BM_VectorUpgradeState", 0.8,
                                   "upgrade state of the 18 tables' weapons at every level and progress, "
                                   "vs a loop over a std::vector copy of the tables"}});
}
