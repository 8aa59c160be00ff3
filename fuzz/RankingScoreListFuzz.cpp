// Fuzz target: a statistics answer as the ranking service converts it into
// the score list. Whatever the counts, names and kinds say, no entry beyond
// the list's 100 is written, every name ends inside its field and no row
// keeps more than 16 columns.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/FuzzRanking.h"
#include "network/services/NetworkRankingLive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NetworkRanking ranking;
  auto read = std::make_unique<online::StatsRead>();
  if (!fuzzranking::read(data, size, &ranking, read.get())) return 0;
  auto list = std::make_unique<NetworkRankingScoreList>();
  NetworkRankingLive::convertStatsResultsToScoreList(*ranking.getBoard(0), *read, list.get());
  if (list->mCount > NetworkRankingScoreList::kEntryMax) __builtin_trap();
  for (u32 i = 0; i < list->mCount; ++i) {
    const NetworkRankingScore& e = list->mEntries[i];
    if (e.mColumnCount > NetworkRankingUpdater::kColumnMax) __builtin_trap();
    if (!std::memchr(e.mName, 0, sizeof e.mName) || !std::memchr(e.mLongName, 0, sizeof e.mLongName)) __builtin_trap();
  }
  return 0;
}
