// The fuzz targets the replay program holds, by name (the table is written
// by the build from the registered targets).
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzReplayEntry {
  const char* mpName;
  int (*mpRun)(const uint8_t* data, size_t size);
};

extern const FuzzReplayEntry kFuzzReplays[];
extern const size_t kFuzzReplayCount;
