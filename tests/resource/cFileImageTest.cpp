// The checked image reader: ranges, alignment, terminators and the one
// diagnostic per load.
#include "resource/cFileImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace {

// A stream that says it holds more bytes than it gives.
class ShortStream final : public ZeMemoryStream {
public:
  using ZeMemoryStream::ZeMemoryStream;
  // Over a buffer of 4 bytes this claims 12, so a reader that believes the size runs out of data
  // early.
  u32 getSize() override { return ZeMemoryStream::getSize() + 8; }
};

TEST(FileImage, ChecksRangesAlignmentAndTerminators) {
  const u8 bytes[16] = {1, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0, 0, 0, 7, 0, 0, 'z'};
  cFileImage image;
  ImageErrorCapture capture;
  ASSERT_TRUE(image.assign(bytes, sizeof bytes, "t.bin"));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(image.getData()) % cFileImage::kAlignment, 0u);
  // The image has 16 bytes. An empty range may start at 16, its very end, but not at 17. Two words
  // from 12 would end at 20, and offset 2 is no multiple of 4. The last row multiplies to 2^64 +
  // 4, which looks like 4 bytes once it wraps.
  struct Case {
    u32 offset;
    u64 count;
    u32 stride;
    u32 alignment;
    bool ok;
  } const kCases[] = {
      {0, 4, 4, 4, true},            {12, 1, 4, 4, true},  {16, 0, 4, 4, true},
      {12, 2, 4, 4, false},          {2, 1, 4, 4, false},  {17, 0, 1, 1, false},
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, false},
      {0, 0x4000000000000001ull, 4, 1, false},  // count × stride wraps to 4
  };
  for (const Case& c : kCases) {
    image.clearFailure();
    EXPECT_EQ(image.checkRange(c.offset, c.count, c.stride, c.alignment, "field"), c.ok)
        << c.offset << " " << c.count << " " << c.stride;
  }
  image.clearFailure();
  EXPECT_STREQ(image.getString(4, "text"), "ab");
  EXPECT_STREQ(image.getString(7, "text"), "cd");
  // Offset 15 is the final 'z' with no zero after it, and offset 16 is already outside the image.
  EXPECT_EQ(image.getString(15, "text"), nullptr);  // no terminator before the end
  EXPECT_EQ(image.getString(16, "text"), nullptr);
  u32 v = 0;
  image.clearFailure();
  EXPECT_TRUE(image.readU32(12, &v, "word"));
  // The bytes 7, 0, 0, 'z' are read lowest first, and 'z' is 0x7A.
  EXPECT_EQ(v, 0x7A000007u);
  // Offset 14 breaks both rules: it is unaligned, and its four bytes would end at 18.
  EXPECT_FALSE(image.readU32(14, &v, "word"));
}

TEST(FileImage, ReportsOnlyTheFirstFailureOfALoadNamingFileAndField) {
  const u8 bytes[8] = {};
  cFileImage image;
  ImageErrorCapture capture;
  ASSERT_TRUE(image.assign(bytes, sizeof bytes, "stage/s01.cfg"));
  u32 v;
  EXPECT_FALSE(image.readU32(8, &v, "section count"));
  EXPECT_FALSE(image.readU32(12, &v, "key table"));
  EXPECT_FALSE(image.fail("anything"));
  // Three failures in a row, with no clearFailure() between them, leave one line, and that line
  // belongs to the first.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("stage/s01.cfg"), std::string::npos);
  EXPECT_NE(capture.lines()[0].find("section count"), std::string::npos);
}

TEST(FileImage, RefusesEmptyAndShortStreams) {
  u8 bytes[4] = {1, 2, 3, 4};
  ImageErrorCapture capture;
  cFileImage image;
  ZeMemoryStream empty(bytes, 0, ZeMemoryStream::kReadable);
  EXPECT_FALSE(image.read(&empty, "empty"));
  ShortStream shortStream(bytes, sizeof bytes, ZeMemoryStream::kReadable);
  EXPECT_FALSE(image.read(&shortStream, "short"));
  // A refused read leaves no partial bytes behind, and the same image object can be used for the
  // next read.
  EXPECT_TRUE(image.isEmpty());
  ZeMemoryStream whole(bytes, sizeof bytes, ZeMemoryStream::kReadable);
  ASSERT_TRUE(image.read(&whole, "whole"));
  EXPECT_EQ(image.getSize(), 4u);
  EXPECT_EQ(image.get<u32>(0), 0x04030201u);
  // Each refused read adds its own line although nothing cleared the failure in between, so the
  // limit of one line starts afresh with each read.
  EXPECT_EQ(capture.lines().size(), 2u);
}

}  // namespace
