// The co-op layer over a whole main system: wait points as a barrier of the
// members in the game with their 10-s timer, the records that go out and
// come in (each through its checks), the host's own unit-id requests, the
// slot records and a member that leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/flow/cGameInfo.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sNoxMain.h"
#include "tests/game/flow/aGameCoopTestSupport.h"

namespace {

using cooptest::Bytes;

class CoopNetwork : public cooptest::CoopWorld {};

TEST_F(CoopNetwork, OfflineEveryWaitIsOverAtOnceAndNothingLeaves) {
  net().clearSessionState();
  for (s32 kind : {0, 1, 2, 4, 8, 12}) {
    net().setWaitPoint(kind);
    EXPECT_TRUE(net().updateWaitTimer(kind)) << kind;
  }
  EXPECT_TRUE(net().isOffline());
  const u8 bytes[8] = {0x20, 0x03, 0, 0x00, 0, 0, 0, 0};
  EXPECT_FALSE(net().sendRecord(bytes, sizeof(bytes)));
  EXPECT_FALSE(net().sendUnitIdMessage(sNoxNetwork::kUnitIdProgress, 1200));
  EXPECT_EQ(net().getSentRecordNum(), 0u);
  // The game-flow outbox keeps working as before.
  EXPECT_TRUE(net().sendGameFlowMessage(5, 0));
  EXPECT_EQ(net().getSentNum(), 1u);
}

TEST_F(CoopNetwork, WaitIsOverWhenEveryMemberInTheGameReachedIt) {
  openCoop(kHost);
  net().setWaitPoint(6);
  // Our own mark is set and the peer is told.
  EXPECT_TRUE(net().hasSyncFlag(kHost, 6));
  ASSERT_EQ(sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameWait::kType).size(), 1u);
  for (s32 i = 0; i < 10; ++i) EXPECT_FALSE(net().updateWaitTimer(6));
  ASSERT_TRUE(deliver(peerWait(6)));
  EXPECT_TRUE(net().hasSyncFlag(kGuest, 6));
  EXPECT_TRUE(net().isWaitPointDone(6));
  // Past the point, the marks of both are gone.
  EXPECT_FALSE(net().hasSyncFlag(kHost, 6));
  EXPECT_FALSE(net().hasSyncFlag(kGuest, 6));
  // Another kind's marks stay apart.
  net().setWaitPoint(9);
  ASSERT_TRUE(deliver(peerWait(4)));
  EXPECT_FALSE(net().updateWaitTimer(9));
}

TEST_F(CoopNetwork, WaitTimerRunsOutAfterTenSecondsExceptForKindThree) {
  struct Case {
    u8 mOwn;
    s32 mKind;
    bool mbTimesOut;
  };
  for (const Case c : {Case{kHost, 6, true}, Case{kGuest, 6, true}, Case{kHost, 3, false}}) {
    SCOPED_TRACE(testing::Message() << "own " << int(c.mOwn) << " kind " << c.mKind);
    openCoop(c.mOwn);
    net().setFrameSeconds(0.5f);
    net().setWaitPoint(c.mKind);
    net().clearSent();
    // 10 s of half-second frames: the 20th runs the timer out.
    for (s32 i = 0; i < 19; ++i) ASSERT_FALSE(net().updateWaitTimer(c.mKind)) << i;
    EXPECT_EQ(net().updateWaitTimer(c.mKind), c.mbTimesOut);
    if (!c.mbTimesOut) continue;
    if (c.mOwn == kGuest) {
      EXPECT_TRUE(net().isCoopEnded());
    } else {
      // The host drops its partner (game-flow 2).
      ASSERT_EQ(sent(sNoxNetwork::kGameFlowDropPartner).size(), 1u);
      EXPECT_EQ(sent(sNoxNetwork::kGameFlowDropPartner)[0], s32(kGuest));
    }
  }
}

TEST_F(CoopNetwork, WaitsEndAtOnceWhenTheSessionFails) {
  openCoop(kGuest);
  net().setWaitPoint(10);
  EXPECT_FALSE(net().updateWaitTimer(10));
  net().onSessionDropped(-7);
  EXPECT_TRUE(net().hasError());
  EXPECT_TRUE(net().updateWaitTimer(10));
}

// The wait record's bytes, written out by hand: header word (channel 2 in
// bits 4-7, type 3 in bits 8-15, member 1 in bits 16-19, 4 payload bytes in
// bits 20-31), then member, kind and two zero bytes.
TEST_F(CoopNetwork, WaitRecordKeepsItsByteLayout) {
  openCoop(kGuest);
  net().setWaitPoint(8);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelGameFlow, 3);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x20, 0x03, 0x41, 0x00, 0x01, 0x08, 0x00, 0x00}));
  // The same bytes on the host's side, handed on by the layer's frame step.
  openCoop(kHost);
  const Bytes in{0x20, 0x03, 0x41, 0x00, 0x01, 0x08, 0x00, 0x00};
  ASSERT_TRUE(net().receiveMessage(in.data(), in.size()));
  EXPECT_FALSE(net().hasSyncFlag(kGuest, 8));
  net().move();
  EXPECT_TRUE(net().hasSyncFlag(kGuest, 8));
  EXPECT_EQ(net().getReceivedNum(), 0u);
}

// Unit-id requests: the host applies its own at once; a guest's arrives at
// the host as bytes written out by hand.
TEST_F(CoopNetwork, UnitIdRequestsRaiseProgressAndSetFlagsOnTheHost) {
  openCoop(kHost);
  live().mProgress.mProgress = 1000;
  EXPECT_TRUE(net().sendUnitIdMessage(sNoxNetwork::kUnitIdProgress, 1100));
  EXPECT_EQ(live().mProgress.mProgress, 1100);
  EXPECT_EQ(net().getSentRecordNum(), 0u);
  // Channel 3, type 9, member 1, 4 bytes: progress 1200 (0x04b0).
  ASSERT_TRUE(deliver(Bytes{0x30, 0x09, 0x41, 0x00, 0xb0, 0x04, 0x00, 0x00}));
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  // A lower number never lowers it.
  ASSERT_TRUE(deliver(Bytes{0x30, 0x09, 0x41, 0x00, 0x10, 0x00, 0x00, 0x00}));
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  // Type 10: flag 77 set, then cleared (0x8000 | 77).
  ASSERT_TRUE(deliver(Bytes{0x30, 0x0a, 0x41, 0x00, 77, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(main().checkGameFlag(77));
  ASSERT_TRUE(deliver(Bytes{0x30, 0x0a, 0x41, 0x00, 77, 0x80, 0x00, 0x00}));
  EXPECT_FALSE(main().checkGameFlag(77));
}

// Crafted records: each is refused with exactly one diagnostic and changes
// nothing (no mark, no progress, no flag).
TEST_F(CoopNetwork, CraftedRecordsAreRefusedAndChangeNothing) {
  struct Case {
    const char* mName;
    u8 mOwn;
    Bytes mBytes;
  };
  const std::vector<Case> cases = {
      {"wait: a guest speaking for the host", kHost, {0x20, 0x03, 0x41, 0x00, 0x00, 0x05, 0, 0}},
      {"wait: kind 13", kHost, {0x20, 0x03, 0x41, 0x00, 0x01, 13, 0, 0}},
      {"wait: stray pad byte", kHost, {0x20, 0x03, 0x41, 0x00, 0x01, 0x05, 0, 1}},
      {"wait: sender not in the session", kHost, {0x20, 0x03, 0x42, 0x00, 0x02, 0x05, 0, 0}},
      {"wait: one byte short", kHost, {0x20, 0x03, 0x41, 0x00, 0x01, 0x05, 0}},
      {"progress 0", kHost, {0x30, 0x09, 0x41, 0x00, 0, 0, 0, 0}},
      {"progress past 16 bits", kHost, {0x30, 0x09, 0x41, 0x00, 0, 0, 1, 0}},
      {"flag past the set", kHost, {0x30, 0x0a, 0x41, 0x00, 0x00, 0x01, 0, 0}},
      {"flag with stray bits", kHost, {0x30, 0x0a, 0x41, 0x00, 5, 0x00, 1, 0}},
      {"progress to a guest", kGuest, {0x30, 0x09, 0x40, 0x00, 0xb0, 0x04, 0, 0}},
      {"kill record to a guest", kGuest, {0x30, 0x07, 0x80, 0x00, 1, 3, 0, 1, 0, 0, 0, 0}},
      {"session start to a guest", kGuest, {0x10, 0x05, 0x40, 0x00, 1, 0, 0, 0}},
      {"session start naming another", kHost, {0x10, 0x05, 0x41, 0x00, 3, 0, 0, 0}},
      {"a channel nobody takes", kHost, {0x90, 0x01, 0x41, 0x00, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    openCoop(c.mOwn);
    area();  // an in-game area to hand the game's records to
    live().mProgress.mProgress = 500;
    const u32 reports = cNetRecord::getReportCount();
    ASSERT_TRUE(net().receiveMessage(c.mBytes.data(), c.mBytes.size()));
    EXPECT_EQ(net().dispatchReceived(), 0u);
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
    for (s32 kind = 0; kind < sNoxNetwork::kWaitKindNum; ++kind)
      for (s32 m = 0; m < sNoxNetwork::kMemberMax; ++m) EXPECT_FALSE(net().hasSyncFlag(m, kind));
    EXPECT_EQ(live().mProgress.mProgress, 500);
    EXPECT_FALSE(main().checkGameFlag(5));
  }
}

TEST_F(CoopNetwork, AGuestsProgressAndFlagRequestsGoToTheHost) {
  openCoop(kGuest);
  live().mProgress.mProgress = 100;
  EXPECT_TRUE(net().sendUnitIdMessage(sNoxNetwork::kUnitIdProgress, 300));
  EXPECT_EQ(live().mProgress.mProgress, 100);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelUnitId, sNoxNetwork::kUnitIdProgress);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x30, 0x09, 0x41, 0x00, 0x2c, 0x01, 0x00, 0x00}));
}

// Slot records: packed from the live record, sent, and applied on the other
// side into the session record and the slot's inventory.
TEST_F(CoopNetwork, SlotRecordsTravelFromTheLiveRecordToThePeersSlot) {
  std::mt19937 random(26);
  const u32 id = 0x100 + random() % 0x700;
  const s32 count = s32(random() % 300);
  const u8 upgrade = u8(random());
  openCoop(kGuest);
  cPlayerInfo::PlayerBlock& block = live().mPlayer.mBlock[cPlayerInfo::kLive];
  block.mItemCount[1] = 2;
  block.mItem[1][0].mId = id;
  block.mItem[1][0].mCount = count;
  block.mItem[1][0].mEquip = 1;
  block.mItem[1][0].mState[3] = upgrade;
  block.mItem[1][1].mId = 7;
  block.mItem[1][1].mCount = -4;  // a damaged count goes out as 0
  game().setSlotValueC(1, 2);
  game().setSlotValueD(1, 0x1234);
  net().packSlotRecord(1, -1);
  ASSERT_TRUE(net().sendSessionType3(1));
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelSession, 3);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 4u + 4u + 172u);
  // Target slot 1, value C at +1, equip entries at +2 and +3, value D at +12.
  EXPECT_EQ(out[0][4], 1);
  EXPECT_EQ(out[0][8 + 1], 2);
  EXPECT_EQ(out[0][8 + 2], 0);
  EXPECT_EQ(out[0][8 + 3], 255);
  EXPECT_EQ(out[0][8 + 12], 0x34);
  EXPECT_EQ(out[0][8 + 13], 0x12);
  EXPECT_EQ(out[0][8 + 16], u8(id));
  EXPECT_EQ(out[0][8 + 40 + 2], 0);  // the second count
  // The host takes it for the guest's network slot.
  const Bytes record = out[0];
  openCoop(kHost);
  block = cPlayerInfo::PlayerBlock();
  ASSERT_TRUE(deliver(record));
  EXPECT_TRUE(net().hasSlotRecord(1));
  EXPECT_TRUE(net().getMember(kGuest)->mFlags & sNoxNetwork::kMemberSlotRecord);
  ASSERT_TRUE(net().applySlotRecord(1));
  EXPECT_EQ(game().mSlotValueC[1], 2);
  EXPECT_EQ(game().mSlotValueD[1], 0x1234);
  EXPECT_EQ(block.mItemCount[1], 12);
  EXPECT_EQ(block.mItem[1][0].mId, id);
  EXPECT_EQ(block.mItem[1][0].mCount, count);
  EXPECT_EQ(block.mItem[1][0].mEquip, 1);
  EXPECT_EQ(block.mItem[1][0].mState[3], upgrade);
  EXPECT_EQ(block.mItem[1][1].mCount, 0);
  EXPECT_EQ(block.mItem[1][1].mValue[0], -1);
  // A record for the host's own slot is refused.
  Bytes own = record;
  own[4] = 0;
  EXPECT_FALSE(deliver(own));
}

TEST_F(CoopNetwork, AMemberRecordMustEndItsNameInsideIt) {
  openCoop(kHost);
  net().onMemberLeft(kGuest);
  u8 record[sNoxNetwork::kMemberRecordBytes];
  std::memset(record, 'A', sizeof(record));
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(net().addMember(kGuest, record));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_FALSE(net().isMemberPresent(kGuest));
  record[31] = 0;
  EXPECT_TRUE(net().addMember(kGuest, record));
  EXPECT_TRUE(net().isMemberPresent(kGuest));
}

TEST_F(CoopNetwork, AMemberThatLeavesEndsCoopPlayForTheGuest) {
  openCoop(kGuest);
  EXPECT_EQ(game().mOnlineSession, 1);
  EXPECT_EQ(net().findOtherMember(nullptr), s32(kHost));
  net().onMemberLeft(kHost);
  EXPECT_TRUE(net().isCoopEnded());
  EXPECT_EQ(game().mOnlineSession, 0);
  EXPECT_EQ(net().getLeftMask(), 1u << kHost);
  EXPECT_EQ(net().findOtherMember(nullptr), s32(sNoxNetwork::kNoMember));
  // A guest leaving the host's session does not end the host's.
  openCoop(kHost);
  net().onMemberLeft(kGuest);
  EXPECT_FALSE(net().isCoopEnded());
  EXPECT_TRUE(net().isSessionUp());
}

}  // namespace
