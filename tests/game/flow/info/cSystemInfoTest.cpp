// System information record: the saved tail against an independent writer,
// load fix-up and its refusals, statistics, stock and save-time text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/ZeError.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "tests/game/flow/info/InfoTestSupport.h"

namespace {

using infotest::ErrorCount;
using infotest::readTailFile;

// The values that make_info_tails.py writes into its system tail.
void fillLikeSystemScript(cSystemInfo::Live& l) {
  // Starting from a default record matters because the byte comparison covers the whole tail,
  // including fields that are not assigned below.
  l = cSystemInfo::Live();
  const s32 time[6] = {2026, 12, 17, 6, 51, 30};
  std::copy(std::begin(time), std::end(time), l.mSaveTime);
  l.mVibrationOff = 1;
  l.mInvertY = 0;
  l.mSensitivity = 3;
  l.mControlScheme = 2;
  l.mLanguage = 1;
  const s32 slots[4] = {1, 2, 3, 4};
  std::copy(std::begin(slots), std::end(slots), l.mSlotWord);
  l.mMouseLevel = 7;
  std::copy(std::begin(cSystemInfo::kDefaultKeys), std::end(cSystemInfo::kDefaultKeys), l.mKey);
  // One key is changed on top of the defaults, so the load test can tell a saved key (77 at index
  // 5) from an untouched default (50 at index 39).
  l.mKey[5] = 77;
  l.mHighestProgress = 5200;
  l.mProgressFlags = 1;
  l.mFlagWord[0] = 3;
  l.mFlagWord[1] = 5;
  l.mFlagNext = 1;
  l.mOptionFlags = 0x10;
  l.mOptionNext = 1;
  // Bit n lives in word n / 32 under 1 << n % 32. The top bit of word 1 is therefore bit 63, and
  // 0x200 in word 2 is bit 64 + 9 = 73, the two numbers the load test asks for.
  l.mSetA[1] = 0x80000000u;
  l.mSetE[2] = 0x200;
  const s32 init[3] = {9, 9, 1};
  std::copy(std::begin(init), std::end(init), l.mInitWord);
  l.mPlaySeconds = 3600;
  l.mPlayMicros = 250000;
  l.mBalance[0] = 5000;
  l.mBalance[1] = 12;
  l.mWork[7] = -3;
  const u32 masks[4] = {0xFFFF, 1, 0, 0x8000};
  std::copy(std::begin(masks), std::end(masks), l.mClearMask);
  l.mSetI[1] = 0x3FFFFFFF;
  const u32 counts[4] = {10, 2, 3, 4};
  const f32 means[4] = {55.5f, 1.0f, 2.0f, 3.0f};
  std::copy(std::begin(counts), std::end(counts), l.mAverageCount);
  std::copy(std::begin(means), std::end(means), l.mAverage);
  l.mCounter = 42;
  cSystemInfo::WeaponRecord& w = l.mWeapon[31];
  w.mItemId = 266;
  w.mKills = 5;
  w.mShots = 150;
  w.mHits = 100;
  w.mSpecialKills = 2;
  // Three full words and four more bits make 96 + 4 = 100 hits in the ring, so the hit rate reads
  // 100 although the totals above say 100 hits in 150 shots. Position 99 is the highest that still
  // loads; 100 is refused.
  w.mRing[0] = w.mRing[1] = w.mRing[2] = 0xFFFFFFFF;
  w.mRing[3] = 0xF;
  w.mRingPos = 99;
  l.mEnemy[54] = {3, 111, 0x1234, 9, 8};
  // This row and the next two use the highest valid index in each dimension, so a wrong row size
  // or a swapped dimension would move these bytes and show up in the comparison.
  l.mChapter[3][15] = {1, 2500, 2};
  l.mVersus[3][7][9] = {1, 123456, 789, 10, 100};
  l.mSkirm[2][7][9] = {1, 999999, {7, 8}, {9, 10}};
  // Commit writes this id out unchanged, but a load clears it to 0; the list value 0x12345 below
  // fares the same. The last entries, 0x601 and 0x4FF, survive.
  l.mStock[0].mId = 0x500;
  l.mStock[0].mCount = 1;
  l.mStock[53].mId = 0x601;
  l.mStock[53].mCount = 3;
  for (u8 i = 0; i < 8; ++i) l.mStock[53].mState[i] = u8(i + 1);
  l.mList[0] = 0x401;
  l.mList[1] = 0x12345;
  l.mList[53] = 0x4FF;
}

// Byte offsets into the tail: six save-time words take 24 bytes and the 4-byte settings follow.
// Language is word 7 after them, 24 + 28 = 52, mouse level is at 92 and the first key at 108.
constexpr u32 kTailLanguage = 24 + 7 * 4, kTailMouseLevel = 24 + 17 * 4, kTailFirstKey = 24 + 21 * 4;
// The record of weapon slot 0 starts at byte 488 and its ring position lies 36 bytes in, at byte
// 524.
constexpr u32 kTailRingPosOfSlot0 = 488 + 36;

}  // namespace

// The expected bytes come from a separate script, so a layout mistake shared by commit and
// loadFixUp cannot hide here. The loop asserts rather than expects: it stops at the first wrong
// byte, since one shifted field would make the bytes after it differ too.
TEST(SystemInfoTail, WriterMatchesTheIndependentScript) {
  const std::vector<u8> expected = readTailFile(GW_PY_SYSTEM_TAIL);
  ASSERT_EQ(expected.size(), cSystemInfo::kTailBytes);
  auto s = std::make_unique<cSystemInfo>();
  fillLikeSystemScript(s->mLive);
  s->commit();
  for (u32 i = 0; i < cSystemInfo::kTailBytes; ++i) ASSERT_EQ(s->getTail()[i], expected[i]) << "byte " << i;
}

TEST(SystemInfoTail, LoadFixUpReadsTheScriptsTail) {
  const std::vector<u8> bytes = readTailFile(GW_PY_SYSTEM_TAIL);
  ASSERT_EQ(bytes.size(), cSystemInfo::kTailBytes);
  // The tail holds language 1, so the environment is set to 5 to make the replacement visible. The
  // environment is shared by the tests, so it goes back to 1 right after the load.
  sInfoMan::env().mLanguage = 5;
  auto s = std::make_unique<cSystemInfo>();
  // The bytes go straight into the tail, without a commit: loadFixUp takes the tail as its input
  // and fills the live part from it.
  std::memcpy(s->getTail(), bytes.data(), bytes.size());
  ASSERT_TRUE(s->loadFixUp());
  sInfoMan::env().mLanguage = 1;
  const cSystemInfo::Live& l = s->mLive;
  EXPECT_EQ(l.mSaveTime[0], 2026);
  EXPECT_EQ(l.mLanguage, 5);  // the current language replaces the saved one
  EXPECT_EQ(l.mMouseLevel, 7);
  EXPECT_EQ(l.mKey[5], 77);
  EXPECT_EQ(l.mKey[39], 50);
  EXPECT_TRUE(s->testBit(cSystemInfo::kSetA, 63));
  EXPECT_TRUE(s->testBit(cSystemInfo::kSetE, 73));
  EXPECT_EQ(l.mAverageCount[1], 2u);
  EXPECT_FLOAT_EQ(l.mAverage[0], 55.5f);
  EXPECT_EQ(l.mWeapon[31].mRingPos, 99);
  // The rate comes from the ring of the last 100 shots, not from the totals, which would give 100
  // / 150, about 66.
  EXPECT_EQ(s->getHitRate(31), 100u);
  EXPECT_EQ(l.mEnemy[54].mVariant, 0x1234);
  ASSERT_NE(s->getPlayerSmallEntry(3, 15), nullptr);
  EXPECT_EQ(s->getPlayerSmallEntry(3, 15)->mPoints, 2500u);
  EXPECT_EQ(s->getVersusEntry(3, 7, 9)->mFirst, 100);
  EXPECT_EQ(s->getTableEntry3D(2, 7, 9)->mByte[1], 10);
  EXPECT_EQ(l.mStock[0].mId, 0u);  // 0x500 does not survive a load
  EXPECT_EQ(l.mStock[53].mId, 0x601u);
  EXPECT_EQ(l.mStock[53].mState[7], 8);
  EXPECT_EQ(l.mList[0], 0x401u);
  EXPECT_EQ(l.mList[1], 0u);
  EXPECT_EQ(l.mList[53], 0x4FFu);
  // The fixed-up part went back into the tail.
  auto again = std::make_unique<cSystemInfo>();
  std::memcpy(again->getTail(), s->getTail(), cSystemInfo::kTailBytes);
  // The second load needs the same current language as the first. With 1 it would replace the
  // saved 5 and the tails would differ, although loading an already fixed-up tail should change
  // nothing.
  sInfoMan::env().mLanguage = 5;
  ASSERT_TRUE(again->loadFixUp());
  sInfoMan::env().mLanguage = 1;
  EXPECT_EQ(std::memcmp(&again->getTail()[0], &s->getTail()[0], cSystemInfo::kTailBytes), 0);
}

// Each case commits a valid tail and spoils a single byte of it. The values are 9 for the
// language, 10 for the mouse level, 101 for a key and 100 for a ring position. The cases at offset
// + 3 hit the top byte of a little-endian word, so a check of the low byte alone, or one that
// misses negative values, would let them through.
TEST(SystemInfoTail, LoadFixUpRefusesValuesThatWouldIndexTables) {
  struct Case {
    u32 at;
    u8 byte;
  };
  const Case cases[] = {{kTailLanguage, 9},  {kTailLanguage + 3, 0x80}, {kTailMouseLevel, 10},
                        {kTailFirstKey, 101}, {kTailFirstKey + 3, 0xff}, {kTailRingPosOfSlot0, 100}};
  for (const Case& c : cases) {
    auto s = std::make_unique<cSystemInfo>();
    s->commit();
    // Set after the commit, so live part and tail disagree. If 77 is still there afterwards, the
    // refused load has not copied the tail's counter over the live one.
    s->mLive.mCounter = 77;
    s->getTail()[c.at] = c.byte;
    ErrorCount errors;
    EXPECT_FALSE(s->loadFixUp()) << c.at;
    EXPECT_EQ(errors.mCount, 1);
    EXPECT_EQ(s->mLive.mCounter, 77u);
  }
}

TEST(SystemInfoStats, ShotsHitsAndRates) {
  auto s = std::make_unique<cSystemInfo>();
  EXPECT_EQ(s->getHitRate(3), 0u);
  // Slots end at 31. A shot or hit for slot 32 is ignored and its rate reads 0.
  s->addShot(32);
  s->addHit(32, 0);
  EXPECT_EQ(s->getHitRate(32), 0u);
  // The first 50 shots miss and the last 100 hit, so the ring holds nothing but hits. The ring
  // position read right after addShot names the shot just fired, which is why it is passed to
  // addHit.
  for (int i = 0; i < 150; ++i) {
    s->addShot(3);
    if (i >= 50) s->addHit(3, s->mLive.mWeapon[3].mRingPos);
  }
  EXPECT_EQ(s->mLive.mWeapon[3].mShots, 150u);
  EXPECT_EQ(s->getHitRate(3), 100u);
  // These 50 misses overwrite the 50 oldest hits, leaving 50 of 100.
  for (int i = 0; i < 50; ++i) s->addShot(3);  // a new shot clears its ring bit
  EXPECT_EQ(s->getHitRate(3), 50u);
  // With fewer than 100 shots the rate is taken over the shots fired: 1 of 2 gives 50, not 1.
  s->addShot(4);
  s->addShot(4);
  s->addHit(4, s->mLive.mWeapon[4].mRingPos);
  EXPECT_EQ(s->getHitRate(4), 50u);

  s->addAverage(0, 100.0f);
  EXPECT_FLOAT_EQ(s->mLive.mAverage[0], 99.9f);  // the first two means are capped
  s->addAverage(2, 100.0f);
  // Mean 2 is not capped: (100 + 50) / 2 = 75.
  s->addAverage(2, 50.0f);
  EXPECT_FLOAT_EQ(s->mLive.mAverage[2], 75.0f);
  // A count that has reached the cap stays there when another value is added.
  s->mLive.mAverageCount[3] = cSystemInfo::kCounterCap;
  s->addAverage(3, 1.0f);
  EXPECT_EQ(s->mLive.mAverageCount[3], cSystemInfo::kCounterCap);

  // 1.75 + 0.5 seconds carries over: 750000 + 500000 microseconds become one more second and
  // 250000 left. Both inputs are exact in binary, so the result can be compared without a
  // tolerance.
  s->addPlayTime(1.75f);
  s->addPlayTime(0.5f);
  EXPECT_EQ(s->mLive.mPlaySeconds, 2u);
  EXPECT_EQ(s->mLive.mPlayMicros, 250000u);
  s->addBalance(0, cSystemInfo::kCounterCap);
  // Balances stop at both ends: adding 1 at the cap keeps the cap, and taking 5 from 0 leaves 0
  // instead of wrapping the unsigned value.
  s->addBalance(0, 1);
  EXPECT_EQ(s->mLive.mBalance[0], cSystemInfo::kCounterCap);
  s->subBalance(1, 5);
  EXPECT_EQ(s->mLive.mBalance[1], 0u);
}

TEST(SystemInfoStats, BitSetsAndChapterMasks) {
  auto s = std::make_unique<cSystemInfo>();
  struct Case {
    cSystemInfo::BitSet set;
    u32 bit;
    bool stored;
  };
  // Bits on both sides of a set's end: set A holds 64 bits, set E 96, and bit 29 is still inside
  // set I. A bit past the end, or kSetNum in place of a set, is not stored and reads as false.
  const Case cases[] = {{cSystemInfo::kSetA, 63, true}, {cSystemInfo::kSetA, 64, false}, {cSystemInfo::kSetE, 95, true},
                        {cSystemInfo::kSetE, 96, false}, {cSystemInfo::kSetI, 29, true}, {cSystemInfo::kSetNum, 0, false}};
  for (const Case& c : cases) {
    s->setBit(c.set, c.bit);
    EXPECT_EQ(s->testBit(c.set, c.bit), c.stored) << c.set << " " << c.bit;
  }
  EXPECT_EQ(s->mLive.mSetA[1], 0x80000000u);  // bit n under 1 << n % 32
  s->clearBit(cSystemInfo::kSetA, 63);          // set A is set-only
  EXPECT_TRUE(s->testBit(cSystemInfo::kSetA, 63));
  s->setBit(cSystemInfo::kSetD, 3);
  s->clearBit(cSystemInfo::kSetD, 3);
  EXPECT_FALSE(s->testBit(cSystemInfo::kSetD, 3));

  EXPECT_FALSE(s->isAllChaptersCleared());
  EXPECT_EQ(s->maxPlayerValue(), -1);
  // Chapters 0 to 14 are cleared on difficulty 1 and chapter 15 on 3. No single mask is full, but
  // together they give 0xFFFF, and that counts as all chapters cleared.
  s->mLive.mClearMask[1] = 0x7fff;
  s->mLive.mClearMask[3] = 0x8000;
  EXPECT_TRUE(s->isAllChaptersCleared());
  EXPECT_EQ(s->getHighestDifficulty(15), 3);
  EXPECT_EQ(s->getHighestDifficulty(0), 1);
  EXPECT_EQ(s->maxPlayerValue(), 3);
  EXPECT_FALSE(s->isChapterCleared(16, 1));
  // Table lookups answer null for an index one past the end in any dimension tested here, so
  // callers must check before they dereference.
  EXPECT_EQ(s->getPlayerSmallEntry(4, 0), nullptr);
  EXPECT_EQ(s->getPlayerSmallEntry(0, 16), nullptr);
  EXPECT_EQ(s->getTableEntry3D(3, 0, 0), nullptr);
  EXPECT_EQ(s->getVersusEntry(0, 8, 0), nullptr);
  EXPECT_EQ(s->getVersusEntry(0, 0, 10), nullptr);
}

TEST(SystemInfoStock, CapsAndPlacement) {
  struct CapCase {
    u32 id, cap;
  };
  // The ids sit next to the points where the cap changes, such as 264, 265, 266 or 512, 513 and
  // 1150, 1151, to catch a range that is off by one.
  const CapCase caps[] = {{262, 999}, {264, 999}, {265, 1}, {266, 999}, {310, 999}, {315, 1}, {318, 999},
                          {512, 1},   {513, 999}, {1150, 999}, {1151, 1}, {258, 1}};
  for (const CapCase& c : caps) EXPECT_EQ(cSystemInfo::stockCap(c.id), c.cap) << c.id;

  auto s = std::make_unique<cSystemInfo>();
  cSystemInfo::StockItem none{0, 1, {}};
  cSystemInfo::StockItem fixed{256, 1, {}};
  // Ids 0 and 256 are refused because of the id itself: entry 0 is still free at this point.
  EXPECT_FALSE(s->addToItemStock(none, true));
  EXPECT_FALSE(s->addToItemStock(fixed, true));

  // Capped at 1: all five go into one free entry.
  for (u32 n = 1; n < cSystemInfo::kStockNum; ++n) s->mLive.mStock[n].mId = 0x301;
  cSystemInfo::StockItem five{0x102, 5, {1}};
  EXPECT_TRUE(s->addToItemStock(five, true));
  EXPECT_EQ(s->mLive.mStock[0].mId, 0x102u);
  EXPECT_EQ(s->mLive.mStock[0].mCount, 5u);
  EXPECT_EQ(five.mCount, 0u);
  EXPECT_FALSE(s->hasFreeStockEntry());
  // Full, no entry of the id: fails and the item keeps its count.
  cSystemInfo::StockItem other{0x105, 2, {}};
  EXPECT_FALSE(s->addToItemStock(other, true));
  EXPECT_EQ(other.mCount, 2u);
  // Stackable: fills entries of the id first, each to 999; without apply
  // nothing changes.
  s->mLive.mStock[5] = {600, 998, {}};
  s->mLive.mStock[9] = {600, 990, {}};
  // Entry 5 has room for 1 and entry 9 for 9, so 10 of the 20 are placed. With no free entry left,
  // the other 10 stay in the item, and the call still returns true.
  cSystemInfo::StockItem stack{600, 20, {}};
  EXPECT_TRUE(s->addToItemStock(stack, false));  // partly placed counts as success
  EXPECT_EQ(s->mLive.mStock[5].mCount, 998u);
  EXPECT_EQ(stack.mCount, 20u);
  EXPECT_TRUE(s->addToItemStock(stack, true));
  EXPECT_EQ(s->mLive.mStock[5].mCount, 999u);
  EXPECT_EQ(s->mLive.mStock[9].mCount, 999u);
  EXPECT_EQ(stack.mCount, 10u);
  s->setStockEntry(9, 0);
  EXPECT_TRUE(s->hasFreeStockEntry());
  s->setStockEntry(54, 0);
  // Entry 5 is already full at 999, so the remaining 10 open a new pile in entry 9, freed just
  // above.
  EXPECT_TRUE(s->addToItemStock(stack, true));
  EXPECT_EQ(s->mLive.mStock[9].mId, 600u);
  EXPECT_EQ(s->mLive.mStock[9].mCount, 10u);
}

TEST(SystemInfoReset, ProgressResetInitialValues) {
  auto s = std::make_unique<cSystemInfo>();
  s->mLive.mHighestProgress = 9000;
  s->mLive.mWeapon[3].mKills = 4;
  s->mLive.mList[3] = 0x401;
  s->resetProgress();
  const cSystemInfo::Live& l = s->mLive;
  EXPECT_EQ(l.mHighestProgress, 0);
  EXPECT_EQ(l.mWeapon[3].mKills, 0u);
  EXPECT_EQ(l.mList[3], 0u);
  // A reset does not leave the stock empty: the first two entries get starting items.
  EXPECT_EQ(l.mStock[0].mId, 258u);
  EXPECT_EQ(l.mStock[1].mId, 772u);
  EXPECT_EQ(l.mFlagWord[0] & 1, 1u);
  EXPECT_EQ(l.mOptionNext & 1, 1u);
  // The bit sets are seeded too, with bits 0 and 30 in sets C and D and bits 9 and 10 in sets E
  // and F, so code that runs after a reset must not expect them to be zero.
  for (auto set : {cSystemInfo::kSetC, cSystemInfo::kSetD}) {
    EXPECT_TRUE(s->testBit(set, 0));
    EXPECT_TRUE(s->testBit(set, 30));
  }
  for (auto set : {cSystemInfo::kSetE, cSystemInfo::kSetF}) {
    EXPECT_TRUE(s->testBit(set, 9));
    EXPECT_TRUE(s->testBit(set, 10));
  }
  EXPECT_EQ(l.mInitWord[0], 9);
  EXPECT_EQ(l.mInitWord[2], 1);
}

TEST(SystemInfoTime, SaveTimeTextByLanguage) {
  auto s = std::make_unique<cSystemInfo>();
  // One-digit month, day, hour and minute show the zero padding. The 59 seconds are dropped, not
  // rounded up to 09:06.
  s->stampSaveTime(2026, 3, 7, 9, 5, 59);
  struct Case {
    s32 language;
    const char* text;
  };
  const Case cases[] = {{0, "2026/03/07 09:05"}, {1, "03/07/2026 09:05"}, {2, "07/03/2026 09:05"},
                        {8, "07/03/2026 09:05"}, {9, nullptr},         {-1, nullptr}};
  for (const Case& c : cases) {
    s->mLive.mLanguage = c.language;
    // The buffer is filled beforehand to show that a language outside 0 to 8 leaves it alone.
    char buffer[32] = "unchanged";
    const bool written = s->formatSaveTime(buffer, sizeof(buffer));
    EXPECT_EQ(written, c.text != nullptr) << c.language;
    EXPECT_STREQ(buffer, c.text ? c.text : "unchanged") << c.language;
  }
  s->mLive.mLanguage = 0;
  // The text has 16 characters and needs 17 bytes with its terminator.
  char small[8];
  EXPECT_FALSE(s->formatSaveTime(small, sizeof(small)));  // cut, reported as not written
}

// The saved copy is what commit last wrote: any live word or play setting
// changed since then, and nothing else, counts as a change.
// The score-attack and versus menus' words ride in the saved tail: the two
// character words are its words 92 and 93 (bytes 368 and 372, after the
// save time, the settings, the keys, the flag words and the bit sets), the
// stage and played-mode words its words 99 and 100 (bytes 396 and 400,
// past the play time and the balances), little-endian.
TEST(SystemInfoTail, TheMenusUnlockWordsAreSaved) {
  auto s = std::make_unique<cSystemInfo>();
  // Both low bytes differ from zero and from the second byte, so a swapped byte order or swapped
  // words would show.
  s->skirmCharaWord() = 0x0249;
  s->versusCharaWord() = 0x0389;
  s->skirmStageWord() = 0x83;
  s->playedModeWord() = 0x2;
  s->commit();
  const u8* tail = s->getTail();
  const u8 expected[4][4] = {{0x49, 0x02, 0, 0}, {0x89, 0x03, 0, 0}, {0x83, 0, 0, 0}, {0x02, 0, 0, 0}};
  const u32 offsets[4] = {368, 372, 396, 400};
  for (u32 k = 0; k < 4; ++k)
    for (u32 b = 0; b < 4; ++b) EXPECT_EQ(tail[offsets[k] + b], expected[k][b]) << offsets[k] + b;
  s->resetProgress();
  EXPECT_EQ(s->skirmCharaWord(), 9u) << "characters 0 and 3";
  EXPECT_EQ(s->skirmStageWord(), 0u);
}

// The menus' unlock byte is the progress flag word's low byte, at tail
// byte 272: a save written with the score-attack bit opens the mode.
TEST(SystemInfoTail, TheUnlockByteComesBackFromASave) {
  auto saved = std::make_unique<cSystemInfo>();
  saved->mLive.mProgressFlags = 0x17;
  saved->commit();
  EXPECT_EQ(saved->getTail()[272], 0x17);
  auto loaded = std::make_unique<cSystemInfo>();
  // The commit gives loadFixUp a complete valid tail; without it the load would be judged on more
  // than the one byte changed below.
  loaded->commit();
  loaded->getTail()[272] = 0x04;
  ASSERT_TRUE(loaded->loadFixUp());
  EXPECT_EQ(loaded->mLive.mProgressFlags, 0x04u);
}

TEST(SystemInfoTail, ChangedSinceTheLastCommit) {
  auto info = std::make_unique<cSystemInfo>();
  EXPECT_TRUE(info->isChanged()) << "a new record has never been saved";
  info->commit();
  EXPECT_FALSE(info->isChanged());
  // The first two cases change the live part, the other six change settings that lie outside
  // mLive, so isChanged has to compare both. The loop commits after each case, so a failure
  // belongs to the case named in the trace.
  const struct {
    const char* name;
    void (*change)(cSystemInfo&);
  } cases[] = {
      {"a live word", [](cSystemInfo& s) { s.mLive.mSensitivity = 4; }},
      {"a stock entry", [](cSystemInfo& s) { s.mLive.mStock[53].mCount = 2; }},
      {"an outfit", [](cSystemInfo& s) { s.mPlayerOutfitChoice[1] = 3; }},
      {"the four-way choice", [](cSystemInfo& s) { s.mFourWayChoice = 2; }},
      {"the weapon switch", [](cSystemInfo& s) { s.mWeaponSwitch = 1; }},
      {"the weapon mask", [](cSystemInfo& s) { s.mWeaponUnlockMask = 1u << 18; }},
      {"an outfit unlock", [](cSystemInfo& s) { s.mOutfitUnlock[0] = 3; }},
      {"the four-way unlock", [](cSystemInfo& s) { s.mFourWayUnlock = 9; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*info);
    EXPECT_TRUE(info->isChanged());
    info->commit();
    EXPECT_FALSE(info->isChanged());
  }
  // A value written back to what was saved is no change.
  info->mLive.mMouseLevel = 7;
  // 4 is the level this record has held since it was made, and 2 is the choice committed by the
  // loop. isChanged compares values, so passing through 7 and 0 leaves no mark.
  info->mLive.mMouseLevel = 4;
  info->mFourWayChoice = 0;
  info->mFourWayChoice = 2;
  EXPECT_FALSE(info->isChanged());
}
