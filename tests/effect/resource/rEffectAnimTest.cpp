// Effect animation data: a file written by hand loads, keeps its header word
// 12 and saves back byte for byte; the header's checks refuse a file; the
// sequence accessor reads records the block holds whole.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffectAnim.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

// Header: "EAN\0", version 0x20060501, data size, kept word; then the block.
std::vector<u8> eanFile(u32 declared, const std::vector<u8>& block, u32 kept = 0xA1B2C3D4u) {
  std::vector<u8> file = {0x45, 0x41, 0x4E, 0x00, 0x01, 0x05, 0x06, 0x20};
  for (u32 v : {declared, kept})
    for (u32 i = 0; i < 4; ++i) file.push_back(u8(v >> (8 * i)));
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

bool loads(rEffectAnim& anim, std::vector<u8> file) {
  ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
  return anim.load(&stream);
}

TEST(EffectAnim, AHandWrittenFileLoadsAndSavesBackAsRead) {
  // One record: frames at 32, 3 of them; origin (64, 128); 5 columns, 10
  // frames, cells 16 x 24; then its three frames.
  std::vector<u8> block(56, 0);
  block[0] = 32, block[4] = 3, block[16] = 64, block[20] = 128;
  block[24] = 5, block[26] = 10, block[28] = 16, block[30] = 24;
  for (u32 i = 32; i < 56; ++i) block[i] = u8(i);
  const std::vector<u8> file = eanFile(56, block);
  rEffectAnim anim;
  ASSERT_TRUE(loads(anim, file));
  EXPECT_EQ(anim.getDataSize(), 56u);
  EXPECT_EQ(anim.getKeptValue(), 0xA1B2C3D4u);
  rEffectAnim::Sequence s;
  ASSERT_TRUE(anim.getSequence(0, &s));
  EXPECT_EQ(s.mFrameOffset, 32u);
  EXPECT_EQ(s.mFrameNum, 3u);
  EXPECT_EQ(s.mOriginU, 64u);
  EXPECT_EQ(s.mOriginV, 128u);
  EXPECT_EQ(s.mColumns, 5u);
  EXPECT_EQ(s.mGridFrames, 10u);
  EXPECT_EQ(s.mCellWidth, 16u);
  EXPECT_EQ(s.mCellHeight, 24u);
  EXPECT_FALSE(anim.getSequence(1, &s)) << "56 bytes hold one whole record";
  ZeMemoryStream written;
  ASSERT_TRUE(anim.save(&written));
  EXPECT_EQ(writtenBytes(written), file);
  anim.unload();
  EXPECT_EQ(anim.getDataSize(), 0u);
  EXPECT_EQ(anim.getKeptValue(), 0u);
  EXPECT_EQ(anim.mAttr, 0x16u);
  ZeMemoryStream none;
  EXPECT_FALSE(anim.save(&none)) << "no block";
}

TEST(EffectAnim, TheIndependentCaseKeepsItsHeaderWordThroughASave) {
  // A 40-byte block with 0xDEADBEEF at header offset 12.
  std::vector<u8> block(40);
  for (u32 i = 0; i < 40; ++i) block[i] = u8(i);
  const std::vector<u8> file = eanFile(40, block, 0xDEADBEEFu);
  EXPECT_EQ(file, effecttest::layoutCase("case.ean"));
  EXPECT_EQ(effectkit::buildAnim(block, 0xDEADBEEFu), file);
  rEffectAnim anim;
  ASSERT_TRUE(loads(anim, file));
  EXPECT_EQ(anim.getKeptValue(), 0xDEADBEEFu);
  EXPECT_EQ(effecttest::saveBytes(anim), file);
}

TEST(EffectAnim, TheHeadersChecksRefuseAFile) {
  const std::vector<u8> block(32, 7);
  std::vector<u8> badMagic = eanFile(32, block), badVersion = eanFile(32, block);
  const std::vector<u8> whole = eanFile(32, block);
  const std::vector<u8> cut(whole.begin(), whole.begin() + 10);
  badMagic[2] = 'M';
  badVersion[7] = 0x21;
  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  } cases[] = {
      {"empty", {}},
      {"shorter than its header", cut},
      {"wrong magic", badMagic},
      {"wrong version", badVersion},
      {"a data size of 0", eanFile(0, block)},
      {"a data size past the file's end", eanFile(33, block)},
  };
  for (const Case& c : cases) {
    rEffectAnim anim;
    EXPECT_FALSE(loads(anim, c.mFile)) << c.mWhat;
    EXPECT_EQ(anim.getDataSize(), 0u) << c.mWhat;
  }
  rEffectAnim anim;
  EXPECT_TRUE(loads(anim, eanFile(32, block)));
  EXPECT_FALSE(loads(anim, eanFile(0, block))) << "a failed reload keeps nothing of the old block";
  EXPECT_EQ(anim.getDataSize(), 0u);
}

}  // namespace
