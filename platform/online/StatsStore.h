// Leaderboard views kept in memory: one row per user and view, ranked by
// rating from the highest, a tie going to the row written first. The skill
// view keeps, per user, the games written, the running mean of the relative
// scores (mu) and their running standard deviation (sigma); its rating, the
// skill, is floor(mu - 3 sigma).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/online/Online.h"
#include "platform/online/RankIndex.h"

namespace online {

class StatsStore {
public:
  StatsStore();
  ~StatsStore();
  StatsStore(const StatsStore&) = delete;
  StatsStore& operator=(const StatsStore&) = delete;
  // Keeps the rows in the SQLite file `path` (made 0600 when missing): the
  // rows it holds are loaded, every write stored. A row the file holds in
  // a form this store does not write is left out. False (the store stays
  // in memory only, with `error` said) when the file cannot be opened.
  bool open(const std::string& path, std::string* error);
  void write(u64 user, const std::string& name, const StatsView& view);
  // Ranks from `start` (1 the first; 0 reads as 1), at most `count` rows
  // and never more than kStatsRowMax.
  void readByRank(u32 start, u32 count, const StatsQuery& query, StatsRead* out) const;
  void readByUsers(u32 count, const u64* ids, const StatsQuery& query, StatsRead* out) const;
  u32 total(u32 view) const;

private:
  struct Row {
    u64 mUser = 0;
    std::string mName;
    s64 mRating = 0;
    u64 mWrite = 0;  // the order of the row's latest write
    std::map<u32, StatsValue> mValues;
    u32 mGames = 0;
    f64 mMean = 0, mSquares = 0;
  };
  // The ranking order: rating from the highest, then the earlier write.
  using Key = RankIndex::Key;  // -rating, write, user
  struct View {
    std::map<u64, Row> mRows;
    RankIndex mOrder;
  };
  static Key keyOf(const Row& row) { return {-row.mRating, row.mWrite, row.mUser}; }
  static void fill(const Row& row, u32 rank, const StatsQuery& query, StatsRow* out);
  void store(u32 view, const Row& row);
  std::map<u32, View> mViews;
  u64 mWrites = 0;
  struct Db;
  std::unique_ptr<Db> mpDb;
};

}  // namespace online
