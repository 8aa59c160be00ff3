// The lobby's files on their own: the title list is the first names in name
// order, and a user's share of the disk is bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/online/lobby/LobbyStorage.h"

namespace lobby_storage_test {

namespace fs = std::filesystem;
using namespace online::lobby;

class LobbyFiles : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/gw_lobby_storage_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mFolder = pattern;
    std::string error;
    ASSERT_TRUE(mStorage.open(mFolder, &error)) << error;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
  void putTitle(const std::string& name) {
    fs::create_directories(mFolder + "/title");
    const int fd = ::open((mFolder + "/title/" + name).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "t", 1), 1);
    ::close(fd);
  }
  std::string mFolder;
  Storage mStorage;
};

TEST_F(LobbyFiles, TheTitleListIsTheFirstNamesInNameOrder) {
  // More files than a list holds, made in an order unlike name order.
  for (int i = 79; i >= 0; --i) putTitle("f" + std::to_string(100 + i));
  putTitle("map");
  putTitle("map.bin");
  std::vector<online::StorageFile> files;
  ASSERT_EQ(mStorage.enumerate("", &files), kOk);
  ASSERT_EQ(files.size(), kStorageListMax);
  for (u32 i = 0; i < kStorageListMax; ++i) EXPECT_EQ(files[i].mName, "f" + std::to_string(100 + i));
  // A name comes before the longer names it begins.
  ASSERT_EQ(mStorage.enumerate("map", &files), kOk);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].mName, "map");
  EXPECT_EQ(mStorage.enumerate("../x", &files), kNotAllowed);
}

TEST_F(LobbyFiles, AUsersFilesAndClipViewsAreBounded) {
  const u64 owner = 0xAB;
  const std::vector<u8> bytes = {1, 2, 3};
  for (u32 i = 0; i < kStorageUserFilesMax; ++i)
    ASSERT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "s" + std::to_string(i), bytes), kOk) << i;
  EXPECT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "one.more", bytes), kFull);
  // A file already there is written again; another user has a share of its own.
  EXPECT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "s7", {9}), kOk);
  EXPECT_EQ(mStorage.upload(0xCD, online::kStorageUser, 0xCD, 0, "one.more", bytes), kOk);
  // A removed file makes room.
  EXPECT_EQ(mStorage.remove(owner, online::kStorageUser, owner, 0, "s0"), kOk);
  EXPECT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "one.more", bytes), kOk);

  for (u32 view = 0; view < kStorageClipViewsMax; ++view)
    ASSERT_EQ(mStorage.upload(owner, online::kStorageGameClip, owner, view, "", bytes), kOk) << view;
  EXPECT_EQ(mStorage.upload(owner, online::kStorageGameClip, owner, kStorageClipViewsMax, "", bytes), kFull);
  EXPECT_EQ(mStorage.upload(owner, online::kStorageGameClip, owner, 3, "", bytes), kOk);
  // A removed clip frees its view, and a view left without its clip (a write
  // that never finished) takes no room either.
  EXPECT_EQ(mStorage.remove(owner, online::kStorageGameClip, owner, 5, ""), kOk);
  const std::string clips = mFolder + "/clips/00000000000000ab";
  EXPECT_FALSE(fs::exists(clips + "/5"));
  fs::remove(clips + "/6/clip");
  std::ofstream(clips + "/6/clip.new~") << "half";
  EXPECT_EQ(mStorage.upload(owner, online::kStorageGameClip, owner, 900, "", bytes), kOk);
  EXPECT_EQ(mStorage.upload(owner, online::kStorageGameClip, owner, 901, "", bytes), kOk);
  EXPECT_EQ(mStorage.upload(owner, online::kStorageGameClip, owner, 902, "", bytes), kFull);
}

TEST_F(LobbyFiles, ALeftoverTemporaryTakesNoRoom) {
  const u64 owner = 0xAB;
  const std::vector<u8> bytes = {1, 2, 3};
  for (u32 i = 0; i + 1 < kStorageUserFilesMax; ++i)
    ASSERT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "s" + std::to_string(i), bytes), kOk) << i;
  // What a write cut off before its rename leaves; a stored name may itself
  // end in ".new", and that one counts.
  std::ofstream(mFolder + "/user/00000000000000ab/late.new~") << "half";
  EXPECT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "last.new", bytes), kOk);
  EXPECT_EQ(mStorage.upload(owner, online::kStorageUser, owner, 0, "one.more", bytes), kFull);
  std::vector<u8> back;
  EXPECT_EQ(mStorage.download(owner, online::kStorageUser, owner, 0, "last.new", &back), kOk);
  EXPECT_EQ(back, bytes);
}

}  // namespace lobby_storage_test
