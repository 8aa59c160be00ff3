// Texture pattern animations: the block's areas and their pointers, the
// size and count checks, the sequence checks, save of what was loaded (one
// case against the independent script's bytes), and the 16-bit limit of the
// pattern-list count.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "effect/resource/rEffectAnimation.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

// 3 patterns, 5 sequences, 6 entries, 1 pattern list: areas 48, 20 -> 32,
// 24 -> 32 and 16, written by hand.
std::vector<u8> efaHandFile() {
  // After the magic and the version 0x20051116 come the counts: 3 patterns, 6 entries, 5
  // sequences, 1 pattern list. The entry count stands before the sequence count, the reverse of
  // the order of their areas in the block.
  std::vector<u8> f = {0x45, 0x46, 0x41, 0x00, 0x16, 0x11, 0x05, 0x20, 3, 0, 6, 0, 5, 0, 1, 0};
  // Each pattern is 16 bytes of little-endian values. Its left edge is 16 * i and its top is 8 *
  // i, so pattern 2 starts at (32, 16); the texture group alternates 0, 1, 0.
  for (u8 i = 0; i < 3; ++i) {
    const u8 p[16] = {u8(16 * i), 0, u8(8 * i), 0, 16, 0, 8, 0, 8, 0, 4, 0, u8(i % 2), 0, 0, 0};
    f.insert(f.end(), p, p + 16);
  }
  // Five 32-bit start indexes, 0, 1, 2, 3 and 5, take 20 bytes, and the zeros after them pad the
  // area to 32. Sequence 4 starts at the last entry, 5.
  const u8 table[32] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5};
  f.insert(f.end(), table, table + 32);
  // Six entries of 4 bytes: a 16-bit pattern number, a flag byte and a jump byte. In entry 2 the
  // flag byte 0x44 holds the frame count 4 and the forward-jump bit, and the last byte is the jump
  // of 1.
  const u8 data[32] = {0, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0x44, 1, 0, 0, 1, 0, 1, 0, 5, 0, 2, 0, 0x86, 0};
  f.insert(f.end(), data, data + 32);
  // The first word is stored as 0x3F000000, the bits of the float 0.5. The test compares it as an
  // integer, so it checks the stored bits.
  const u8 list[16] = {0, 0, 0, 0x3F, 0, 0, 0, 0, 2, 0, 4, 0, 32, 0, 0, 0};
  f.insert(f.end(), list, list + 16);
  return f;
}

TEST(EffectAnimation, AHandWrittenFileLoadsItsAreasAndSavesBackAsRead) {
  const std::vector<u8> file = efaHandFile();
  // The 16-byte header and areas of 48, 32, 32 and 16 bytes make 144, which leaves a block of 128.
  ASSERT_EQ(file.size(), 144u);
  EXPECT_EQ(file, effecttest::layoutCase("case.efa")) << "the independent script writes the same bytes";
  rEffectAnimation anim;
  ASSERT_TRUE(effecttest::loadBytes(anim, file));
  EXPECT_EQ(anim.getDataSize(), 128u);
  EXPECT_EQ(anim.mPatNum, 3u);
  EXPECT_EQ(anim.mSeqNum, 5u);
  EXPECT_EQ(anim.mSeqDataNum, 6u);
  EXPECT_EQ(anim.mPatListNum, 1u);
  ASSERT_NE(anim.getPattern(2), nullptr);
  EXPECT_EQ(anim.getPattern(2)->mLeft, 32);
  EXPECT_EQ(anim.getPattern(2)->mTop, 16);
  EXPECT_EQ(anim.getPattern(1)->mTexGroup, 1u);
  EXPECT_EQ(anim.getPattern(3), nullptr);
  EXPECT_EQ(anim.getSeqStart(4), 5u);
  // Sequence 2 starts at entry 2: frames 4, forward jump of 1.
  const rEffectAnimation::SeqData* e = anim.getSeqData(2, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mPatNo, 2u);
  EXPECT_EQ(e->mFlags & rEffectAnimation::SeqData::kFrameMask, 4u);
  EXPECT_TRUE(e->mFlags & rEffectAnimation::SeqData::kJumpForward);
  EXPECT_EQ(e->mJump, 1u);
  // Sequence 4 starts at entry 5, so its step 1 would be entry 6, equal to the entry count and
  // thus out of range.
  EXPECT_EQ(anim.getSeqData(4, 1), nullptr) << "past the sequence data";
  const rEffectAnimation::PatternList* list = anim.getPatternList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(reinterpret_cast<const u8*>(list), anim.getData() + 112) << "the lists follow the sequence data";
  EXPECT_EQ(list->mU0, 0x3F000000u);
  EXPECT_EQ(list->mColumns, 2u);
  EXPECT_EQ(list->mCellNum, 4u);
  EXPECT_EQ(list->mCellSize, 32u);
  EXPECT_EQ(effecttest::saveBytes(anim), file);
  anim.unload();
  EXPECT_EQ(anim.getData(), nullptr);
  EXPECT_EQ(anim.mPatNum + anim.mSeqNum + anim.mSeqDataNum + anim.mPatListNum, 0u);
  EXPECT_EQ(anim.getPatternList(0), nullptr);
  EXPECT_EQ(anim.mAttr, 22u);
  bool saved = true;
  effecttest::saveBytes(anim, &saved);
  EXPECT_FALSE(saved) << "no block";
}

TEST(EffectAnimation, ThePatternListPointerIsNullWithoutLists) {
  effectkit::Animation a;
  // One pattern takes 16 bytes, one start index takes 4 padded to 16, and three entries take 12
  // padded to 16. That makes the 48 bytes expected, with nothing left for a list.
  a.patterns.resize(1);
  a.sequences = {0};
  a.entries.resize(3);
  rEffectAnimation anim;
  ASSERT_TRUE(effecttest::loadBytes(anim, effectkit::buildAnimation(a)));
  EXPECT_EQ(anim.getDataSize(), 48u);
  EXPECT_EQ(anim.getPatternList(0), nullptr);
}

TEST(EffectAnimation, ABadFileIsRefusedAndLeavesNoBlock) {
  const std::vector<u8> good = efaHandFile();
  // Returns a changed copy, so good stays intact for the next case.
  auto edited = [&](u32 at, u8 value) {
    std::vector<u8> f = good;
    f[at] = value;
    return f;
  };
  std::vector<u8> longer = good, shorter = good;
  longer.push_back(0);
  shorter.pop_back();
  const std::vector<u8> headerOnly(good.begin(), good.begin() + 16), cut(good.begin(), good.begin() + 12);
  // With no counts and no block the length agrees with the header, so this case is refused for its
  // counts and not for its size.
  std::vector<u8> noCounts = headerOnly;
  for (u32 i = 8; i < 16; ++i) noCounts[i] = 0;
  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  } cases[] = {
      {"empty", {}},
      {"shorter than its header", cut},
      {"wrong magic", edited(2, 'B')},
      {"wrong version", edited(4, 0x17)},
      {"all counts 0", noCounts},
      {"143 bytes", shorter},
      {"145 bytes", longer},
      {"a sequence starting at mSeqDataNum", edited(16 + 48 + 16, 6)},
      {"an entry naming pattern mPatNum", edited(16 + 48 + 32 + 4, 3)},
  };
  // The last two cases change no size and sit right on the limit: start index 4, at byte 80,
  // becomes 6 of 6 entries, and the pattern number of entry 1, at byte 100, becomes 3 of 3
  // patterns.
  for (const Case& c : cases) {
    rEffectAnimation anim;
    EXPECT_FALSE(effecttest::loadBytes(anim, c.mFile)) << c.mWhat;
    EXPECT_EQ(anim.getData(), nullptr) << c.mWhat;
    EXPECT_EQ(anim.getPattern(0), nullptr) << c.mWhat;
  }
}

TEST(EffectAnimation, SavingMorePatternListsThan16BitsHoldFails) {
  rEffectAnimation anim;
  ASSERT_TRUE(effecttest::loadBytes(anim, efaHandFile()));
  // The count is 32 bits wide in memory but 16 in the file, where 65536 would be written as 0.
  anim.mPatListNum = 65536;
  bool saved = true;
  effecttest::saveBytes(anim, &saved);
  EXPECT_FALSE(saved) << "the header would keep only the low 16 bits";
  // The largest count that fits is accepted although the loaded block has one list: the save tests
  // the width of the count, not the count against the block.
  anim.mPatListNum = 65535;
  effecttest::saveBytes(anim, &saved);
  EXPECT_TRUE(saved);
}

TEST(EffectAnimation, TheHeaderGroupHoldsTheFourCounts) {
  rEffectAnimation anim;
  ZePropertyList list;
  anim.registerHeaderProperties(&list);
  // Six properties: the group's start, the four counts and the group's end. Nothing has been
  // loaded, so registering needs no block.
  ASSERT_EQ(list.count(), 6u);
  const char* names[] = {"mPatNum", "mSeqNum", "mSeqDataNum", "mPatListNum"};
  const u16 types[] = {ZeProperty::kU16, ZeProperty::kU8, ZeProperty::kU16, ZeProperty::kU32};
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kGroup);
  EXPECT_EQ(list.getAt(0)->mAttribute, 2u);
  // The index is shifted by one to step over the property that opens the group.
  for (u32 i = 0; i < 4; ++i) {
    ZeProperty* p = list.getAt(i + 1);
    EXPECT_STREQ(p->mpName, names[i]);
    EXPECT_EQ(p->mType, types[i]) << names[i];
    EXPECT_EQ(p->mAttribute, 1u) << names[i];
  }
  EXPECT_EQ(list.getAt(5)->mType, ZeProperty::kGroupEnd);
}

}  // namespace
