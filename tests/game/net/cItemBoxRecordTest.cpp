// The item box's co-op record (game-flow type 18): the bytes written by
// hand, what validate takes back, and the crafted records it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecordItemBox.h"
#include "tests/game/net/NetRecordBytes.h"
#include "tests/game/net/NetRecordTestPeers.h"

namespace {

// Member 1 drives slot 1, the guest's panel.
u8 itemBoxSlotMember(s32 slot) { return slot == 1 ? 1 : 255; }

class ItemBoxRecord : public ::testing::Test {
protected:
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mGameSys.mActiveMask = 0x3;
    mGameSys.setControlKind(0, cGameSys::kControlLocal);
    mGameSys.setControlKind(1, cGameSys::kControlNetwork);
    cNetRecord::setPresenceQuery(&net_record_test::twoPeers);
    cNetRecord::setSlotMemberQuery(&itemBoxSlotMember);
  }
  void TearDown() override {
    cNetRecord::setPresenceQuery(nullptr);
    cNetRecord::setSlotMemberQuery(nullptr);
    sInfoMan::env() = sInfoMan::Environment();
  }
  cGameSys mGameSys;
};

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
      {"a level of a kind 258 has no table for", 20 + 4 + 4, {1}, 0},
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

}  // namespace
