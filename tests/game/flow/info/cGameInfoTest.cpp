// Game information record: the saved tail against an independent writer,
// restore rules and refusals, progress tables, flags, byte sets and capture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/ZeError.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/param/sParameter.h"
#include "tests/game/flow/info/InfoTestSupport.h"

namespace {

using infotest::ErrorCount;
using infotest::readTailFile;

// The values that make_info_tails.py writes into its game tail.
void fillLikeGameScript(cGameInfo& g) {
  // The order matches the tail's words: word 1 is the main player (1), word 2 the difficulty (2),
  // word 4 the chapter (3) and word 6 the stage (107). The byte offsets of the refusal cases are
  // these indices times four.
  g.mProgress = {1, 1, 2, 7, 3, 0, 107, 0, 3200, -5};
  g.mSessionPoints = 6123;
  for (u32 i = 0; i < 4; ++i) {
    for (u32 c = 0; c < 4; ++c) g.mStats[i].mCount[c] = i * 10 + c + 1;
    g.mStats[i].mTime = 12.5f * f32(i + 1);
    g.mStats[i].mValid = u8(i % 2);
  }
  // The record's commit() writes the tail from the checkpoint block, not the live one, so filling
  // this block directly makes an mPlayer.commit() unnecessary.
  auto& b = g.mPlayer.block(cPlayerInfo::kCheckpoint);
  b = cPlayerInfo::PlayerBlock();
  cPlayerInfo::Header& h = b.mHeader[1];
  h.mPresent = 1;
  h.mKind = 1;
  h.mId = 1;
  h.mVariant = 2;
  h.mLife = 800;
  h.mLifeMax = 1000;
  h.mPos[0] = 1.5f;
  h.mPos[1] = -2.0f;
  h.mPos[2] = 3.25f;
  h.mAngle[1] = 0.5f;
  h.mStateWord[0] = 4321;
  h.mStateWord[1] = 7;
  h.mDamageLevel = -1;
  cPlayerInfo::Item& e = b.mItem[1][0];
  e.mId = 0x103;
  e.mCount = 12;
  e.mValue[0] = 15;
  e.mValue[1] = 1;
  e.mValue[2] = 2;
  e.mSlotNo = 1;
  e.mEquip = 1;
  e.mLevelWord = 0x03000000;
  for (u8 i = 0; i < 8; ++i) e.mState[i] = u8(i + 1);
  e.mStateWord = 0xDEADBEEF;
  cPlayerInfo::Item& hand = b.mItem[1][1];
  hand.mId = 0x201;
  hand.mCount = 30;
  // restore() drops an item with this slot number: its id and count come back as 0, while the item
  // beside it is kept.
  hand.mSlotNo = cPlayerInfo::kSlotInHand;
  b.mItemCount[1] = 2;
  b.mWeapon[1][0] = 0x1122334455667788ull;
  b.mWeapon[1][1] = 2;
  b.mWeapon[1][2] = 3;
  b.mList[1][0] = 0x401;
  b.mList[1][53] = 1047;
  g.mStage.clear();
  g.mStage.mGameFlag[0] = 0x80000000u;
  g.mStage.mPlaceFlag[31] = 1;
  g.mStage.mObjectFlag[7] = 5;
  g.mStage.mThirdFlag[3] = 0x12345678;
  g.mStage.mByteSetA[0] = 5;
  for (u8 i = 0; i < 8; ++i) g.mStage.mByteSetB[i] = u8(i + 1);
}

// Byte offsets of the tail that the refusal cases change.
constexpr u32 kTailMainPlayer = 4, kTailDifficulty = 8, kTailChapter = 16;
// Items start at 144 + 320 = 464, with 24 items of 44 bytes for each slot, so those of slot 1
// start at 464 + 1056 = 1520. The item counts follow the items of all four slots, at 464 + 4224 =
// 4688 for slot 0 and 4692 for slot 1.
constexpr u32 kTailItemsOfSlot1 = 144 + 320 + 24 * 44, kTailCountOfSlot1 = 144 + 320 + 4 * 24 * 44 + 4;

// Stores the low byte first. The cast to u32 turns -1 into four bytes of 0xFF without shifting a
// negative number. There is no bounds check, so at + 3 must lie inside the tail.
void putTailWord(u8* tail, u32 at, s32 v) {
  for (u32 i = 0; i < 4; ++i) tail[at + i] = u8(u32(v) >> (8 * i));
}

}  // namespace

TEST(GameInfoTail, WriterMatchesTheIndependentScript) {
  const std::vector<u8> expected = readTailFile(GW_PY_GAME_TAIL);
  // readTailFile() gives an empty vector when the file can't be opened, so the size check has to
  // stop the test before the loop indexes expected.
  ASSERT_EQ(expected.size(), cGameInfo::kTailBytes);
  auto g = std::make_unique<cGameInfo>();
  fillLikeGameScript(*g);
  g->commit();
  for (u32 i = 0; i < cGameInfo::kTailBytes; ++i) ASSERT_EQ(g->getTail()[i], expected[i]) << "byte " << i;
}

TEST(GameInfoTail, RestoreReadsTheScriptsTail) {
  const std::vector<u8> bytes = readTailFile(GW_PY_GAME_TAIL);
  ASSERT_EQ(bytes.size(), cGameInfo::kTailBytes);
  auto g = std::make_unique<cGameInfo>();
  // Set before the restore so that the 0 expected below proves that restore() clears the flags,
  // and doesn't merely skip them.
  g->mStage.mGameFlag[2] = 9;
  std::memcpy(g->getTail(), bytes.data(), bytes.size());
  ASSERT_TRUE(g->restore());
  EXPECT_EQ(g->mProgress.mMainPlayer, 1);
  EXPECT_EQ(g->mProgress.mDifficulty, 2);
  EXPECT_EQ(g->mProgress.mStageEntry, 7) << "the start position";
  EXPECT_EQ(g->mSessionPoints, 6123);
  EXPECT_EQ(g->mProgress.mChapter, 3);
  EXPECT_EQ(g->mProgress.mStage, 107);
  EXPECT_EQ(g->mProgress.mProgress, 3200);
  EXPECT_EQ(g->mProgress.mPlayerWord, -5);
  EXPECT_EQ(g->mStats[3].mCount[3], 34u);
  EXPECT_FLOAT_EQ(g->mStats[2].mTime, 37.5f);
  EXPECT_EQ(g->mStats[3].mValid, 1);
  EXPECT_EQ(g->mStage.mGameFlag[2], 0u);  // the saved flags are not read back
  EXPECT_EQ(g->mStage.mPlaceFlag[31], 0u);
  for (cPlayerInfo::Block which : {cPlayerInfo::kLive, cPlayerInfo::kCheckpoint}) {
    const auto& b = g->mPlayer.block(which);
    EXPECT_EQ(b.mHeader[1].mLife, 800);  // continue flag 1 keeps the saved life
    EXPECT_FLOAT_EQ(b.mHeader[1].mPos[2], 3.25f);
    EXPECT_EQ(b.mHeader[1].mStateWord[0], 4321);
    EXPECT_EQ(b.mItem[1][0].mId, 0x103u);
    EXPECT_EQ(b.mItem[1][0].mStateWord, 0xDEADBEEFu);
    EXPECT_EQ(b.mItem[1][0].mState[7], 8);
    EXPECT_EQ(b.mItem[1][1].mId, 0u);  // the item in hand is dropped
    EXPECT_EQ(b.mItem[1][1].mCount, 0);
    EXPECT_EQ(b.mWeapon[1][0], 0x1122334455667788ull);
    EXPECT_EQ(b.mList[1][53], 1047);
  }
}

TEST(GameInfoTail, RestoreWithoutContinueTakesLifeFromThePlayerTable) {
  auto g = std::make_unique<cGameInfo>();
  fillLikeGameScript(*g);
  // With the continue flag at 0 the saved life of 800 is not used, and the weapon word comes back
  // as 0. The flag is itself part of the tail, so it has to change before commit().
  g->mProgress.mContinue = 0;
  g->commit();
  ASSERT_TRUE(g->restore());
  const auto* row = sParameter::findPlayerInfo(1, 2);
  ASSERT_NE(row, nullptr);
  const auto& live = g->mPlayer.block(cPlayerInfo::kLive);
  EXPECT_EQ(live.mHeader[1].mLife, row->mLife);
  EXPECT_EQ(live.mHeader[1].mDamageLevel, -1);
  EXPECT_EQ(live.mWeapon[1][0], 0u);
}

TEST(GameInfoTail, CommitRestoreRoundTripAndTableFix) {
  auto a = std::make_unique<cGameInfo>();
  a->mProgress.mChapter = 10;
  a->mProgress.mStage = 312;
  a->mProgress.mVariant = 0;
  a->mProgress.mProgress = 1;
  a->mProgress.mContinue = 1;
  a->addStatB(0, 5);
  // The order matters: mPlayer.commit() copies the live players to the checkpoint block, and the
  // record's commit() then writes that block into the tail.
  a->mPlayer.commit();
  a->commit();
  auto b = std::make_unique<cGameInfo>();
  std::memcpy(b->getTail(), a->getTail(), cGameInfo::kTailBytes);
  ASSERT_TRUE(b->restore());
  // Row 312/1 is the one of chapter 10: variant, start flag and progress come from it.
  EXPECT_EQ(b->mProgress.mVariant, 1);
  EXPECT_EQ(b->mProgress.mChapterStart, 1);
  EXPECT_EQ(b->mProgress.mProgress, 7340);
  EXPECT_EQ(b->mStats[0].mCount[1], 5u);
  // Writes the corrected progress into b's tail. Another restore and commit must reproduce it byte
  // for byte, since the table fix has nothing left to change.
  b->commit();
  auto c = std::make_unique<cGameInfo>();
  std::memcpy(c->getTail(), b->getTail(), cGameInfo::kTailBytes);
  ASSERT_TRUE(c->restore());
  c->commit();
  EXPECT_EQ(std::memcmp(b->getTail(), c->getTail(), cGameInfo::kTailBytes), 0);
}

TEST(GameInfoTail, RestoreSavedTakesThePlayersBackFromTheSavedBlock) {
  auto g = std::make_unique<cGameInfo>();
  cPlayerInfo::PlayerBlock& live = g->mPlayer.block(cPlayerInfo::kLive);
  live.mHeader[1].mLife = 40;
  live.mItem[1][2].mId = 0x103;
  live.mItem[1][2].mCount = 3;
  live.mList[0][5] = 1048;
  g->mPlayer.commit();  // the saved block
  g->commit();
  std::vector<u8> tail(g->getTail(), g->getTail() + cGameInfo::kTailBytes);
  // Play changes the live block, the spare block and the progress.
  live.mHeader[1].mLife = 1;
  live.mItem[1][2].mId = 0;
  live.mItem[1][2].mCount = 0;
  live.mList[0][5] = 0;
  live.mItemCount[3] = 7;
  g->mPlayer.block(cPlayerInfo::kSpare).mHeader[0].mLife = 99;
  g->mProgress.mStage = 207;
  g->restoreSaved();
  EXPECT_EQ(live.mHeader[1].mLife, 40);
  EXPECT_EQ(live.mItem[1][2].mId, 0x103u);
  EXPECT_EQ(live.mItem[1][2].mCount, 3);
  EXPECT_EQ(live.mList[0][5], 1048);
  EXPECT_EQ(live.mItemCount[3], g->mPlayer.block(cPlayerInfo::kCheckpoint).mItemCount[3]);
  EXPECT_EQ(g->mPlayer.block(cPlayerInfo::kSpare).mHeader[0].mLife, 99);
  EXPECT_EQ(g->mProgress.mStage, 207);
  // The saved block itself is the one the tail carries, and stays as it was.
  g->mProgress.mStage = 0;
  g->commit();
  EXPECT_EQ(std::memcmp(g->getTail(), tail.data(), cGameInfo::kTailBytes), 0);
}

TEST(GameInfoTail, RestoreRefusesValuesThatWouldIndexTables) {
  struct Case {
    u32 at;
    s32 value;
  };
  // Count 25 is one more than the 24 items of a slot, and chapter 16 is one past the 16 rows of
  // the chapter table. The last case changes item 23, the last of slot 1, at 1520 + 1012 + 20 =
  // 2552, which shows that the check of the items reaches the end of the slot.
  const Case cases[] = {
      {kTailDifficulty, 4},  {kTailDifficulty, -1},           {kTailChapter, 16},           {kTailChapter, -2},
      {kTailMainPlayer, 2},  {kTailCountOfSlot1, 25},          {kTailCountOfSlot1, -1},
      {kTailItemsOfSlot1 + 20, 12}, {kTailItemsOfSlot1 + 44 * 23 + 20, -2},
  };
  for (const Case& c : cases) {
    auto g = std::make_unique<cGameInfo>();
    fillLikeGameScript(*g);
    g->commit();
    // Set after commit(), so the tail holds -5 and memory holds 77. A restore that copied fields
    // before it had checked the whole tail would leave -5 here.
    g->mProgress.mPlayerWord = 77;  // a marker the refusal must keep
    putTailWord(g->getTail(), c.at, c.value);
    // Made after the commit and inside the loop, so it counts the lines of this one restore and
    // hands the error output back before the next case.
    ErrorCount errors;
    EXPECT_FALSE(g->restore()) << c.at << " " << c.value;
    EXPECT_EQ(errors.mCount, 1);
    EXPECT_EQ(g->mProgress.mPlayerWord, 77);
  }
}

TEST(GameInfoProgress, TablesAndLookups) {
  EXPECT_EQ(std::size(cGameInfo::kProgressTable), 66u);
  EXPECT_EQ(std::size(cGameInfo::kChapterStartTable), 16u);
  auto g = std::make_unique<cGameInfo>();
  struct FromProgress {
    s32 progress, chapter;
  };
  // A progress value belongs to the last chapter whose start it has reached: chapter 1 starts at
  // 1360, so 1999 is still chapter 1. Small values such as 0 and 999 fall back to chapter 0, and
  // 99999 stays at chapter 15.
  const FromProgress walks[] = {{0, 0}, {999, 0}, {1360, 1}, {1999, 1}, {5147, 6}, {7340, 10}, {11640, 15}, {99999, 15}};
  for (const FromProgress& w : walks) {
    g->mProgress.mProgress = w.progress;
    EXPECT_EQ(g->chapterFromProgress(), w.chapter) << w.progress;
  }
  g->setChapter(11);
  EXPECT_EQ(g->mProgress.mChapter, 11);
  EXPECT_EQ(g->mProgress.mStage, 304);
  EXPECT_EQ(g->mProgress.mVariant, 2);
  EXPECT_EQ(g->mProgress.mProgress, 8000);
  g->nextChapter();
  EXPECT_EQ(g->mProgress.mChapter, 12);
  EXPECT_EQ(g->mProgress.mStage, 308);
  EXPECT_EQ(g->mProgress.mChapterStart, 1);
  g->setChapter(15);
  g->mProgress.mStage = 611;
  g->nextChapter();  // past the last chapter only the progress changes
  EXPECT_EQ(g->mProgress.mProgress, 1000);
  EXPECT_EQ(g->mProgress.mChapter, 15);
  EXPECT_EQ(g->mProgress.mStage, 611);

  g->setChapter(4);
  g->setStage(50);
  EXPECT_EQ(g->mProgress.mProgress, 0);
  EXPECT_EQ(g->mProgress.mChapter, 4);
  g->setStage(450);
  EXPECT_EQ(g->mProgress.mProgress, 20000);
  g->setStage(114);  // the first row of area 114 is chapter 0
  EXPECT_EQ(g->mProgress.mChapter, 0);
  EXPECT_EQ(g->mProgress.mProgress, 1300);
  // Area 114 has rows in more than one chapter, and naming the chapter picks between them: chapter
  // 1 gives progress 1360, where setStage(114) took the first row with 1300.
  g->setChapterStage(1, 114);
  EXPECT_EQ(g->mProgress.mProgress, 1360);
  EXPECT_EQ(g->mProgress.mChapterStart, 1);
  EXPECT_EQ(cGameInfo::chapterStartRow(16).mArea, 601);
  EXPECT_EQ(cGameInfo::chapterStartRow(15).mArea, 511);
  EXPECT_EQ(cGameInfo::chapterStartRow(-1).mProgress, 1000);
}

TEST(GameInfoStage, FlagWordsAndByteSets) {
  cStageInfo s;
  EXPECT_EQ(s.getGameFlagWord(255), &s.mGameFlag[7]);
  EXPECT_EQ(s.getGameFlagWord(256), nullptr);
  EXPECT_EQ(s.getObjectFlagWord(256), nullptr);
  EXPECT_EQ(s.getThirdFlagWord(127), &s.mThirdFlag[3]);
  EXPECT_EQ(s.getThirdFlagWord(128), nullptr);
  // The place number is the first word and the flag number counts on from it: 3 + 40 / 32 = word
  // 4. Flag 256 of place 0 would give word 8, still inside the array, so its refusal shows that
  // the flag number has a limit of its own.
  EXPECT_EQ(s.getPlaceFlagWord(3, 40), &s.mPlaceFlag[4]);
  EXPECT_EQ(s.getPlaceFlagWord(31, 31), &s.mPlaceFlag[31]);
  EXPECT_EQ(s.getPlaceFlagWord(31, 32), nullptr);  // would reach the object flags
  EXPECT_EQ(s.getPlaceFlagWord(0, 256), nullptr);
  EXPECT_EQ(s.getPlaceFlagWord(32, 0), nullptr);
  EXPECT_EQ(cStageInfo::flagMask(0), 0x80000000u);
  EXPECT_EQ(cStageInfo::flagMask(33), 0x40000000u);

  s.insertA(7);
  s.insertA(7);
  s.insertA(9);
  EXPECT_EQ(s.getA(0), 7);
  EXPECT_EQ(s.getA(1), 9);
  EXPECT_EQ(s.getA(2), 0);
  EXPECT_EQ(s.getA(8), 0);
  // Removing leaves a hole and doesn't move later values up. Otherwise 9 would now be at index 0
  // and 11 would go behind it.
  s.removeA(7);
  EXPECT_FALSE(s.containsA(7));
  s.insertA(11);
  EXPECT_EQ(s.getA(0), 11);  // the first empty byte
  // The answer is the index of the value: 1 to 8 fill indices 0 to 7, a repeated 5 gives its old
  // index 4, and 8 means that the value found no room.
  for (u8 v = 1; v <= 8; ++v) EXPECT_EQ(s.insertB(v), u32(v - 1));
  EXPECT_EQ(s.insertB(5), 4u);
  EXPECT_EQ(s.insertB(99), 8u);  // full and absent
  EXPECT_FALSE(s.containsB(99));
}

TEST(GameInfoCapture, CaptureRules) {
  auto g = std::make_unique<cGameInfo>();
  auto unit = std::make_unique<cPlayerInfo::Capture>();
  // The class id packs several numbers: the top byte 0x01 matches the kind expected below, 0x03
  // the id and the low byte 0x02 the variant.
  unit->mClassId = 0x01000302;
  unit->mLife = 500;
  unit->mLifeMax = 1000;
  unit->mDamageLevel = 3;
  struct ItemCase {
    u32 id, attached;
    s32 capacity, equip;
    u32 levelWord;
    u32 expectId;
  };
  // No item has equip state 1. Items 0, 6 and 8 have state 2, but item 6 has id 0xffff and ends up
  // empty. Item 0 comes first, so it is raised to 1 and item 8 stays at 2.
  const ItemCase items[10] = {
      {0x103, 0, 10, 2, 0x85000000, 0x103},  // level bit 7 cleared
      {0x104, 0, 0, 0, 0, 0},                // capacity 0: empty
      {269, 0, 0, 0, 0, 269},                // 269 is kept at capacity 0
      {268, 320, 5, 0, 0, 293},              // 268 becomes its attached part
      {268, 335, 5, 0, 0, 315},
      {268, 999, 5, 0, 0, 268},              // an unknown part keeps 268
      {0xffff, 0, 5, 2, 0, 0},
      {0, 0, 5, 0, 0, 0},
      {0x201, 0, 30, 2, 0, 0x201},
      {0x301, 0, 1, 0, 0, 0x301},
  };
  for (u32 i = 0; i < 10; ++i) {
    unit->mItem[i].mId = items[i].id;
    unit->mItem[i].mAttachedId = items[i].attached;
    unit->mItem[i].mValue[0] = items[i].capacity;
    unit->mItem[i].mEquip = items[i].equip;
    unit->mItem[i].mLevelWord = items[i].levelWord;
  }
  unit->mbHasControl = true;
  unit->mWeapon[2] = 77;
  unit->mList[53] = 1050;
  g->mPlayer.capturePlayer(2, *unit);
  const auto& b = g->mPlayer.block(cPlayerInfo::kLive);
  const cPlayerInfo::Header& h = b.mHeader[2];
  EXPECT_EQ(h.mPresent, 1);
  EXPECT_EQ(h.mKind, 1);
  EXPECT_EQ(h.mId, 3);
  EXPECT_EQ(h.mVariant, 2);
  EXPECT_EQ(h.mLife, 500);
  EXPECT_EQ(h.mDamageLevel, 3);
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(b.mItem[2][i].mId, items[i].expectId) << i;
  EXPECT_EQ(b.mItem[2][0].mLevelWord, 0x05000000u);
  // The cases fill items 0 to 9. Slot 10 stays empty and slot 11 is given item 256, which the
  // cases never set. The count of 12 covers slots 0 to 11, empty ones included.
  EXPECT_EQ(b.mItem[2][10].mId, 0u);
  EXPECT_EQ(b.mItem[2][11].mId, 256u);
  EXPECT_EQ(b.mItem[2][0].mEquip, 1);  // no item in state 1: the first in state 2 takes it
  EXPECT_EQ(b.mItem[2][8].mEquip, 2);
  EXPECT_EQ(b.mItemCount[2], 12);
  EXPECT_EQ(b.mWeapon[2][2], 77u);
  EXPECT_EQ(b.mList[2][53], 1050);
  // No item in either state: slot 11 is equipped.
  for (auto& item : unit->mItem) item.mEquip = 0;
  g->mPlayer.capturePlayer(0, *unit);
  EXPECT_EQ(b.mItem[0][11].mEquip, 1);
  g->mPlayer.capturePlayer(4, *unit);  // no such slot: nothing happens
}

TEST(GameInfoReset, DefaultPlayersAndStatCaps) {
  auto g = std::make_unique<cGameInfo>();
  g->mProgress.mDifficulty = 3;
  g->reset();
  EXPECT_EQ(g->mProgress.mDifficulty, 1);
  const auto& live = g->mPlayer.block(cPlayerInfo::kLive);
  const auto& checkpoint = g->mPlayer.block(cPlayerInfo::kCheckpoint);
  for (u32 slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(live.mHeader[slot].mId, s32(slot));
    EXPECT_EQ(live.mHeader[slot].mDamageLevel, -1);
    EXPECT_EQ(checkpoint.mHeader[slot].mId, s32(slot));
    EXPECT_EQ(checkpoint.mItemCount[slot], live.mItemCount[slot]);
  }
  // Loadout 0 carries item 0x101 in slot 9 and 0x100 in slot 11, equipped.
  EXPECT_EQ(live.mItem[0][9].mId, 0x101u);
  EXPECT_EQ(live.mItem[0][11].mId, 0x100u);
  EXPECT_EQ(live.mItem[0][11].mEquip, 1);
  EXPECT_EQ(live.mItem[0][9].mCount,
            sParameter::getWeaponLevelParam(&sParameter::WEAPON_LEVEL_STRUCT::mBullletMax, 0x101, 0));
  EXPECT_EQ(live.mHeader[2].mPresent, 0);

  // One below the cap plus 5 would overshoot by 4, so the sum is held at the cap. The playing time
  // below is limited in the same way.
  g->addStatA(1, cGameInfo::kStatCap - 1);
  g->addStatA(1, 5);
  EXPECT_EQ(g->mStats[1].mCount[0], cGameInfo::kStatCap);
  EXPECT_EQ(g->addStatB(9, 1), 0u);
  g->addPlayerTime(0, 359999.0f);
  g->addPlayerTime(0, 10.0f);
  EXPECT_FLOAT_EQ(g->mStats[0].mTime, cGameInfo::kTimeCap);
  g->mProgress.mChapterStart = 1;
  g->clearPlayerStats(0);
  EXPECT_EQ(g->mStats[0].mValid, 1);
  EXPECT_EQ(g->mStats[0].mTime, 0.0f);
}

TEST(GameInfoNetwork, PackAndUnpack) {
  auto a = std::make_unique<cGameInfo>();
  a->mProgress = {1, 1, 3, 4, 5, 1, 201, 0, 4400, 9};
  // Index 1 is also the main player in word 1 of the progress above. This time goes into the
  // record, and a full unpack puts it into the stats of slot 3.
  a->mStats[1].mTime = 42.0f;
  a->mStats[1].mValid = 1;
  a->mStage.mThirdFlag[0] = 0xabcd;
  cGameInfo::NetworkRecord record;
  a->packForNetwork(record);
  EXPECT_FLOAT_EQ(record.mTime, 42.0f);
  auto b = std::make_unique<cGameInfo>();
  b->mProgress.mContinue = 0;
  // With true, the continue flag (word 0), the player word (word 9) and the playing time are left
  // alone, while the flag words still come across. With false, the player word and the time are
  // taken too.
  b->unpackFromNetwork(record, true);
  EXPECT_EQ(b->mProgress.mContinue, 0);  // parameters only: words 2-8
  EXPECT_EQ(b->mProgress.mPlayerWord, 0);
  EXPECT_EQ(b->mProgress.mDifficulty, 3);
  EXPECT_EQ(b->mStage.mThirdFlag[0], 0xabcdu);
  EXPECT_EQ(b->mStats[3].mTime, 0.0f);
  b->unpackFromNetwork(record, false);
  EXPECT_EQ(b->mProgress.mPlayerWord, 9);
  EXPECT_FLOAT_EQ(b->mStats[3].mTime, 42.0f);
  record.mProgress[4] = 40;  // a chapter from a peer that no table has
  // Chapter 2 differs from 5, the value of the earlier unpack, and from the bad 40, so finding 2
  // again shows that the word was left alone.
  b->mProgress.mChapter = 2;
  b->unpackFromNetwork(record, false);
  EXPECT_EQ(b->mProgress.mChapter, 2);
}
