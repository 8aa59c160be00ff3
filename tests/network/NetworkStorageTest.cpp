// The three storages: the online service's title and user storage and game
// clips (on the scripted service), local files, and the lobby client's
// numbered files against the scripted lobby-protocol server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "network/lobby/NetworkStorageLobby.h"
#include "network/services/NetworkStorage.h"
#include "tests/network/NetHarness.h"
#include "tests/network/lobby/LyrTestSupport.h"

namespace {

using nettest::FakeClock;
using nettest::LogCapture;
using nettest::NetContext;

// Each test gets a fresh clock, network and single machine, and SetUp makes that machine the
// current one before a storage is created. The tests arrange files and failures directly on the
// machine's scripted service and then observe them through the storage classes. The clock is
// declared first, so it is built before the network and outlives it.
struct LiveStorageFixture : ::testing::Test {
  FakeClock clock;
  NetContext net;
  nettest::Machine* m = nullptr;
  void SetUp() override {
    m = &net.add(1);
    net.enter(*m);
  }
  online::ScriptedOnline& svc() { return m->mOnline; }
  // Writes straight into the service's map, because title storage itself refuses writes. The key
  // carries the "title/" prefix, while tests open the file by the bare name. Only the characters
  // of the string are stored, with no terminating zero.
  void putTitle(const std::string& name, const std::string& bytes) {
    svc().mStorage["title/" + name] = std::vector<u8>(bytes.begin(), bytes.end());
  }
  static void expectError(const NetworkStorage& s, u32 code, u32 detail, u32 extended) {
    // Starting at 1 means an expected 0 has to be written by getError; a call that left the
    // variables alone would fail the check.
    u32 c = 1, d = 1, e = 1;
    s.getError(&c, &d, &e);
    EXPECT_EQ(c, code);
    EXPECT_EQ(d, detail);
    EXPECT_EQ(e, extended);
  }
};

TEST_F(LiveStorageFixture, TitleStorageOpensOnlyExistingFilesAndIsReadOnly) {
  LogCapture log;
  putTitle("maps.bin", "0123456789");
  NetworkStorageLive s;
  ASSERT_TRUE(s.setCurrentUserIndex(0));
  // A refused index leaves the earlier choice in place: the sign-in message at the end of this
  // test still names user 0.
  EXPECT_FALSE(s.setCurrentUserIndex(1));
  EXPECT_EQ(s.open(0, "missing.bin"), -1);
  EXPECT_TRUE(log.has("NetworkStorageLive::open: File not found"));
  EXPECT_FALSE(s.isOpen());
  // Names that only begin a stored one are not that file.
  for (const char* prefix : {"maps", "m", "maps.bi"}) {
    EXPECT_EQ(s.open(0, prefix), -1) << prefix;
    EXPECT_FALSE(s.isOpen()) << prefix;
  }
  // This name is in title storage, so the refusal comes from the first argument and not from a
  // missing title file.
  EXPECT_EQ(s.open(2, "maps.bin"), -1);
  EXPECT_EQ(s.open(0, "../maps.bin"), -1);  // the service refuses a folder in the name

  ASSERT_EQ(s.open(0, "maps.bin"), 0);
  // The unlink is refused without a record; the write records the refusal.
  EXPECT_EQ(s.unlink(), -1);
  expectError(s, 0, 0, 0);
  EXPECT_EQ(s.write("x", 1), -1);
  expectError(s, NetworkStorage::kErrorNotPossible, 0, 0);
  EXPECT_TRUE(log.has("Global title storage is read only"));

  // The ten stored bytes carry no terminator. The zero fill supplies one, which the string
  // comparison below depends on.
  char buffer[32] = {};
  NetworkStorage::Result r;
  ASSERT_EQ(s.read(buffer, sizeof buffer), 0);
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_EQ(r.mBytes, 10u);
  EXPECT_STREQ(buffer, "0123456789");
  // A successful open clears the record.
  ASSERT_EQ(s.open(0, "maps.bin"), 0);
  expectError(s, 0, 0, 0);

  // Nobody signed in online: nothing opens.
  svc().mOnlineState[0] = online::kSigninLocal;
  // Changing the service's state comes first and this update second, so that the mediator has
  // taken up the new sign-in state when open is called.
  m->mpMediator->updateSigninState();
  EXPECT_EQ(s.open(0, "maps.bin"), -1);
  EXPECT_TRUE(log.has("userIndex=0 is not signedin"));
}

TEST_F(LiveStorageFixture, OneTransferAtATimeWithProgressWhilePending) {
  putTitle("big.bin", std::string(100, 'b'));
  NetworkStorageLive s;
  ASSERT_EQ(s.open(0, "big.bin"), 0);
  // From here a started transfer stays in mHeldTransfers until finishStorage, which gives the test
  // a window in which the first read is still running.
  svc().mbHoldStorage = true;
  char first[128] = {}, second[128] = {};
  ASSERT_EQ(s.read(first, sizeof first), 0);
  EXPECT_EQ(s.read(second, sizeof second), -1);
  NetworkStorage::Result r;
  // Poll answers 1 while a transfer runs, 0 once it has ended well and -1 when it has failed. The
  // progress is filled in during the running state, the byte count is checked after the end.
  EXPECT_EQ(s.poll(&r), 1);
  EXPECT_EQ(r.mProgress, 40u);
  EXPECT_EQ(svc().mHeldTransfers.size(), 1u);
  svc().finishStorage();
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_EQ(r.mBytes, 100u);
  EXPECT_EQ(first[99], 'b');
  // The refused read must not have touched its buffer, which still holds its initial zero.
  EXPECT_EQ(second[0], 0);
  // A storage destroyed while its transfer runs ends it first.
  {
    // The inner scope makes the destructor run before the check on mHeldTransfers. The buffer
    // belongs to the outer scope and so outlives the transfer that writes to it.
    NetworkStorageLive t;
    ASSERT_EQ(t.open(0, "big.bin"), 0);
    ASSERT_EQ(t.read(first, sizeof first), 0);
  }
  EXPECT_TRUE(svc().mHeldTransfers.empty());
}

TEST_F(LiveStorageFixture, EnumerationListsNamesInTheirEntriesAndOnlyOnTitleStorage) {
  putTitle("a", "1");
  putTitle("ab", "22");
  putTitle("abc", "333");
  putTitle("b", "4");
  NetworkStorageLive s;
  // For an enumeration the opened name acts as a prefix: "a" lists "a", "ab" and "abc" but not
  // "b". Opening, in contrast, takes exact names only.
  ASSERT_EQ(s.open(0, "a"), 0);
  auto list = std::make_unique<NetworkStorage::List>();
  // A fill that is neither zero nor a letter used here shows which bytes the enumeration wrote.
  // The cast to void* tells the compiler that overwriting the object's raw bytes is intended.
  std::memset(static_cast<void*>(list.get()), 0x7F, sizeof *list);
  ASSERT_EQ(s.enumerate(list.get()), 0);
  EXPECT_EQ(s.poll(nullptr), 0);
  ASSERT_EQ(list->mCount, 3u);
  EXPECT_STREQ(list->mNames[0], "a");
  EXPECT_STREQ(list->mNames[1], "ab");
  EXPECT_STREQ(list->mNames[2], "abc");
  // The last byte of the entry was 0x7F before the call, so a zero here means the entry is written
  // to its end and not just as far as the name reaches.
  EXPECT_EQ(list->mNames[2][255], 0);
  EXPECT_EQ(u8(list->mNames[3][0]), 0x7F);  // untouched beyond the count

  NetworkStorageLive user;
  // Nothing is stored under this name, yet the open succeeds. User storage, unlike title storage,
  // accepts a name that does not exist, so that a first write can create the file.
  ASSERT_EQ(user.open(1, "save.bin"), 0);
  EXPECT_EQ(user.enumerate(list.get()), -1);
  expectError(user, NetworkStorage::kErrorNotPossible, 0, 0);
}

TEST_F(LiveStorageFixture, UserStorageRoundTripsAndFailuresRecordTheFirstError) {
  NetworkStorageLive s;
  ASSERT_EQ(s.open(1, "save.bin"), 0);
  ASSERT_EQ(s.write("abc", 3), 0);
  NetworkStorage::Result r;
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_EQ(r.mBytes, 3u);
  char back[8] = {};
  ASSERT_EQ(s.read(back, sizeof back), 0);
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_STREQ(back, "abc");
  // A delete closes the storage.
  ASSERT_EQ(s.unlink(), 0);
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_FALSE(s.isOpen());

  putTitle("t", "x");
  auto list = std::make_unique<NetworkStorage::List>();
  // Cases: (operation, detail) with the service failing every transfer.
  const struct {
    // 1 writes, 2 reads, 3 deletes and 4 enumerates, matching the chain of ifs in the loop.
    u32 op;
    u32 detail;
  } cases[] = {{1, NetworkStorage::kDetailUpload},
               {2, NetworkStorage::kDetailDownload},
               {3, NetworkStorage::kDetailDelete},
               {4, NetworkStorage::kDetailEnumerate}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // The open has to succeed before the operation can be tried, so the failure left by the
    // previous round is switched off first and the new one is set only after the open.
    svc().mStorageFailure = 0;
    NetworkStorageLive t;
    // Enumeration is refused outside title storage, so case 4 opens a title file; the other three
    // need user storage, which can be written and deleted.
    ASSERT_EQ(t.open(c.op == 4 ? 0 : 1, c.op == 4 ? "t" : "save.bin"), 0);
    // Adding the operation gives each case its own service code, for example 0x8015000D for the
    // delete. The check on the extended value then proves that the code of this very transfer is
    // passed through.
    svc().mStorageFailure = 0x8015000Au + c.op;
    s32 started = -1;
    if (c.op == 1) started = t.write("z", 1);
    if (c.op == 2) started = t.read(back, sizeof back);
    if (c.op == 3) started = t.unlink();
    if (c.op == 4) started = t.enumerate(list.get());
    // Starting succeeds even though the service is set to fail. The failure shows only in the
    // poll, so callers have to check both answers.
    ASSERT_EQ(started, 0);
    EXPECT_EQ(t.poll(&r), -1);
    expectError(t, NetworkStorage::kErrorTransfer, c.detail, 0x8015000Au + c.op);
    // The first error stays until an open succeeds.
    if (c.op != 3 && c.op != 4) {
      ASSERT_EQ(t.read(back, sizeof back), 0);
      EXPECT_EQ(t.poll(&r), -1);
      // The write failed first and the read after it failed too. Both carry the same service code,
      // so it is the detail, still upload and not download, that shows the first error was kept.
      // After case 2 both details would be download, which proves nothing, so it is not checked.
      if (c.op == 1) expectError(t, NetworkStorage::kErrorTransfer, c.detail, 0x8015000Au + c.op);
    }
    svc().mStorageFailure = 0;
    ASSERT_EQ(t.open(1, "save.bin"), 0);
    expectError(t, 0, 0, 0);
  }
}

TEST_F(LiveStorageFixture, GameClipsOfAnotherUserByIdAndView) {
  // The key holds the user id as sixteen upper-case hex digits and the view number in decimal, so
  // 0xAB and 77 in the call below lead to this entry.
  svc().mStorage["clip/00000000000000AB/77"] = {9, 8, 7};
  NetworkStorageLive s;
  ASSERT_EQ(s.openByXuid(0xAB, 77), 0);
  EXPECT_EQ(s.getFacility(), u32(online::kStorageGameClip));
  u8 out[8] = {};
  NetworkStorage::Result r;
  ASSERT_EQ(s.read(out, sizeof out), 0);
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_EQ(r.mBytes, 3u);
  EXPECT_EQ(out[2], 7);
}

// ---- Local files ----

struct LocalFolder {
  std::filesystem::path mPath;
  LocalFolder() {
    // A random tag gives each run its own folder, which keeps test processes running side by side
    // out of each other's files.
    std::random_device r;
    const u32 tag = r();
    mPath = std::filesystem::temp_directory_path() / ("gw-storage-" + std::to_string(tag));
    std::filesystem::create_directories(mPath);
    NetworkStorageXbox::setFolder(mPath.string());
  }
  ~LocalFolder() {
    // The folder is a static setting shared by all storages of this class, so it is pointed
    // elsewhere before the directory is deleted.
    NetworkStorageXbox::setFolder("..");
    // With an error code argument remove_all reports a failure there instead of throwing. An
    // exception leaving a destructor would end the whole test program.
    std::error_code e;
    std::filesystem::remove_all(mPath, e);
  }
};

TEST(NetworkStorageXbox, ModesNamesAndTheReadOnlyOperations) {
  // Declared before the storages, so it is destroyed after them: their files are closed by the
  // time the directory is removed.
  LocalFolder folder;
  std::ofstream(folder.mPath / "present.dat") << "hello";
  std::filesystem::create_directories(folder.mPath / "sub");
  std::ofstream(folder.mPath / "sub" / "inner.dat") << "secret";
  NetworkStorageXbox s;
  // Cases: (mode, name) -> opens; a name with a folder part never does.
  const struct {
    s32 mode;
    const char* name;
    bool opens;
  } cases[] = {
      {0, "present.dat", true}, {0, "missing.dat", false}, {3, "present.dat", false},
      {-1, "present.dat", false}, {1, "present.dat", true}, {2, "made.dat", true},
      {0, "sub/inner.dat", false}, {0, "../present.dat", false}, {0, "..", false},
      {0, "", false}, {0, nullptr, false}, {0, "sub", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(s.open(c.mode, c.name) == 0, c.opens);
    // One object runs through all cases, so this also shows that a failed open does not keep the
    // previous file. After "present.dat" has opened, the refused "missing.dat" leaves the storage
    // closed.
    EXPECT_EQ(s.isOpen(), c.opens);
  }
  EXPECT_TRUE(std::filesystem::exists(folder.mPath / "made.dat"));

  ASSERT_EQ(s.open(0, "present.dat"), 0);
  // One holder at a time.
  NetworkStorageXbox other;
  EXPECT_EQ(other.open(0, "present.dat"), -1);
  char buffer[16] = {};
  NetworkStorage::Result r;
  // With no transfer started, poll answers 0, the same as for a finished one.
  EXPECT_EQ(s.poll(&r), 0);
  ASSERT_EQ(s.read(buffer, sizeof buffer), 0);
  EXPECT_EQ(s.getOperation(), NetworkStorage::kDownload);
  EXPECT_EQ(s.poll(&r), 0);
  EXPECT_EQ(r.mBytes, 5u);
  EXPECT_STREQ(buffer, "hello");

  NetworkStorage::List list;
  EXPECT_EQ(s.write("x", 1), -1);
  EXPECT_EQ(s.enumerate(&list), -1);
  EXPECT_EQ(s.unlink(), -1);
  // Each variable starts at a value other than the one expected, so a call that wrote nothing
  // would be noticed.
  u32 code = 0, detail = 1, extended = 0;
  s.getError(&code, &detail, &extended);
  EXPECT_EQ(code, NetworkStorage::kErrorNotPossible);
  EXPECT_EQ(detail, 0u);
  EXPECT_EQ(extended, NetworkStorage::kUnsupported);
  s.close();
  EXPECT_EQ(s.read(buffer, sizeof buffer), -1);
}

TEST(NetworkStorageFactory, BuildsEachKindByType) {
  FakeClock clock;
  NetContext net;
  nettest::Machine& m = net.add(1);
  net.enter(m);
  const struct {
    s32 type;
    bool lobby, local;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {7, false, false}};
  for (const auto& c : cases) {
    std::unique_ptr<NetworkStorage> s(m.mpLibrary->newStorage(c.type));
    ASSERT_TRUE(s);
    EXPECT_EQ(dynamic_cast<NetworkStorageLobby*>(s.get()) != nullptr, c.lobby);
    EXPECT_EQ(dynamic_cast<NetworkStorageXbox*>(s.get()) != nullptr, c.local);
    // A type that is neither 1 nor 2 gives the online storage, so the unknown 7 behaves like 0 and
    // no null pointer comes back.
    EXPECT_EQ(dynamic_cast<NetworkStorageLive*>(s.get()) != nullptr, !c.lobby && !c.local);
  }
  // The lobby storage made the one client and took it away again.
  EXPECT_EQ(LyrInterface::get(), nullptr);
}

// ---- The lobby client's numbered files ----

// Polls until the storage's operation ends; its last answer.
s32 pollUntilDone(lyrtest::Client& client, NetworkStorageLobby& s, NetworkStorage::Result* r) {
  // 1 is the answer of a running operation. If runUntil gives up first, that 1 is returned, and a
  // caller expecting 0 or -1 fails instead of taking the operation for finished.
  s32 answer = 1;
  // Polling happens inside the condition because the client has to keep running between polls for
  // the server's replies to arrive.
  client.runUntil([&] { return (answer = s.poll(r)) != 1; });
  return answer;
}

TEST(NetworkStorageLobby, RefusalsAndTheSixtyFourNames) {
  FakeClock clock;
  NetContext net;
  net.enter(net.add(1));
  NetworkStorageLobby s;
  // Cases: (mode, path) -> accepted, and the file number afterwards.
  const struct {
    s32 mode;
    const char* path;
    s32 answer;
    // 255 stands for no file; valid numbers run from 0 to 63, so the two cannot be confused.
    u8 file;
  } cases[] = {{0, "64", -1, 255}, {0, "x", -1, 255}, {0, "7", 0, 7}, {1, "5", -1, 7}, {0, "", -1, 255},
               {0, "063", -1, 255}, {0, nullptr, -1, 255}, {0, "63", 0, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    s32 answer = s.open(c.mode, c.path);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(s.getFile(), c.file);
    // An accepted open runs: every further call is refused as busy.
    if (answer == 0) {
      u32 code = 0;
      EXPECT_EQ(s.open(0, "1"), -1);
      // Drops the record of the open refused just above, so that the busy code checked next must
      // come from the read.
      s.clearError();
      EXPECT_EQ(s.read(&code, 4), -1);
      s.getError(&code, nullptr, nullptr);
      EXPECT_EQ(code, NetworkStorage::kErrorBusy);
      // The head request goes out; no server answers here.
      EXPECT_EQ(s.poll(nullptr), 1);
      EXPECT_EQ(s.poll(nullptr), 1);
      NetworkStorageLobby fresh;  // another object is idle
      // The null buffer is reported as a bad argument and not as busy, so the running operation of
      // the first storage does not block this one.
      EXPECT_EQ(fresh.read(nullptr, 4), -1);
      fresh.getError(&code, nullptr, nullptr);
      EXPECT_EQ(code, NetworkStorage::kErrorBadArgument);
      break;
    }
    u32 code = 0;
    s.getError(&code, nullptr, nullptr);
    EXPECT_EQ(code, NetworkStorage::kErrorBadArgument);
    // Without this a stale bad-argument record could satisfy the check of the next case.
    s.clearError();
  }
  NetworkStorageLobby e;
  auto list = std::make_unique<NetworkStorage::List>();
  // No file has been opened and no server answers here: the 64 names are made locally and the
  // first poll already ends the operation.
  ASSERT_EQ(e.enumerate(list.get()), 0);
  EXPECT_EQ(e.poll(nullptr), 0);
  ASSERT_EQ(list->mCount, 64u);
  EXPECT_STREQ(list->mNames[0], "0");
  EXPECT_STREQ(list->mNames[63], "63");
  EXPECT_EQ(e.write("x", 1), -1);
  EXPECT_EQ(e.unlink(), -1);
  u32 code = 0, extended = 0;
  e.getError(&code, nullptr, &extended);
  EXPECT_EQ(code, NetworkStorage::kErrorNotPossible);
  EXPECT_EQ(extended, NetworkStorage::kUnsupported);
}

TEST(NetworkStorageLobby, NoClientIsBusy) {
  auto lobby = std::make_unique<LyrInterface>(lyrtest::settings());
  // Built while a client exists, so it relies on that one. The client is destroyed only
  // afterwards, which leaves the storage without any.
  NetworkStorageLobby s;
  lobby.reset();  // the client is gone
  EXPECT_EQ(s.open(0, "1"), -1);
  u32 code = 0;
  s.getError(&code, nullptr, nullptr);
  EXPECT_EQ(code, NetworkStorage::kErrorBusy);
}

TEST(NetworkStorageLobby, ASmallFileReadTwiceComesTheSecondTimeFromTheCache) {
  ASSERT_TRUE(lyrtest::Certificate::get().mbOk);
  lyrtest::Server server("smallfile");
  lyrtest::Client client;
  ASSERT_TRUE(client.connect(server.port()));
  NetworkStorageLobby s;
  // The buffer is 1000 bytes longer than the file. The fill value still standing at index 3000
  // shows that the read stopped at the file's end.
  std::vector<u8> buffer(4000, 0xEE);
  NetworkStorage::Result r;
  for (u32 pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(s.open(0, "3"), 0);
    ASSERT_EQ(pollUntilDone(client, s, &r), 0);
    EXPECT_EQ(r.mProgress, 100u);
    EXPECT_EQ(s.isCacheValid(), pass == 1);
    EXPECT_EQ(s.getFileSize(), 3000u);
    ASSERT_EQ(s.read(buffer.data(), u32(buffer.size())), 0);
    ASSERT_EQ(pollUntilDone(client, s, &r), 0);
    EXPECT_EQ(r.mBytes, 3000u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[2999], u8(2999));
    EXPECT_EQ(buffer[3000], 0xEE);
    // The count is not reset between the passes. The first read makes one request, and the second,
    // served from the cache, must leave it at one.
    EXPECT_EQ(s.getDataRequests(), 1u);
    // Closing is an operation too. It has to be polled to its end, or the open of the next pass
    // would be refused as busy.
    ASSERT_EQ(s.close(), 0);
    ASSERT_EQ(pollUntilDone(client, s, &r), 0);
  }
  client.lobby().requestClose();
  ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }));
  // Head, data, foot; then the version alone.
  std::vector<std::string> kinds;
  for (const std::string& f : server.finish()) kinds.push_back(f.substr(0, 8));
  EXPECT_EQ(kinds, (std::vector<std::string>{"63 02 01", "63 03 01", "63 04 01", "63 01 01"}));
}

TEST(NetworkStorageLobby, ALongFileComesInChunksAndAShortBufferStopsTheRead) {
  ASSERT_TRUE(lyrtest::Certificate::get().mbOk);
  lyrtest::Server server("files");
  lyrtest::Client client;
  ASSERT_TRUE(client.connect(server.port()));
  NetworkStorageLobby s;
  NetworkStorage::Result r;
  ASSERT_EQ(s.open(0, "9"), 0);
  ASSERT_EQ(pollUntilDone(client, s, &r), 0);
  EXPECT_EQ(s.getFileSize(), 10000u);
  // The sizes sit on either side of the 8192-byte chunk: 10000 bytes need two requests, 5000 only
  // one.
  std::vector<u8> whole(10000), part(5000);
  ASSERT_EQ(s.read(whole.data(), u32(whole.size())), 0);
  ASSERT_EQ(pollUntilDone(client, s, &r), 0);
  EXPECT_EQ(r.mBytes, 10000u);
  EXPECT_EQ(s.getDataRequests(), 2u);
  // The results are gathered in one flag, so a wrong file gives a single failure and not up to
  // 10000 of them.
  bool same = true;
  for (u32 i = 0; i < whole.size(); ++i) same = same && whole[i] == u8(i);
  EXPECT_TRUE(same);
  ASSERT_EQ(s.read(part.data(), u32(part.size())), 0);
  ASSERT_EQ(pollUntilDone(client, s, &r), 0);
  EXPECT_EQ(r.mBytes, 5000u);
  // The whole file took two requests and this read adds a third: unlike the small file, this one
  // is fetched again.
  EXPECT_EQ(s.getDataRequests(), 3u);
  EXPECT_EQ(part[4999], u8(4999));
  client.lobby().requestClose();
  ASSERT_TRUE(client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; }));
  const std::vector<std::string> got = server.finish();
  // One message comes from the open and three from the data requests.
  ASSERT_EQ(got.size(), 4u);
  // The last two numbers are offset and length. The first request asks for 0x2000 = 8192 bytes
  // from 0, the next for the remaining 0x710 = 1808 from 8192, together 10000.
  EXPECT_EQ(got[1].substr(17), "0a" "00000033" "00000000" "00002000");
  EXPECT_EQ(got[2].substr(17), "0a" "00000033" "00002000" "00000710");
}

TEST(NetworkStorageLobby, AFailureDuringARequestEndsTheOperationIdle) {
  ASSERT_TRUE(lyrtest::Certificate::get().mbOk);
  lyrtest::Server server("badfile");
  lyrtest::Client client;
  ASSERT_TRUE(client.connect(server.port()));
  NetworkStorageLobby s;
  NetworkStorage::Result r;
  ASSERT_EQ(s.open(0, "1"), 0);
  ASSERT_EQ(pollUntilDone(client, s, &r), 0);
  std::vector<u8> buffer(100);
  ASSERT_EQ(s.read(buffer.data(), 100), 0);
  // The read was accepted, so the failure during the request can reach the caller only through
  // poll.
  EXPECT_EQ(pollUntilDone(client, s, &r), -1);
  // The -1 is given once. The storage then counts as idle, and the open below is accepted instead
  // of being refused as busy.
  EXPECT_EQ(s.poll(&r), 0);  // idle again
  EXPECT_EQ(s.open(0, "2"), 0);
  // No close is requested here, unlike in the tests above: the client is run until it has become
  // idle by itself, and only then is the server finished.
  client.runUntil([&] { return client.lobby().getState() == LyrInterface::kIdle; });
  server.finish();
}

}  // namespace
