// The co-op layer over a whole main system: wait points as a barrier of the
// members in the game with their 10-s timer, the records that go out and
// come in (each through its checks), the host's own unit-id requests, the
// slot records and a member that leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/object/uObjModel.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

// A synced object kind (id 42, a variant no record takes) and an item (id 0x21e) for the managers' records.
class uNetTestObject42 : public uObjModel {
  ZE_DTI_DECLARE(uNetTestObject42)
public:
  uNetTestObject42() = default;
};
ZE_DTI_DEFINE(uNetTestObject42, uObjModel, 0, 0x06002af0)
class uNetTestItem21e : public uItem {
  ZE_DTI_DECLARE(uNetTestItem21e)
public:
  uNetTestItem21e() = default;
};
ZE_DTI_DEFINE(uNetTestItem21e, uItem, 0, 0x07021e00)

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
  // A game-flow message is dropped too: nothing is kept to go later.
  EXPECT_FALSE(net().sendGameFlowMessage(5, 0));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

TEST_F(CoopNetwork, WaitIsOverWhenEveryMemberInTheGameReachedIt) {
  openCoop(kHost);
  net().setWaitPoint(6);
  // The peer is told; our own mark is set as we come (its relay coming back
  // adds nothing).
  loopBack();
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
  loopBack();
  ASSERT_TRUE(deliver(peerWait(4)));
  EXPECT_FALSE(net().updateWaitTimer(9));
}

// The peer there first, a machine passes its point as it comes (its own
// mark is its own), and the relay of its point that comes back after the
// pass (the host's own, or the host's of a guest's request) marks nothing:
// taken, it left a mark for a point both had left behind.
TEST_F(CoopNetwork, TheRelayOfAMachinesOwnPointLandingAfterItsPassLeavesNoMark) {
  for (const u8 own : {kHost, kGuest}) {
    SCOPED_TRACE(own == kHost ? "host" : "guest");
    openCoop(own);
    ASSERT_TRUE(deliver(peerWait(6)));
    net().setWaitPoint(6);
    EXPECT_TRUE(net().hasSyncFlag(own, 6));
    EXPECT_TRUE(net().isWaitPointDone(6));
    relayOwnWaits();
    for (const u8 m : {kHost, kGuest}) EXPECT_FALSE(net().hasSyncFlag(m, 6)) << "member " << int(m);
    // Nor does one for a point it is not at.
    EXPECT_TRUE(deliver(relayedWait(own, 9)));
    EXPECT_FALSE(net().hasSyncFlag(own, 9));
  }
}

// The peer's second mark of a kind while its first stands: with this
// machine at that point, the peer has passed it and come to the next one,
// whose mark the pass keeps; anywhere else it is the same point's. A clear
// (a reset, as at a game over) forgets a kept mark too.
TEST_F(CoopNetwork, APeersSecondMarkOfAKindIsKeptForTheNextPointOnlyWhileThisMachineWaitsThere) {
  struct Case {
    const char* mName;
    u8 mOwn;
    bool mbWaiting;  // this machine is at the point as the marks come
  };
  static constexpr Case kCases[] = {
      {"host waiting", kHost, true}, {"guest waiting", kGuest, true}, {"not there yet", kHost, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    openCoop(c.mOwn);
    if (c.mbWaiting) net().setWaitPoint(8);
    ASSERT_TRUE(deliver(peerWait(8)));
    ASSERT_TRUE(deliver(peerWait(8)));
    if (!c.mbWaiting) net().setWaitPoint(8);
    ASSERT_TRUE(net().isWaitPointDone(8));
    EXPECT_EQ(net().hasSyncFlag(peer(), 8), c.mbWaiting);
    EXPECT_FALSE(net().hasSyncFlag(c.mOwn, 8));
    net().setWaitPoint(8);
    EXPECT_EQ(net().isWaitPointDone(8), c.mbWaiting);
    if (!c.mbWaiting) continue;
    for (const u8 m : {kHost, kGuest}) EXPECT_FALSE(net().hasSyncFlag(m, 8)) << "member " << int(m);
    EXPECT_EQ(net().getMember(peer())->mSyncAgain, 0u);
  }
  SCOPED_TRACE("cleared");
  openCoop(kGuest);
  net().setWaitPoint(8);
  ASSERT_TRUE(deliver(peerWait(8)));
  ASSERT_TRUE(deliver(peerWait(8)));
  net().clearSyncFlag(8);
  EXPECT_EQ(net().getMember(peer())->mSyncAgain, 0u);
  net().setWaitPoint(8);
  EXPECT_FALSE(net().isWaitPointDone(8));
}

// A point left without its pass (a game over at the jump-out point, which
// forgets its marks, or at a scene's start point, which forgets none; the
// peer's own point left behind; a member gone) may leave a mark that lands
// late: the marks carry no number. Taken for the next point of its kind, it
// would let that point pass before the peer came. Every such point is one
// of a stage whose load (kind 3) the machines meet at next, and whose
// marks come in before that member's stage-load mark: from then on none
// counts. A member's relay that lands after it left counts for nobody. The
// marks that do belong to a point still go with it: one for the point this
// machine waits at, landing with the peer's stage-load mark, and the peer's
// mark for the new stage's first point, landing with its stage-load mark.
TEST_F(CoopNetwork, AMarkOfAPointLeftWithoutItsPassNeverPassesALaterPointOfItsKind) {
  enum Op : u8 {
    kOwnAt,   // this machine comes to a point of the kind
    kPeerAt,  // the peer's mark for one lands
    kPass,    // whether this machine's point of the kind passes now
    kClear,   // the kind's marks are forgotten (as the game over does)
    kLeave,   // the peer leaves the session
    kJoin,    // a new member joins in its place and plays
  };
  struct Step {
    Op mOp;
    s32 mKind;
    bool mbPasses;
  };
  struct Case {
    const char* mName;
    u8 mOwn;
    std::vector<Step> mSteps;
  };
  const Case kCases[] = {
      {"game over at the jump-out point, the late mark before this stage load",
       kGuest,
       {{kOwnAt, 6, false}, {kClear, 6, false}, {kPeerAt, 6, false}, {kOwnAt, 3, false}, {kPeerAt, 3, false},
        {kPass, 3, true}, {kOwnAt, 6, false}, {kPass, 6, false}, {kPeerAt, 6, false}, {kPass, 6, true}}},
      {"game over at the jump-out point, the late mark while this machine waits at the stage load",
       kHost,
       {{kOwnAt, 6, false}, {kClear, 6, false}, {kOwnAt, 3, false}, {kPeerAt, 6, false}, {kPeerAt, 3, false},
        {kPass, 3, true}, {kOwnAt, 6, false}, {kPass, 6, false}, {kPeerAt, 6, false}, {kPass, 6, true}}},
      {"a scene ended at its start point",
       kGuest,
       {{kOwnAt, 8, false}, {kPeerAt, 8, false}, {kOwnAt, 3, false}, {kPeerAt, 3, false},
        {kPass, 3, true}, {kOwnAt, 8, false}, {kPass, 8, false}, {kPeerAt, 8, false}, {kPass, 8, true}}},
      {"the peer's point left behind, the peer at the stage load first",
       kHost,
       {{kPeerAt, 11, false}, {kPeerAt, 3, false}, {kOwnAt, 3, false}, {kPass, 3, true}, {kOwnAt, 11, false},
        {kPass, 11, false}, {kPeerAt, 11, false}, {kPass, 11, true}}},
      {"the peer gone, its relay landing after, a new member in its place",
       kHost,
       {{kOwnAt, 6, false}, {kLeave, 0, false}, {kPass, 6, true}, {kPeerAt, 6, false}, {kJoin, 0, false},
        {kOwnAt, 6, false}, {kPass, 6, false}, {kPeerAt, 6, false}, {kPass, 6, true}}},
      {"the peer passed this machine's point and is at the stage load, both marks together",
       kGuest,
       {{kOwnAt, 6, false}, {kPeerAt, 6, false}, {kPeerAt, 3, false}, {kPass, 6, true}, {kOwnAt, 3, false},
        {kPass, 3, true}}},
      {"the peer past the stage load and at the stage's first point, both marks together",
       kHost,
       {{kOwnAt, 3, false}, {kPeerAt, 3, false}, {kPeerAt, 4, false}, {kPass, 3, true}, {kOwnAt, 4, false},
        {kPass, 4, true}}},
  };
  // A case stops at its first failing step.
  const auto run = [&](const Case& c) {
    openCoop(c.mOwn);
    const u8 other = peer();
    for (size_t i = 0; i < c.mSteps.size(); ++i) {
      const Step& step = c.mSteps[i];
      SCOPED_TRACE(testing::Message() << "step " << i << ", kind " << step.mKind);
      switch (step.mOp) {
        case kOwnAt:
          net().setWaitPoint(step.mKind);
          break;
        case kPeerAt:
          ASSERT_TRUE(deliver(relayedWait(other, step.mKind)));
          break;
        case kPass:
          ASSERT_EQ(net().isWaitPointDone(step.mKind), step.mbPasses);
          break;
        case kClear:
          net().clearSyncFlag(step.mKind);
          break;
        case kLeave:
          net().onSessionEvent(sNoxNetwork::kEvDropOther, other, 0, 0, nullptr);
          ASSERT_FALSE(net().isMemberPresent(other));
          break;
        case kJoin: {
          net().onSessionEvent(sNoxNetwork::kEvJoinOther, other, 0, 0, nullptr);
          cNetRecordGameStart start;
          start.mMember = other;
          start.mTarget = net().getOwnMember();
          ASSERT_TRUE(deliver(bytesOf(start)));
          ASSERT_TRUE(net().getMember(other)->mFlags & sNoxNetwork::kMemberInGame);
          break;
        }
      }
    }
    for (const u8 m : {kHost, kGuest}) EXPECT_EQ(net().getMember(m)->mSyncAgain, 0u) << "member " << int(m);
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    run(c);
  }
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
    nettest::sentLog().forget();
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

// The wait record's bytes, written out by hand: header word (the host,
// member 0, in bits 4-6, channel 2 in bits 7-11, type 3 in bits 24-31), then
// member, kind and two zero bytes.
TEST_F(CoopNetwork, WaitRecordKeepsItsByteLayout) {
  openCoop(kHost);
  net().setWaitPoint(8);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelGameFlow, 3);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x00, 0x01, 0x00, 0x03, 0x00, 0x08, 0x00, 0x00}));
  // The host's own point, on the guest's side, taken as it arrives.
  openCoop(kGuest);
  const Bytes in{0x00, 0x01, 0x00, 0x03, 0x00, 0x08, 0x00, 0x00};
  ASSERT_TRUE(net().receiveMessage(kHost, in.data(), in.size()));
  EXPECT_TRUE(net().hasSyncFlag(kHost, 8));
  // Only the host relays: the same point sent by the guest itself is
  // refused on the host.
  openCoop(kHost);
  const Bytes own{0x10, 0x01, 0x00, 0x03, 0x01, 0x08, 0x00, 0x00};
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(net().receiveMessage(kGuest, own.data(), own.size()));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_FALSE(net().hasSyncFlag(kGuest, 8));
}

// Unit-id requests: the host applies its own at once; a guest's arrives at
// the host as bytes written out by hand.
TEST_F(CoopNetwork, UnitIdRequestsRaiseProgressAndSetFlagsOnTheHost) {
  openCoop(kHost);
  live().mProgress.mProgress = 1000;
  EXPECT_TRUE(net().sendUnitIdMessage(sNoxNetwork::kUnitIdProgress, 1100));
  EXPECT_EQ(live().mProgress.mProgress, 1100);
  // No request goes to itself: the others hear it as game flow 9.
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelUnitId, sNoxNetwork::kUnitIdProgress).empty());
  ASSERT_EQ(sentRecords(cNetRecord::kChannelGameFlow, 9).size(), 1u);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, 9)[0], (Bytes{0x00, 0x01, 0x00, 0x09, 0x4c, 0x04, 0, 0}));
  // Channel 3, type 9, member 1, 4 bytes: progress 1200 (0x04b0).
  ASSERT_TRUE(deliver(Bytes{0x90, 0x01, 0x00, 0x09, 0xb0, 0x04, 0x00, 0x00}));
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  // A lower number never lowers it.
  ASSERT_TRUE(deliver(Bytes{0x90, 0x01, 0x00, 0x09, 0x7e, 0x04, 0x00, 0x00}));  // 1150
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  // Only numbers of the story table (1000-11640).
  EXPECT_FALSE(deliver(Bytes{0x90, 0x01, 0x00, 0x09, 0x10, 0x00, 0x00, 0x00}));
  EXPECT_FALSE(deliver(Bytes{0x90, 0x01, 0x00, 0x09, 0x79, 0x2d, 0x00, 0x00}));  // 11641
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  // Type 10: flag 77 set (0x8000 | 77), then cleared.
  ASSERT_TRUE(deliver(Bytes{0x90, 0x01, 0x00, 0x0a, 77, 0x80, 0x00, 0x00}));
  EXPECT_TRUE(main().checkGameFlag(77));
  ASSERT_TRUE(deliver(Bytes{0x90, 0x01, 0x00, 0x0a, 77, 0x00, 0x00, 0x00}));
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
      {"wait: a guest speaking for the host", kHost, {0x10, 0x01, 0x00, 0x03, 0x00, 0x05, 0, 0}},
      {"wait: kind 13", kHost, {0x10, 0x01, 0x00, 0x03, 0x01, 13, 0, 0}},
      {"wait: stray pad byte", kHost, {0x10, 0x01, 0x00, 0x03, 0x01, 0x05, 0, 1}},
      {"wait: sender not in the session", kHost, {0x20, 0x01, 0x00, 0x03, 0x02, 0x05, 0, 0}},
      {"wait: one byte short", kHost, {0x20, 0x03, 0x41, 0x00, 0x01, 0x05, 0}},
      {"progress 0", kHost, {0x90, 0x01, 0x00, 0x09, 0, 0, 0, 0}},
      {"progress past 16 bits", kHost, {0x90, 0x01, 0x00, 0x09, 0, 0, 1, 0}},
      {"flag past the set", kHost, {0x90, 0x01, 0x00, 0x0a, 0x00, 0x01, 0, 0}},
      {"flag with stray bits", kHost, {0x90, 0x01, 0x00, 0x0a, 5, 0x00, 1, 0}},
      {"progress to a guest", kGuest, {0x80, 0x01, 0x00, 0x09, 0xb0, 0x04, 0, 0}},
      {"kill record to a guest", kGuest, {0x80, 0x01, 0x00, 0x07, 1, 3, 0, 1, 0, 0, 0, 0}},
      {"session start to a guest", kGuest, {0x80, 0x10, 0x00, 0x05}},
      {"session start naming another", kHost, {0x90, 0x30, 0x00, 0x05}},
      {"session start of a wrong length", kHost, {0x90, 0x00, 0x00, 0x05, 0, 0, 0, 0}},
      {"progress below the story table", kHost, {0x90, 0x01, 0x00, 0x09, 0xe7, 0x03, 0, 0}},
      {"a channel nobody takes", kHost, {0x90, 0x01, 0x41, 0x00, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    openCoop(c.mOwn);
    area();  // an in-game area to hand the game's records to
    live().mProgress.mProgress = 500;
    // Each is refused with its diagnostic, or (a channel nobody takes)
    // ignored and counted.
    const u32 reports = cNetRecord::getReportCount() + net().getRefusedReceiveNum();
    EXPECT_FALSE(deliver(c.mBytes));
    EXPECT_EQ(cNetRecord::getReportCount() + net().getRefusedReceiveNum(), reports + 1);
    for (s32 kind = 0; kind < sNoxNetwork::kWaitKindNum; ++kind)
      for (s32 m = 0; m < sNoxNetwork::kMemberMax; ++m) EXPECT_FALSE(net().hasSyncFlag(m, kind));
    EXPECT_EQ(live().mProgress.mProgress, 500);
    EXPECT_FALSE(main().checkGameFlag(5));
  }
}

TEST_F(CoopNetwork, AGuestsProgressAndFlagRequestsGoToTheHost) {
  openCoop(kGuest);
  live().mProgress.mProgress = 100;
  EXPECT_TRUE(net().sendUnitIdMessage(sNoxNetwork::kUnitIdProgress, 1100));
  EXPECT_EQ(live().mProgress.mProgress, 100);
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelUnitId, sNoxNetwork::kUnitIdProgress);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Bytes{0x90, 0x01, 0x00, 0x09, 0x4c, 0x04, 0x00, 0x00}));
}

// Slot records: packed from the live record, sent, and applied on the other
// side into the session record and the slot's inventory.
TEST_F(CoopNetwork, SlotRecordsTravelFromTheLiveRecordToThePeersSlot) {
  std::mt19937 random(26);
  const u32 id = 0x100 + random() % 144;  // a weapon the tables know
  const s32 count = s32(random() % 300);
  const u8 upgrade = u8(random() % 14);
  openCoop(kGuest);
  cPlayerInfo::PlayerBlock& block = live().mPlayer.mBlock[cPlayerInfo::kLive];
  block.mItemCount[1] = 2;
  block.mItem[1][0].mId = id;
  block.mItem[1][0].mCount = count;
  block.mItem[1][0].mEquip = 1;
  block.mItem[1][0].mState[3] = upgrade;
  // Power 2, fire speed 3, reload 4 and an endless bullet level 15 in the
  // level word; the state bytes after the five other levels are not levels.
  block.mItem[1][0].mLevelWord = 0x0f040302;
  block.mItem[1][0].mState[5] = 1;
  block.mItem[1][0].mState[7] = 0x55;
  block.mItem[1][1].mId = 0x0201;
  block.mItem[1][1].mCount = -4;  // a damaged count goes out as 0
  game().setSlotValueC(1, 2);
  game().setSlotValueD(1, 0x1234);
  net().packSlotRecord(1, -1);
  ASSERT_TRUE(net().sendSessionType3(1));
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelSession, 3);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 4u + 172u);
  // Header 0x03001190 (member 1, channel 1, target slot 1, type 3); value C
  // at +1, equip entries at +2 and +3, value D at +12.
  EXPECT_EQ(out[0][0], 0x90);
  EXPECT_EQ(out[0][1], 0x10);
  EXPECT_EQ(out[0][2], 0x00);
  EXPECT_EQ(out[0][3], 0x03);
  EXPECT_EQ(out[0][4 + 1], 2);
  EXPECT_EQ(out[0][4 + 2], 0);
  EXPECT_EQ(out[0][4 + 3], 255);
  EXPECT_EQ(out[0][4 + 12], 0x34);
  EXPECT_EQ(out[0][4 + 13], 0x12);
  EXPECT_EQ(out[0][4 + 16], u8(id));
  EXPECT_EQ(out[0][4 + 40 + 2], 0);  // the second count
  // The first entry's nine levels: the level word's four, then the five
  // state bytes (the range level fourth of them).
  EXPECT_EQ(Bytes(out[0].begin() + 4 + 64, out[0].begin() + 4 + 73), (Bytes{2, 3, 4, 15, 0, 0, 0, upgrade, 0}));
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
  EXPECT_EQ(block.mItem[1][0].mLevelWord, 0x0f040302u);
  EXPECT_EQ(block.mItem[1][0].mState[5], 1) << "present";
  EXPECT_EQ(block.mItem[1][0].mState[7], 0);
  EXPECT_EQ(block.mItem[1][1].mCount, 0);
  EXPECT_EQ(block.mItem[1][1].mValue[0], -1);
  // A record for the host's own slot is refused.
  Bytes own = record;
  own[1] &= 0x0f;  // target slot 0
  EXPECT_FALSE(deliver(own));
}

// The record's player settings: the slot's present byte, character and
// costume at +0, +4 and +6, and at +8 the money word of the slot named by
// `from`; the peer takes them into the slot's header. A character the
// player table does not know is refused.
TEST_F(CoopNetwork, SlotRecordsCarryThePlayersCharacterAndMoney) {
  ASSERT_NE(sParameter::findPlayerInfo(1, 1), nullptr);
  openCoop(kGuest);
  cPlayerInfo::PlayerBlock& block = live().mPlayer.mBlock[cPlayerInfo::kLive];
  block.mHeader[1].mPresent = 1;
  block.mHeader[1].mId = 1;
  block.mHeader[1].mVariant = 1;
  block.mHeader[1].mStateWord[0] = 500;
  block.mHeader[0].mStateWord[0] = 0x12345;
  block.mItemCount[1] = 0;  // nothing equipped: +2 and +3 read 255
  net().packSlotRecord(1, 0);
  ASSERT_TRUE(net().sendSessionType3(1));
  const std::vector<Bytes> out = sentRecords(cNetRecord::kChannelSession, 3);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(Bytes(out[0].begin() + 4, out[0].begin() + 16),
            (Bytes{1, 0, 255, 255, 1, 0, 1, 0, 0x45, 0x23, 0x01, 0x00}));
  const Bytes record = out[0];
  openCoop(kHost);
  block = cPlayerInfo::PlayerBlock();
  ASSERT_TRUE(deliver(record));
  ASSERT_TRUE(net().applySlotRecord(1));
  EXPECT_EQ(block.mHeader[1].mPresent, 1);
  EXPECT_EQ(block.mHeader[1].mId, 1);
  EXPECT_EQ(block.mHeader[1].mVariant, 1);
  EXPECT_EQ(block.mHeader[1].mStateWord[0], 0x12345);
  Bytes unknown = record;
  unknown[4 + 4] = 0x7F;
  const u32 before = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(unknown));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 1);
}

TEST_F(CoopNetwork, EachNetworkSlotIsHeldByTheMemberThatSentItsRecord) {
  openCoop(kHost);
  constexpr u8 kThird = 2;
  u8 name[sNoxNetwork::kMemberRecordBytes] = {'T', 'h', 'i', 'r', 'd'};
  ASSERT_TRUE(net().addMember(kThird, name));
  game().mActiveMask = 7;
  game().setControlKind(2, cGameSys::kControlNetwork);
  const auto slotRecord = [](u8 member, s32 slot) {
    cNetRecordGameSlot record;
    record.mMember = member;
    record.mSlot = slot;
    return bytesOf(record);
  };
  // The session answers the sender-slot check in one call: as a network slot
  // whose driver is the sender, every slot and member alike.
  const auto answersAsTheTable = [&](const char* when) {
    for (s32 slot = -1; slot <= 4; ++slot)
      for (u8 member = 0; member < 4; ++member)
        EXPECT_EQ(cNetRecord::checkSenderSlot(slot, member) == nullptr,
                  cNetRecord::checkPeerSlot(slot) == nullptr && net().findMemberSlot(slot) == member)
            << when << ": slot " << slot << " member " << u32(member);
  };
  answersAsTheTable("no slot held: the partner");
  EXPECT_EQ(net().getSlotMember(1), sNoxNetwork::kNoMember);
  ASSERT_TRUE(deliver(slotRecord(kGuest, 1)));
  ASSERT_TRUE(deliver(slotRecord(kThird, 2)));
  EXPECT_EQ(net().getSlotMember(1), kGuest);
  EXPECT_EQ(net().findMemberSlot(2), kThird) << "the table, not the first partner";
  EXPECT_EQ(net().findMemberSlot(0), kHost);
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(slotRecord(kThird, 1))) << "a held slot";
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_EQ(net().getSlotMember(1), kGuest);
  // The records that speak for a slot ask the table.
  EXPECT_EQ(cNetRecord::checkSenderSlot(1, kGuest), nullptr);
  EXPECT_NE(cNetRecord::checkSenderSlot(1, kThird), nullptr);
  EXPECT_NE(cNetRecord::checkSenderSlot(0, kGuest), nullptr) << "the host's own slot";
  answersAsTheTable("slots held");
  // A slot number past the four is nobody's: never wrapped onto slot 1's
  // holder or handed to the partner.
  for (const s32 slot : {4, 5, 7, -1, -3})
    EXPECT_EQ(net().findNetworkSlotMember(slot), sNoxNetwork::kNoMember) << "slot " << slot;
  EXPECT_EQ(net().findNetworkSlotMember(1), kGuest);
  game().setControlKind(3, cGameSys::kControlComputer);
  game().mActiveMask = 0xb;  // slot 2 inactive, 3 the computer's
  answersAsTheTable("an inactive and a computer slot");
  game().mActiveMask = 7;
  // A member that leaves frees its slot; the session's end clears the table.
  net().onMemberLeft(kGuest);
  EXPECT_EQ(net().getSlotMember(1), sNoxNetwork::kNoMember);
  EXPECT_EQ(net().getSlotMember(2), kThird);
  answersAsTheTable("the holder of slot 1 gone");
  net().clearSessionState();
  EXPECT_EQ(net().getSlotMember(2), sNoxNetwork::kNoMember);
  EXPECT_NE(cNetRecord::checkSenderSlot(2, kThird), nullptr);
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
  EXPECT_EQ(main().mbOnlineNames, 1);  // the partner markers show gamer names
  EXPECT_EQ(net().findOtherMember(nullptr), s32(kHost));
  net().onMemberLeft(kHost);
  EXPECT_TRUE(net().isCoopEnded());
  EXPECT_EQ(game().mOnlineSession, 0);
  EXPECT_EQ(main().mbOnlineNames, 0);
  EXPECT_EQ(net().getLeftMask(), 1u << kHost);
  EXPECT_EQ(net().findOtherMember(nullptr), s32(sNoxNetwork::kNoMember));
  // A guest leaving the host's session does not end the host's.
  openCoop(kHost);
  net().onMemberLeft(kGuest);
  EXPECT_FALSE(net().isCoopEnded());
  EXPECT_TRUE(net().isSessionUp());
}

// ---- The managers' records

class CoopManagers : public cooptest::CoopModelWorld {
protected:
  sObjModel& om() { return *sObjModel::get(); }
  // Placement list 0 of the object manager: `n` synced objects.
  void placeObjects(s32 n) {
    rLayout* layout = new rLayout;
    layout->setPath("stage/s100/obj_id000");
    for (s32 i = 0; i < n; ++i)
      layout->addSetInfo(new rLayout::SetInfo("uNetTestObject42", new cSetInfoCoord));
    om().entrySetList(layout);
    layout->release();
  }
};

// Units reach the guest by the host's game-flow spawns alone: a placed synced
// object goes as game flow 7, and nothing else announces it.
TEST_F(CoopManagers, TheHostSendsASyncedPlacedObjectAsItsGameFlowSpawnOnly) {
  openCoop(kHost);
  placeObjects(1);
  uNoxModel* unit = om().spawnFromSetNet(0, 0);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->mWorkId, 0u);
  om().update();
  const std::vector<Bytes> spawn = sentRecords(cNetRecord::kChannelGameFlow, cNetRecordObjModel::kSpawnType);
  ASSERT_EQ(spawn.size(), 1u);
  EXPECT_EQ(spawn[0].size(), cNetRecordObjModel::kSpawnRecordBytes);
  EXPECT_EQ(nettest::sentLog().num(), 1u) << "no other message about the unit";
}

// Ownership type 1 is the 8-byte new owner. The host's message in the
// 28-byte form of the record that once made units by class (here a common
// enemy with id 12, the form a fuzzer found leaking its unit) is dropped by
// its length before any handler, makes nothing, and the real new owner is
// still taken.
TEST_F(CoopManagers, AnOwnershipTypeOneOfAnotherLengthMakesNoUnit) {
  openCoop(kGuest);
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  const Bytes crafted = {0x00, 0x02, 0x00, 0x01,   // member 0 (the host), ownership (4), type 1
                         0x0c, 0x20, 0x00, 0x00,   // enemy network id, work id 12
                         0x00, 0x00, 0x00, 0x00,   // no extra ids
                         0x00, 0x00, 0x10, 0x00,   // a work key
                         0xff, 0x00, 0x00, 0x00,   // not placed, zero, set number 0
                         0x00, 0x10, 0x00, 0x03,   // the common enemy's kind word
                         0x02, 0x01, 0x09, 0x00};  // a seed
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(crafted));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  enemies->update();
  EXPECT_EQ(enemies->getEntryInfo(12)->mpUnit.get(), nullptr);
  EXPECT_EQ(enemies->getWorkNum(), 0);

  placeObjects(1);
  uNoxModel* unit = om().spawnFromSet(0, 0);
  ASSERT_NE(unit, nullptr);
  const u16 id = u16(sNoxNetwork::kNetIdObjModel | unit->mWorkId);
  const Bytes owner = {0x00, 0x02, 0x00, 0x01, u8(id), u8(id >> 8), 0x02, 0x00};  // to member 2
  ASSERT_TRUE(deliver(owner));
  EXPECT_EQ(om().getEntryInfo(unit->mWorkId)->mOwner, 2);
}

// The host's own claim is answered here: the unit has its answer at once and
// no answer goes on the wire, while the new owner still goes to the others.
TEST_F(CoopManagers, TheHostsOwnClaimIsAnsweredHereAndItsNewOwnerGoesOut) {
  openCoop(kHost);
  placeObjects(1);
  uNoxModel* unit = om().spawnFromSet(0, 0);
  ASSERT_NE(unit, nullptr);
  uPawn* pawn = unit->castTo<uPawn>();
  ASSERT_NE(pawn, nullptr);
  const u16 id = u16(sNoxNetwork::kNetIdObjModel | unit->mWorkId);
  ASSERT_TRUE(net().requestOwnership(pawn));
  EXPECT_EQ(pawn->mbWait, 0);
  EXPECT_EQ(pawn->mNetResult, cNetRecordOwnership::kGranted);
  EXPECT_EQ(om().getEntryInfo(unit->mWorkId)->mOwner, kHost);
  const std::vector<Bytes> owner = sentRecords(cNetRecord::kChannelWork, cNetRecordOwnership::kTypeOwner);
  ASSERT_EQ(owner.size(), 1u);
  EXPECT_EQ(owner[0], (Bytes{0x00, 0x02, 0x00, 0x01, u8(id), u8(id >> 8), kHost, 0x00}));
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelWork, cNetRecordOwnership::kTypeAnswer).empty());
}

// Game-flow 7 reaches the object manager: the guest's unit of the placement
// takes the host's id.
TEST_F(CoopManagers, ObjectSpawnRecordReachesTheObjectManager) {
  openCoop(kGuest);
  placeObjects(1);
  Bytes record(cNetRecordObjModel::kSpawnRecordBytes);
  ASSERT_NE(cNetRecordObjModel::writeSpawn(record.data(), record.size(), kHost, {33, 0, 0}), 0u);
  ASSERT_TRUE(deliver(record));
  ASSERT_NE(om().findBySetNo(0, 0), nullptr);
  EXPECT_EQ(om().findBySetNo(0, 0)->mWorkId, 33u);
}

// A member's departure, as the session reports it, hands the units it drove
// to the host on every machine (no record goes for it).
TEST_F(CoopManagers, AMembersDepartureHandsItsUnitsToTheHost) {
  openCoop(kGuest);
  u8 third[sNoxNetwork::kMemberRecordBytes] = {'T'};
  ASSERT_TRUE(net().addMember(2, third));
  net().assignPlayerSlot(2, 2);
  placeObjects(1);
  uNoxModel* unit = om().spawnFromSet(0, 0);
  ASSERT_NE(unit, nullptr);
  om().getEntryInfo(unit->mWorkId)->mOwner = 2;
  net().onSessionMemberLeft(2);
  EXPECT_EQ(om().getEntryInfo(unit->mWorkId)->mOwner, kHost);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

// The item claim (host request 2) and its answer (player 24), byte for
// byte: the guest's player asks and waits; the host grants the first claim
// and refuses one while it is held; the answer ends the guest's wait; the
// guest's release frees the claim on the host. An answer that comes after
// the item has gone refuses the wait and gives the claim back.
TEST_F(CoopManagers, TheHostGrantsTheFirstItemClaimAndItsAnswerEndsTheGuestsWait) {
  sItem& items = *sItem::get();
  uItem* item = items.createAt(ZeVector3(0, 0, 0), 0.0f, 0x21e, 1);
  ASSERT_NE(item, nullptr);
  items.update();
  ASSERT_NE(item->mWorkId, 0u);
  cAreaHit zone;  // the item's pick-up zone, open
  zone.mbEnable = true;
  item->mDropItem.mpAreaHit = &zone;
  const u32 workId = item->mWorkId;
  const u8 lo = u8(workId), hi = u8(workId >> 8);

  // The guest: its player in slot 1 starts a pick-up and waits.
  openCoop(kGuest);
  game().mOnline = 1;
  uPlayer* guestPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(guestPlayer, nullptr);
  guestPlayer->setItemActionTarget(item);
  guestPlayer->mActionNo = 87;
  EXPECT_TRUE(guestPlayer->requestItemAction());
  EXPECT_EQ(guestPlayer->mbNetWait, 1);
  EXPECT_FLOAT_EQ(guestPlayer->mNetWaitTimer, 5.0f);
  EXPECT_FALSE(guestPlayer->pollNetItemConfirm()) << "waiting for the host";
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0) << "a guest claims nothing itself";
  const std::vector<Bytes> claims = sentRecords(cNetRecord::kChannelUnitId, cNetRecordItemClaim::kType);
  ASSERT_EQ(claims.size(), 1u);
  // Channel 3, type 2, member 1, target 0 (claim): player 1, 0, the work id.
  EXPECT_EQ(claims[0], (Bytes{0x90, 0x01, 0x00, 0x02, 1, 0, lo, hi}));
  items.clearPickUpReservation(guestPlayer);
  const std::vector<Bytes> releases = sentRecords(cNetRecord::kChannelUnitId, cNetRecordItemClaim::kType);
  ASSERT_EQ(releases.size(), 2u);
  // Target 1: the release.
  EXPECT_EQ(releases[1], (Bytes{0x90, 0x11, 0x00, 0x02, 1, 0, lo, hi}));
  sPlayer::get()->removePlayer(guestPlayer);

  // The host: the guest's player is the peer's; bad claims change nothing.
  openCoop(kHost);
  game().mOnline = 1;
  uPlayer* remote = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(remote, nullptr);
  const Bytes bad[] = {
      {0x90, 0x01, 0x00, 0x02, 0, 0, lo, hi},       // the host's own player
      {0x90, 0x01, 0x00, 0x02, 1, 0, 0, 0},         // work id 0
      {0x90, 0x01, 0x00, 0x02, 1, 0, 0x00, 0x08},   // past the table
      {0x90, 0x21, 0x00, 0x02, 1, 0, lo, hi},       // target 2
      {0x90, 0x01, 0x00, 0x02, 1, 0, lo, hi, 0},    // a byte too many
      {0x90, 0x01, 0x00, 0x02, 1, 0, lo},           // short
  };
  for (const Bytes& b : bad) {
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(b));
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1);
  }
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelPlayer, cNetRecordItemClaimAnswer::kType).empty());
  ASSERT_TRUE(deliver(claims[0]));
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0x2) << "claim byte 1 << player 1";
  EXPECT_EQ(remote->mTargetItemSerial, item->mItemSerial);
  // Asked again by its holder (his wait ran out): the same grant, no change.
  ASSERT_TRUE(deliver(claims[0]));
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0x2);
  const std::vector<Bytes> answers = sentRecords(cNetRecord::kChannelPlayer, cNetRecordItemClaimAnswer::kType);
  ASSERT_EQ(answers.size(), 2u);
  // Channel 5, type 24, member 0, target player 1: answer, member 1, work id.
  EXPECT_EQ(answers[0], (Bytes{0x80, 0x12, 0x00, 0x18, 0, 1, lo, hi}));
  EXPECT_EQ(answers[1], answers[0]);
  // The host's own player claims here and knows at once.
  uPlayer* hostPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(hostPlayer, nullptr);
  hostPlayer->setItemActionTarget(item);
  hostPlayer->mActionNo = 87;
  EXPECT_FALSE(hostPlayer->requestItemAction()) << "the guest's player holds it";
  EXPECT_EQ(hostPlayer->mbNetWait, 0);
  EXPECT_TRUE(hostPlayer->pollNetItemConfirm());
  EXPECT_EQ(hostPlayer->mItemGetResult, 0);
  sPlayer::get()->removePlayer(hostPlayer);
  // The release frees it.
  ASSERT_TRUE(deliver(releases[1]));
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0);
  // Held by the host's player, the guest's claim is refused.
  ASSERT_TRUE(items.reserveForPlayer(item->mItemSerial, 0));
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(claims[0]));
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0x1);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, cNetRecordItemClaimAnswer::kType),
            (std::vector<Bytes>{{0x80, 0x12, 0x00, 0x18, 1, 1, lo, hi}}));
  items.releaseForPlayer(item->mItemSerial, 0);
  sPlayer::get()->removePlayer(remote);

  // The guest again: the host's answer ends its player's wait, granted; an
  // answer to another member or from a guest is passed over.
  openCoop(kGuest);
  game().mOnline = 1;
  guestPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(guestPlayer, nullptr);
  guestPlayer->setItemActionTarget(item);
  guestPlayer->mActionNo = 87;
  ASSERT_TRUE(guestPlayer->requestItemAction());
  EXPECT_FALSE(deliver(Bytes{0x80, 0x12, 0x00, 0x18, 0, 2, lo, hi})) << "another member's answer";
  EXPECT_EQ(guestPlayer->mbNetWait, 1);
  ASSERT_TRUE(deliver(answers[0]));
  EXPECT_EQ(guestPlayer->mbNetWait, 0);
  EXPECT_TRUE(guestPlayer->pollNetItemConfirm());
  EXPECT_EQ(guestPlayer->mItemGetResult, 1);

  // An answer after the item went: refused, and the claim goes back.
  ASSERT_TRUE(guestPlayer->requestItemAction());
  nettest::sentLog().forget();
  item->mDropItem.mpAreaHit = nullptr;
  item->kill();
  ASSERT_TRUE(deliver(answers[0]));
  EXPECT_EQ(guestPlayer->mbNetWait, 0);
  EXPECT_EQ(guestPlayer->mNetWaitResult, cNetRecordItemClaimAnswer::kRefused);
  const std::vector<Bytes> late = sentRecords(cNetRecord::kChannelUnitId, cNetRecordItemClaim::kType);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0], (Bytes{0x90, 0x11, 0x00, 0x02, 1, 0, lo, hi}));
  sPlayer::get()->removePlayer(guestPlayer);
}

}  // namespace

namespace {

// A managed item with its work id and its action table, put down (local).
uItem* putDownSharedItem() {
  sItem& items = *sItem::get();
  uItem* item = items.createAt(ZeVector3(0, 0, 0), 0.0f, 0x21e, 1);
  if (!item) return nullptr;
  items.update();
  item->buildActionTable(item->getActionTable(), item->getActionCount());
  item->requestAction(uItem::kActPut, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return item;
}

// Item-event 1: the peer's own item went back to its wait action. It is taken
// as the item's action 0, kept local (nothing echoes back), and only for a
// live item that the sender owns.
TEST_F(CoopManagers, ItemWaitTakesThePeersItemBackToWaitWithoutEcho) {
  openCoop(kHost);
  sItem& items = *sItem::get();
  uItem* item = putDownSharedItem();
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->mWorkId, 0u);
  ASSERT_EQ(item->mActionNo, uItem::kActPut);
  auto waitFrom = [&](u8 member, u32 workId) {
    cNetRecordItemPose wait = cNetRecordItemPose::of(*item, cNetRecordItemPose::kTypeAction);
    wait.mAction = uItem::kActWait;
    wait.mMember = member;
    wait.mWorkId = u16(workId);
    return bytesOf(wait);
  };
  items.getEntryInfo(s32(item->mWorkId))->mOwner = kHost;  // ours: the guest may not speak for it
  EXPECT_FALSE(deliver(waitFrom(kGuest, item->mWorkId)));
  EXPECT_EQ(item->mActionNo, uItem::kActPut);
  EXPECT_FALSE(deliver(waitFrom(kGuest, item->mWorkId + 1))) << "no live item bears the id";

  items.getEntryInfo(s32(item->mWorkId))->mOwner = kGuest;
  const u32 sentBefore = nettest::sentLog().num();
  ASSERT_TRUE(deliver(waitFrom(kGuest, item->mWorkId)));
  EXPECT_EQ(item->mActionNo, uItem::kActWait);
  EXPECT_EQ(nettest::sentLog().num(), sentBefore) << "nothing goes back to the sender";
}

// An ended bomb, mine or projectile goes back to its wait at home and tells
// the peer once, by item message 1 (no action-request copy besides).
TEST_F(CoopManagers, WaitNoticeSendsItemMessageOneOnly) {
  openCoop(kHost);
  uItem* item = putDownSharedItem();
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->mWorkId, 0u);
  nettest::sentLog().forget();
  uWeapon::requestWaitNotify(item);
  EXPECT_EQ(item->mActionNo, uItem::kActWait);
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelItemEvent, cNetRecordItemPose::kTypeAction);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(nettest::sentLog().num(), 1u);
  cNetRecordItemPose wait = cNetRecordItemPose::of(*item, cNetRecordItemPose::kTypeAction);
  wait.mMember = kHost;
  EXPECT_EQ(wait.mAction, uItem::kActWait);
  EXPECT_EQ(sent[0], bytesOf(wait));
  uWeapon::requestWaitNotify(nullptr);
}

}  // namespace
