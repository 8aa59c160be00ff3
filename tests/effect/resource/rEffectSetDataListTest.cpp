// Effect set data lists: the carving of the block, the checks of the entry
// table and of every set against the set area (one case against bytes
// written by hand, one against the independent script), and the links of
// the sets and of the list.
#include <gtest/gtest.h>

#include <vector>

#include "effect/resource/rEffectSetDataList.h"
#include "effect/resource/rEffectStrip.h"
#include "render/resource/rModel.h"
#include "tests/effect/resource/EffectSetTestTree.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using SD = rEffectSetData;
using SL = rEffectSetDataList;

// The case: 2 sets, list kinds 1 and 6, a 1,000-byte set area, a
// 40-byte key block; generator-mode byte 7.
effectkit::SetList twoSets() {
  // Type 0 takes 320 bytes and type 8 takes 208. Behind an entry table of two 64-byte entries the
  // sets therefore start at 128 and 448 and end at 656, and the rest of the 1,000-byte area is
  // unused.
  effectkit::SetList l;
  effectkit::SetData a, b;
  a.type = 0;
  b.type = 8;
  l.sets = {a, b};
  l.entries.resize(2);
  l.entries[0].groupNo = 1;
  l.entries[1].groupNo = 2;
  l.kind1 = 1;
  l.kind2 = 6;
  l.setAreaSize = 1000;
  l.keyBlock.assign(40, 0xAB);
  l.generatorMode = 7;
  return l;
}

// A null piece gives -1, so it can't be mistaken for a piece at offset 0, where a list without
// sets keeps its record.
s64 offsetOf(const SL& list, const u8* piece) { return piece ? piece - list.getBlock() : -1; }

TEST(EffectSetDataList, TheHeaderCarvesTheBlockAndEveryEntryFindsItsSet) {
  std::vector<u8> file = effectkit::buildSetDataList(twoSets());
  // 1344 is the 32-byte header and a block of 1312: 1000 for the set area, 176 for the list
  // record, 48 for each of the two relations and 40 for the key block. The offsets checked below
  // are the running sums of these.
  ASSERT_EQ(file.size(), 1344u);
  SL list;
  ASSERT_TRUE(effecttest::loadBytes(list, file));
  EXPECT_EQ(list.mParamBuffSize, 1312u);
  EXPECT_EQ(list.mSetDataNum, 2u);
  EXPECT_EQ(offsetOf(list, list.getListParam()), 1000);
  EXPECT_EQ(offsetOf(list, list.getRelation1()), 1176);
  EXPECT_EQ(offsetOf(list, list.getRelation2()), 1224);
  EXPECT_EQ(offsetOf(list, list.getKeyBlock()), 1272);
  // One links record for each of the two sets, then one for each of the list's two relation
  // blocks.
  EXPECT_EQ(list.getLinksNum(), 4u);
  EXPECT_TRUE(list.mGeneratorMode);
  EXPECT_EQ(list.getEntry(0).mOffset, 128u);
  EXPECT_EQ(list.getEntry(1).mOffset, 448u);
  EXPECT_EQ(list.getEntry(1).mGroupNo, 2);
  EXPECT_EQ(list.getSetParam(1)[0], 8u);
  EXPECT_EQ(list.getLinks(0).mMissing, SD::kEmptyPatternPath) << "set 0, a billboard, names no pattern";
  const std::vector<u8> saved = effecttest::saveBytes(list);
  // Byte 14 was written as 7 but is kept as a bool, so the expected bytes must be changed before
  // the comparison. The other bytes must come back as they were read.
  file[14] = 1;  // a generator mode saves as 1 or 0
  EXPECT_EQ(saved, file);
  EXPECT_EQ(saved, effecttest::layoutCase("case.esl")) << "the independent script writes the same bytes";
  list.unload();
  EXPECT_EQ(list.getBlock(), nullptr);
  EXPECT_EQ(list.getLinksNum() + list.mSetDataNum + list.mParamBuffSize, 0u);
  EXPECT_EQ(list.mAttr, 22u);
}

// No sets, an empty set area, kinds 0 and 0, no key block: the list record
// at the block start.
std::vector<u8> eslHandFile() {
  std::vector<u8> f;
  // The first two words are the magic, the letters ESL and a zero, and the version. The six zero
  // words mean no sets, no set area, both kinds 0 and no key block, so the 176-byte record is the
  // whole block.
  for (u32 v : {0x004C5345u, 0x20060714u, 0u, 0u, 0u, 0u, 0u, 0u}) effecttest::putU32(f, v);
  f.resize(32 + 176, 0);
  return f;
}

TEST(EffectSetDataList, AHandWrittenListOfNoSetsHasOnlyTheListsLinks) {
  const std::vector<u8> file = eslHandFile();
  EXPECT_EQ(effectkit::buildSetDataList(effectkit::SetList()), file);
  SL list;
  ASSERT_TRUE(effecttest::loadBytes(list, file));
  // With a set area of 0 bytes the record moves to offset 0. Kind 0 has no relation data, so both
  // relation pointers are null, yet each of the two blocks still gets its links record.
  EXPECT_EQ(list.getListParam(), list.getBlock());
  EXPECT_EQ(list.getRelation1(), nullptr);
  EXPECT_EQ(list.getRelation2(), nullptr);
  EXPECT_EQ(list.getKeyBlock(), nullptr);
  EXPECT_EQ(list.getLinksNum(), 2u);
  EXPECT_FALSE(list.mGeneratorMode);
  EXPECT_EQ(effecttest::saveBytes(list), file);
}

TEST(EffectSetDataList, ABadListIsRefusedAndKeepsNoBlock) {
  const std::vector<u8> good = effectkit::buildSetDataList(twoSets());
  // Writes whole 32-bit words, low byte first, into a copy of the good file. It serves the counts,
  // offsets and sizes, while the byte version below serves the magic, kinds and types.
  auto patch = [&](std::initializer_list<std::pair<u32, u32>> words) {
    std::vector<u8> f = good;
    for (const auto& [at, v] : words)
      for (u32 i = 0; i < 4; ++i) f[at + i] = u8(v >> (8 * i));
    return f;
  };
  auto bytes = [&](std::initializer_list<std::pair<u32, u8>> list) {
    std::vector<u8> f = good;
    for (const auto& [at, v] : list) f[at] = v;
    return f;
  };
  const u32 b = 32;  // the block
  // Filling all 64 bytes of a path field leaves no room for the ending zero, so a reader that
  // trusted the field would run on into the data behind it.
  std::vector<u8> unterminated = good;
  for (u32 i = 0; i < 64; ++i) unterminated[b + 128 + 48 + i] = 'x';  // set 0's strip path
  std::vector<u8> listStrip = good;
  for (u32 i = 0; i < 64; ++i) listStrip[b + 1000 + 64 + i] = 'x';
  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  } cases[] = {
      {"empty", {}},
      {"shorter than its header", std::vector<u8>(good.begin(), good.begin() + 20)},
      {"wrong magic", bytes({{0, 'F'}})},
      {"wrong version", bytes({{4, 0x15}})},
      {"the file one byte short", std::vector<u8>(good.begin(), good.end() - 1)},
      {"list kind 11", bytes({{12, 11}, {b + 1000, 11}})},
      {"header kinds not the list record's", bytes({{b + 1000, 6}, {b + 1001, 1}})},
      {"an entry table past the set area (16 sets)", patch({{8, 16}})},
      {"a set count that overflows the entry table", patch({{8, 0x40000000}})},
      {"an entry offset past the set area", patch({{b + 64, 1000}})},
      {"a set running past the set area", patch({{b + 64, 800}})},
      {"a set whose key block runs past the area", patch({{b + 128 + 152, 0xFFFFFFF0u}})},
      {"a set of type 16", bytes({{b + 128, 16}})},
      {"a set of life mode 5", bytes({{b + 128 + 1, 5}})},
      {"a set of relation kind 11", bytes({{b + 128 + 2, 11}})},
      {"a set path without its zero", unterminated},
      {"a list strip path without its zero", listStrip},
  };
  // List kind 11 is set in header and record alike, so the range is at fault and not a mismatch.
  // Swapping kinds 1 and 6 keeps both valid and 48 bytes each, so there the mismatch is at fault.
  // Sixteen entries need 1024 bytes of the 1000, and 0x40000000 * 64 is 0 in 32 bits. A set of 208
  // bytes at 800 would end at 1008. A key size of 0xFFFFFFF0 after 128 + 320 wraps to 432, which
  // would seem to fit.
  for (const Case& c : cases) {
    SL list;
    EXPECT_FALSE(effecttest::loadBytes(list, c.mFile)) << c.mWhat;
    EXPECT_EQ(list.getBlock(), nullptr) << c.mWhat;
    EXPECT_EQ(list.getLinksNum(), 0u) << c.mWhat;
  }
}

class EffectSetDataListLinks : public effecttest::SetTree {};

TEST_F(EffectSetDataListLinks, EverySetAndTheListFetchIntoTheirOwnRecords) {
  writeModel("effect\\mod\\bowl");
  writeStrip("effect\\efs\\rim");
  // A list with no sets is enough here, since the test asks whether the child was found and not
  // what it holds.
  effectkit::SetList child;
  write("effect\\esl\\child.esl", effectkit::buildSetDataList(child));
  effectkit::SetList l;
  effectkit::SetData plain, model;
  plain.type = 8;
  model.type = 5;
  // A type-5 set takes its model from the second path, which gives this set a primary link while
  // the type-8 set before it has none.
  model.secondPath = "effect\\mod\\bowl";
  l.sets = {plain, model};
  l.kind1 = 2;  // child lists at 80 and 144
  l.block1Child1 = "effect\\esl\\child";
  // No file is written for this path, so the second child stays null and sets its own flag without
  // affecting the first.
  l.block1Child2 = "effect\\esl\\gone";
  l.kind2 = 5;  // a relation strip at 48 (left empty)
  l.stripPath = "effect\\efs\\rim";
  SL list;
  ASSERT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l)));
  ASSERT_EQ(list.getLinksNum(), 4u);
  EXPECT_EQ(list.getLinks(0).mpPrimary, nullptr);
  EXPECT_NE(list.getLinks(1).mpPrimary, nullptr) << "the type-5 set's model, in its own record";
  EXPECT_EQ(list.getLinks(1).mMissing, 0u);
  // The records of the two sets come first, so the list's blocks are at 2 and 3. Adding a set to
  // this test would move both indexes.
  const SD::ResourceLinks& block1 = list.getLinks(2);
  EXPECT_NE(block1.mpChild[0], nullptr);
  EXPECT_EQ(block1.mpChild[1], nullptr);
  EXPECT_EQ(block1.mMissing, SD::kMissingChild2);
  EXPECT_NE(block1.mpStrip, nullptr) << "both list records fetch the list's strip";
  const SD::ResourceLinks& block2 = list.getLinks(3);
  EXPECT_NE(block2.mpStrip, nullptr);
  EXPECT_EQ(block2.mpRelationStrip, nullptr);
  EXPECT_EQ(block2.mMissing, 0u) << "an empty relation strip path is skipped";
  EXPECT_EQ(block2.mpChild[0], nullptr);
}

}  // namespace
