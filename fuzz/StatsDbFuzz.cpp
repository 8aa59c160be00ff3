// Fuzz target: the lobby's statistics file as it finds it at start. The
// bytes are written as stats.db and the store opens it: rows out of the
// store's own form are left out, and every view read back keeps its row
// and column limits.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "fuzz/FuzzLobbyStore.h"
#include "platform/online/StatsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzzlobbystore::scratchFolder();
  if (folder.empty()) __builtin_trap();
  const std::string path = folder + "/stats.db";
  for (const char* end : {"", "-wal", "-shm"}) ::unlink((path + end).c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) __builtin_trap();
  const bool written = std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  if (!written) __builtin_trap();
  {
    online::StatsStore store;
    if (store.open(path, nullptr)) {
      online::StatsQuery query;
      query.mColumnCount = online::kStatsColumnMax + 4;  // more than a row takes
      for (online::u32 i = 0; i < online::kStatsColumnMax; ++i) {
        query.mColumns[i] = online::u16(i);
        query.mProperties[i] = 0x20000000u + i;
      }
      auto read = std::make_unique<online::StatsRead>();
      for (online::u32 view : {0u, 1u, 42u, 81u, online::kStatsSkillView}) {
        query.mView = view;
        store.readByRank(0, 1000, query, read.get());
        if (read->mRowCount > online::kStatsRowMax || read->mRowCount > store.total(view)) __builtin_trap();
        for (online::u32 r = 0; r < read->mRowCount; ++r)
          if (read->mRows[r].mColumnCount > online::kStatsColumnMax || read->mRows[r].mRank != r + 1) __builtin_trap();
      }
    }
  }
  for (const char* end : {"", "-wal", "-shm"}) ::unlink((path + end).c_str());
  return 0;
}
