// The registry store's text form (hand-written files), the user's store before
// the machine's, garbled stores, and the save folder made level by level
// without following links.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/RegistryStore.h"

namespace {
namespace fs = std::filesystem;
using platform::os::RegistryRead;
using platform::os::RegistryValue;

// A folder for one test, removed with everything in it when the object goes out of scope, so no
// test reads a store that another one left behind.
class RegistryStoreFolder {
public:
  RegistryStoreFolder() {
    std::string pattern = (fs::temp_directory_path() / "gw_regstore_XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX in pattern's own buffer, so pattern is worth
    // keeping only after the call succeeds; on failure mPath stays empty.
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~RegistryStoreFolder() {
    std::error_code ignored;
    // The error_code overload hands back a file system failure instead of throwing it; an
    // exception leaving a destructor would end the whole test program.
    fs::remove_all(mPath, ignored);
  }
  const std::string& path() const { return mPath; }

private:
  std::string mPath;
};

// Sets an environment variable for one scope, or clears it when value is null, and puts the
// earlier state back at the end.
class RegistryStoreEnv {
public:
  RegistryStoreEnv(const char* name, const char* value) : mName(name) {
    // The old value is copied at once, because the setenv or unsetenv below may invalidate the
    // pointer from getenv.
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~RegistryStoreEnv() {
    if (mOld) setenv(mName, mOld->c_str(), 1);
    else unsetenv(mName);
  }

private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass literals.
  const char* mName;
  // No value means the variable was not set at all, which is restored with unsetenv; a variable
  // set to an empty string is kept apart from that.
  std::optional<std::string> mOld;
};

// Replaces the whole store under base, so a test can call it again for its next case. The stream
// is a temporary that closes at the end of its statement, so the bytes are in the file before the
// next read.
void writeStore(const std::string& base, const std::string& bytes) {
  const fs::path folder = fs::path(base) / "ORVANE" / "GREYWARD 5";
  fs::create_directories(folder);
  std::ofstream(folder / "registry.ini", std::ios::binary) << bytes;
}

// The order of the members matters: the paths are built from mRoot and the variables from the
// paths. Destruction runs backwards, so the environment is restored before the folder goes.
struct RegistryStoreFixture : ::testing::Test {
  RegistryStoreFolder mRoot;
  std::string mUser = mRoot.path() + "/user";
  std::string mMachine = mRoot.path() + "/machine";
  RegistryStoreEnv mHome{"XDG_CONFIG_HOME", mUser.c_str()};
  // The first entry, "none", is never created, so a value from the machine's store also shows that
  // the reader passes over a missing folder in the list.
  RegistryStoreEnv mDirs{"XDG_CONFIG_DIRS", (mRoot.path() + "/none:" + mMachine).c_str()};
  RegistryRead read(RegistryValue* value) {
    return platform::os::readRegistryValue("ORVANE", "GREYWARD 5", "Language", value);
  }
};

using RegistryStore = RegistryStoreFixture;

TEST_F(RegistryStore, ReadsTextAndNumberValuesAndRefusesGarbledStores) {
  // One broken line refuses the whole store, even with a good Language line before or after it.
  // The NUL case gives its length because a string built from the literal alone would end at the
  // NUL, and it is split in two because "\033" would be read as a single octal escape. The
  // oversized case has 16 + 70000 = 70016 bytes, above 65536, although its first line is good.
  struct Case {
    const char* mName;
    std::string mBytes;
    RegistryRead mResult;
    RegistryValue::Kind mKind;
    const char* mText;
    unsigned mNumber;
  } cases[] = {
      {"text", "# comment\nOther=n:7\nLanguage=s:1049\n", RegistryRead::kFound, RegistryValue::kText, "1049", 0},
      {"crlf and no final newline", "Language=s:abc\r\n;x\r\nX=s:", RegistryRead::kFound, RegistryValue::kText,
       "abc", 0},
      {"number", "Language=n:1041\n", RegistryRead::kFound, RegistryValue::kNumber, "", 1041},
      {"largest number", "Language=n:4294967295\n", RegistryRead::kFound, RegistryValue::kNumber, "", 4294967295u},
      {"number too large", "Language=n:4294967296\n", RegistryRead::kGarbled, RegistryValue::kText, "", 0},
      {"number with letters", "Language=n:12a\n", RegistryRead::kGarbled, RegistryValue::kText, "", 0},
      {"unknown type", "Language=x:1\n", RegistryRead::kGarbled, RegistryValue::kText, "", 0},
      {"line without =", "Language\n", RegistryRead::kGarbled, RegistryValue::kText, "", 0},
      {"garbled line before the value", "=s:1\nLanguage=s:1033\n", RegistryRead::kGarbled, RegistryValue::kText,
       "", 0},
      {"garbled line after the value", "Language=s:1033\nbroken\n", RegistryRead::kGarbled, RegistryValue::kText,
       "", 0},
      {"NUL byte", std::string("Language=s:10\0" "33\n", 16), RegistryRead::kGarbled, RegistryValue::kText, "", 0},
      {"over 64 KiB", "Language=s:1033\n" + std::string(70000, '#'), RegistryRead::kGarbled,
       RegistryValue::kText, "", 0},
      {"prefix of another name", "LanguageX=s:1\n", RegistryRead::kMissing, RegistryValue::kText, "", 0},
  };
  for (const Case& c : cases) {
    writeStore(mUser, c.mBytes);
    RegistryValue value;
    EXPECT_EQ(read(&value), c.mResult) << c.mName;
    // The expected kind, text and number are only fillers in cases without a value, so they are
    // not compared.
    if (c.mResult != RegistryRead::kFound) continue;
    EXPECT_EQ(value.mKind, c.mKind) << c.mName;
    EXPECT_EQ(value.mText, c.mText) << c.mName;
    EXPECT_EQ(value.mNumber, c.mNumber) << c.mName;
  }
}

TEST_F(RegistryStore, MachineStoreAnswersWhenTheUserStoreHasNoValue) {
  RegistryValue value;
  // Neither store exists yet: that counts as a missing value, not as a garbled store.
  EXPECT_EQ(read(&value), RegistryRead::kMissing);
  writeStore(mMachine, "Language=s:1036\n");
  ASSERT_EQ(read(&value), RegistryRead::kFound);  // no user store
  EXPECT_EQ(value.mText, "1036");
  writeStore(mUser, "Other=s:1\n");
  ASSERT_EQ(read(&value), RegistryRead::kFound);  // user store without the value
  EXPECT_EQ(value.mText, "1036");
  // Now both stores hold the value, 1031 for the user and 1036 for the machine, and the user's
  // must win.
  writeStore(mUser, "Language=s:1031\n");
  ASSERT_EQ(read(&value), RegistryRead::kFound);
  EXPECT_EQ(value.mText, "1031");
}

TEST(RegistryStoreSaveFolder, MakesEachLevelPrivateAndFollowsNoLink) {
  RegistryStoreFolder root;
  // The test does not create this folder itself, so makeSaveFolder has to make all three levels,
  // beginning with the documents folder.
  const std::string documents = root.path() + "/Documents";
  RegistryStoreEnv xdg("XDG_DOCUMENTS_DIR", documents.c_str());
  std::string path;
  ASSERT_TRUE(platform::os::makeSaveFolder("ORVANE", "GREYWARD 5", &path));
  EXPECT_EQ(path, documents + "/ORVANE/GREYWARD 5");
  for (const std::string& level : {documents, documents + "/ORVANE", path}) {
    struct stat st;
    ASSERT_EQ(stat(level.c_str(), &st), 0) << level;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << level;
    // The mode is compared exactly, so a level that gives the group or others even one permission
    // fails.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
  }
  EXPECT_TRUE(platform::os::makeSaveFolder("ORVANE", "GREYWARD 5", nullptr));  // existing levels

  // A link at the maker level is refused, and nothing is made through it.
  const std::string elsewhere = root.path() + "/elsewhere";
  fs::create_directory(elsewhere);
  // The real folder has to go first, since a link cannot be created under a name that is taken.
  fs::remove_all(documents + "/ORVANE");
  fs::create_directory_symlink(elsewhere, documents + "/ORVANE");
  EXPECT_FALSE(platform::os::makeSaveFolder("ORVANE", "GREYWARD 5", &path));
  // Had the link been followed, a "GREYWARD 5" folder would now be in its target.
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // As a maker name, ".." would lead out of the documents folder to its parent.
  EXPECT_FALSE(platform::os::makeSaveFolder("..", "GREYWARD 5", &path));
  EXPECT_FALSE(platform::os::makeSaveFolder("ORVANE", "a/b", &path));
}

}  // namespace
