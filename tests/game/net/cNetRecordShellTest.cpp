// The fired-projectile record (player messages 14 and 20): its bytes as
// written by hand, crafted records refused by validate with one diagnostic
// each, what a taken record does; and the impact message a peer sends for a
// flying projectile.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordShell.h"
#include "game/pawn/weapon/uWpShell.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"
#include "tests/game/net/NetRecordTestPeers.h"

namespace {

constexpr u32 kWorkId = 0x12, kOtherItem = 0x13;
uWpShell* gShell = nullptr;

// Member 1 drives slot 1, member 2 slot 2 (both network slots here).
u8 slotMembers(s32 slot) { return slot == 1 || slot == 2 ? u8(slot) : 255; }

// Work id 0x12 is member 1's live projectile; 0x13 a live item that is no
// projectile; nothing else is live.
uWpShell* lookup(u32 workId, s32* owner) {
  if (workId != kWorkId) return nullptr;
  *owner = 1;
  return gShell;
}

// Header word, then the slot and the network id, little-endian.
std::vector<u8> bytesOf(u8 channel, u8 type, u8 member, u32 payload, u32 slot, u32 netId) {
  const u32 header = u32(member) << 4 | u32(channel) << 7 | u32(type) << 24;
  (void)payload;
  std::vector<u8> out;
  for (u32 word : {header, slot, netId})
    for (int b = 0; b < 4; ++b) out.push_back(u8(word >> (8 * b)));
  return out;
}

class ShellFiredRecord : public ::testing::Test {
protected:
  void SetUp() override {
    cNetRecord::setPresenceQuery(&net_record_test::twoPeers);
    cNetRecord::setSlotMemberQuery(&slotMembers);
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mGameSys.mActiveMask = 0xF;
    mGameSys.mMemberIndex = 0;
    mGameSys.setControlKind(0, cGameSys::kControlLocal);
    mGameSys.setControlKind(1, cGameSys::kControlNetwork);
    mGameSys.setControlKind(2, cGameSys::kControlNetwork);
    mGameSys.setControlKind(3, cGameSys::kControlComputer);
    gShell = &mShell;
  }
  void TearDown() override {
    gShell = nullptr;
    sInfoMan::env() = sInfoMan::Environment();
    cNetRecord::setPresenceQuery(nullptr);
    cNetRecord::setSlotMemberQuery(nullptr);
  }
  cGameSys mGameSys;
  uWpShell mShell;
};

TEST_F(ShellFiredRecord, WritesTheBytesAPeerReads) {
  for (u8 type : {cNetRecordShellFired::kTypeFired, cNetRecordShellFired::kTypeFiredAlt}) {
    cNetRecordShellFired record;
    record.mType = type;
    record.mMember = 1;
    record.mSlot = 1;
    record.mWorkId = kWorkId;
    u8 bytes[12] = {};
    ASSERT_EQ(record.write(bytes, sizeof(bytes)), 12u);
    const std::vector<u8> want = bytesOf(5, type, 1, 8, 1, 0x4012);
    EXPECT_EQ(std::memcmp(bytes, want.data(), want.size()), 0) << int(type);
    cNetRecordShellFired read;
    ASSERT_TRUE(read.validate(bytes, sizeof(bytes), &lookup));
    EXPECT_EQ(read.mType, type);
    EXPECT_EQ(read.mSlot, 1);
    EXPECT_EQ(read.mWorkId, kWorkId);
    EXPECT_EQ(record.write(bytes, 11), 0u) << "too small a buffer writes nothing";
  }
}

TEST_F(ShellFiredRecord, CraftedRecordsAreRefusedWithOneDiagnosticEach) {
  const struct {
    const char* mName;
    std::vector<u8> mBytes;
  } cases[] = {
      {"another channel", bytesOf(8, 14, 1, 8, 1, 0x4012)},
      {"another type", bytesOf(5, 15, 1, 8, 1, 0x4012)},
      {"a member not in the session", bytesOf(5, 14, 3, 8, 1, 0x4012)},
      {"a payload word too many",
       [] {
         std::vector<u8> b = bytesOf(5, 14, 1, 8, 1, 0x4012);
         b.resize(b.size() + 4);
         return b;
       }()},
      {"slot 4", bytesOf(5, 14, 1, 8, 4, 0x4012)},
      {"slot -1", bytesOf(5, 14, 1, 8, 0xFFFFFFFFu, 0x4012)},
      {"a slot the sender does not drive", bytesOf(5, 14, 1, 8, 0, 0x4012)},
      {"the other member's network slot", bytesOf(5, 14, 1, 8, 2, 0x4012)},
      {"a computer slot", bytesOf(5, 14, 1, 8, 3, 0x4012)},
      {"an enemy's network id", bytesOf(5, 14, 1, 8, 1, 0x2012)},
      {"bits past the id", bytesOf(5, 14, 1, 8, 1, 0x14012)},
      {"a work id no projectile bears", bytesOf(5, 14, 1, 8, 1, 0x4000 | kOtherItem)},
      {"another member's projectile", bytesOf(5, 14, 2, 8, 2, 0x4012)},
  };
  for (const auto& c : cases) {
    cNetRecordShellFired record;
    record.mSlot = 3;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(record.validate(c.mBytes.data(), c.mBytes.size(), &lookup)) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
    EXPECT_EQ(record.mSlot, 3) << c.mName << ": nothing changed";
  }
  std::vector<u8> bytes = bytesOf(5, 14, 1, 8, 1, 0x4012);
  const u32 before = cNetRecord::getReportCount();
  cNetRecordShellFired record;
  EXPECT_FALSE(record.validate(bytes.data(), bytes.size() - 1, &lookup)) << "short";
  EXPECT_FALSE(record.validate(nullptr, 0, &lookup)) << "empty";
  EXPECT_EQ(cNetRecord::getReportCount(), before + 2);
  // Without the co-op layer's slot table no slot is the sender's.
  cNetRecord::setSlotMemberQuery(nullptr);
  EXPECT_FALSE(record.validate(bytes.data(), bytes.size(), &lookup));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 3);
}

// What taken records do to the projectiles they name.
class ShellNetTaken : public shelltest::ShellRig {};

TEST_F(ShellNetTaken, TheFiredRecordCreditsAnOwnerlessShellAndTheImpactMessageRaisesItsBit) {
  uWpShell* s = shell(0x140);
  const u16 id = mItemManager->entryWorkId(s, 0, 0);
  ASSERT_NE(id, 0);
  s32 owner = -1;
  EXPECT_EQ(cNetRecordShellFired::findLiveShell(id, &owner), s);
  uWeapon* weapon = make(0x10d);
  uPlayer* player = hold(weapon, weapontest::Holder::kMan);
  cNetRecordShellFired fired;
  fired.mWorkId = id;
  EXPECT_TRUE(fired.apply(player));
  EXPECT_EQ(s->getParentWork(), player);
  s->setParentWork(weapon);
  EXPECT_TRUE(fired.apply(player));
  EXPECT_EQ(s->getParentWork(), weapon) << "an owner is kept";
  // Item message 1 for a flying projectile: told to wait, its impact runs
  // here too; any other action is no impact.
  cNetRecordItemPose impact = cNetRecordItemPose::of(*s, cNetRecordItemPose::kTypeAction);
  impact.mAction = uItem::kActThrow;
  EXPECT_TRUE(impact.apply());
  EXPECT_FALSE(s->mShellStatus & uWpShell::kStatusImpact);
  impact.mAction = uItem::kActWait;
  EXPECT_TRUE(impact.apply());
  EXPECT_TRUE(s->mShellStatus & uWpShell::kStatusImpact);
  frame(s);
  EXPECT_EQ(s->getStep(), uWpShell::kStageBurnOut);
  // Once it burns out, a late message changes nothing.
  s->mShellStatus = 0;
  EXPECT_TRUE(impact.apply());
  EXPECT_EQ(s->mShellStatus, 0);
}

}  // namespace
