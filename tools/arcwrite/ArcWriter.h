// Writer of "ARC" and "ARCS" archives for tests, benchmarks and the demo tree:
// each entry deflated as one zlib stream (level 6, window 15, memory level 8).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

class ArcWriter {
public:
  struct Item {
    std::string path;
    u32 classId = 0;
    u32 qualityBias = 2;
    std::vector<u8> data;          // uncompressed contents
    std::vector<u8> compressed;    // filled by add, or given by addRaw
    u32 size = 0;                  // uncompressed size written in the entry
  };

  // Adds an entry whose data is compressed here.
  void add(const std::string& path, u32 classId, const void* data, size_t size, u32 qualityBias = 2);
  // Adds an entry with its stored bytes and size word given as they are, so
  // tests can write corrupt or inconsistent entries.
  void addRaw(const std::string& path, u32 classId, std::vector<u8> compressed, u32 size, u32 qualityBias = 2);

  std::vector<Item>& items() { return mItems; }
  // The whole archive: header, entry table, then each entry's data in order.
  std::vector<u8> build() const;
  bool write(const std::string& file) const;

  static std::vector<u8> buildKeys(const std::vector<u64>& keys);
  static std::vector<u8> deflateData(const void* data, size_t size);
  // The cache key of a path and class id: hash of the lower-cased path low,
  // class id high.
  static u64 makeKey(const std::string& path, u32 classId);
  static u32 classIdOf(const char* className);
  static bool writeFile(const std::string& file, const std::vector<u8>& bytes);

private:
  std::vector<Item> mItems;
};
