// The exchange screen: its catalogue against a second transcription, the
// conditions and the standing they read, the owned flags by code range, the
// list building and what it marks in the records, buying, the cursor over
// eight lines and the new marks it clears.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdShop00.h"
#include "resource/sResource.h"
#include "game/interface/base/cSprite.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using screenTest::kCancel;
using screenTest::kDecide;
using Standing = uIdShop00::Standing;

// Rows count from 0 in kExchange: six costume rows 0x1000-0x1005, three rows 0x1100-0x1102, then
// 0x1400 at row 9. The 46 rows up to 0x142D end at 54, so 0x1200 lies at 55.
constexpr u32 kFirstFigureRow = 9, kFirstWeaponRow = 55;

// Each test starts from an empty progress record, with no items in any inventory or in the stock,
// so a row is offered only through what the test itself sets. Screens are made by open() and
// driven one frame at a time by step().
class Exchange : public screenTest::ScreenWorld {
protected:
  gametest::ModelRoot mRoot;
  void SetUp() override {
    ScreenWorld::SetUp();
    // The layout files have to be on disk, and the resource root has to point at them, before a
    // screen runs its init(). A fatal failure here makes GoogleTest skip the test body.
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    setMaps({{0, 1}, {22, 11}, {23, 3}});
    sys().resetProgress();
    // Nothing held: no weapon lies fully upgraded.
    for (auto& items : sInfoMan::get()->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mItem)
      for (cPlayerInfo::Item& entry : items) entry = cPlayerInfo::Item{};
    // The stock is emptied along with the inventories because a fully upgraded weapon would meet
    // the conditions of the 0x12xx rows.
    for (cSystemInfo::StockEntry& entry : live().mStock) entry = cSystemInfo::StockEntry{};
  }
  cSystemInfo& sys() { return sInfoMan::get()->getLiveSystemInfo(); }
  cSystemInfo::Live& live() { return sys().mLive; }
  // Only constructs and initialises the screen. Tests that inspect rows without stepping it call
  // buildList() themselves; the others reach the list through browse().
  std::unique_ptr<uIdShop00> open() {
    auto screen = std::make_unique<uIdShop00>();
    screen->init();
    return screen;
  }
  // Runs exactly one frame. trg holds the buttons pressed in it, rep the repeating directions of
  // the active pad. Every pad's repeat word is zeroed first, so a direction given to one step does
  // not carry on into the next.
  void step(uIdShop00& s, u32 trg = 0, u32 rep = 0) {
    input(trg);
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[mpPad->getActivePad()] = rep;
    s.move();
  }
  // Frames until the routine is reached (the 0.25 s timers run out).
  void stepTo(uIdShop00& s, u8 routine) {
    // The bound of 20 idle frames keeps a screen that never gets there from hanging the test. The
    // assertion after it leaves only this helper on failure, not the calling test.
    for (s32 n = 0; n < 20 && s.getRoutine() != routine; ++n) step(s);
    ASSERT_EQ(s.getRoutine(), routine);
  }
  // Brings a freshly opened screen to its list in eleven idle frames, then drops the sounds made
  // so far, so that the next takeSe() answers for the test's own step alone.
  void browse(uIdShop00& s) {
    step(s);
    for (s32 n = 0; n < 10; ++n) step(s);  // the opening timer
    takeSe();
  }
  // last is inclusive, and bits are added to the mask rather than replacing it: clearChapters(7,
  // 0) sets 0xFF in the mask of difficulty 0.
  void clearChapters(s32 last, s32 difficulty) {
    for (s32 c = 0; c <= last; ++c) live().mClearMask[difficulty] |= 1u << c;
  }
  // Writes difficulty 0 only. The leading 1 makes the rank count: an entry of {0, 0, 0} reads as a
  // chapter without a rank, not as grade 0.
  void rankAll(u32 grade) {
    for (s32 c = 0; c < 16; ++c) live().mChapter[0][c] = {1, 0, grade};
  }
};

// The catalogue as a second transcription, code:price:condition:needed.
constexpr const char* kCatalogueText =
    "0x1000:0:-3:0; 0x1002:0:-3:0; 0x1001:0:-3:25; 0x1003:0:-3:30; 0x1004:0:-3:0; 0x1005:0:-3:0; "
    "0x1100:0:-3:0; 0x1101:0:-4:0; 0x1102:0:-5:0; 0x1400:0:-1:0; 0x1401:0:-1:0; 0x1402:500:7:10; "
    "0x1403:500:12:10; 0x1404:500:12:10; 0x1405:500:12:10; 0x1406:500:4:10; 0x1407:500:15:10; "
    "0x1408:500:1:5; 0x1409:500:4:5; 0x140A:500:1:5; 0x140B:500:1:5; 0x140C:500:1:0; 0x140D:500:4:0; "
    "0x140E:500:4:0; 0x140F:500:1:0; 0x1410:500:4:5; 0x1411:500:1:5; 0x1412:500:7:0; 0x1413:500:9:0; "
    "0x1414:500:7:0; 0x1415:500:9:10; 0x1416:500:12:0; 0x1417:500:12:0; 0x1418:500:15:5; "
    "0x1419:500:15:5; 0x141A:500:1:5; 0x141B:500:1:10; 0x141C:500:4:10; 0x141D:500:15:10; "
    "0x141E:500:4:5; 0x141F:500:12:10; 0x1420:500:12:5; 0x1421:500:9:0; 0x1422:500:9:0; "
    "0x1423:500:9:5; 0x1424:500:7:5; 0x1425:500:15:30; 0x1426:500:12:10; 0x1427:500:4:10; "
    "0x1428:500:4:10; 0x1429:500:7:5; 0x142A:500:-3:25; 0x142B:500:-3:30; 0x142C:500:-6:0; "
    "0x142D:500:-7:0; 0x1200:6000:-2:0; 0x1201:10000:-2:0; 0x1202:10000:-2:0; 0x1203:20000:-2:0; "
    "0x1204:8000:-2:0; 0x1205:12000:-2:0; 0x1206:12000:-2:0; 0x1207:20000:-2:0; 0x1208:6000:-2:0; "
    "0x1209:15000:-2:0; 0x120A:10000:-2:0; 0x120B:15000:-2:0; 0x120C:15000:-2:0; 0x120D:15000:-2:0; "
    "0x120E:15000:-2:0; 0x120F:15000:-2:0; 0x1210:15000:-2:0; 0x1211:20000:-2:0";

// getline splits at each semicolon and also returns the last item, which has none after it. The
// blank at the start of the sscanf format skips the space between items, and %x accepts the 0x
// prefix.
TEST(ExchangeCatalogue, MatchesASecondTranscriptionRowByRow) {
  std::stringstream text(kCatalogueText);
  std::string item;
  u32 i = 0;
  while (std::getline(text, item, ';')) {
    unsigned code = 0;
    int price = 0, condition = 0, needed = 0;
    ASSERT_EQ(std::sscanf(item.c_str(), " %x:%d:%d:%d", &code, &price, &condition, &needed), 4) << item;
    // Stops before kExchange is read past its end when the text has more rows than the table.
    ASSERT_LT(i, uIdShop00::kExchangeRows);
    const uIdShop00::ExchangeRow& row = uIdShop00::kExchange[i];
    EXPECT_EQ(row.mCode, code) << "row " << i;
    EXPECT_EQ(row.mKind, 8) << "row " << i;
    EXPECT_EQ(row.mPrice, u32(price)) << "row " << i;
    EXPECT_EQ(row.mCondition, condition) << "row " << i;
    EXPECT_EQ(row.mNeed, needed) << "row " << i;
    ++i;
  }
  // The loop only proves that the text's rows match, so a table with extra rows at its end is
  // caught here.
  EXPECT_EQ(i, uIdShop00::kExchangeRows);
}

TEST(ExchangeConditions, OfferByChaptersLevelsRanksWeaponsAndCollection) {
  // Chapters 0-4 cleared, every chapter on normal or better, ranks A at worst.
  Standing all;
  all.mClearedChapters = 0xFFFF;
  all.mClearLevel = 1;
  all.mRankLevel = 1;
  all.mCollection = 10;
  // Bit n of the mask stands for code 0x1200 + n. Bit 3 therefore offers 0x1203 below, while
  // 0x1204 stays refused under the same standing.
  all.mMaxedWeapons = 1u << 3;
  Standing some;
  // The clear and rank levels keep their defaults here, which is why conditions -3 and -6 refuse
  // this standing.
  some.mClearedChapters = 0x1F;
  some.mCollection = 10;
  Standing gap;  // chapter 2 missing
  // 0x1B is binary 11011. Condition 1 is offered and condition 2 is not, although chapters 3 and 4
  // are cleared: a condition from 0 up asks for that very chapter, not for the furthest one
  // reached.
  gap.mClearedChapters = 0x1B;
  gap.mCollection = 30;
  const struct {
    const Standing* standing;
    // From 0 up this is a chapter number. The negative values choose other rules: -1 asks only for
    // the collection, -2 for the weapon of the code, -3 to -5 for a clear level, -6 and -7 for a
    // rank level. A value without a rule, such as -8, is never offered.
    s8 condition;
    u16 code;
    // The collection must reach this number, and equality is enough: with 10 collected a need of
    // 10 is offered and 11 is refused.
    u8 need;
    bool offered;
  } cases[] = {
      {&some, 4, 0x1400, 0, true},         {&some, 5, 0x1400, 0, false},   {&gap, 1, 0x1400, 0, true},
      {&gap, 2, 0x1400, 0, false},         {&some, -1, 0x1400, 0, true},   {&some, -1, 0x1400, 11, false},
      {&all, -1, 0x1400, 10, true},        {&all, -2, 0x1203, 0, true},    {&all, -2, 0x1204, 0, false},
      {&some, -3, 0x1000, 0, false},       {&all, -3, 0x1000, 0, true},    {&all, -4, 0x1101, 0, true},
      {&all, -5, 0x1102, 0, false},        {&all, -6, 0x142C, 0, true},    {&all, -7, 0x142D, 0, false},
      {&some, -6, 0x142C, 0, false},       {&all, 15, 0x1407, 10, true},   {&all, -8, 0x1400, 0, false},
  };
  for (const auto& c : cases) {
    const uIdShop00::ExchangeRow row{c.code, 8, 0, c.condition, c.need};
    // The condition is widened to s32 for the message because an s8 would print as a character.
    EXPECT_EQ(uIdShop00::isRowOffered(row, *c.standing), c.offered)
        << "condition " << s32(c.condition) << " code " << std::hex << c.code;
  }
  // The two rows that the standing above just missed: -5 wants clear level 2 where it had 1, and
  // -7 wants rank level 0 where it had 1. Lower rank levels are better, higher clear levels are
  // better. No chapter bits are set here, so the levels alone decide.
  Standing s;
  s.mClearLevel = 2;
  s.mRankLevel = 0;
  EXPECT_TRUE(uIdShop00::isRowOffered({0x1102, 8, 0, -5, 0}, s));
  EXPECT_TRUE(uIdShop00::isRowOffered({0x142D, 8, 0, -7, 0}, s));
}

// Both levels are found in two stages: the best result of each chapter over the difficulties, then
// the weakest of those over the sixteen chapters. One poor chapter holds the whole level down.
TEST_F(Exchange, StandingTakesTheWeakestChapter) {
  // -1 is the level of a record in which not every chapter is cleared, and it keeps apart from
  // difficulty 0.
  EXPECT_EQ(uIdShop00::readStanding(sys(), nullptr).mClearLevel, -1);
  clearChapters(15, 3);
  // Fifteen chapters stay cleared on difficulty 3 and chapter 7 drops to difficulty 1, so the
  // expected level is 1. The mask of cleared chapters still comes out full, since it joins the
  // difficulties.
  live().mClearMask[3] &= ~(1u << 7);
  live().mClearMask[1] |= 1u << 7;  // chapter 7 only on normal
  rankAll(0);
  // Chapter 5 already has grade 0 on difficulty 0, and its best grade is the one that counts.
  live().mChapter[2][5] = {1, 0, 2};   // a worse rank elsewhere does not count
  live().mChapter[0][9] = {1, 0, 3};   // chapter 9's best is C ...
  live().mChapter[3][9] = {1, 0, 1};   // ... until A on another difficulty
  // Flags 0, 4 and 29 are counted and 30 is not, which gives the collection of 3 expected below.
  for (u32 n : {0u, 4u, 29u, 30u}) sys().setBit(cSystemInfo::kSetI, n);  // 30 lies beyond the 30 flags
  const Standing s = uIdShop00::readStanding(sys(), nullptr);
  EXPECT_EQ(s.mClearedChapters, 0xFFFFu);
  EXPECT_EQ(s.mClearLevel, 1);
  EXPECT_EQ(s.mRankLevel, 1);
  EXPECT_EQ(s.mCollection, 3);
  // Chapter 12 was ranked on difficulty 0 only, so this takes away its single rank. One unranked
  // chapter is enough to turn the whole rank level to -1.
  live().mChapter[0][12] = {0, 0, 0};
  EXPECT_EQ(uIdShop00::readStanding(sys(), nullptr).mRankLevel, -1) << "a chapter without a rank";
}

// The high byte of a code chooses the word or bit set and the low byte the bit. The offset differs
// by range: 0x1100 takes bit 1, 0x1205 takes bit 5.
TEST_F(Exchange, OwnedFlagsLandInTheirRangesWords) {
  const struct {
    u16 code;
    // A pointer to member lets each row name the word of the live record it expects to change.
    u32 cSystemInfo::Live::*word;
    u32 bits;
  } words[] = {{0x1100, &cSystemInfo::Live::mFlagNext, 0x2},
               {0x1101, &cSystemInfo::Live::mFlagNext, 0x4},
               {0x1205, &cSystemInfo::Live::mOptionFlags, 0x20}};
  for (const auto& w : words) {
    sys().resetProgress();
    const u32 before = live().*w.word;
    uIdShop00::setOwned(sys(), w.code);
    EXPECT_TRUE(uIdShop00::isOwned(sys(), w.code)) << std::hex << w.code;
    // The word need not be zero after the reset, so the comparison by exclusive or shows exactly
    // the bits that changed.
    EXPECT_EQ(live().*w.word ^ before, w.bits) << std::hex << w.code;
  }
  // The six costumes are spread over two words and do not alternate evenly: 0x1000, 0x1001 and
  // 0x1004 take bits 1, 2 and 3 of word 0, and 0x1002, 0x1003 and 0x1005 the same bits of word 1.
  const struct {
    u16 code;
    u32 word0, word1;
  } costumes[] = {{0x1000, 0x2, 0}, {0x1001, 0x4, 0}, {0x1002, 0, 0x2}, {0x1003, 0, 0x4}, {0x1004, 0x8, 0}, {0x1005, 0, 0x8}};
  for (const auto& c : costumes) {
    live().mFlagWord[0] = live().mFlagWord[1] = 0;
    uIdShop00::setOwned(sys(), c.code);
    EXPECT_EQ(live().mFlagWord[0], c.word0) << std::hex << c.code;
    EXPECT_EQ(live().mFlagWord[1], c.word1) << std::hex << c.code;
  }
  // The low byte is the bit number as it stands: 0x142D gives 0x2D, which is 45.
  const struct {
    u16 code;
    cSystemInfo::BitSet set;
    u32 bit;
  } sets[] = {{0x1400, cSystemInfo::kSetA, 0}, {0x142D, cSystemInfo::kSetA, 45}, {0x1504, cSystemInfo::kSetB, 4}};
  for (const auto& c : sets) {
    uIdShop00::setOwned(sys(), c.code);
    EXPECT_TRUE(sys().testBit(c.set, c.bit)) << std::hex << c.code;
  }
  // Codes without a flag are never owned and change nothing.
  const cSystemInfo::Live before = live();
  // 0x1006 comes directly after the last costume and 0x1120 lies beyond the codes of its range, so
  // both probe the edge of a range that does have flags.
  for (u16 code : {0x1006, 0x1300, 0x1600, 0x1120}) {
    uIdShop00::setOwned(sys(), code);
    EXPECT_FALSE(uIdShop00::isOwned(sys(), code)) << std::hex << code;
  }
  EXPECT_EQ(live().mFlagWord[0], before.mFlagWord[0]);
  EXPECT_EQ(live().mFlagNext, before.mFlagNext);
}

// Rows 9 and 10 are 0x1400 and 0x1401, the only ones with condition -1 and a need of 0. The other
// rows want a chapter, a level, a weapon or a rank that an empty record lacks.
TEST_F(Exchange, AFreshSaveIsOfferedTheTwoFreeFigures) {
  auto screen = open();
  screen->buildList();
  ASSERT_EQ(screen->mCount, 73);
  for (s32 i = 0; i < screen->mCount; ++i) {
    const uIdShop00::Row& row = screen->mRows[i];
    const bool free = i == 9 || i == 10;
    EXPECT_EQ(row.mState, free ? uIdShop00::kStateNew : uIdShop00::kStateLocked) << "row " << i;
    // Purchasable means not yet owned, so locked rows have it too. mState is what tells whether a
    // row is on offer.
    EXPECT_EQ(row.mPurchasable, 1) << "row " << i;
    EXPECT_EQ(sys().testBit(uIdShop00::kOfferedSet, u32(i)), free) << "row " << i;
  }
  EXPECT_EQ(screen->mChange, 0) << "the records start with the free figures offered";
  EXPECT_EQ(screen->mRows[9].mState, uIdShop00::kStateNew) << "still new until the cursor passes it";
}

// Four outcomes are built side by side: owned (row 6), a need not met (row 11), newly offered (row
// 17), and a weapon row whose offered flag is set while its weapon is not fully upgraded (row 55).
// Row 56 has no such flag and stays locked instead of reading as not yet.
TEST_F(Exchange, TheListMarksOwnedRowsAndHoldsBackWeaponsAndUnmetNeeds) {
  clearChapters(7, 0);  // rows of chapters up to 7
  for (u32 n = 0; n < 9; ++n) sys().setBit(cSystemInfo::kSetI, n);
  uIdShop00::setOwned(sys(), 0x1100);  // owned, its condition unmet
  sys().setBit(uIdShop00::kOfferedSet, kFirstWeaponRow);  // a weapon row offered early
  auto screen = open();
  screen->buildList();
  const uIdShop00::Row* rows = screen->mRows;
  EXPECT_EQ(rows[6].mState, uIdShop00::kStateNormal) << "owned, never offered: offered without a new mark";
  EXPECT_EQ(rows[6].mPurchasable, 0);
  EXPECT_FALSE(sys().testBit(uIdShop00::kRowNewSet, 6));
  EXPECT_EQ(rows[11].mState, uIdShop00::kStateLocked) << "0x1402: chapter 7 cleared, 9 of 10 collected";
  EXPECT_EQ(rows[17].mState, uIdShop00::kStateNew) << "0x1408: chapter 1, 5 collected";
  EXPECT_EQ(rows[kFirstWeaponRow].mState, uIdShop00::kStateNotYet);
  EXPECT_EQ(rows[kFirstWeaponRow].mPurchasable, 1);
  EXPECT_EQ(rows[kFirstWeaponRow + 1].mState, uIdShop00::kStateLocked);
}

TEST_F(Exchange, BuyingSpendsThePointsAndOwnsTheFeature) {
  const struct {
    u32 points;
    // The balance is held to 9,999,999 before the price comes off, so 12,000,000 leaves 9,999,499
    // and not 11,999,500.
    u32 left;
  } cases[] = {{600, 100}, {500, 0}, {12000000, 9999499}};
  for (const auto& c : cases) {
    sys().resetProgress();
    clearChapters(15, 0);
    // Ten flags meet the need of 0x1402 exactly; its other condition is chapter 7.
    for (u32 n = 0; n < 10; ++n) sys().setBit(cSystemInfo::kSetI, n);
    live().mBalance[0] = c.points;
    auto screen = open();
    screen->buildList();
    // The current row is mScroll + mCursor, here 8 + 3.
    screen->mScroll = 8;
    screen->mCursor = 3;  // row 11: 0x1402 for 500
    ASSERT_EQ(screen->currentRow()->mCode, 0x1402);
    ASSERT_TRUE(screen->purchase());
    EXPECT_EQ(live().mBalance[0], c.left) << c.points;
    EXPECT_TRUE(sys().testBit(cSystemInfo::kSetA, 2));
    EXPECT_EQ(screen->currentRow()->mState, uIdShop00::kStateNormal);
    EXPECT_EQ(screen->currentRow()->mPurchasable, 0);
    EXPECT_FALSE(sys().testBit(uIdShop00::kRowNewSet, 11));
    // In the last case 9,999,499 points would still pay the price, so it is the ownership that
    // refuses.
    EXPECT_FALSE(screen->purchase()) << "bought once";
  }
}

// Follows one free purchase through the routines: browse, decided, confirm, the bought text and
// back to browse. takeSe() is called between steps so that each sound is tied to its own input.
TEST_F(Exchange, TheScreenBuysThroughTheConfirmation) {
  live().mBalance[0] = 0;
  auto screen = open();
  browse(*screen);
  step(*screen, 0, uIdBase::kDown);  // 9 down: the first free figure
  for (s32 n = 0; n < 8; ++n) step(*screen, 0, uIdBase::kDown);
  ASSERT_EQ(screen->currentRow()->mCode, 0x1400);
  takeSe();
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(screen->getRoutine(), uIdShop00::kRoutineDecided);
  stepTo(*screen, uIdShop00::kRoutineConfirm);
  EXPECT_EQ(screen->mTextKind, uIdShop00::kTextConfirm);
  step(*screen, 0, uIdBase::kRight);
  EXPECT_EQ(screen->mChoice, 1);
  EXPECT_EQ(takeSe(), 60);
  // Choice 0 is the one that buys, so the cursor has to come back to it before the decision below.
  step(*screen, 0, uIdBase::kLeft);
  EXPECT_EQ(screen->mChoice, 0);
  takeSe();
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 49);
  stepTo(*screen, uIdShop00::kRoutineBoughtText);
  EXPECT_EQ(screen->mTextKind, uIdShop00::kTextBought);
  EXPECT_TRUE(sys().testBit(cSystemInfo::kSetA, 0)) << "figure 1";
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(screen->getRoutine(), uIdShop00::kRoutineBrowse);
  // Owned now: refused.
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(screen->getRoutine(), uIdShop00::kRoutineBrowse);
  step(*screen, kCancel);
  EXPECT_EQ(takeSe(), 64);
  // Leaving takes one more frame after the cancel before mDone is set.
  step(*screen);
  EXPECT_EQ(screen->mDone, 1);
}

TEST_F(Exchange, TooFewPointsAndLockedRowsAreRefused) {
  clearChapters(15, 0);
  // One point short of the 500 that the figures cost.
  live().mBalance[0] = 499;
  for (u32 n = 0; n < 10; ++n) sys().setBit(cSystemInfo::kSetI, n);
  auto screen = open();
  browse(*screen);
  // A price of 0 passes with any balance. Clearing all sixteen chapters on difficulty 0 is enough
  // for condition -3.
  step(*screen, kDecide);  // row 0: 0x1000 offered, free
  EXPECT_EQ(takeSe(), 69);
  stepTo(*screen, uIdShop00::kRoutineConfirm);
  step(*screen, kCancel);
  EXPECT_EQ(takeSe(), 64);
  EXPECT_EQ(screen->getRoutine(), uIdShop00::kRoutineBrowse);
  screen->mScroll = 8;
  screen->mCursor = 3;  // 0x1402 for 500
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(screen->mTextKind, uIdShop00::kTextShort);
  // While the message about points is up, cancel only closes it, with sound 69. From the plain
  // list it would leave the screen, with sound 64.
  step(*screen, kCancel);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(screen->mTextKind, uIdShop00::kTextBrowse);
  // Row 2 is 0x1001, whose need of 25 is more than the ten collected here.
  screen->mCursor = 2;  // 0x1401: free, but row 2 is offered only to 25 collected
  screen->mScroll = 0;
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(screen->getRoutine(), uIdShop00::kRoutineBrowse);
  EXPECT_EQ(live().mBalance[0], 499u);
}

// With 73 rows and eight lines the scroll ends at 65. Left and right move the row by 8 and keep
// the line while they can; when the scroll meets its end, the cursor takes up the rest. From 60/2,
// row 62 goes to 70, which is 65/5. From 64/2, row 74 would be past the end, so it stops at 65/7.
TEST_F(Exchange, TheCursorMovesOverEightLinesAndPages) {
  const struct {
    s32 scroll, cursor;
    u32 rep;
    s32 wantScroll, wantCursor;
  } cases[] = {
      {0, 0, uIdBase::kDown, 0, 1},    {0, 7, uIdBase::kDown, 1, 7},    {65, 7, uIdBase::kDown, 65, 7},
      {0, 0, uIdBase::kUp, 0, 0},      {3, 0, uIdBase::kUp, 2, 0},      {3, 4, uIdBase::kUp, 3, 3},
      {0, 2, uIdBase::kRight, 8, 2},   {57, 2, uIdBase::kRight, 65, 2}, {60, 2, uIdBase::kRight, 65, 5},
      {64, 2, uIdBase::kRight, 65, 7}, {8, 5, uIdBase::kLeft, 0, 5},    {5, 5, uIdBase::kLeft, 0, 2},
      {2, 1, uIdBase::kLeft, 0, 0},
  };
  for (const auto& c : cases) {
    auto screen = open();
    browse(*screen);
    screen->mScroll = c.scroll;
    screen->mCursor = c.cursor;
    step(*screen, 0, c.rep);
    EXPECT_EQ(screen->mScroll, c.wantScroll) << c.scroll << "/" << c.cursor << " by " << std::hex << c.rep;
    EXPECT_EQ(screen->mCursor, c.wantCursor) << c.scroll << "/" << c.cursor << " by " << std::hex << c.rep;
    const bool moved = c.wantScroll != c.scroll || c.wantCursor != c.cursor;
    // A move blocked at either end of the list makes no sound, which takeSe() reports as -1.
    EXPECT_EQ(takeSe(), moved ? 66 : -1);
  }
}

TEST_F(Exchange, PassingANewRowClearsItsFlagButKeepsItsMark) {
  auto screen = open();
  browse(*screen);
  // Zeroed so that the 1 expected below can only come from the moves of this test.
  screen->mChange = 0;
  screen->mCursor = 7;
  step(*screen, 0, uIdBase::kDown);
  step(*screen, 0, uIdBase::kDown);  // row 9: the first free figure
  ASSERT_EQ(screen->currentRow()->mCode, 0x1400);
  EXPECT_EQ(screen->mChange, 1);
  EXPECT_FALSE(sys().testBit(uIdShop00::kRowNewSet, kFirstFigureRow));
  EXPECT_TRUE(sys().testBit(uIdShop00::kRowNewSet, kFirstFigureRow + 1));
  // The record's new flag is gone, but the row in the list already built goes on showing its mark,
  // so the player still sees it while the screen is open.
  EXPECT_EQ(screen->currentRow()->mState, uIdShop00::kStateNew);
}

// hasChanged() has to stay false when the visit altered nothing in the record. The same record is
// opened four times, and each visit finds what the one before left in it.
TEST_F(Exchange, OpeningAndLeavingSavesOnlyWhatChanged) {
  {
    auto fresh = open();
    browse(*fresh);
    step(*fresh, kCancel);
    step(*fresh);
    EXPECT_TRUE(fresh->mDone);
    EXPECT_FALSE(fresh->hasChanged()) << "a fresh record offers nothing new";
  }
  // Chapters cleared between two visits make rows come on offer when the next list is built. That
  // is written to the record, so the visit after it finds nothing left to change.
  clearChapters(15, 0);
  {
    auto first = open();
    browse(*first);
    step(*first, kCancel);
    step(*first);
    EXPECT_TRUE(first->mDone && first->hasChanged()) << "every chapter cleared: rows became offered";
  }
  auto second = open();
  browse(*second);
  step(*second, kCancel);
  step(*second);
  EXPECT_TRUE(second->mDone);
  EXPECT_FALSE(second->hasChanged());
  // A first row that is new is seen as the list opens.
  sys().setBit(uIdShop00::kOfferedSet, 0);
  // No direction is pressed in this visit: the cursor starts on row 0, and that alone clears the
  // flag and counts as a change.
  sys().setBit(uIdShop00::kRowNewSet, 0);
  auto third = open();
  browse(*third);
  EXPECT_TRUE(third->hasChanged());
  EXPECT_FALSE(sys().testBit(uIdShop00::kRowNewSet, 0));
}

TEST_F(Exchange, TheMouseHoversClicksAndScrolls) {
  // The input kind is set before the screen opens, so it runs under the mouse from its first
  // frame.
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  auto screen = open();
  browse(*screen);
  input(0, screenTest::entryPoint(4), 0);
  screen->move();
  EXPECT_EQ(screen->mCursor, 4);
  input(0, screenTest::entryPoint(9), 1);
  screen->move();
  EXPECT_EQ(screen->mScroll, 1) << "the down arrow";
  // A frame without a click separates the two clicks.
  input(0, screenTest::entryPoint(9), 0);
  screen->move();
  // A click on the back entry leaves.
  input(0, screenTest::entryPoint(10), 1);
  screen->move();
  EXPECT_EQ(screen->getRoutine(), uIdShop00::kRoutineLeave);
}

// Both bases have a member called open, so calls to it must name the base they mean.
class ExchangeTexts : public Exchange, public messageTest::Fixture {};

// Every glyph of a browse frame lies in front of the layout's nodes: a text
// at the root's own priority would sort against a node of priority 0 by the
// owners' addresses.
TEST_F(ExchangeTexts, TheTextsLieInFrontOfTheLayout) {
  ASSERT_TRUE(messageTest::Fixture::open(0, messageTest::tableOf({}, 1000)));
  auto screen = Exchange::open();
  browse(*screen);
  // Starts a new frame after the opening ones, so the commands read below belong to the single
  // step that follows.
  mSystem.beginFrame();
  step(*screen);
  const cSprite* root = screen->findNode("SysRoot");
  ASSERT_NE(root, nullptr);
  const u32 count = mSystem.getCommandCount(0);
  // Without this a frame that drew no text would pass, since the loop would have nothing to check.
  ASSERT_GT(count, 0u);
  const sMessage::Command* glyphs = mSystem.getCommands(0);
  // A smaller number lies further in front. The extra 1 demands a gap: with a root priority of 10,
  // layer 8 passes and layer 9 fails.
  for (u32 i = 0; i < count; ++i) EXPECT_LT(glyphs[i].layer + 1, s32(root->mWPri)) << i;
}

}  // namespace
