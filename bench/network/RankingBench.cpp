// The ranking service's conversions and the statistics store's range read.
// - 100 rows of 16 columns converted into the score list, and five update
//   records into view properties, beside a plain loop copying the same
//   fields into the same layouts; neither allocates.
// - 100 rows at rank k of a 100,000-row board from the in-memory store,
//   beside a prepared SQLite statement over the same rows indexed on the
//   same order (ORDER BY rating DESC, write LIMIT 100 OFFSET k); the same
//   rows, checked before timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "network/services/NetworkRankingLive.h"
#include "platform/online/StatsStore.h"

namespace {

constexpr u32 kRankRows = 100;
constexpr u32 kBoardRows = 100000;
// Offsets from 0, so the ranks read start one higher. The last one still leaves 1,000 rows, so
// every read is full and mRows[99] is always filled.
constexpr u32 kOffsets[] = {0, 1000, 20000, 99000};
// The order carries meaning below: entry 0 is the property of the kinds, entries 1 to 4 those of
// the columns, and entry 5 the rating.
const u32 kBoardIds[] = {0x2000000A, 0x2000000C, 0x20000011, 0x20000012, 0x20000013, 0x2000000B};

struct ConversionData {
  NetworkRanking ranking;
  std::unique_ptr<online::StatsRead> read = std::make_unique<online::StatsRead>();
  NetworkRankingUpdater records[5];
  ConversionData() {
    ranking.mapBoard(0, 81, 5, 0, 6, kBoardIds);
    std::mt19937 random(115);
    read->mTotal = 5000;
    read->mRowCount = kRankRows;
    for (u32 i = 0; i < kRankRows; ++i) {
      online::StatsRow& r = read->mRows[i];
      r.mUser = 0x1000 + i;
      r.mRank = i + 1;
      r.mRating = s64(random() % 100000);
      std::snprintf(r.mName, sizeof r.mName, "player%u", i);
      r.mColumnCount = online::kStatsColumnMax;
      // Column 0 holds the kinds of the columns after it, one byte each from the lowest: column 1
      // has kind 4, column 2 kind 1, column 3 kind 2, and column 8 kind 7. Columns past the eighth
      // have no kind.
      r.mColumns[0] = {online::kStatsInt64, 0x0706050403020104ll, 0};
      for (u32 c = 1; c < online::kStatsColumnMax; ++c) {
        const u32 value = random();
        r.mColumns[c] = {online::kStatsInt64, s64(value % 1000), f64(value % 97) * 0.5};
      }
    }
    for (u32 k = 0; k < 5; ++k) {
      NetworkRankingUpdater& u = records[k];
      u.mBoard = 0;
      const u64 id = 0x2000 + k;
      u.mId.importFrom(4, &id, 8);
      u.mRating = 100 * k;
      u.mColumnCount = 4;
      // As a signed byte 0xF0 is -16, and as a signed 32-bit number 0x80000000 is -2147483648, so
      // the records give the widening to 64 bits real signs to carry.
      u.mColumn[0].set(NetworkRankingColumn::kInt8, 0xF0);
      u.mColumn[1].set(NetworkRankingColumn::kInt16, 0x1234);
      u.mColumn[2].set(NetworkRankingColumn::kInt32, 0x80000000u);
      u.mColumn[3].set(NetworkRankingColumn::kTime, 99);
    }
  }
};
// Built at the first call and shared by both conversion benchmarks, which fetch it before their
// timed loops.
ConversionData& conversionData() {
  static ConversionData d;
  return d;
}

// The same fields by hand: ids, names, rank, rating and the columns by the
// kinds bytes, then the five records' properties.
void plainConvert(const online::StatsRead& read, NetworkRankingScoreList* out, const NetworkRankingUpdater* records,
                  online::StatsView* views) {
  out->mTotal = read.mTotal;
  // Starts the list over, so the same one can be filled again in every iteration.
  out->mCount = 0;
  for (u32 i = 0; i < read.mRowCount; ++i) {
    const online::StatsRow& r = read.mRows[i];
    NetworkRankingScore& e = out->mEntries[out->mCount++];
    e.mId.importFrom(4, &r.mUser, 8);
    std::memcpy(e.mName, r.mName, 16);
    // All 16 bytes may be name, so the terminator goes into a seventeenth.
    e.mName[16] = 0;
    std::memcpy(e.mLongName, r.mName, 16);
    e.mLongName[16] = 0;
    e.mRank = r.mRank;
    e.mRating = r.mRating;
    // Column 0 is used up as the kinds and not passed on, so an entry gets one column fewer than
    // its row.
    const u64 kinds = u64(r.mColumns[0].mInteger);
    e.mColumnCount = 0;
    for (u32 c = 1; c < r.mColumnCount; ++c) {
      NetworkRankingColumn& col = e.mColumn[e.mColumnCount++];
      // Eight kinds fit into the 64 bits; the test also keeps the shift below 64. For c = 3 the
      // shift is 16, which picks 0x02 out of the test data and so a width of 2 bytes.
      col.mKind = c <= 8 ? u8(kinds >> (8 * (c - 1))) : 0;
      // Cleared first because the copy may fill only 1, 2 or 4 of the 8 bytes, and none for kind
      // 0.
      std::memset(col.mValue, 0, 8);
      const u32 width = col.mKind == 1 ? 1 : col.mKind == 2 ? 2 : col.mKind == 3 || col.mKind == 7 ? 4 : 8;
      if (col.mKind) std::memcpy(col.mValue, &r.mColumns[c].mInteger, width);
    }
  }
  for (u32 k = 0; k < 5; ++k) {
    const NetworkRankingUpdater& u = records[k];
    online::StatsView& v = views[k];
    v.mView = 81;
    v.mRatingProperty = kBoardIds[5];
    v.mProperties[0] = {kBoardIds[5], {online::kStatsInt64, u.mRating, 0}};
    u64 kinds = 0;
    // The reverse of the unpacking above: the kind of column c goes into byte c, so kinds 1, 2, 3
    // give 0x030201.
    for (u32 c = 0; c < u.mColumnCount; ++c) kinds |= u64(u.mColumn[c].mKind) << (8 * c);
    v.mProperties[1] = {kBoardIds[0], {online::kStatsInt64, s64(kinds), 0}};
    for (u32 c = 0; c < u.mColumnCount; ++c) {
      s64 value = 0;
      std::memcpy(&value, u.mColumn[c].mValue, 8);
      const u8 kind = u.mColumn[c].mKind;
      // Cuts the value to its kind's width and widens it again: kinds 1 to 3 carry the sign, so
      // 0xF0 of kind 1 becomes -16, while kind 7 is filled with zeros. Other kinds keep all 64
      // bits.
      value = kind == 1 ? s64(s8(value)) : kind == 2 ? s64(s16(value)) : kind == 3 ? s64(s32(value))
                                                                          : kind == 7 ? s64(u32(value)) : value;
      v.mProperties[2 + c] = {kBoardIds[1 + c], {online::kStatsInt64, value, 0}};
    }
    // The rating and the kinds come before the columns, hence the 2: four columns make six
    // properties.
    v.mCount = u.mColumnCount + 2;
  }
}

void BM_RankingConversion(benchmark::State& state) {
  ConversionData& d = conversionData();
  auto list = std::make_unique<NetworkRankingScoreList>();
  online::StatsView views[5];
  // Read after the list has been allocated, so only the conversions are counted.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    NetworkRankingLive::convertStatsResultsToScoreList(*d.ranking.getBoard(0), *d.read, list.get());
    for (u32 k = 0; k < 5; ++k)
      NetworkRankingLive::convertUpdaterToViewProperties(*d.ranking.getBoard(0), d.records[k], &views[k]);
    benchmark::DoNotOptimize(list->mEntries[99].mRating);
    benchmark::DoNotOptimize(views[4].mCount);
  }
  // The sum over all iterations, so even one allocation anywhere keeps it from being zero.
  state.counters["allocs"] = double(benchHeapAllocations() - before);
}

void BM_RankingConversionPlainLoop(benchmark::State& state) {
  ConversionData& d = conversionData();
  auto list = std::make_unique<NetworkRankingScoreList>();
  online::StatsView views[5];
  for (auto _ : state) {
    plainConvert(*d.read, list.get(), d.records, views);
    benchmark::DoNotOptimize(list->mEntries[99].mRating);
    benchmark::DoNotOptimize(views[4].mCount);
  }
}

// ---- The range read ----

struct BoardData {
  online::StatsStore store;
  online::StatsQuery query;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  BoardData() {
    NetworkRanking ranking;
    ranking.mapBoard(0, 81, 5, 0, 6, kBoardIds);
    NetworkRankingLive::buildQuery(*ranking.getBoard(0), &query);
    sqlite3_open(":memory:", &db);
    // The index has the order of the SELECT below, so SQLite needs no sort, but it still has to
    // step over the first k entries to reach an offset.
    sqlite3_exec(db,
                 "CREATE TABLE rows(user INTEGER PRIMARY KEY, name TEXT, rating INTEGER, seq INTEGER, kinds INTEGER,"
                 " c1 INTEGER, c2 INTEGER, c3 INTEGER, c4 INTEGER);"
                 "CREATE INDEX rank ON rows(rating DESC, seq);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    std::mt19937 random(1150);
    for (u32 i = 0; i < kBoardRows; ++i) {
      // 100,000 rows share 50,000 possible ratings, so ties are common and the write order, seq in
      // the table, has to settle them the same way on both sides.
      const s64 rating = s64(random() % 50000);
      online::StatsView view;
      view.mView = 81;
      view.mRatingProperty = kBoardIds[5];
      view.mCount = 6;
      view.mProperties[0] = {kBoardIds[5], {online::kStatsInt64, rating, 0}};
      // Four bytes of 4: each of the four columns has kind 4. The SQLite row gets the same number
      // in its kinds field.
      view.mProperties[1] = {kBoardIds[0], {online::kStatsInt64, 0x04040404, 0}};
      for (u32 c = 0; c < 4; ++c) view.mProperties[2 + c] = {kBoardIds[1 + c], {online::kStatsInt64, s64(i + c), 0}};
      char name[16];
      std::snprintf(name, sizeof name, "p%u", i);
      store.write(i + 1, name, view);
      sqlite3_bind_int64(insert, 1, i + 1);
      // SQLITE_TRANSIENT makes SQLite take its own copy, as name is a buffer of this loop turn.
      sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, rating);
      sqlite3_bind_int64(insert, 4, i + 1);
      sqlite3_bind_int64(insert, 5, 0x04040404);
      for (u32 c = 0; c < 4; ++c) sqlite3_bind_int64(insert, 6 + int(c), i + c);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT user, name, rating, kinds, c1, c2, c3, c4 FROM rows ORDER BY rating DESC, seq "
                       "LIMIT 100 OFFSET ?",
                       -1, &select, nullptr);
  }
  ~BoardData() {
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
  // The SQLite rows at rank k + 1 into the same answer layout.
  void sqliteRead(u32 k, online::StatsRead* out) {
    sqlite3_bind_int(select, 1, int(k));
    out->mRowCount = 0;
    out->mTotal = kBoardRows;
    while (sqlite3_step(select) == SQLITE_ROW) {
      online::StatsRow& r = out->mRows[out->mRowCount];
      r.mUser = u64(sqlite3_column_int64(select, 0));
      // mRowCount is still the number of rows before this one: at k = 1000 the third row gets rank
      // 1003.
      r.mRank = k + 1 + out->mRowCount;
      r.mRating = sqlite3_column_int64(select, 2);
      std::memset(r.mName, 0, sizeof r.mName);
      // Copies one byte less than the field holds, so the zero set above always ends the name.
      std::strncpy(r.mName, reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), sizeof r.mName - 1);
      r.mColumnCount = 5;
      // Result columns 3 to 7: the kinds first, then c1 to c4, the layout the store's answer is
      // compared in.
      for (u32 c = 0; c < 5; ++c) r.mColumns[c] = {online::kStatsInt64, sqlite3_column_int64(select, 3 + int(c)), 0};
      ++out->mRowCount;
    }
    sqlite3_reset(select);
  }
};
BoardData& boardData() {
  static BoardData d;
  return d;
}

// Compares what identifies a row and its five integers. The totals are left out, as sqliteRead
// fills its own from a constant.
bool sameRows(const online::StatsRead& a, const online::StatsRead& b) {
  if (a.mRowCount != b.mRowCount) return false;
  for (u32 i = 0; i < a.mRowCount; ++i) {
    const online::StatsRow &x = a.mRows[i], &y = b.mRows[i];
    if (x.mUser != y.mUser || x.mRank != y.mRank || x.mRating != y.mRating || std::strcmp(x.mName, y.mName)) return false;
    for (u32 c = 0; c < 5; ++c)
      if (x.mColumns[c].mInteger != y.mColumns[c].mInteger) return false;
  }
  return true;
}

void BM_StatsRangeRead(benchmark::State& state) {
  BoardData& d = boardData();
  auto read = std::make_unique<online::StatsRead>();
  auto check = std::make_unique<online::StatsRead>();
  // All four offsets are checked before timing, each read from both sides; the store counts ranks
  // from 1, hence k + 1.
  for (u32 k : kOffsets) {
    d.store.readByRank(k + 1, kRankRows, d.query, read.get());
    d.sqliteRead(k, check.get());
    if (!sameRows(*read, *check)) {
      state.SkipWithError("the store and SQLite give other rows");
      return;
    }
  }
  // One iteration is four reads, one per offset, here and in the SQLite benchmark, so the times
  // compare directly.
  for (auto _ : state)
    for (u32 k : kOffsets) {
      d.store.readByRank(k + 1, kRankRows, d.query, read.get());
      benchmark::DoNotOptimize(read->mRows[99].mRating);
    }
}

void BM_StatsRangeReadSqlite(benchmark::State& state) {
  // Fetched before the loop, so filling the board is not timed even when this benchmark runs
  // alone.
  BoardData& d = boardData();
  auto read = std::make_unique<online::StatsRead>();
  for (auto _ : state)
    for (u32 k : kOffsets) {
      d.sqliteRead(k, read.get());
      benchmark::DoNotOptimize(read->mRows[99].mRating);
    }
}

BENCHMARK(BM_RankingConversion);
BENCHMARK(BM_RankingConversionPlainLoop);
BENCHMARK(BM_StatsRangeRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatsRangeReadSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_RankingConversion", "BM_RankingConversionPlainLoop", 0.5,
        "score list of 100 rows x 16 columns and 5 update records vs a plain copying loop"},
       {"BM_StatsRangeRead", "BM_StatsRangeReadSqlite", 0.8,
        "100 rows at ranks 1, 1001, 20001, 99001 of a 100,000-row board vs a prepared SQLite statement"}},
      {{"BM_RankingConversion", "allocs", 0, "the conversions allocate nothing"}});
}
