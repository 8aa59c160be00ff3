// The item manager's co-op records: bytes written by hand, crafted records
// (short, out of range, another member's slot, an unknown item) refused with
// one diagnostic and nothing filled.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordItem.h"

// A class on an item's kind word that is no item.
class tNetNotAnItem : public ZeObject {
  ZE_DTI_DECLARE(tNetNotAnItem)
};
ZE_DTI_DEFINE(tNetNotAnItem, ZeObject, 0, 0x0702ff00)

namespace itemtest_net {

struct ItemNetRecord : ::testing::Test {
  void SetUp() override {
    sInfoMan::env().mpGameSys = mSys.get();
    mSys->mHostIndex = 0;
    mSys->mMemberIndex = 0;
    mSys->mJoinMember = 1;
    mSys->mActiveMask = 0x3;
    mSys->setControlKind(1, cGameSys::kControlNetwork);  // slot 1 is the peer's
  }
  void TearDown() override { sInfoMan::env().mpGameSys = nullptr; }

  // Header word: member << 4 | channel << 7 | type << 24.
  static void putLe(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
  }
  static std::vector<u8> itemEvent(u8 type, u8 member, u32 netId, u32 id, u32 slot, u32 inventory,
                                   s32 count) {
    std::vector<u8> out;
    putLe(out, u32(member) << 4 | 8u << 7 | u32(type) << 24);
    putLe(out, netId);
    putLe(out, id);
    putLe(out, slot);
    putLe(out, inventory);
    putLe(out, u32(count));
    return out;
  }

  std::unique_ptr<cGameSys> mSys{new cGameSys};
};

}  // namespace itemtest_net

using itemtest_net::ItemNetRecord;

TEST_F(ItemNetRecord, ItemEventMatchesHandWrittenBytes) {
  const std::vector<u8> bytes = itemEvent(12, 1, 0x4123, 0x20a, 1, 23, 15);
  cNetRecordItemEvent event;
  event.mMember = 1;
  event.mType = cNetRecordItemEvent::kTypeThrow;
  event.mNetId = 0x4123;
  event.mItemId = 0x20a;
  event.mSlot = 1;
  event.mInventorySlot = 23;
  event.mCount = 15;
  u8 written[64] = {};
  ASSERT_EQ(event.write(written, sizeof written), bytes.size());
  EXPECT_EQ(std::vector<u8>(written, written + bytes.size()), bytes);
  EXPECT_EQ(event.write(written, 10), 0u);  // does not fit

  cNetRecordItemEvent in;
  ASSERT_TRUE(in.validate(bytes.data(), bytes.size(), sItem::kWorkIdNum));
  EXPECT_EQ(in.mType, 12);
  EXPECT_EQ(in.mMember, 1);
  EXPECT_EQ(in.mItemId, 0x20au);
  EXPECT_EQ(in.mInventorySlot, 23);
  EXPECT_EQ(in.mCount, 15);
}

TEST_F(ItemNetRecord, CraftedItemEventsAreRefusedWithOneDiagnosticEach) {
  struct Case {
    const char* mWhat;
    std::vector<u8> mBytes;
  };
  std::vector<u8> shortRecord = itemEvent(11, 1, 0x4001, 0x20a, 1, 0, 1);
  shortRecord.resize(shortRecord.size() - 1);
  std::vector<u8> headerOnly = itemEvent(11, 1, 0x4001, 0x20a, 1, 0, 1);
  headerOnly.resize(4);
  const Case cases[] = {
      {"short", shortRecord},
      {"header only", headerOnly},
      {"type 14", itemEvent(14, 1, 0x4001, 0x20a, 1, 0, 1)},
      {"absent member", itemEvent(11, 3, 0x4001, 0x20a, 1, 0, 1)},
      {"own member", itemEvent(11, 0, 0x4001, 0x20a, 1, 0, 1)},
      {"enemy kind", itemEvent(11, 1, 0x2001, 0x20a, 1, 0, 1)},
      {"work id 0", itemEvent(11, 1, 0x4000, 0x20a, 1, 0, 1)},
      {"work id past the table", itemEvent(11, 1, 0x4800, 0x20a, 1, 0, 1)},
      {"bits above the id", itemEvent(11, 1, 0x14001, 0x20a, 1, 0, 1)},
      {"unknown item", itemEvent(11, 1, 0x4001, 0x4ff, 1, 0, 1)},
      {"item id too wide", itemEvent(11, 1, 0x4001, 0x10201, 1, 0, 1)},
      {"not an item class", itemEvent(11, 1, 0x4001, 0x2ff, 1, 0, 1)},
      {"slot 4", itemEvent(11, 1, 0x4001, 0x20a, 4, 0, 1)},
      {"our own slot", itemEvent(11, 1, 0x4001, 0x20a, 0, 0, 1)},
      {"computer slot", itemEvent(11, 1, 0x4001, 0x20a, 2, 0, 1)},
      {"inventory slot 24", itemEvent(11, 1, 0x4001, 0x20a, 1, 24, 1)},
      {"inventory slot -1", itemEvent(11, 1, 0x4001, 0x20a, 1, 0xffffffffu, 1)},
  };
  for (const Case& c : cases) {
    cNetRecordItemEvent in;
    in.mCount = 77;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(in.validate(c.mBytes.data(), c.mBytes.size(), sItem::kWorkIdNum)) << c.mWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mWhat;
    EXPECT_EQ(in.mCount, 77) << c.mWhat;
    EXPECT_EQ(in.mItemId, 0u) << c.mWhat;
  }
  cNetRecordItemEvent in;
  EXPECT_FALSE(in.validate(nullptr, 0, sItem::kWorkIdNum));
}

TEST_F(ItemNetRecord, GameFlow8CarriesAnItemNetworkIdInsideTheTable) {
  cNetRecordGameFlow8 out;
  out.mMember = 1;
  out.mNetId = 0x47ff;
  u8 bytes[8] = {};
  ASSERT_EQ(out.write(bytes, sizeof bytes), 8u);
  const u8 expected[8] = {0x10, 0x01, 0x00, 0x08, 0xff, 0x47, 0x00, 0x00};
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 8), std::vector<u8>(expected, expected + 8));
  cNetRecordGameFlow8 in;
  ASSERT_TRUE(in.validate(bytes, sizeof bytes, sItem::kWorkIdNum));
  EXPECT_EQ(in.getWorkId(), 0x7ffu);
  // The same id refused by a smaller table, a wrong kind and a short record.
  const u32 before = cNetRecord::getReportCount();
  EXPECT_FALSE(in.validate(bytes, sizeof bytes, 256));
  out.mNetId = 0x3001;
  out.write(bytes, sizeof bytes);
  EXPECT_FALSE(in.validate(bytes, sizeof bytes, sItem::kWorkIdNum));
  EXPECT_FALSE(in.validate(bytes, 7, sItem::kWorkIdNum));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 3);
  EXPECT_EQ(in.mNetId, 0x47ffu);
}
