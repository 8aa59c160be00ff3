// Effect set data: the carving of the block by the header's codes, the
// refusals of bad files (one case against bytes written by hand, one against
// the independent script), and the links a load fetches and an unload gives
// back.
#include <gtest/gtest.h>

#include <vector>

#include "effect/resource/rEffectAnimation.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/resource/rEffectStrip.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "tests/effect/resource/EffectSetTestTree.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using SD = rEffectSetData;

// The big case: type 3, life mode 2, relation kind 4, 3 spawn
// offsets, 2 texture groups, key block A 96, B 0.
effectkit::SetData bigSet() {
  // These codes give a 304-byte element record, 16 bytes of life data, 208 of relation data, 3
  // offsets of 16 bytes, 2 groups of three 64-byte paths and 96 key bytes: 1056 in all. The
  // bad-file test relies on these positions for its patches.
  effectkit::SetData s;
  s.type = 3;
  s.lifeMode = 2;
  s.relationKind = 4;
  s.child1 = "effect\\esl\\a";
  for (u32 i = 0; i < 3; ++i) s.spawnOffsets.push_back({0, f32(i), 0, 1});
  s.textureGroups = {{"t0", "", ""}, {"", "t4", ""}};
  for (u32 i = 0; i < 96; ++i) s.keyA.push_back(u8(i));
  return s;
}

// Measures from the element record, which is the start of the block. A part that is absent gives
// -1.
s64 offsetOf(const SD& data, const u8* piece) { return piece ? piece - data.getElementParam() : -1; }

TEST(EffectSetData, TheHeaderCodesCarveTheBlock) {
  // Type 8 has a 208-byte record. With zero spawn offsets the offset pointer is still set, so it
  // equals the start of key block A, and both are expected at 208.
  effectkit::SetData small;
  small.type = 8;
  small.keyA.assign(32, 0x11);
  effectkit::SetData bare;
  bare.type = 0;
  bare.keyB.assign(8, 0x22);  // B follows A directly, whatever its size
  struct Case {
    const char* mWhat;
    effectkit::SetData mSet;
    u32 mBlock;
    s64 mLife, mRelation, mSpawn, mTextures, mKeyA, mKeyB;
  } cases[] = {
      {"type 3, life 2, kind 4, 3 offsets, 2 groups, key A 96", bigSet(), 1056, 304, 320, 528, 576, 960, -1},
      {"type 8, nothing but key A 32", small, 240, -1, -1, 208, -1, 208, -1},
      {"type 0, key B 8", bare, 328, -1, -1, 320, -1, -1, 320},
  };
  for (const Case& c : cases) {
    const std::vector<u8> file = effectkit::buildSetData(c.mSet);
    // Fixes the builder's size first, so a wrong block size below can be put down to the loader.
    ASSERT_EQ(file.size(), 32u + c.mBlock) << c.mWhat;
    SD data;
    ASSERT_TRUE(effecttest::loadBytes(data, file)) << c.mWhat;
    EXPECT_EQ(data.mParamBuffSize, c.mBlock) << c.mWhat;
    // The offsets are plain distances from this pointer, so a block that is not aligned to 16
    // bytes would pass those checks and fail only here.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.getElementParam()) % 16, 0u) << c.mWhat;
    EXPECT_EQ(offsetOf(data, data.getLifeParam()), c.mLife) << c.mWhat;
    EXPECT_EQ(offsetOf(data, data.getRelationParam()), c.mRelation) << c.mWhat;
    EXPECT_EQ(offsetOf(data, data.getSpawnOffsets()), c.mSpawn) << c.mWhat;
    EXPECT_EQ(offsetOf(data, data.getTextureGroups()), c.mTextures) << c.mWhat;
    EXPECT_EQ(offsetOf(data, data.getKeyBlockA()), c.mKeyA) << c.mWhat;
    EXPECT_EQ(offsetOf(data, data.getKeyBlockB()), c.mKeyB) << c.mWhat;
    EXPECT_EQ(effecttest::saveBytes(data), file) << c.mWhat << ": save then load keeps every byte";
    // The header's codes fix the size exactly, so one byte less and one byte more are both
    // refused; trailing bytes are not ignored.
    for (s32 delta : {-1, 1}) {
      std::vector<u8> off = file;
      off.resize(size_t(s64(file.size()) + delta), 0);
      SD refused;
      EXPECT_FALSE(effecttest::loadBytes(refused, off)) << c.mWhat << " " << delta;
      EXPECT_EQ(refused.getElementParam(), nullptr) << c.mWhat;
    }
  }
  EXPECT_EQ(effectkit::buildSetData(bigSet()), effecttest::layoutCase("case.esd"))
      << "the independent script writes the same bytes";
}

// Type 8, no life, relation, offsets or groups, key A of 32 bytes 0..31.
std::vector<u8> esdHandFile() {
  std::vector<u8> f;
  // The third word packs four bytes: type, life mode, relation kind and number of spawn offsets. A
  // value of 8 thus means type 8 with the other three at 0. The fifth word is the size of key
  // block A.
  for (u32 v : {0x00445345u, 0x20060714u, 0x00000008u, 0u, 32u, 0u, 0u, 0u}) effecttest::putU32(f, v);
  std::vector<u8> record(208, 0);
  // The record repeats the type at byte 0 and the size of key block A at byte 152. Both must match
  // the header, or the load refuses the file.
  record[0] = 8;
  record[152] = 32;
  f.insert(f.end(), record.begin(), record.end());
  for (u32 i = 0; i < 32; ++i) f.push_back(u8(i));
  return f;
}

TEST(EffectSetData, AHandWrittenFileLoadsInPlaceAndSavesItsBytes) {
  const std::vector<u8> file = esdHandFile();
  effectkit::SetData s;
  s.type = 8;
  for (u32 i = 0; i < 32; ++i) s.keyA.push_back(u8(i));
  // The builder is compared with the handwritten bytes, so the tests that rely on it rest on the
  // same layout.
  EXPECT_EQ(effectkit::buildSetData(s), file);
  SD data;
  ASSERT_TRUE(effecttest::loadBytes(data, file));
  EXPECT_EQ(data.getKeyBlockA()[31], 31u);
  // No offsets, so their area is empty and the next part begins at the same address. A caller must
  // go by the count, not by a null pointer.
  EXPECT_EQ(data.getSpawnOffsets(), data.getKeyBlockA());
  EXPECT_EQ(data.getLinks().mMissing, 0u) << "type 8 names nothing";
  EXPECT_EQ(effecttest::saveBytes(data), file);
  data.unload();
  EXPECT_EQ(data.getElementParam(), nullptr);
  EXPECT_EQ(data.mParamBuffSize, 0u);
  EXPECT_EQ(data.mAttr, 22u);
  bool saved = true;
  effecttest::saveBytes(data, &saved);
  EXPECT_FALSE(saved) << "nothing to save without a block";
}

TEST(EffectSetData, ABadFileIsRefusedAndKeepsNoBlock) {
  const std::vector<u8> good = effectkit::buildSetData(bigSet());
  // Takes pairs of position and byte, and several can be given at once. That is how a case changes
  // a code in the header and in the record together, leaving the two in agreement.
  auto patch = [&](std::initializer_list<std::pair<u32, u8>> bytes) {
    std::vector<u8> f = good;
    for (const auto& [at, v] : bytes) f[at] = v;
    return f;
  };
  std::vector<u8> unterminated = good;
  // Byte 48 of the record starts a 64-byte path. Overwriting all of it removes the ending zero.
  for (u32 i = 0; i < 64; ++i) unterminated[32 + 48 + i] = 'x';  // the strip path
  std::vector<u8> unterminatedTexture = good;
  // The texture paths start at 576, and 64 * 5 leads to the last of the six, the third path of
  // group 1. A check that stopped after the first group would miss it.
  for (u32 i = 0; i < 64; ++i) unterminatedTexture[32 + 576 + 64 * 5 + i] = 'y';
  const u32 r = 32;  // the record
  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  } cases[] = {
      {"empty", {}},
      {"shorter than its header", std::vector<u8>(good.begin(), good.begin() + 31)},
      {"wrong magic", patch({{0, 'F'}})},
      {"wrong version", patch({{4, 0x15}})},
      // Past the size tables (the record agrees, so only the code is wrong).
      {"type 16", patch({{8, 16}, {r + 0, 16}})},
      {"life mode 5", patch({{9, 5}, {r + 1, 5}})},
      {"relation kind 11", patch({{10, 11}, {r + 2, 11}})},
      // The header and the record disagree (the block size still matches).
      {"type: header 3, record 7", patch({{r + 0, 7}})},
      {"life mode: header 2, record 1", patch({{r + 1, 1}})},
      {"kind: header 4, record 2", patch({{r + 2, 2}})},
      {"offsets: header 3, record 4", patch({{r + 12, 4}})},
      {"groups: header 2, record 1", patch({{r + 176, 1}})},
      {"key A: header 96, record 97", patch({{r + 152, 97}})},
      {"key B: header 0, record 1", patch({{r + 156, 1}})},
      {"a header that carves more than the file", patch({{11, 4}, {r + 12, 4}})},
      {"a 64-byte path without its zero", unterminated},
      {"a texture path without its zero", unterminatedTexture},
  };
  // A fourth offset set in header and record adds 16 bytes, so the header asks for 1072 bytes
  // where the file has 1056. Each case gets a new object, so a block kept by mistake can't come
  // from an earlier load.
  for (const Case& c : cases) {
    SD data;
    EXPECT_FALSE(effecttest::loadBytes(data, c.mFile)) << c.mWhat;
    EXPECT_EQ(data.getElementParam(), nullptr) << c.mWhat;
    EXPECT_EQ(data.mParamBuffSize, 0u) << c.mWhat;
  }
}

// ---- Links

class EffectSetDataLinks : public effecttest::SetTree {};

TEST_F(EffectSetDataLinks, EachNamedResourceIsFetchedOrFlagged) {
  // These files must exist before the loads below. Textures t0 to t4 are written and t5 is not,
  // which leaves one name in the two groups without a file.
  writeAnimation("effect\\efa\\fire");
  writeStrip("effect\\efs\\rim");
  for (u32 i : {0, 1, 2, 3, 4}) writeTexture("effect\\tex\\t" + std::to_string(i));
  effectkit::SetData emptyPattern;
  emptyPattern.type = 3;
  effectkit::SetData missingChild;
  missingChild.type = 4;
  missingChild.relationKind = 4;
  missingChild.child1 = "effect\\esl\\gone";
  effectkit::SetData textures;
  textures.type = 4;
  // The textures are numbered through the groups as group * 3 + place, so t5, the third of group
  // 1, is number 5 and sets bit 5.
  textures.textureGroups = {{"effect\\tex\\t0", "effect\\tex\\t1", "effect\\tex\\t2"},
                            {"effect\\tex\\t3", "effect\\tex\\t4", "effect\\tex\\t5"}};
  effectkit::SetData ringMode2;
  ringMode2.type = 10;
  ringMode2.patternMode = 2;
  // Both paths name an animation that exists, so the missing primary link in mode 2 comes from the
  // mode and not from a failed lookup. Mode 3 with the same paths fetches it.
  ringMode2.patternPath = ringMode2.secondPath = "effect\\efa\\fire";
  effectkit::SetData ringMode3 = ringMode2;
  ringMode3.patternMode = 3;
  effectkit::SetData noModel;
  noModel.type = 5;
  noModel.secondPath = "effect\\mod\\gone";
  effectkit::SetData emptyModel;
  emptyModel.type = 5;
  // Past 8 groups the texture bits stay in their own word.
  effectkit::SetData nineGroups;
  nineGroups.type = 4;
  // The added groups hold empty paths, which are skipped without a flag. Only the first path of
  // group 8 is named, number 8 * 3 = 24, so bit 24 is the one expected.
  nineGroups.textureGroups.resize(9);
  nineGroups.textureGroups[8][0] = "effect\\tex\\gone";
  effectkit::SetData strips;
  strips.type = 0;
  strips.patternPath = "effect\\efa\\fire";
  strips.stripPath = "effect\\efs\\rim";
  // Relation kind 8 brings in a strip of its own, apart from the set's strip. One is on disk and
  // the other is not, so the flag must tell them apart.
  strips.relationKind = 8;
  strips.relationStrip = "effect\\efs\\gone";
  struct Case {
    const char* mWhat;
    effectkit::SetData mSet;
    u32 mMissing, mTextureMissing;
    bool mPrimary;
  } cases[] = {
      {"type 3, empty pattern path", emptyPattern, SD::kEmptyPatternPath, 0, false},
      {"kind 4, missing first child", missingChild, SD::kMissingChild1, 0, false},
      {"2 groups, texture 5 missing", textures, 0, 1u << 5, false},
      {"9 groups, texture 24 missing", nineGroups, 0, 1u << 24, false},
      {"type 10, mode 2", ringMode2, 0, 0, false},
      {"type 10, mode 3", ringMode3, 0, 0, true},
      {"type 5, missing model", noModel, SD::kMissingModel, 0, false},
      {"type 5, empty model path", emptyModel, SD::kEmptyModelPath, 0, false},
      {"a strip and a missing relation strip", strips, SD::kMissingRelationStrip, 0, true},
  };
  // A missing or empty link doesn't make the load fail. The load succeeds and the reason is left
  // in the flag words, so code that uses a link must test it for null.
  for (const Case& c : cases) {
    SD data;
    ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(c.mSet))) << c.mWhat;
    const SD::ResourceLinks& links = data.getLinks();
    EXPECT_EQ(links.mMissing, c.mMissing) << c.mWhat;
    EXPECT_EQ(links.mTextureMissing, c.mTextureMissing) << c.mWhat;
    EXPECT_EQ(links.mpPrimary != nullptr, c.mPrimary) << c.mWhat;
  }
  // Loads the two groups again to look at the single pointers, because the table compares the flag
  // words and the primary link alone.
  SD data;
  ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(textures)));
  ASSERT_EQ(data.getLinks().mTextureGroupNum, 2u);
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(data.getLinks().mpTextures[i] != nullptr, i != 5) << "texture " << i;
}

TEST_F(EffectSetDataLinks, EachLinkHoldsOneReferenceThatUnloadGivesBack) {
  writeAnimation("effect\\efa\\fire");
  writeStrip("effect\\efs\\rim");
  writeTexture("effect\\tex\\t0");
  effectkit::SetData s;
  s.type = 0;
  s.patternPath = "effect\\efa\\fire";
  s.stripPath = "effect\\efs\\rim";
  // Kind 5 also uses a relation strip. It names the same file as the set's strip, so one resource
  // has to be counted twice, as does the texture named twice below.
  s.relationKind = 5;
  s.relationStrip = "effect\\efs\\rim";
  s.textureGroups = {{"effect\\tex\\t0", "effect\\tex\\t0", ""}};
  // A holder keeps each resource alive across the unload.
  cResource* holders[] = {mpManager->getResource(&rEffectAnimation::DTI, "effect\\efa\\fire", sResource::kLoadNow),
                          mpManager->getResource(&rEffectStrip::DTI, "effect\\efs\\rim", sResource::kLoadNow),
                          mpManager->getResource(&rTexture::DTI, "effect\\tex\\t0", sResource::kLoadNow)};
  for (cResource* h : holders) ASSERT_NE(h, nullptr);
  // The counts are read before the load and compared as differences, so the test doesn't depend on
  // how many references the holders' own lookups leave.
  const s32 before[3] = {holders[0]->mRefCount, holders[1]->mRefCount, holders[2]->mRefCount};
  SD data;
  ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(s)));
  EXPECT_EQ(data.getLinks().mMissing, 0u);
  EXPECT_EQ(holders[0]->mRefCount, before[0] + 1);
  EXPECT_EQ(holders[1]->mRefCount, before[1] + 2) << "the strip and the relation strip";
  EXPECT_EQ(holders[2]->mRefCount, before[2] + 2) << "two texture entries";
  // Each link must give back its own reference. Releasing a shared strip or texture once, and not
  // once per link, would leave its count one too high.
  data.unload();
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(holders[i]->mRefCount, before[i]) << i;
  EXPECT_EQ(data.mAttr, 22u);
  // A failed load keeps no block (and fetches nothing).
  std::vector<u8> bad = effectkit::buildSetData(s);
  // Flips the lowest bit of the version, so the header is refused before any path is looked up.
  // The unchanged counts below show that nothing was fetched.
  bad[4] ^= 1;
  EXPECT_FALSE(effecttest::loadBytes(data, bad));
  EXPECT_EQ(data.getElementParam(), nullptr);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(holders[i]->mRefCount, before[i]) << i;
  // The holders' references go back here, while the manager still exists; TearDown deletes it
  // after the test body.
  for (cResource* h : holders) mpManager->releaseResource(h);
}

TEST_F(EffectSetDataLinks, AChildListCycleOrAChainPastEightLevelsStaysNull) {
  // List "a" holds a set whose relation names "a" itself.
  effectkit::SetData self;
  self.type = 8;
  self.relationKind = 2;
  // The list is still loading when its own set asks for it. The fetch must give null and set the
  // flag, since a list that held itself would keep its own reference count above zero.
  self.child1 = "effect\\esl\\a";
  effectkit::SetList a;
  a.sets = {self};
  write("effect\\esl\\a.esl", effectkit::buildSetDataList(a));
  auto* list = static_cast<rEffectSetDataList*>(mpManager->getResource(&rEffectSetDataList::DTI, "effect\\esl\\a",
                                                                       sResource::kLoadNow));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getLinks(0).mpChild[0], nullptr);
  EXPECT_EQ(list->getLinks(0).mMissing, SD::kMissingChild1);
  mpManager->releaseResource(list);
  // c0 -> c1 -> ... -> c9: a set data naming c0 reaches 8 levels, no more.
  for (u32 i = 0; i < 10; ++i) {
    effectkit::SetData link;
    link.type = 8;
    link.relationKind = 2;
    // Each list names the next, and c9 names c10, which is never written. With ten lists on disk
    // the walk below stops because of the depth limit and not for want of a file.
    link.child1 = "effect\\esl\\c" + std::to_string(i + 1);
    effectkit::SetList l;
    l.sets = {link};
    write("effect\\esl\\c" + std::to_string(i) + ".esl", effectkit::buildSetDataList(l));
  }
  effectkit::SetData top;
  top.type = 8;
  top.relationKind = 2;
  top.child1 = "effect\\esl\\c0";
  SD data;
  ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(top)));
  u32 depth = 0;
  // The set data's own child, c0, counts as level 1. The loop follows the first child of set 0
  // until a link is null, so with a limit of 8 it passes c0 to c7, and c7 has no child although c8
  // exists.
  const rEffectSetDataList* at = data.getLinks().mpChild[0];
  for (; at; at = at->getLinks(0).mpChild[0]) ++depth;
  EXPECT_EQ(depth, effectSetLoad::kDepthMax);
}

}  // namespace
