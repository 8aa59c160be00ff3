// Leaderboards through a lobby on this machine's loopback: two profiles
// write their own rows and read them ranked; a row for a user who is
// neither the writer nor in its published session is refused; a lost
// channel fails what still waits. Time is the test's own clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sodium.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/online/LocalOnline.h"
#include "platform/online/StatsStore.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyServer.h"

namespace local_online_stats_test {

namespace fs = std::filesystem;
using online::s64;
using online::u32;
using online::u64;
using online::u8;

u64 sStatsNowMs = 1000;
u64 statsClock() { return sStatsNowMs; }

// A score row: rating, kinds and one column.
online::StatsView statsView(s64 rating, s64 column) {
  online::StatsView v;
  v.mView = 81;
  v.mRatingProperty = 0x2000000B;
  v.mCount = 3;
  v.mProperties[0] = {0x2000000B, {online::kStatsInt64, rating, 0}};
  v.mProperties[1] = {0x2000000A, {online::kStatsInt64, 0x03, 0}};
  v.mProperties[2] = {0x2000000C, {online::kStatsInt64, column, 0}};
  return v;
}

class LobbyStats : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/gw_online_stats_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mFolder = pattern;
    u8 seed[32];
    std::memset(seed, 9, sizeof seed);
    crypto_sign_seed_keypair(mLobbyPublic, mLobbySecret, seed);
    mpServer = std::make_unique<online::lobby::Server>(mLobbySecret);
    std::string storageError;
    ASSERT_TRUE(::mkdir((mFolder + "/lobby").c_str(), 0700) == 0);
    ASSERT_TRUE(mpServer->storage().open(mFolder + "/lobby", &storageError)) << storageError;
    mpHost = std::make_unique<online::lobby::Host>(*mpServer);
    std::string error;
    ASSERT_TRUE(mpHost->listen("127.0.0.1:0", &error)) << error;
    for (u32 i = 0; i < 2; ++i) {
      ASSERT_TRUE(mService[i].open(mFolder + "/profile" + std::to_string(i)));
      mService[i].setClock(statsClock);
      ASSERT_TRUE(mService[i].getNetIdentity(0, nullptr, &mId[i], nullptr));
    }
    // Each lists the other as a friend; the first also someone who never
    // asks back.
    writeFriends(0, {mId[1], 0x999});
    writeFriends(1, {mId[0]});
    for (u32 i = 0; i < 2; ++i)
      ASSERT_TRUE(mService[i].useLobby(mpHost->getAddress(), online::lobby::keyText(mLobbyPublic)));
    ASSERT_TRUE(run([&] {
      return mService[0].getSigninState(0) == online::kSigninOnline &&
             mService[1].getSigninState(0) == online::kSigninOnline;
    }));
  }
  void writeFriends(u32 who, const std::vector<u64>& ids) {
    const std::string path = mFolder + "/profile" + std::to_string(who) + "/friends";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    for (u64 id : ids) {
      char line[24];
      const int n = std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(id));
      ASSERT_EQ(::write(fd, line, size_t(n)), n);
    }
    ::close(fd);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
  template <class Done>
  bool run(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      sStatsNowMs += 10;
      if (mpHost) mpHost->step(2, sStatsNowMs);
      for (online::LocalOnline& s : mService) s.stepLobby();
    }
    return done();
  }
  static online::StatsView view(s64 rating, s64 column) { return statsView(rating, column); }
  bool write(u32 who, u64 user, const online::StatsView& v, online::StatsTransfer* t) {
    if (mService[who].writeStats(0, user, 1, &v, t) != online::kResultPending) return false;
    return run([&] { return !t->mbPending; });
  }
  std::string mFolder;
  u8 mLobbyPublic[32], mLobbySecret[64];
  std::unique_ptr<online::lobby::Server> mpServer;
  std::unique_ptr<online::lobby::Host> mpHost;
  online::LocalOnline mService[2];
  u64 mId[2] = {};
};

TEST_F(LobbyStats, TwoProfilesWriteTheirRowsAndReadThemRanked) {
  online::StatsTransfer t;
  ASSERT_TRUE(write(0, mId[0], view(300, 7), &t));
  EXPECT_EQ(t.mResult, online::kResultSuccess);
  ASSERT_TRUE(write(1, mId[1], view(900, 8), &t));
  EXPECT_EQ(t.mResult, online::kResultSuccess);
  // A row for someone else, who shares no session of the writer: refused.
  ASSERT_TRUE(write(0, mId[1], view(5, 5), &t));
  EXPECT_EQ(t.mResult, online::kResultFailure);
  EXPECT_EQ(t.mExtended, u32(online::lobby::kNotAllowed));

  online::StatsQuery query;
  query.mView = 81;
  query.mColumnCount = 2;
  query.mColumns[0] = 1, query.mProperties[0] = 0x2000000A;
  query.mColumns[1] = 2, query.mProperties[1] = 0x2000000C;
  auto read = std::make_unique<online::StatsRead>();
  ASSERT_EQ(mService[0].readStatsByRank(0, 1, 100, query, read.get(), &t), online::kResultPending);
  ASSERT_TRUE(run([&] { return !t.mbPending; }));
  ASSERT_EQ(t.mResult, online::kResultSuccess);
  EXPECT_EQ(read->mTotal, 2u);
  ASSERT_EQ(read->mRowCount, 2u);
  EXPECT_EQ(read->mRows[0].mUser, mId[1]);
  EXPECT_EQ(read->mRows[0].mRank, 1u);
  EXPECT_EQ(read->mRows[0].mRating, 900);
  EXPECT_EQ(read->mRows[0].mColumns[1].mInteger, 8);
  EXPECT_STREQ(read->mRows[1].mName, mService[0].getName().substr(0, 15).c_str());
  const u64 ids[2] = {mId[0], 0x1234};
  ASSERT_EQ(mService[1].readStatsByUsers(0, 2, ids, query, read.get(), &t), online::kResultPending);
  ASSERT_TRUE(run([&] { return !t.mbPending; }));
  ASSERT_EQ(read->mRowCount, 2u);
  EXPECT_EQ(read->mRows[0].mRank, 2u);
  EXPECT_EQ(read->mRows[1].mRank, 0u);  // no row of that user
  EXPECT_EQ(mpServer->stats().total(81), 2u);

  // The lobby goes away with a read still waiting: it fails.
  ASSERT_EQ(mService[0].readStatsByRank(0, 1, 10, query, read.get(), &t), online::kResultPending);
  mpHost.reset();
  ASSERT_TRUE(run([&] { return !t.mbPending; }));
  EXPECT_EQ(t.mResult, online::kResultFailure);
  EXPECT_EQ(mService[0].readStatsByRank(0, 1, 10, query, read.get(), &t), online::kResultFailure);
}

// Friendships are mutual; a user's binary setting is written by its owner
// and read by anyone signed in.
TEST_F(LobbyStats, FriendsAreMutualAndSettingsAreTheOwnersToWrite) {
  // The asks go out at sign-in; a few frames for both to arrive.
  u32 frames = 0;
  run([&] { return ++frames > 20; });
  online::StatsTransfer t;
  std::vector<online::FriendRecord> friends;
  ASSERT_EQ(mService[0].enumerateFriends(0, 0, 100, &friends, &t), online::kResultPending);
  ASSERT_TRUE(run([&] { return !t.mbPending; }));
  ASSERT_EQ(t.mResult, online::kResultSuccess);
  ASSERT_EQ(friends.size(), 2u);
  EXPECT_EQ(friends[0].mUser, mId[1]);
  EXPECT_EQ(friends[0].mState, online::lobby::kFriendConfirmed);
  EXPECT_STREQ(friends[0].mName, mService[1].getName().substr(0, 15).c_str());
  EXPECT_EQ(friends[1].mUser, 0x999u);
  EXPECT_EQ(friends[1].mState, online::lobby::kFriendAsked);

  const u32 kBinary = 0x63E83FFFu;
  const u8 bytes[4] = {1, 2, 3, 4};
  online::Completion c;
  ASSERT_EQ(mService[0].writeSetting(0, kBinary, bytes, 4, &c), online::kResultPending);
  ASSERT_TRUE(run([&] { return !c.mbPending; }));
  EXPECT_EQ(c.mResult, online::kResultSuccess);
  EXPECT_EQ(mService[0].writeSetting(0, 0x10040005u, bytes, 4, &c), online::kResultFailure);  // not binary
  std::vector<u8> back;
  ASSERT_EQ(mService[1].readSettingOf(0, mId[0], kBinary, &back, &c), online::kResultPending);
  ASSERT_TRUE(run([&] { return !c.mbPending; }));
  EXPECT_EQ(back, std::vector<u8>(bytes, bytes + 4));
  // Nothing written by that user: no bytes.
  ASSERT_EQ(mService[1].readSettingOf(0, mId[1], kBinary, &back, &c), online::kResultPending);
  ASSERT_TRUE(run([&] { return !c.mbPending; }));
  EXPECT_TRUE(back.empty());

  // A user keeps so many settings; those held still change.
  const auto writeOne = [&](u32 id) {
    u32 idle = 0;  // spaced below the lobby's request rate
    run([&] { return ++idle > 6; });
    return mService[0].writeSetting(0, id, bytes, 4, &c) == online::kResultPending &&
           run([&] { return !c.mbPending; }) && c.mResult == online::kResultSuccess;
  };
  for (u32 i = 1; i < online::lobby::kSettingsPerUserMax; ++i) EXPECT_TRUE(writeOne(0x63E80000u + i)) << i;
  EXPECT_FALSE(writeOne(0x63E80000u + online::lobby::kSettingsPerUserMax));
  EXPECT_TRUE(writeOne(kBinary));
}

// The lobby's files: title files read-only, a user's own files its own,
// clips written by their owner and read by anyone; a file changed on disk
// fails its check.
TEST_F(LobbyStats, StorageOfTitleUserAndClipsKeepsItsOwnersAndChecksItsFiles) {
  ASSERT_EQ(::mkdir((mFolder + "/lobby/title").c_str(), 0700), 0);
  {
    const int fd = ::open((mFolder + "/lobby/title/maps.bin").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::write(fd, "0123456789", 10), 10);
    ::close(fd);
  }
  struct stat st = {};
  ASSERT_EQ(::stat((mFolder + "/lobby/storage.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  online::StorageTransfer t;
  auto finish = [&] { return run([&] { return !t.mbPending; }) && t.mResult == online::kResultSuccess; };
  std::string title, save, clip, otherClip;
  ASSERT_TRUE(mService[0].buildStoragePath(0, online::kStorageTitle, "maps.bin", &title));
  EXPECT_FALSE(mService[0].buildStoragePath(0, online::kStorageTitle, "", &title));
  // (The open's waiting form needs the lobby in another process: here the
  // test steps it.)
  ASSERT_EQ(mService[0].enumerateStorage(0, title, 1, &t, false), online::kResultPending);
  ASSERT_TRUE(finish());
  ASSERT_EQ(t.mFiles.size(), 1u);
  EXPECT_EQ(t.mFiles[0].mSize, 10u);
  char buffer[32] = {};
  ASSERT_EQ(mService[1].downloadStorage(0, title, buffer, sizeof buffer, &t), online::kResultPending);
  ASSERT_TRUE(finish());
  EXPECT_EQ(t.mBytes, 10u);
  EXPECT_STREQ(buffer, "0123456789");
  ASSERT_EQ(mService[0].uploadStorage(0, title, "x", 1, &t), online::kResultPending);
  EXPECT_FALSE(finish());

  // A user's own file; another profile's path names its own folder.
  ASSERT_TRUE(mService[0].buildStoragePath(0, online::kStorageUser, "save.bin", &save));
  ASSERT_EQ(mService[0].uploadStorage(0, save, "abc", 3, &t), online::kResultPending);
  ASSERT_TRUE(finish());
  std::memset(buffer, 0, sizeof buffer);
  ASSERT_EQ(mService[0].downloadStorage(0, save, buffer, sizeof buffer, &t), online::kResultPending);
  ASSERT_TRUE(finish());
  EXPECT_STREQ(buffer, "abc");
  ASSERT_EQ(mService[1].downloadStorage(0, save, buffer, sizeof buffer, &t), online::kResultPending);
  EXPECT_FALSE(finish());  // not its file

  // Clips: written by their owner, read by anyone.
  ASSERT_TRUE(mService[0].buildClipPath(0, mId[0], 81, &clip));
  ASSERT_EQ(mService[0].uploadStorage(0, clip, "replay", 6, &t), online::kResultPending);
  ASSERT_TRUE(finish());
  ASSERT_EQ(mService[1].downloadStorage(0, clip, buffer, sizeof buffer, &t), online::kResultPending);
  ASSERT_TRUE(finish());
  EXPECT_EQ(std::string(buffer, 6), "replay");
  ASSERT_EQ(mService[1].uploadStorage(0, clip, "forged", 6, &t), online::kResultPending);
  EXPECT_FALSE(finish());

  // One byte changed on disk: the download fails; a delete takes the file.
  char id[24];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(mId[0]));
  const std::string onDisk = mFolder + "/lobby/user/" + id + "/save.bin";
  {
    const int fd = ::open(onDisk.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "X", 1, 4), 1);
    ::close(fd);
  }
  ASSERT_EQ(mService[0].downloadStorage(0, save, buffer, sizeof buffer, &t), online::kResultPending);
  EXPECT_FALSE(finish());
  ASSERT_EQ(mService[0].deleteStorage(0, save, &t), online::kResultPending);
  ASSERT_TRUE(finish());
  EXPECT_FALSE(fs::exists(onDisk));
}

// The lobby's file: rows come back ranked as written; a row in another
// form than the store writes (checked against bytes written by hand) is
// left out; the file is the lobby's alone.
TEST(StatsStoreFile, RowsComeBackAndForeignRowsAreLeftOut) {
  char pattern[] = "/tmp/gw_stats_file_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/stats.db";
  online::StatsQuery query;
  query.mView = 81;
  query.mColumnCount = 1;
  query.mColumns[0] = 2, query.mProperties[0] = 0x2000000C;
  {
    online::StatsStore store;
    std::string error;
    ASSERT_TRUE(store.open(path, &error)) << error;
    store.write(0xA, "alpha", statsView(10, 1));
    store.write(0xB, "bravo", statsView(20, 2));
    store.write(0xA, "alpha", statsView(30, 3));
  }
  struct stat st = {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Two rows by hand: one in the store's form (view 81, value 0x2000000C as
  // a 64-bit integer 77), one with a value blob of a bad length.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const char* rows =
      "INSERT INTO rows VALUES(81, 12, 'hand', 25, 99, 0, 0.0, 0.0, x'0C000020024D00000000000000');"
      "INSERT INTO rows VALUES(81, 13, 'bad', 99, 100, 0, 0.0, 0.0, x'0C0000');";
  ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  online::StatsStore again;
  std::string error;
  ASSERT_TRUE(again.open(path, &error)) << error;
  EXPECT_EQ(again.total(81), 3u);
  auto read = std::make_unique<online::StatsRead>();
  again.readByRank(1, 10, query, read.get());
  ASSERT_EQ(read->mRowCount, 3u);
  EXPECT_STREQ(read->mRows[0].mName, "alpha");
  EXPECT_EQ(read->mRows[0].mColumns[0].mInteger, 3);
  EXPECT_EQ(read->mRows[1].mUser, 12u);
  EXPECT_EQ(read->mRows[1].mColumns[0].mInteger, 77);
  EXPECT_EQ(read->mRows[2].mUser, 0xBu);
  // New writes go after the loaded ones in the tie order.
  again.write(0xE, "charlie", statsView(20, 4));
  again.readByRank(3, 10, query, read.get());
  EXPECT_EQ(again.total(81), 4u);
  ASSERT_EQ(read->mRowCount, 2u);
  EXPECT_EQ(read->mRows[0].mUser, 0xBu);
  EXPECT_EQ(read->mRows[1].mUser, 0xEu);
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
  EXPECT_FALSE(again.open("/nonexistent-folder/stats.db", &error));
}

// A row holds at most the 64 values its file record keeps: new ids past that
// are refused, ids it holds still change, and the file gives back the same.
TEST(StatsStoreFile, ARowKeepsAtMostTheValuesItsRecordHolds) {
  char pattern[] = "/tmp/gw_stats_cap_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/stats.db";
  const auto batch = [](u32 first, s64 value) {
    online::StatsView v;
    v.mView = 81;
    v.mCount = online::kStatsPropertyMax;
    for (u32 i = 0; i < v.mCount; ++i) v.mProperties[i] = {first + i, {online::kStatsInt64, value, 0}};
    return v;
  };
  const auto valueOf = [](online::StatsStore& store, u32 id) {
    online::StatsQuery query;
    query.mView = 81;
    query.mColumnCount = 1;
    query.mColumns[0] = 2, query.mProperties[0] = id;
    auto read = std::make_unique<online::StatsRead>();
    store.readByRank(1, 1, query, read.get());
    return read->mRowCount == 1 ? read->mRows[0].mColumns[0].mInteger : -1;
  };
  {
    online::StatsStore store;
    std::string error;
    ASSERT_TRUE(store.open(path, &error)) << error;
    for (u32 first = 1; first <= 65; first += online::kStatsPropertyMax) store.write(0xA, "alpha", batch(first, 7));
    store.write(0xA, "alpha", batch(1, 9));
    EXPECT_EQ(valueOf(store, 64), 7);
    EXPECT_EQ(valueOf(store, 65), 0);
    EXPECT_EQ(valueOf(store, 8), 9);
  }
  online::StatsStore again;
  std::string error;
  ASSERT_TRUE(again.open(path, &error)) << error;
  EXPECT_EQ(valueOf(again, 64), 7);
  EXPECT_EQ(valueOf(again, 65), 0);
  EXPECT_EQ(valueOf(again, 1), 9);
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
}

}  // namespace local_online_stats_test
