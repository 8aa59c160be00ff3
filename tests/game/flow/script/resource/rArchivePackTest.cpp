// Archive pack indexes: the file read against hand-written bytes, the checks
// of its entries and member lists, and the search for the largest fitting pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/resource/rArchivePack.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace archivepacktest {

constexpr u32 kA = 0xA1, kB = 0xB2, kC = 0xC3;

TEST(ArchivePack, HandWrittenBytesReadAndOurWriterWritesThem) {
  // "APK\0", version 1, two packs: 5 with {a}, 9 with {b, c}, lists after the entries.
  const std::vector<u8> bytes = {
      'A',  'P', 'K', 0, 1,    0, 2, 0,                 // header
      5,    0,   1,   0, 24,   0, 0, 0,                 // pack 5: 1 member at 24
      9,    0,   2,   0, 28,   0, 0, 0,                 // pack 9: 2 members at 28
      0xA1, 0,   0,   0, 0xB2, 0, 0, 0, 0xC3, 0, 0, 0,  // members
  };
  EXPECT_EQ(gameformats::archivePack({{5, {kA}}, {9, {kB, kC}}}), bytes);
  rArchivePack index;
  ASSERT_TRUE(loadBytes(index, bytes));
  ASSERT_EQ(index.getPackNum(), 2u);
  const rArchivePack::Pack* pack = index.getPack(1);
  EXPECT_EQ(pack->getNo(), 9);
  EXPECT_EQ(pack->getMemberNum(), 2);
  EXPECT_EQ(pack->getMember(0), kB);
  EXPECT_EQ(pack->getMember(1), kC);
  EXPECT_EQ(pack->getMember(2), 0u);
  EXPECT_EQ(index.getPack(2), nullptr);
  ZeMemoryStream out;
  EXPECT_FALSE(index.save(&out));
}

TEST(ArchivePack, BadFilesAreRefused) {
  const std::vector<u8> good = gameformats::archivePack({{1, {kA, kB}}});  // list at 16, 8 bytes
  struct Case {
    const char* mWhat;
    u32 mAt;
    u8 mByte;
    size_t mSize;  // 0: the whole file
  };
  const Case cases[] = {
      {"magic", 2, 'X', 0},
      {"version 2", 4, 2, 0},
      {"count past the entries", 6, 3, 0},
      {"list past the end", 12, 17, 0},
      {"member count past the end", 10, 3, 0},
      {"short header", 0, 'A', 6},
      {"short list", 0, 'A', 20},
      {"empty", 0, 'A', 1},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes = good;
    bytes[c.mAt] = c.mByte;
    if (c.mSize) bytes.resize(c.mSize == 1 ? 0 : c.mSize);
    rArchivePack index;
    EXPECT_FALSE(loadBytes(index, bytes)) << c.mWhat;
    EXPECT_EQ(index.getPackNum(), 0u) << c.mWhat;
  }
  std::vector<u8> huge = good;
  huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;  // offset + 4m wraps in 32 bits
  rArchivePack index;
  EXPECT_FALSE(loadBytes(index, huge));
}

TEST(ArchivePack, FindPackAnswersTheLargestFullyListedPack) {
  rArchivePack index;
  const u32 list[] = {kA, kB, kC};
  EXPECT_EQ(index.findPack(list, 3), nullptr) << "nothing loaded";
  ASSERT_TRUE(loadBytes(index, gameformats::archivePack({})));
  EXPECT_EQ(index.findPack(list, 3), nullptr) << "count 0 loads and finds nothing";

  ASSERT_TRUE(loadBytes(
      index, gameformats::archivePack(
                 {{7, {}}, {1, {kA, kB}}, {2, {kA, kB, kC}}, {3, {kB, kA}}, {4, {kC, kA}}, {5, {0}}})));
  struct Case {
    std::vector<u32> mList;
    s32 mPack;  // -1: none
  };
  const Case cases[] = {
      {{kA, kB, kC}, 2}, {{kB, kA}, 1},  // 1 and 3 tie: the earlier
      {{kA, kC}, 4},     {{kC}, -1},     // pack 4 starts with c but needs a
      {{kA}, -1},                        // pack 4's a is listed, its first member c is not
      {{kB, kC}, -1},  // pack 3's first member b is there, a is not; pack 2's first a is missing
      {{0, kB}, -1},   // a listed 0 never matches pack 5's member 0
      {{}, -1},
  };
  for (const Case& c : cases) {
    const rArchivePack::Pack* pack = index.findPack(c.mList.data(), u32(c.mList.size()));
    EXPECT_EQ(pack ? s32(pack->getNo()) : -1, c.mPack) << c.mList.size() << " hashes";
  }
}

// Long lists whose hashes share their low bits (and repeat) against a walk
// of each list: the search's table of wanted hashes finds the same pack.
TEST(ArchivePack, FindPackOverLongListsOfAlikeHashesAgreesWithAWalkOfTheList) {
  std::vector<gameformats::PackEntry> packs;
  for (u32 p = 0; p < 40; ++p) {
    std::vector<u32> members;
    for (u32 m = 0; m <= p % 9; ++m) members.push_back(((p * 7 + m * 3) % 50 + 1) << 12);
    packs.push_back({u16(p), members});
  }
  rArchivePack index;
  ASSERT_TRUE(loadBytes(index, gameformats::archivePack(packs)));
  for (u32 listed = 1; listed <= 50; listed += 7) {
    std::vector<u32> list;
    for (u32 h = 1; h <= listed; ++h) list.push_back(h << 12);
    list.push_back(list.front());  // a repeat
    list.push_back(0);             // a taken hash
    s32 want = -1;
    size_t best = 0;
    for (const gameformats::PackEntry& pack : packs) {
      bool all = !pack.mMembers.empty();
      for (u32 member : pack.mMembers) all = all && std::find(list.begin(), list.end(), member) != list.end();
      if (all && pack.mMembers.size() > best) best = pack.mMembers.size(), want = s32(pack.mNo);
    }
    const rArchivePack::Pack* found = index.findPack(list.data(), u32(list.size()));
    EXPECT_EQ(found ? s32(found->getNo()) : -1, want) << listed << " hashes listed";
  }
}

}  // namespace archivepacktest
