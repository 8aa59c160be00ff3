// Archives on the direct path (load now, or the loader with the background
// attribute) and on the worker path (queued, inflated by the decompression
// workers), read from the project's writer and from the independent script.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "platform/os/File.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tests/core/app/AppTestSupport.h"
#include "tests/resource/TestResources.h"
#include "tools/arcwrite/ArcWriter.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error. Binary mode keeps the
// bytes unchanged on platforms that translate line ends.
std::vector<u8> readWhole(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// How an archive is asked for, and which path reads it.
enum class Path { kDirect, kDirectOnLoader, kWorkers };
// Loops run the paths in this order against one manager, so each pass has to release what it
// loaded or the next would find it in the cache.
const Path kAllPaths[] = {Path::kDirect, Path::kDirectOnLoader, Path::kWorkers};
const char* nameOf(Path p) { return p == Path::kDirect ? "direct" : p == Path::kDirectOnLoader ? "loader" : "workers"; }

}  // namespace

class Archives : public ResourceFixture {
protected:
  // The base creates the folder and the manager first. The sector size only has to be in place
  // before the first archive is opened, which happens in the test body.
  void SetUp() override {
    ResourceFixture::SetUp();
    os::setVolumeSectorSizeOverride(512);  // the loader opens archives for overlapped reading
  }
  void TearDown() override {
    // The override is not held by the fixture, so it is set back to 0 here rather than left in
    // force for later tests.
    os::setVolumeSectorSizeOverride(0);
    ResourceFixture::TearDown();
  }

  // Callers give the path without folder or extension. Backslashes are allowed, since writeFile
  // turns them into slashes: "py\\ind" becomes nativePC/py/ind.arc.
  void writeArchive(const std::string& path, const std::vector<u8>& image) {
    writeFile("nativePC/" + path + ".arc", image);
  }

  // Failure looks different on the two routes. A direct load that fails answers null, while a
  // queued request answers its resource at once and the outcome must be read from isReady() or
  // isFailed(). Either way a non-null result carries a reference that the caller has to release,
  // even when the load failed.
  rArchive* load(const char* path, Path how, u32 flags = 0) {
    cResource* r = nullptr;
    if (how == Path::kDirect) {
      r = mpManager->getResource(&rArchive::DTI, path, sResource::kLoadNow | flags);
    } else {
      r = mpManager->getResource(&rArchive::DTI, path,
                                 sResource::kQueue | flags | (how == Path::kDirectOnLoader ? u32(sResource::kBackground) : 0u));
      // Without this wait the caller would look at an archive whose entries may still be loading.
      waitIdle();
    }
    return static_cast<rArchive*>(r);
  }

  // Contents read back equal what was written, and the path taken is the asked one.
  void expectContents(rArchive* archive, const ArcWriter& writer, Path how) {
    // ASSERT leaves only this helper, so a caller goes on after a failure here and must still
    // allow for a null archive.
    ASSERT_NE(archive, nullptr) << nameOf(how);
    ASSERT_TRUE(archive->isReady()) << nameOf(how);
    ASSERT_EQ(archive->getResourceNum(), const_cast<ArcWriter&>(writer).items().size());
    u32 total = 0;
    for (u32 i = 0; i < archive->getResourceNum(); ++i) {
      const auto& item = const_cast<ArcWriter&>(writer).items()[i];
      auto* blob = static_cast<rTestBlob*>(archive->getResource(i));
      ASSERT_NE(blob, nullptr) << i;
      EXPECT_TRUE(blob->isReady()) << i;
      EXPECT_EQ(blob->mSize, item.size) << i;
      EXPECT_TRUE(blob->mData == item.data) << nameOf(how) << " entry " << i;
      EXPECT_TRUE(blob->mAttr & cResource::kAttrArchived);
      total += item.size;
    }
    EXPECT_EQ(archive->getTotal(), total);
    // This is what tells the paths apart. Bytes read on the direct path are counted as loaded,
    // whereas the worker path leaves the count at 0. Equal contents alone would not show that the
    // archive took the route it was asked to take.
    EXPECT_EQ(archive->getLoaded(), how == Path::kWorkers ? 0u : total);
  }
};

namespace {

// The nine sizes cover an empty entry, a single byte, and 128 KiB both exactly and with one byte
// more. Entries at odd places are noise that hardly shrinks, the others a regular pattern, so
// packed sizes vary as well. Other tests rely on there being nine entries: one counts nine
// destroyed blobs, another damages entry 8 as the last.
ArcWriter mixedWriter() {
  ArcWriter w;
  const u32 sizes[] = {1, 0, 4000, 200000, 1500000, 77, 131072, 131073, 50};
  u32 i = 0;
  for (u32 size : sizes) {
    std::vector<u8> data = (i % 2) ? noiseBytes(size, i) : independentContent(i, size);
    w.add("mixed\\e" + std::to_string(i), rTestBlob::DTI.getId(), data.data(), data.size());
    ++i;
  }
  return w;
}

}  // namespace

TEST_F(Archives, EmptyArchiveLoadsOnEveryPath) {
  // An archive without entries is valid and must become ready. There is no entry whose completion
  // could finish it, which makes it a case of its own on the worker path.
  writeArchive("empty", ArcWriter().build());
  for (Path how : kAllPaths) {
    rArchive* a = load("empty", how);
    ASSERT_NE(a, nullptr) << nameOf(how);
    EXPECT_TRUE(a->isReady());
    EXPECT_EQ(a->getResourceNum(), 0u);
    a->release();
  }
}

TEST_F(Archives, EveryPathAndWorkerCountGivesIdenticalResources) {
  const ArcWriter writer = mixedWriter();
  writeArchive("mixed", writer.build());
  // One worker handles the entries by itself, while three may finish them out of order. The
  // resources must be the same in both cases.
  for (u32 workers : {1u, 3u}) {
    restart(sResource::kRingSize, workers);
    for (Path how : kAllPaths) {
      rArchive* a = load("mixed", how);
      expectContents(a, writer, how);
      if (a) a->release();
      // An empty cache proves that the release freed the archive and its entries. It also makes
      // the next path read the file again instead of sharing the earlier result.
      EXPECT_EQ(mpManager->getCacheCount(), 0u);
    }
  }
}

// The big entry is noise, so its packed form stays near 1300000 bytes. The small entries on both
// sides show that the data before it is intact and that reading picks up at the right place after
// it.
TEST_F(Archives, EntryLargerThanASmallRingOnTheWorkerPath) {
  restart(sResource::kRingSize / 2, 2);
  ArcWriter writer;
  const std::vector<u8> big = noiseBytes(1300000, 9);
  const std::vector<u8> small = independentContent(1, 5000);
  writer.add("ring\\small", rTestBlob::DTI.getId(), small.data(), small.size());
  writer.add("ring\\big", rTestBlob::DTI.getId(), big.data(), big.size());
  writer.add("ring\\after", rTestBlob::DTI.getId(), small.data(), small.size());
  writeArchive("ring", writer.build());
  rArchive* a = load("ring", Path::kWorkers);
  expectContents(a, writer, Path::kWorkers);
  a->release();
}

TEST_F(Archives, IndependentScriptArchiveReadsOnEveryPath) {
  writeArchive("py\\ind", readWhole(GW_INDEPENDENT_ARC));
  const struct {
    const char* path;
    // The quality column comes from the bias stored with each entry, as the archive itself is
    // loaded without a quality flag.
    u32 size, quality;
  } expected[] = {{"py\\small", 1000, 2}, {"py\\Large", 300000, 4}, {"py\\biased", 64, 0}};
  for (Path how : kAllPaths) {
    rArchive* a = load("py\\ind", how);
    ASSERT_NE(a, nullptr) << nameOf(how);
    ASSERT_TRUE(a->isReady());
    ASSERT_EQ(a->getResourceNum(), 3u);
    for (u32 i = 0; i < 3; ++i) {
      auto* blob = static_cast<rTestBlob*>(a->getResource(i));
      EXPECT_STREQ(blob->mPath, expected[i].path);
      EXPECT_EQ(blob->getQuality(), expected[i].quality) << i;
      EXPECT_TRUE(blob->mData == independentContent(i, expected[i].size)) << nameOf(how) << " " << i;
    }
    // The script's key list names the same three resources.
    writeArchive("py\\keys", readWhole(GW_INDEPENDENT_KEYS));
    // The list is loaded while the first archive still holds the three resources, so its keys can
    // be resolved to those same objects. Each one then has two references, one from each archive.
    rArchive* keys = load("py\\keys", Path::kDirect);
    ASSERT_NE(keys, nullptr);
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_EQ(keys->getResource(i), a->getResource(i));
      EXPECT_EQ(a->getResource(i)->mRefCount, 2);
    }
    keys->release();
    // Releasing the list gives back only its own references. The resources live on until the
    // archive that read them is released as well.
    EXPECT_EQ(a->getResource(0)->mRefCount, 1);
    a->release();
  }
}

// Both files hold the same paths and classes. As the first archive stays loaded, every entry of
// the second is already in the cache, and loading it should only add references.
TEST_F(Archives, AllEntriesCachedInflatesNothing) {
  const ArcWriter writer = mixedWriter();
  writeArchive("first", writer.build());
  writeArchive("second", writer.build());
  rArchive* first = load("first", Path::kDirect);
  ASSERT_NE(first, nullptr);
  for (Path how : kAllPaths) {
    // The load counter runs on across tests, so it is compared with a value taken just before the
    // load, not with zero.
    const int loads = rTestBlob::sLoadCount;
    rArchive* second = load("second", how);
    ASSERT_NE(second, nullptr) << nameOf(how);
    EXPECT_TRUE(second->isReady());
    EXPECT_EQ(rTestBlob::sLoadCount, loads) << nameOf(how);
    for (u32 i = 0; i < second->getResourceNum(); ++i) {
      EXPECT_EQ(second->getResource(i), first->getResource(i));
      EXPECT_EQ(first->getResource(i)->mRefCount, 2);
    }
    second->release();
  }
  const int destroyed = rTestBlob::sDestroyed;
  first->release();
  // The image is never empty, so the expected number is 9, one for each entry of mixedWriter().
  // The blobs go only now because the first archive held the last references.
  EXPECT_EQ(rTestBlob::sDestroyed, destroyed + int(writer.build().size() ? 9 : 0));
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(Archives, TotalSizeCountsNestedKeyListsAndSizes) {
  // The three keys stand for resources this test never loads. The list still counts with its
  // stored size of 32 bytes, which fits an 8-byte header and three keys of 8 bytes.
  const std::vector<u8> keys = ArcWriter::buildKeys({1, 2, 3});
  const std::vector<u8> blob = independentContent(0, 1000);
  ArcWriter writer;
  writer.add("nest\\inner", rArchive::DTI.getId(), keys.data(), keys.size());
  writer.add("nest\\blob", rTestBlob::DTI.getId(), blob.data(), blob.size());
  writeArchive("nest", writer.build());
  for (Path how : kAllPaths) {
    rArchive* a = load("nest", how);
    ASSERT_NE(a, nullptr) << nameOf(how);
    EXPECT_EQ(a->getTotalSize(), 32u + 1000u);
    a->release();
  }
}

// Entry quality is archive + bias - 2, held between 0 and 4. With archive quality 4, bias 7 is cut
// to 4 and bias 0 gives 2. With archive quality 1, bias 0 would be -1 and becomes 0.
TEST_F(Archives, QualityOfEntriesFollowsTheArchiveAndTheBias) {
  ArcWriter writer;
  const std::vector<u8> data = independentContent(2, 100);
  writer.add("q\\high", rTestBlob::DTI.getId(), data.data(), data.size(), 7);
  writer.add("q\\low", rTestBlob::DTI.getId(), data.data(), data.size(), 0);
  writeArchive("q", writer.build());
  struct Case {
    u32 flag, high, low;
  } cases[] = {{sResource::kQuality4, 4, 2}, {sResource::kQuality1, 4, 0}, {0, 4, 0}};
  for (const Case& c : cases)
    for (Path how : kAllPaths) {
      rArchive* a = load("q", how, c.flag);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->getResource(0)->getQuality(), c.high) << nameOf(how) << " " << c.flag;
      EXPECT_EQ(a->getResource(1)->getQuality(), c.low) << nameOf(how) << " " << c.flag;
      a->release();
    }
}

// The direct path gives up the whole archive and leaves nothing cached, not even the entry read
// before the unknown one. The workers leave the slot null and carry on. Slots keep their places,
// so the last blob is still number 3, and users of a ready archive must expect null entries.
TEST_F(Archives, UnknownClassFailsTheDirectPathAndIsLeftOutByWorkers) {
  ArcWriter writer;
  const std::vector<u8> data = independentContent(3, 3000);
  writer.add("u\\a", rTestBlob::DTI.getId(), data.data(), data.size());
  writer.add("u\\unknown", 0x7ABCDEF1, data.data(), data.size());
  // Looking up the id succeeds here, so finding a class is not enough: it must also derive from
  // cResource before an entry is made from it.
  writer.add("u\\object", ZeObject::DTI.getId(), data.data(), data.size());  // a class, but no resource
  writer.add("u\\c", rTestBlob::DTI.getId(), data.data(), data.size());
  writeArchive("u", writer.build());
  EXPECT_EQ(load("u", Path::kDirect), nullptr);
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
  rArchive* a = load("u", Path::kWorkers);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isReady());
  EXPECT_EQ(a->getResource(1), nullptr);
  EXPECT_EQ(a->getResource(2), nullptr);
  EXPECT_TRUE(static_cast<rTestBlob*>(a->getResource(3))->mData == data);
  a->release();
}

TEST_F(Archives, FailedEntryLoadFailsTheArchiveAndReleasesTheRest) {
  ArcWriter writer;
  const std::vector<u8> data = noiseBytes(400000, 4);
  writer.add("f\\a", rTestBlob::DTI.getId(), data.data(), data.size());
  writer.add("f\\bad", rTestFail::DTI.getId(), data.data(), data.size());
  writer.add("f\\c", rTestBlob::DTI.getId(), data.data(), data.size());
  writeArchive("f", writer.build());
  EXPECT_EQ(load("f", Path::kDirect), nullptr);
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
  rArchive* a = load("f", Path::kWorkers);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isFailed());
  // A failed archive lists no entries, so nothing can be reached through it, not even the blobs
  // that loaded well. It still has to be released.
  EXPECT_EQ(a->getResourceNum(), 0u);
  a->release();
  // The failed entry stays cached in its failed state until its last release.
  cResource* bad = mpManager->getResource(&rTestFail::DTI, "f\\bad", sResource::kFindOnly);
  // Both answers are accepted. When the entry is found, the lookup has added a reference, which
  // must be given back or the cache could not be empty below.
  if (bad) {
    EXPECT_TRUE(bad->isFailed());
    bad->release();
  }
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

// The damage is done by byte position: entry i starts at 8 + 80 * i, and its offset is the last
// four bytes, from 76 to 79. Swapping the offsets of entries 0 and 1 makes them descend. Setting
// byte 79 of entry 8 changes the highest byte of its offset and throws it far past the end.
// Cutting at 248 leaves three table entries where the header counts nine.
TEST_F(Archives, DamagedTablesAreRefusedAtOnce) {
  const std::vector<u8> good = mixedWriter().build();
  struct Case {
    const char* name;
    void (*damage)(std::vector<u8>&);
  } cases[] = {
      {"truncated data", [](std::vector<u8>& b) { b.erase(b.end() - 10, b.end()); }},
      {"truncated table", [](std::vector<u8>& b) { b.erase(b.begin() + 8 + 80 * 3, b.end()); }},
      {"descending offsets",
       [](std::vector<u8>& b) { std::swap_ranges(b.begin() + 8 + 76, b.begin() + 8 + 80, b.begin() + 88 + 76); }},
      {"offset past the end", [](std::vector<u8>& b) { b[8 + 80 * 8 + 79] = 0x7F; }},
      {"unterminated path", [](std::vector<u8>& b) { std::fill(b.begin() + 8, b.begin() + 8 + 64, 'x'); }},
      {"path leaving the root", [](std::vector<u8>& b) { std::memcpy(&b[8], "..\\..\\x\0", 8); }},
      {"wrong version", [](std::vector<u8>& b) { b[4] = 6; }},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = good;
    c.damage(bad);
    writeArchive("bad", bad);
    for (Path how : kAllPaths) {
      // The capture starts before the load so that the line is caught whichever thread reports it.
      // One line is expected per refusal, however many entries the damage touches.
      SinkCapture sink;
      rArchive* a = load("bad", how);
      // The refusal names the file as it is found on disk.
      const std::string told = sink.takeErrors();
      EXPECT_EQ(sinkLineCount(told), 1) << c.name << " " << nameOf(how) << ": " << told;
      EXPECT_NE(told.find((mRoot / "nativePC" / "bad.arc").string() + ":"), std::string::npos) << told;
      if (how == Path::kDirect) {
        EXPECT_EQ(a, nullptr) << c.name;
      } else {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isFailed()) << c.name << " " << nameOf(how);
        a->release();
      }
    }
    // The next case writes other bytes under the same name. An archive left in the cache would be
    // found again, and the new file would not be read.
    EXPECT_EQ(mpManager->getCacheCount(), 0u) << c.name;
  }
}

TEST_F(Archives, MoreEntriesThanTheJobListAreRefused) {
  ArcWriter writer;
  const u8 byte = 1;
  // The loop includes kJobMax itself, so the archive has exactly one entry too many.
  for (u32 i = 0; i <= sResource::kJobMax; ++i)
    writer.add("many\\" + std::to_string(i), rTestBlob::DTI.getId(), &byte, 1);
  writeArchive("many", writer.build());
  EXPECT_EQ(load("many", Path::kDirect), nullptr);
  rArchive* a = load("many", Path::kWorkers);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isFailed());
  a->release();
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

// One path and class listed twice name one resource, read once from the first
// entry and listed twice. On the worker path no second worker may load it
// while the first still is: the gate holds the first load until the entry
// after the pair has started, which needs every job before it handed out.
TEST_F(Archives, DuplicateEntryIsReadOnceFromTheFirstCopy) {
  // At least two workers are needed: one sits in the gate while another starts the blob. With a
  // single worker the wait for the blob's load below would never end.
  restart(sResource::kRingSize, 3);
  const std::vector<u8> first = independentContent(6, 3000);
  const std::vector<u8> second = noiseBytes(5000, 6);
  ArcWriter gated;
  gated.add("d\\gate", rTestGate::DTI.getId(), first.data(), first.size());
  gated.add("d\\gate", rTestGate::DTI.getId(), second.data(), second.size());
  gated.add("d\\after", rTestBlob::DTI.getId(), first.data(), first.size());
  writeArchive("gated", gated.build());
  // The blob counter is not reset between tests, so its value is noted first. The gate's counter
  // is set to 0 by SetUp and can be compared directly.
  const int loadsBefore = rTestBlob::sLoadCount;
  cResource* g = mpManager->getResource(&rArchive::DTI, "gated", sResource::kQueue);
  rTestGate::waitEntered();
  while (rTestBlob::sLoadCount == loadsBefore) std::this_thread::yield();
  rTestGate::open();
  waitIdle();
  ASSERT_TRUE(g->isReady());
  // The blob behind the pair began while the gate was still shut, so the second copy had been
  // dealt with by then. A count of 1 shows it was not loaded.
  EXPECT_EQ(rTestGate::sLoadCount, 1);
  auto* ga = static_cast<rArchive*>(g);
  EXPECT_EQ(ga->getResource(0), ga->getResource(1));
  EXPECT_EQ(ga->getResource(0)->mRefCount, 2);
  g->release();

  ArcWriter twice;
  // The copies differ in length and content, so a blob filled from the second one, or from both,
  // would not equal the first.
  twice.add("d\\blob", rTestBlob::DTI.getId(), first.data(), first.size());
  twice.add("d\\blob", rTestBlob::DTI.getId(), second.data(), second.size());
  writeArchive("twice", twice.build());
  for (Path how : kAllPaths) {
    rArchive* a = load("twice", how);
    ASSERT_NE(a, nullptr) << nameOf(how);
    ASSERT_TRUE(a->isReady()) << nameOf(how);
    ASSERT_EQ(a->getResource(0), a->getResource(1)) << nameOf(how);
    EXPECT_EQ(a->getResource(0)->mRefCount, 2) << nameOf(how);
    // Each listing holds its own reference to the one blob, which is why the count is 2 although
    // the data was read once.
    EXPECT_TRUE(static_cast<rTestBlob*>(a->getResource(0))->mData == first) << nameOf(how);
    a->release();
  }
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

// An archive inside an archive is read through an entry stream, which cannot
// seek: the key-list form loads, the entry form is refused (never read from
// misplaced bytes) and fails the outer archive.
TEST_F(Archives, NestedEntryArchiveIsRefusedAndKeyListLoads) {
  const std::vector<u8> data = independentContent(8, 300000);
  ArcWriter inner;
  inner.add("n\\blob", rTestBlob::DTI.getId(), data.data(), data.size());
  const std::vector<u8> innerImage = inner.build();
  // Key 5 matches nothing that is loaded. The list is valid all the same and keeps one slot for
  // it, as the count of 1 below shows.
  const std::vector<u8> keys = ArcWriter::buildKeys({5});
  ArcWriter nested, keyed;
  nested.add("n\\inner", rArchive::DTI.getId(), innerImage.data(), innerImage.size());
  keyed.add("n\\keys", rArchive::DTI.getId(), keys.data(), keys.size());
  writeArchive("nested", nested.build());
  writeArchive("keyed", keyed.build());
  for (Path how : kAllPaths) {
    rArchive* a = load("nested", how);
    if (how == Path::kDirect) {
      // The outer archive cannot succeed without its entry, so the refusal inside reaches the
      // caller in the usual form of each path: null here, a failed resource from the queue.
      EXPECT_EQ(a, nullptr);
    } else {
      ASSERT_NE(a, nullptr) << nameOf(how);
      EXPECT_TRUE(a->isFailed()) << nameOf(how);
      a->release();
    }
    rArchive* k = load("keyed", how);
    ASSERT_NE(k, nullptr) << nameOf(how);
    ASSERT_TRUE(k->isReady()) << nameOf(how);
    EXPECT_EQ(static_cast<rArchive*>(k->getResource(0))->getResourceNum(), 1u) << nameOf(how);
    k->release();
    EXPECT_EQ(mpManager->getCacheCount(), 0u) << nameOf(how);
  }
}

// An archive that lists itself, by an entry or by its own key, is never
// loaded into itself nor held by itself: every path ends, and releasing the
// archive frees everything.
TEST_F(Archives, ArchiveListingItselfEndsAndLeavesNothingBehind) {
  const std::vector<u8> data = independentContent(9, 2000);
  // The entry named "self" holds a key list with the outer archive's own key, so the archive
  // refers to itself twice, by the entry and by the key inside it.
  const std::vector<u8> keys = ArcWriter::buildKeys({ArcWriter::makeKey("self", rArchive::DTI.getId())});
  ArcWriter writer;
  writer.add("self", rArchive::DTI.getId(), keys.data(), keys.size());
  writer.add("self\\blob", rTestBlob::DTI.getId(), data.data(), data.size());
  writeArchive("self", writer.build());
  for (Path how : kAllPaths) {
    rArchive* a = load("self", how);
    // Null, ready and failed are all accepted. What matters is that the load ends and that no slot
    // holds the archive itself, since such a reference would keep its count above zero after the
    // release and leave it in the cache.
    if (a) {
      EXPECT_TRUE(a->isReady() || a->isFailed()) << nameOf(how);
      for (u32 i = 0; i < a->getResourceNum(); ++i) EXPECT_NE(a->getResource(i), a) << nameOf(how);
      a->release();
    }
    EXPECT_EQ(mpManager->getCacheCount(), 0u) << nameOf(how);
  }
  // A key list naming itself, read by the loader.
  writeArchive("selfkeys", ArcWriter::buildKeys({ArcWriter::makeKey("selfkeys", rArchive::DTI.getId())}));
  rArchive* k = load("selfkeys", Path::kDirectOnLoader);
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->isReady());
  // The slot for its own key stays empty, yet the list counts as ready, because a key without a
  // resource is no failure.
  EXPECT_EQ(k->getResource(0), nullptr);
  k->release();
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

// A resource that one thread reads from an archive on the direct path is not
// read again by a worker of another archive listing it: the worker leaves it
// to its reader and the second archive finishes without waiting for it.
TEST_F(Archives, EntryReadByAnotherThreadIsNotReadAgain) {
  restart(sResource::kRingSize, 3);
  const std::vector<u8> data = independentContent(10, 1000);
  ArcWriter first, second;
  first.add("c\\gate", rTestGate::DTI.getId(), data.data(), data.size());
  second.add("c\\gate", rTestGate::DTI.getId(), data.data(), data.size());
  second.add("c\\blob", rTestBlob::DTI.getId(), data.data(), data.size());
  writeArchive("first", first.build());
  writeArchive("second", second.build());
  cResource* a = nullptr;
  std::thread reader([&] { a = mpManager->getResource(&rArchive::DTI, "first", sResource::kLoadNow); });
  // The second archive may be queued only after the first load has begun. Queued earlier, its
  // worker could be the one that enters the gate, and the roles would be reversed.
  rTestGate::waitEntered();
  cResource* b = mpManager->getResource(&rArchive::DTI, "second", sResource::kQueue);
  while (!b->isReady() && !b->isFailed() && rTestGate::sLoadCount < 2) std::this_thread::yield();
  // The wait above ends when the second archive is done or when a second gate load begins. The
  // gate is still shut, so a count of 1 means the archive finished without the gated entry being
  // complete.
  EXPECT_EQ(rTestGate::sLoadCount, 1);
  rTestGate::open();
  // The reader writes the pointer a, so it may be read only after this join.
  reader.join();
  waitIdle();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(b->isReady());
  EXPECT_EQ(static_cast<rArchive*>(b)->getResource(0), static_cast<rArchive*>(a)->getResource(0));
  a->release();
  b->release();
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(Archives, StopDuringAWorkerReadEndsEveryThread) {
  ArcWriter writer;
  const std::vector<u8> data = independentContent(5, 1000);
  writer.add("s\\gate", rTestGate::DTI.getId(), data.data(), data.size());
  writer.add("s\\after", rTestBlob::DTI.getId(), data.data(), data.size());
  writeArchive("s", writer.build());
  cResource* a = mpManager->getResource(&rArchive::DTI, "s", sResource::kQueue);
  rTestGate::waitEntered();  // a worker is inside the first entry's load
  // The stop runs on a thread of its own because a worker is still held in the gate, and only this
  // thread can open it. Calling stopThreads() here could wait for that worker without end.
  std::thread stopper([this] { mpManager->stopThreads(); });
  while (!a->isCancelled()) std::this_thread::yield();
  // The gate opens only after the archive is seen as cancelled. Opened sooner, the load might
  // complete normally before the stop took effect.
  rTestGate::open();
  stopper.join();
  // The gate's own load returns true, but a cancelled archive still ends as failed and lists
  // nothing.
  EXPECT_TRUE(a->isFailed());
  EXPECT_EQ(static_cast<rArchive*>(a)->getResourceNum(), 0u);
  a->release();
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(Archives, CorruptEntryEndsTheProgramOnEveryPath) {
  // In this style GoogleTest starts the program anew for the child instead of continuing in a
  // forked copy, which matters with the manager's threads running. The child passes through SetUp
  // and writes its own archive.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ArcWriter writer;
  const std::vector<u8> data = independentContent(6, 500);
  writer.add("c\\good", rTestBlob::DTI.getId(), data.data(), data.size());
  // The stored bytes are no zlib stream: 0x55 names no method zlib knows. The table itself is in
  // order, so the error appears only when the entry is inflated, as -3, zlib's data error. In the
  // pattern, the dot in "c.bad" stands for the backslash.
  writer.addRaw("c\\bad", rTestBlob::DTI.getId(), std::vector<u8>(300, 0x55), 500);
  writeArchive("c", writer.build());
  for (Path how : kAllPaths)
    EXPECT_EXIT(
        {
          sendFatalToStderr();
          load("c", how);
        },
        ::testing::ExitedWithCode(1), "inflate: .* : -3 \\(entry \"c.bad\" of \"/[^\"]*/nativePC/c\\.arc\"\\)")
        << nameOf(how);
}

// A resource the program needs: none without its file, the one held when it
// is asked again, and a file cut to half ends the program in one line that
// names it with the loader's reason.
TEST_F(Archives, RequiredArchiveIsNoneWithoutItsFileAndEndsTheProgramWhenItDoesNotLoad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A missing file is not fatal even for a required resource: the caller gets null and decides.
  // Only a file that exists but does not load ends the program.
  EXPECT_EQ(mpManager->getRequiredResource(&rArchive::DTI, "r", "the needed archive"), nullptr);
  ArcWriter writer;
  const std::vector<u8> data = independentContent(7, 4000);
  writer.add("r\\one", rTestBlob::DTI.getId(), data.data(), data.size());
  writer.add("r\\two", rTestBlob::DTI.getId(), data.data(), data.size());
  std::vector<u8> image = writer.build();
  writeArchive("r", image);
  cResource* loaded = mpManager->getRequiredResource(&rArchive::DTI, "r", "the needed archive");
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->isReady());
  cResource* again = mpManager->getRequiredResource(&rArchive::DTI, "r", "the needed archive");
  EXPECT_EQ(again, loaded);
  // The second request returned the same object with a reference of its own, so two releases are
  // due.
  again->release();
  loaded->release();

  // Half the image cannot hold all the data its table lists. The expected text is anchored at both
  // ends, so a second line of output would fail the match.
  image.resize(image.size() / 2);
  writeArchive("cut", image);
  EXPECT_EXIT(
      {
        sendFatalToStderr();
        mpManager->getRequiredResource(&rArchive::DTI, "cut", "the needed archive");
      },
      ::testing::ExitedWithCode(1),
      "^the needed archive \"/[^\"]*/nativePC/cut\\.arc\" cannot be loaded \\(rArchive: [^\n]*\\)\n$");
}

TEST_F(Archives, TruncatedZlibStreamEndsTheProgramInsteadOfWaiting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<u8> data = noiseBytes(300000, 3);
  std::vector<u8> cut = ArcWriter::deflateData(data.data(), data.size());
  // What remains is a correct beginning of a stream that never reaches its end. Zlib finds nothing
  // wrong with the bytes and merely asks for more, which here must end in -5, its buffer error,
  // and not in a wait for input that will not come.
  cut.resize(cut.size() / 2);
  ArcWriter writer;
  // The entry still declares the full 300000 bytes. Noise hardly shrinks, so half its stream is
  // large enough for that size to pass the table's bound.
  writer.addRaw("t\\cut", rTestBlob::DTI.getId(), cut, u32(data.size()));
  writeArchive("t", writer.build());
  for (Path how : kAllPaths)
    EXPECT_EXIT(
        {
          sendFatalToStderr();
          load("t", how);
        },
        ::testing::ExitedWithCode(1), "inflate: .* : -5 \\(entry \"t.cut\" of \"/[^\"]*/nativePC/t\\.arc\"\\)")
        << nameOf(how);
}

TEST(ArchiveCompressStream, WritesTheZlibStreamOfLevel6) {
  const std::vector<u8> data = [] {
    std::vector<u8> d = independentContent(7, 50000);
    std::vector<u8> n = noiseBytes(20000, 7);
    d.insert(d.end(), n.begin(), n.end());
    return d;
  }();
  ZeMemoryStream target;
  rArchive::CompressStream stream;
  // The pieces grow as 1, 4, 13, 40 and so on, and the last is cut to the 25719 bytes left of
  // 70000. How the input is divided must leave no trace in the output.
  stream.setTarget(&target);
  // Written in uneven pieces, including an empty one.
  for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 1)
    stream.write(data.data() + at, u32(std::min(piece, data.size() - at)));
  EXPECT_EQ(stream.write(data.data(), 0), 0u);
  // Deflate holds data back until it is told to finish. The target must not be read before this
  // call, or the end of the stream and its checksum would be missing.
  stream.close();
  const std::vector<u8> written = writtenBytes(target);
  // Equality byte for byte, not just the same contents after inflating, ties the stream to the
  // archive writer's compression settings.
  EXPECT_EQ(written, ArcWriter::deflateData(data.data(), data.size()));
  std::vector<u8> back(data.size());
  uLongf backSize = uLongf(back.size());
  ASSERT_EQ(uncompress(back.data(), &backSize, written.data(), uLong(written.size())), Z_OK);
  EXPECT_EQ(back, data);
}
