// Streams: memory (owned and over caller memory), file, clipboard and
// memory-cached streams, origins, and skip on streams that cannot seek.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/io/ZeClipboardStream.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/io/ZeMemoryCachedStream.h"
#include "core/io/ZeMemoryStream.h"
#include "platform/os/Clipboard.h"

namespace {

namespace fs = std::filesystem;

// Drives the stream classes through reads, writes, seeks and close, and checks the counts,
// positions and sizes they return. A memory stream either owns a buffer that grows or lies over a
// caller's block of fixed capacity. Running out of room or data shows as a short or zero count.
// Offsets from the end are subtracted, except on a synchronous file, where they are added. The
// file tests use fixed names in the temporary directory and remove them at the end.
TEST(ZeMemoryStream, OwnedStreamDoublesWhenAWriteReachesTheCapacity) {
  ZeMemoryStream stream;
  EXPECT_TRUE(stream.isWritable());
  EXPECT_FALSE(stream.isReadable());
  // For a memory stream getSize is the capacity, already 4,096 before any write; tell gives the
  // bytes written so far.
  EXPECT_EQ(stream.getSize(), 4096u);
  std::vector<u8> data(4096, 7);
  // One byte short of the capacity, so nothing grows yet.
  EXPECT_EQ(stream.write(data.data(), 4095), 4095u);
  EXPECT_EQ(stream.getSize(), 4096u);
  EXPECT_EQ(stream.write(data.data(), 1), 1u);  // position + n == capacity grows
  EXPECT_EQ(stream.getSize(), 8192u);
  EXPECT_EQ(stream.tell(), 4096u);
  EXPECT_EQ(stream.getBuffer()[4095], 7);
  // Goes to exactly the requested size instead of doubling, and keeps the bytes already written.
  stream.reserve(100000);
  EXPECT_EQ(stream.getSize(), 100000u);
  EXPECT_EQ(stream.getBuffer()[0], 7);
  // The end is the capacity, so this lands at 100,000 although only 4,096 bytes were written.
  EXPECT_EQ(stream.seek(0, ZeStream::kSeekEnd), 100000u);
  stream.close();
  EXPECT_FALSE(stream.isWritable());
  EXPECT_EQ(stream.write(data.data(), 1), 0u);
  EXPECT_EQ(stream.getSize(), 0u);
}

TEST(ZeMemoryStream, CallerMemoryReadsAndShortWrites) {
  u8 block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ZeMemoryStream stream(block, 10);
  EXPECT_TRUE(stream.isReadable());
  stream.seek(8, ZeStream::kSeekSet);
  u8 out[5] = {};
  // Two bytes are left from position 8 of 10, so the read is cut short; the next one returns 0.
  EXPECT_EQ(stream.read(out, 5), 2u);
  EXPECT_EQ(out[1], 9);
  EXPECT_EQ(stream.read(out, 5), 0u);
  // Writes stop at the capacity and report the bytes taken.
  stream.seek(7, ZeStream::kSeekSet);
  // Room for 10 - 7 = 3 bytes, so "abc" is taken and the rest is left out.
  EXPECT_EQ(stream.write("abcdef", 6), 3u);
  EXPECT_EQ(std::memcmp(block + 7, "abc", 3), 0);
  EXPECT_EQ(stream.write("x", 1), 0u);
  // From a position beyond the block a write takes nothing, and the capacity does not change.
  stream.seek(100, ZeStream::kSeekSet);
  EXPECT_EQ(stream.write("x", 1), 0u);
  EXPECT_EQ(stream.getSize(), 10u);
  // Origins: 2 counts backwards from the end; others give 0 and do not move.
  EXPECT_EQ(stream.seek(3, ZeStream::kSeekEnd), 7u);
  EXPECT_EQ(stream.seek(-2, ZeStream::kSeekCurrent), 5u);
  // 0 could also be a real position, so tell is needed to show that the stream stayed at 5.
  EXPECT_EQ(stream.seek(1, 3), 0u);
  EXPECT_EQ(stream.tell(), 5u);
  stream.close();  // caller memory is not freed
  EXPECT_EQ(block[0], 0);
}

// A stream that can only read forwards, recording each read's size.
class ForwardOnlyStream : public ZeStream {
public:
  bool isReadable() override { return true; }
  // Leaves the buffer untouched, since skip is judged by the sizes requested. It returns the
  // smaller of n and what is left, then 0 once the stream is used up.
  u32 read(void* buffer, u32 n) override {
    mReads.push_back(n);
    u32 take = n < mLeft ? n : mLeft;
    mLeft -= take;
    return take;
  }
  std::vector<u32> mReads;
  u32 mLeft = 100000;
};

TEST(ZeStream, SkipReadsInPiecesWhenNotSeekable) {
  ForwardOnlyStream stream;
  stream.skip(2500);
  // 2,500 is split into two full pieces of 1,024 and a remainder of 452.
  EXPECT_EQ(stream.mReads, (std::vector<u32>{1024, 1024, 452}));
  stream.skip(0);
  // Zero and negative distances issue no read, so the count stays at three.
  stream.skip(-5);
  EXPECT_EQ(stream.mReads.size(), 3u);
  stream.mLeft = 10;
  stream.skip(5000);  // ends when the stream runs out
  // Two more reads: the first gets the last 10 bytes, the second gets 0 and ends the loop.
  EXPECT_EQ(stream.mReads.size(), 5u);

  u8 block[64];
  ZeMemoryStream memory(block, 64);
  memory.skip(40);
  EXPECT_EQ(memory.tell(), 40u);
}

TEST(ZeFileStream, ForwardsToItsFileAndAnswersEmptyWithout) {
  ZeFileStream empty;
  u8 byte = 0;
  EXPECT_FALSE(empty.isReadable() || empty.isWritable() || empty.isSeekable() || empty.isAsync());
  EXPECT_EQ(empty.read(&byte, 1) + empty.write(&byte, 1) + empty.tell() + empty.getSize() +
                empty.seek(1, ZeStream::kSeekSet),
            0u);

  fs::path path = fs::temp_directory_path() / "gw_zefilestream.bin";
  {
    ZeFile file(path.string().c_str(), ZeFile::kModeReadWrite);
    ZeFileStream stream(&file);
    EXPECT_TRUE(stream.isSeekable());
    EXPECT_EQ(stream.write("0123456789", 10), 10u);
    // 10 + 2 = 12, a position beyond the end of the file.
    EXPECT_EQ(stream.seek(2, ZeStream::kSeekEnd), 12u);  // synchronous file: size + offset
    EXPECT_EQ(stream.seek(4, ZeStream::kSeekSet), 4u);
    // The third byte stays zero and terminates the two bytes read, so they compare as text.
    char text[3] = {};
    EXPECT_EQ(stream.read(text, 2), 2u);
    EXPECT_STREQ(text, "45");
    // Closing the stream also closes the caller's file and drops the pointer to it.
    stream.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(stream.getFile(), nullptr);
  }
  {
    ZeFile file(path.string().c_str(), ZeFile::kModeReadAsync);
    ZeFileStream stream(&file);
    EXPECT_FALSE(stream.isWritable());
    EXPECT_EQ(stream.write("x", 1), 0u);
    // The file still holds the ten bytes written in the block above, so the result is 10 - 2 = 8.
    EXPECT_EQ(stream.seek(2, ZeStream::kSeekEnd), 8u);  // asynchronous file: size - offset
  }
  fs::remove(path);
}

TEST(ZeClipboardStream, WritesOnCloseAndReadsBack) {
  ZeClipboardStream writer;
  EXPECT_FALSE(writer.isWritable());
  ASSERT_TRUE(writer.openWrite(0));  // zero capacity still gets room
  std::string text(1000, 'q');
  text += "end";
  EXPECT_EQ(writer.write(text.data(), u32(text.size())), u32(text.size()));
  EXPECT_GT(writer.getSize(), text.size());
  // The text reaches the clipboard at this point, so the reader has to be opened afterwards.
  writer.close();
  ZeClipboardStream reader;
  ASSERT_TRUE(reader.openRead());
  EXPECT_EQ(reader.getSize(), text.size());
  // Five bytes more than the text, to show that the read stops at 1,003.
  std::string back(text.size() + 5, '\0');
  EXPECT_EQ(reader.read(back.data(), u32(back.size())), u32(text.size()));
  back.resize(text.size());
  EXPECT_EQ(back, text);
  EXPECT_FALSE(reader.isWritable());
  // Empties the clipboard, after which openRead must fail; this also leaves none of the test's
  // text behind.
  os::clipboard().setText("", 0);
  EXPECT_FALSE(ZeClipboardStream().openRead());
}

TEST(ZeMemoryCachedStream, SpillsWindowsToItsFileAndReadsThemBack) {
  fs::path path = fs::temp_directory_path() / "gw_cached.bin";
  fs::remove(path);
  ZeMemoryCachedStream stream;
  ASSERT_TRUE(stream.setup(path.string().c_str(), 64));
  EXPECT_FALSE(stream.setup(path.string().c_str(), 0));
  // Set up again after the refused zero window, so the rest runs with windows of 64 bytes.
  ASSERT_TRUE(stream.setup(path.string().c_str(), 64));
  std::vector<u8> data(1000);
  // Neighbouring windows differ: byte 0 is 0 and byte 64 is 448 - 256 = 192, so a window read back
  // from the wrong place shows up.
  for (size_t i = 0; i < data.size(); ++i) data[i] = u8(i * 7);
  // 300 is four windows and 44 bytes, so the next write starts in the middle of a window.
  EXPECT_EQ(stream.write(data.data(), 300), 300u);
  EXPECT_EQ(stream.write(data.data() + 300, 700), 700u);
  EXPECT_EQ(stream.getSize(), 1000u);
  EXPECT_EQ(stream.tell(), 1000u);
  EXPECT_TRUE(fs::exists(path));
  // A target beyond the length does not move.
  EXPECT_EQ(stream.seek(1001, ZeStream::kSeekSet), 1000u);
  EXPECT_EQ(stream.seek(0, ZeStream::kSeekSet), 0u);
  std::vector<u8> back(1000);
  // Asks for 2,000 but must stop at the stream's length, which is all that back has room for.
  EXPECT_EQ(stream.read(back.data(), 2000), 1000u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(stream.seek(10, ZeStream::kSeekEnd), 990u);
  u8 tail[10];
  EXPECT_EQ(stream.read(tail, 10), 10u);
  EXPECT_EQ(std::memcmp(tail, data.data() + 990, 10), 0);
  stream.reserve(500);
  // getSize is the length here, and reserve sets it even downwards, from 1,000 to 500.
  EXPECT_EQ(stream.getSize(), 500u);
  stream.close();
  EXPECT_EQ(stream.getSize(), 0u);
  fs::remove(path);
}

}  // namespace
