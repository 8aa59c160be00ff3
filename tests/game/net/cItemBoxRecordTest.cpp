// The item box's co-op record (game-flow type 18): the bytes written by
// hand, what validate takes back, and the crafted records it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/interface/screen/uIdShop.h"
#include "game/net/cNetRecordItemBox.h"
#include "tests/game/net/NetRecordBytes.h"
#include "tests/game/net/NetRecordTestPeers.h"

namespace {

using ItemBoxRecord = net_record_test::GuestSlotFixture;

// A swap from member 1's panel: weapon 258 (magazine 30 at capacity level 5)
// from slot 2 to slot 7 where ammunition 518 was.
cItemBoxRecord itemBoxSwap() {
  cItemBoxRecord r;
  r.mMember = 1;
  r.mPanel = 1;
  r.mAction = cItemBoxRecord::kSwap;
  r.mSlotA = 7;
  r.mSlotB = 2;
  r.mItem[0].mId = 518;
  r.mItem[0].mCount = 50;
  r.mItem[1].mId = 258;
  r.mItem[1].mCount = 30;
  const u8 levels[] = {2, 1, 5, 3};
  std::copy(std::begin(levels), std::end(levels), r.mItem[1].mLevel);
  return r;
}

std::vector<u8> itemBoxSwapBytes() {
  // Member 1, game-flow channel (2), target 0, type 18.
  std::vector<u8> b = {0x10, 0x01, 0x00, 18, 1, 3, 7, 2};
  netbytes::putU16(b, 518);
  netbytes::putU16(b, 258);
  netbytes::putU16(b, 50);
  netbytes::putU16(b, 30);
  for (int i = 0; i < 8; ++i) b.push_back(0);
  for (u8 v : {2, 1, 5, 3, 0, 0, 0, 0}) b.push_back(v);
  return b;
}

TEST_F(ItemBoxRecord, WritesTheBytesByHandAndReadsThemBack) {
  const std::vector<u8> want = itemBoxSwapBytes();
  ASSERT_EQ(want.size(), 32u);
  u8 bytes[40] = {};
  ASSERT_EQ(itemBoxSwap().write(bytes, sizeof bytes), want.size());
  EXPECT_EQ(std::vector<u8>(bytes, bytes + want.size()), want);
  EXPECT_EQ(itemBoxSwap().write(bytes, want.size() - 1), 0u) << "too small a buffer writes nothing";

  cItemBoxRecord got;
  ASSERT_TRUE(got.validate(want.data(), want.size()));
  EXPECT_EQ(got.mMember, 1);
  EXPECT_EQ(got.mPanel, 1);
  EXPECT_EQ(got.mAction, cItemBoxRecord::kSwap);
  EXPECT_EQ(got.mSlotA, 7);
  EXPECT_EQ(got.mSlotB, 2);
  EXPECT_EQ(got.mItem[0].mId, 518);
  EXPECT_EQ(got.mItem[1].mCount, 30);
  EXPECT_EQ(got.mItem[1].mLevel[2], 5);
}

// Each crafted record is dropped with one diagnostic and leaves the object
// as it was.
TEST_F(ItemBoxRecord, RefusesWhatThePartnerCouldNotHaveSent) {
  struct Case {
    const char* mWhat;
    size_t mOffset;  // byte to change; 0 with a size change below
    std::vector<u8> mValue;
    int mSizeChange;
  };
  const Case cases[] = {
      {"short", 0, {}, -1},
      {"long", 0, {}, 1},
      {"panel 0 is the host's own", 4, {0}, 0},
      {"panel 2", 4, {2}, 0},
      {"action 11", 5, {11}, 0},
      {"action 255", 5, {255}, 0},
      {"slot A 9", 6, {9}, 0},
      {"slot B 254", 7, {254}, 0},
      {"unknown id 0x7ff", 8, {0xff, 0x07}, 0},
      {"id 0x8000", 10, {0x00, 0x80}, 0},
      {"negative count", 12, {0xff, 0xff}, 0},
      {"more than the stack of 50", 12, {51, 0}, 0},
      {"more than the magazine at level 5", 14, {31, 0}, 0},
      {"a level past weapon 258's kind-0 table", 20 + 4, {6}, 0},
      {"a level past the level table on a kind 258 has no table for", 20 + 4 + 4, {14}, 0},
      {"a level past the level table for an item", 12 + 4, {14}, 0},
      {"member 2 speaks for slot 1", 0, {0x20}, 0},
      {"another type", 3, {17}, 0},
  };
  const std::vector<u8> good = itemBoxSwapBytes();
  for (const Case& c : cases) {
    std::vector<u8> bytes = good;
    if (c.mSizeChange < 0) bytes.pop_back();
    if (c.mSizeChange > 0) bytes.push_back(0);
    for (size_t i = 0; i < c.mValue.size(); ++i) bytes[c.mOffset + i] = c.mValue[i];
    cItemBoxRecord r;
    r.mPanel = 9;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(r.validate(bytes.data(), bytes.size())) << c.mWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mWhat;
    EXPECT_EQ(r.mPanel, 9) << c.mWhat;
  }
}

TEST_F(ItemBoxRecord, TakesTheEdgesOfEachField) {
  struct Case {
    const char* mWhat;
    size_t mOffset;
    std::vector<u8> mValue;
  };
  const Case cases[] = {
      {"action 10", 5, {10}},
      {"no slots", 6, {255, 255}},
      {"an empty item 0", 8, {0, 0}},
      {"the one-off id with one", 8, {0xff, 0xff}},
      {"a full magazine at the top level", 14, {100, 0}},
      // Levels from outside the shop (a picked-up weapon) may sit there.
      {"a level of a kind 258 has no table for", 20 + 4 + 4, {1}},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes = itemBoxSwapBytes();
    for (size_t i = 0; i < c.mValue.size(); ++i) bytes[c.mOffset + i] = c.mValue[i];
    if (c.mOffset == 8) bytes[12] = u8(c.mValue[0] == 0xff ? 1 : 0), bytes[13] = 0;
    if (c.mOffset == 14) bytes[24 + 2] = 13;
    cItemBoxRecord r;
    EXPECT_TRUE(r.validate(bytes.data(), bytes.size())) << c.mWhat;
  }
}

// Buy, sell and upgrade carry a stock entry in item 0 when slot A is none:
// its count is bound by the stock's cap (999 for a stack, a stock weapon's
// rounds by its magazine); a slot's by its capacity; item 1 by its id alone.
TEST_F(ItemBoxRecord, ChecksEachItemWhereTheReceiverPutsIt) {
  struct Case {
    const char* mWhat;
    u8 mAction, mSlotA;
    s16 mId0, mCount0;
    u8 mCapacityLevel0;
    s16 mId1, mCount1;
    u8 mLevel1;
    bool mbTaken;
  };
  constexpr u8 kSell = cItemBoxRecord::kSell, kBuy = cItemBoxRecord::kBuy,
               kUpgrade = cItemBoxRecord::kUpgrade;
  constexpr u8 kStock = cItemBoxRecord::kNoSlot;
  const Case cases[] = {
      {"200 rounds sold from the stock", kSell, kStock, 513, 200, 0, 513, 0, 0, true},
      {"a full stock stack sold", kSell, kStock, 513, 999, 0, 513, 0, 0, true},
      {"grenades bought into a stack of 600", kBuy, kStock, 266, 600, 0, 266, 0, 0, true},
      {"a stock weapon with its 30 rounds upgraded", kUpgrade, kStock, 258, 30, 5, 258, 0, 0, true},
      {"more than the stock's cap", kSell, kStock, 513, 1000, 0, 513, 0, 0, false},
      {"a stock weapon with more rounds than its magazine", kUpgrade, kStock, 258, 31, 5, 258, 0, 0, false},
      {"200 rounds sold from a slot", kSell, 3, 513, 200, 0, 513, 0, 0, false},
      {"50 rounds sold from a slot", kSell, 3, 513, 50, 0, 513, 0, 0, true},
      {"item 1 of a sale: its count and levels are not read", kSell, kStock, 513, 20, 0, 513, 2000, 200,
       true},
      {"item 1 of a sale: an unknown id", kSell, kStock, 513, 20, 0, 0x7ff, 0, 0, false},
      {"a swap: both items go into slots", cItemBoxRecord::kSwap, 2, 513, 20, 0, 513, 200, 0, false},
  };
  for (const Case& c : cases) {
    cItemBoxRecord r;
    r.mMember = 1;
    r.mPanel = 1;
    r.mAction = c.mAction;
    r.mSlotA = c.mSlotA;
    r.mItem[0].mId = c.mId0;
    r.mItem[0].mCount = c.mCount0;
    r.mItem[0].mLevel[2] = c.mCapacityLevel0;
    r.mItem[1].mId = c.mId1;
    r.mItem[1].mCount = c.mCount1;
    std::fill(std::begin(r.mItem[1].mLevel), std::end(r.mItem[1].mLevel), c.mLevel1);
    u8 bytes[32] = {};
    ASSERT_EQ(r.write(bytes, sizeof bytes), sizeof bytes) << c.mWhat;
    cItemBoxRecord got;
    EXPECT_EQ(got.validate(bytes, sizeof bytes), c.mbTaken) << c.mWhat;
  }
}

// One level top for levels read from a save and levels received: a record
// read from a save's entry and sent as it is gets through the check.
TEST_F(ItemBoxRecord, ARecordReadFromASaveIsTakenBack) {
  struct Case {
    u32 mId, mKind, mTop;
  };
  const Case tops[] = {
      {258, 0, 5},   // the kind's table
      {258, 4, 13},  // a kind the table lacks: the level table's top row
      {286, 7, 0},   // kind 7 has no levels
      {513, 0, 13},  // no upgrade table
  };
  for (const Case& c : tops)
    EXPECT_EQ(uIdShop::getLevelTop(c.mId, c.mKind), c.mTop) << c.mId << " " << c.mKind;

  cPlayerInfo::Item saved;
  saved.mId = 258;
  saved.mCount = 30;
  saved.mLevelWord = 99u | 5u << 24;  // kind 0 past its table, capacity level 5
  saved.mState[2] = 7;                // kind 4, which 258's table lacks
  saved.mState[4] = 40;               // kind 6, past every table
  cShopItem read;
  uIdShop::readItemRecord(read, saved);
  EXPECT_EQ(read.mLevel[0], 5);
  EXPECT_EQ(read.mLevel[4], 7) << "a level on a kind the table lacks is kept";
  EXPECT_EQ(read.mLevel[6], 13);

  cItemBoxRecord sent;
  sent.mMember = 1;
  sent.mPanel = 1;
  sent.mAction = cItemBoxRecord::kSlot;
  sent.mSlotA = 4;
  sent.mItem[0].mId = s16(read.mId);
  sent.mItem[0].mCount = read.mCount;
  std::copy(read.mLevel, read.mLevel + cItemBoxRecord::kLevelNum, sent.mItem[0].mLevel);
  u8 bytes[32] = {};
  ASSERT_EQ(sent.write(bytes, sizeof bytes), sizeof bytes);
  cItemBoxRecord got;
  ASSERT_TRUE(got.validate(bytes, sizeof bytes));
  EXPECT_EQ(got.mItem[0].mLevel[4], 7);
}

}  // namespace
