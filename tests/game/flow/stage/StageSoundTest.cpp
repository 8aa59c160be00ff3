// Stage 100's sound tables as the stage archive carries them: the music the
// map chooses as the progress rises and in battle, the reverb slots and the
// generator layout's corridor reverb.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSound.h"
#include "tools/stage/StageWriter.h"

namespace stagesoundtest {

TEST(StageSound, MusicFollowsTheProgressAndTheBattle) {
  // Every entry names the stream set the stage's music plays from.
  const std::vector<u8> bytes = stagetool::musicMap();
  const std::string text(bytes.begin(), bytes.end()), set = demoSounds::kStreamSet;
  size_t named = 0;
  for (size_t at = text.find(set); at != std::string::npos; at = text.find(set, at + 1)) ++named;
  EXPECT_GE(named, 1u) << "the entries lost their stream set";
  rNoxBgmMap map;
  ASSERT_TRUE(loadBytes(map, bytes));
  struct Case {
    s32 mProgress;
    bool mBattle;
    s32 mReqNo;
  };
  const Case cases[] = {
      {s32(stagetool::kProgress), false, demoSounds::kStageMusicRequest},
      {stagetool::kLateMusicProgress - 1, false, demoSounds::kStageMusicRequest},
      {stagetool::kLateMusicProgress, false, demoSounds::kLateStageMusicRequest},
      {s32(stagetool::kProgress), true, demoSounds::kBattleMusicRequest},
      {stagetool::kLateMusicProgress, true, demoSounds::kBattleMusicRequest},
  };
  for (const Case& c : cases) {
    rNoxBgmMap::Result result;
    ASSERT_TRUE(map.findEntry(c.mProgress, c.mBattle, &result)) << c.mProgress;
    EXPECT_EQ(result.mReqNo, c.mReqNo) << c.mProgress << " battle " << c.mBattle;
    EXPECT_EQ(result.mDelay, 0.0f);
  }
}

TEST(StageSound, CorridorSetsItsReverbFromTheSlotMap) {
  rSoundReverbTable slots;
  ASSERT_TRUE(loadBytes(slots, stagetool::reverbTable()));
  EXPECT_EQ(slots.getIndex(0), stagetool::kYardReverb);
  EXPECT_EQ(slots.getIndex(1), stagetool::kCorridorReverb);
  EXPECT_EQ(slots.getIndex(2), -1);

  rSoundSeGenerator layout;
  ASSERT_TRUE(loadBytes(layout, stagetool::soundLayout()));
  ASSERT_EQ(layout.getLayoutNum(), 4u + stagetool::kHumQuadNum);
  EXPECT_EQ(layout.mReverbOfs, 2) << "the corridor is the first reverb entry";
  EXPECT_EQ(layout.getLayoutInfo(2)->mBlock.mSetReverb, stagetool::kCorridorReverb);
  EXPECT_EQ(layout.mShutoutNum, 1) << "the cover wall, first";
}

// The cover wall's quad muffles a sound across it to its volume, for the
// player behind it, and only across it; the big box lists it.
TEST(StageSound, TheCoverWallMufflesWhatSoundsAcrossIt) {
  auto* layout = new rSoundSeGenerator;
  ASSERT_TRUE(loadBytes(*layout, stagetool::soundLayout()));
  ASSERT_EQ(layout->getBigBoxNum(), 1u);
  EXPECT_EQ(layout->getBigBoxInfo(0)->mBoxNo0, 0);
  uSoundSeGenerator generator;
  generator.setGenerator(layout);
  const ZeVector3 source(450.0f, 50.0f, -500.0f);  // in front of the wall
  struct Case {
    const char* mWhere;
    ZeVector3 mPlayer;
    f32 mVolume;
    bool mFound;
  } const cases[] = {
      {"behind the wall", {450.0f, 0.0f, -900.0f}, stagetool::kCoverWallVolume, true},
      {"in front of it", {450.0f, 0.0f, -600.0f}, 1.0f, false},
      {"past its end", {1200.0f, 0.0f, -900.0f}, 1.0f, false},
      {"above it", {450.0f, 400.0f, -900.0f}, 1.0f, false},
  };
  for (const Case& c : cases) {
    const uSoundSeGenerator::Listener player{c.mPlayer, 0.0f};
    generator.step(&player, nullptr);
    f32 volume = -1.0f;
    EXPECT_EQ(generator.computePlayerShutout(&volume, source), c.mFound) << c.mWhere;
    EXPECT_FLOAT_EQ(volume, c.mVolume) << c.mWhere;
  }
  generator.setGenerator(nullptr);
  layout->release();
}

// The generator finds the corridor's reverb under the walkway and none out
// on the paving: the boxes are wound as its point test reads them.
TEST(StageSound, GeneratorAnswersTheCorridorReverb) {
  auto* layout = new rSoundSeGenerator;
  ASSERT_TRUE(loadBytes(*layout, stagetool::soundLayout()));
  uSoundSeGenerator generator;
  generator.setGenerator(layout);
  const f32 y = 50.0f;
  EXPECT_EQ(generator.findReverb(ZeVector3(0.0f, y, 1300.0f)), stagetool::kCorridorReverb);
  EXPECT_EQ(generator.findReverb(ZeVector3(0.0f, y, 0.0f)), 0);
  EXPECT_EQ(generator.findReverb(ZeVector3(-1000.0f, y, 1300.0f)), 0) << "west of the corridor";
  EXPECT_EQ(generator.findReverb(ZeVector3(0.0f, courtyard::kWalkwayTop, 1300.0f)), 0) << "above it";
  generator.setGenerator(nullptr);
  layout->release();
}

// The generator fuzz targets' seeds hold stage 100's layout as the stage
// tool writes it.
TEST(StageSound, TheLayoutIsTheGeneratorsFuzzSeed) {
  const std::vector<u8> bytes = stagetool::soundLayout();
  ASSERT_FALSE(bytes.empty());
  for (const char* target : {"rSoundSeGenerator", "uSoundSeGenerator"}) {
    const std::string seed = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/" + target + "/stage100.seg";
    std::ifstream in(seed, std::ios::binary);
    const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, bytes) << target;
  }
}

TEST(StageSound, OnlyStage100CarriesTheTables) {
  const auto count = [](s32 stage) {
    u32 n = 0;
    for (const stagetool::Entry& e : stagetool::stageEntries(stage))
      n += e.mPath == stagetool::kMusicMapPath || e.mPath == stagetool::kReverbTablePath ||
           e.mPath == stagetool::kSoundLayoutPath;
    return n;
  };
  EXPECT_EQ(count(stagetool::kStageNo), 3u);
  EXPECT_EQ(count(114), 0u);
}

}  // namespace stagesoundtest
