// The statistics answers the ranking fuzz target reads, as bytes: a board
// head (skill flag, rating and kinds positions, id count), then the total,
// the row count and rows of user, rank, rating, 16 name bytes, column count
// and 16 columns of a type byte and 8 value bytes, little-endian. The row
// count is written as the service gave it; the rows stop where the bytes do.
#pragma once

#include <cstring>
#include <vector>

#include "network/services/NetworkRanking.h"
#include "platform/online/Online.h"

namespace fuzzranking {

constexpr u32 kHeadBytes = 4 + 8;
constexpr u32 kRowBytes = 8 + 4 + 8 + online::kStatsNameBytes + 4 + online::kStatsColumnMax * 9;

inline void put(std::vector<u8>& out, const void* p, u32 n) {
  out.insert(out.end(), static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
}

inline std::vector<u8> write(u8 skill, u8 ratingPos, u8 kindsPos, u8 ids, const online::StatsRead& read) {
  std::vector<u8> out{skill, ratingPos, kindsPos, ids};
  put(out, &read.mTotal, 4);
  put(out, &read.mRowCount, 4);
  for (u32 i = 0; i < read.mRowCount && i < online::kStatsRowMax; ++i) {
    const online::StatsRow& r = read.mRows[i];
    put(out, &r.mUser, 8);
    put(out, &r.mRank, 4);
    put(out, &r.mRating, 8);
    put(out, r.mName, online::kStatsNameBytes);
    put(out, &r.mColumnCount, 4);
    for (const online::StatsValue& v : r.mColumns) {
      out.push_back(v.mType);
      if (v.mType == online::kStatsDouble) put(out, &v.mReal, 8);
      else put(out, &v.mInteger, 8);
    }
  }
  return out;
}

// The board the head names (mapped as the game maps boards) and the rows.
inline bool read(const u8* data, size_t size, NetworkRanking* ranking, online::StatsRead* out) {
  if (size < kHeadBytes) return false;
  static constexpr u32 kIds[10] = {0x2000000A, 0x2000000C, 0x20000011, 0x20000012, 0x20000013,
                                   0x20000014, 0x2000000B, 0x20000015, 0x20000016, 0x20000017};
  if (data[0] & 1) ranking->mapBoardTrueSkill(0, NetworkRanking::kSkillView);
  else if (!ranking->mapBoard(0, 81, data[1] % 11, data[2] % 11, data[3] % 11, kIds)) return false;
  std::memcpy(&out->mTotal, data + 4, 4);
  std::memcpy(&out->mRowCount, data + 8, 4);
  const u8* p = data + kHeadBytes;
  size_t left = size - kHeadBytes;
  for (u32 i = 0; i < online::kStatsRowMax && left >= kRowBytes; ++i, p += kRowBytes, left -= kRowBytes) {
    online::StatsRow& r = out->mRows[i];
    std::memcpy(&r.mUser, p, 8);
    std::memcpy(&r.mRank, p + 8, 4);
    std::memcpy(&r.mRating, p + 12, 8);
    std::memcpy(r.mName, p + 20, online::kStatsNameBytes);
    std::memcpy(&r.mColumnCount, p + 20 + online::kStatsNameBytes, 4);
    const u8* c = p + 24 + online::kStatsNameBytes;
    for (online::StatsValue& v : r.mColumns) {
      v.mType = c[0];
      std::memcpy(&v.mInteger, c + 1, 8);
      std::memcpy(&v.mReal, c + 1, 8);
      c += 9;
    }
  }
  return true;
}

}  // namespace fuzzranking
