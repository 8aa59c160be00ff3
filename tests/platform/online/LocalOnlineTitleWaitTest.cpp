// The title open's waiting existence check against a lobby in another
// process: the answer comes while the caller waits, and a lobby that has
// stopped answering ends the wait (bounded) as a failure.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/online/LocalOnline.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyServer.h"

namespace local_online_title_wait_test {

namespace fs = std::filesystem;
using online::u64;
using online::u8;

u64 monotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return u64(ts.tv_sec) * 1000 + u64(ts.tv_nsec) / 1000000;
}

class TitleWait : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/gw_title_wait_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mFolder = pattern;
    const std::string data = mFolder + "/lobby";
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((data + "/title").c_str(), 0700), 0);
    const int fd = ::open((data + "/title/maps.bin").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::write(fd, "0123456789", 10), 10);
    ::close(fd);
    u8 secret[64], pub[32];
    std::string error;
    ASSERT_TRUE(online::lobby::loadOrMakeKeys(data, secret, pub, &error)) << error;
    std::string address;
    {
      // The lobby listens here, then lives on in the child alone.
      auto server = std::make_unique<online::lobby::Server>(secret);
      ASSERT_TRUE(server->storage().open(data, &error)) << error;
      auto host = std::make_unique<online::lobby::Host>(*server);
      ASSERT_TRUE(host->listen("127.0.0.1:0", &error)) << error;
      address = host->getAddress();
      mChild = ::fork();
      ASSERT_GE(mChild, 0);
      if (mChild == 0) {
        // Bounded: the parent's kill ends it, else a minute does.
        const u64 end = monotonicMs() + 60000;
        while (monotonicMs() < end) host->step(20, monotonicMs());
        ::_exit(0);
      }
    }
    ASSERT_TRUE(mService.open(mFolder + "/profile"));
    ASSERT_TRUE(mService.useLobby(address, online::lobby::keyText(pub)));
    for (int i = 0; i < 5000 && mService.getSigninState(0) != online::kSigninOnline; ++i) {
      mService.stepLobby();
      ::usleep(1000);
    }
    ASSERT_EQ(mService.getSigninState(0), online::kSigninOnline);
  }
  void TearDown() override {
    if (mChild > 0) {
      ::kill(mChild, SIGKILL);
      ::waitpid(mChild, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
  std::string mFolder;
  pid_t mChild = -1;
  online::LocalOnline mService;
};

TEST_F(TitleWait, TheCheckWaitsForTheOtherProcessAndEndsWhenItStopsAnswering) {
  std::string path;
  ASSERT_TRUE(mService.buildStoragePath(0, online::kStorageTitle, "maps.bin", &path));
  online::StorageTransfer t;
  EXPECT_EQ(mService.enumerateStorage(0, path, 1, &t, true), online::kResultSuccess);
  EXPECT_FALSE(t.mbPending);
  ASSERT_EQ(t.mFiles.size(), 1u);
  EXPECT_EQ(t.mFiles[0].mName, "maps.bin");
  EXPECT_EQ(t.mFiles[0].mSize, 10u);

  // The lobby stops answering: the wait gives up, the transfer ended.
  ASSERT_EQ(::kill(mChild, SIGSTOP), 0);
  EXPECT_EQ(mService.enumerateStorage(0, path, 1, &t, true), online::kResultFailure);
  EXPECT_FALSE(t.mbPending);
  EXPECT_EQ(t.mExtended, online::kResultCancelled);
  // Going on, its late answer lands on nothing; the next check is answered.
  ASSERT_EQ(::kill(mChild, SIGCONT), 0);
  EXPECT_EQ(mService.enumerateStorage(0, path, 1, &t, true), online::kResultSuccess);
  EXPECT_EQ(t.mFiles.size(), 1u);
}

}  // namespace local_online_title_wait_test
