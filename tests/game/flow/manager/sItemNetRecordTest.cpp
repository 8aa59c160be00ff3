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
// Bits 8 to 19 of this kind word hold 0x2ff, the id sent by the "not an item class" case below. A
// class therefore exists for that id, and the refusal has to come from its not being an item.
ZE_DTI_DEFINE(tNetNotAnItem, ZeObject, 0, 0x0702ff00)

namespace itemtest_net {

// Makes this machine the host, member 0, with one joined guest, member 1, who plays slot 1 over
// the network. Tests that need the guest's view change the member fields themselves.
struct ItemNetRecord : ::testing::Test {
  void SetUp() override {
    sInfoMan::env().mpGameSys = mSys.get();
    mSys->mHostIndex = 0;
    mSys->mMemberIndex = 0;
    mSys->mJoinMember = 1;
    mSys->mActiveMask = 0x3;
    mSys->setControlKind(1, cGameSys::kControlNetwork);  // slot 1 is the peer's
  }
  // The game system is owned by the fixture and dies with it, so the shared pointer is cleared
  // first and cannot dangle into the next test.
  void TearDown() override { sInfoMan::env().mpGameSys = nullptr; }

  // Header word: member << 4 | channel << 7 | type << 24.
  static void putLe(std::vector<u8>& out, u32 v) {
    // Low byte first whatever the machine's own order: 0x4123 becomes 23 41 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
  }
  // Builds a record of six 32-bit words, 24 bytes, without using the class under test, so an error
  // in write() cannot hide in the expected bytes. Nothing is range checked here, which lets the
  // refusal cases pass values that no valid record holds.
  static std::vector<u8> itemEvent(u8 type, u8 member, u32 netId, u32 id, u32 slot, u32 inventory,
                                   s32 count) {
    std::vector<u8> out;
    // For type 12 from member 1 this is 0x10 | 0x400 | 0x0c000000 = 0x0c000410, sent as 10 04 00
    // 0c.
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
  // The record needs 24 bytes, so a limit of 10 must give length 0 and not a truncated record.
  EXPECT_EQ(event.write(written, 10), 0u);  // does not fit

  cNetRecordItemEvent in;
  // The record names member 1 and slot 1, both the peer's, so it passes on this host. Validation
  // also fills the fields compared below.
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
  // 23 of 24 bytes: the header and first words are intact, so only the length can be the reason
  // for refusal.
  shortRecord.resize(shortRecord.size() - 1);
  std::vector<u8> headerOnly = itemEvent(11, 1, 0x4001, 0x20a, 1, 0, 1);
  headerOnly.resize(4);
  // The built cases start from type 11, member 1, net id 0x4001, item 0x20a, slot 1, and change
  // one value each. Around 0x4001, the id 0x2001 changes the kind digit, 0x4000 and 0x4800 change
  // the work id below it, and 0x14001 sets a bit above the low 16. Inventory slot 24 is the first
  // past the 23 accepted in the test above, and 0xffffffff is -1 when read as signed.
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
    // A value no case sends, so a refused record that still wrote its count would show.
    in.mCount = 77;
    // The report count is shared and keeps growing, so each case compares with the value just
    // before its own call.
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(in.validate(c.mBytes.data(), c.mBytes.size(), sItem::kWorkIdNum)) << c.mWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mWhat;
    EXPECT_EQ(in.mCount, 77) << c.mWhat;
    EXPECT_EQ(in.mItemId, 0u) << c.mWhat;
  }
  cNetRecordItemEvent in;
  EXPECT_FALSE(in.validate(nullptr, 0, sItem::kWorkIdNum));
}

// Game flow 8 from the host (member 0) to this guest (member 1): work id 9,
// spawn parameter 2, state flags 1, not placed, item 0x20a, count 3, flags
// 5, pick-up enabled, state byte 1, offset yaw 4096, position (10, 0, -20),
// yaw 1.5.
const std::vector<u8> kItemSpawnBytes = {0x00, 0x91, 0x00, 0x08, 9, 0, 2, 0, 1, 0xff, 0, 0, 0x0a, 0x02,
                                         3,    0,    5,    2,    1, 0, 0, 0x10, 0, 0, 0, 0, 0x20, 0x41,
                                         0,    0,    0,    0,    0, 0, 0xa0, 0xc1, 0, 0, 0xc0, 0x3f};

TEST_F(ItemNetRecord, GameFlow8MatchesHandWrittenBytesBothWays) {
  // The record comes from member 0, and a record from one's own member is refused, so this machine
  // has to be the guest for the read to pass.
  mSys->mMemberIndex = 1;
  mSys->mJoinMember = 1;
  cNetRecordGameFlow8 out;
  out.mWorkId = 9, out.mSpawnParam = 2, out.mStateFlags = 1, out.mItemId = 0x20a, out.mCount = 3;
  out.mFlags = 5, out.mPickUp = cNetRecordGameFlow8::kPickUpEnable, out.mStateByte = 1, out.mOffsetYaw = 4096;
  out.mPos = ZeVector3(10, 0, -20), out.mYaw = 1.5f;
  u8 bytes[40] = {};
  ASSERT_EQ(out.write(bytes, sizeof bytes), 40u);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 40), kItemSpawnBytes);
  // The record is exactly 40 bytes, so a limit one byte short must answer 0.
  EXPECT_EQ(out.write(bytes, 39), 0u);
  cNetRecordGameFlow8 in;
  // No placements exist here (last argument 0), yet the record passes, because group 0xff says the
  // item is not placed and its number is then not held against that limit.
  ASSERT_TRUE(in.validate(kItemSpawnBytes.data(), kItemSpawnBytes.size(), sItem::kWorkIdNum, 0));
  EXPECT_EQ(in.mWorkId, 9);
  EXPECT_EQ(in.mGroup, cNetRecordGameFlow8::kGroupNotPlaced);
  EXPECT_EQ(in.mItemId, 0x20a);
  EXPECT_EQ(in.mCount, 3);
  EXPECT_EQ(in.mFlags, 5);
  EXPECT_EQ(in.mOffsetYaw, 4096);
  EXPECT_EQ(in.mPos.z, -20.0f);
  EXPECT_EQ(in.mYaw, 1.5f);
  // The 16-bit angle: truncated toward zero, read back by the inverse scale.
  EXPECT_EQ(cNetRecord::angleToS16(0.39269908f), 4096);
  // 0.39269908 is an eighth of pi, and a full turn is 65536 steps, so it gives 65536 / 16 = 4096.
  // One step is about 0.00009587 radians, so the 0.0000958 below lies just under one step and
  // truncates to 0.
  EXPECT_EQ(cNetRecord::angleToS16(-0.39269908f), -4096);
  EXPECT_EQ(cNetRecord::angleToS16(0.0000958f), 0);
  EXPECT_NEAR(cNetRecord::angleFromS16(4096), 0.39269908f, 1e-6f);
}

TEST_F(ItemNetRecord, CraftedItemSpawnsAreRefusedWithOneDiagnosticEach) {
  mSys->mMemberIndex = 1;
  mSys->mJoinMember = 2;  // present, not the host
  // Copies the good record, changes one byte, then cuts it to size. The byte is written before the
  // resize, so the index must lie within the original 40 bytes.
  const auto patched = [](size_t at, u8 value, size_t size = 40) {
    std::vector<u8> b = kItemSpawnBytes;
    b[at] = value;
    b.resize(size);
    return b;
  };
  // Each index is a byte offset into the good record. Byte 0 set to 0x20 names member 2, who is
  // present but not the host. Byte 27 set to 0x7f turns x into about 2.1e38, still finite, so the
  // range limit must refuse it. The group 1 case has four placements, so its number 0 is in range
  // and only the group is wrong.
  struct Case {
    const char* mWhat;
    std::vector<u8> mBytes;
    s32 mPlacedNum = 0;
  } cases[] = {
      {"short", patched(0, 0x00, 39)},
      {"long", [] { std::vector<u8> b = kItemSpawnBytes; b.push_back(0); return b; }()},
      {"another type", patched(3, 7)},
      {"not the host", patched(0, 0x20)},
      {"own member", patched(0, 0x10)},
      {"work id 0", patched(4, 0)},
      {"work id past the table", patched(5, 0x08)},
      {"zero byte", patched(19, 1)},
      {"zero word", patched(22, 1)},
      {"position past 1e8", patched(27, 0x7f)},
      {"yaw not finite", [] { std::vector<u8> b = kItemSpawnBytes; b[38] = 0xff, b[39] = 0xff; return b; }()},
      {"pick-up state 3", patched(17, 3)},
      {"flags past bit 2", patched(16, 8)},
      {"no item class", patched(13, 0x04)},
      {"placement group 1", patched(9, 1), 4},
      {"placement number past the placements", patched(9, 0), 0},
  };
  for (const Case& c : cases) {
    cNetRecordGameFlow8 in;
    in.mCount = 77;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(in.validate(c.mBytes.data(), c.mBytes.size(), sItem::kWorkIdNum, c.mPlacedNum)) << c.mWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mWhat;
    EXPECT_EQ(in.mCount, 77) << c.mWhat;
  }
  // A placed item inside the placements passes.
  cNetRecordGameFlow8 in;
  // The same bytes as the last refused case. With one placement instead of none, number 0 is in
  // range.
  const std::vector<u8> placed = patched(9, 0);
  EXPECT_TRUE(in.validate(placed.data(), placed.size(), sItem::kWorkIdNum, 1));
}
