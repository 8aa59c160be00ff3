// The records screen: the summary snapshot (completion, collection, caps),
// the weapon tabs' accuracy and order, the enemy groups and their hidden
// name, the tab and row cursor, and the close that is always a cancel.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdRecord00.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using screenTest::kCancel;

class Records : public screenTest::ScreenWorld {
protected:
  gametest::ModelRoot mRoot;
  void SetUp() override {
    ScreenWorld::SetUp();
    // The screens load their layouts as they open.
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sys().resetProgress();
    sInfoMan::get()->fillStatisticsSlots();
  }
  cSystemInfo& sys() { return sInfoMan::get()->getLiveSystemInfo(); }
  cSystemInfo::Live& live() { return sys().mLive; }
  std::unique_ptr<uIdRecord00> open() {
    auto screen = std::make_unique<uIdRecord00>();
    screen->init();
    return screen;
  }
  void step(uIdRecord00& s, u32 rep = 0) {
    input(0);
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[mpPad->getActivePad()] = rep;
    s.move();
  }
  void toBrowse(uIdRecord00& s) {
    for (s32 n = 0; n < 30 && s.getRoutine() != uIdRecord00::kBrowse; ++n) step(s);
    ASSERT_EQ(s.getRoutine(), uIdRecord00::kBrowse);
  }
  // Shots of a slot with the last `hits` of them hitting.
  void fire(u32 slot, u32 shots, u32 hits) {
    for (u32 n = 0; n < shots; ++n) {
      sys().addShot(slot);
      if (n + hits >= shots) sys().addHit(slot, live().mWeapon[slot].mRingPos);
    }
  }
};

TEST_F(Records, TheSummaryCountsRanksCollectionAndCapsItsValues) {
  for (s32 n = 0; n < 40; ++n) {
    live().mChapter[n / 16][n % 16].mSet = 1;
    live().mChapter[n / 16][n % 16].mGrade = u32(n % 5 == 4 ? 7 : n % 4);  // above 4 counts as 4
  }
  for (u32 n = 0; n < 3; ++n) sys().setBit(cSystemInfo::kSetI, n);
  live().mPlaySeconds = 400000000u;
  live().mAverageCount[0] = 3;
  live().mAverage[0] = 150.0f;
  auto screen = open();
  EXPECT_FLOAT_EQ(screen->mCompletionRate, 32 * 1.5625f);
  EXPECT_EQ(screen->mCollection, 3);
  EXPECT_EQ(screen->mPlaySeconds, 359999999u);
  EXPECT_FLOAT_EQ(screen->mRescueMean, 99.9f);
  EXPECT_EQ(screen->mRescueCount, 3u);
}

TEST_F(Records, AccuracyCountsOnlyTheLastHundredShots) {
  fire(3, 30, 12);
  fire(4, 150, 60);
  auto screen = open();
  screen->buildWeapons(2);
  ASSERT_EQ(screen->mWeaponShown, 2);
  const uIdRecord00::WeaponRow& first = screen->mWeaponRows[screen->mWeaponOrder[0]];
  const uIdRecord00::WeaponRow& second = screen->mWeaponRows[screen->mWeaponOrder[1]];
  EXPECT_EQ(first.accuracy, 60u);
  EXPECT_EQ(second.accuracy, 40u);
}

TEST_F(Records, ADamagedRingHeadWrapsIntoTheRing) {
  fire(3, 10, 10);
  live().mWeapon[3].mRingPos = u8(live().mWeapon[3].mRingPos + 100);
  EXPECT_EQ(sys().getHitRate(3), 100u);
}

TEST_F(Records, EqualKeysKeepTheSmallerRowFirst) {
  const u32 key[5] = {5, 9, 5, 9, 0};
  const u32 second[5] = {1, 2, 3, 2, 0};
  s32 order[5] = {0, 1, 2, 3, 4};
  uIdRecord00::sortRows(key, nullptr, order, 5);
  EXPECT_EQ(std::vector<s32>(order, order + 5), (std::vector<s32>{1, 3, 0, 2, 4}));
  s32 byBoth[5] = {0, 1, 2, 3, 4};
  uIdRecord00::sortRows(key, second, byBoth, 5);
  EXPECT_EQ(std::vector<s32>(byBoth, byBoth + 5), (std::vector<s32>{1, 3, 2, 0, 4}));
}

TEST_F(Records, ANeverFiredUserHasEmptyWeaponTabs) {
  auto screen = open();
  toBrowse(*screen);
  step(*screen, uIdBase::kRight);
  EXPECT_EQ(takeSe(), 59);
  EXPECT_EQ(screen->mTab, 1);
  EXPECT_EQ(screen->mWeaponShown, 0);
  step(*screen, uIdBase::kDown);
  EXPECT_EQ(screen->mCursor, 0);
}

TEST_F(Records, EnemyGroupsSumTheirRowsAndHideKindSixtyFour) {
  live().mEnemy[0].mKills = 4;
  live().mEnemy[3].mKills = 6;  // same group as row 0
  s32 hiddenRow = -1;
  for (s32 r = 0; r < sInfoMan::kEnemyRowNum; ++r)
    if (sInfoMan::enemyStatRow(r)->mId == uIdRecord00::kHiddenEnemyKind) hiddenRow = r;
  ASSERT_GE(hiddenRow, 0);
  live().mEnemy[hiddenRow].mKills = 20;
  live().mEnemy[hiddenRow].mSecond = 3;
  live().mEnemy[0].mSecond = 1;
  auto screen = open();
  screen->buildEnemies(3);
  ASSERT_EQ(screen->mGroupShown, 2);
  const uIdRecord00::EnemyGroup& top = screen->mGroups[screen->mGroupOrder[0]];
  const uIdRecord00::EnemyGroup& next = screen->mGroups[screen->mGroupOrder[1]];
  EXPECT_EQ(top.kills, 20u);
  EXPECT_EQ(next.kills, 10u);
  EXPECT_EQ(next.row, 3);  // the row with the most kills represents the group
  EXPECT_EQ(screen->groupName(top), uIdRecord00::kHiddenEnemyName);
  screen->buildEnemies(4);
  EXPECT_EQ(screen->mGroupSum, 4u);
  // A chapter above 10 cleared names the kind.
  live().mClearMask[0] = 1u << 11;
  auto later = open();
  later->buildEnemies(3);
  EXPECT_NE(later->groupName(later->mGroups[later->mGroupOrder[0]]), uIdRecord00::kHiddenEnemyName);
}

// The rank grid's labels (glyph size 30, drawn from y 245 + 80 x d down
// over a line about 50 tall) stand above their row of cells, not over it,
// and each row of cells ends before the next label starts.
TEST_F(Records, TheRankCellsStandBetweenTheirLabelAndTheNext) {
  constexpr s32 kLabelY = 245, kRowStep = 80, kLabelLine = 50, kCells = 16;
  auto screen = open();
  toBrowse(*screen);
  step(*screen);
  const char* const prefixes[] = {"ea", "nor", "pro", "mani"};
  for (s32 d = 0; d < 4; ++d)
    for (s32 c = 1; c <= kCells; ++c) {
      char name[16];
      std::snprintf(name, sizeof name, "%s_%02d", prefixes[d], c);
      const cSprite* cell = screen->findNode(name);
      ASSERT_NE(cell, nullptr) << name;
      const f32 top = cell->mPos.y + f32(cell->mSprRect.top),
                bottom = cell->mPos.y + f32(cell->mSprRect.bottom);
      EXPECT_GE(top, f32(kLabelY + kRowStep * d + kLabelLine)) << name;
      EXPECT_LE(bottom, f32(kLabelY + kRowStep * (d + 1))) << name;
    }
}

TEST_F(Records, TheScreenAlwaysClosesCancelled) {
  auto screen = open();
  toBrowse(*screen);
  step(*screen, kCancel);
  EXPECT_EQ(takeSe(), 78);
  for (s32 n = 0; n < 20 && !screen->mDone; ++n) step(*screen);
  EXPECT_TRUE(screen->mDone);
  EXPECT_EQ(screen->getResult(), -1);
}

}  // namespace
