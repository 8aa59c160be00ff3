// The file layer: engine path rules, case-insensitive lookup, find and times.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/os/File.h"

namespace {

namespace fs = std::filesystem;

// Builds a small tree with mixed-case names in a folder of its own for each test, so that a path
// spelled in another case finds its file only through the layer's own matching on a case-sensitive
// file system.
class FileLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() /
            ("gw_filelayer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mRoot);
    fs::create_directories(mRoot / "Data" / "Sub");
    std::ofstream(mRoot / "Data" / "Sub" / "Model.TEX") << "abc";
  }
  void TearDown() override { fs::remove_all(mRoot); }
  fs::path mRoot;
};

// Drive letters, double leading separators, a ".." part anywhere and the empty string are refused,
// with either kind of slash. The length limit lies between 259 characters, accepted, and 260,
// refused.
TEST_F(FileLayerTest, RefusesDriveUncDotDotAndLongPaths) {
  char out[os::kMaxPath];
  const char* refused[] = {"C:\\data\\a.tex", "c:a.tex", "\\\\server\\share\\a", "//server/a",
                           "data\\..\\secret", "..", "a/../b", ""};
  for (const char* path : refused) EXPECT_FALSE(os::toNativePath(path, out)) << path;
  std::string longPath(259, 'a');
  EXPECT_TRUE(os::toNativePath(longPath.c_str(), out));
  longPath += 'a';
  EXPECT_FALSE(os::toNativePath(longPath.c_str(), out));
  EXPECT_FALSE(os::toNativePath(nullptr, out));
  // "..." and names that merely contain dots are ordinary parts.
  EXPECT_TRUE(os::toNativePath("a..b\\...\\c", out));
  EXPECT_STREQ(out, "a..b/.../c");
}

// Parts are resolved by their text alone, so the folders need not exist. A ".." at the root stays
// at the root, as "/a/../.." shows, and a relative path is put after the current folder first.
TEST(FileLayerFolder, AbsoluteFolderResolvesPartsByTheirText) {
  const std::string cwd = fs::current_path().string();
  const std::string parent = fs::current_path().parent_path().string();
  struct Case {
    std::string mPath;
    std::string mFolder;
  } cases[] = {
      {"/a/b/../c/./", "/a/c"},
      {"\\a\\b\\..\\c", "/a/c"},
      {"/a//b///", "/a/b"},
      {"/..", "/"},
      {"/a/../..", "/"},
      {"x/y", cwd + "/x/y"},
      {"../x", parent + "/x"},
      {".", cwd},
  };
  for (const Case& c : cases) {
    char out[os::kMaxPath];
    ASSERT_TRUE(os::absoluteFolder(c.mPath.c_str(), out, sizeof out)) << c.mPath;
    EXPECT_EQ(std::string(out), c.mFolder) << c.mPath;
  }
  char small[4];
  // The result needs 8 bytes with its terminator and the buffer has 4: the call must fail rather
  // than cut the path short.
  EXPECT_FALSE(os::absoluteFolder("/abcdef", small, sizeof small));
}

TEST_F(FileLayerTest, BackslashesAndCaseInsensitiveLookup) {
  // Wrong in case and mixed in separators on purpose. The result must carry the names as they are
  // on disk.
  std::string spelled = (mRoot / "data" / "SUB").string() + "\\model.tex";
  char out[os::kMaxPath];
  ASSERT_TRUE(os::toNativePath(spelled.c_str(), out));
  EXPECT_EQ(std::string(out), (mRoot / "Data" / "Sub" / "Model.TEX").string());
  int fd = os::fileOpen(spelled.c_str(), os::FileAccess::kRead);
  ASSERT_GE(fd, 0);
  char text[4] = {};
  // Three bytes are read into a zeroed array of four, so the last one stays as the terminator for
  // the comparison.
  EXPECT_EQ(os::fileRead(fd, text, 3), 3);
  EXPECT_STREQ(text, "abc");
  os::fileClose(fd);
  // A missing file keeps its spelling, and opening it for reading fails.
  std::string missing = (mRoot / "data" / "nothing.bin").string();
  EXPECT_LT(os::fileOpen(missing.c_str(), os::FileAccess::kRead), 0);
  EXPECT_NE(os::lastError(), 0);
}

TEST_F(FileLayerTest, ExistsMatchesEachMissingPartWithoutCase) {
  // A folder whose entries fill several reads, the wanted one among the last.
  const fs::path crowded = mRoot / "Data" / "Crowded";
  fs::create_directories(crowded);
  for (int i = 0; i < 400; ++i) std::ofstream(crowded / ("entry_with_a_long_name_" + std::to_string(i)));
  std::ofstream(crowded / "Wanted.Bin") << "w";
  const std::string root = mRoot.string();
  struct Case {
    std::string mPath;
    bool mExists;
    std::string mResolved;  // empty: the path as given, "\\" turned to "/"
  } cases[] = {
      {root + "\\DATA\\sub\\MODEL.tex", true, root + "/Data/Sub/Model.TEX"},
      {root + "/Data/Sub/Model.TEX", true, ""},
      {root + "/data/crowded/wanted.bin", true, root + "/Data/Crowded/Wanted.Bin"},
      {root + "/data/crowded/wanted.bi", false, root + "/Data/Crowded/wanted.bi"},
      {root + "/data/SUB/none.tex", false, root + "/Data/Sub/none.tex"},
      {root + "/data/gone/model.tex", false, root + "/Data/gone/model.tex"},
      {root + "/Data/Sub/Model.TEX/more", false, ""},
      {root + "/data/sub/", true, root + "/Data/Sub/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::pathExists(c.mPath.c_str()), c.mExists) << c.mPath;
    char out[os::kMaxPath];
    // The conversion must succeed for missing paths too, since a file about to be created also
    // needs a native path.
    ASSERT_TRUE(os::toNativePath(c.mPath.c_str(), out)) << c.mPath;
    std::string expected = c.mResolved.empty() ? c.mPath : c.mResolved;
    for (char& ch : expected)
      if (ch == '\\') ch = '/';
    EXPECT_EQ(std::string(out), expected) << c.mPath;
  }
  // A file written after a miss is there at the next look-up.
  const std::string late = root + "/data/sub/late.tex";
  // This miss must not be remembered, or the file created next under another spelling would stay
  // invisible.
  EXPECT_FALSE(os::pathExists(late.c_str()));
  std::ofstream(mRoot / "Data" / "Sub" / "LATE.tex") << "l";
  EXPECT_TRUE(os::pathExists(late.c_str()));
}

TEST_F(FileLayerTest, FindReportsDotEntriesAndMatchesWithoutCase) {
  std::ofstream(mRoot / "Data" / "a.xml") << "x";
  std::ofstream(mRoot / "Data" / "B.XML") << "yy";
  std::ofstream(mRoot / "Data" / "c.bin") << "z";
  os::FileFinder finder;
  os::FindEntry entry;
  std::set<std::string> names;
  std::string all = (mRoot / "Data").string() + "\\*";
  // start delivers the first match itself and next the following ones, so the body runs once per
  // entry. Names go into a set because the order of a folder's entries is not fixed.
  for (bool ok = finder.start(all.c_str(), entry); ok; ok = finder.next(entry)) names.insert(entry.name);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "Sub", "a.xml", "B.XML", "c.bin"}));

  names.clear();
  std::string xml = (mRoot / "data").string() + "/*.xml";
  // The finder is started again after running to its end. "B.XML" holds two bytes and "a.xml" one,
  // which ties each size to its own entry.
  for (bool ok = finder.start(xml.c_str(), entry); ok; ok = finder.next(entry)) {
    names.insert(entry.name);
    EXPECT_EQ(entry.attr & os::kAttrDirectory, 0u);
    EXPECT_EQ(entry.size, std::strcmp(entry.name, "B.XML") == 0 ? 2u : 1u);
  }
  EXPECT_EQ(names, (std::set<std::string>{"a.xml", "B.XML"}));
  std::string none = (mRoot / "Data").string() + "/*.none";
  // A pattern without a match already fails at start, so the entry must not be read then.
  EXPECT_FALSE(finder.start(none.c_str(), entry));
}

TEST_F(FileLayerTest, SectorSizeOverrideAndDefault) {
  std::uint32_t real = os::volumeSectorSize(mRoot.string().c_str());
  EXPECT_GE(real, 512u);
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0.
  EXPECT_EQ(real & (real - 1), 0u);
  os::setVolumeSectorSizeOverride(4096);
  EXPECT_EQ(os::volumeSectorSize(mRoot.string().c_str()), 4096u);
  // The override outlasts the test unless it is removed, and zero removes it, after which the
  // volume's real size is reported again.
  os::setVolumeSectorSizeOverride(0);
  EXPECT_EQ(os::volumeSectorSize(mRoot.string().c_str()), real);
}

}  // namespace
