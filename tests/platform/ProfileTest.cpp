// INI profile rules, and the per-user single-instance lock.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/os/Profile.h"
#include "platform/os/SingleInstance.h"

using platform::os::Profile;
using platform::os::u32;
namespace fs = std::filesystem;

namespace {

// A fresh folder in the temporary folder, removed with everything in it.
class ProfileFolder {
public:
  ProfileFolder() {
    std::string pattern = (fs::temp_directory_path() / "gwprofileXXXXXX").string();
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~ProfileFolder() {
    std::error_code ignored;
    fs::permissions(mPath, fs::perms::owner_all, ignored);
    fs::remove_all(mPath, ignored);
  }
  const fs::path& path() const { return mPath; }

private:
  fs::path mPath;
};

std::string profileReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets or clears an environment variable for one scope.
class ProfileEnv {
public:
  ProfileEnv(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ProfileEnv() {
    if (mOld) setenv(mName, mOld->c_str(), 1);
    else unsetenv(mName);
  }

private:
  const char* mName;
  std::optional<std::string> mOld;
};

}  // namespace

TEST(ProfileRead, WindowsRulesOnAHandWrittenFile) {
  Profile p;
  p.loadText(
      "; settings\r\n"
      "[display]\r\n"
      "  Resolution = 800x600  \r\n"
      "FullScreen=\"off\"\r\n"
      "resolution=1024x768\r\n"
      "Broken line\r\n"
      "[DISPLAY]\r\n"
      "VSYNC=on\r\n"
      "[Sounds]\r\n"
      "Long=" + std::string(300, 'a') + "\r\n");
  struct Case { const char* mSection; const char* mKey; bool mFound; const char* mValue; } cases[] = {
      {"DISPLAY", "RESOLUTION", true, "800x600"},  // first match, blanks stripped, any case
      {"Display", "FullScreen", true, "off"},      // quotes stripped
      {"DISPLAY", "Broken line", true, ""},        // a line without "=" is a key without value
      {"DISPLAY", "VSYNC", false, ""},             // only the first section of a name is read
      {"GAME", "VSYNC", false, ""},
  };
  for (const Case& c : cases) {
    std::string v;
    EXPECT_EQ(p.getString(c.mSection, c.mKey, &v), c.mFound) << c.mKey;
    if (c.mFound) {
      EXPECT_EQ(v, c.mValue) << c.mKey;
    }
  }
  std::string v;
  ASSERT_TRUE(p.getString("SOUNDS", "Long", &v));
  EXPECT_EQ(v.size(), Profile::kValueMax);
}

TEST(ProfileWrite, KeepsOtherLinesAndRepairsInPlace) {
  Profile p;
  p.loadText("; my notes\n[DISPLAY]\nFullScreen\nOther=1\n\n[CPU]\nJobThread=2\n");
  p.setString("display", "FULLSCREEN", "ON");
  p.setString("DISPLAY", "VSYNC", "OFF");
  p.setString("CPU", "JobThread", "4");
  p.setString("SOUNDS", "CategoryEQ", "ON");
  EXPECT_EQ(p.toText(),
            "; my notes\n[DISPLAY]\nFullScreen=ON\nOther=1\nVSYNC=OFF\n\n[CPU]\nJobThread=4\n[SOUNDS]\nCategoryEQ=ON\n");
}

// A NUL byte ends what the reader sees of a line; the line itself, even one
// that starts with NUL, is written back as it was.
TEST(ProfileWrite, LinesWithNulBytesAreKeptAsTheyWere) {
  using namespace std::string_literals;
  Profile p;
  p.loadText("[GAME]\n\0user line\nSpeed=1\0 tail\nOther=x\0y\n"s);
  std::string v;
  ASSERT_TRUE(p.getString("GAME", "Speed", &v));
  EXPECT_EQ(v, "1");
  p.setString("GAME", "Other", "z");
  p.setString("GAME", "New", "1");
  EXPECT_EQ(p.toText(), "[GAME]\n\0user line\nSpeed=1\0 tail\nOther=z\nNew=1\n"s);
}

TEST(ProfileRead, LinesThatHoldNoSettingAreCountedAndKept) {
  using namespace std::string_literals;
  struct Case {
    std::string mText;
    u32 mCount;
    u32 mFirst;
  } cases[] = {
      {"; notes\n\n[GAME]\nA=1\n  \n;x\n[CPU]\r\nB = 2\r\n", 0, 0},
      {"stray\n[GAME]\nA=1\n", 1, 1},                       // outside any section
      {"[GAME]\nA=1\nno value\n[CPU]\nB\n", 2, 3},            // a key without "="
      {"[GAME\nA=1\n", 1, 1},                               // a header without "]"
      {"[GAME]\nA=1\x01\nB=\0x\nC=\tx\n"s, 2, 2},           // control bytes, a tab is text
      {"\x89PNG\r\n\x1a\n\xff\xfe[\n", 3, 1},               // a binary file
  };
  for (const Case& c : cases) {
    Profile p;
    p.loadText(c.mText);
    u32 first = 99;
    EXPECT_EQ(p.countStrayLines(&first), c.mCount) << c.mText;
    EXPECT_EQ(first, c.mFirst) << c.mText;
  }
  // The lines stay; settings set later follow them.
  Profile p;
  p.loadText("\x01\x02garbage\n");
  p.setString("GAME", "A", "1");
  EXPECT_EQ(p.toText(), "\x01\x02garbage\n[GAME]\nA=1\n");
}

// A read-only file is never replaced (even by a user the system would let
// write it); a writable one keeps its permissions when it is.
TEST(ProfileFile, ReadOnlyFilesStayAndOthersKeepTheirMode) {
  ProfileFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path path = folder.path() / "config.ini";
  struct Case {
    fs::perms mMode;
    bool mSaved;
  } cases[] = {
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
      {fs::perms::owner_read, false},
      {fs::perms::owner_read | fs::perms::owner_write, true},
      {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_write, true},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << "[GAME]\nA=1\n";
    fs::permissions(path, c.mMode);
    Profile p;
    ASSERT_TRUE(p.load(path.c_str()));
    p.setString("GAME", "A", "2");
    int error = 0;
    EXPECT_EQ(p.save(path.c_str(), &error), c.mSaved) << int(c.mMode);
    EXPECT_EQ(error, c.mSaved ? 0 : EACCES) << int(c.mMode);
    EXPECT_EQ(profileReadFile(path), c.mSaved ? "[GAME]\nA=2\n" : "[GAME]\nA=1\n") << int(c.mMode);
    EXPECT_EQ(fs::status(path).permissions(), c.mMode) << int(c.mMode);
    EXPECT_FALSE(fs::exists(folder.path() / "config.ini.tmp"));
    fs::permissions(path, fs::perms::owner_all);
  }
}

TEST(ProfileFile, MissingFileIsEmptyAndSaveRoundTrips) {
  ProfileFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = (folder.path() / "config.ini").string();
  Profile p;
  EXPECT_TRUE(p.load(path.c_str()));
  p.setString("GAME", "MouseBaseSpeed", "2.000000");
  ASSERT_TRUE(p.save(path.c_str()));
  EXPECT_EQ(profileReadFile(path), "[GAME]\nMouseBaseSpeed=2.000000\n");
}

TEST(ProfileFile, UnreadableAndUnwritableFilesFailWithTheirReason) {
  ProfileFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // A folder where the file should be opens but does not read.
  const fs::path asFolder = folder.path() / "config.ini";
  fs::create_directory(asFolder);
  Profile p;
  int error = 0;
  EXPECT_FALSE(p.load(asFolder.string().c_str(), &error));
  EXPECT_EQ(error, EISDIR);
  error = 0;
  EXPECT_FALSE(p.save(asFolder.string().c_str(), &error));
  EXPECT_NE(error, 0);
  EXPECT_TRUE(fs::is_directory(asFolder));
  EXPECT_FALSE(fs::exists(folder.path() / "config.ini.tmp"));
  error = 0;
  const std::string inMissingFolder = (folder.path() / "missing" / "config.ini").string();
  EXPECT_TRUE(p.load(inMissingFolder.c_str(), &error));
  EXPECT_FALSE(p.save(inMissingFolder.c_str(), &error));
  EXPECT_EQ(error, ENOENT);
}

TEST(ProfileDocuments, FolderFromTheEnvironmentOrNone) {
  struct Case { const char* mXdg; const char* mHome; const char* mFolder; } cases[] = {
      {"/x/docs/", "/h", "/x/docs"},
      {"docs", "/h/", "/h/Documents"},  // relative paths are not used
      {nullptr, "/", "/Documents"},
      {nullptr, "/h", "/h/Documents"},
      {nullptr, nullptr, ""},
      {"", "relative", ""},
  };
  for (const Case& c : cases) {
    ProfileEnv xdg("XDG_DOCUMENTS_DIR", c.mXdg);
    ProfileEnv home("HOME", c.mHome);
    EXPECT_EQ(platform::os::getDocumentsFolder(), c.mFolder) << (c.mXdg ? c.mXdg : "-") << (c.mHome ? c.mHome : "-");
  }
}

TEST(SingleInstanceLock, SecondHolderIsRefusedAndAsksForRestore) {
  ProfileFolder folder;  // mode 0700, ours
  ASSERT_FALSE(folder.path().empty());
  ProfileEnv runtime("XDG_RUNTIME_DIR", folder.path().c_str());
  {
    platform::os::SingleInstance first, second;
    EXPECT_EQ(first.acquire("sTestMain"), platform::os::SingleInstance::kFirst);
    EXPECT_EQ(second.acquire("sTestMain"), platform::os::SingleInstance::kAlreadyRunning);
    EXPECT_FALSE(first.pollRestoreRequest());
    EXPECT_TRUE(second.requestRestore("sTestMain"));
    EXPECT_TRUE(first.pollRestoreRequest());
    EXPECT_EQ(second.acquire("../escape"), platform::os::SingleInstance::kFailed);
    first.release();
    EXPECT_EQ(second.acquire("sTestMain"), platform::os::SingleInstance::kFirst);
  }
}

// A runtime folder open to others is not used; the private one made in the
// temporary folder is.
TEST(SingleInstanceLock, OpenRuntimeFolderFallsBackToAPrivateOne) {
  ProfileFolder open, tmp;
  ASSERT_FALSE(open.path().empty());
  ASSERT_FALSE(tmp.path().empty());
  fs::permissions(open.path(), fs::perms::all);
  ProfileEnv runtime("XDG_RUNTIME_DIR", open.path().c_str());
  ProfileEnv tmpdir("TMPDIR", tmp.path().c_str());
  const std::string folder = platform::os::SingleInstance::getRuntimeFolder();
  EXPECT_EQ(fs::path(folder).parent_path(), tmp.path());
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}
