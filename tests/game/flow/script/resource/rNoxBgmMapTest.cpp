// Stage music maps: which entry plays for a scenario number and battle flag
// (checked against the plain table scan on seeded maps), what a found entry
// passes on, and the map's answers to a missing file, a save and an unload.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "game/flow/script/resource/rNoxBgmMap.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace bgmmaptest {

using Entry = gameformats::BgmEntry;

// The table scan the lookup must agree with: the request number of the
// entry found, or -100 for none.
s32 scan(const std::vector<Entry>& entries, s32 scenario, bool battle) {
  s32 best = -2, found = -100;
  for (const Entry& e : entries) {
    if (e.mBattle != battle || (e.mOnce && e.mSceNo != scenario)) continue;
    if (best < e.mSceNo && e.mSceNo <= scenario) best = e.mSceNo, found = e.mReqNo;
  }
  return found;
}

s32 lookup(const rNoxBgmMap& map, s32 scenario, bool battle) {
  rNoxBgmMap::Result result;
  return map.findEntry(scenario, battle, &result) ? result.mReqNo : -100;
}

TEST(NoxBgmMap, FindsTheHighestNumberNotAboveTheScenario) {
  rNoxBgmMap map;
  ASSERT_TRUE(loadBytes(map, gameformats::bgmMap({{0, false, false, 1},
                                                  {10, false, false, 2},
                                                  {20, false, true, 3},
                                                  {10, false, false, 4},
                                                  {30, true, false, 5},
                                                  {-5, false, false, 6}})));
  struct Case {
    s32 mScenario;
    bool mBattle;
    s32 mReqNo;
  };
  const Case cases[] = {
      {15, false, 2},     // the entry of 10, the first of the two
      {20, false, 3},     // the "once" entry at its own number
      {25, false, 2},     // and not past it
      {-1, false, -100},  // a number below -1 never fits
      {29, true, -100},  {30, true, 5}, {1000, true, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(lookup(map, c.mScenario, c.mBattle), c.mReqNo) << c.mScenario;
  EXPECT_FALSE(map.findEntry(15, false, nullptr)) << "no output";
}

TEST(NoxBgmMap, AFoundEntryPassesOnItsWordByteAndDelay) {
  rNoxBgmMap map;
  ASSERT_TRUE(loadBytes(map, gameformats::bgmMap({{40, false, false, 9}}, 7)));
  rNoxBgmMap::Result result;
  ASSERT_TRUE(map.findEntry(41, false, &result));
  EXPECT_EQ(result.mReqNo, 9);
  EXPECT_EQ(result.mWord, 1u);
  EXPECT_EQ(result.mByte, 0u);
  EXPECT_EQ(result.mDelay, 4.0f);
  EXPECT_EQ(result.mpStream, nullptr);
  EXPECT_EQ(map.mStdBgmReqNo, 7);
  EXPECT_FALSE(map.findEntry(41, true, &result)) << "no battle entry";
}

TEST(NoxBgmMap, AgreesWithTheTableScanOnSeededMaps) {
  // The same maps every run, and the generator left as it was found.
  u32 saved[4];
  ZeRandom::getState(saved);
  ZeRandom::setState(ZeRandom::kStartWords);
  ZeRandom::seed(20261228);
  for (u32 round = 0; round < 40; ++round) {
    std::vector<Entry> entries;
    const u32 count = ZeRandom::next() % 24;
    for (u32 n = 0; n < count; ++n) {
      const s32 sceNo = s32(ZeRandom::next() % 40) - 3;
      const bool battle = ZeRandom::next() % 3 == 0;
      const bool once = ZeRandom::next() % 4 == 0;
      entries.push_back({sceNo, battle, once, s32(n)});
    }
    rNoxBgmMap map;
    ASSERT_TRUE(loadBytes(map, gameformats::bgmMap(entries)));
    for (s32 scenario = -4; scenario < 42; ++scenario)
      for (bool battle : {false, true})
        ASSERT_EQ(lookup(map, scenario, battle), scan(entries, scenario, battle))
            << "round " << round << ", scenario " << scenario << ", battle " << battle;
  }
  ZeRandom::setState(saved);
}

TEST(NoxBgmMap, AMissingFileIsNoFaultASaveWritesNothingAndUnloadEmpties) {
  rNoxBgmMap map;
  EXPECT_TRUE(map.create());
  auto* standard = new rNoxBgmMap;  // any resource serves as the standard stream
  standard->addRef();
  map.mpStdBgmRes = standard;
  ASSERT_TRUE(map.addEntry(new rNoxBgmMap::BGM_ENTRY));
  ZeMemoryStream out;
  EXPECT_TRUE(map.save(&out));
  EXPECT_EQ(out.tell(), 0u);
  map.unload();
  EXPECT_EQ(map.getEntryNum(), 0u);
  EXPECT_EQ(map.getStdBgm(), nullptr);
  EXPECT_EQ(standard->mRefCount, 1);
  standard->release();
  EXPECT_FALSE(loadBytes(map, gameformats::motionSe({{1, 2, 3}}))) << "another tag";
}

}  // namespace bgmmaptest
