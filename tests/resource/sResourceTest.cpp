// Resource manager: keys, requests, flags, release, loader queue, stopping,
// folders, the type table and derived resources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/math/ZeCrc.h"
#include "core/ZeError.h"
#include "platform/os/CpuInfo.h"
#include "resource/sResource.h"
#include "tests/core/app/AppTestSupport.h"
#include "tests/resource/TestResources.h"

namespace {

using ResourceManager = ResourceFixture;

// Stops before the terminating null, so the result compares equal to a file's contents: "abc"
// gives 3 bytes.
std::vector<u8> bytesOf(const char* text) { return std::vector<u8>(text, text + std::strlen(text)); }

}  // namespace

TEST(ResourceKey, LowerCasedPathHashLowClassIdHigh) {
  // The path is lower-cased before hashing, so spellings that differ in case share a key. The
  // class id in the high half keeps two classes with one path apart.
  const u64 key = sResource::makeKey("Stage\\S100\\S100_00", &rTestBlob::DTI);
  EXPECT_EQ(u32(key), ZeCrc::hashString("stage\\s100\\s100_00"));
  EXPECT_EQ(u32(key >> 32), rTestBlob::DTI.getId());
  // Longer than one lowering chunk: the hash runs on across chunks.
  const std::string longPath(150, 'Q');
  EXPECT_EQ(u32(sResource::makeKey(longPath.c_str(), &rTestBlob::DTI)), ZeCrc::hashString(std::string(150, 'q').c_str()));
}

TEST(ResourceKey, QualityFromRequestFlags) {
  // With several quality bits set the highest one wins: 0xA800 is 0x8000 + 0x2000 + 0x800 and
  // gives 4, and 0x6800 gives 3. No bit at all gives the default, 2.
  struct Case {
    u32 flags, quality;
  } cases[] = {{0, 2},      {0x800, 0},  {0x2000, 1}, {0x4000, 3}, {0x8000, 4},
               {0xA800, 4}, {0x6800, 3}, {0x2800, 1}};
  for (const Case& c : cases) EXPECT_EQ(sResource::qualityFromFlags(c.flags), c.quality) << std::hex << c.flags;
}

TEST(ResourceKey, WorkerCountFromProcessors) {
  // One processor is left out and the result is held between 1 and 3: 3 processors give 2 workers,
  // 4 or more give 3, and a count of 0 still gives 1.
  const u32 expected[] = {1, 1, 1, 2, 3, 3, 3, 3, 3};
  for (u32 n = 0; n < 9; ++n) EXPECT_EQ(sResource::workerCountFor(n), expected[n]) << n;
}

TEST(ResourceKey, CompactionKeepsTheFirstBackslash) {
  // Works in place on a writable array. The separator after the drive stays and the later ones
  // vanish, which joins the folder names together.
  char path[] = "D:\\data\\nativePC\\stage\\a.tex";
  sResource::compactPath(path);
  EXPECT_STREQ(path, "D:\\datanativePCstagea.tex");
}

TEST_F(ResourceManager, OneProcessorRunsOneWorkerAndForcesBackground) {
  // The scripted processor count must be in force before restart(), since the new manager picks
  // its workers as it is built. Passing 0 as the worker count leaves the choice to the manager.
  os::ScriptedCpuInfo one;
  one.setLogicalProcessorCount(1);
  os::ScopedCpuInfo scoped(one);
  restart(sResource::kRingSize, 0);
  EXPECT_EQ(mpManager->getWorkerCount(), 1u);
  EXPECT_TRUE(mpManager->mForceBackGround);
  os::ScriptedCpuInfo eight;
  eight.setLogicalProcessorCount(8);
  // Nested inside the first override; the two are undone in reverse order when the test ends.
  os::ScopedCpuInfo scoped8(eight);
  restart(sResource::kRingSize, 0);
  EXPECT_EQ(mpManager->getWorkerCount(), 3u);
  EXPECT_FALSE(mpManager->mForceBackGround);
}

TEST_F(ResourceManager, TwoSpellingsShareOneResource) {
  writeFile("nativePC/dir/item.blob", "abc");
  // The first request fixes the stored spelling. The second one matches by key, adds a reference
  // and leaves mPath as "Dir\\Item".
  cResource* a = mpManager->getResource(&rTestBlob::DTI, "Dir\\Item", sResource::kLoadNow);
  cResource* b = mpManager->getResource(&rTestBlob::DTI, "dir\\ITEM", sResource::kLoadNow);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->mRefCount, 2);
  EXPECT_STREQ(a->mPath, "Dir\\Item");
  EXPECT_TRUE(a->isReady());
  EXPECT_EQ(a->mSize, 3u);
  EXPECT_EQ(static_cast<rTestBlob*>(a)->mData, bytesOf("abc"));
  a->release();
  b->release();
}

TEST_F(ResourceManager, OnePathTwoClassesTwoResources) {
  writeFile("nativePC/x/y.blob", "native");
  writeFile("resource/x/y.txt", "text");
  cResource* blob = mpManager->getResource(&rTestBlob::DTI, "x\\y", sResource::kLoadNow);
  cResource* text = mpManager->getResource(&rTestText::DTI, "x\\y", sResource::kLoadNow);
  ASSERT_NE(blob, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(blob, text);
  EXPECT_NE(blob->mID, text->mID);
  // The low half of the key is the path hash, equal for both; the inequality above comes from the
  // class id in the high half.
  EXPECT_EQ(u32(blob->mID), u32(text->mID));
  EXPECT_EQ(static_cast<rTestText*>(text)->mData, bytesOf("text"));
  EXPECT_EQ(mpManager->getCacheCount(), 2u);
  blob->release();
  text->release();
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(ResourceManager, CacheCensusCountsEntriesAndSumsTheirReferences) {
  writeFile("nativePC/a.blob", "a");
  writeFile("resource/a.txt", "a");
  EXPECT_EQ(mpManager->getCacheCensus().mCount, 0u);
  // Four requests make two entries: the blob holds three references, since "A" and "a" are one
  // key, and the text holds one.
  cResource* held[] = {mpManager->getResource(&rTestBlob::DTI, "a", sResource::kLoadNow),
                       mpManager->getResource(&rTestBlob::DTI, "A", sResource::kLoadNow),
                       mpManager->getResource(&rTestBlob::DTI, "a", sResource::kLoadNow),
                       mpManager->getResource(&rTestText::DTI, "a", sResource::kLoadNow)};
  for (cResource* r : held) ASSERT_NE(r, nullptr);
  sResource::CacheCensus census = mpManager->getCacheCensus();
  EXPECT_EQ(census.mCount, 2u);
  EXPECT_EQ(census.mRefTotal, 4);
  // Drops one of the blob's three references and the text's sole one, so the text leaves the cache
  // and the blob remains with two.
  held[0]->release();
  held[3]->release();
  census = mpManager->getCacheCensus();
  EXPECT_EQ(census.mCount, 1u);
  EXPECT_EQ(census.mRefTotal, 2);
  held[1]->release();
  held[2]->release();
  census = mpManager->getCacheCensus();
  EXPECT_EQ(census.mCount, 0u);
  EXPECT_EQ(census.mRefTotal, 0);
}

TEST_F(ResourceManager, FindOnlyMissCreatesNothingAndLastReleaseRemoves) {
  EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "nobody\\loaded", sResource::kFindOnly), nullptr);
  // Flags of 0 behave like kFindOnly on a miss: null comes back and no entry is left behind.
  EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "nobody\\loaded", 0), nullptr);
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
  writeFile("nativePC/one.blob", "1");
  const int destroyed = rTestBlob::sDestroyed;
  cResource* r = mpManager->getResource(&rTestBlob::DTI, "one", sResource::kLoadNow);
  // A successful find adds a reference of its own, so it needs its own release; the resource is
  // destroyed when r, the last holder, lets go.
  cResource* found = mpManager->getResource(&rTestBlob::DTI, "ONE", sResource::kFindOnly);
  EXPECT_EQ(found, r);
  found->release();
  EXPECT_EQ(rTestBlob::sDestroyed, destroyed);
  r->release();
  EXPECT_EQ(rTestBlob::sDestroyed, destroyed + 1);
  EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "one", sResource::kFindOnly), nullptr);
  EXPECT_EQ(mpManager->findResourceByKey(sResource::makeKey("one", &rTestBlob::DTI)), nullptr);
}

TEST_F(ResourceManager, EmptyFileAndFailedLoadGiveNull) {
  writeFile("nativePC/empty.blob", std::vector<u8>{});
  // An empty file is a failed load, not a fatal error as a missing file is: the caller gets null
  // and the half-made entry is taken out of the cache.
  EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "empty", sResource::kLoadNow), nullptr);
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(ResourceManager, PathsLeavingTheRootAreRefused) {
  // The target exists just outside the asset folder, so a null result cannot be put down to a
  // missing file.
  writeFile("secret.blob", "s");
  writeFile("nativePC/ok.blob", "k");
  // The second path enters a folder and then climbs out past the start, so looking at the first
  // part alone would not catch it. The last one has no bad part; it is refused for its 64
  // characters.
  const char* refused[] = {"..\\secret", "a\\..\\..\\secret", "/etc/passwd", "\\secret", "\\\\host\\share\\x",
                           "C:\\secret", "0123456789012345678901234567890123456789012345678901234567890123"};
  for (const char* path : refused) {
    // A missing file would end the program under kLoadNow, so returning null shows that the path
    // was turned down before an open was tried. The queued form must refuse in the request itself,
    // not later on the loader.
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, path, sResource::kLoadNow), nullptr) << path;
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, path, sResource::kQueue), nullptr) << path;
  }
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
  // A class that is no resource makes nothing either.
  EXPECT_EQ(mpManager->getResource(&ZeObject::DTI, "ok", sResource::kLoadNow), nullptr);
}

TEST_F(ResourceManager, RequestFlagsSetAttributesAndQuality) {
  writeFile("nativePC/f.blob", "f");
  rTestGate::open();
  cResource* q = mpManager->getResource(&rTestBlob::DTI, "f", sResource::kQueue | sResource::kHddCache |
                                                               sResource::kBackground | sResource::kMark |
                                                               sResource::kQuality4);
  ASSERT_NE(q, nullptr);
  // Attributes and quality are set by the request itself, so they can be checked before the load
  // has finished.
  EXPECT_EQ(q->mAttr & 0xFE0u, u32(cResource::kAttrCache | cResource::kAttrBackground | cResource::kAttrMarked));
  EXPECT_EQ(q->getQuality(), 4u);
  waitIdle();
  EXPECT_TRUE(q->isReady());
  // Once the loader is idle this is the last reference, so the next request builds a new resource
  // and its attributes owe nothing to the flags used above.
  q->release();

  mpManager->mForceHDDCache = true;
  mpManager->mForceBackGround = true;
  // The request names neither cache nor background, so both bits of 0x240 come from the manager's
  // two switches. Quality is back at the default 2.
  cResource* forced = mpManager->getResource(&rTestBlob::DTI, "f", sResource::kQueue);
  EXPECT_EQ(forced->mAttr & 0x240u, 0x240u);
  EXPECT_EQ(forced->getQuality(), 2u);
  waitIdle();
  forced->release();
}

TEST_F(ResourceManager, CompactFlagCompactsTheFilePath) {
  // The compacted name drops every backslash after the first.
  writeFile("nativePCsubname.blob", "c");
  // The first backslash in the full path is the one between the root and nativePC. It is kept and
  // the rest go, so the file sits beside the nativePC folder as nativePCsubname.blob.
  cResource* r = mpManager->getResource(&rTestBlob::DTI, "sub\\name", sResource::kLoadNow | sResource::kCompactPath);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<rTestBlob*>(r)->mData, bytesOf("c"));
  r->release();
}

TEST_F(ResourceManager, QueuedRequestIsNotReadyAndSharedUntilLoaded) {
  writeFile("nativePC/hold.gate", "g");
  writeFile("nativePC/q.blob", "queued");
  cResource* gate = mpManager->getResource(&rTestGate::DTI, "hold", sResource::kQueue);
  // Without this wait the gate might still be in the queue, and the state and reference counts
  // checked below would depend on timing.
  rTestGate::waitEntered();  // the loader is held inside the gate's load
  cResource* first = mpManager->getResource(&rTestBlob::DTI, "q", sResource::kQueue);
  ASSERT_NE(first, nullptr);
  // Neither bit set means still pending. A caller of kQueue must check the state before using the
  // contents.
  EXPECT_FALSE(first->getState() & (cResource::kStateReady | cResource::kStateFailed));
  cResource* second = mpManager->getResource(&rTestBlob::DTI, "Q", sResource::kQueue);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->mRefCount, 3);  // two callers and the loader
  EXPECT_TRUE(mpManager->isLoading());
  rTestGate::open();
  // The loader gives its reference back when it is done, which takes the count from 3 to 2.
  waitIdle();
  EXPECT_TRUE(first->isReady());
  EXPECT_EQ(first->mRefCount, 2);
  EXPECT_EQ(static_cast<rTestBlob*>(first)->mData, bytesOf("queued"));
  first->release();
  second->release();
  gate->release();
}

TEST_F(ResourceManager, LoadNowOfAQueuedResourceIsNotReadAgain) {
  writeFile("nativePC/hold.gate", "g");
  writeFile("nativePC/twice.blob", "once");
  cResource* gate = mpManager->getResource(&rTestGate::DTI, "hold", sResource::kQueue);
  rTestGate::waitEntered();
  cResource* queued = mpManager->getResource(&rTestBlob::DTI, "twice", sResource::kQueue);
  const int loads = rTestBlob::sLoadCount;
  // The calling thread does the load itself while the loader is still stuck in the gate; waiting
  // for the loader here would deadlock the test.
  cResource* now = mpManager->getResource(&rTestBlob::DTI, "twice", sResource::kLoadNow);
  EXPECT_EQ(now, queued);
  EXPECT_TRUE(now->isReady());
  EXPECT_EQ(rTestBlob::sLoadCount, loads + 1);
  rTestGate::open();
  waitIdle();
  // When the loader reaches the entry it finds it loaded, skips the read and drops its reference,
  // leaving the two callers.
  EXPECT_EQ(rTestBlob::sLoadCount, loads + 1);
  EXPECT_EQ(now->mRefCount, 2);
  now->release();
  queued->release();
  gate->release();
}

TEST_F(ResourceManager, FullQueueServesTheRequestAtOnce) {
  writeFile("nativePC/hold.gate", "g");
  cResource* gate = mpManager->getResource(&rTestGate::DTI, "hold", sResource::kQueue);
  rTestGate::waitEntered();
  std::vector<cResource*> queued;
  // The bound is inclusive, so this makes kQueueMax + 1 requests: the queue takes kQueueMax and
  // the last finds it full. The gate takes up no place, as the loader has already removed it.
  for (u32 i = 0; i <= sResource::kQueueMax; ++i) {
    const std::string path = "q\\" + std::to_string(i);
    writeFile("nativePC/" + path.substr(0, 1) + "/" + std::to_string(i) + ".blob", "x");
    queued.push_back(mpManager->getResource(&rTestBlob::DTI, path.c_str(), sResource::kQueue));
    ASSERT_NE(queued.back(), nullptr);
  }
  EXPECT_EQ(mpManager->getQueueCount(), sResource::kQueueMax);
  // "Refused" refers to the queue; the caller still gets a loaded resource, at the cost of
  // blocking for the read.
  EXPECT_EQ(mpManager->getRefusedRequests(), 1u);
  EXPECT_TRUE(queued.back()->isReady());  // served on the calling thread
  EXPECT_FALSE(queued.front()->isReady());
  rTestGate::open();
  waitIdle();
  for (cResource* r : queued) {
    EXPECT_TRUE(r->isReady());
    r->release();
  }
  gate->release();
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(ResourceManager, StopCancelsTheQueueAndEndsEveryThread) {
  writeFile("nativePC/hold.gate", "g");
  writeFile("nativePC/a.blob", "a");
  writeFile("nativePC/b.blob", "b");
  cResource* gate = mpManager->getResource(&rTestGate::DTI, "hold", sResource::kQueue);
  rTestGate::waitEntered();
  cResource* a = mpManager->getResource(&rTestBlob::DTI, "a", sResource::kQueue);
  cResource* b = mpManager->getResource(&rTestBlob::DTI, "b", sResource::kQueue);
  // stopThreads() waits for the loader, which is held in the gate, so it has to run on another
  // thread while this one opens the gate.
  std::thread stopper([this] { mpManager->stopThreads(); });
  while (!a->isCancelled()) std::this_thread::yield();  // the stop has marked the cache
  // Opened only after the cancel mark is seen; earlier, the loader could go on to load a or b
  // before the stop reached them.
  rTestGate::open();
  stopper.join();
  for (cResource* r : {a, b}) {
    EXPECT_TRUE(r->isCancelled());
    // Cancelled is a state of its own: code that waits for ready or failed alone would wait
    // forever on such a resource.
    EXPECT_FALSE(r->getState() & (cResource::kStateReady | cResource::kStateFailed));
    EXPECT_EQ(r->mRefCount, 1);  // the queue gave its reference back
  }
  EXPECT_EQ(mpManager->getQueueCount(), 0u);
  // The callers' references outlive the threads and are still theirs to release.
  a->release();
  b->release();
  gate->release();
}

TEST_F(ResourceManager, EightThreadsLoadingOneKeyMakeOneResource) {
  writeFile("nativePC/race.blob", std::vector<u8>(10000, 7));
  cResource* got[8] = {};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // A start barrier: the threads spin until all eight have arrived, so that their requests
      // overlap as closely as possible.
      ++ready;
      while (ready < 8) std::this_thread::yield();
      // Each thread writes its own slot, and the array is read after the joins, so it needs no
      // lock. The index is captured by value because the loop goes on changing it.
      got[t] = mpManager->getResource(&rTestBlob::DTI, "race", sResource::kLoadNow);
    });
  for (auto& t : threads) t.join();
  for (cResource* r : got) EXPECT_EQ(r, got[0]);
  ASSERT_NE(got[0], nullptr);
  // One reference per request, including those that lost the race to create the entry; the eighth
  // release destroys the resource.
  EXPECT_EQ(got[0]->mRefCount, 8);
  EXPECT_EQ(mpManager->getCacheCount(), 1u);
  const int destroyed = rTestBlob::sDestroyed;
  for (cResource* r : got) r->release();
  EXPECT_EQ(rTestBlob::sDestroyed, destroyed + 1);
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(ResourceManager, FolderPathsAndFileNames) {
  // The trailing slash is dropped before the folder names are joined on with a backslash.
  mpManager->setRootDirectory("/data/");
  EXPECT_STREQ(mpManager->getResourcePath(), "/data\\resource");
  EXPECT_STREQ(mpManager->getNativePath(), "/data\\nativePC");
  rTestBlob blob;
  blob.setPath("stage\\a");
  char out[sResource::kFilePathMax];
  mpManager->makeFilePath(&blob, out, false);
  EXPECT_STREQ(out, "/data\\nativePC\\stage\\a.blob");
  // With compaction on, the backslash before nativePC is the first one and stays; the forward
  // slash of the root is not touched.
  mpManager->makeFilePath(&blob, out, true);
  EXPECT_STREQ(out, "/data\\nativePCstagea.blob");
  rTestText text;
  text.setPath("t");
  mpManager->makeFilePath(&text, out, false);
  EXPECT_STREQ(out, "/data\\resource\\t.txt");
  mpManager->setNativeFolder("");
  EXPECT_STREQ(mpManager->getNativePath(), "/data");
  // Both objects live on the stack, so their counts are cleared by hand; a last release() would
  // destroy them.
  blob.mRefCount = 0;
  text.mRefCount = 0;
}

TEST_F(ResourceManager, PresentLookupOfAMissBuildsNothingAndSeesALaterFile) {
  // An instance built just to ask for its extension would have to be destroyed again, so an
  // unchanged count shows that none was made.
  const u32 destroyed = rTestBlob::sDestroyed;
  char file[sResource::kFilePathMax];
  // The name is written to the buffer even when the answer is false, so a caller can report which
  // file was looked for.
  EXPECT_FALSE(mpManager->findFile(&rTestBlob::DTI, "late\\one", file));
  // Unlike kLoadNow, which ends the program when the file is missing, this returns null and suits
  // optional files.
  EXPECT_EQ(mpManager->getPresentResource(&rTestBlob::DTI, "late\\one"), nullptr);
  EXPECT_EQ(rTestBlob::sDestroyed, destroyed);  // no instance made to learn the file's name
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
  // The file the look-up names, per the class's folder and extension.
  const std::string root = mRoot.string();
  EXPECT_EQ(std::string(file), root + "\\nativePC\\late\\one.blob");
  EXPECT_FALSE(mpManager->findFile(&rTestText::DTI, "late\\one", file));
  EXPECT_EQ(std::string(file), root + "\\resource\\late\\one.txt");
  // Written after the misses, the file is found at once: misses are not remembered.
  writeFile("nativePC/late/one.blob", "now");
  cResource* r = mpManager->getPresentResource(&rTestBlob::DTI, "late\\one");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<rTestBlob*>(r)->mData, bytesOf("now"));
  r->release();
  EXPECT_FALSE(mpManager->findFile(&rTestBlob::DTI, "..\\late\\one", file));
}

TEST_F(ResourceManager, TypeTableWalksTheSortedTreeInPreOrder) {
  // The children must be sorted before the restart, because the table is filled from the tree when
  // the manager is built.
  ZeDTI::root().sortChildren();
  restart(sResource::kRingSize, 1);
  std::vector<const ZeDTI*> order;
  for (u32 i = 0; i < mpManager->getTypeCount(); ++i) order.push_back(mpManager->getTypeInfoAt(i)->mpDTI);
  // Position of a class in the table, which the checks below compare to establish the order.
  auto at = [&](const ZeDTI* dti) { return std::find(order.begin(), order.end(), dti) - order.begin(); };
  EXPECT_LT(at(&rTestForm::DTI), at(&rTestFormNative::DTI));
  EXPECT_EQ(at(&rTestFormNative::DTI), at(&rTestForm::DTI) + 1);  // children right after their parent
  EXPECT_LT(at(&rTestBlob::DTI), at(&rTestForm::DTI));          // siblings by name
  EXPECT_LT(at(&rTestGate::DTI), at(&rTestText::DTI));
  const sResource::TypeInfo* form = mpManager->getTypeInfo(&rTestFormNative::DTI);
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->mExt, "form");
  EXPECT_EQ(form->mAttr, u32(cResource::kAttrNative));
  // The table holds resource classes; the common base outside that branch has no entry.
  EXPECT_EQ(mpManager->getTypeInfo(&ZeObject::DTI), nullptr);
}

TEST_F(ResourceManager, DerivedResourceReadsTheNativeChild) {
  writeFile("resource/d/x.form.xml", "<x/>");
  writeFile("nativePC/d/x.form", "native form");
  cResource* xml = mpManager->getResource(&rTestForm::DTI, "d\\x", sResource::kLoadNow);
  ASSERT_NE(xml, nullptr);
  // Takes the path of the given resource and requests it again as the child class, so "d\\x" goes
  // from resource/d/x.form.xml to nativePC/d/x.form. The result carries its own reference,
  // separate from that of the source.
  cResource* native = mpManager->getDerivedResource(xml, sResource::kLoadNow);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->getDTI(), &rTestFormNative::DTI);
  EXPECT_TRUE(native->isReady());
  EXPECT_EQ(mpManager->getDerivedResource(native, sResource::kLoadNow), nullptr);  // no 0x08 attribute
  native->release();
  xml->release();
}

TEST_F(ResourceManager, MissingFileEndsTheProgram) {
  // The manager has running threads, and forking a threaded process is risky. This style runs the
  // test binary afresh for the child process instead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against the child's stderr, hence the redirect inside the block. It
  // allows no backslash in the path, so the message must show the name with forward slashes, as it
  // was opened.
  EXPECT_EXIT(
      {
        sendFatalToStderr();
        mpManager->getResource(&rTestBlob::DTI, "missing\\file", sResource::kLoadNow);
      },
      ::testing::ExitedWithCode(1),
      "Failed open file\\. \"/[^\"\\\\]*/nativePC/missing/file\\.blob\" 2 \\(No such file or directory\\)");
}

// A root given relative to the current folder, or with "." and ".." parts,
// is made absolute once, so that the files under it open; ".." inside a
// resource path is still refused.
TEST_F(ResourceManager, RootIsResolvedOnceAndDataPathsStayInside) {
  writeFile("nativePC/dir/item.blob", "abc");
  const std::string relative = std::filesystem::relative(mRoot, std::filesystem::current_path()).string();
  // Three forms of one folder: relative to the current folder, with a detour through nativePC plus
  // "." and a doubled slash, and with a backslash before the "..".
  const std::string roots[] = {relative, mRoot.string() + "/nativePC/.././/", relative + "\\resource\\.."};
  for (const std::string& root : roots) {
    mpManager->setRootDirectory(root.c_str());
    EXPECT_EQ(std::string(mpManager->getRootDirectory()), mRoot.string()) << root;
    cResource* item = mpManager->getResource(&rTestBlob::DTI, "dir\\item", sResource::kLoadNow);
    ASSERT_NE(item, nullptr) << root;
    // Releasing inside the loop empties the cache, so the next round has to open the file under
    // its own root instead of finding this copy.
    item->release();
  }
  EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "..\\x\\item", sResource::kLoadNow), nullptr);
}

// The program's first check: one line names the file it needs and the folder
// it reads the asset tree from; a tree with the file passes quietly.
TEST_F(ResourceManager, AssetRootWithoutItsFileIsToldInOneLine) {
  SinkCapture sink;
  // A static check that takes the root as an argument and does not depend on the manager's own
  // root.
  EXPECT_FALSE(sResource::checkAssetRoot(mRoot.string().c_str(), &rTestBlob::DTI, "system\\first"));
  // Taking the text also empties the capture, so the later checks count their own lines alone.
  const std::string told = sink.takeErrors();
  EXPECT_EQ(sinkLineCount(told), 1) << told;
  const std::string file = (mRoot / "nativePC" / "system" / "first.blob").string();
  EXPECT_NE(told.find("Failed open file. \"" + file + "\" 2 (No such file or directory)"), std::string::npos) << told;
  EXPECT_NE(told.find("current folder, " + mRoot.string() + ","), std::string::npos) << told;
  // The root holds a tree (its native folder) without the file: the package
  // is missing or damaged, the folder is the right one.
  EXPECT_NE(told.find("lacks this package, or it is damaged"), std::string::npos) << told;
  EXPECT_EQ(told.find("holds no asset tree"), std::string::npos) << told;
  // A folder with no tree at all is told so.
  const std::filesystem::path empty = mRoot / "elsewhere";
  std::filesystem::create_directories(empty);
  EXPECT_FALSE(sResource::checkAssetRoot(empty.string().c_str(), &rTestBlob::DTI, "system\\first"));
  const std::string none = sink.takeErrors();
  EXPECT_EQ(sinkLineCount(none), 1) << none;
  EXPECT_NE(none.find("current folder, " + empty.string() + ", which holds no asset tree"), std::string::npos) << none;
  writeFile("nativePC/System/First.blob", "x");  // found without regard to case, as every load is
  // The same call that failed above now succeeds, with a trailing slash on the root and a file
  // name in different case.
  EXPECT_TRUE(sResource::checkAssetRoot((mRoot.string() + "/").c_str(), &rTestBlob::DTI, "system\\first"));
  EXPECT_EQ(sink.takeErrors(), "");
  EXPECT_EQ(sink.takeWarnings(), "");
}
