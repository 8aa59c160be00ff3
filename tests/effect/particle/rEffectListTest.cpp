// Effect lists: the header, the checks of a file from outside, the typed
// offsets and records, the resolution of named resources through a resource
// manager, save, one list against bytes written by hand and one written by
// an independent script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "render/resource/rRenderTargetTexture.h"
#include "resource/sResource.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"
#include "tools/effect/EflBuilder.h"

namespace {

using EffectList::EntryResources;
using effectkit::EflBuilder;
using Field = rEffectList::Field;

// Writes the value low byte first, the order of every number in the file. The vector is not grown,
// so at + 3 must already lie inside it. For example setU32(f, 12, 0x10000000) leaves 0x10 in byte
// 15 and 0 in bytes 12 to 14.
void setU32(std::vector<u8>& file, u32 at, u32 v) {
  for (u32 i = 0; i < 4; ++i) file[at + i] = u8(v >> (8 * i));
}

// Two kinds of refusal are told apart here. A wrong magic or version is found before the old
// contents are touched, so the loaded list survives; a fault found after those two words costs the
// list its contents.
TEST(EffectList, HeaderChecksAndRefusals) {
  const std::vector<u8> good = effectkit::sampleList();
  rEffectList list;
  ASSERT_TRUE(effecttest::loadBytes(list, good));
  EXPECT_EQ(list.mListNum, 2u);
  EXPECT_FLOAT_EQ(list.mBaseFps, 30.0f);
  // The header takes 32 bytes and the list keeps only what follows it, so offsets inside the data
  // count from byte 32 of the file.
  EXPECT_EQ(list.getDataSize(), good.size() - 32);
  EXPECT_EQ(0, std::memcmp(list.getData(), good.data() + 32, list.getDataSize()));

  // A wrong magic or version leaves the loaded list as it was.
  for (u32 at : {0u, 4u}) {
    // A new copy for each round keeps the other header word right, so the refusal can only come
    // from the word under test.
    std::vector<u8> bad = good;
    // Both values are one above the accepted ones: the version is 0x20080415 and the magic
    // 0x004C4645.
    setU32(bad, at, at == 4 ? 0x20080416u : 0x004C4646u);
    EXPECT_FALSE(effecttest::loadBytes(list, bad)) << at;
    EXPECT_EQ(list.mListNum, 2u);
    EXPECT_EQ(list.getRecordNum(), 3u);
    EXPECT_NE(list.getData(), nullptr);
  }

  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  };
  std::vector<Case> cases;
  cases.push_back({"empty stream", {}});
  cases.push_back({"shorter than the header", std::vector<u8>(good.begin(), good.begin() + 31)});
  // The header stays whole here, but the data size it gives is now one byte more than the stream
  // holds.
  cases.push_back({"shorter than header and data", std::vector<u8>(good.begin(), good.end() - 1)});
  {
    std::vector<u8> f = good;
    setU32(f, 8, 0);
    cases.push_back({"data size 0", f});
  }
  {
    std::vector<u8> f = good;
    // An entry takes 16 bytes, so 0x10000000 of them need exactly 2^32 bytes. That product is 0 in
    // 32 bits, which means a bounds check must not multiply in u32.
    setU32(f, 12, 0x10000000);
    cases.push_back({"entry table past the data", f});
  }
  {
    std::vector<u8> f = good;
    // A typed offset holds the kind in its low byte and the data offset in the upper 24 bits. The
    // offset here equals the data size, the first value that is out of range. Byte 32 + 4 is the
    // second word of entry 0, its particle block.
    setU32(f, 32 + 4, ((u32(good.size()) - 32) << 8) | 1);
    cases.push_back({"typed offset at the data's end", f});
  }
  {
    std::vector<u8> f = good;
    // Kind 2 with offset 0xFFFFFF, the largest offset that a typed word can hold.
    setU32(f, 16, 0xFFFFFF02);
    cases.push_back({"unit word past the data", f});
  }
  {
    // The particle block's texture path filled to its end without a zero.
    EflBuilder b(1);
    const u32 part = b.addBlock(372);
    b.setEntry(0, 0, EflBuilder::typed(part, 0), 0, 0);
    // All 64 bytes of the field are filled, so reading the path as a C string would run on into
    // the next field.
    for (u32 i = 0; i < 64; ++i) b.data()[part + Field::kPartTex0 + i] = 'a';
    cases.push_back({"path without its zero", b.build()});
  }
  {
    // A particle block at the data's last bytes: its path fields run past.
    EflBuilder b(1);
    const u32 part = b.addBlock(16);
    // Particle type 0 reads paths, which is why 16 bytes are too few. The same size is enough for
    // type 10, which reads none, as the list written by hand shows.
    b.setEntry(0, 0, EflBuilder::typed(part, 0), 0, 0);
    cases.push_back({"path field past the data", b.build()});
  }
  {
    // A move block whose child offset leaves the data.
    EflBuilder b(1);
    const u32 move = b.addBlock(16);
    // The child offset is a u16 at byte 6 of the move block and counts from that block, not from
    // the start of the data. With the block at 16 the sum is 16 + 0xFFF0 = 0x10000, which would
    // wrap to 0 if it were kept in 16 bits.
    b.putU16(move + 6, 0xFFF0);
    b.setEntry(0, 0, 0, 0, EflBuilder::typed(move, 1));
    cases.push_back({"child block past the data", b.build()});
  }
  for (const Case& c : cases) {
    rEffectList fresh;
    // Loading a good list first shows what a refusal does to existing contents; on an empty list
    // the checks below would pass without proving anything.
    ASSERT_TRUE(effecttest::loadBytes(fresh, good)) << c.mWhat;
    EXPECT_FALSE(effecttest::loadBytes(fresh, c.mFile)) << c.mWhat;
    // The size test comes first because the empty stream has no byte 4. Byte 4 is the low byte of
    // the version. The two streams shorter than a header are checked for the refusal alone.
    if (c.mFile.size() >= 32 && c.mFile[4] == 0x15) {
      // Past the header: the list is left empty.
      EXPECT_EQ(fresh.mListNum, 0u) << c.mWhat;
      EXPECT_EQ(fresh.mUnitGeneratorType, 0u) << c.mWhat;
      EXPECT_EQ(fresh.getRecordNum(), 0u) << c.mWhat;
      EXPECT_EQ(fresh.getData(), nullptr) << c.mWhat;
    }
  }
}

TEST(EffectList, TypedOffsetsRecordsAndProperties) {
  EflBuilder b(2);
  // Makes the data long enough for the offset 0x123 used below to fall inside it.
  b.addBlock(0x200);
  b.mUnitGeneratorType = 2;  // kind 2, offset 0: a unit-generator record anyway
  rEffectList list;
  ASSERT_TRUE(effecttest::loadBytes(list, b.build()));
  u32 room = 0;
  // 0x00012301 splits into offset 0x123 and kind 1. The second argument receives the number of
  // bytes from the block to the end of the data, the limit for any read through the pointer.
  EXPECT_EQ(list.getBlock(0x00012301, &room), list.getData() + 0x123);
  EXPECT_EQ(rEffectList::kindOf(0x00012301), 1u);
  EXPECT_EQ(room, list.getDataSize() - 0x123);
  // Offset 0 means that there is no block, whatever the kind byte says.
  EXPECT_EQ(list.getBlock(0xFF), nullptr);
  // Two entries give two records, and the unit generator adds a third after them. Its kind alone
  // decides this, since its offset is 0 here.
  EXPECT_EQ(list.getRecordNum(), 3u);
  EXPECT_EQ(list.getResourceSize(),
            list.getDataSize() + 3 * u32(sizeof(EntryResources)) + u32(sizeof(rEffectList)));

  ZePropertyList props;
  list.registerProperties(&props);
  const char* names[] = {"mResourceSize", "mBaseFps", "mListNum", "mUnitGeneratorType", "mUnitMoveType"};
  for (const char* name : names) {
    const ZeProperty* p = props.findByName(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->mAttribute, 0x81) << name;
  }
  EXPECT_EQ(props.findByName("mResourceSize")->getU32(), list.getResourceSize());
  EXPECT_EQ(props.findByName("mUnitGeneratorType")->getU32(), 2u);

  // No generator kind: no extra record; no entries: none at all.
  EflBuilder empty(0);
  // A data size of 0 is refused, so even a list without entries needs a block before it can load.
  empty.addBlock(16);
  ASSERT_TRUE(effecttest::loadBytes(list, empty.build()));
  EXPECT_EQ(list.getRecordNum(), 0u);
  list.unload();
  EXPECT_EQ(list.getData(), nullptr);
  EXPECT_EQ(list.mListNum, 0u);
}

// A resource manager over a folder of its own, with an animation, a strip and
// a child list on file and a render target held.
class EffectListResolve : public ::testing::Test {
protected:
  void SetUp() override {
    static std::atomic<u32> serial{0};
    // The process id keeps test programs that run at the same time apart, and the serial number
    // does so for the tests within one process.
    mRoot = std::filesystem::temp_directory_path() /
            ("gw_efl_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    mManager = std::make_unique<sResource>(sResource::kRingSize, 1);
    mManager->setRootDirectory(mRoot.string().c_str());
    put("effect\\ean\\a", "ean", effectkit::emberAnim());
    // The strip goes under "resource" while the other files use the default folder. The cases with
    // a strip resolve only if the manager looks for it there.
    put("effect\\efs\\s", "efs", effectkit::buildStrip(effectkit::rimStrip()), "resource");
    put("effect\\efl\\child", "efl", effectkit::emptyList());
    // The render target has no file. It is created under a path, and a list that names this path
    // as a texture gets this same object.
    mTarget = mManager->createArchivedResource(&rRenderTargetTexture::DTI, "effect\\tex\\rt", 0, 0);
  }
  void TearDown() override {
    // The target has to be given back while the manager still exists, and the folder is removed
    // only after the manager is gone.
    if (mTarget) mManager->releaseResource(mTarget);
    mManager.reset();
    std::filesystem::remove_all(mRoot);
  }
  void put(const std::string& path, const char* extension, const std::vector<u8>& bytes,
           const char* folder = "nativePC") {
    std::string name = path;
    // Resource paths use backslashes, which the host file system would take as part of a file
    // name. "effect\ean\a" with the extension "ean" ends up as nativePC/effect/ean/a.ean below the
    // root.
    for (char& c : name)
      if (c == '\\') c = '/';
    const std::filesystem::path file = mRoot / folder / (name + "." + extension);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete when put returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path mRoot;
  std::unique_ptr<sResource> mManager;
  // One reference owned by the fixture, given back in TearDown.
  cResource* mTarget = nullptr;
};

struct ResolveCase {
  const char* mWhat;
  u32 mParticleType, mMoveType;
  const char* mTex0;
  const char* mTex1;
  const char* mAnim;
  const char* mMoveStrip;
  bool mChild;
  // Null stands for the path of the case's own list, which is not known until the loop has built
  // it.
  const char* mChildA;
  // The bits expected in record 0. mMissing is compared as a whole, so an extra bit fails the case
  // just as a lacking one does.
  u32 mMissing, mFeatures;
};

TEST_F(EffectListResolve, EntriesResolveGeneratorMoveThenParticle) {
  const ResolveCase cases[] = {
      {"standard set, no animation named", 0, 1, "", "", "", "", false, "", 0x1000, 0},
      {"standard set, all found", 0, 1, "", "effect\\tex\\rt", "effect\\ean\\a", "", false, "", 0x20000, 0},
      {"texture 0 named, not found", 1, 1, "effect\\tex\\none", "", "effect\\ean\\a", "", false, "", 0x1, 0},
      {"animation named, not found", 2, 1, "", "", "effect\\ean\\none", "", false, "", 0x8, 0},
      {"child block with empty paths", 3, 1, "", "", "effect\\ean\\a", "", true, "", 0, 0x8},
      {"particle type 11 clears the child feature", 11, 1, "", "", "", "", true, "", 0, 0},
      {"type 10: feature 1, no path", 10, 1, "", "", "", "", false, "", 0, 0x1},
      {"type 18: feature 2 and the standard set", 18, 1, "", "", "effect\\ean\\a", "", false, "", 0, 0x2},
      {"type 5 without a model", 5, 1, "", "", "", "", false, "", 0x2000, 0},
      {"move type 3 without a strip", 4, 3, "", "", "", "", false, "", 0x4000, 0},
      {"move type 3 with a strip", 4, 3, "", "", "", "effect\\efs\\s", false, "", 0, 0},
      {"move type 3, strip not found", 4, 3, "", "", "", "effect\\efs\\none", false, "", 0x40, 0},
      {"move type 7 reads nothing", 4, 7, "", "", "", "", true, "effect\\efl\\none", 0, 0},
      {"child list found", 4, 1, "", "", "", "", true, "effect\\efl\\child", 0, 0x8},
      {"child list naming the list itself", 4, 1, "", "", "", "", true, nullptr, 0x80, 0x8},
      {"child list not found", 4, 1, "", "", "", "", true, "effect\\efl\\none", 0x80, 0x8},
  };
  u32 n = 0;
  for (const ResolveCase& c : cases) {
    // Each case its own file: the manager keeps a list it loaded.
    const std::string path = "effect\\efl\\case" + std::to_string(n++);
    EflBuilder b(1);
    const u32 gen = b.addBlock(448), part = b.addBlock(372), move = b.addBlock(192);
    b.putPath(part + Field::kPartTex0, c.mTex0);
    b.putPath(part + Field::kPartTex1, c.mTex1);
    b.putPath(part + Field::kPartAnim, c.mAnim);
    b.putPath(move + Field::kMoveStrip, c.mMoveStrip);
    if (c.mChild) {
      const u32 child = b.addBlock(176);
      // The stored offset is relative to the move block, so it is the difference of the two data
      // offsets and must fit 16 bits. Move types 3 and 7 do not use it.
      b.putU16(move + Field::kMoveChild, u16(child - move));
      // A list that names itself as its child is not linked to itself; the case expects the bit
      // 0x80, the same as for a child that is not found.
      b.putPath(child + Field::kChildListA, c.mChildA ? c.mChildA : path.c_str());
    }
    // The third and fourth words point at the same move block under different kinds. The cases
    // vary only the kind in the fourth.
    b.setEntry(0, EflBuilder::typed(gen, 1), EflBuilder::typed(part, c.mParticleType), EflBuilder::typed(move, 9),
               EflBuilder::typed(move, c.mMoveType));
    // The file must be on disk before the next call, which loads it at once.
    put(path, "efl", b.build());
    cResource* held = mManager->getResource(&rEffectList::DTI, path.c_str(), sResource::kLoadNow);
    ASSERT_NE(held, nullptr) << c.mWhat;
    const rEffectList* list = held->castTo<rEffectList>();
    // A name that cannot be resolved does not fail the load. The list still becomes ready, and the
    // record's mMissing tells what is absent.
    ASSERT_TRUE(list && held->isReady()) << c.mWhat;
    const EntryResources* r = list->getRecord(0);
    ASSERT_NE(r, nullptr) << c.mWhat;
    EXPECT_EQ(r->mMissing, c.mMissing) << c.mWhat;
    EXPECT_EQ(r->mFeatures, c.mFeatures) << c.mWhat;
    // Compares pointers: texture 1 has to be the fixture's own target, not another resource made
    // for the same path.
    EXPECT_EQ(r->mpTexture[1] == mTarget, mTarget && c.mTex1[0]) << c.mWhat;
    EXPECT_EQ(r->mpAnimOrModel != nullptr, std::string(c.mAnim) == "effect\\ean\\a") << c.mWhat;
    mManager->releaseResource(held);
  }
}

TEST_F(EffectListResolve, ReferencesComeBackAfterUnloadAndReload) {
  EflBuilder b(1);
  const u32 part = b.addBlock(372), move = b.addBlock(192), childBlock = b.addBlock(176);
  b.putPath(part + Field::kPartAnim, "effect\\ean\\a");
  b.putPath(part + Field::kPartTex2, "effect\\tex\\rt");
  b.putU16(move + Field::kMoveChild, u16(childBlock - move));
  b.putPath(childBlock + Field::kChildListB, "effect\\efl\\child");
  b.setEntry(0, 0, EflBuilder::typed(part, 0), 0, EflBuilder::typed(move, 1));
  const std::vector<u8> file = b.build();
  // Taken before any list refers to the target, so later counts show exactly what the list adds.
  const s32 targetCount = mTarget->mRefCount;

  rEffectList list;
  list.setPath("effect\\efl\\owner");
  ASSERT_TRUE(effecttest::loadBytes(list, file));
  const EntryResources* r = list.getRecord(0);
  ASSERT_TRUE(r && r->mpAnimOrModel && r->mpChildList[1] && r->mpTexture[2] == mTarget);
  // The mask is not 0 although all the named resources were found. 0x40000 comes with texture 2
  // here, as 0x20000 comes with texture 1 in the cases above, so a nonzero mMissing does not by
  // itself mean a failed name.
  EXPECT_EQ(r->mMissing, 0x40000u);
  cResource* anim = r->mpAnimOrModel;
  cResource* child = r->mpChildList[1];
  // These extra references belong to the test. They keep both objects readable after the list has
  // let go of them.
  anim->addRef(), child->addRef();
  const s32 animCount = anim->mRefCount, childCount = child->mRefCount;
  EXPECT_EQ(mTarget->mRefCount, targetCount + 1);
  ASSERT_TRUE(effecttest::loadBytes(list, file));  // a second load releases the first records
  // An unchanged count means that the reload gave back one reference and took one. A leak would
  // show as one more.
  EXPECT_EQ(anim->mRefCount, animCount);
  EXPECT_EQ(child->mRefCount, childCount);
  EXPECT_EQ(mTarget->mRefCount, targetCount + 1);
  list.unload();
  EXPECT_EQ(anim->mRefCount, animCount - 1);
  EXPECT_EQ(child->mRefCount, childCount - 1);
  EXPECT_EQ(mTarget->mRefCount, targetCount);
  mManager->releaseResource(anim);
  mManager->releaseResource(child);

  // Held by an effect unit: a reload would pull the data from under it.
  ASSERT_TRUE(effecttest::loadBytes(list, file));
  list.addRef();
  // The refusal has to come before anything is released, as the entry count of 1 below confirms.
  EXPECT_FALSE(effecttest::loadBytes(list, effectkit::emptyList()));
  EXPECT_EQ(list.mListNum, 1u);
  // The count is lowered directly because the list lives on the stack and is not a resource the
  // manager handed out.
  list.mRefCount--;
}

TEST(EffectList, SavesWhatItLoaded) {
  std::vector<u8> file = effectkit::sampleList();
  setU32(file, 28, 0xDEADBEEF);  // reserved: not read, written as 0
  rEffectList list;
  ASSERT_TRUE(effecttest::loadBytes(list, file));
  bool ok = false;
  std::vector<u8> saved = effecttest::saveBytes(list, &ok);
  ASSERT_TRUE(ok);
  // The reserved word is the only difference allowed between the loaded and the saved file.
  setU32(file, 28, 0);
  EXPECT_EQ(saved, file);
  rEffectList empty;
  // The left side of || runs first, so ok already holds this call's result when it is read. A list
  // with nothing loaded has to give no bytes and report failure.
  EXPECT_FALSE(effecttest::saveBytes(empty, &ok).size() || ok);

  const std::vector<u8> golden = effecttest::layoutCase("golden.efl");
  // Stops the test here if the file from the script could not be read or holds no more than a
  // header.
  ASSERT_GT(golden.size(), 32u);
  rEffectList fromScript;
  ASSERT_TRUE(effecttest::loadBytes(fromScript, golden));
  EXPECT_EQ(fromScript.mListNum, 2u);
  EXPECT_EQ(fromScript.getRecordNum(), 3u);  // unit generator kind 5
  EXPECT_EQ(fromScript.getRecord(0)->mFeatures, u32(EntryResources::kParticleFlag400 | EntryResources::kHasChild));
  EXPECT_EQ(fromScript.getRecord(1)->mFeatures, u32(EntryResources::kType10));
  EXPECT_FLOAT_EQ(fromScript.getRecord(0)->mThirdTexParam[1], 4.0f);
  EXPECT_EQ(effecttest::saveBytes(fromScript), golden);
}

TEST(EffectList, OneListAgainstBytesWrittenByHand) {
  // Header: "EFL\0", version, data size 32, one entry, unit words 0, 60.0f,
  // reserved. Data: entry (particle block at 16, type 10; move block at 16,
  // type 1 whose child offset word reads 0), then the 16-byte block.
  const std::vector<u8> hand = {
      0x45, 0x46, 0x4C, 0x00, 0x15, 0x04, 0x08, 0x20, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x0A, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00,
      0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  };
  rEffectList list;
  ASSERT_TRUE(effecttest::loadBytes(list, hand));
  EXPECT_EQ(list.mListNum, 1u);
  // The bytes 00 00 70 42 are 0x42700000 read low byte first, which is 60.0f.
  EXPECT_FLOAT_EQ(list.mBaseFps, 60.0f);
  // 0x100A is offset 0x10 = 16 with kind 0x0A = 10. The entry's move word 0x1001 leads to the same
  // block with kind 1.
  EXPECT_EQ(list.getBlock(0x100A), list.getData() + 16);
  EXPECT_EQ(list.getRecord(0)->mFeatures, u32(EntryResources::kType10));

  // Builds the same list with the tool that the other tests rely on, so an error in the builder's
  // layout shows up against the fixed bytes. The rate of 60.0f is not set here and comes from the
  // builder's defaults.
  EflBuilder b(1);
  b.addBlock(16);
  // Only the first word of the block is filled. Bytes 6 and 7 stay 0, and read as a move block
  // this means no child.
  b.putU32(16, 7);
  b.setEntry(0, 0, EflBuilder::typed(16, 10), 0, EflBuilder::typed(16, 1));
  EXPECT_EQ(b.build(), hand);
  EXPECT_EQ(effecttest::saveBytes(list), hand);
}

}  // namespace
