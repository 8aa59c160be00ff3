// The transfer worker: reads, the safe replace with its backup and damaged
// copies, and the faults it must survive (read-only folder, links, stale
// temporary files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/os/FileTransfer.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under /tmp and removes it afterwards. Tests plant files,
// links or folders there, start a read or replace on a FileTransfer, wait for it, and only then
// look at the result, the data and what is left on disk. The replace helper bundles those steps
// for save.bin, the name whose .tmp, .bak and .damaged neighbours the tests inspect.
class TransferFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the final name into it in place.
    char pattern[] = "/tmp/gw_transfer_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mDir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // One test takes away write permission; without it the entries could not be deleted. The error
    // codes keep cleanup from throwing.
    fs::permissions(mDir, fs::perms::owner_all, ignored);
    fs::remove_all(mDir, ignored);
  }
  void put(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(mDir + "/" + name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(mDir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Looks at the entry itself without following links, so a dangling link counts as present.
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(mDir + "/" + name)); }
  static std::vector<os::u8> bytes(const std::string& text) { return {text.begin(), text.end()}; }
  os::TransferResult replace(os::FileTransfer& transfer, const std::string& text, bool keepOld = false) const {
    EXPECT_TRUE(transfer.startReplace(mDir, "save.bin", bytes(text), keepOld));
    transfer.wait();
    return transfer.getResult();
  }
  std::string mDir;
};

TEST_F(TransferFolder, ReadsWholeFilesUpToTheLimit) {
  os::FileTransfer transfer;
  put("a.bin", "0123456789");
  struct Case {
    const char* mName;
    // The limit cuts the data and is not an error: 4 gives "0123" from a ten-byte file, still with
    // kOk.
    os::u32 mLimit;
    os::TransferResult mResult;
    const char* mData;
  } cases[] = {
      {"a.bin", 100, os::TransferResult::kOk, "0123456789"},
      {"a.bin", 4, os::TransferResult::kOk, "0123"},
      {"missing.bin", 100, os::TransferResult::kMissing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    ASSERT_TRUE(transfer.startRead(mDir, c.mName, c.mLimit));
    transfer.wait();
    EXPECT_EQ(transfer.getResult(), c.mResult);
    EXPECT_EQ(std::string(transfer.getData().begin(), transfer.getData().end()), c.mData);
  }
  // A missing folder reports the same result as a missing file.
  ASSERT_TRUE(transfer.startRead(mDir + "/nowhere", "a.bin", 10));
  transfer.wait();
  EXPECT_EQ(transfer.getResult(), os::TransferResult::kMissing);
}

TEST_F(TransferFolder, RefusesLinksAndFolders) {
  os::FileTransfer transfer;
  put("real.bin", "secret");
  ASSERT_EQ(::symlink((mDir + "/real.bin").c_str(), (mDir + "/link.bin").c_str()), 0);
  fs::create_directory(mDir + "/sub");
  // The link points to a readable regular file, so its failure comes from being a link.
  for (const char* name : {"link.bin", "sub"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(transfer.startRead(mDir, name, 100));
    transfer.wait();
    EXPECT_EQ(transfer.getResult(), os::TransferResult::kReadFailed);
    EXPECT_TRUE(transfer.getData().empty());
  }
  EXPECT_FALSE(os::isFileIn(mDir, "link.bin"));
  EXPECT_TRUE(os::isFileIn(mDir, "real.bin"));
}

TEST_F(TransferFolder, ReplaceLeavesOnlyTheNewFileOwnerOnly) {
  os::FileTransfer transfer;
  EXPECT_EQ(replace(transfer, "first"), os::TransferResult::kOk);
  EXPECT_EQ(get("save.bin"), "first");
  put("save.bin.tmp", "left by a crash");
  EXPECT_EQ(replace(transfer, "second"), os::TransferResult::kOk);
  EXPECT_EQ(get("save.bin"), "second");
  for (const char* gone : {"save.bin.tmp", "save.bin.bak", "save.bin.damaged"}) EXPECT_FALSE(has(gone)) << gone;
  struct stat st {};
  ASSERT_EQ(::stat((mDir + "/save.bin").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TransferFolder, KeepsTheOldFileAsDamagedWhenAsked) {
  os::FileTransfer transfer;
  put("save.bin", "broken");
  // An earlier damaged copy must give way: "older" is replaced by "broken".
  put("save.bin.damaged", "older");
  EXPECT_EQ(replace(transfer, "fresh", true), os::TransferResult::kOk);
  EXPECT_EQ(get("save.bin"), "fresh");
  EXPECT_EQ(get("save.bin.damaged"), "broken");
}

TEST_F(TransferFolder, AWriteThatCannotStartKeepsTheOldFile) {
  os::FileTransfer transfer;
  put("save.bin", "old");
  // A folder where the temporary file must go stops even root.
  fs::create_directory(mDir + "/save.bin.tmp");
  // With an entry inside, the folder cannot be removed by a plain rmdir.
  put("save.bin.tmp/x", "x");
  EXPECT_EQ(replace(transfer, "new"), os::TransferResult::kWriteFailed);
  EXPECT_EQ(get("save.bin"), "old");
  EXPECT_FALSE(has("save.bin.bak"));
  // Clears the first obstacle so that the next failure can only come from the folder's
  // permissions.
  fs::remove_all(mDir + "/save.bin.tmp");
  // Root bypasses permission bits, so a read-only folder would not stop the write there.
  if (::geteuid() != 0) {
    fs::permissions(mDir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(replace(transfer, "new"), os::TransferResult::kWriteFailed);
    fs::permissions(mDir, fs::perms::owner_all);
    EXPECT_EQ(get("save.bin"), "old");
  }
}

TEST_F(TransferFolder, ReplaceRefusesALinkedTemporaryName) {
  os::FileTransfer transfer;
  // A link planted where the temporary file goes is dropped, never written through.
  put("victim.bin", "keep");
  ASSERT_EQ(::symlink((mDir + "/victim.bin").c_str(), (mDir + "/save.bin.tmp").c_str()), 0);
  EXPECT_EQ(replace(transfer, "new"), os::TransferResult::kOk);
  EXPECT_EQ(get("victim.bin"), "keep");
  EXPECT_EQ(get("save.bin"), "new");
}

TEST_F(TransferFolder, BusyRefusesASecondStartAndManyRunsInTurn) {
  os::FileTransfer transfer;
  for (int i = 0; i < 20; ++i) {
    const std::string text = "round " + std::to_string(i);
    // The text differs each round, so data left from an earlier round would fail the comparison.
    ASSERT_TRUE(transfer.startReplace(mDir, "save.bin", bytes(text), false));
    // While the first runs, a second start is refused or the first is done.
    const bool second = transfer.startRead(mDir, "save.bin", 64);
    transfer.wait();
    // If the read was accepted, the replace had already finished, so the result and data belong to
    // the read and must show this round's text. Otherwise the wait covered the replace.
    if (second) {
      EXPECT_EQ(transfer.getResult(), os::TransferResult::kOk);
      EXPECT_EQ(std::string(transfer.getData().begin(), transfer.getData().end()), text);
    } else {
      EXPECT_EQ(transfer.getResult(), os::TransferResult::kOk);
    }
  }
  EXPECT_EQ(get("save.bin"), "round 19");
}

TEST_F(TransferFolder, MakesOneFolderLevelAndRefusesLinks) {
  EXPECT_TRUE(os::makeFolderIn(mDir, "user"));
  // Repeated on purpose: a folder that already exists counts as success.
  EXPECT_TRUE(os::makeFolderIn(mDir, "user"));
  struct stat st {};
  ASSERT_EQ(::stat((mDir + "/user").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::symlink("/tmp", (mDir + "/linked").c_str()), 0);
  // The link leads to a real folder and is still refused, and "a/b" names more than one level.
  for (const char* bad : {"linked", "", ".", "..", "a/b"}) EXPECT_FALSE(os::makeFolderIn(mDir, bad)) << bad;
}

}  // namespace
