// 2D effect resource: a hand-written header, the checks that refuse a file,
// the properties, the entry links and the render-target count over a
// resource tree, save and unload.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "effect/resource/rEffect2D.h"
#include "effect/resource/rEffectAnim.h"
#include "tests/effect/resource/EffectSetTestTree.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/E2dBuilder.h"
#include "tools/formats/RtxWriter.h"

namespace {

using effectkit::E2dEntry;
using effectkit::E2dScreen;

// One entry: a generator and a particle block naming `textures` and `anim`.
E2dEntry spriteEntry(const char* tex0, const char* anim, u8 particleKind = 0) {
  // An entry keeps its blocks by slot, the generator in 0 and the particle in 1. The kind byte of
  // slot 1 decides whether a load looks up the particle's paths at all. The strings are resource
  // paths without an extension.
  E2dEntry e;
  e.blocks[0] = effectkit::buildE2dGenerator({});
  effectkit::E2dParticle p;
  p.textures[0] = tex0;
  p.animPath = anim;
  e.blocks[1] = effectkit::buildE2dParticle(p);
  e.kinds[1] = particleKind;
  return e;
}

TEST(Effect2D, AHandWrittenHeaderLoadsAndSavesBackAsRead) {
  // "E2D\0", version 0x20080229, 432-byte block, 1 entry, 30 fps, zeros;
  // then a block whose one entry names nothing.
  std::vector<u8> file = {0x45, 0x32, 0x44, 0x00, 0x29, 0x02, 0x08, 0x20, 0xB0, 0x01,
                          0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x41};
  // The 20 literal bytes end with 0x41F00000, the float 30. Zeros fill the rest of the 32-byte
  // header and the whole block, 464 bytes in all.
  file.resize(32 + 432, 0);
  file[32 + 0] = 3;                                                     // transform mode
  // The reference is stored low byte first: 01 is the kind, and 23 01 00 is the offset 0x000123,
  // or 291.
  file[32 + 416] = 0x01, file[32 + 417] = 0x23, file[32 + 418] = 0x01;  // entry 0: 0x00012301
  rEffect2D effect;
  ASSERT_TRUE(effecttest::loadBytes(effect, file));
  EXPECT_EQ(effect.getDataSize(), 432u);
  EXPECT_EQ(effect.getListNum(), 1u);
  EXPECT_FLOAT_EQ(effect.getBaseFps(), 30.0f);
  EXPECT_EQ(effect.getData()[0], 3u);
  const u32 reference = effect.getReference(0, rEffect2D::kRefGenerator);
  EXPECT_EQ(reference, 0x00012301u);
  EXPECT_EQ(reference >> 8, 291u) << "the block at 291";
  EXPECT_EQ(reference & 0xFF, 1u) << "of kind 1";
  // 291 + 16 is 307, inside the 432 bytes, so a pointer comes back. With 142 the sum is 433, one
  // byte too many.
  EXPECT_EQ(effect.blockAt(reference, 16), effect.getData() + 291);
  EXPECT_EQ(effect.blockAt(reference, 142), nullptr) << "291 + 142 runs past the 432 bytes";
  EXPECT_EQ(effect.blockAt(0x01, 4), nullptr) << "offset 0 names no block";
  EXPECT_EQ(effect.getRenderTargetNum(), 0u) << "no paths: direct drawing";
  EXPECT_EQ(effecttest::saveBytes(effect), file);
  effect.unload();
  EXPECT_EQ(effect.getDataSize(), 0u);
  EXPECT_EQ(effect.getListNum(), 0u);
  EXPECT_EQ(effect.mAttr, 0x16u);
  // Starts as true, so the false expected below can come only from the save.
  bool saved = true;
  effecttest::saveBytes(effect, &saved);
  EXPECT_FALSE(saved) << "no block";
}

TEST(Effect2D, TheHeadersChecksRefuseAFile) {
  // This file loads, so each refusal below is caused by the one change made to a copy of it.
  const std::vector<u8> good = effectkit::buildE2d({}, {spriteEntry("", "")});
  rEffect2D effect;
  ASSERT_TRUE(effecttest::loadBytes(effect, good));
  struct Case {
    const char* name;
    u32 at;
    u32 value;
    size_t size;
  } cases[] = {
      {"version", 4, 0x20080228u, 0},
      {"magic", 0, 0x00443246u, 0},
      {"data size 0", 8, 0, 0},
      {"data size past the file", 8, u32(good.size() - 32 + 1), 0},
      {"entry table past the block", 12, 100, 0},
      {"shorter than the header", 0, 0x00443245u, 31},
      {"empty", 0, 0x00443245u, 1},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = good;
    // The patch comes before the cut, because a shortened buffer may not have the four bytes it
    // writes. The last two cases write the file's own magic back, so they differ from the good
    // file in length alone.
    std::memcpy(bad.data() + c.at, &c.value, 4);
    // A size of 0 keeps the full length, and 31 leaves the header one byte short. As 0 is taken, 1
    // stands for an empty file and is lowered to 0 here.
    if (c.size) bad.resize(c.size - (c.size == 1 ? 1 : 0));
    rEffect2D refused;
    EXPECT_FALSE(effecttest::loadBytes(refused, bad)) << c.name;
    EXPECT_EQ(refused.getData(), nullptr) << c.name;
  }
}

TEST(Effect2D, ResourceSizeCountsBlockLinksAndObject) {
  rEffect2D effect;
  // allocData makes the block and the links without a file. Of the 2636 bytes expected, 2400 are
  // the block and the other 236 cover the three links and the object.
  ASSERT_TRUE(effect.allocData(2400, 3));
  EXPECT_EQ(effect.getResourceSize(), 2636u);
  ZePropertyList list;
  effect.registerProperties(&list);
  const ZeProperty* size = list.findByName("mResourceSize");
  const ZeProperty* num = list.findByName("mListNum");
  ASSERT_NE(size, nullptr);
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(size->mAttribute, 0x81);
  EXPECT_EQ(num->mAttribute, 0x81);
  EXPECT_EQ(size->getU32(), 2636u);
  EXPECT_EQ(num->getU32(), 3u);
}

class Effect2DTree : public effecttest::SetTree {};

TEST_F(Effect2DTree, EntryLinksFlagWhatIsMissingAndTargetsAreCounted) {
  // The files must be on disk before loadBytes, because the load itself fetches the links. The
  // paths given to write carry an extension, while those stored in the effect do not.
  writeTexture("effect\\tex\\spark");
  write("effect\\anm\\spark.ean", effectkit::emberAnim());
  rtxWriter::Target target;
  target.width = 64, target.height = 32;
  write("effect\\rt\\base.rtex", rtxWriter::build(target));
  E2dScreen screen;
  // Slot 1 stays unnamed and slot 2 names a file that is not written, so the count of 1 below
  // follows neither the highest slot nor the number of names.
  screen.targets[0] = "effect\\rt\\base";
  screen.targets[2] = "effect\\rt\\absent";
  const std::vector<E2dEntry> entries = {
      spriteEntry("effect\\tex\\spark", "effect\\anm\\spark"),       // whole
      spriteEntry("effect\\tex\\absent", "effect\\anm\\spark"),      // pass-0 texture missing
      spriteEntry("effect\\tex\\spark", ""),                         // no animation path
      spriteEntry("effect\\tex\\absent", "effect\\anm\\absent", 3),  // kind 3: nothing fetched
      spriteEntry("", "effect\\anm\\absent"),                        // animation not found
  };
  rEffect2D effect;
  ASSERT_TRUE(effecttest::loadBytes(effect, effectkit::buildE2d(screen, entries)));
  EXPECT_EQ(effect.getRenderTargetNum(), 1u) << "one of the two named targets exists";
  EXPECT_NE(effect.getRenderTarget(0), nullptr);
  EXPECT_EQ(effect.getRenderTarget(2), nullptr);
  // Entry 3 expects 0 though both its paths are absent, since kind 3 looks nothing up. An empty
  // animation path and one that is not found have separate flags.
  const u32 expected[] = {0, rEffect2D::EntryLinks::kMissTexture0, rEffect2D::EntryLinks::kNoAnimPath, 0,
                          rEffect2D::EntryLinks::kMissAnim};
  for (u32 e = 0; e < 5; ++e) EXPECT_EQ(effect.getLinks(e)->mMissing, expected[e]) << "entry " << e;
  EXPECT_NE(effect.getLinks(0)->mpTexture[0], nullptr);
  EXPECT_NE(effect.getLinks(0)->mpAnim, nullptr);
  EXPECT_EQ(effect.getLinks(3)->mpTexture[0], nullptr);
  // refs takes off the reference its own lookup adds, so 2 is what the effect holds. Entry 2 has
  // no animation path, and entries 3 and 4 name another one.
  EXPECT_EQ(refs<rEffectAnim>("effect\\anm\\spark"), 2) << "entries 0 and 1 hold the animation";
  effect.unload();
  EXPECT_EQ(refs<rEffectAnim>("effect\\anm\\spark"), -1)
      << "unload released every link: the manager let it go";
}

}  // namespace
