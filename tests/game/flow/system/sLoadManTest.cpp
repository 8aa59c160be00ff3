// The loading manager: phases keep, add and drop archives; the loader settles
// three frames, loads over several frames, retries a failing archive a
// bounded number of times; archives by kind id with their needs; the file
// slot's results, its file layout and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ZeError.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/system/sLoadMan.h"
#include "game/pawn/player/uPlCharacters.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

namespace fs = std::filesystem;

// Kind-id classes for the dependency walk (ids no game class uses), beside
// the game's enemy 36.
class tLoadManObject : public ZeObject {
  // Its id 0x06123000 carries 0x1230, which is 4656, the object that enemy 36 needs.
  ZE_DTI_DECLARE(tLoadManObject)
};
// The id 0x07020680 carries 0x206 (518) and 0x80, the pair the dependency test asks for. The name
// matters too: it begins with uPl, so the manager looks for an effect archive named by its first
// five characters, here uPlLoEff.
class uPlLoadManTest : public ZeObject {
  ZE_DTI_DECLARE(uPlLoadManTest)
};
// enemy 36 (the game's uEm24) needs object 4656 and item 356; item 518 needs item 320 (the
// weapon classes uWp64 and uWp40 answer for both items). The player-named
// class is a variant of item 518 (the game's uIt0206 is variant 0), which
// brings the needs of every variant.
ZE_DTI_DEFINE(tLoadManObject, ZeObject, 0, 0x06123000)
ZE_DTI_DEFINE(uPlLoadManTest, ZeObject, 0, 0x07020680)

sLoadMan::Session sViewerSession() {
  // Menu return 2 alone puts the manager in the event viewer, where it swaps or skips stage
  // archives and leaves out the needs of a class.
  sLoadMan::Session s;
  s.mMenuReturn = 2;
  return s;
}

// Gives each test a real resource manager and loading manager over a resource root of its own. The
// root starts without archives, so a test that lets the loader run must first write the ones it
// expects to load, while a test that only looks at the lists needs no files.
class LoadManTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and a random number keep runs at the same time, and the re-executed children
    // of the death test, out of each other's folders.
    mRoot = fs::temp_directory_path() / (std::string("gw_loadman_") + info->name() + "_" +
                                         std::to_string(std::random_device()() % 1000000));
    mCwd = fs::current_path();
    fs::remove_all(mRoot);
    fs::create_directories(mRoot / "nativePC/Image/Archive");
    fs::create_directories(mRoot / "resource");
    mpResources = new sResource(sResource::kRingSize, 1);
    mpResources->setRootDirectory(mRoot.string().c_str());
    mpLoad = new sLoadMan;
  }
  void TearDown() override {
    // The loading manager goes first because its entries hold references to resources that the
    // resource manager owns.
    delete mpLoad;
    delete mpResources;
    // The session source and the hook are static and outlive the manager, so one left set would
    // steer the next test.
    sLoadMan::setSessionSource(nullptr);
    sLoadMan::setAfterLoadHook(nullptr);
    fs::current_path(mCwd);  // the resource manager works from inside the root
    fs::remove_all(mRoot);
  }
  void writeArchive(const std::string& name) {
    ArcWriter writer;
    ASSERT_TRUE(writer.write((mRoot / "nativePC/Image/Archive" / (name + ".arc")).string()));
  }
  // Frames until the manager is idle (the loader thread works meanwhile).
  u32 runUntilIdle() {
    u32 frames = 0;
    // The bound is a huge count of frames and not a time: a slow loader thread passes, and one
    // that never ends fails the check below instead of hanging.
    while (mpLoad->isLoading() && frames < loaderwait::kUncountedMax) {
      mpLoad->move();
      ++frames;
      std::this_thread::yield();
    }
    EXPECT_FALSE(mpLoad->isLoading());
    return frames;
  }
  // Lists the entries in the order they were added, whatever their state, so it also shows
  // archives that are only requested.
  std::vector<std::string> paths(u32 list) const {
    std::vector<std::string> out;
    for (const sLoadMan::Entry& e : mpLoad->getList(list)) out.push_back(e.mPath);
    return out;
  }

  fs::path mCwd;
  fs::path mRoot;
  sResource* mpResources = nullptr;
  sLoadMan* mpLoad = nullptr;
};

TEST_F(LoadManTest, SamePhaseTwiceLoadsNothingTheSecondTime) {
  writeArchive("LoadResource");
  // Static so that the hook, a lambda without captures, can reach it; set to zero by hand because
  // a static keeps its count if the test is repeated in one process.
  static int sAfterLoad;
  sAfterLoad = 0;
  sLoadMan::setAfterLoadHook([] { ++sAfterLoad; });
  EXPECT_EQ(mpLoad->requestMinimal(), 1u);
  EXPECT_TRUE(mpLoad->isLoading());
  // Idle frame, then three settling frames: nothing is asked of the resource manager yet.
  for (int i = 0; i < 4; ++i) {
    mpLoad->move();
    EXPECT_EQ(mpLoad->getList(0)[0].mState, sLoadMan::kEntryRequested) << i;
  }
  // The fifth move hands the archive over. The check only says "no longer requested", since the
  // loader thread may have finished by the time the state is read.
  mpLoad->move();
  EXPECT_NE(mpLoad->getList(0)[0].mState, sLoadMan::kEntryRequested);
  runUntilIdle();
  ASSERT_EQ(mpLoad->getList(0).size(), 1u);
  cResource* loaded = mpLoad->getList(0)[0].mpResource;
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(mpLoad->countLoaded(0), 1u);
  EXPECT_EQ(sAfterLoad, 1);

  // The return value counts archives still to load. The entry is kept with the same resource, so
  // no frame has to pass before it is usable.
  EXPECT_EQ(mpLoad->requestMinimal(), 0u);
  EXPECT_FALSE(mpLoad->isLoading());
  EXPECT_EQ(mpLoad->getList(0)[0].mpResource, loaded);
  EXPECT_EQ(mpLoad->getList(0)[0].mState, sLoadMan::kEntryLoaded);
}

TEST_F(LoadManTest, MenuPhaseWithoutShopReleasesItAtCommit) {
  writeArchive("TitleResource");
  writeArchive("ShopResource");
  mpLoad->mMenuFlags = sLoadMan::kMenuShop | sLoadMan::kMenuTitle;
  EXPECT_EQ(mpLoad->requestMenu(), 2u);
  runUntilIdle();
  EXPECT_EQ(paths(1),
            (std::vector<std::string>{"Image\\Archive\\TitleResource", "Image\\Archive\\ShopResource"}));
  cResource* shop = mpLoad->getList(1)[1].mpResource;
  ASSERT_NE(shop, nullptr);
  // The test's own reference keeps the resource alive after the list lets go, so that its count
  // can still be read below.
  shop->addRef();
  const s32 held = shop->mRefCount;
  mpLoad->mMenuFlags = sLoadMan::kMenuTitle;
  // Nothing is new, as the title archive is already there, and the shop's reference is dropped
  // inside the request itself, without a move.
  EXPECT_EQ(mpLoad->requestMenu(), 0u);
  EXPECT_EQ(paths(1), (std::vector<std::string>{"Image\\Archive\\TitleResource"}));
  EXPECT_EQ(shop->mRefCount, held - 1);
  shop->release();
}

TEST_F(LoadManTest, ResultArchiveFollowsThePlayModeAndRefusesChoicesOutOfRange) {
  // Mode 0 picks by chapter, 0 to 15; modes 1 and 2 pick by stage choice, which counts from 0
  // while the archive names count from 1, so choice 7 in mode 1 gives VersusResult08 and 8 is
  // refused. A refused choice leaves the list empty.
  struct Case {
    s32 mMode, mChapter, mStage;
    const char* mPath;  // null: refused
  } cases[] = {
      {0, 0, 0, "Image\\Archive\\ChapterEnd11"},
      {0, 15, 0, "Image\\Archive\\ChapterEnd63"},
      {0, 16, 0, nullptr},
      {1, 0, 0, "Image\\Archive\\VersusResult01"},
      {1, 0, 7, "Image\\Archive\\VersusResult08"},
      {1, 0, 8, nullptr},
      {2, 0, 3, "Image\\Archive\\SkirmResult04"},
      {2, 0, -1, nullptr},
  };
  static sLoadMan::Session sSession;
  sLoadMan::setSessionSource([] { return sSession; });
  for (const Case& c : cases) {
    sSession.mPlayMode = c.mMode;
    sSession.mChapter = c.mChapter;
    sSession.mStageChoice = c.mStage;
    mpLoad->mMenuFlags = sLoadMan::kMenuResult;
    mpLoad->requestMenu();
    if (c.mPath)
      EXPECT_EQ(paths(1), std::vector<std::string>{c.mPath})
          << c.mMode << " " << c.mChapter << " " << c.mStage;
    else
      EXPECT_TRUE(paths(1).empty()) << c.mMode << " " << c.mChapter << " " << c.mStage;
    // No move runs between request and cancel, so these archives need not exist on disk.
    mpLoad->cancelRequests();
  }
}

TEST_F(LoadManTest, StageRequestsInTheEventViewer) {
  // Only the class name counts for a stage request, so bare type records with no parent and no
  // size will do: aS110 becomes archive s110.
  ZeDTI s601("aS601", nullptr, 0, 0, 0), s803("aS803", nullptr, 0, 0, 0), s110("aS110", nullptr, 0, 0, 0);
  ZeDTI bad("aSx10", nullptr, 0, 0, 0);
  EXPECT_EQ(mpLoad->requestStage(&s110), 1u);
  ASSERT_EQ(paths(6), std::vector<std::string>{"Image\\Archive\\s110"});
  EXPECT_EQ(mpLoad->getList(6)[0].mpOwner, &s110);
  EXPECT_EQ(mpLoad->requestStage(&bad), 0u);
  EXPECT_EQ(paths(6).size(), 1u);  // a name that is no stage changes nothing

  sLoadMan::setSessionSource(sViewerSession);
  // Here the stage is known but brings no archive in the viewer, so the list is emptied; the
  // malformed name above left the list as it was.
  EXPECT_EQ(mpLoad->requestStage(&s601), 0u);
  EXPECT_TRUE(paths(6).empty());
  EXPECT_EQ(mpLoad->requestStage(&s803), 1u);
  ASSERT_EQ(paths(6), std::vector<std::string>{"Image\\Archive\\s114"});
  // In the viewer aS803 is given s114, an archive not named after it, and the entry therefore
  // carries no owner class.
  EXPECT_EQ(mpLoad->getList(6)[0].mpOwner, nullptr);
}

TEST_F(LoadManTest, ArchivesOfAKindIdBringTheirNeedsOnce) {
  mpLoad->selectList(8);
  // The ids are the hexadecimal digits of the class names: enemy 36 is 0x24, so uEm24, and item
  // 356 is 0x164, answered by uWp64. The asked class comes first in the list and its needs follow.
  EXPECT_TRUE(mpLoad->addArchiveOfKind(sLoadMan::kKindEnemy, 36, 0, false));
  EXPECT_EQ(paths(8),
            (std::vector<std::string>{"Image\\Archive\\uEm24", "Image\\Archive\\tLoadManObject",
                                      "Image\\Archive\\uWp64"}));
  EXPECT_EQ(mpLoad->getList(8)[0].mpOwner, &uEm24::DTI);
  // Refused without touching the list, which stays at three entries; the next archive asked for is
  // therefore found at index 3.
  EXPECT_FALSE(mpLoad->addArchiveOfKind(sLoadMan::kKindEnemy, 37, 0, false));
  // A player class brings its effect archive.
  EXPECT_TRUE(mpLoad->addArchiveOfKind(sLoadMan::kKindItem, 0x206, 0x80, true));
  const std::vector<std::string> got = paths(8);
  EXPECT_EQ(got[3], "Image\\Archive\\uPlLoadManTest");
  EXPECT_EQ(got[4], "Image\\Archive\\uPlLoEff");
  EXPECT_EQ(got[5], "Image\\Archive\\uWp40");  // item 518 needs item 320
  // The last argument of the call, true here, puts the entry in this state instead of the
  // requested one.
  EXPECT_EQ(mpLoad->getList(8)[3].mState, sLoadMan::kEntryNow);
  // Three entries from the enemy and three from the player-named item.
  EXPECT_EQ(mpLoad->commit(), 6u);
  // Character 86's costume plays with character 00's effects: none of its own.
  mpLoad->selectList(7);
  EXPECT_TRUE(mpLoad->addArchiveOfClass(&uPl86Osric::DTI, false));
  EXPECT_EQ(paths(7), std::vector<std::string>{"Image\\Archive\\uPl86Osric"});
  EXPECT_EQ(sLoadMan::playerEffectArchive("uPl01ArmorA"), "uPl01Eff");
  // The effect name is the first five characters plus Eff, as uPl01ArmorA gives uPl01Eff. An empty
  // result means no archive: for 86, which borrows another character's effects, for uPl0, which is
  // too short, and for a name without the uPl start.
  EXPECT_EQ(sLoadMan::playerEffectArchive("uPl86"), "");
  EXPECT_EQ(sLoadMan::playerEffectArchive("uPl0"), "");
  EXPECT_EQ(sLoadMan::playerEffectArchive("uEm10"), "");

  // No needs in the event viewer.
  sLoadMan::setSessionSource(sViewerSession);
  EXPECT_EQ(mpLoad->requestUnit(1, 36), 0u);  // item 36: no class
  mpLoad->selectList(9);
  mpLoad->addArchiveOfKind(sLoadMan::kKindEnemy, 36, 0, false);
  EXPECT_EQ(paths(9), std::vector<std::string>{"Image\\Archive\\uEm24"});
}

TEST_F(LoadManTest, GamePhaseFollowsTheSession) {
  static sLoadMan::Session sSession;
  sLoadMan::setSessionSource([] { return sSession; });
  struct Case {
    const char* mName;
    // Menu return is looked at before demo play: the viewer case sets both and still gets the
    // viewer's single archive, not the benchmark's.
    s32 mMenuReturn;
    bool mbDemoPlay;
    std::vector<std::string> mPaths;
  } cases[] = {
      // The cartridge object comes first in both play phases; then the common
      // items and kinds, the game's item classes, each launcher round
      // bringing its projectile (item 518 needs item 320 and so on); the
      // common set's thrown and placed weapons among them.
      {"story",
       0,
       false,
       {"Image\\Archive\\GameResource", "Image\\Archive\\uOmCartridge", "Image\\Archive\\uIt0201",
        "Image\\Archive\\uIt0202", "Image\\Archive\\uIt0203", "Image\\Archive\\uIt0204", "Image\\Archive\\uIt0209",
        "Image\\Archive\\uIt0206", "Image\\Archive\\uWp40", "Image\\Archive\\uIt0207", "Image\\Archive\\uWp41",
        "Image\\Archive\\uIt0208", "Image\\Archive\\uWp42", "Image\\Archive\\uIt020e", "Image\\Archive\\uWp4d",
        "Image\\Archive\\uIt020f", "Image\\Archive\\uWp4e", "Image\\Archive\\uIt0210", "Image\\Archive\\uWp4f",
        "Image\\Archive\\uIt0301", "Image\\Archive\\uIt0302", "Image\\Archive\\uIt0305", "Image\\Archive\\uIt0306",
        "Image\\Archive\\uIt0307", "Image\\Archive\\uIt0309", "Image\\Archive\\uWp06", "Image\\Archive\\uWp07",
        "Image\\Archive\\uWp08", "Image\\Archive\\uWp0a", "Image\\Archive\\uIt0402", "Image\\Archive\\uWp3c",
        "Image\\Archive\\uWp3d", "Image\\Archive\\uWp3e", "Image\\Archive\\uWp36"}},
      {"benchmark",
       0,
       true,
       {"Image\\Archive\\GameResource", "Image\\Archive\\uOmCartridge", "Image\\Archive\\BenchResource"}},
      {"event viewer", 2, true, {"Image\\Archive\\GameResource"}},
  };
  for (const Case& c : cases) {
    sSession.mMenuReturn = c.mMenuReturn;
    sSession.mbDemoPlay = c.mbDemoPlay;
    // The list is emptied after each case, so the count returned covers the whole phase: 3 for the
    // benchmark, 1 for the viewer.
    EXPECT_EQ(mpLoad->requestGame(), c.mPaths.size()) << c.mName;
    EXPECT_EQ(paths(2), c.mPaths) << c.mName;
    mpLoad->cancelRequests();
  }
}

TEST_F(LoadManTest, FailingArchiveIsRetriedThenDroppedSoLoadingEnds) {
  writeArchive("LoadResource");
  ASSERT_TRUE(
      ArcWriter::writeFile((mRoot / "nativePC/Image/Archive/Broken.arc").string(), {'A', 'R', 'C', 0, 9, 9}));
  mpLoad->selectList(0);
  mpLoad->addArchive("Image\\Archive\\LoadResource", nullptr, false);
  mpLoad->addArchive("Image\\Archive\\Broken", nullptr, false);
  EXPECT_EQ(mpLoad->commit(), 2u);
  ::testing::internal::CaptureStderr();
  // That this returns with the manager idle shows the retries are bounded; a broken archive
  // retried forever would keep isLoading() true.
  runUntilIdle();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"Image\\Archive\\Broken\" failed to load; dropped"), std::string::npos) << err;
  EXPECT_EQ(paths(0), std::vector<std::string>{"Image\\Archive\\LoadResource"});
  EXPECT_EQ(mpLoad->countLoaded(0), 1u);
}

// A stage or message archive cut short ends the program in one line that
// names its file and why (the line the message box shows; the loader's
// own complaint comes before it), rather than a stage without its data or
// dialogs without their texts.
fs::path sDamagedRoot;
TEST_F(LoadManTest, DamagedStageAndMessageArchivesEndTheProgramInOneLine) {
  // This style runs the test binary again for each child, instead of going on in a fork of a
  // process whose loader thread is already running. The child therefore goes through SetUp itself
  // and makes its own root.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ArcWriter writer;
  // Bytes that do not deflate: the cut falls in the second entry's data.
  std::vector<u8> data(3000);
  u32 noise = 7;
  // The unsigned product wraps at 32 bits, and the top byte is taken because the low bits of such
  // a generator repeat in short cycles. From 7 the state becomes 3429651764, whose top byte is
  // 204.
  for (u8& b : data) b = u8((noise = noise * 1103515245u + 12345u) >> 24);
  writer.add("stage\\s100\\a", 0x01234567, data.data(), data.size());
  writer.add("stage\\s100\\b", 0x01234567, data.data(), data.size());
  std::vector<u8> cut = writer.build();
  cut.resize(cut.size() / 2);
  fs::create_directories(mRoot / "nativePC/Image/eng/Archive");
  ASSERT_TRUE(ArcWriter::writeFile((mRoot / "nativePC/Image/Archive/s100.arc").string(), cut));
  ASSERT_TRUE(ArcWriter::writeFile((mRoot / "nativePC/Image/eng/Archive/MsgResource.arc").string(), cut));
  struct Case {
    // A failing archive is fatal in these two cases, while the broken one in list 0 above was
    // dropped and loading went on.
    u32 mList;
    const char* mPath;
    // The pattern is not tied to the start of the output, so the loader's own complaint may come
    // before; the closing newline and end mark require this line to be the last.
    const char* mLine;
  } cases[] = {
      {sLoadMan::kListStage, "Image\\Archive\\s100",
       "the stage archive \"/[^\"]*/nativePC/Image/Archive/s100\\.arc\" cannot be loaded \\(rArchive: [^\n]*data passes "
       "the end of the file\\)\n$"},
      {sLoadMan::kListCore, "Image\\eng\\Archive\\MsgResource",
       "the message archive \"/[^\"]*/nativePC/Image/eng/Archive/MsgResource\\.arc\" cannot be loaded \\(rArchive: "
       "[^\n]*\\)\n$"},
  };
  // Kept in a global because the message output below is a plain function and cannot capture the
  // fixture.
  sDamagedRoot = mRoot;
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          ZeMessageSink::global().mOutput[ZeMessageSink::kOutputFatal] = [](const char* text, void*) {
            std::fputs(text, stderr);
            // The child exits from inside the fatal message and never reaches TearDown, so its
            // root is removed here; the error code overload keeps a failed removal from throwing
            // on the way out.
            std::error_code ignored;
            fs::remove_all(sDamagedRoot, ignored);
          };
          mpLoad->selectList(c.mList);
          mpLoad->addArchive(c.mPath, nullptr, false);
          mpLoad->commit();
          runUntilIdle();
        },
        ::testing::ExitedWithCode(1), c.mLine)
        << c.mPath;
}

TEST_F(LoadManTest, CoreArchiveOwnedByTheBootAreaAndListUpkeep) {
  EXPECT_FALSE(mpLoad->hasCoreArchive());
  mpLoad->selectList(3);
  mpLoad->addArchive("Image\\Archive\\Kept", nullptr, false);
  mpLoad->selectList(4);
  // An archive is looked for in the other lists too, so a second request under list 4 adds nothing
  // and returns 0.
  EXPECT_EQ(mpLoad->addArchive("Image\\Archive\\Kept", nullptr, false), 0u);  // found in list 3
  EXPECT_EQ(mpLoad->addArchive("Image\\Archive\\Unit", nullptr, false), 1u);
  // Takes back requests in lists 3 and 4 alike, not only in the list selected last, and works
  // before any commit.
  mpLoad->cancelRequests();
  EXPECT_TRUE(paths(3).empty());
  EXPECT_TRUE(paths(4).empty());
  mpLoad->mMenuFlags = sLoadMan::kMenuTitle;
  mpLoad->requestMenu();
  // The menu flags are cleared along with the lists, so a caller has to set them again before the
  // next requestMenu().
  mpLoad->clearLists();
  EXPECT_TRUE(paths(1).empty());
  EXPECT_EQ(mpLoad->mMenuFlags, 0u);
}

// ---------------------------------------------------------------------------
// File slot

// The storage system as the slot sees it: files in memory; "protection"
// turns the head's bytes over and appends a 40-byte zero tag.
class LoadManFiles : public sLoadMan::FileIo {
public:
  static constexpr u32 kTag = 40;
  bool openAccess(bool write) override { return !mbNoDevice; }
  // Answers "not yet" twice by default, then ready. The counter is not set back, so a later access
  // on the same object is ready at its first poll.
  s32 pollAccess() override { return mPollWait-- > 0 ? 0 : 1; }
  void closeAccess() override {}
  std::string getFolder() override { return "/save"; }
  bool canWrite() override { return !mbReadOnly; }
  void prepareRecord() override {}
  void getImage(u8* out) override { std::memcpy(out, mImage.data(), sLoadMan::kImageSize); }
  void setImage(const u8* image) override { mImage.assign(image, image + sLoadMan::kImageSize); }
  u32 protect(const u8* plain, u32 size, u8* out, u32 capacity) override {
    // Zero means refused. The block is always 40 bytes longer than the plain bytes, so 16 head
    // bytes need room for 56.
    if (size + kTag > capacity) return 0;
    for (u32 i = 0; i < size; ++i) out[i] = u8(~plain[i]);
    std::memset(out + size, 0, kTag);
    return size + kTag;
  }
  u32 unprotect(const u8* block, u32 size, u8* out, u32 capacity) override {
    if (size < kTag || size - kTag > capacity) return 0;
    // A single tag byte that is not zero refuses the whole block.
    for (u32 i = 0; i < kTag; ++i)
      if (block[size - kTag + i]) return 0;
    for (u32 i = 0; i < size - kTag; ++i) out[i] = u8(~block[i]);
    return size - kTag;
  }
  // The file lands after mWriteWait polls, as a write off the frame would.
  bool startWrite(const std::string& path, const u8* data, u32 size) override {
    // Refuses the write at its start, whereas mbWriteLost lets it start and reports the loss from
    // a later poll; the manager has to handle both.
    if (mbWriteFails) return false;
    mWritePath = path;
    // Copied, so what lands later is what was passed here, even if the caller's buffer has changed
    // by then.
    mWriting.assign(data, data + size);
    mWritePolls = 0;
    return true;
  }
  s32 pollWrite() override {
    // With a wait of 1 the first poll answers 0 and the second stores the file; with 40, the
    // forty-first does.
    if (mWritePolls++ < mWriteWait) return 0;
    if (mbWriteLost) return -1;
    mFiles[mWritePath] = mWriting;
    // The last byte lies in the clear tail, which the head's tag does not cover, so only comparing
    // the file with what was written can find the change.
    if (mbCorruptWrite) mFiles[mWritePath].back() ^= 1;
    return 1;
  }
  bool readFile(const std::string& path, u8* out, u32 capacity, u32* got) override {
    auto it = mFiles.find(path);
    if (it == mFiles.end()) return false;
    *got = u32(std::min<size_t>(capacity, it->second.size()));
    std::memcpy(out, it->second.data(), *got);
    return true;
  }

  std::vector<u8> mImage = std::vector<u8>(sLoadMan::kImageSize);
  std::map<std::string, std::vector<u8>> mFiles;
  s32 mPollWait = 2;
  u32 mWriteWait = 1, mWritePolls = 0;
  std::string mWritePath;
  std::vector<u8> mWriting;
  bool mbNoDevice = false, mbReadOnly = false, mbWriteFails = false, mbCorruptWrite = false,
       mbWriteLost = false;
};

// Needs no asset tree or resource manager, since the file slot does its reading and writing
// through the FileIo it is given.
class LoadManFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    mLoad.setFileIo(&mFiles);
    // Seven is odd, so the bytes 3, 10, 17 and on run through all 256 values before repeating, and
    // a block written at a slightly wrong offset does not match.
    for (u32 i = 0; i < sLoadMan::kImageSize; ++i) mFiles.mImage[i] = u8(i * 7 + 3);
  }
  s32 run() {
    // A fixed limit works here because the waits are counted in polls, not in time: by default two
    // for access and one for the write.
    for (int i = 0; i < 100 && mLoad.isLoading(); ++i) mLoad.move();
    EXPECT_FALSE(mLoad.isLoading());
    return mLoad.getResult();
  }
  sLoadMan mLoad;
  LoadManFiles mFiles;
};

TEST_F(LoadManFileTest, WriteLaysOutSizeBlockAndClearTailThenReadsItBack) {
  const std::vector<u8> image = mFiles.mImage;
  ASSERT_TRUE(mLoad.requestWriteImage());
  EXPECT_EQ(run(), sLoadMan::kResultOk);
  const std::vector<u8>& file = mFiles.mFiles["/save/savedata.bin"];
  // By hand: u32 56, 16 turned head bytes, 40 tag bytes, image bytes 16 on.
  ASSERT_EQ(file.size(), 4u + 56u + (sLoadMan::kImageSize - 16));
  // The block size 56, 16 head bytes plus 40 of tag, stored low byte first.
  EXPECT_EQ(std::vector<u8>(file.begin(), file.begin() + 4), (std::vector<u8>{56, 0, 0, 0}));
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(file[4 + i], u8(~image[i])) << i;
  for (u32 i = 0; i < 40; ++i) EXPECT_EQ(file[20 + i], 0) << i;
  // 4 size bytes and the 56-byte block put the clear tail at offset 60, and it starts with image
  // byte 16, the first one not in the block.
  EXPECT_TRUE(std::equal(image.begin() + 16, image.end(), file.begin() + 60));

  // Wiped so that the comparison below passes only if the read really put the image back.
  std::fill(mFiles.mImage.begin(), mFiles.mImage.end(), 0);
  ASSERT_TRUE(mLoad.requestReadImage());
  EXPECT_EQ(run(), sLoadMan::kResultOk);
  EXPECT_EQ(mFiles.mImage, image);
}

// A write that takes long (a disk slow to flush) holds no frame: each move
// returns while the file is still being written, the save is not over
// before it is, and it ends Ok once it is.
TEST_F(LoadManFileTest, ASlowWriteSpreadsOverFramesAndEndsOkWhenWritten) {
  mFiles.mWriteWait = 40;
  ASSERT_TRUE(mLoad.requestWriteImage());
  u32 moves = 0;
  for (; moves < 200 && mLoad.isLoading(); ++moves) {
    mLoad.move();
    // Poll counts 1 to 40 mean that the latest poll answered "still writing"; the forty-first
    // stores the file, and from then on the slot may finish.
    if (mFiles.mWritePolls > 0 && mFiles.mWritePolls <= 40) {
      EXPECT_TRUE(mLoad.isLoading()) << "over before its file was written";
      EXPECT_EQ(mFiles.mFiles.count("/save/savedata.bin"), 0u);
    }
  }
  EXPECT_GT(moves, 40u);
  EXPECT_EQ(mLoad.getResult(), sLoadMan::kResultOk);
  EXPECT_EQ(mFiles.mFiles.count("/save/savedata.bin"), 1u);
}

TEST_F(LoadManFileTest, FailuresEndWithTheirResults) {
  struct Case {
    const char* mName;
    bool mbWrite;
    void (*mArrange)(LoadManFiles&);
    s32 mResult;
  } cases[] = {
      {"read, no file", false, [](LoadManFiles& f) { f.mFiles.clear(); }, sLoadMan::kResultRead},
      {"read, no device", false, [](LoadManFiles& f) { f.mbNoDevice = true; }, sLoadMan::kResultDevice},
      {"write, no device", true, [](LoadManFiles& f) { f.mbNoDevice = true; }, sLoadMan::kResultDevice},
      {"write, read-only", true, [](LoadManFiles& f) { f.mbReadOnly = true; }, sLoadMan::kResultWrite},
      {"write fails", true, [](LoadManFiles& f) { f.mbWriteFails = true; }, sLoadMan::kResultWrite},
      {"write fails once under way", true, [](LoadManFiles& f) { f.mbWriteLost = true; },
       sLoadMan::kResultWrite},
      {"read-back differs in one byte", true, [](LoadManFiles& f) { f.mbCorruptWrite = true; },
       sLoadMan::kResultWrite},
  };
  for (const Case& c : cases) {
    // Fresh files for each case, so that no switch or stored file carries over from the one
    // before.
    LoadManFiles files;
    c.mArrange(files);
    mLoad.setFileIo(&files);
    ASSERT_TRUE(c.mbWrite ? mLoad.requestWriteImage() : mLoad.requestReadImage()) << c.mName;
    EXPECT_EQ(run(), c.mResult) << c.mName;
    // A failure frees the slot just as a success does: key -1 and no name. Without that the
    // request of the next case would be refused.
    EXPECT_EQ(mLoad.getSlot(sLoadMan::kFileSlot).mKey, -1) << c.mName;
    EXPECT_TRUE(mLoad.getSlot(sLoadMan::kFileSlot).mName.empty()) << c.mName;
  }
}

TEST_F(LoadManFileTest, FileOutsideItsBoundsLeavesTheImageCleared) {
  ASSERT_TRUE(mLoad.requestWriteImage());
  ASSERT_EQ(run(), sLoadMan::kResultOk);
  const std::vector<u8> good = mFiles.mFiles["/save/savedata.bin"];
  struct Case {
    const char* mName;
    std::vector<u8> mFile;
  } cases[] = {
      {"short", {1, 2}},
      {"block past the end",
       [&] {
         auto f = good;
         // The largest size a u32 holds. Adding the 4 size bytes to it would wrap round to 3, so a
         // bounds check made on that 32-bit sum would accept the block.
         f[0] = 0xFF;
         f[1] = 0xFF;
         f[2] = 0xFF;
         f[3] = 0xFF;
         return f;
       }()},
      {"truncated tail", std::vector<u8>(good.begin(), good.end() - 1)},
      {"tag flipped",
       [&] {
         auto f = good;
         // The tag fills offsets 20 to 59, so this turns its byte 10 from 0 to 0x40 and the block
         // is refused.
         f[30] ^= 0x40;
         return f;
       }()},
  };
  for (const Case& c : cases) {
    mFiles.mFiles["/save/savedata.bin"] = c.mFile;
    // Neither the saved image nor zero, so the zeros expected below must have been written by the
    // read.
    std::fill(mFiles.mImage.begin(), mFiles.mImage.end(), 0xAA);
    ASSERT_TRUE(mLoad.requestReadImage()) << c.mName;
    // The result is Ok although the contents were refused: kResultRead is for a file that cannot
    // be read at all. A caller can tell a refused file only by the image being all zeros.
    EXPECT_EQ(run(), sLoadMan::kResultOk) << c.mName;
    EXPECT_EQ(mFiles.mImage, std::vector<u8>(sLoadMan::kImageSize, 0)) << c.mName;
  }
}

TEST_F(LoadManFileTest, SlotNamesThatDoNotFitAreRefused) {
  // 63 characters is the longest name taken, as the request further down shows; 64, an empty name
  // and one with a path in it are turned away.
  EXPECT_FALSE(mLoad.requestReadImage(std::string(64, 'a')));
  EXPECT_FALSE(mLoad.requestReadImage(""));
  EXPECT_FALSE(mLoad.requestWriteImage("../savedata.bin"));
  // The refused requests left the slot free, or the valid one that follows could not start.
  EXPECT_FALSE(mLoad.isLoading());
  EXPECT_TRUE(mLoad.requestReadImage(std::string(63, 'a')));
  // One slot serves both directions: no move has run since the read was accepted, so a write is
  // refused until that read is over.
  EXPECT_FALSE(mLoad.requestWriteImage());  // the slot is taken
}

}  // namespace
