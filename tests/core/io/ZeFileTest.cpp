// ZeFile: open modes, sector-wise asynchronous reading, seeking rules, folders,
// directory search and the "Type" text.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/io/ZeFile.h"
#include "core/object/ZePropertyList.h"
#include "core/io/ZeTime.h"
#include "platform/os/File.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after it, with a 10,000-byte data.bin whose contents
// are also kept in mData for comparing. The volume sector size is fixed, so that the choice
// between asynchronous and synchronous reading does not depend on the machine's disk.
class ZeFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() /
            ("gw_zefile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(mRoot);
    fs::create_directories(mRoot);
    mData.resize(10000);
    // 31 * 256 is a multiple of 256, so i * 31 alone would repeat every 256 bytes and a read from
    // the wrong sector could still compare equal. Adding i / 256 shifts each block: bytes 0, 256
    // and 512 hold 0, 1 and 2.
    for (size_t i = 0; i < mData.size(); ++i) mData[i] = u8(i * 31 + i / 256);
    std::ofstream(mRoot / "data.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(mData.data()), std::streamsize(mData.size()));
    os::setVolumeSectorSizeOverride(512);
  }
  void TearDown() override {
    os::setVolumeSectorSizeOverride(0);
    fs::remove_all(mRoot);
  }
  std::string path(const char* name) const { return (mRoot / name).string(); }

  fs::path mRoot;
  std::vector<u8> mData;
};

TEST_F(ZeFileTest, OpenModesAndRefusals) {
  ZeFile file;
  EXPECT_TRUE(file.open(path("data.bin").c_str(), ZeFile::kModeRead));
  EXPECT_TRUE(file.isReadable());
  EXPECT_FALSE(file.isWritable());
  EXPECT_EQ(file.getSize(), 10000u);
  EXPECT_STREQ(file.getPath(), path("data.bin").c_str());
  // The file is still open from the successful call; a refused mode closes it and clears its path,
  // as the next two checks show.
  for (u32 mode : {0u, 4u, 6u, 7u, 8u}) EXPECT_FALSE(file.open(path("data.bin").c_str(), mode)) << mode;
  EXPECT_FALSE(file.isOpen());
  EXPECT_STREQ(file.getPath(), "");
  EXPECT_FALSE(file.open(path("missing.bin").c_str(), ZeFile::kModeRead));
  EXPECT_FALSE(file.open(path("missing.bin").c_str(), ZeFile::kModeReadAsync));
  EXPECT_FALSE(file.open("C:\\data\\a.bin", ZeFile::kModeWrite));
  std::string tooLong = mRoot.string() + "/" + std::string(260, 'x');
  EXPECT_FALSE(file.open(tooLong.c_str(), ZeFile::kModeWrite));
  // Failures leave the file closed, and every operation answers as closed.
  u8 byte;
  EXPECT_EQ(file.read(&byte, 1), 0u);
  EXPECT_EQ(file.write(&byte, 1), 0u);
  EXPECT_EQ(file.tell(), 0u);
}

TEST_F(ZeFileTest, WriteSeekSizeAndTruncate) {
  ZeFile file(path("out.bin").c_str(), ZeFile::kModeReadWrite);
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.write("hello world", 11), 11u);
  EXPECT_EQ(file.getSize(), 11u);
  EXPECT_EQ(file.seek(6, ZeFile::kSeekSet), 6u);
  char text[6] = {};
  EXPECT_EQ(file.read(text, 5), 5u);
  EXPECT_STREQ(text, "world");
  // The read left the position at 11. From the end the target is 11 - 5 = 6, and two back from
  // there is 4.
  EXPECT_EQ(file.seek(-5, ZeFile::kSeekEnd), 6u);  // synchronous: size + offset
  EXPECT_EQ(file.seek(-2, ZeFile::kSeekCurrent), 4u);
  // An unknown origin returns 0 without moving. That 0 looks like a seek to the start, so tell()
  // is needed to see that the position is still 4.
  EXPECT_EQ(file.seek(3, 9), 0u);
  EXPECT_EQ(file.tell(), 4u);
  file.setSize(5);
  EXPECT_EQ(file.getSize(), 5u);
  EXPECT_EQ(file.tell(), 4u);
  // Mode 2 truncates what was there.
  file.close();
  ZeFile again(path("out.bin").c_str(), ZeFile::kModeWrite);
  EXPECT_EQ(again.getSize(), 0u);
  EXPECT_EQ(again.read(text, 1), 0u);
}

TEST_F(ZeFileTest, AsyncReadTouchesWholeSectorsOnly) {
  ZeFile file(path("data.bin").c_str(), ZeFile::kModeReadAsync);
  ASSERT_TRUE(file.isAsync());
  std::vector<u8> out(10000);
  struct Case {
    u32 position, n, dstOffset, expectedReads;
  };
  // The counts follow from 2048-byte sectors, not from the 512 set in SetUp. Position 2000 with
  // 6000 bytes splits into 48 bytes up to 2048, two whole sectors up to 6144 and 1856 bytes up to
  // 8000: three reads when the run goes in one, four when its two sectors are read singly.
  const Case cases[] = {
      {100, 50, 0, 1},       // inside one sector: read once
      {2048, 2048, 0, 1},    // one whole aligned sector straight into the caller
      {2000, 6000, 0, 3},    // head, one run of whole sectors, tail
      {2000, 6000, 1, 4},    // misaligned destination: the whole sectors one by one
      {0, 100, 0, 1},        // tail only
      {9000, 5000, 0, 1},    // clamped to the size: 1,000 bytes in the last sector
  };
  for (const Case& c : cases) {
    file.seek(s32(c.position), ZeFile::kSeekSet);
    u64 before = os::fileReadCount();
    u32 want = c.n < 10000 - c.position ? c.n : 10000 - c.position;
    EXPECT_EQ(file.read(out.data() + c.dstOffset, c.n), want) << c.position;
    EXPECT_EQ(os::fileReadCount() - before, c.expectedReads) << c.position << "+" << c.n;
    EXPECT_EQ(0, std::memcmp(out.data() + c.dstOffset, mData.data() + c.position, want)) << c.position;
    EXPECT_EQ(file.tell(), c.position + want);
  }
}

TEST_F(ZeFileTest, AsyncReadCompletesAtTheWait) {
  ZeFile file(path("data.bin").c_str(), ZeFile::kModeReadAsync);
  std::vector<u8> out(10000, 0xEE);
  file.seek(300, ZeFile::kSeekSet);
  // The count and the new position, 300 + 9000 = 9300, are given without waiting for the data. The
  // buffer must stay alive and unread until waitAsync() returns.
  EXPECT_EQ(file.readAsync(out.data(), 9000), 9000u);
  EXPECT_EQ(file.tell(), 9300u);
  file.waitAsync();
  EXPECT_EQ(0, std::memcmp(out.data(), mData.data() + 300, 9000));
  // A later read waits for the pending one first.
  EXPECT_EQ(file.readAsync(out.data(), 100), 100u);
  // Starts at 9400, where the pending read will end, and takes the last 600 bytes. Both results
  // lie side by side, so one comparison covers 9300 to 10000.
  EXPECT_EQ(file.read(out.data() + 100, 600), 600u);
  EXPECT_EQ(0, std::memcmp(out.data(), mData.data() + 9300, 700));
}

TEST_F(ZeFileTest, AsyncSeekRulesAndReadsAtTheEnd) {
  ZeFile file(path("data.bin").c_str(), ZeFile::kModeReadAsync);
  u8 buffer[16];
  EXPECT_EQ(file.read(buffer, 0), 0u);
  EXPECT_EQ(file.tell(), 0u);
  EXPECT_EQ(file.seek(5000, ZeFile::kSeekCurrent), 5000u);
  EXPECT_EQ(file.seek(6000, ZeFile::kSeekCurrent), 10000u);  // clamped at the size
  EXPECT_EQ(file.read(buffer, 16), 0u);
  EXPECT_EQ(file.tell(), 10000u);
  EXPECT_EQ(file.seek(10000, ZeFile::kSeekEnd), 0u);
  EXPECT_EQ(file.seek(20000, ZeFile::kSeekEnd), 0u);
  // In asynchronous mode an offset from the end is subtracted, 10000 - 16 = 9984, where
  // synchronous mode adds it; an offset past the size stops at 0.
  EXPECT_EQ(file.seek(16, ZeFile::kSeekEnd), 9984u);
  // From the start the position is not clamped; a read there gives nothing.
  EXPECT_EQ(file.seek(20000, ZeFile::kSeekSet), 20000u);
  EXPECT_EQ(file.read(buffer, 16), 0u);
  EXPECT_EQ(file.readAsync(buffer, 16), 0u);
  EXPECT_EQ(file.tell(), 20000u);
}

TEST_F(ZeFileTest, LargeSectorVolumeMakesModeFiveSynchronous) {
  // Set before the open, since the mode is settled there. A 4096-byte volume sector makes the file
  // fall back to synchronous reading; 2048 below still allows asynchronous.
  os::setVolumeSectorSizeOverride(4096);
  ZeFile file(path("data.bin").c_str(), ZeFile::kModeReadAsync);
  ASSERT_TRUE(file.isOpen());
  EXPECT_FALSE(file.isAsync());
  EXPECT_TRUE(file.isReadable());
  EXPECT_FALSE(file.isWritable());
  u8 buffer[8];
  // On a synchronous file the data is there on return, so the buffer is compared without a wait.
  EXPECT_EQ(file.readAsync(buffer, 8), 8u);
  EXPECT_EQ(0, std::memcmp(buffer, mData.data(), 8));
  os::setVolumeSectorSizeOverride(2048);
  EXPECT_TRUE(ZeFile(path("data.bin").c_str(), ZeFile::kModeReadAsync).isAsync());
}

TEST_F(ZeFileTest, CreateDirectoryAndExists) {
  std::string file = mRoot.string() + "\\a\\b\\c\\file.txt";
  EXPECT_FALSE(ZeFile::exists((mRoot / "a").string().c_str()));
  EXPECT_TRUE(ZeFile::createDirectory(file.c_str()));
  EXPECT_TRUE(fs::is_directory(mRoot / "a" / "b" / "c"));
  EXPECT_FALSE(fs::exists(mRoot / "a" / "b" / "c" / "file.txt"));
  EXPECT_TRUE(ZeFile::createDirectory(file.c_str()));  // already there
  EXPECT_TRUE(ZeFile::exists((mRoot / "a" / "b").string().c_str()));
  EXPECT_TRUE(ZeFile::exists(path("data.bin").c_str()));
  // A path containing .. is refused before any part of it is made, so not even x appears.
  EXPECT_FALSE(ZeFile::createDirectory((mRoot.string() + "/x/../y/z.txt").c_str()));
  EXPECT_FALSE(fs::exists(mRoot / "x"));
}

TEST_F(ZeFileTest, FindListsEntriesWithTypeTexts) {
  // The dot in the name shows that a folder's type is "Folder" and not the text after the dot.
  fs::create_directories(mRoot / "folder.d");
  for (const char* name : {"a.tar.gz", ".cfg", "noext", "scene.xml"}) std::ofstream(mRoot / name) << "1234";
  ZeFile::FileInfo info;
  std::map<std::string, std::string> types;
  std::string pattern = mRoot.string() + "\\*";
  // A pattern starts a search, null continues it, and false ends the loop.
  for (bool ok = info.find(pattern.c_str()); ok; ok = info.find(nullptr)) types[info.getName()] = info.getType();
  EXPECT_EQ(types["."], "Folder");
  EXPECT_EQ(types[".."], "Folder");
  EXPECT_EQ(types["folder.d"], "Folder");
  // The type text begins after the first dot, not the last; a leading dot, as in .cfg, does not
  // begin one.
  EXPECT_EQ(types["a.tar.gz"], "tar.gz");
  EXPECT_EQ(types[".cfg"], "");
  EXPECT_EQ(types["noext"], "");
  EXPECT_EQ(types["scene.xml"], "xml");
  // The four files made here, folder.d, data.bin from SetUp, and the . and .. entries.
  EXPECT_EQ(types.size(), 8u);
  EXPECT_FALSE(info.find(nullptr));
  EXPECT_FALSE(info.find((mRoot.string() + "/nothing/*").c_str()));
  // The entry's properties, "Type" through its getter.
  ASSERT_TRUE(info.find((mRoot.string() + "/a.tar.gz").c_str()));
  ZePropertyList list;
  info.registerProperties(&list);
  ZeProperty* type = list.findProperty(ZeProperty::kCString, "Type");
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->getString(), "tar.gz");
  EXPECT_EQ(list.findProperty(ZeProperty::kU64, "mSize")->getU64(), 4u);
  EXPECT_STREQ(list.findProperty(ZeProperty::kString, "mName")->getString(), "a.tar.gz");
  EXPECT_NE(list.findProperty(ZeProperty::kTime, "mLastWrite"), nullptr);
}

TEST_F(ZeFileTest, SetFileTimeIsReadBackByFind) {
  ZeFile file(path("stamp.bin").c_str(), ZeFile::kModeWrite);
  const s64 stamp = 1262349045;  // 2010-01-01 12:30:45 UTC
  EXPECT_TRUE(ZeFile::setFileTime(&file, ZeFile::kStampLastWrite, stamp));
  EXPECT_FALSE(ZeFile::setFileTime(&file, 3, stamp));
  EXPECT_FALSE(ZeFile::setFileTime(nullptr, ZeFile::kStampLastWrite, stamp));
  // Closed first, because Windows may not bring the directory entry up to date while a handle is
  // still open.
  file.close();
  ZeFile::FileInfo info;
  ASSERT_TRUE(info.find(path("stamp.bin").c_str()));
  // Entry times are the local calendar time read back without daylight saving.
  s64 expected = ZeTime::fromCalendar(ZeTime::getYear(stamp), ZeTime::getMonth(stamp), ZeTime::getDay(stamp),
                                      ZeTime::getHour(stamp), ZeTime::getMinute(stamp), ZeTime::getSecond(stamp));
  // Building the expected value from the ZeTime getters lets the check hold in whatever time zone
  // the test runs.
  EXPECT_EQ(info.mLastWrite, expected);
  EXPECT_EQ(info.mSize, 0u);
}

TEST(ZeTime, CalendarFieldsRoundTrip) {
  // The year is given in full and months count from 1, unlike the fields of struct tm.
  s64 t = ZeTime::fromCalendar(2009, 3, 14, 15, 9, 26);
  EXPECT_EQ(ZeTime::getYear(t), 2009);
  EXPECT_EQ(ZeTime::getMonth(t), 3);
  EXPECT_EQ(ZeTime::getDay(t), 14);
  EXPECT_EQ(ZeTime::getHour(t), 15);
  EXPECT_EQ(ZeTime::getMinute(t), 9);
  EXPECT_EQ(ZeTime::getSecond(t), 26);
  EXPECT_EQ(ZeTime::fromCalendar(2009, 3, 14, 15, 9, 27) - t, 1);
}

}  // namespace
