// make_stage_formats.py writes a pack index, a hit tree and an ini text from
// their layouts alone: our writers write the same bytes and our loaders read
// them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeCrc.h"
#include "game/flow/script/resource/rArchivePack.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rIni.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace stagescripttest {

// Reads the whole file untranslated, since text mode could alter line ends and break the byte
// comparisons. A file that cannot be opened gives an empty vector, not an error.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// Looks a sample up by its file name; an unknown name gives an empty vector.
std::vector<u8> sample(const char* name) {
  for (auto& [file, bytes] : gameformats::stageSamples())
    if (file == name) return bytes;
  return {};
}

TEST(StageFormatScript, TheScriptsFilesAreOurWritersBytesAndLoad) {
  const std::vector<u8> apk = readFile(GW_PY_APK), hit = readFile(GW_PY_HIT), ini = readFile(GW_PY_INI);
  // A missing pack index would read as empty; stopping here keeps that from looking like a match
  // with an empty sample.
  ASSERT_FALSE(apk.empty());
  EXPECT_EQ(apk, sample("stage.apk"));
  EXPECT_EQ(hit, sample("pl.hit"));
  EXPECT_EQ(ini, sample("stage.ini"));

  rArchivePack index;
  ASSERT_TRUE(loadBytes(index, apk));
  const u32 wanted[] = {ZeCrc::hashString("pawn\\em\\em10"), ZeCrc::hashString("stage\\s100\\s100_lot"),
                        ZeCrc::hashString("stage\\s100\\s100")};
  // With all three hashes listed, pack 2 is the largest pack whose members are all wanted.
  const rArchivePack::Pack* pack = index.findPack(wanted, 3);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->getNo(), 2);
  // Skipping the first hash leaves the two stage ones. Pack 2 no longer fits, so it needs the em10
  // hash, and the search falls back to pack 1.
  EXPECT_EQ(index.findPack(wanted + 1, 2)->getNo(), 1);

  rHit tree;
  ASSERT_TRUE(loadBytes(tree, hit));
  ASSERT_EQ(tree.getNodeNum(), 3u);
  const auto* sensor = tree.getNode(2)->castTo<rHit::Node>();
  EXPECT_EQ(sensor->mType, 2);
  EXPECT_EQ(sensor->mJnt0, -1);
  // 80 has an exact float form, so plain equality is enough; the same goes for 1.5 below.
  EXPECT_EQ(sensor->mY0, 80.0f);

  rIni table;
  ASSERT_TRUE(loadBytes(table, ini));
  // The signed entry is read through the unsigned getter, which gives the same number for a value
  // that is not negative.
  EXPECT_EQ(table.find("Version", ZeProperty::kS32)->getU32(), 3u);
  EXPECT_EQ(table.find("Game.Speed", ZeProperty::kF32)->getF32(), 1.5f);
  EXPECT_EQ(table.find("Game.Mask", ZeProperty::kU32)->getU32(), 31u);
  EXPECT_STREQ(table.find("Game.Title", ZeProperty::kString)->getString(), "Courtyard");
  EXPECT_EQ(table.find("Count", ZeProperty::kS32)->getU32(), 12u);
}

}  // namespace stagescripttest
