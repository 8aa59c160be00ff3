// Game storage over the local profile: the save image against an
// independently written one, the file's layout, the reading checks over a
// set of broken files, and the save and load dialogs with their alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "tests/game/net/StorageTestWorld.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

using storagetest::readFileBytes;
using storagetest::writeFileBytes;

u32 saveLe32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
void putSaveLe32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

class SaveFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string profile = online::LocalOnline::defaultFolder();
    storagetest::fs::create_directories(profile);
    std::ofstream(profile + "/profile.ini") << "name=Tess\nid=00000000000000ab\n";
    ASSERT_TRUE(mService.open(profile));
    mpWorld = std::make_unique<storagetest::World>(mService);
    storage().setDefaultUser(0);
  }
  void TearDown() override { mpWorld.reset(); }
  sNoxStorage& storage() { return mpWorld->storage(); }
  sInfoMan& info() { return mpWorld->info(); }
  std::string folder() const { return mHome.mPath + "/Documents/ORVANE/GREYWARD 5/Tess"; }
  std::string file() const { return folder() + "/savedata.bin"; }
  bool save() {
    storage().requestSave();
    return mpWorld->run();
  }
  bool load() {
    storage().requestLoad();
    return mpWorld->run();
  }
  s32 progress() { return info().getLiveSystemInfo().mLive.mHighestProgress; }

  storagetest::TempHome mHome;
  online::LocalOnline mService;
  std::unique_ptr<storagetest::World> mpWorld;
};

TEST_F(SaveFileTest, ImageAndFileMatchTheIndependentScript) {
  const std::vector<u8> image = readFileBytes(GW_PY_SAVE_IMAGE);
  const std::vector<u8> clear = readFileBytes(GW_PY_SAVE_CLEAR);
  ASSERT_EQ(image.size(), sNoxStorage::kImageSize);
  EXPECT_EQ(sNoxStorage::computeChecksum(image.data()), saveLe32(image.data() + 8));
  std::memcpy(storage().getImage(), image.data(), image.size());
  ASSERT_TRUE(storage().checkImage());
  EXPECT_EQ(progress(), 5200);
  // Built again from the records it gave: the script's head and reserved
  // words (the tails may differ where the restore put values right).
  std::memset(storage().getImage(), 0xEE, sNoxStorage::kImageSize);
  ASSERT_TRUE(storage().buildImage());
  const u8* built = storage().getImage();
  for (u32 at : {0u, 4u, 12u, 15276u}) EXPECT_EQ(saveLe32(built + at), saveLe32(image.data() + at)) << at;
  EXPECT_TRUE(sNoxStorage::isChecksumValid(built));

  // The script's image through the loader's write handler: the file is the
  // length word, the 56-byte block and the script's clear part.
  std::memcpy(storage().getImage(), image.data(), image.size());
  ASSERT_EQ(storage().createSaveFolder(), 0);
  ASSERT_TRUE(mpWorld->loader().requestWriteImage());
  // The file is written off the frame: frames while it is do not count.
  loaderwait::LoaderWait wait;
  for (u32 i = 0; i < 50 && (i < 2 || mpWorld->loader().isLoading()); ++i) {
    mpWorld->loader().move();
    std::this_thread::yield();
    if (wait.uncounted(mpWorld->loader().isLoading())) --i;
  }
  ASSERT_EQ(mpWorld->loader().getResult(), 0);
  const std::vector<u8> bytes = readFileBytes(file());
  ASSERT_EQ(bytes.size(), 21156u + 56u);
  EXPECT_EQ(saveLe32(bytes.data()), 56u);
  ASSERT_EQ(clear.size(), 4u + sNoxStorage::kClearSize);
  EXPECT_TRUE(std::equal(clear.begin(), clear.begin() + 4, bytes.begin()));
  EXPECT_TRUE(std::equal(clear.begin() + 4, clear.end(), bytes.begin() + 60));
  EXPECT_EQ(storagetest::fs::status(file()).permissions() & storagetest::fs::perms::all,
            storagetest::fs::perms::owner_read | storagetest::fs::perms::owner_write);
}

TEST_F(SaveFileTest, ChecksumSkipsTheReservedWordsAndSizeIsExact) {
  ASSERT_TRUE(storage().buildImage());
  u8* image = storage().getImage();
  const u32 sum = sNoxStorage::computeChecksum(image);
  image[15277] ^= 0x40;
  image[12] ^= 0x01;
  EXPECT_EQ(sNoxStorage::computeChecksum(image), sum);
  image[16] ^= 0x01;
  EXPECT_NE(sNoxStorage::computeChecksum(image), sum);
  image[16] ^= 0x01;
  putSaveLe32(image + 4, 21167);
  storagetest::ErrorLines errors;
  EXPECT_FALSE(storage().checkImage());
  EXPECT_EQ(errors.mLines.size(), 1u);
}

TEST_F(SaveFileTest, SaveThenLoadBringsTheRecordsBack) {
  info().getLiveSystemInfo().mLive.mHighestProgress = 4321;
  mpWorld->mAnswers = {1};  // make new save data: yes
  ASSERT_TRUE(save());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{2, 18, 9}));
  EXPECT_EQ(storage().mResult, 0);
  EXPECT_FALSE(storage().isActiveUserStale());
  info().getLiveSystemInfo().mLive.mHighestProgress = 1;
  mpWorld->mAlerts.clear();
  ASSERT_TRUE(save());  // over the file: no question
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{18, 9}));
  for (const char* gone : {".tmp", ".bak", ".damaged"}) EXPECT_FALSE(storagetest::fs::exists(file() + gone)) << gone;

  // The quiet save shows nothing and ends with result 0.
  info().getLiveSystemInfo().mLive.mHighestProgress = 1;
  mpWorld->mAlerts.clear();
  storage().requestQuietSave();
  ASSERT_TRUE(mpWorld->run());
  EXPECT_TRUE(mpWorld->mAlerts.empty());
  EXPECT_EQ(storage().mResult, 0);

  info().getLiveSystemInfo().mLive.mHighestProgress = 77;
  mpWorld->mAlerts.clear();
  ASSERT_TRUE(load());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{19, 8}));
  EXPECT_EQ(storage().mResult, 0);
  EXPECT_EQ(progress(), 1);
}

// Broken files: each is refused before any field is used, leaves the
// records as they were, names the file and the check once, and shows the
// damaged notice and then the retry question.
TEST_F(SaveFileTest, BrokenFilesNeverLoad) {
  info().getLiveSystemInfo().mLive.mHighestProgress = 4321;
  ASSERT_TRUE(save());
  const std::vector<u8> good = readFileBytes(file());
  auto flip = [&good](size_t at, u8 bit) {
    std::vector<u8> b = good;
    b[at] ^= bit;
    return b;
  };
  auto withN = [&good](u32 n) {
    std::vector<u8> b = good;
    putSaveLe32(b.data(), n);
    return b;
  };
  std::vector<u8> pair = good;
  // Two body words that keep the checksum: only the protection sees them.
  putSaveLe32(pair.data() + 60 + 100, saveLe32(pair.data() + 60 + 100) + 1);
  putSaveLe32(pair.data() + 60 + 200, saveLe32(pair.data() + 60 + 200) - 1);
  std::vector<u8> longer = good;
  longer.push_back(0);
  std::vector<u8> huge = good;
  huge.resize(70000, 0);
  struct Case {
    const char* mWhat;
    std::vector<u8> mBytes;
    const char* mCheck;
  } cases[] = {
      {"short", std::vector<u8>(good.begin(), good.begin() + 3), "file size"},
      {"N = 0", withN(0), "total length"},
      {"N = 0xFFFFFFFF", withN(0xFFFFFFFFu), "block length"},
      {"N past the end", withN(u32(good.size())), "block length"},
      {"wrong length", longer, "total length"},
      {"flipped head bit", flip(4 + 30, 0x08), "protection"},
      {"flipped body bit", flip(good.size() - 1, 0x80), "protection"},
      {"compensating word pair", pair, "protection"},
      {"70,000 bytes", huge, "file size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    writeFileBytes(file(), c.mBytes);
    info().getLiveSystemInfo().mLive.mHighestProgress = 99;
    mpWorld->mAlerts.clear();
    mpWorld->mAnswers = {2};  // try again: no
    storagetest::ErrorLines errors;
    ASSERT_TRUE(load());
    EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{19, 5, 4}));
    EXPECT_EQ(storage().mResult, 0);
    EXPECT_EQ(progress(), 99);
    ASSERT_GE(errors.mLines.size(), 1u);
    bool named = false;
    for (const std::string& line : errors.mLines)
      named |= line.find(file()) != std::string::npos && line.find(c.mCheck) != std::string::npos;
    EXPECT_TRUE(named) << errors.mLines[0];
  }
}

// Images the protection accepts but the layout does not: a foreign or future
// tag, a wrong size or checksum, a record value out of range.
TEST_F(SaveFileTest, ForeignAndFutureImagesNeverLoad) {
  info().getLiveSystemInfo().mLive.mHighestProgress = 4321;
  ASSERT_TRUE(save());
  ASSERT_TRUE(storage().buildImage());
  std::vector<u8> image(storage().getImage(), storage().getImage() + sNoxStorage::kImageSize);
  auto fileOf = [this](std::vector<u8> img, bool fixSum) {
    if (fixSum) putSaveLe32(img.data() + 8, sNoxStorage::computeChecksum(img.data()));
    std::memcpy(storage().getImage(), img.data(), img.size());
    std::vector<u8> block(sNoxStorage::kBlockCapacity);
    const u32 n = storage().protect(img.data(), 16, block.data(), u32(block.size()));
    std::vector<u8> out(4);
    putSaveLe32(out.data(), n);
    out.insert(out.end(), block.begin(), block.begin() + n);
    out.insert(out.end(), img.begin() + 16, img.end());
    return out;
  };
  auto with = [&image](size_t at, u32 v) {
    std::vector<u8> b = image;
    putSaveLe32(b.data() + at, v);
    return b;
  };
  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  } cases[] = {
      {"future tag", fileOf(with(0, 0x09061001), true)},
      {"foreign tag", fileOf(with(0, 0x46534156), true)},
      {"size 21167", fileOf(with(4, 21167), true)},
      {"checksum", fileOf(with(8, saveLe32(image.data() + 8) + 1), false)},
      {"language 99", fileOf(with(16 + 52, 99), true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    writeFileBytes(file(), c.mFile);
    info().getLiveSystemInfo().mLive.mHighestProgress = 99;
    mpWorld->mAlerts.clear();
    mpWorld->mAnswers = {2};
    storagetest::ErrorLines errors;
    ASSERT_TRUE(load());
    EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{19, 5, 4}));
    EXPECT_EQ(progress(), 99);
    EXPECT_FALSE(errors.mLines.empty());
  }
  // The damaged file is kept before the next save replaces it.
  const std::vector<u8> damaged = readFileBytes(file());
  ASSERT_TRUE(save());
  EXPECT_EQ(readFileBytes(file() + ".damaged"), damaged);
  mpWorld->mAlerts.clear();
  ASSERT_TRUE(load());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{19, 8}));
}

TEST_F(SaveFileTest, AFileFromAnotherKeyIsDamaged) {
  ASSERT_TRUE(save());
  // The profile's key is lost: a new one is made, and the old head no longer opens.
  storagetest::fs::remove(online::LocalOnline::defaultFolder() + "/key");
  ASSERT_TRUE(mService.open(online::LocalOnline::defaultFolder()));
  mpWorld->mAlerts.clear();
  mpWorld->mAnswers = {2};
  ASSERT_TRUE(load());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{19, 5, 4}));
}

TEST_F(SaveFileTest, DialogPathsAndTheirAlerts) {
  // No file, "make new save data?" answered No: result 0, the user stale,
  // and a quiet save after it does nothing.
  mpWorld->mAnswers = {2};
  ASSERT_TRUE(load());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{2}));
  EXPECT_EQ(storage().mResult, 0);
  EXPECT_TRUE(storage().isActiveUserStale());
  storage().requestQuietSave();
  EXPECT_EQ(storage().mRequest, sNoxStorage::kRequestNone);
  EXPECT_EQ(storage().mBusy, 0);
  // Cancelled by the window: result 1.
  mpWorld->mAlerts.clear();
  mpWorld->mAnswers = {3};
  ASSERT_TRUE(load());
  EXPECT_EQ(storage().mResult, 1);
  EXPECT_FALSE(storagetest::fs::exists(file()));

  // A folder that cannot be written: save failed, then try again (no).
  storage().setActiveUserStale(0);
  storagetest::fs::create_directories(mHome.mPath + "/Documents/ORVANE/GREYWARD 5");
  std::ofstream(folder()) << "a file where the folder goes";
  mpWorld->mAlerts.clear();
  mpWorld->mAnswers = {1, 2};
  ASSERT_TRUE(save());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{2, 18, 28, 6}));
  EXPECT_EQ(storage().mResult, 0);
  // The quiet save over the same fault ends silently with result 1.
  mpWorld->mAlerts.clear();
  storage().requestQuietSave();
  ASSERT_TRUE(mpWorld->run());
  EXPECT_TRUE(mpWorld->mAlerts.empty());
  EXPECT_EQ(storage().mResult, 1);
  storagetest::fs::remove(folder());

  // No user to save for: nothing is written.
  storage().clearUsers();
  mpWorld->mAlerts.clear();
  mpWorld->mAnswers = {2};
  ASSERT_TRUE(save());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{28, 6}));
  EXPECT_FALSE(storagetest::fs::exists(folder()));
}

TEST_F(SaveFileTest, AReadErrorIsNotDamage) {
  ASSERT_TRUE(save());
  // The file goes between the look-up and the read: the read fails (alert
  // 27), the file is not called damaged, and the retry question follows.
  mpWorld->mAlerts.clear();
  mpWorld->mAnswers = {2};
  storage().requestLoad();
  for (int i = 0; i < 50 && storage().mDialogState != 11; ++i) mpWorld->frame();
  ASSERT_EQ(storage().mDialogState, 11);
  storagetest::fs::remove(file());
  ASSERT_TRUE(mpWorld->run());
  EXPECT_EQ(mpWorld->mAlerts, (std::vector<s32>{19, 27, 4}));
  EXPECT_FALSE(storage().isFileDamaged());
}

TEST_F(SaveFileTest, RemovingTheProfileSignsOut) {
  ASSERT_TRUE(storage().isSignedIn(0));
  const std::string profile = online::LocalOnline::defaultFolder() + "/profile.ini";
  const std::vector<u8> saved = readFileBytes(profile);
  storagetest::fs::remove(profile);
  mpWorld->frame();
  EXPECT_FALSE(storage().isSignedIn(0));
  EXPECT_EQ(storage().mbSignedOut, 1);
  EXPECT_EQ(storage().getSaveFolder(), "");
  writeFileBytes(profile, saved);
  mpWorld->frame();
  EXPECT_TRUE(storage().isSignedIn(0));
  EXPECT_EQ(storage().getSaveFolder(), folder());
}

TEST_F(SaveFileTest, UnsafeUserNamesBecomeTheOfflineId) {
  struct Case {
    const char* mName;
    const char* mComponent;
  } cases[] = {
      {"Tess", "Tess"},       {"../up", "00000000000000ab"}, {"a\\b", "00000000000000ab"},
      {".", "00000000000000ab"}, {"..", "00000000000000ab"},  {"", "00000000000000ab"},
      {"tab\there", "00000000000000ab"}, {"012345678901234567890123456789012", "00000000000000ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(sStorage::toPathComponent(c.mName, 0xAB), c.mComponent) << c.mName;
  EXPECT_EQ(sStorage::toPathComponent("..", 0), "");
  EXPECT_EQ(storage().getSaveFolder(), folder());
}

}  // namespace
