// Sound packages: the SPAC file of an independent script, split lookup, the
// checks of every count, offset and index, and the write.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundPackage.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/PackageWriter.h"

namespace packagetest {

using ErrorCount = soundres::ErrorCounter;

std::vector<u8> scriptPackage() { return soundres::readFile(GW_PY_SOUND_SPAC); }

// The load result is handed back unasserted, so the refusal tests can use the same helper as the
// tests that expect success.
bool loadBytes(rSoundPackage& package, const std::vector<u8>& bytes) { return soundres::loadStream(package, bytes); }

std::vector<u8> saved(rSoundPackage& package) {
  return soundres::written([&](ZeStream* out) { return package.save(out); });
}

// The two ways to have no source differ: split 5 has index 1, whose slot exists without a header,
// while program 2's split has index -1 and so a null mpSource. A caller has to check both pointers
// before it plays a split.
TEST(SoundPackage, LoadsTheScriptPackageAndWritesItBack) {
  const std::vector<u8> bytes = scriptPackage();
  ASSERT_EQ(bytes.size(), 32u + 860u + 40u + 132u + 4u);
  rSoundPackage package;
  ASSERT_TRUE(loadBytes(package, bytes));
  // The absent source still takes a slot, so the source indices in the splits keep their meaning.
  ASSERT_EQ(package.mSources.size(), 2u);
  const rSoundPackage::Split* split = package.findSplit(1, 2);
  ASSERT_NE(split, nullptr);
  // mpSource points into mSources itself, so the vector must not grow or move once the splits are
  // linked.
  ASSERT_EQ(split->mpSource, &package.mSources[0]);
  EXPECT_EQ(split->mSustainLevel, -6);
  EXPECT_EQ(split->mpSource->mSample.mFrames, 8u);
  EXPECT_EQ(split->mpSource->mSample.mDataSize, 4u);
  ASSERT_NE(package.findSplit(1, 5), nullptr);
  EXPECT_EQ(package.findSplit(1, 5)->mpSource->mpHeader, nullptr);  // absent source: empty
  EXPECT_EQ(package.findSplit(2, 0)->mpSource, nullptr);
  EXPECT_EQ(package.findSplit(1, 3), nullptr);
  EXPECT_EQ(package.findSplit(3, 0), nullptr);
  EXPECT_EQ(package.mPrograms[0].mPitch, -50);
  EXPECT_EQ(saved(package), bytes);

  // The source plays: 0x0F from predictor 0, index 0 gives -105, then 135.
  sSoundN::ADPCMSourceUnit unit;
  std::vector<f32> data(16);
  sSoundN::BufferDesc desc[1] = {{data.data(), 16 * sizeof(f32)}};
  unit.setSample(&split->mpSource->mSample);
  unit.setBuffer(desc);
  unit.reset();
  unit.begin();
  // The pull returns the very descriptor given to setBuffer, so the decoded values are read from
  // the test's own array.
  ASSERT_EQ(sSoundN::DSPUnit::pull(&unit, 2), desc);
  EXPECT_EQ(sSoundN::DSPUnit::intAt(data.data(), 2), -105);
  EXPECT_EQ(sSoundN::DSPUnit::intAt(data.data(), 3), 135);
}

// The project's writer, given the script's content, writes the script's bytes.
TEST(SoundPackage, WriterMatchesTheScript) {
  FwseDesc silence;
  silence.samples.assign(8, 0);
  std::vector<u8> source = writeFwse(silence);
  ASSERT_EQ(source.size(), 860u);
  const u8 codes[4] = {0x0F, 0x87, 0x78, 0xF0};
  // Eight samples at two to a byte take 4 bytes, so the codes start at 860 - 4 = 856. Replacing
  // them there keeps the comparison independent of how the writer encodes samples.
  std::memcpy(&source[856], codes, 4);
  SpacDesc desc;
  // The empty second source stands for the absent one and keeps index 1 valid for split 5.
  desc.sources = {source, {}};
  desc.programs = {{1, 2, 100, -50}, {2, 1, 127, 0}};
  for (auto [split, index] : {std::pair{2u, 0}, {5u, 1}})
    desc.splits.push_back({1, split, 90, 0, 10, 20, 30, -6, 40, 0, index});
  desc.splits.push_back({2, 0, 90, 0, 10, 20, 30, -6, 40, 0, -1});
  EXPECT_EQ(writeSpac(desc), scriptPackage());
}

// The script's file has 1,068 bytes, with 2 programs of 20 bytes at 892 and 3 splits of 44 bytes
// at 932. Most values miss by little: a program table at 1,050 would end at 1,090, 4 splits would
// end at 1,108, and source index 2 is the first past the two sources.
TEST(SoundPackage, RefusesCountsOffsetsAndIndicesOutsideTheFile) {
  struct Case {
    const char* what;
    u32 at, value;
  } cases[] = {
      {"magic", 0, 0x43415054},       {"version", 4, 3},          {"program table", 20, 1050},
      {"split table", 24, 1000},      {"data offset", 28, 1069},  {"source count", 8, 0x40000000},
      {"header size", 32 + 12, 855},  {"file size", 32 + 8, 900}, {"split source", 932 + 44 + 40, 2},
      {"program splits", 892 + 4, 4}, {"split count", 16, 4},
  };
  for (const Case& c : cases) {
    // Each case patches a new copy, so one bad word alone has to cause the refusal.
    std::vector<u8> bytes = scriptPackage();
    std::memcpy(&bytes[c.at], &c.value, 4);
    ErrorCount errors;
    rSoundPackage package;
    EXPECT_FALSE(loadBytes(package, bytes)) << c.what;
    EXPECT_EQ(errors.mCount, 1u) << c.what;
    EXPECT_TRUE(package.mSources.empty() && package.mSplits.empty()) << c.what;
  }
}

TEST(SoundPackage, AHeaderWithoutDataIsAnEmptySource) {
  std::vector<u8> bytes = scriptPackage();
  const u32 headerOnly = 856;
  // The file size now equals the 856-byte header, which leaves 856 - 856 = 0 bytes of data. The
  // load still succeeds, unlike the one with a header size of 855.
  std::memcpy(&bytes[32 + 8], &headerOnly, 4);
  rSoundPackage package;
  ASSERT_TRUE(loadBytes(package, bytes));
  EXPECT_EQ(package.mSources[0].mpHeader, nullptr);
  EXPECT_EQ(package.mSources[0].mSample.mpData, nullptr);
}

TEST(SoundPackage, FindSplitTakesTheFirstProgramWithTheId) {
  rSoundPackage package;
  package.mSplits = {{0, 0}, {1, 1}, {1, 3}};
  for (auto& s : package.mSplits) s.mVolume = 1;
  // A zero record reads as program 0 without splits.
  package.mPrograms = {{0, 1, 127, 0, 0}, {}, {}, {1, 2, 127, 0, 1}};
  EXPECT_EQ(package.findSplit(0, 0), &package.mSplits[0]);
  // Program 1 has 2 splits from index 1, so the search covers split ids 1 and 3, and id 2 is not
  // found.
  EXPECT_EQ(package.findSplit(1, 3), &package.mSplits[2]);
  EXPECT_EQ(package.findSplit(1, 2), nullptr);
  package.mPrograms = {{}, {}, {0, 1, 127, 0, 0}};
  // The zero record at index 0 matches id 0 first, and the search does not go on to the real
  // program 0 at index 2.
  EXPECT_EQ(package.findSplit(0, 0), nullptr);
  rSoundPackage empty;
  EXPECT_TRUE(saved(empty).empty());
}

}  // namespace packagetest
