// Binary writer and reader: flush rule, pointer placeholders patched in the
// buffer or by seeking, scopes, alignment, and reads past the end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"

namespace {

// Copies the bytes with memcpy, so the offset needs no alignment. There is no bounds check: all
// four bytes must already have reached the stream, which is why most callers wait until the
// writer's block has closed.
u32 wordAt(ZeMemoryStream& s, u32 offset) {
  u32 v;
  std::memcpy(&v, s.getBuffer() + offset, 4);
  return v;
}

// Counts the writes reaching the stream.
class CountingStream : public ZeMemoryStream {
public:
  // Notes the size before passing the call on, so mWrites holds one entry per flush or direct
  // write, in order, whatever the base class returns.
  u32 write(const void* buffer, u32 n) override {
    mWrites.push_back(n);
    return ZeMemoryStream::write(buffer, n);
  }
  std::vector<u32> mWrites;
};

TEST(ZeStreamWriter, FlushesWhenFewerThanWidthBytesAreFree) {
  std::vector<u8> filler(4093, 1);
  {
    CountingStream stream;
    ZeStreamWriter writer(&stream, 4096, 16);
    writer.writeBytes(filler.data(), 4093);
    // 4096 - 4093 leaves 3 free bytes, too few for a u32. The 4093 bytes go out first and the word
    // starts a fresh buffer, never split over two writes. tell() still counts the buffered bytes:
    // 4093 + 4 = 4097.
    writer.writeU32(0xA1B2C3D4);
    EXPECT_EQ(stream.mWrites, std::vector<u32>{4093});
    EXPECT_EQ(writer.tell(), 4097u);
  }
  {
    CountingStream stream;
    ZeStreamWriter writer(&stream, 4096, 16);
    writer.writeBytes(filler.data(), 4092);
    // 4092 + 4 = 4096 fits exactly. A full buffer alone does not cause a flush; the next value
    // does.
    writer.writeU32(0xA1B2C3D4);
    EXPECT_TRUE(stream.mWrites.empty());
    writer.writeU8(9);  // the buffer is full: flush, then one byte
    EXPECT_EQ(stream.mWrites, std::vector<u32>{4096});
    EXPECT_EQ(wordAt(stream, 4092), 0xA1B2C3D4u);
  }
  {
    // Blocks as large as the buffer go straight through.
    CountingStream stream;
    ZeStreamWriter writer(&stream, 64, 16);
    writer.writeU16(1);
    std::vector<u8> block(64, 3);
    // The two bytes already buffered must reach the stream before the block, or the output would
    // be out of order; hence the writes 2, then 64.
    EXPECT_EQ(writer.writeBytes(block.data(), 64), 64u);
    EXPECT_EQ(stream.mWrites, (std::vector<u32>{2, 64}));
  }
}

TEST(ZeStreamWriter, TypedValuesAreLittleEndian) {
  ZeMemoryStream stream;
  {
    ZeStreamWriter writer(&stream, 4096, 16);
    writer.writeU8(0x01);
    writer.writeU16(0x0302);
    writer.writeU32(0x07060504);
    writer.writeU64(0x0F0E0D0C0B0A0908ull);
    writer.writeF32(1.0f);
    writer.writeS16(-2);
    writer.writeString("ab");
    // The numbers take 1 + 2 + 4 + 8 + 4 + 2 = 21 bytes and the two letters end at 23, so zeros
    // fill the rest up to 32.
    writer.alignZero(16);
  }
  // 1.0f has the bits 0x3F800000, stored low byte first as 00 00 80 3F; -2 as a 16-bit value is
  // 0xFFFE, stored as FE FF.
  const u8 expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x00, 0x00, 0x80, 0x3F,
                         0xFE, 0xFF, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(stream.tell(), sizeof expected);
  EXPECT_EQ(std::memcmp(stream.getBuffer(), expected, sizeof expected), 0);
}

TEST(ZeStreamWriter, AlignZero) {
  ZeMemoryStream stream;
  ZeStreamWriter writer(&stream, 4096, 16);
  std::vector<u8> bytes(33, 1);
  writer.writeBytes(bytes.data(), 33);
  writer.alignZero(16);
  EXPECT_EQ(writer.tell(), 48u);
  // 33 was rounded up to 48 with 15 zeros. An aligned position must stay put rather than gain
  // another 16.
  writer.alignZero(16);
  EXPECT_EQ(writer.tell(), 48u);
}

TEST(ZeStreamWriter, PointersPatchedInBufferAndAfterFlush) {
  ZeMemoryStream stream;
  int a = 0, b = 0;
  {
    // The buffer is kept at 64 bytes so that the 100-byte block below cannot fit, which forces the
    // four placeholders out before they are defined.
    ZeStreamWriter writer(&stream, 64, 16);
    writer.writePointer(&a);       // placeholder at 0
    writer.writePointer(&a);       // a second placeholder at 4
    writer.writePointer(nullptr);  // 0, no entry
    writer.writePointer(&b);       // placeholder at 12, flushed below
    std::vector<u8> pad(100, 0xCC);
    writer.writeBytes(pad.data(), 100);  // flushes: placeholders now in the stream
    // Four words and the padding give 16 + 100 = 116. One call resolves one waiting placeholder,
    // so two references to the same address need two calls, and a third finds nothing to patch.
    EXPECT_TRUE(writer.definePointer(&a));  // 116, patched by seeking
    EXPECT_TRUE(writer.definePointer(&a));  // patches the second placeholder
    EXPECT_FALSE(writer.definePointer(&a));  // only defined entries left
    // Moves the position from 116 to 120, so that the offset of b differs from that of a.
    writer.writeU32(0xDDDDDDDD);
    EXPECT_TRUE(writer.definePointer(&b));  // 120
    writer.writePointer(&b);                // defined: its offset
    EXPECT_FALSE(writer.definePointer(nullptr));
    int c = 0;
    // The word written for b ended at 124, so c is defined there without any placeholder waiting.
    // The pointer written next then holds 124 at offset 124.
    EXPECT_TRUE(writer.definePointer(&c));  // defined first: the present position
    writer.writePointer(&c);
    EXPECT_FALSE(writer.hasFailed());
  }
  EXPECT_EQ(wordAt(stream, 0), 116u);
  EXPECT_EQ(wordAt(stream, 4), 116u);
  EXPECT_EQ(wordAt(stream, 8), 0u);
  EXPECT_EQ(wordAt(stream, 12), 120u);
  EXPECT_EQ(wordAt(stream, 120), 120u);
  EXPECT_EQ(wordAt(stream, 124), 124u);
}

TEST(ZeStreamWriter, ScopesCountFromTheirBaseAndForgetTheirEntries) {
  ZeMemoryStream stream;
  int x = 0;
  {
    ZeStreamWriter writer(&stream, 4096, 16);
    // Puts four bytes ahead of the scope. With a base of 0, offsets relative to the scope and
    // offsets from the start of the stream would look the same.
    writer.writeU32(0xFFFFFFFF);
    ASSERT_TRUE(writer.pushScope());  // base 4
    writer.writePointer(&x);          // placeholder at 4
    writer.writeU32(0);
    EXPECT_TRUE(writer.definePointer(&x));  // 12 - 4
    writer.popScope();
    // In the root scope the entry is gone: a new placeholder.
    writer.writePointer(&x);
    // The placeholder went to 12 and the position is now 16. The root scope counts from 0, so 16
    // is stored, with no base subtracted.
    EXPECT_TRUE(writer.definePointer(&x));
  }
  EXPECT_EQ(wordAt(stream, 4), 8u);
  EXPECT_EQ(wordAt(stream, 12), 16u);
}

TEST(ZeStreamWriter, FullTableAndSixtyFifthScopeFail) {
  ZeMemoryStream stream;
  // The last argument sets how many pointer entries fit, here two. The third address sets the
  // failure flag, yet its four bytes are still written, so tell() reaches 12 and later offsets
  // keep their places.
  ZeStreamWriter writer(&stream, 4096, 2);
  int v[3];
  writer.writePointer(&v[0]);
  writer.writePointer(&v[1]);
  EXPECT_FALSE(writer.hasFailed());
  writer.writePointer(&v[2]);
  EXPECT_TRUE(writer.hasFailed());
  EXPECT_EQ(writer.tell(), 12u);

  ZeStreamWriter deep(&stream, 4096, 16);
  // The root scope takes one of the 64 places, leaving 63 for pushes. getDepth() leaves the root
  // out, and a refused push does not change it.
  for (int i = 0; i < 63; ++i) ASSERT_TRUE(deep.pushScope());
  EXPECT_FALSE(deep.hasFailed());
  EXPECT_FALSE(deep.pushScope());
  EXPECT_TRUE(deep.hasFailed());
  EXPECT_EQ(deep.getDepth(), 63u);
}

TEST(ZeStreamReader, ValuesStringsAndTheEnd) {
  const u8 bytes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 'a', 'b', 'c', 'd', 'e', 'f', 0, 'z', 0, 0x99};
  ZeMemoryStream stream(const_cast<u8*>(bytes), sizeof bytes, ZeMemoryStream::kReadable);
  ZeStreamReader reader(&stream, 4);  // tiny buffer: every path refills
  EXPECT_EQ(reader.readU16(), 0x0302u);
  EXPECT_EQ(reader.readU32(), 0x07060504u);
  char text[8];
  // The limit of 4 counts characters without the terminator, so text needs at least 5 bytes. The
  // stored string is "abcdef": the surplus "ef" and its zero are consumed too, which moves the
  // position from 6 to 13 and leaves the next read at "z".
  EXPECT_EQ(reader.readString(text, 4), 4u);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(reader.tell(), 13u);
  EXPECT_EQ(reader.readString(text, 4), 1u);
  EXPECT_STREQ(text, "z");
  EXPECT_FALSE(reader.isShort());
  // One byte left: a u32 takes it and zeros.
  EXPECT_EQ(reader.readU32(), 0x99u);
  // The flag comes from a read that ran out of bytes, not from arriving near the end. From here on
  // reads give zeros and the position stays at 16.
  EXPECT_TRUE(reader.isShort());
  EXPECT_EQ(reader.readU64(), 0u);
  EXPECT_EQ(reader.readF32(), 0.0f);
  EXPECT_EQ(reader.readU8(), 0u);
  EXPECT_EQ(reader.readString(text, 4), 0u);
  EXPECT_EQ(reader.tell(), 16u);
}

TEST(ZeStreamReader, EmptyStreamReadsZeros) {
  ZeMemoryStream stream(nullptr, 0, ZeMemoryStream::kReadable);
  ZeStreamReader reader(&stream, 4096);
  // Starts nonzero so that a read leaving the array untouched would show up as a sum of 10 instead
  // of 0.
  f32 v4[4] = {1, 2, 3, 4};
  EXPECT_EQ(reader.readU16(), 0u);
  EXPECT_EQ(reader.readU32(), 0u);
  EXPECT_EQ(reader.readS64(), 0);
  EXPECT_EQ(reader.readF64(), 0.0);
  reader.readFloat4(v4);
  EXPECT_EQ(v4[0] + v4[1] + v4[2] + v4[3], 0.0f);
  EXPECT_EQ(reader.tell(), 0u);
}

TEST(ZeStreamReader, LargeReadsBypassTheBufferAndSkipAligns) {
  std::vector<u8> bytes(10000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = u8(i);
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ZeStreamReader reader(&stream, 256);
  EXPECT_EQ(reader.readU8(), 0u);
  std::vector<u8> out(5000);
  EXPECT_EQ(reader.read(out.data(), 5000), 5000u);
  EXPECT_EQ(std::memcmp(out.data(), bytes.data() + 1, 5000), 0);
  // 1 + 5000 = 5001 is rounded up to 5008, the next multiple of 16. The byte there is 5008 mod 256
  // = 144.
  reader.alignSkip(16);
  EXPECT_EQ(reader.tell(), 5008u);
  EXPECT_EQ(reader.readU8(), u8(5008));
  reader.skip(4000);
  EXPECT_EQ(reader.tell(), 9009u);
  // 9009 + 5000 would pass the end, so the position stops at 10000 and the reader counts as short,
  // as after a failed read.
  reader.skip(5000);
  EXPECT_EQ(reader.tell(), 10000u);
  EXPECT_TRUE(reader.isShort());
}

}  // namespace
