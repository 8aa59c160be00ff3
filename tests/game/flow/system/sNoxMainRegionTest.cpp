// The main system's language from the registry store or the locale, and the
// save folder path copied into a caller's buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/ZeError.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {
namespace fs = std::filesystem;

// Every main system of this test program makes its save folder and reads its
// registry store below one temporary folder, never in the user's own.
class NoxRegionEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // A death-test child inherits its parent's folder, and leaves through
    // _Exit: it makes none of its own.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    std::string pattern = (fs::temp_directory_path() / "gw_noxmain_XXXXXX").string();
    // mkdtemp rewrites the X's inside pattern itself, so pattern names the real folder after the
    // call, and root() is filled in only on success.
    if (mkdtemp(pattern.data())) root() = pattern;
    const std::string& mRoot = root();
    // Googletest runs SetUp before the first test, so these variables are in place when a fixture
    // constructs its sNoxMain. The final 1 replaces a value the user already has.
    setenv("XDG_DOCUMENTS_DIR", (mRoot + "/Documents").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (mRoot + "/machine").c_str(), 1);
  }
  void TearDown() override { removeRoot(); }

private:
  static std::string& root() {
    static std::string path;
    return path;
  }
  // An empty root means nothing was made here, as in a death-test child, and then nothing is
  // deleted. Errors go to the error code rather than an exception, and clearing the path makes a
  // second call do nothing.
  static void removeRoot() {
    std::error_code ignored;
    if (!root().empty()) fs::remove_all(root(), ignored);
    root().clear();
  }
};
// Registration happens during static initialization, ahead of the test run. Googletest owns the
// object and deletes it; the pointer exists just to give the call an initializer to run in.
[[maybe_unused]] ::testing::Environment* const gNoxRegionEnvironment =
    ::testing::AddGlobalTestEnvironment(new NoxRegionEnvironment);

// Holds LC_ALL at a value for one scope, then puts back the old value, or removes the variable if
// there was none. An empty optional is therefore different from an empty old value.
class NoxRegionLocale {
public:
  explicit NoxRegionLocale(const char* value) {
    // The text is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("LC_ALL")) mOld = old;
    setenv("LC_ALL", value, 1);
  }
  ~NoxRegionLocale() {
    if (mOld) setenv("LC_ALL", mOld->c_str(), 1);
    else unsetenv("LC_ALL");
  }

private:
  std::optional<std::string> mOld;
};

struct NoxRegionFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  std::string mStore = std::string(std::getenv("XDG_CONFIG_HOME")) + "/ORVANE/GREYWARD 5/registry.ini";
  void writeStore(const char* bytes) {
    fs::create_directories(fs::path(mStore).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // readLanguage() opens it.
    std::ofstream(mStore, std::ios::binary) << bytes;
  }
  ~NoxRegionFixture() override {
    std::error_code ignored;
    fs::remove(mStore, ignored);
  }
};

using NoxMainRegion = NoxRegionFixture;

// Diverts the global sink's warnings to a counter for one scope. Output function and user pointer
// are swapped and restored as a pair, because count() casts the user pointer to u32.
struct NoxRegionWarnings {
  static void count(const char*, void* user) { ++*static_cast<u32*>(user); }
  explicit NoxRegionWarnings(u32* counter) {
    ZeMessageSink& sink = ZeMessageSink::global();
    mOld = sink.mOutput[ZeMessageSink::kOutputWarning];
    mpOldUser = sink.mpUser[ZeMessageSink::kOutputWarning];
    sink.mOutput[ZeMessageSink::kOutputWarning] = &count;
    sink.mpUser[ZeMessageSink::kOutputWarning] = counter;
  }
  ~NoxRegionWarnings() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = mOld;
    sink.mpUser[ZeMessageSink::kOutputWarning] = mpOldUser;
  }
  ZeMessageSink::Output mOld;
  void* mpOldUser;
};

TEST_F(NoxMainRegion, LanguageFromTheStoreElseFromTheLocale) {
  // A readable store wins even with an unusable value: "s:abc" under en_US gives 0, where the
  // locale alone would give 1. A garbled store is dropped whole: 1049 alone gives 6, but with a
  // broken line after it en_US decides, giving 1 and one warning.
  struct Case { const char* mName; const char* mStore; const char* mLocale; u32 mLanguage; u32 mWarnings; } cases[] = {
      {"no store, English locale", nullptr, "en_GB.UTF-8", 1, 0},
      {"no store, Japanese locale", nullptr, "ja_JP.UTF-8", 0, 0},
      {"no store, locale only starting with ja", nullptr, "jv_ID", 1, 0},
      {"Russian id", "Language=s:1049\n", "ja_JP", 6, 0},
      {"Czech id", "Language=s:1029\n", "C", 8, 0},
      {"Japanese id", "Language=s:1041\n", "en_US", 0, 0},
      {"unknown text", "Language=s:abc\n", "en_US", 0, 0},
      {"number-typed value", "Language=n:1033\n", "en_US", 0, 0},
      {"garbled after the value", "Language=s:1049\nbroken\n", "en_US", 1, 1},
      {"garbled before the value", "broken\nLanguage=s:1049\n", "en_US", 1, 1},
      {"garbled, Japanese default", "Language=q:1\n", "ja", 0, 1},
  };
  // All cases share one mMain, so readLanguage() must overwrite the previous result. Deleting the
  // store first makes a null mStore mean that no file exists.
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove(mStore, ignored);
    if (c.mStore) writeStore(c.mStore);
    NoxRegionLocale locale(c.mLocale);
    u32 warnings = 0;
    {
      NoxRegionWarnings capture(&warnings);
      mMain.readLanguage();
    }
    EXPECT_EQ(mMain.getLanguage(), c.mLanguage) << c.mName;
    EXPECT_EQ(mMain.getRegion(), 1u) << c.mName;
    EXPECT_EQ(warnings, c.mWarnings) << c.mName;
  }
}

TEST_F(NoxMainRegion, SaveFolderPathFitsTheBufferOrIsRefused) {
  const std::string expected = std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/ORVANE/GREYWARD 5";
  ASSERT_TRUE(fs::is_directory(expected));  // made at construction
  char exact[512];
  ASSERT_LT(expected.size(), sizeof(exact));
  // The size counts the terminator. A path of 40 characters needs 41 bytes: 41 succeeds, while 40
  // is refused and leaves an empty string instead of a cut path.
  const u32 fit = u32(expected.size() + 1);
  std::memset(exact, 'x', sizeof(exact));
  ASSERT_TRUE(mMain.makeSaveFolder(exact, fit));
  EXPECT_EQ(std::string(exact), expected);
  EXPECT_EQ(exact[fit], 'x');  // nothing written past the buffer
  std::memset(exact, 'x', sizeof(exact));
  EXPECT_FALSE(mMain.makeSaveFolder(exact, fit - 1));
  EXPECT_EQ(exact[0], '\0');
  EXPECT_EQ(exact[fit - 1], 'x');
  EXPECT_TRUE(mMain.makeSaveFolder(nullptr, 0));
}

}  // namespace
