// The lobby's search over 10,000 published sessions, 10,000 seeded queries
// (a game mode, a map, a count of users), beside SQLite: an in-memory table
// of the same sessions indexed on the same two properties, asked for the
// first 32 rows in publish order with enough open public slots. Both give
// the same rows for every query, checked before timing.
#include <benchmark/benchmark.h>

#include <random>
#include <sqlite3.h>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "platform/online/lobby/LobbyServer.h"

namespace {

using os::u32;
using os::u64;
using os::u8;
using online::lobby::Property;
using online::lobby::SessionRow;
using online::lobby::Writer;
// 8 modes times 16 maps give 128 pairs, so about 78 sessions share each pair. With one user asked
// for, more than 32 of them usually have room and the row limit cuts the answer; with four, fewer
// do and the whole group is walked.
constexpr u32 kLobbySessions = 10000;
constexpr u32 kLobbyQueries = 10000;
constexpr u32 kModeProperty = 0x10000001u, kMapProperty = 0x10000002u;

struct LobbySession {
  u32 mode, map, maxPublic, filledPublic;
};
struct LobbyQuery {
  u32 mode, map, users;
};

struct LobbyBenchData {
  std::vector<LobbySession> sessions;
  std::vector<LobbyQuery> queries;
  LobbyBenchData() {
    // The fixed seed gives the same sessions and queries in every run. Each draw is its own
    // statement, which fixes the order in which the numbers are taken.
    std::mt19937 random(113);
    for (u32 i = 0; i < kLobbySessions; ++i) {
      const u32 mode = random() % 8;
      const u32 map = random() % 16;
      const u32 maxPublic = 2 + random() % 7;
      // From 0 to maxPublic, so a full session can occur and maxPublic - filledPublic never wraps
      // below zero.
      const u32 filledPublic = random() % (maxPublic + 1);
      sessions.push_back({mode, map, maxPublic, filledPublic});
    }
    for (u32 i = 0; i < kLobbyQueries; ++i) {
      const u32 mode = random() % 8;
      const u32 map = random() % 16;
      const u32 users = 1 + random() % 4;
      queries.push_back({mode, map, users});
    }
  }
};
const LobbyBenchData& lobbyData() {
  static const LobbyBenchData d;
  return d;
}

// Byte i of v with the highest first: for v = 10000 (0x2710), i = 2 gives 0x27 and i = 3 gives
// 0x10. i must stay within 0 to 3.
u8 u32Bytes(u32 v, u32 i) { return u8(v >> (24 - 8 * i)); }

struct OurLobby {
  u8 secret[64] = {1};
  online::lobby::Server server{secret};
  std::vector<u32> rows;
  OurLobby() {
    const auto& d = lobbyData();
    for (u32 i = 0; i < d.sessions.size(); ++i) {
      const LobbySession& s = d.sessions[i];
      SessionRow r;
      r.mInfo[0] = 0x80;
      // The session's number goes into bytes 4 to 7, highest byte first. run() puts it together
      // again from there, which is what makes a found row comparable with SQLite's seq.
      for (u32 k = 0; k < 4; ++k) r.mInfo[4 + k] = u32Bytes(i, k);
      r.mMaxPublic = s.maxPublic;
      r.mFilledPublic = s.filledPublic;
      r.mProperties = {{kModeProperty, Writer().u32v(s.mode).mBytes}, {kMapProperty, Writer().u32v(s.map).mBytes}};
      // Four sessions in a row share the first argument: 0 to 3 get 1, and 9996 to 9999 get 2500.
      // The row is moved in, so r is built anew each turn.
      server.addPublished(1 + i / 4, std::move(r));
    }
  }
  // The session numbers of every query's rows, one after the other.
  u64 run(std::vector<u32>* out) {
    // Both vectors live outside the query loop, and the property ids are set once; only the two
    // values change per query. The total counts on search leaving just this query's rows in found.
    std::vector<const SessionRow*> found;
    std::vector<Property> match(2);
    match[0].mId = kModeProperty;
    match[1].mId = kMapProperty;
    u64 total = 0;
    for (const LobbyQuery& q : lobbyData().queries) {
      match[0].mValue = Writer().u32v(q.mode).mBytes;
      match[1].mValue = Writer().u32v(q.map).mBytes;
      server.search(q.users, match, &found);
      total += found.size();
      // The timed runs pass null and only count rows; the numbers are put together for the
      // comparison alone.
      if (out)
        for (const SessionRow* r : found)
          out->push_back(u32(r->mInfo[4]) << 24 | u32(r->mInfo[5]) << 16 | u32(r->mInfo[6]) << 8 | r->mInfo[7]);
    }
    return total;
  }
};

struct SqliteLobby {
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  SqliteLobby() {
    sqlite3_open(":memory:", &db);
    // With mode and map fixed, the index entries already lie in seq order, so the query needs no
    // sort and can stop at its limit. The open count is not in the index and is read from the
    // table row.
    sqlite3_exec(db,
                 "CREATE TABLE sessions(seq INTEGER PRIMARY KEY, mode INTEGER, map INTEGER, open INTEGER);"
                 "CREATE INDEX by_properties ON sessions(mode, map, seq);",
                 nullptr, nullptr, nullptr);
    // One transaction around all inserts; otherwise each would be committed by itself.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO sessions VALUES(?, ?, ?, ?)", -1, &insert, nullptr);
    const auto& d = lobbyData();
    for (u32 i = 0; i < d.sessions.size(); ++i) {
      sqlite3_bind_int(insert, 1, int(i));
      sqlite3_bind_int(insert, 2, int(d.sessions[i].mode));
      sqlite3_bind_int(insert, 3, int(d.sessions[i].map));
      sqlite3_bind_int(insert, 4, int(d.sessions[i].maxPublic - d.sessions[i].filledPublic));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT seq FROM sessions WHERE mode = ? AND map = ? AND open >= ? ORDER BY seq LIMIT 32", -1,
                       &query, nullptr);
  }
  ~SqliteLobby() {
    // The statement has to go first, as sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(query);
    sqlite3_close(db);
  }
  u64 run(std::vector<u32>* out) {
    u64 total = 0;
    for (const LobbyQuery& q : lobbyData().queries) {
      sqlite3_bind_int(query, 1, int(q.mode));
      sqlite3_bind_int(query, 2, int(q.map));
      sqlite3_bind_int(query, 3, int(q.users));
      while (sqlite3_step(query) == SQLITE_ROW) {
        ++total;
        if (out) out->push_back(u32(sqlite3_column_int(query, 0)));
      }
      // A statement that has been stepped takes no new bindings until it is reset.
      sqlite3_reset(query);
    }
    return total;
  }
};

bool lobbySameRows() {
  // The lambda runs once per process, so whichever benchmark comes first pays for the comparison
  // and the other reuses its result.
  static const bool same = [] {
    OurLobby ours;
    SqliteLobby reference;
    std::vector<u32> a, b;
    ours.run(&a);
    reference.run(&b);
    // Two empty lists would be equal too, so at least one row is required. Order counts as well as
    // content.
    return a == b && !a.empty();
  }();
  return same;
}

void BM_LobbySearch(benchmark::State& state) {
  if (!lobbySameRows()) return state.SkipWithError("the lobby and SQLite gave different rows");
  OurLobby ours;
  u64 rows = 0;
  for (auto _ : state) rows += ours.run(nullptr);
  benchmark::DoNotOptimize(rows);
  // One iteration is a pass over all the queries, so the item rate is queries per second.
  state.SetItemsProcessed(state.iterations() * kLobbyQueries);
}

void BM_SqliteSearch(benchmark::State& state) {
  if (!lobbySameRows()) return state.SkipWithError("the lobby and SQLite gave different rows");
  SqliteLobby reference;
  u64 rows = 0;
  for (auto _ : state) rows += reference.run(nullptr);
  benchmark::DoNotOptimize(rows);
  state.SetItemsProcessed(state.iterations() * kLobbyQueries);
}

BENCHMARK(BM_LobbySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({{"BM_LobbySearch", "BM_SqliteSearch", 1.0,
                                   "lobby search, 10,000 sessions, 10,000 queries"}});
}
