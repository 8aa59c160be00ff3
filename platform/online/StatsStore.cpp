// Leaderboard views in memory.
#include "platform/online/StatsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace online {

namespace {
// Keeps leaderboard rows in memory, ranks them, and copies each written row to an SQLite file when
// one is open. A view holds its rows by user and an order index whose keys come from rating, write
// number and user; the two must agree, so a row leaves the index before its key changes and
// returns afterwards. Opening a file fills both from its rows, writing updates both and then the
// file, and the reads use memory alone.
s64 statsInteger(const StatsValue& v) { return v.mType == kStatsDouble ? s64(v.mReal) : v.mInteger; }

// A row's values in the file: per value its id (4 bytes), type (1) and 8
// bytes, little-endian; at most this many values.
constexpr u32 kStoredValueBytes = 13;
// 64 values of 13 bytes make a blob of at most 832 bytes, the limit kept both when loading and
// when storing.
constexpr u32 kStoredValueMax = 64;
}  // namespace

struct StatsStore::Db {
  sqlite3* mpDb = nullptr;
  sqlite3_stmt* mpPut = nullptr;
  ~Db() {
    // The statement goes first, as sqlite3_close refuses a connection that still has statements.
    // Both calls accept null, so a half-opened Db can be destroyed too.
    sqlite3_finalize(mpPut);
    sqlite3_close(mpDb);
  }
};

// Defined here rather than in the header because unique_ptr needs the complete Db to destroy it.
StatsStore::StatsStore() = default;
StatsStore::~StatsStore() = default;

bool StatsStore::open(const std::string& path, std::string* error) {
  // The old file is let go before the new one is tried. If opening then fails, the rows in memory
  // stay but later writes are not stored.
  mpDb.reset();
  // Made by us, for us only: the file holds who played what.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  ::close(fd);
  // Local until the load is done, so each early return below closes the connection and leaves mpDb
  // null.
  auto db = std::make_unique<Db>();
  // A write-ahead log synced at checkpoints: a row written just before a
  // crash may be lost, the file never broken.
  const char* schema =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS rows(view INTEGER, user INTEGER, name TEXT, rating INTEGER, seq INTEGER,"
      " games INTEGER, mean REAL, squares REAL, vals BLOB, PRIMARY KEY(view, user));";
  // SQLite is not asked to create the file: it already exists with the mode given above.
  if (sqlite3_open_v2(path.c_str(), &db->mpDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK ||
      sqlite3_exec(db->mpDb, schema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db->mpDb, "INSERT OR REPLACE INTO rows VALUES(?,?,?,?,?,?,?,?,?)", -1, &db->mpPut,
                         nullptr) != SQLITE_OK) {
    if (error) *error = path + ": " + (db->mpDb ? sqlite3_errmsg(db->mpDb) : "cannot open");
    return false;
  }
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db->mpDb, "SELECT view, user, name, rating, seq, games, mean, squares, vals FROM rows", -1,
                         &all, nullptr) != SQLITE_OK) {
    if (error) *error = path + ": " + sqlite3_errmsg(db->mpDb);
    return false;
  }
  // The file has proved usable; from here its rows replace those in memory.
  mViews.clear();
  mWrites = 0;
  while (sqlite3_step(all) == SQLITE_ROW) {
    const s64 view = sqlite3_column_int64(all, 0);
    const s64 games = sqlite3_column_int64(all, 5);
    const s64 seq = sqlite3_column_int64(all, 4);
    const void* vals = sqlite3_column_blob(all, 8);
    // Asked after the blob pointer, so it is the length of that same blob. An empty blob comes
    // back as null with length 0 and is accepted; 26 bytes are two values, and 27 drop the row.
    const int valBytes = sqlite3_column_bytes(all, 8);
    const unsigned char* name = sqlite3_column_text(all, 2);
    // Nothing in the file is trusted: a row out of our own form is left out.
    if (view < 0 || view > 0xFFFFFFFFll || games < 0 || games > 0xFFFFFFFFll || seq < 0 ||
        valBytes % kStoredValueBytes || u32(valBytes) > kStoredValueBytes * kStoredValueMax || (valBytes && !vals))
      continue;
    Row row;
    // SQLite integers are signed; the casts here and in store keep all 64 bits of the id.
    row.mUser = u64(sqlite3_column_int64(all, 1));
    row.mName = name ? std::string(reinterpret_cast<const char*>(name)).substr(0, kStatsNameBytes - 1) : "";
    row.mRating = sqlite3_column_int64(all, 3);
    row.mWrite = u64(seq);
    row.mGames = u32(games);
    row.mMean = sqlite3_column_double(all, 6);
    row.mSquares = sqlite3_column_double(all, 7);
    // A negative or non-finite sum would turn the square root for sigma into NaN, and the rating
    // with it.
    bool ok = std::isfinite(row.mMean) && std::isfinite(row.mSquares) && row.mSquares >= 0;
    const u8* p = static_cast<const u8*>(vals);
    // The third value starts at byte 26: its id at 26 to 29, its type at 30, its number at 31 to
    // 38. One unknown type drops the whole row.
    for (int at = 0; ok && at < valBytes; at += int(kStoredValueBytes)) {
      u32 id = 0;
      StatsValue v;
      std::memcpy(&id, p + at, 4);
      v.mType = p[at + 4];
      if (v.mType > kStatsDouble) ok = false;
      if (v.mType == kStatsDouble) std::memcpy(&v.mReal, p + at + 5, 8);
      else std::memcpy(&v.mInteger, p + at + 5, 8);
      row.mValues[id] = v;
    }
    if (!ok) continue;
    View& v = mViews[u32(view)];
    // The first row of a user wins. Adding a second key would leave the index with two entries for
    // one row.
    if (v.mRows.count(row.mUser)) continue;
    // Numbering goes on from the highest write loaded, so new writes come after the loaded ones in
    // a tie.
    mWrites = std::max(mWrites, row.mWrite);
    // The key is taken before the row is moved from on the next line.
    v.mOrder.insert(keyOf(row));
    v.mRows[row.mUser] = std::move(row);
  }
  sqlite3_finalize(all);
  mpDb = std::move(db);
  return true;
}

void StatsStore::store(u32 view, const Row& row) {
  if (!mpDb) return;
  std::vector<u8> vals;
  for (const auto& [id, v] : row.mValues) {
    // The map is sorted by id, so the values with the lowest ids would be the ones kept.
    if (vals.size() >= kStoredValueBytes * kStoredValueMax) break;
    u8 bytes[kStoredValueBytes];
    std::memcpy(bytes, &id, 4);
    bytes[4] = v.mType;
    if (v.mType == kStatsDouble) std::memcpy(bytes + 5, &v.mReal, 8);
    else std::memcpy(bytes + 5, &v.mInteger, 8);
    vals.insert(vals.end(), bytes, bytes + kStoredValueBytes);
  }
  sqlite3_stmt* put = mpDb->mpPut;
  // Parameters count from 1, while the columns read in open count from 0.
  sqlite3_bind_int64(put, 1, view);
  sqlite3_bind_int64(put, 2, s64(row.mUser));
  sqlite3_bind_text(put, 3, row.mName.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(put, 4, row.mRating);
  sqlite3_bind_int64(put, 5, s64(row.mWrite));
  sqlite3_bind_int64(put, 6, row.mGames);
  sqlite3_bind_double(put, 7, row.mMean);
  sqlite3_bind_double(put, 8, row.mSquares);
  // SQLITE_TRANSIENT makes SQLite take its own copy, as vals is gone when this returns while the
  // binding stays.
  sqlite3_bind_blob(put, 9, vals.data(), int(vals.size()), SQLITE_TRANSIENT);
  sqlite3_step(put);
  // Makes the statement ready for the next row; all nine parameters are bound anew each time.
  sqlite3_reset(put);
}

void StatsStore::write(u64 user, const std::string& name, const StatsView& view) {
  View& v = mViews[view.mView];
  // Asked before the next line creates a missing row, which has no key in the index to remove.
  const bool known = v.mRows.count(user) != 0;
  Row& row = v.mRows[user];
  // Must come before any change to the row: the entry is found by the key made from the old rating
  // and write number.
  if (known) v.mOrder.erase(keyOf(row));
  // Once the row is changed (on every way out): back into the order, and
  // into the file.
  struct Reorder {
    StatsStore& mStore;
    u32 mViewId;
    View& mView;
    Row& mRow;
    ~Reorder() {
      mView.mOrder.insert(keyOf(mRow));
      mStore.store(mViewId, mRow);
    }
  } reorder{*this, view.mView, v, row};
  row.mUser = user;
  row.mName = name;
  // Each write renumbers the row, so repeating a score costs its place in a tie: A (write 1) and B
  // (write 2) both hold 500, A writes 500 again as write 3, and B now ranks first.
  row.mWrite = ++mWrites;
  const u32 count = std::min(view.mCount, kStatsPropertyMax);
  // A row keeps at most the values its file record holds: a new id past that
  // is refused, so memory and the file never disagree.
  for (u32 i = 0; i < count; ++i) {
    // An existing id is left alone by try_emplace, so its value is replaced below; a 65th id is
    // inserted and taken out again.
    const auto [at, added] = row.mValues.try_emplace(view.mProperties[i].mId, view.mProperties[i].mValue);
    if (!added) at->second = view.mProperties[i].mValue;
    else if (row.mValues.size() > kStoredValueMax) row.mValues.erase(at);
  }
  if (view.mView == kStatsSkillView) {
    // Welford's running mean and deviation of the relative scores.
    const auto score = row.mValues.find(kStatsRelativeScore);
    // Looked up in the row, not in this write: a write without the score counts the last one
    // again, or 0 if there has never been one.
    const f64 x = score == row.mValues.end() ? 0.0 : f64(statsInteger(score->second));
    ++row.mGames;
    const f64 delta = x - row.mMean;
    row.mMean += delta / f64(row.mGames);
    // One factor uses the old mean and one the new. Scores 10 then 20: the mean goes 10, 15 and
    // the squares 0, 50; sigma is sqrt(50 / 2) = 5 and the rating floor(15 - 15) = 0.
    row.mSquares += delta * (x - row.mMean);
    const f64 sigma = std::sqrt(row.mSquares / f64(row.mGames));
    row.mRating = s64(std::floor(row.mMean - 3.0 * sigma));
    return;
  }
  // Without the rating property in this write the row keeps its former rating; if it occurs twice,
  // the last one counts.
  for (u32 i = 0; i < count; ++i)
    if (view.mProperties[i].mId == view.mRatingProperty) row.mRating = statsInteger(view.mProperties[i].mValue);
}

void StatsStore::fill(const Row& row, u32 rank, const StatsQuery& query, StatsRow* out) {
  *out = StatsRow();
  out->mUser = row.mUser;
  out->mRank = rank;
  out->mRating = row.mRating;
  std::strncpy(out->mName, row.mName.c_str(), kStatsNameBytes - 1);
  out->mColumnCount = std::min(query.mColumnCount, kStatsColumnMax);
  // A row with no games has no spread; the test avoids dividing by zero.
  const f64 sigma = row.mGames ? std::sqrt(row.mSquares / f64(row.mGames)) : 0.0;
  for (u32 i = 0; i < out->mColumnCount; ++i) {
    StatsValue& v = out->mColumns[i];
    // The skill view picks its columns by code, the others by property id. A code or property that
    // is not found leaves the column at its default.
    if (query.mView == kStatsSkillView) {
      switch (query.mColumns[i]) {
      case kStatsSkill: v = {kStatsInt64, row.mRating, 0}; break;
      case kStatsGamesPlayed: v = {kStatsInt64, s64(row.mGames), 0}; break;
      case kStatsMu: v = {kStatsDouble, 0, row.mMean}; break;
      case kStatsSigma: v = {kStatsDouble, 0, sigma}; break;
      default: break;
      }
      continue;
    }
    const auto it = row.mValues.find(query.mProperties[i]);
    if (it != row.mValues.end()) v = it->second;
  }
}

void StatsStore::readByRank(u32 start, u32 count, const StatsQuery& query, StatsRead* out) const {
  out->mTotal = out->mRowCount = 0;
  const auto view = mViews.find(query.mView);
  if (view == mViews.end()) return;
  const View& v = view->second;
  // Set before the range check, so a start past the end still tells the caller how many rows there
  // are.
  out->mTotal = u32(v.mRows.size());
  // From ranks counted from 1 to positions counted from 0: start 11 with count 5 reads positions
  // 10 to 14, given out as ranks 11 to 15.
  const u32 first = start ? start - 1 : 0;
  if (first >= v.mOrder.size()) return;
  v.mOrder.forRange(first, std::min(count, kStatsRowMax), [&](const Key& key) {
    const u32 rank = first + out->mRowCount + 1;
    // at() throws on a missing user, so this relies on each key in the index having its row in the
    // map.
    fill(v.mRows.at(std::get<2>(key)), rank, query, &out->mRows[out->mRowCount++]);
  });
}

void StatsStore::readByUsers(u32 count, const u64* ids, const StatsQuery& query, StatsRead* out) const {
  out->mTotal = out->mRowCount = 0;
  const auto view = mViews.find(query.mView);
  if (view != mViews.end()) out->mTotal = u32(view->second.mRows.size());
  for (u32 k = 0; k < count && out->mRowCount < kStatsRowMax; ++k) {
    // Each id asked for gets a row in the order asked, up to kStatsRowMax; one without an entry in
    // the view carries only its id.
    StatsRow& r = out->mRows[out->mRowCount++];
    r = StatsRow();
    r.mUser = ids[k];
    if (view == mViews.end()) continue;
    const auto row = view->second.mRows.find(ids[k]);
    if (row == view->second.mRows.end()) continue;
    // rankOf counts from 0 and needs the exact key the row was inserted with.
    const u32 rank = view->second.mOrder.rankOf(keyOf(row->second)) + 1;
    fill(row->second, rank, query, &r);
  }
}

u32 StatsStore::total(u32 view) const {
  const auto it = mViews.find(view);
  return it == mViews.end() ? 0 : u32(it->second.mRows.size());
}

}  // namespace online
