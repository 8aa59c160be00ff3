// Model montages: applying the script's montages to a model, the writer
// against the script's bytes, and the refusals.
#include "render/resource/rModelMontage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/model/uModel.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MontageWriter.h"

namespace {

// Part display bits of a model as a list of the parts that differ from `base`.
std::vector<u32> mtgChangedParts(const uModel& model, bool base) {
  std::vector<u32> parts;
  for (u32 n = 0; n < uModel::kPartMax; ++n)
    if (model.getPartDisp(n) != base) parts.push_back(n);
  return parts;
}

TEST(ModelMontage, AppliesTheScriptsMontages) {
  rModelMontage mtg;
  ASSERT_TRUE(loadBytes(mtg, readFileBytes(GW_PY_MONTAGE)));
  EXPECT_EQ(mtg.getMontageNum(), 2u);
  EXPECT_EQ(mtg.getPartEntryNum(), 6u);

  // Montage 0: choices slot 1 = 0, 2 = 2, 3 = 0, 15 = 1; scale 1.5.
  uModel* model = new uModel;
  mtg.apply(model, 0);
  EXPECT_EQ(model->mScale.x, 1.5f);
  EXPECT_EQ(model->mScale.y, 1.5f);
  EXPECT_EQ(model->mScale.z, 1.5f);
  // Part 1 (slot 1, mask bit 0 clear) hidden; part 70's later entry (slot 3,
  // choice 0, mask 0b1000) wins over its first (slot 2, choice 2: shown).
  // Part 2's slot-0 entry would hide nothing; part 5 (slot 15, choice 1) shown.
  EXPECT_EQ(mtgChangedParts(*model, true), (std::vector<u32>{1, 70}));
  // Bit n mod 32 of word n / 32.
  EXPECT_EQ(model->mPartsDisp[0], ~0u & ~(1u << 1));
  EXPECT_EQ(model->mPartsDisp[2], ~0u & ~(1u << 6));

  // Montage 1: choices 1, 0, 3, 33; scale 0.75. Starting from all hidden,
  // only the bits the entries decide are written.
  model->setAllPartsDisp(false);
  mtg.apply(model, 1);
  EXPECT_EQ(model->mScale.x, 0.75f);
  // Part 0: choice 1 not in 0b01; part 1: choice 1 in 0b10; part 5: choice 33
  // picks bit 1 of 0b10; part 70: choice 3 in 0b1000.
  EXPECT_EQ(mtgChangedParts(*model, false), (std::vector<u32>{1, 5, 70}));

  // A montage number of the count or more changes nothing, not even the scale.
  model->setAllPartsDisp(true);
  model->mScale = {2, 2, 2};
  for (u32 n : {2u, 3u, 0xFFFFFFFFu}) mtg.apply(model, n);
  EXPECT_EQ(model->mScale.x, 2.0f);
  EXPECT_TRUE(mtgChangedParts(*model, true).empty());
  mtg.apply(nullptr, 0);
  delete model;
}

TEST(ModelMontage, WriterMatchesTheScriptsLayoutWhenBuiltAlike) {
  // The script places the records first; the writer the entries. Both load
  // and apply alike.
  montageWriter::Montage m;
  m.entries = {{0, 1, 0b01}, {1, 1, 0b10}, {2, 0, 0xFFFFFFFFu}, {5, 15, 0b10}, {70, 2, 0b100}, {70, 3, 0b1000}};
  montageWriter::Record r0, r1;
  r0.choices[0] = r1.choices[0] = 0xEE;
  r0.choices[1] = 0, r0.choices[2] = 2, r0.choices[3] = 0, r0.choices[15] = 1;
  r1.choices[1] = 1, r1.choices[2] = 0, r1.choices[3] = 3, r1.choices[15] = 33;
  r0.scale = 1.5f;
  r1.scale = 0.75f;
  m.records = {r0, r1};
  const std::vector<u8> ours = montageWriter::build(m);
  const std::vector<u8> script = readFileBytes(GW_PY_MONTAGE);
  ASSERT_EQ(ours.size(), script.size());
  // Same header words but the two offsets; the tables swapped in place.
  EXPECT_EQ(std::vector<u8>(ours.begin(), ours.begin() + 16), std::vector<u8>(script.begin(), script.begin() + 16));
  const u32 entryBytes = 6 * 8, recordBytes = 2 * 20;
  EXPECT_EQ(std::vector<u8>(ours.begin() + 24, ours.begin() + 24 + entryBytes),
            std::vector<u8>(script.begin() + 24 + recordBytes, script.end()));
  EXPECT_EQ(std::vector<u8>(ours.begin() + 24 + entryBytes, ours.end()),
            std::vector<u8>(script.begin() + 24, script.begin() + 24 + recordBytes));

  rModelMontage a, b;
  ASSERT_TRUE(loadBytes(a, ours));
  ASSERT_TRUE(loadBytes(b, montageWriter::sample()));
  EXPECT_EQ(b.getMontageNum(), 3u);
  uModel* model = new uModel;
  a.apply(model, 1);
  EXPECT_EQ(mtgChangedParts(*model, true), (std::vector<u32>{0}));
  delete model;
  // Save is not offered.
  bool ok = true;
  EXPECT_TRUE(saveBytes(a, &ok).empty());
  EXPECT_FALSE(ok);
}

TEST(ModelMontage, RefusesBadFilesAndKeepsNoImage) {
  const std::vector<u8> good = readFileBytes(GW_PY_MONTAGE);
  auto patched = [&](u32 at, u32 value, u32 width = 4) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, width);
    return bytes;
  };
  // Layout: records at 24 (two of 20 bytes), entries at 64 (six of 8).
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"empty", {}},
      {"magic", patched(0, 0x0047544E)},
      {"version 1", patched(4, 1)},
      {"truncated header", std::vector<u8>(good.begin(), good.begin() + 20)},
      {"entry count past the file", patched(8, 7)},
      {"entry count wrapping", patched(8, 0x20000001u)},
      {"montage count past the entries' end", patched(12, 5)},
      {"entries outside", patched(16, u32(good.size()))},
      {"entries unaligned", patched(16, 66)},
      {"records unaligned", patched(20, 26)},
      {"slot 16", patched(64 + 2, 16, 2)},
      {"part 512", patched(64, 512, 2)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rModelMontage mtg;
    mtg.setPath("bad.mtg");
    ASSERT_TRUE(loadBytes(mtg, good));
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(mtg, c.bytes));
    EXPECT_FALSE(mtg.hasImage());  // the earlier image is gone as well
    EXPECT_EQ(mtg.getMontageNum(), 0u);
    uModel* model = new uModel;
    mtg.apply(model, 0);
    EXPECT_EQ(model->mScale.x, 1.0f);
    delete model;
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.mtg"), std::string::npos);
  }
}

TEST(ModelMontage, ReloadReplacesTheImageAndUnloadEmpties) {
  rModelMontage mtg;
  ASSERT_TRUE(loadBytes(mtg, readFileBytes(GW_PY_MONTAGE)));
  ASSERT_TRUE(loadBytes(mtg, montageWriter::sample()));
  EXPECT_EQ(mtg.getMontageNum(), 3u);
  mtg.unload();
  EXPECT_FALSE(mtg.hasImage());
  EXPECT_EQ(mtg.getMontageNum(), 0u);
}

}  // namespace

namespace {

// Parts 10 + k of key k (1, 8, 9, 14 and 2), each shown for every choice, and
// parts 40 and 41 of key 1 too; montages 0 and 1.
std::vector<u8> keyedMontage() {
  montageWriter::Montage m;
  for (u16 key : {1, 8, 9, 14, 2}) m.entries.push_back({u16(10 + key), key, ~0u});
  m.entries.push_back({40, 1, ~0u});
  m.entries.push_back({41, 1, ~0u});
  m.records.resize(2);
  return montageWriter::build(m);
}

}  // namespace

TEST(ModelMontage, AMontageNumbersHundredsHideTheirKeysParts) {
  rModelMontage mtg;
  ASSERT_TRUE(loadBytes(mtg, keyedMontage()));
  struct Case {
    u32 mNumber;
    std::vector<u32> mHidden;
  };
  const Case cases[] = {
      {1, {}},    {100, {11, 24, 40, 41}}, {201, {11, 18, 19, 24, 40, 41}}, {300, {11, 40, 41}}, {401, {}},
      {1234, {}},  // montage 34 does not exist: nothing at all
      {250, {}},   // nor 50
  };
  for (const Case& c : cases) {
    uModel* model = new uModel;
    model->mScale = {3, 3, 3};
    mtg.applyMontageNo(model, c.mNumber);
    EXPECT_EQ(mtgChangedParts(*model, true), c.mHidden) << c.mNumber;
    EXPECT_EQ(model->mScale.x, c.mNumber % 100 < 2 ? 1.0f : 3.0f) << c.mNumber;
    delete model;
  }
}

TEST(ModelMontage, KeyPartsOnlyForAMontageBelowTheCount) {
  rModelMontage mtg;
  ASSERT_TRUE(loadBytes(mtg, keyedMontage()));
  uModel* model = new uModel;
  model->setAllPartsDisp(false);
  mtg.setKeyParts(model, 101, 14, 1);  // montage 1 of 2
  EXPECT_EQ(mtgChangedParts(*model, false), (std::vector<u32>{24}));
  mtg.setKeyParts(model, 2, 1, 1);
  EXPECT_EQ(mtgChangedParts(*model, false), (std::vector<u32>{24})) << "montage 2 is past the count";
  mtg.setKeyParts(nullptr, 0, 1, 1);
  delete model;
}
