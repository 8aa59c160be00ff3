// A scripted ranking service holding one board, for the leaderboard
// screens' tests and benchmark.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/services/NetworkRanking.h"

namespace boardtest {

// A board of `mRows` rows, rank n named "p<n>"; the player's own row is
// rank `mOwn` (0: none). Each request answers in the next frame.
class BoardRanking : public NetworkRanking {
public:
  u32 mRows = 250, mOwn = 0;
  bool mbFail = false;
  std::vector<std::string> mCalls;
  u32 mPending = 0, mStart = 0, mCount = 0;
  void startRequest() override { later(1, "start"); }
  void endRequest() override { later(2, "end"); }
  bool getSelfUniqueId(NetworkUniqueId* out) override {
    const u64 id = 0xABCD;
    return out->importFrom(4, &id, sizeof id);
  }
  void readByRange(u32 board, u32 start, u32 count) override {
    mStart = start;
    mCount = count;
    later(8, "range " + std::to_string(board) + " " + std::to_string(start));
  }
  void readByUserIds(u32 board, const NetworkUniqueId*, u32) override {
    mStart = mOwn;
    mCount = mOwn ? 1 : 0;
    later(8, "me " + std::to_string(board));
  }
  void readByFriends(u32 board, u32) override {
    mStart = 1;
    mCount = 0;
    later(8, "friends " + std::to_string(board));
  }
  void move() override {
    if (!mPending) return;
    const u32 event = mPending;
    mPending = 0;
    if (event != 8) return raise(event, 0, 0, nullptr);
    if (mbFail) return raise(8, u32(-5), 0, nullptr);
    auto list = std::make_unique<NetworkRankingScoreList>();
    list->mTotal = mRows;
    // Rows come in reverse rank order: the screen sorts them.
    const u32 first = std::max(mStart, 1u);
    const u32 end = std::min(mStart + mCount, mRows + 1);
    list->mCount = end > first ? end - first : 0;
    for (u32 rank = first; rank < end; ++rank) {
      NetworkRankingScore& s = list->mEntries[end - 1 - rank];
      s.mRank = rank;
      s.mRating = 10000 - rank;
      std::snprintf(s.mName, sizeof s.mName, "p%u", rank);
      s.mColumnCount = 4;
      s.mColumn[0].set(NetworkRankingColumn::kInt32, rank == 3 ? 77 : rank % 48 + 1);  // 77: no such country
      s.mColumn[1].set(NetworkRankingColumn::kInt64, u64(rank) * 61'000);
      s.mColumn[3].set(NetworkRankingColumn::kInt32, rank == 4 ? 12 : rank % 10);  // 12: no such character
    }
    raise(8, 0, list->mCount, list.get());
  }
  void later(u32 event, std::string call) {
    mPending = event;
    mCalls.push_back(std::move(call));
  }
};

}  // namespace boardtest
