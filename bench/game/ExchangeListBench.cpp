// The exchange screen's list of its 73 catalogue rows built from a user's
// records (offered and new flags, owned flags by code range, the states),
// beside a plain loop over a std::vector copy of the same rows keeping the
// flags in std::vector<bool> and computing the same states. Each side starts
// from the same seeded records every pass; both give the same rows and flags
// (checked before timing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/interface/screen/uIdShop00.h"

namespace {

// One timed pass builds the list for 64 records of 73 rows, so 4,672 rows on each side.
constexpr u32 kRecordNum = 64;

// The row fields in the types the plain loop reads, kept in the order of the screen's own table:
// row i here, flag i in VecRecords and bit i of the engine's sets stand for the same row.
struct VecRow {
  u32 mCode, mPrice;
  s32 mCondition, mNeed;
};

std::vector<VecRow> copyRows() {
  std::vector<VecRow> out;
  for (const uIdShop00::ExchangeRow& r : uIdShop00::kExchange)
    out.push_back({r.mCode, r.mPrice, r.mCondition, r.mNeed});
  return out;
}

// The user's records as the plain loop keeps them.
struct VecRecords {
  std::vector<bool> offered, fresh, owned;
};

// The collection minimum is tested before the condition, so it holds even for condition -1, which
// asks nothing else.
bool vecOffered(const VecRow& row, const uIdShop00::Standing& s) {
  if (s.mCollection < row.mNeed) return false;
  if (row.mCondition >= 0) {
    // A condition of zero or more needs every chapter up to and including that number. Condition 2
    // needs bits 0, 1 and 2: cleared 0b0111 passes, 0b0101 fails at bit 1.
    for (s32 c = 0; c <= row.mCondition; ++c)
      if (!(s.mClearedChapters >> c & 1)) return false;
    return true;
  }
  switch (row.mCondition) {
    case -1: return true;
    // The subtraction is unsigned, so a code below 0x1200 wraps to a huge value and fails the
    // range test, which also keeps the shift below 18. Code 0x1203 reads bit 3.
    case -2: return row.mCode - 0x1200 < 18 && (s.mMaxedWeapons >> (row.mCode - 0x1200) & 1);
    case -3: return s.mClearLevel >= 0;
    case -4: return s.mClearLevel > 0;
    case -5: return s.mClearLevel >= 2;
    // Level -1, which the seeded records do contain, matches neither this case nor the next.
    case -6: return s.mRankLevel == 0 || s.mRankLevel == 1;
    case -7: return s.mRankLevel == 0;
    default: return false;
  }
}

// Updates the record's flags and then derives each row's state from the updated flags. *changed is
// only ever set to 1, so the caller has to clear it beforehand.
s32 vecBuild(const std::vector<VecRow>& rows, VecRecords& r, const uIdShop00::Standing& s,
             std::vector<uIdShop00::Row>& out, u8* changed) {
  // clear() keeps the capacity, so later passes refill the same storage.
  out.clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    // An offered row isn't judged again: it stays offered even if the standing no longer meets its
    // condition.
    if (!r.offered[i]) {
      if (vecOffered(rows[i], s)) {
        r.offered[i] = r.fresh[i] = true;
        *changed = 1;
      }
      // Ownership is applied after the condition, so a row that has just become offered and is
      // also owned ends up offered but not new.
      if (r.owned[i]) {
        r.offered[i] = true;
        r.fresh[i] = false;
        *changed = 1;
      }
    }
    uIdShop00::Row row;
    row.mCode = u16(rows[i].mCode);
    row.mIndex = u8(i);
    row.mPrice = rows[i].mPrice;
    // The order of the tests decides the state: locked wins over not-yet, and not-yet over new.
    // The first two set mPurchasable to 1 without looking at ownership.
    if (!r.offered[i]) {
      row.mState = uIdShop00::kStateLocked;
      row.mPurchasable = 1;
    } else if ((rows[i].mCode & 0xFF00) == 0x1200 && s.mClearLevel < 0) {
      row.mState = uIdShop00::kStateNotYet;
      row.mPurchasable = 1;
    } else {
      row.mPurchasable = r.owned[i] ? 0 : 1;
      row.mState = r.fresh[i] ? uIdShop00::kStateNew : uIdShop00::kStateNormal;
    }
    out.push_back(row);
  }
  return s32(out.size());
}

// The same user's records in both forms, engine flag sets and plain vectors, with one standing
// that both builders read.
struct Record {
  cSystemInfo mSystem;
  VecRecords mVec;
  uIdShop00::Standing mStanding;
};

// Seeded records: cleared chapters, collection, offered rows and owned rows.
std::vector<Record> makeRecords() {
  // The standard fixes mt19937's output and the values below are cut from it by masks and
  // remainders, so the seed gives the same records on every platform.
  std::mt19937 random(20261231u);
  std::vector<Record> out(kRecordNum);
  for (Record& r : out) {
    const u32 cleared = u32(random()) & 0xFFFF;
    // Gives -1 to 3, so the levels below zero that the conditions and the not-yet state test for
    // do occur.
    const s32 clearLevel = s32(random() % 5) - 1;
    const s32 rankLevel = s32(random() % 5) - 1;
    const s32 collection = s32(random() % 31);
    const u32 maxed = u32(random()) & 0x3FFFF;
    r.mStanding = {cleared, clearLevel, rankLevel, collection, maxed};
    r.mVec.offered.assign(uIdShop00::kExchangeRows, false);
    r.mVec.fresh.assign(uIdShop00::kExchangeRows, false);
    r.mVec.owned.assign(uIdShop00::kExchangeRows, false);
    for (u32 i = 0; i < uIdShop00::kExchangeRows; ++i) {
      // Out of eight equal draws, 0 is offered, 1 is offered and new, and 2 is owned but not yet
      // offered, which exercises the builder's ownership step. 3 to 7 leave the row without flags.
      const u32 draw = u32(random() % 8);
      if (draw == 0) {
        r.mSystem.setBit(uIdShop00::kOfferedSet, i);
        r.mVec.offered[i] = true;
      }
      if (draw == 1) {
        r.mSystem.setBit(uIdShop00::kOfferedSet, i);
        r.mSystem.setBit(uIdShop00::kRowNewSet, i);
        r.mVec.offered[i] = r.mVec.fresh[i] = true;
      }
      if (draw == 2) {
        // The engine side marks ownership by item code, the plain side by row number.
        uIdShop00::setOwned(r.mSystem, uIdShop00::kExchange[i].mCode);
        r.mVec.owned[i] = true;
      }
    }
  }
  return out;
}

struct World {
  std::vector<VecRow> rows = copyRows();
  std::vector<Record> records = makeRecords();
  // Copied from records, so it must be declared after it: members are initialised in declaration
  // order. The timed loops change this copy and leave records as seeded.
  std::vector<Record> work = records;
  uIdShop00::Row ours[uIdShop00::kRowMax];
  std::vector<uIdShop00::Row> theirs;
};

// Built on the first call, which main makes through agree(), so the set-up falls outside the
// timing.
World& world() {
  static World w;
  return w;
}

bool sameRow(const uIdShop00::Row& a, const uIdShop00::Row& b) {
  return a.mCode == b.mCode && a.mPurchasable == b.mPurchasable && a.mIndex == b.mIndex && a.mState == b.mState &&
         a.mPrice == b.mPrice;
}

bool agree() {
  World& w = world();
  size_t differ = 0, fresh = 0, locked = 0;
  // Taken by value because both builders write to the flags; the seeded records stay unchanged.
  for (Record r : w.records) {
    u8 oursChanged = 0, theirsChanged = 0;
    const s32 n = uIdShop00::buildRows(r.mSystem, r.mStanding, w.ours, &oursChanged);
    const s32 m = vecBuild(w.rows, r.mVec, r.mStanding, w.theirs, &theirsChanged);
    if (n != m || oursChanged != theirsChanged) ++differ;
    for (s32 i = 0; i < n && i < m; ++i) {
      if (!sameRow(w.ours[i], w.theirs[size_t(i)])) ++differ;
      // Compares the new flag left in the records as well, since a not-yet row doesn't show it in
      // its state.
      if (r.mSystem.testBit(uIdShop00::kRowNewSet, u32(i)) != r.mVec.fresh[size_t(i)]) ++differ;
      fresh += w.ours[i].mState == uIdShop00::kStateNew;
      locked += w.ours[i].mState == uIdShop00::kStateLocked;
    }
  }
  std::printf("exchange list: %u records of 73 rows, %zu new and %zu locked rows; %s\n", kRecordNum, fresh, locked,
              differ == 0 ? "same as the vector loop" : "DIFFERENT");
  // Agreement alone isn't enough: the seeds must also have produced new and locked rows, or those
  // paths went unchecked.
  return differ == 0 && fresh > 0 && locked > 0;
}

void BM_ExchangeList(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (Record& r : w.work) {
      u8 changed = 0;
      benchmark::DoNotOptimize(uIdShop00::buildRows(r.mSystem, r.mStanding, w.ours, &changed));
    }
    // Makes the compiler treat the written rows and flags as read, so it can't drop the stores.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ExchangeList);

void BM_VectorExchangeList(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (Record& r : w.work) {
      u8 changed = 0;
      benchmark::DoNotOptimize(vecBuild(w.rows, r.mVec, r.mStanding, w.theirs, &changed));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorExchangeList);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!agree()) return 1;
  return runBenchmarksWithRatios({{"BM_ExchangeList", "BM_VectorExchangeList", 0.8,
                                   "the exchange list of 73 rows from 64 seeded records, "
                                   "vs a loop over a std::vector of the rows with std::vector<bool> flags"}});
}
