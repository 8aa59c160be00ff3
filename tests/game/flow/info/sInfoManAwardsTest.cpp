// Information manager awards: who may be given an award, the checks that
// decide them, the collectible and area records and the statistics tables.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sStorage.h"
#include "platform/online/Online.h"

namespace {

// A bare unit type with no behaviour of its own. SetUp hands its DTI to the environment as the
// alert class.
class tuAwardsAlert : public cUnit {
  ZE_DTI_DECLARE(tuAwardsAlert)
};

}  // namespace

ZE_DTI_DEFINE(tuAwardsAlert, cUnit, 0, 0)

class InfoManAwardsTest : public ::testing::Test {
protected:
  // The online layer and the environment are in place before the unit system, the information
  // manager and the storage are built, so their constructors and later calls find this fixture's
  // state.
  void SetUp() override {
    // User 0 signed in online with a save bound to the account: an award
    // user. User 1 is signed in too, but storage never sees users 1-3.
    mOnline.signIn(0, "first");
    mOnline.signIn(1, "second");
    mOnline.mOnlineState[0] = online::kSigninOnline;
    online::set(&mOnline);
    sInfoMan::Environment& env = sInfoMan::env();
    // The environment is shared between tests, so it is set back to defaults before this fixture's
    // pointers go in.
    env = sInfoMan::Environment();
    env.mpGameSys = mGameSys.get();
    env.mpAlertClass = &tuAwardsAlert::DTI;
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
    mStorage = std::make_unique<sStorage>();
    // Active user, not stale, online save: together with the online sign-in above, this makes user
    // 0 an award user. The first test takes some of these away again to see awards stop.
    mStorage->setActiveUser(0);
    mStorage->setUserStale(0, 0);
    mStorage->markOnlineSave();
  }
  // Objects go in the reverse order of their creation. The environment and the online layer are
  // cleared last, because they point at members of this fixture that die soon after.
  void TearDown() override {
    mStorage.reset();
    mInfo.reset();
    mUnits.reset();
    sInfoMan::env() = sInfoMan::Environment();
    online::set(nullptr);
  }
  // Gives the award numbers of one user in the order they were unlocked. They count from 1, while
  // unlockAward counts from 0, so unlockAward(3) shows up here as 4.
  std::vector<u32> awards(u32 user = 0) const {
    std::vector<u32> out;
    for (const auto& a : mOnline.mAwards)
      if (a.mUser == user) out.push_back(a.mAward);
    return out;
  }
  cSystemInfo& sys() { return mInfo->getLiveSystemInfo(); }

  online::ScriptedOnline mOnline;
  std::unique_ptr<cGameSys> mGameSys{new cGameSys};
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
  std::unique_ptr<sStorage> mStorage;
};

TEST_F(InfoManAwardsTest, OnlyAwardUsersOutsideDemoPlayGetAwardsOneToFifty) {
  // 0 and 49 are the ends of the valid range and arrive as 1 and 50. 50 and -1 are dropped without
  // a trace.
  mInfo->unlockAward(0);
  mInfo->unlockAward(49);
  mInfo->unlockAward(50);
  mInfo->unlockAward(-1);
  EXPECT_EQ(awards(), (std::vector<u32>{1, 50}));

  // The next three attempts each break one condition, and demo play and the stale mark are put
  // back before the next. An unchanged total of 2 thus shows that each condition is enough to stop
  // an award.
  mGameSys->mDemoPlay = 1;
  mInfo->unlockAward(3);
  mGameSys->mDemoPlay = 0;
  mStorage->setUserStale(0, 1);
  mInfo->unlockAward(4);
  mStorage->setUserStale(0, 0);
  mInfo->setLiveUser(1);  // signed in, but no award user
  mInfo->unlockAward(5);
  EXPECT_EQ(awards().size(), 2u);
  EXPECT_TRUE(awards(1).empty());

  // Signed in locally with a save not bound to an online account.
  mOnline.mOnlineState[0] = online::kSigninLocal;
  // The old storage is destroyed first, so two never exist at once. The new one has neither an
  // active user set nor an online save marked.
  mStorage.reset();
  mStorage = std::make_unique<sStorage>();
  mStorage->setUserStale(0, 0);
  mInfo->setLiveUser(0);
  mInfo->unlockAward(6);
  EXPECT_EQ(awards().size(), 2u);
}

TEST_F(InfoManAwardsTest, PlayerAwardsGoToEachActiveSlotsUserAndRestoreTheLiveUser) {
  // Slots 0 and 1 are active and belong to users 0 and 1. User 1 is made live first, so an award
  // for user 0 proves that the call switched users, and the checks after it prove that it switched
  // back.
  mGameSys->mActiveMask = 0x3;
  mGameSys->mUserIndex[1] = 1;
  mInfo->setLiveUser(1);
  mInfo->unlockAwardForPlayers(35, -1);
  EXPECT_EQ(awards(), (std::vector<u32>{36}));  // user 1 is no award user
  EXPECT_EQ(mInfo->getLiveUser(), 1);
  EXPECT_EQ(mInfo->getStackDepth(), 0);
  // The second argument picks one slot, where -1 means all active ones. Slot 1 belongs to user 1,
  // who is no award user, so 45 is missing from the list at the end.
  mInfo->unlockAwardForPlayers(44, 1);
  mGameSys->mUserIndex[1] = 3;  // a user the stack refuses is skipped without a pop
  // The depth starts at 1 here, so an unmatched pop would show as 0 and could also change the live
  // user.
  mInfo->pushUser(0);
  mInfo->unlockAwardForPlayers(45, -1);
  EXPECT_EQ(mInfo->getStackDepth(), 1);
  EXPECT_EQ(mInfo->getLiveUser(), 0);
  EXPECT_EQ(awards(), (std::vector<u32>{36, 46}));
}

TEST_F(InfoManAwardsTest, ChapterClearsUnlockTheChapterAndTheLowestDifficultyAwards) {
  // Chapter awards need this valid mark; the end of the test clears it and gets nothing.
  mInfo->getLiveGameInfo().mStats[0].mValid = 1;
  mGameSys->mActiveMask = 0x1;
  // Masks are indexed by difficulty, their bits by chapter. This is chapter 3 cleared on
  // difficulty 2, and it gives award index 3, seen as 4.
  sys().mLive.mClearMask[2] = 1u << 3;
  mInfo->checkChapterAwards(3);
  EXPECT_EQ(awards(), (std::vector<u32>{4}));

  // Every chapter cleared on difficulty 1 or more, one only on 1.
  mOnline.mAwards.clear();
  // Chapters 1 to 15 are cleared on 3 and chapter 0 on 1, so the weakest chapter sets the level at
  // 1. That gives the awards for difficulties 0 and 1, seen as 17 and 18, next to award 1 for
  // chapter 0.
  sys().mLive.mClearMask[3] = 0xFFFE;
  sys().mLive.mClearMask[1] = 0x1;
  mInfo->checkChapterAwards(0);
  EXPECT_EQ(awards(), (std::vector<u32>{1, 17, 18}));

  mOnline.mAwards.clear();
  mInfo->getLiveGameInfo().mStats[0].mValid = 0;
  mInfo->checkChapterAwards(16);
  sys().mLive.mClearMask[3] = 0x7FFE;  // chapter 15 not cleared
  // Bit 5 is set in 0x7FFE, so chapter 5 does count as cleared; the missing valid mark still holds
  // its award back.
  mInfo->checkChapterAwards(5);
  EXPECT_TRUE(awards().empty());
}

TEST_F(InfoManAwardsTest, OwnedItemChecksReadBothCheckpointInventoriesAndTheStock) {
  cPlayerInfo::PlayerBlock& cp = mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kCheckpoint);
  cSystemInfo::StockEntry* stock = sys().mLive.mStock;
  // Emptied so that the ids placed below are the only ones the stock can add.
  for (auto& e : sys().mLive.mStock) e.mId = 0;
  // The set is 310, 316, 317 and 318, spread over the stock and both inventories. 318 lies at
  // index 5, so it is owned once the count is 6, not at 5.
  stock[0].mId = 310;
  stock[1].mId = 316;
  cp.mItem[1][0].mId = 317;
  cp.mItemCount[1] = 1;
  cp.mItem[0][5].mId = 318;  // past the count: not owned
  cp.mItemCount[0] = 5;
  mInfo->checkItemSetAward();
  EXPECT_TRUE(awards().empty());
  cp.mItemCount[0] = 6;
  mInfo->checkItemSetAward();
  EXPECT_EQ(awards(), (std::vector<u32>{21}));

  // 26 of the 27 weapon kinds, one of kind 19 by its last id, then the last kind.
  mOnline.mAwards.clear();
  const u16 kinds[] = {258, 272, 273, 286, 260, 278, 279, 281, 259, 285, 275, 265, 261,
                       288, 284, 267, 282, 283, 277, 315, 269, 290, 271, 262, 263, 264};
  // The kinds start at entry 2, behind the two ids of the first half. Of the weapon kinds, 266 is
  // the one left out; it comes later through the second inventory.
  for (u32 i = 0; i < std::size(kinds); ++i) stock[2 + i].mId = kinds[i];
  cp.mItemCount[0] = 1000;  // a wild count is held to the inventory
  mInfo->checkWeaponKindAward();
  EXPECT_TRUE(awards().empty());
  cp.mItem[1][1].mId = 266;
  cp.mItemCount[1] = 2;
  mInfo->checkWeaponKindAward();
  EXPECT_EQ(awards(), (std::vector<u32>{23}));
}

TEST_F(InfoManAwardsTest, RecordChecksUnlockAtTheirThresholds) {
  cSystemInfo::Live& l = sys().mLive;
  // Runs seven checks on the same record and returns what they unlocked, in call order. The first
  // set of values leaves every check one step short, the second takes each over its threshold.
  const auto run = [&] {
    mOnline.mAwards.clear();
    mInfo->checkFlagWordAward();
    mInfo->checkUpgradeAward();
    mInfo->checkCollectionAward();
    mInfo->checkCollectibleAward();
    mInfo->checkSetAAward();
    mInfo->checkAverageAwards();
    mInfo->checkWeaponKillAwards();
    return awards();
  };
  l.mFlagWord[0] = 0xF;
  l.mFlagWord[1] = 0x7;
  // Bits 55 to 71 are 17 of the 18 needed; bit 72 follows in the second round.
  for (u32 k = 0; k < 17; ++k) sys().setBit(cSystemInfo::kSetE, 55 + k);
  l.mSetA[0] = 0xFFFFFFFF;
  l.mSetA[1] = 0x1FFF;  // bits 0-44
  l.mAverageCount[0] = 9;
  l.mAverageCount[2] = 9;
  l.mSetI[0] = 0x1FFFFFFF;  // rows 0-28
  // Slots 0 to 18 make 19 weapons with a special kill. Slot 31 later brings the 20th, so the slots
  // need not be in a row.
  for (u32 s = 0; s < 19; ++s) l.mWeapon[s].mSpecialKills = 1;
  l.mWeapon[26].mKills = 4;
  l.mWeapon[24].mKills = 29;
  l.mWeapon[15].mKills = 29;
  l.mWeapon[25].mKills = 29;
  l.mWeapon[0].mKills = 19;
  // Builds 49 of the 50 ids: 1047 to 1061, then groups of five that start 7 apart from 1104. For i
  // = 20 this gives 1104 + 7 + 0 = 1111, and for i = 48 it gives 1104 + 42 + 3 = 1149, which
  // leaves 1150 missing.
  for (u32 i = 0; i < 49; ++i) l.mList[i] = u32(i < 15 ? 1047 + i : 1104 + (i - 15) / 5 * 7 + (i - 15) % 5);
  EXPECT_TRUE(run().empty());

  l.mFlagWord[1] = 0xF;
  sys().setBit(cSystemInfo::kSetE, 72);
  l.mSetA[1] = 0x3FFF;
  l.mAverageCount[0] = 10;
  l.mAverageCount[2] = 10;
  l.mSetI[0] = 0x3FFFFFFF;
  l.mWeapon[31].mSpecialKills = 1;
  l.mWeapon[26].mKills = 5;
  l.mWeapon[24].mKills = 30;
  l.mWeapon[15].mKills = 30;
  l.mWeapon[25].mKills = 30;
  l.mWeapon[0].mKills = 20;
  // The last id goes into entry 53, behind four empty ones, so the check must search the whole
  // list and not stop at a gap.
  l.mList[53] = 1150;
  EXPECT_EQ(run(), (std::vector<u32>{22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
}

TEST_F(InfoManAwardsTest, CollectiblesAreRecordedForTheStageAndCountedByArea) {
  mGameSys->mActiveMask = 0x3;
  mGameSys->mUserIndex[1] = 1;
  mInfo->getLiveGameInfo().mProgress.mStage = 200;
  mInfo->recordCollectible(78, 1);
  // Stage and both arguments together pick row 12, and the bit is set for the users of both active
  // slots. The area has three rows, so one of three is found afterwards.
  EXPECT_TRUE(mInfo->getSystemInfoOf(0).testBit(cSystemInfo::kSetI, 12));
  EXPECT_TRUE(mInfo->getSystemInfoOf(1).testBit(cSystemInfo::kSetI, 12));
  EXPECT_FALSE(mInfo->getSystemInfoOf(0).testBit(cSystemInfo::kSetI, 11));
  EXPECT_EQ(sInfoMan::collectibleCountOfArea(200), 3);
  EXPECT_EQ(sInfoMan::collectibleCountOfArea(999), 0);
  EXPECT_EQ(mInfo->collectiblesFoundInArea(200), 1);
  EXPECT_EQ(mInfo->getStackDepth(), 0);

  // The last missing one, the only row of another kind, gives the award.
  sys().mLive.mSetI[0] = 0x3FFFFFFF & ~(1u << 23);
  mInfo->getLiveGameInfo().mProgress.mStage = 307;
  // Row 23 is still missing after this call, so no award comes yet.
  mInfo->recordCollectible(78, 0);
  EXPECT_TRUE(awards().empty());
  mInfo->recordCollectible(73, 0);
  EXPECT_EQ(awards(), (std::vector<u32>{26}));
}

TEST_F(InfoManAwardsTest, AreaTableQueriesAndVisits) {
  struct Case {
    s32 key, flag, area, message, ordinal;
  } cases[] = {{0, 49, 601, 1626, 1},   {12, 4, 105, 1679, 13}, {31, 31, 300, 1680, 32},
               {52, 55, 611, 1678, 53}, {53, 49, 601, 1626, 1}, {-1, 49, 601, 1626, 1}};
  // Keys 53 and -1 are outside the table and get the answers of key 0, so a caller cannot tell a
  // bad key from the first area.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(sInfoMan::areaFlagIndex(c.key), c.flag);
    EXPECT_EQ(sInfoMan::areaNumber(c.key), c.area);
    EXPECT_EQ(sInfoMan::areaMessage(c.key), c.message);
    EXPECT_EQ(sInfoMan::areaOrdinal(c.key), c.ordinal);
  }
  // The argument is a flag index, not a key. Several flags can share a key: 4 and 6 both belong to
  // key 12, and a visit sets the bit of the key.
  mInfo->markAreaVisited(6);   // the third row of key 12
  mInfo->markAreaVisited(30);  // the second row of key 31
  mInfo->markAreaVisited(60);  // no row
  EXPECT_EQ(sys().mLive.mSetB[0], (1u << 12) | (1u << 31));
  EXPECT_EQ(sys().mLive.mSetB[1], 0u);
}

TEST_F(InfoManAwardsTest, WeaponTablesAnswerBySlotItemAndKind) {
  s32 rowsOfSlot[32] = {};
  // Rows run from 0 to 52 and the result is dereferenced unchecked, so the loop must stay below
  // kWeaponRowNum; beyond it the lookup returns null. Several rows can share a slot, hence the
  // counts.
  for (s32 r = 0; r < sInfoMan::kWeaponRowNum; ++r) ++rowsOfSlot[sInfoMan::weaponStatRow(r)->mSlot];
  EXPECT_EQ(rowsOfSlot[22], 8);
  EXPECT_EQ(rowsOfSlot[27], 8);
  EXPECT_EQ(rowsOfSlot[26], 4);
  EXPECT_EQ(sInfoMan::weaponStatRow(53), nullptr);
  EXPECT_EQ(sInfoMan::weaponStatRow(-1), nullptr);
  EXPECT_EQ(sInfoMan::weaponStatSlotOfItem(326), 15);
  EXPECT_EQ(sInfoMan::weaponStatRowOfItem(326), 15);
  EXPECT_EQ(sInfoMan::weaponStatRowOfItem(277), 16);
  EXPECT_EQ(sInfoMan::weaponStatSlotOfItem(257), 26);
  EXPECT_EQ(sInfoMan::weaponStatSlotOfItem(999), -1);
  EXPECT_EQ(sInfoMan::weaponStatRow(sInfoMan::weaponStatRowOfItem(335))->mDisplay, 24);
  EXPECT_EQ(sInfoMan::weaponStatRow(52)->mDisplay, 32);
  // First flag: slots 0, 24, 26, 28-31; second: 1-21, 25, 27.
  for (s32 slot = 0; slot < 32; ++slot) {
    SCOPED_TRACE(slot);
    // Slots 22 and 23 are in neither group and answer 0 to both questions. A slot outside the
    // table answers -1 instead, so the result must not be used as a plain truth value.
    const bool first = slot == 0 || slot == 24 || slot == 26 || slot >= 28;
    const bool second = (slot >= 1 && slot <= 21) || slot == 25 || slot == 27;
    EXPECT_EQ(sInfoMan::weaponStatSlotFlag(slot, 0), first ? 1 : 0);
    EXPECT_EQ(sInfoMan::weaponStatSlotFlag(slot, 1), second ? 1 : 0);
  }
  EXPECT_EQ(sInfoMan::weaponStatSlotFlag(32, 0), -1);
  EXPECT_EQ(sInfoMan::upgradeIndexOf(283), 17);
  EXPECT_EQ(sInfoMan::upgradeIndexOf(269), 18);
  EXPECT_EQ(sInfoMan::upgradeIndexOf(277), -1);
  EXPECT_EQ(sInfoMan::upgradeIdAt(0), 258u);
  // The table has 19 entries. Past its end the id is 0, while an id that is not in it gives index
  // -1.
  EXPECT_EQ(sInfoMan::upgradeIdAt(19), 0u);
  EXPECT_EQ(sInfoMan::weaponKindRow(24)->mKind, 19);
  EXPECT_EQ(sInfoMan::weaponKindRow(31)->mItemId, 266u);
  EXPECT_EQ(sInfoMan::collectionIndexOf(1047), 0);
  EXPECT_EQ(sInfoMan::collectionIndexOf(1104), 15);
  EXPECT_EQ(sInfoMan::collectionIndexOf(1150), 49);
  // 1062 comes right after the first run of ids and 1109 falls in the gap between two groups of
  // five, so neither has an index.
  EXPECT_EQ(sInfoMan::collectionIndexOf(1062), -1);
  EXPECT_EQ(sInfoMan::collectionIndexOf(1109), -1);
}

TEST_F(InfoManAwardsTest, EnemyStatisticsRowOfAUnit) {
  using Key = sInfoMan::EnemyStatKey;
  // A key, the extra flag passed with it, and the statistics slot expected. Some ids count only
  // with the flag, such as 197, while 66 with a third value of 3 needs it and with 0 does not.
  struct Case {
    Key key;
    bool flag;
    s32 slot;  // -1: not counted
  } cases[] = {
      {{3, 21, 0, true, 361, 0}, false, 0},  // counted as 16, body read as 336
      {{3, 21, 0, true, 373, 0}, false, 0},  {{3, 21, 0, true, 341, 0}, false, 0},
      {{3, 21, 0, true, 999, 0}, false, -1},  // not one of slot 0's variants
      {{3, 21, 0, false, 0, 0}, false, -1},   // no variant at all
      {{3, 18, 0, true, 367, 0}, false, 1},  {{3, 16, 0, true, 336, 2}, false, 11},  // special form 2: id 14
      {{3, 49, 0, false, 0, 0}, false, 25},  {{3, 65, 1, false, 0, 0}, false, 20},
      {{3, 65, 2, false, 0, 0}, false, -1},  {{3, 66, 3, false, 0, 0}, true, 21},
      {{3, 66, 3, false, 0, 0}, false, -1},  {{3, 66, 0, false, 0, 0}, false, 21},
      {{3, 52, 1, false, 0, 0}, false, -1},  {{3, 82, 0, false, 0, 0}, false, 6},
      {{3, 130, 0, false, 0, 0}, false, 24}, {{3, 132, 0, false, 0, 0}, false, 23},
      {{3, 193, 0, false, 0, 0}, false, -1}, {{3, 193, 0, false, 0, 0}, true, 22},
      {{3, 195, 0, false, 0, 0}, false, 22}, {{3, 197, 0, false, 0, 0}, true, 18},
      {{3, 197, 0, false, 0, 0}, false, -1}, {{3, 255, 0, false, 0, 0}, false, -1},
      {{1, 2, 0, false, 0, 0}, false, 23},   {{1, 3, 0, false, 0, 0}, false, 24},
      {{1, 1, 0, false, 0, 0}, false, -1},   {{2, 32, 0, false, 0, 0}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.key.mKind) << " id " << c.key.mId << " body "
                                    << c.key.mBody);
    const s32 row = mInfo->findEnemyStatRow(c.key, c.flag);
    // findEnemyStatRow gives a row, not a slot, and a negative one has no table entry, so it is
    // turned into -1 before the lookup.
    EXPECT_EQ(row < 0 ? -1 : s32(sInfoMan::enemyStatRow(row)->mSlot), c.slot);
  }
  mGameSys->mPlayMode = cGameSys::kModeVersus;
  // The same key gave slot 23 above; in versus mode it is not counted.
  EXPECT_EQ(mInfo->findEnemyStatRow({1, 2, 0, false, 0, 0}, false), -1);
  EXPECT_EQ(sInfoMan::enemyStatSlotOf(3, 16, 256), 0);
  EXPECT_EQ(sInfoMan::enemyStatSlotOf(3, 16, 1), -1);
  EXPECT_EQ(sInfoMan::enemyStatSlotOf(3, 111, 7), 34);
  EXPECT_EQ(sInfoMan::enemyStatRow(54)->mMessage, 1495);
  EXPECT_EQ(sInfoMan::enemyStatRow(55), nullptr);
}
