// Random request tables: a DNRS file built by hand from its layout, the
// version and count checks, and the write.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "sound/rSoundRandom.h"

namespace randomtest {

// Bytes go out lowest first, so 0x53524E44 is stored as 44 4E 52 53, which reads "DNRS" in the
// file.
void put(std::vector<u8>& out, u32 v) {
  for (u32 i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}

// Two records: key 7 draws 10 (60%) or 11 (40%) and forbids repeats; key 9 is simple.
std::vector<u8> handMade() {
  // The header is four words: magic, version 2, record count 2 and a last word of -1. Each record
  // then takes 4 bytes of key, 16 pairs of 8, one flag byte, 3 bytes of padding and a closing
  // word: 4 + 128 + 1 + 3 + 4 = 140.
  std::vector<u8> out;
  for (u32 w : {0x53524E44u, 2u, 2u, 0xFFFFFFFFu}) put(out, w);
  for (u32 key : {7u, 9u}) {
    put(out, key);
    for (u32 i = 0; i < 16; ++i) {
      // Unused pairs hold request -1 with weight 0.
      put(out, i < 2 ? 10 + i : 0xFFFFFFFFu);
      put(out, i == 0 ? 60 : i == 1 ? 40 : 0);
    }
    out.push_back(key == 9 ? 1 : 0);
    out.insert(out.end(), 3, 0);
    put(out, 0xFFFFFFFFu);
  }
  return out;
}

bool loadBytes(rSoundRandom& table, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return table.load(&stream);
}

std::vector<u8> saved(rSoundRandom& table) {
  ZeMemoryStream out;
  EXPECT_TRUE(table.save(&out));
  return writtenBytes(out);
}

TEST(SoundRandom, LoadsRecordsAndWritesTheSameBytes) {
  const std::vector<u8> bytes = handMade();
  ASSERT_EQ(bytes.size(), 16u + 2 * 140u);
  rSoundRandom table;
  ASSERT_TRUE(loadBytes(table, bytes));
  ASSERT_EQ(table.getRecordNum(), 2u);
  const sSoundN::RandomRecord& first = table.getRecords()[0];
  EXPECT_EQ(first.mKey, 7);
  EXPECT_EQ(first.mPairs[1].mRequestNo, 11);
  EXPECT_EQ(first.mPairs[1].mWeight, 40u);
  EXPECT_EQ(first.mbRepeat, 0);
  EXPECT_EQ(first.mLast, -1);
  EXPECT_EQ(saved(table), bytes);
  rSoundRandom empty;
  // An unloaded table still reports a successful save, but not even a header is written.
  EXPECT_TRUE(saved(empty).empty());
}

TEST(SoundRandom, RefusesOtherVersionsAndCountsPastTheFile) {
  struct Case {
    u32 at, value;
  } cases[] = {{0, 0x53524E45}, {4, 1}, {4, 3}, {8, 3}, {8, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    std::vector<u8> bytes = handMade();
    // Offset 0 is the magic, 4 the version and 8 the record count. A count of 3 needs 16 + 3 * 140
    // = 436 bytes, while the file has 296.
    std::memcpy(&bytes[c.at], &c.value, 4);
    rSoundRandom table;
    EXPECT_FALSE(loadBytes(table, bytes)) << c.at << " " << c.value;
    // A refused load must leave no records behind, whichever check failed.
    EXPECT_EQ(table.getRecordNum(), 0u);
  }
}

}  // namespace randomtest
