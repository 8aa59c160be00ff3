// Random item drop: active rows, variants, the order of the five rolls, the
// forced drops and their pause, supplies counted from inventories and lying
// items, quantities, and seeds that reach every drop mode.
#include <gtest/gtest.h>

#include <random>

#include "core/math/ZeRandom.h"
#include "tests/game/flow/manager/sItemTestSupport.h"

namespace itemtest_random {

// Rolls random drops against a small world of players and items and reads the outcome from the
// manager's public fields: the drop mode, the five random values and the drop table rows. Tests
// set difficulty, progress, stage and session first, since these choose the active rows and the
// variant, then add players and roll. Each roll rebuilds the row state that is checked afterwards.
// A forced drop starts a timer that blocks the next one, so the roll helper clears it, while the
// test of that pause calls the manager directly.
struct ItemRandom : itemtest::ItemWorld {
  // A generator state made from the seed by an independent generator.
  static void seedGenerator(u32 seed) {
    std::mt19937 gen(seed);
    const u32 w0 = gen();
    const u32 w1 = gen();
    const u32 w2 = gen();
    const u32 w3 = gen();
    // Setting the lowest bit of the last word keeps the four state words from all being zero,
    // whatever the seed yields.
    const u32 words[4] = {w0, w1, w2, w3 | 1u};
    ZeRandom::setState(words);
  }
  // Rolls once with the force timer cleared; answers the drop mode.
  u32 roll(bool rollFlag, u32* id = nullptr, s32* count = nullptr) {
    // A herb forced by an earlier roll would otherwise hold back forced drops in this one.
    items().mForceTimer = 0.0f;
    u32 outId = 0;
    s32 outCount = 0;
    items().rollDrop(&outId, &outCount, rollFlag, nullptr);
    if (id) *id = outId;
    if (count) *count = outCount;
    return items().DropMode;
  }
};

}  // namespace itemtest_random

using itemtest_random::ItemRandom;

// The progress values sit on both sides of each step: 3999 gives 7 rows and 4000 gives 8, 5999
// gives 8 and 6000 gives 12. With the session word set, stage 100 opens 18 rows even at progress
// 3000, while stage 50 stays at 12.
TEST_F(ItemRandom, ActiveRowsFollowProgressSessionAndStage) {
  struct Case {
    s32 mProgress;
    s32 mSession;
    s32 mStage;
    u32 mRows;
  } const cases[] = {
      {3000, 0, 100, 7},   {3999, 0, 100, 7},  {4000, 0, 100, 8}, {5999, 0, 100, 8}, {6000, 0, 300, 12},
      {11000, 0, 500, 12}, {3000, 1, 100, 18}, {3000, 1, 50, 12}, {8000, 0, 99, 12},
  };
  for (const Case& c : cases) {
    gameInfo().mProgress.mProgress = c.mProgress;
    gameSys().mSessionWord[0] = c.mSession;
    gameInfo().mProgress.mStage = c.mStage;
    EXPECT_EQ(items().getActiveDropCount(), c.mRows) << c.mProgress << " " << c.mSession << " " << c.mStage;
  }
}

// Offline the expected variant is twice the difficulty, plus 1 from progress 8000: difficulty 2 at
// 9000 gives 2 * 2 + 1 = 5. A set session word gives 8 whatever the rest, and difficulty 4, past
// the last one, falls back to 0.
TEST_F(ItemRandom, VariantByDifficultyProgressAndSession) {
  struct Case {
    s32 mDifficulty, mProgress, mSession;
    u32 mVariant;
  } const cases[] = {
      {0, 3000, 0, 0}, {0, 8000, 0, 1}, {1, 7999, 0, 2}, {2, 9000, 0, 5},
      {3, 1000, 0, 6}, {3, 9000, 0, 7}, {1, 9000, 1, 8}, {4, 9000, 0, 0},
  };
  for (const Case& c : cases) {
    gameInfo().mProgress.mDifficulty = c.mDifficulty;
    gameInfo().mProgress.mProgress = c.mProgress;
    gameSys().mSessionWord[0] = c.mSession;
    EXPECT_EQ(items().getVariantIndex(), c.mVariant)
        << c.mDifficulty << " " << c.mProgress << " " << c.mSession;
  }
  // Row 1 (0x202) at variant 3: 40 per drop.
  gameInfo().mProgress.mDifficulty = 1;
  // Exactly 8000 already counts as the later half, so difficulty 1 gives 1 * 2 + 1 = 3.
  gameInfo().mProgress.mProgress = 8000;
  gameSys().mSessionWord[0] = 0;
  gameInfo().mProgress.mStage = 100;
  EXPECT_EQ(items().getDropQuantity(0x202), 40);
}

TEST_F(ItemRandom, FiveRollsAreDrawnInOrder) {
  addPlayer(0);
  u32 words[4];
  ZeRandom::getState(words);
  const f32 r1 = ZeRandom::nextFloat();
  const f32 r2 = ZeRandom::nextFloat();
  const f32 r3 = ZeRandom::nextFloat();
  const f32 r4 = ZeRandom::nextFloat();
  const f32 r5 = ZeRandom::nextFloat();
  // Puts the generator back to where it was before the five draws, so the roll sees the same five
  // numbers.
  ZeRandom::setState(words);
  roll(false);
  // Difficulty 1, progress 3000, offline: variant 2, rows 0-6 weigh 93.
  EXPECT_EQ(items().RandDrop, r1);
  // The second number is scaled by the total weight of the rows, hence the tolerant comparison.
  // The other four are stored as drawn and must match exactly, whichever drop mode comes out.
  EXPECT_FLOAT_EQ(items().RandItem, 93.0f * r2);
  EXPECT_EQ(items().RandForce, r3);
  EXPECT_EQ(items().RandBlank, r4);
  EXPECT_EQ(items().RandMoney, r5);
}

TEST_F(ItemRandom, EmergencyHerbThenNoForcedDropForTheTimer) {
  addPlayer(0, 20, 100);
  setFrameSec(0.5f);
  u32 id = 0;
  s32 count = 0;
  // Called directly and not through roll(), which would clear the timer under test.
  items().rollDrop(&id, &count, false, nullptr);
  EXPECT_EQ(items().DropMode, u32(sItem::kDropHerb));
  EXPECT_EQ(id, 0x301u);
  EXPECT_EQ(items().mForceTimer, 1.0f);
  // Rolling does not run the timer down, so the player's low life must stay without effect in all
  // twenty rolls.
  for (int i = 0; i < 20; ++i) {
    items().rollDrop(&id, &count, false, nullptr);
    EXPECT_NE(items().DropMode, u32(sItem::kDropHerb));
    EXPECT_NE(items().DropMode, u32(sItem::kDropSupply));
  }
  // Only move() spends the timer, by the frame's half second: 1.0, then 0.5, then 0. The life is
  // still 20 of 100, so the next roll forces a herb again.
  items().move();
  EXPECT_EQ(items().mForceTimer, 0.5f);
  items().move();
  EXPECT_EQ(items().mForceTimer, 0.0f);
  items().rollDrop(&id, &count, false, nullptr);
  EXPECT_EQ(items().DropMode, u32(sItem::kDropHerb));
}

// The limit is a quarter of full life, included: 25 of 100 forces a herb and 26 does not.
TEST_F(ItemRandom, HerbNeedsLowLifeAndNoRecoveryCarriedOrNear) {
  struct Case {
    s32 mLife;
    u32 mCarried;  // recovery item carried, 0 none
    bool mNear;    // a 0x305 lying near player 0
    bool mHerb;
  } const cases[] = {
      {25, 0, false, true},      {26, 0, false, false}, {20, 0x301, false, false},
      {20, 0x309, false, false}, {20, 0, true, false},
  };
  for (const Case& c : cases) {
    // Empties the slots so that a recovery item carried in one case does not count in the next.
    for (uPlayer*& p : itemtest::gPlayers) p = nullptr;
    uPlayer* player = addPlayer(0, c.mLife, 100);
    if (c.mCarried) give(player, c.mCarried, 1);
    uItem* lying = nullptr;
    if (c.mNear) {
      // 0x305 lying near counts toward the herb row (0x301).
      lying = items().createById(7, 0x305, 1, 1);
      ASSERT_NE(lying, nullptr);
      lying->mPos = ZeVector3{100, 0, 0};
      lying->mDropItem.mItemSetInfo.ItemNum = 1;
      lying->setState(cUnit::kStateActive);
      // The active item joins the live list here. The roll counts lying items, so without this
      // step it would not be seen.
      items().update();
      lying->IsErase = 1;
      makeZone(lying, 0x1);
    }
    gameInfo().mProgress.mDifficulty = 1;
    roll(false);
    EXPECT_EQ(items().DropMode == sItem::kDropHerb, c.mHerb) << c.mLife << " " << std::hex << c.mCarried;
    if (c.mNear) {
      EXPECT_EQ(items().mItemDropTbl[4].mNumDrop, 1);  // 0x305 counts toward 0x301
      lying->kill();
      // Takes the killed item off the live list, so that it is not counted again.
      items().update();
    }
  }
}

TEST_F(ItemRandom, HardestDifficultyForcesNothingAndDoublesMoney) {
  // At 10 of 100 life a lower difficulty would force a herb, so its absence comes from the
  // difficulty alone.
  addPlayer(0, 10, 100);
  gameInfo().mProgress.mDifficulty = 3;
  for (int i = 0; i < 50; ++i) {
    roll(false);
    EXPECT_NE(items().DropMode, u32(sItem::kDropHerb));
    EXPECT_NE(items().DropMode, u32(sItem::kDropSupply));
  }
  // The base amount is 100, taken twice from 0.8 and three times from 0.95. This difficulty
  // doubles the result: 200, 400 and 600. Difficulty 0 below gives 300 at 0.95.
  const struct {
    f32 mRandMoney;
    s32 mNum;
  } cases[] = {{0.0f, 200}, {0.79f, 200}, {0.8f, 400}, {0.94f, 400}, {0.95f, 600}};
  for (const auto& c : cases) {
    // The quantity depends on the money value of the last roll, so it is set by hand to hit the
    // limits exactly.
    items().RandMoney = c.mRandMoney;
    EXPECT_EQ(items().getDropQuantity(0x402), c.mNum);
  }
  gameInfo().mProgress.mDifficulty = 0;
  items().RandMoney = 0.95f;
  EXPECT_EQ(items().getDropQuantity(0x402), 300);
  EXPECT_EQ(items().getDropQuantity(0xffff), 0);
}

TEST_F(ItemRandom, WeaponRowsNeedAWeaponHeldAtAFiniteLevel) {
  uPlayer* player = addPlayer(0);
  roll(false);
  EXPECT_FALSE(items().mItemDropTbl[0].mbDropEnable);  // nobody holds a handgun
  EXPECT_TRUE(items().mItemDropTbl[4].mbDropEnable);   // no weapons: always
  give(player, 0x110, 10, 14);                         // infinite level
  roll(false);
  EXPECT_FALSE(items().mItemDropTbl[0].mbDropEnable);
  give(player, 0x129, 10, 2);
  roll(false);
  EXPECT_TRUE(items().mItemDropTbl[0].mbDropEnable);
  give(player, 0x201, 5);
  // Two separate stacks of the same ammunition, 5 and 3, must add up to 8 carried out of a maximum
  // of 20.
  give(player, 0x201, 3);
  roll(false);
  EXPECT_EQ(items().mItemDropTbl[0].mNumHave, 8);
  EXPECT_FLOAT_EQ(items().mItemDropTbl[0].mHaveRatio, 8.0f / 20.0f);
}

TEST_F(ItemRandom, RequesterLimitsThePlayersToItsTeam) {
  uPlayer* a = addPlayer(0, 100, 100);
  uPlayer* b = addPlayer(1, 10, 100);  // nearly dead, other team
  a->mTeamNo = 0;
  b->mTeamNo = 1;
  items().mForceTimer = 0.0f;
  // Null outputs are allowed; the mode is read from the manager. Only player a's team counts here,
  // so b's life of 10 forces nothing until b is the requester.
  items().rollDrop(nullptr, nullptr, false, a);
  EXPECT_NE(items().DropMode, u32(sItem::kDropHerb));
  items().mForceTimer = 0.0f;
  items().rollDrop(nullptr, nullptr, false, b);
  EXPECT_EQ(items().DropMode, u32(sItem::kDropHerb));
}

TEST_F(ItemRandom, OnlineUsesAllRowsButOnlyEnabledOnesWeigh) {
  gameSys().mSessionWord[0] = 1;
  addPlayer(0);
  roll(false);
  // Variant 8; enabled rows are those without weapons: 4-7, 9-11 (8 has weapons online).
  f32 sum = 0;
  for (u32 i = 0; i < sItem::kDropRowNum; ++i)
    if (items().mItemDropTbl[i].mbDropEnable) sum += sItem::getDropTable()[i].mVariant[8].mRate;
  EXPECT_FALSE(items().mItemDropTbl[8].mbDropEnable);
  EXPECT_TRUE(items().mItemDropTbl[11].mbDropEnable);
  EXPECT_FLOAT_EQ(sum, 2 + 5 + 2 + 2 + 2 + 2 + 2);
  // The pick is a random share of the enabled weight, 17 here, so it cannot exceed it even though
  // all rows are active online.
  EXPECT_LE(items().RandItem, sum);
  // The roll flag keeps row 11 off and always picks from the table online.
  for (int i = 0; i < 30; ++i) {
    roll(true);
    EXPECT_FALSE(items().mItemDropTbl[11].mbDropEnable);
    EXPECT_EQ(items().DropMode, u32(sItem::kDropWeighted));
  }
}

// Odd seeds roll with the flag set and even seeds without, so both paths are covered.
TEST_F(ItemRandom, SeedsReachEveryDropMode) {
  uPlayer* player = addPlayer(0);
  give(player, 0x102, 10, 0);  // row 0 enabled with nothing carried: a supply need
  bool seen[6] = {};
  for (u32 seed = 1; seed <= 400; ++seed) {
    seedGenerator(seed);
    const bool rollFlag = (seed & 1) != 0;
    const u32 mode = roll(rollFlag);
    // Must be fatal, because the mode is used as an index on the next line.
    ASSERT_LT(mode, 6u);
    seen[mode] = true;
  }
  // The herb needs low life, so it gets a roll of its own after the loop.
  player->mLife = 10;
  roll(false);
  seen[items().DropMode] = true;
  for (u32 mode = 0; mode < 6; ++mode) EXPECT_TRUE(seen[mode]) << "DropMode " << mode;
}

TEST_F(ItemRandom, BlankFallbackHalvesTheAmmunition) {
  addPlayer(0);
  for (u32 seed = 1; seed <= 200; ++seed) {
    seedGenerator(seed + 1000);
    u32 id = 0;
    s32 count = 0;
    // Other modes say nothing about the fallback and are skipped. In blank mode the item is either
    // 0x201 at half its usual quantity, rounded down, or money 0x402.
    if (roll(true, &id, &count) != sItem::kDropBlank) continue;
    if (id == 0x201) {
      EXPECT_EQ(count, items().getDropQuantity(0x201) / 2);
    } else {
      EXPECT_EQ(id, 0x402u);
    }
  }
}

// With no row enabled the total weight is 0 and there is nothing to pick, so a weighted drop must
// end at money 0x402.
TEST_F(ItemRandom, NoPlayersMeansNoEnabledRows) {
  const u32 mode = roll(false);
  for (const auto& row : items().mItemDropTbl) EXPECT_FALSE(row.mbDropEnable);
  if (mode == sItem::kDropWeighted) {
    EXPECT_EQ(items().ItemId, 0x402);
  }
}

TEST_F(ItemRandom, DropTableCellsAsWrittenDown) {
  const sItem::ITEM_DROP_INFO* t = sItem::getDropTable();
  struct Cell {
    u32 mRow, mVariant;
    u32 mId;
    u16 mNum, mMax;
    f32 mRate;
  } const cells[] = {
      {0, 6, 0x201, 20, 20, 20}, {1, 1, 0x202, 40, 20, 19},   {1, 8, 0x202, 50, 30, 15},
      {2, 1, 0x203, 10, 10, 20}, {3, 8, 0x204, 8, 3, 15},     {4, 6, 0x301, 0xffff, 0, 0},
      {8, 8, 0x209, 6, 3, 5},    {9, 8, 0x10a, 0xffff, 0, 2}, {11, 7, 0x136, 0xffff, 0, 1},
      {14, 8, 0x208, 3, 0, 2},   {17, 8, 0x210, 6, 0, 2},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(t[c.mRow].mItemId, c.mId) << c.mRow;
    EXPECT_EQ(t[c.mRow].mVariant[c.mVariant].mNum, c.mNum) << c.mRow << "/" << c.mVariant;
    EXPECT_EQ(t[c.mRow].mVariant[c.mVariant].mMax, c.mMax) << c.mRow << "/" << c.mVariant;
    EXPECT_EQ(t[c.mRow].mVariant[c.mVariant].mRate, c.mRate) << c.mRow << "/" << c.mVariant;
  }
  EXPECT_EQ(t[0].mWeapon[5], 0x11f);
  // The weapon ids of a row end at the first 0: row 0 has six, in places 0 to 5.
  EXPECT_EQ(t[0].mWeapon[6], 0);
  EXPECT_EQ(t[17].mWeapon[1], 0x13b);
}
