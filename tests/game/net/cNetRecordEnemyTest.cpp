// The enemy's own co-op records: hand-over, owner change, kind request,
// the host's re-parent and the event to the host, on crafted bytes: the sender rules,
// the field checks and what a taken record changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEmKinds.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/camera/uCameraCtrl.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/NetEnemyBaseRecordTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using cooptest::Bytes;

// Records what the kind hooks receive.
class tNetEnemy : public uEnemy {
  ZE_DTI_DECLARE(tNetEnemy)
public:
  void onNetEvent(u8 a, u8 b, u8 c) override { mEvent = s32(packNetArgument(a, b, c)); }
  void onNetRequest(u8 a, u8 b, u8 c) override { mRequest = s32(packNetArgument(a, b, c)); }
  // The sync record is the base alone; read, the received action is
  // requested without being sent back.
  u32 writeNet(u8* out, u32 size) override { return net_enemy_test::writeBaseRecord(*this, out, size); }
  bool readNet(const u8* data, u32 size) override { return net_enemy_test::readBaseRecord(*this, data, size); }
  s32 mEvent = -1, mRequest = -1;
};

}  // namespace

ZE_DTI_DEFINE(tNetEnemy, uEnemy, 0, 0x03123600)

namespace {

// The header word of an enemy message, written out by hand: the member in
// bits 4-6, the channel (6) in bits 7-11, the enemy's work id (the low 12
// bits of its network id) in bits 12-23, the type in the top byte.
// The two way points (15, 16) carry flag bit 0.
Bytes enemyMsgHead(u8 member, u8 type, u32 netId, u8 channel = 6) {
  const u32 w = netId & 0xfff;
  const u8 flag = channel == 6 && (type == 15 || type == 16) ? 1 : 0;
  return {u8(member << 4 | (channel & 1) << 7 | flag), u8(channel >> 1 | (w & 0xf) << 4), u8(w >> 4), type};
}
Bytes enemyMsgJoin(Bytes head, const Bytes& payload) {
  head.insert(head.end(), payload.begin(), payload.end());
  return head;
}

const uPawn::ActionRow kEnemyRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};

class CoopEnemy : public cooptest::CoopModelWorld {
protected:
  void TearDown() override {
    if (mpEnemy) sEnemy::get()->releaseUnitIds(mpEnemy.get());
    if (mpIntel) mpIntel.reset();
    mpEnemy.reset();
    CoopModelWorld::TearDown();
  }
  // The enemy with a work id owned by `owner`, life 50 of 80, an intelligence.
  void makeEnemy(u8 owner) {
    mpEnemy = std::make_unique<tNetEnemy>();
    mpEnemy->buildActionTable(kEnemyRows, 4);
    mpEnemy->mLifeMax = 80;
    mpEnemy->mLife = 50;
    ASSERT_NE(sEnemy::get()->entryWorkId(mpEnemy.get(), 0, 1), 0);
    entry()->mOwner = owner;
    mpIntel = std::make_unique<uEmIntel>();
    mpEnemy->setIntel(mpIntel.get());
  }
  sWork::WorkIdEntry* entry() { return sEnemy::get()->getEntryOf(mpEnemy.get()); }
  u32 netId() const { return cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mpEnemy->mWorkId); }
  uPlayer* player(s32 slot, s32 control) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    return p;
  }
  cNetRecordEnemyHandOver handOver(u8 member, s32 action, s16 life, u8 playerNo) {
    cNetRecordEnemyHandOver r;
    r.mMember = member;
    r.mNetId = netId();
    r.mAction = action;
    r.mLife = life;
    r.mPlayer = playerNo;
    return r;
  }

  std::unique_ptr<tNetEnemy> mpEnemy;
  std::unique_ptr<uEmIntel> mpIntel;
};

// The writer against bytes written out by hand from the layout.
TEST_F(CoopEnemy, HandOverBytesByHand) {
  openCoop(kHost);
  makeEnemy(kGuest);
  const u32 id = netId();
  const Bytes expected = enemyMsgJoin(enemyMsgHead(kGuest, 2, id), {0x02, 0, 0, 0, 0x2c, 0x01, 0x03, 0x00});
  EXPECT_EQ(expected[1] >> 4, s32(mpEnemy->mWorkId & 0xf)) << "the work id rides in the header";
  EXPECT_EQ(bytesOf(handOver(kGuest, 2, 300, 3)), expected);
  cNetRecordEnemyHandOver in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  EXPECT_EQ(in.mAction, 2);
  EXPECT_EQ(in.mLife, 80) << "life clamps to the enemy's maximum";
  EXPECT_EQ(in.mPlayer, 3);
}

TEST_F(CoopEnemy, HandOverChecks) {
  openCoop(kHost);
  makeEnemy(kGuest);
  const struct {
    const char* name;
    u8 member;
    s32 action;
    s16 life;
    u8 player;
    bool ok;
    s16 storedLife;
  } cases[] = {
      {"from the owner", kGuest, 3, 20, 0, true, 20},
      {"no action", kGuest, -1, 20, 0, true, 20},
      {"negative life", kGuest, -1, -7, 0, true, 0},
      {"not the owner", kHost, 3, 20, 0, false, 0},
      {"action past the table", kGuest, 4, 20, 0, false, 0},
      {"action -2", kGuest, -2, 20, 0, false, 0},
      {"player 4", kGuest, 0, 20, 4, false, 0},
  };
  for (const auto& c : cases) {
    const Bytes b = bytesOf(handOver(c.member, c.action, c.life, c.player));
    cNetRecordEnemyHandOver in;
    EXPECT_EQ(in.validate(b.data(), b.size(), *sEnemy::get()), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(in.mLife, c.storedLife) << c.name;
    }
  }
  // A network id outside the table, or of an entry without an enemy.
  for (u32 workId : {0u, u32(sEnemy::get()->getWorkIdNum()), mpEnemy->mWorkId + 1}) {
    cNetRecordEnemyHandOver r = handOver(kGuest, 0, 1, 0);
    r.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, workId);
    const Bytes b = bytesOf(r);
    cNetRecordEnemyHandOver in;
    EXPECT_FALSE(in.validate(b.data(), b.size(), *sEnemy::get())) << workId;
  }
  Bytes padded = bytesOf(handOver(kGuest, 0, 1, 0));
  padded.back() = 1;
  cNetRecordEnemyHandOver in;
  EXPECT_FALSE(in.validate(padded.data(), padded.size(), *sEnemy::get()));
  padded.pop_back();
  EXPECT_FALSE(in.validate(padded.data(), padded.size(), *sEnemy::get()));
}

TEST_F(CoopEnemy, HandOverTakesTheEnemyOnlyWhereThePlayerIsDriven) {
  openCoop(kHost);
  makeEnemy(kGuest);
  uPlayer* own = player(0, cGameSys::kControlLocal);
  player(1, cGameSys::kControlNetwork);
  // The guest hands the enemy over for slot 1, which this machine does not drive.
  ASSERT_TRUE(deliver(bytesOf(handOver(kGuest, 2, 30, 1))) == false);
  EXPECT_EQ(entry()->mOwner, kGuest);
  ASSERT_TRUE(deliver(bytesOf(handOver(kGuest, 2, 30, 0))));
  EXPECT_EQ(entry()->mOwner, kHost);
  EXPECT_EQ(mpEnemy->mLife, 30);
  EXPECT_EQ(mpEnemy->mpTarget.get(), own);
  EXPECT_EQ(mpIntel->mpTargetPawn.get(), own);
  EXPECT_EQ(mpEnemy->mActionNo, 2);
}

// Hand-over, owner change and death with target 0 name no enemy: refused
// and counted, and the enemy and its entry stay as they were.
TEST_F(CoopEnemy, OwnershipRecordsWithTargetZeroChangeNothing) {
  openCoop(kHost);
  makeEnemy(kGuest);
  mpEnemy->mNetShared = 1;
  mpIntel->setOwner(mpEnemy.get());
  player(0, cGameSys::kControlLocal);
  const struct {
    u8 type;
    Bytes payload;
  } cases[] = {
      {2, {0xff, 0xff, 0xff, 0xff, 30, 0, 0, 0}},  // no action, life 30, player 0
      {3, {30, 0, 0, 0}},
      {4, {}},
  };
  for (const auto& c : cases) {
    const Bytes atZero = enemyMsgJoin(enemyMsgHead(kGuest, c.type, 0), c.payload);
    entry()->mReserve = 2;
    const u32 dropped = sNoxNetwork::getEnemyDroppedNum();
    EXPECT_FALSE(deliver(atZero)) << u32(c.type);
    EXPECT_EQ(sNoxNetwork::getEnemyDroppedNum(), dropped + 1) << u32(c.type);
    EXPECT_EQ(entry()->mOwner, kGuest) << u32(c.type);
    EXPECT_EQ(entry()->mReserve, 2) << u32(c.type);
    EXPECT_EQ(mpEnemy->mLife, 50) << u32(c.type);
    EXPECT_EQ(mpEnemy->mbDeadFlag, 0) << u32(c.type);
    // The same record about the enemy itself is taken.
    EXPECT_TRUE(deliver(enemyMsgJoin(enemyMsgHead(kGuest, c.type, netId()), c.payload))) << u32(c.type);
    entry()->mOwner = kGuest;
    mpEnemy->mLife = 50;
    mpEnemy->mbDeadFlag = 0;
  }
}

TEST_F(CoopEnemy, OwnerChangeFromTheOwnerOnly) {
  openCoop(kHost);
  makeEnemy(kHost);
  cNetRecordEnemyOwner r;
  r.mMember = kGuest;
  r.mNetId = netId();
  r.mLife = 500;
  EXPECT_FALSE(deliver(bytesOf(r))) << "the guest does not own it";
  entry()->mOwner = kGuest;
  entry()->mReserve = 4;
  ASSERT_TRUE(deliver(bytesOf(r)));
  EXPECT_EQ(entry()->mOwner, kHost);
  EXPECT_EQ(entry()->mReserve, 0);
  EXPECT_EQ(mpEnemy->mLife, 80);
}

// A message the old owner sent before its owner change reached the host
// arrives after it and is dropped: the state flags and the death record of
// the guest that gave the enemy back change nothing.
TEST_F(CoopEnemy, AMessageLateAfterTheOwnerChangeIsDropped) {
  openCoop(kHost);
  makeEnemy(kGuest);
  mpEnemy->mNetShared = 1;
  mpIntel->setOwner(mpEnemy.get());
  const Bytes flags = enemyMsgJoin(enemyMsgHead(kGuest, 6, netId()), {0x01, 0, 0, 0});
  ASSERT_TRUE(deliver(flags));
  EXPECT_EQ(mpEnemy->mbDeadFlag, 0x01);
  cNetRecordEnemyOwner back;
  back.mMember = kGuest;
  back.mNetId = netId();
  back.mLife = 40;
  ASSERT_TRUE(deliver(bytesOf(back)));
  ASSERT_EQ(entry()->mOwner, kHost);
  mpEnemy->mbDeadFlag = 0x02;
  EXPECT_FALSE(deliver(flags)) << "state flags";
  EXPECT_EQ(mpEnemy->mbDeadFlag, 0x02);
  EXPECT_FALSE(deliver(enemyMsgHead(kGuest, 4, netId()))) << "death";
  EXPECT_EQ(mpEnemy->mbDeadFlag & uEmIntel::kStatusDead, 0) << "the copy lives on";
  EXPECT_EQ(mpEnemy->mLife, 40);
  EXPECT_EQ(entry()->mOwner, kHost);
}

// The death record: the header and the network id, checked against bytes
// written out by hand; a crafted record that fails changes nothing and gives
// one diagnostic.
TEST_F(CoopEnemy, DeathRecordFromTheOwnerOfASharedEnemy) {
  openCoop(kHost);
  makeEnemy(kGuest);
  mpEnemy->mNetShared = 1;
  const u32 id = netId();
  cNetRecordEnemyDeath r;
  r.mMember = kGuest;
  r.mNetId = id;
  const Bytes expected = enemyMsgHead(kGuest, 4, id);
  ASSERT_EQ(bytesOf(r), expected);
  cNetRecordEnemyDeath in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  EXPECT_EQ(in.mpEnemy, mpEnemy.get());
  EXPECT_EQ(in.mMember, kGuest);

  const struct {
    const char* name;
    Bytes bytes;
    bool unshare, hostOwns;
  } cases[] = {
      {"channel", enemyMsgHead(kGuest, 4, id, 2), false, false},
      {"type", enemyMsgHead(kGuest, 5, id), false, false},
      {"long", enemyMsgJoin(expected, {0}), false, false},
      {"target 0", enemyMsgHead(kGuest, 4, 0), false, false},
      {"work id past the table", enemyMsgHead(kGuest, 4, 0xfff), false, false},
      {"enemy not shared", expected, true, false},
      {"sender not the owner", expected, false, true},
  };
  for (const auto& c : cases) {
    mpEnemy->mNetShared = c.unshare ? 0 : 1;
    entry()->mOwner = c.hostOwns ? kHost : kGuest;
    cNetRecordEnemyDeath kept;
    kept.mNetId = 0xabcd;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(kept.validate(c.bytes.data(), c.bytes.size(), *sEnemy::get())) << c.name;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.name;
    EXPECT_EQ(kept.mNetId, 0xabcdu) << c.name;
    EXPECT_EQ(kept.mpEnemy, nullptr) << c.name;
  }
}

// The two playing members' records reach every member of the session,
// also one not let into their play (a third member joining, say): there
// they name units it does not have (refused as no enemy, over and over) or
// its own under the same work ids and slots (its own enemy and player
// changed by them). It lets them go: nothing changes, nothing is refused.
// Once its play is on, the same records are taken.
TEST_F(CoopEnemy, ThePlaysRecordsChangeAndRefuseNothingOnAMemberOutsideIt) {
  openCoop(kGuest);
  makeEnemy(kHost);
  uPlayer* hosts = player(0, uPlayer::kControlNetwork);
  ASSERT_NE(hosts, nullptr);
  cNetRecordPlayer22 place;
  place.mMember = kHost, place.mSlot = 0, place.mPos[0] = 120.0f, place.mPos[2] = -40.0f;
  const struct {
    const char* mName;
    Bytes mBytes;
    bool mbTakenInPlay;
  } cases[] = {
      {"enemy state flags", enemyMsgJoin(enemyMsgHead(kHost, 6, netId()), {0x81, 0, 0, 0}), true},
      {"no such enemy", enemyMsgJoin(enemyMsgHead(kHost, 6, netId() + 1), {0x81, 0, 0, 0}), false},
      {"player place", bytesOf(place), true},
  };
  for (const u8 coop : {u8(0), u8(1)}) {
    SCOPED_TRACE(coop ? "in the play" : "outside the play");
    game().mOnlineSession = coop;
    mpEnemy->mbDeadFlag = 0;
    hosts->mPos = ZeVector3(0, 0, 0);
    const u32 reports = cNetRecord::getReportCount(), refused = net().getRefusedReceiveNum();
    u32 refusals = 0;
    for (const auto& c : cases) {
      EXPECT_EQ(deliver(c.mBytes), coop && c.mbTakenInPlay) << c.mName;
      refusals += coop && !c.mbTakenInPlay ? 1 : 0;
    }
    EXPECT_EQ(mpEnemy->mbDeadFlag, coop ? 0x81 : 0);
    EXPECT_FLOAT_EQ(hosts->mPos.x, coop ? 120.0f : 0.0f);
    EXPECT_EQ(cNetRecord::getReportCount() + net().getRefusedReceiveNum(), reports + refused + refusals);
  }
}

TEST_F(CoopEnemy, KindRequestFromAnyPresentMember) {
  openCoop(kHost);
  makeEnemy(kHost);
  cNetRecordEnemyRequest r;
  r.mMember = kGuest;
  r.mNetId = netId();
  r.mArg[0] = 1;
  r.mArg[1] = 2;
  r.mArg[2] = 3;
  ASSERT_TRUE(deliver(bytesOf(r)));
  EXPECT_EQ(mpEnemy->mRequest, 1 + 2 * 256 + 3 * 65536);
  r.mMember = 2;  // absent
  mpEnemy->mRequest = -1;
  EXPECT_FALSE(deliver(bytesOf(r)));
  EXPECT_EQ(mpEnemy->mRequest, -1);
}

TEST_F(CoopEnemy, EventGoesToTheHostFromAnyPresentMember) {
  openCoop(kHost);
  makeEnemy(kGuest);
  cNetRecordEnemyEvent r;
  r.mMember = kGuest;
  r.mWorkId = u16(mpEnemy->mWorkId);
  r.mArg[0] = 7;
  ASSERT_TRUE(deliver(bytesOf(r)));
  EXPECT_EQ(mpEnemy->mEvent, 7);
  r.mWorkId = u16(sEnemy::get()->getWorkIdNum());
  mpEnemy->mEvent = -1;
  EXPECT_FALSE(deliver(bytesOf(r)));
  EXPECT_EQ(mpEnemy->mEvent, -1);
}


// The sync record (type 1): the owner's enemy sends the work id in the
// header and its kind's record after it; the peer's copy takes it only from
// the entry's owner and only at a length the record may have.
TEST_F(CoopEnemy, SyncRecordGoesFromTheOwnerAndIsHeldToItsLength) {
  openCoop(kHost);
  makeEnemy(kHost);
  mpEnemy->mbActionSync = 1;
  ASSERT_TRUE(mpEnemy->requestAction(2, 0));
  std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelEnemy, 1);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 36u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 8), enemyMsgJoin(enemyMsgHead(kHost, 1, netId()), {2, 0, 0, 0}));
  nettest::sentLog().forget();
  ASSERT_TRUE(mpEnemy->requestAction(3, uPawn::kNetFlagLocal));
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelEnemy, 1).empty()) << "a request taken from the peer is not sent back";

  // The same record from the guest, which now owns the enemy.
  entry()->mOwner = kGuest;
  mpEnemy->cancelAction();
  mpEnemy->mActionNo = 0;
  Bytes fromGuest = enemyMsgJoin(enemyMsgHead(kGuest, 1, netId()), Bytes(sent[0].begin() + 4, sent[0].end()));
  Bytes longer = fromGuest;
  longer.resize(4 + sNoxNetwork::kEnemySyncBytesMax + 1);
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", fromGuest, true},
      {"short", Bytes(fromGuest.begin(), fromGuest.end() - 1), false},
      {"no such enemy", enemyMsgJoin(enemyMsgHead(kGuest, 1, 0xfff), Bytes(fromGuest.begin() + 4, fromGuest.end())),
       false},
  };
  for (const auto& c : refused) {
    entry()->mOwner = c.hostOwns ? kHost : kGuest;
    const u32 dropped = sNoxNetwork::getEnemyDroppedNum();
    EXPECT_FALSE(deliver(c.bytes)) << c.name;
    EXPECT_EQ(sNoxNetwork::getEnemyDroppedNum(), dropped + 1) << c.name;
    EXPECT_EQ(mpEnemy->mActionNo, 0) << c.name;
  }
  entry()->mOwner = kGuest;
  EXPECT_FALSE(deliver(longer)) << "past the longest record";
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(fromGuest));
  EXPECT_EQ(mpEnemy->mActionNo, 2);
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "never echoed";
}

// Every enemy type is held to its length; 14 has no effect, 17-19 are
// not dispatched, and there is no type 0.
TEST_F(CoopEnemy, EveryTypeIsHeldToItsLength) {
  openCoop(kHost);
  makeEnemy(kGuest);
  for (u8 type = 2; type <= 19; ++type) {
    const u32 length = cNetRecord::messageLength(cNetRecord::kChannelEnemy, type);
    ASSERT_GE(length, 4u) << u32(type);
    Bytes b = enemyMsgHead(kGuest, type, netId());
    b.resize(length + 4);
    const u32 dropped = sNoxNetwork::getEnemyDroppedNum();
    EXPECT_FALSE(deliver(b)) << u32(type);
    EXPECT_EQ(sNoxNetwork::getEnemyDroppedNum(), dropped + 1) << u32(type);
  }
  EXPECT_TRUE(deliver(enemyMsgHead(kGuest, 14, netId()))) << "14: taken, nothing changes";
  for (u8 type : {17, 18, 19}) {
    const u32 ignored = net().getRefusedReceiveNum();
    EXPECT_FALSE(deliver(enemyMsgHead(kGuest, type, netId())));
    EXPECT_EQ(net().getRefusedReceiveNum(), ignored + 1) << u32(type);
  }
  Bytes typeZero = enemyMsgHead(kGuest, 0, netId());
  typeZero.resize(40);
  EXPECT_FALSE(deliver(typeZero));
}

// The owner's state flags (6) and heading (16), a gimmick enemy's event (9)
// and timer (10): writers against bytes by hand, then what the copy takes.
// The heading goes to a kind whose walk sends it (enemy 30).
TEST_F(CoopEnemy, StateRecordsByHandFromTheOwner) {
  openCoop(kHost);
  makeEnemy(kGuest);
  uEm30 walker;
  ASSERT_NE(sEnemy::get()->entryWorkId(&walker, 0, 1), 0);
  sEnemy::get()->getEntryOf(&walker)->mOwner = kGuest;
  const u32 walkerId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, walker.mWorkId);
  uEm46 gimmick;
  ASSERT_NE(sEnemy::get()->entryWorkId(&gimmick, 0, 1), 0);
  sEnemy::get()->getEntryOf(&gimmick)->mOwner = kGuest;
  const u32 gimmickId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, gimmick.mWorkId);
  auto state = [](u8 type, u32 id) {
    cNetRecordEnemyState r;
    r.mType = type, r.mMember = kGuest, r.mNetId = id;
    r.mFlags = 0x81, r.mValue = -300, r.mDestDir = 2.5f;
    return r;
  };
  const struct {
    u8 type;
    bool gimmick;
    Bytes payload;
  } cases[] = {
      {6, false, {0x81, 0, 0, 0}},
      {16, false, {0, 0, 0x20, 0x40}},  // 2.5
      {9, true, {}},
      {10, true, {0xd4, 0xfe, 0, 0}},  // -300
  };
  for (const auto& c : cases) {
    const u32 id = c.gimmick ? gimmickId : c.type == 16 ? walkerId : netId();
    const Bytes expected = enemyMsgJoin(enemyMsgHead(kGuest, c.type, id), c.payload);
    EXPECT_EQ(bytesOf(state(c.type, id)), expected) << u32(c.type);
    entry()->mOwner = kHost;
    sEnemy::get()->getEntryOf(&gimmick)->mOwner = kHost;
    sEnemy::get()->getEntryOf(&walker)->mOwner = kHost;
    EXPECT_FALSE(deliver(expected)) << u32(c.type) << ": not from the owner";
    entry()->mOwner = kGuest;
    sEnemy::get()->getEntryOf(&gimmick)->mOwner = kGuest;
    sEnemy::get()->getEntryOf(&walker)->mOwner = kGuest;
    ASSERT_TRUE(deliver(expected)) << u32(c.type);
  }
  EXPECT_EQ(mpEnemy->mbDeadFlag, 0x81);
  EXPECT_EQ(walker.mDestDir, 2.5f);
  EXPECT_EQ(gimmick.mEventByte, 1);
  EXPECT_EQ(gimmick.mTimer[1], -300);
  // The gimmick's own records about another kind, a heading that is no
  // number, and padding that is not zero are refused.
  EXPECT_FALSE(deliver(enemyMsgHead(kGuest, 9, netId())));
  EXPECT_FALSE(deliver(enemyMsgJoin(enemyMsgHead(kGuest, 16, walkerId), {0, 0, 0xc0, 0x7f})));
  EXPECT_FALSE(deliver(enemyMsgJoin(enemyMsgHead(kGuest, 6, netId()), {0x01, 0, 1, 0})));
  EXPECT_EQ(mpEnemy->mbDeadFlag, 0x81);
  EXPECT_EQ(walker.mDestDir, 2.5f);
  sEnemy::get()->releaseUnitIds(&gimmick);
  sEnemy::get()->releaseUnitIds(&walker);
}

// The owner's short records leave only from the enemy's owner: a member
// that does not own it sends none of 6, 9, 10, 15 and 16.
TEST_F(CoopEnemy, ShortStateRecordsLeaveOnlyFromTheOwner) {
  openCoop(kHost);
  makeEnemy(kGuest);
  mpEnemy->mbDeadFlag = 0x81;
  EXPECT_FALSE(net().sendEnemyType6(mpEnemy.get()));
  for (u8 type : {6, 9, 10, 15, 16}) EXPECT_FALSE(net().sendEnemyMessage(mpEnemy.get(), type, 0)) << u32(type);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  entry()->mOwner = kHost;
  ASSERT_TRUE(net().sendEnemyType6(mpEnemy.get()));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelEnemy, 6);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], enemyMsgJoin(enemyMsgHead(kHost, 6, netId()), {0x81, 0, 0, 0}));
  EXPECT_FALSE(net().sendEnemyType6(nullptr));
}

// Enemy message 11 is the host's re-parent: the host's attach sends it
// (parent and joint, 255 for none) and no type 17; a copy elsewhere rides
// the named unit from where it stands, id 0 gets off, and a record from the
// guest, naming no unit or naming the enemy itself changes nothing.
TEST_F(CoopEnemy, JointAimIsTheHostsReParent) {
  openCoop(kHost);
  makeEnemy(kHost);
  uPlayer* carrier = player(0, cGameSys::kControlLocal);
  const u32 carrierId = cNetRecordPawnTarget::netIdOf(carrier);
  const Bytes rides = enemyMsgJoin(enemyMsgHead(kHost, 11, netId()), {u8(carrierId), u8(carrierId >> 8), 0xff, 0});
  nettest::sentLog().forget();
  mpEnemy->attachToParent(mpEnemy->mPos, carrier, -1);
  std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelEnemy, 11);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], rides);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelEnemy, 17).empty());
  mpEnemy->attachToParent(mpEnemy->mPos, nullptr, -1);

  openCoop(kGuest);
  makeEnemy(kHost);
  carrier = player(0, cGameSys::kControlNetwork);
  const u32 id = cNetRecordPawnTarget::netIdOf(carrier);
  const u32 self = cNetRecordPawnTarget::netIdOf(mpEnemy.get());
  carrier->mPos = ZeVector3(100, 0, 0);
  carrier->updateLocalMatrix();
  carrier->updateWorldMatrix();
  mpEnemy->mPos = ZeVector3(130, 5, 0);
  EXPECT_FALSE(deliver(enemyMsgJoin(enemyMsgHead(kGuest, 11, netId()), {u8(id), u8(id >> 8), 0xff, 0})))
      << "from the guest";
  EXPECT_FALSE(deliver(enemyMsgJoin(enemyMsgHead(kHost, 11, netId()), {0xff, 0x2f, 0xff, 0}))) << "no such unit";
  EXPECT_FALSE(deliver(enemyMsgJoin(enemyMsgHead(kHost, 11, netId()), {u8(self), u8(self >> 8), 0xff, 0})))
      << "itself";
  EXPECT_EQ(mpEnemy->mpParent.get(), nullptr);
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(enemyMsgJoin(enemyMsgHead(kHost, 11, netId()), {u8(id), u8(id >> 8), 200, 0})));
  EXPECT_EQ(mpEnemy->mpParent.get(), carrier);
  EXPECT_EQ(mpEnemy->mParentNo, -1) << "a joint the carrier does not map";
  EXPECT_NEAR(mpEnemy->mPos.x, 30.0f, 1e-3f) << "the same world place, now in the carrier's frame";
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "the guest sends nothing back";
  ASSERT_TRUE(deliver(enemyMsgJoin(enemyMsgHead(kHost, 11, netId()), {0, 0, 0xff, 0})));
  EXPECT_EQ(mpEnemy->mpParent.get(), nullptr) << "id 0 gets off";
  EXPECT_NEAR(mpEnemy->mPos.x, 130.0f, 1e-3f);
}

// The owner's death record kills the copy here and hands the entry back to
// the host with no claim; a copy already dead dies no second time.
TEST_F(CoopEnemy, DeathKillsTheCopyAndHandsTheEntryBack) {
  openCoop(kHost);
  makeEnemy(kGuest);
  mpEnemy->mNetShared = 1;
  mpIntel->setOwner(mpEnemy.get());
  entry()->mReserve = 3;
  ASSERT_TRUE(deliver(enemyMsgHead(kGuest, 4, netId())));
  EXPECT_NE(mpEnemy->mbDeadFlag & uEmIntel::kStatusDead, 0);
  EXPECT_EQ(entry()->mOwner, kHost);
  EXPECT_EQ(entry()->mReserve, 0);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelEnemy, 4).empty()) << "the copy tells nobody";
}

// Head break (type 7) and head shot (player type 28): writers against bytes
// written out by hand, the sender and id checks on crafted records, and
// what a taken head break changes.
TEST_F(CoopEnemy, HeadBreakFromTheOwnerStoresTheThreeBytes) {
  openCoop(kHost);
  makeEnemy(kGuest);
  const u32 id = netId();
  cNetRecordEnemyHeadBreak r;
  r.mMember = kGuest;
  r.mNetId = id;
  r.mBreakRegionReq = 1;
  r.mBreakRegionBit = 0;
  r.mSyncByte = 0xfe;
  // enemy channel (6), type 7, member 1
  const Bytes expected = enemyMsgJoin(enemyMsgHead(kGuest, 7, id), {1, 0, 0xfe, 0});
  ASSERT_EQ(bytesOf(r), expected);
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", expected, true},
      {"padding", enemyMsgJoin(enemyMsgHead(kGuest, 7, id), {1, 0, 0xfe, 7}), false},
      {"short", enemyMsgJoin(enemyMsgHead(kGuest, 7, id), {1, 0, 0xfe}), false},
      {"target 0", enemyMsgJoin(enemyMsgHead(kGuest, 7, 0), {1, 0, 0, 0}), false},
      {"work id past the table", enemyMsgJoin(enemyMsgHead(kGuest, 7, 0xfff), {1, 0, 0, 0}), false},
      {"sender absent", enemyMsgJoin(enemyMsgHead(3, 7, id), {1, 0, 0, 0}), false},
  };
  for (const auto& c : refused) {
    entry()->mOwner = c.hostOwns ? kHost : kGuest;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(c.bytes)) << c.name;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.name;
    EXPECT_EQ(mpEnemy->mBreakRegionReq, 0) << c.name;
  }
  entry()->mOwner = kGuest;
  ASSERT_TRUE(deliver(expected));
  EXPECT_EQ(mpEnemy->mBreakRegionReq, 1);
  EXPECT_EQ(mpEnemy->mSyncByte, -2) << "the sync byte is kept sign-extended";
}

// The head shot names a live enemy and a player its sender drives (the
// header's target); that player's copy here cues its partner's voice when
// the partner's camera sees the broken head.
TEST_F(CoopEnemy, HeadShotOfTheSendersPlayerCuesItsPartnerHere) {
  openCoop(kHost);
  makeEnemy(kHost);
  const u32 id = netId();
  cNetRecordPlayerHeadShot r;
  r.mMember = kGuest;
  r.mSlot = 1;
  r.mNetId = u16(id);
  // player channel (5), type 28, member 1, player 1
  const Bytes expected = {0x90, 0x12, 0x00, 0x1c, u8(id), u8(id >> 8), 0, 0};
  ASSERT_EQ(bytesOf(r), expected);
  cNetRecordPlayerHeadShot in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  EXPECT_EQ(in.mpEnemy, mpEnemy.get());
  EXPECT_EQ(in.mSlot, 1);
  const struct {
    const char* mName;
    Bytes mBytes;
  } refused[] = {
      {"kind nibble 0", {0x90, 0x12, 0x00, 0x1c, u8(id), u8((id >> 8) & 0x0f), 0, 0}},
      {"work id past the table", {0x90, 0x12, 0x00, 0x1c, 0xff, 0x2f, 0, 0}},
      {"padding", {0x90, 0x12, 0x00, 0x1c, u8(id), u8(id >> 8), 1, 0}},
      {"short", {0x90, 0x12, 0x00, 0x1c, u8(id), u8(id >> 8), 0}},
      {"the host's player 0", {0x90, 0x02, 0x00, 0x1c, u8(id), u8(id >> 8), 0, 0}},
      {"player 2, nobody's", {0x90, 0x22, 0x00, 0x1c, u8(id), u8(id >> 8), 0, 0}},
  };
  for (const auto& c : refused) {
    cNetRecordPlayerHeadShot kept;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(kept.validate(c.mBytes.data(), c.mBytes.size(), *sEnemy::get())) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mName;
    EXPECT_EQ(kept.mpEnemy, nullptr) << c.mName;
  }

  // The guest's player 1 broke the head; the host's player 0 looks at it.
  uPlayer* shooter = player(1, cGameSys::kControlNetwork);
  uPlayer* partner = player(0, cGameSys::kControlLocal);
  mpEnemy->mPos = {0, 0, 0};
  uCameraCtrl camera;
  camera.mCameraPos = {0, 200, -700};
  camera.mCameraUp = {0, 1, 0};
  camera.mTargetPos = {0, 180, 0};
  camera.updateFrustum();
  partner->setCameraCtrl(&camera);
  shooter->mpPartner[1] = partner;
  partner->mVoiceCueKind = 0;
  partner->mVoiceCueTime = 0;
  EXPECT_FALSE(deliver(refused[4].mBytes));
  EXPECT_EQ(partner->mVoiceCueKind, 0);
  ASSERT_TRUE(deliver(expected));
  EXPECT_EQ(partner->mVoiceCueKind, 2);
  EXPECT_EQ(partner->mVoiceCueTime, 3);
  shooter->mpPartner[1] = nullptr;
  partner->setCameraCtrl(nullptr);
}

}  // namespace

namespace {
namespace throwrecord {

// Item classes recording what the release asks of them.
using em10test::Caught;

constexpr u32 kItemWorkId = 0x123;
uItem* gItem = nullptr;
cUnit* findTestUnit(u8 kind, u32 workId) {
  return kind == cNetRecord::kNetKindItem && workId == kItemWorkId ? gItem : nullptr;
}

class CoopEnemyThrow : public CoopEnemy {
protected:
  void SetUp() override {
    CoopEnemy::SetUp();
    mpEm10 = std::make_unique<uEm10>();
    ASSERT_NE(sEnemy::get()->entryWorkId(mpEm10.get(), 0, 1), 0);
    sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = kGuest;
    mItem.setState(cUnit::kStateActive);
    mpEm10->mpWeapon = &mItem;
    gItem = &mItem;
  }
  void TearDown() override {
    gItem = nullptr;
    sEnemy::get()->releaseUnitIds(mpEm10.get());
    mpEm10.reset();
    CoopEnemy::TearDown();
  }
  u32 em10Id() const { return cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mpEm10->mWorkId); }
  cNetRecordEnemyThrow record() const {
    cNetRecordEnemyThrow r;
    r.mMember = kGuest;
    r.mNetId = em10Id();
    r.mItemWorkId = u16(kItemWorkId);
    r.mItemId = u16(mItem.getItemId());
    r.mPos = {1, 0, 0};
    r.mVec[0] = {0, 0, 2};
    r.mValue = -1;
    return r;
  }
  bool take(const Bytes& bytes) {
    cNetRecordEnemyThrow in;
    return in.validate(bytes.data(), bytes.size(), *sEnemy::get(), 2048, &findTestUnit) && in.apply(&findTestUnit);
  }
  std::unique_ptr<uEm10> mpEm10;
  Caught<uWp54> mItem;  // a timed charge
};

// The 64 bytes written out by hand from the layout (the header from member 1).
Bytes throwBytes(u32 enemyId, u16 itemWorkId, u16 itemId, u8 sender, u8 flags) {
  return enemyMsgJoin(enemyMsgHead(1, 5, enemyId),
            {u8(itemWorkId), u8(itemWorkId >> 8), sender, flags, u8(itemId), u8(itemId >> 8), 0, 0,
             0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0,  // position (1, 0, 0)
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // angles
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40,     // first vector (0, 0, 2)
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // second vector
             0, 0, 0x80, 0xbf});                        // value -1
}

TEST_F(CoopEnemyThrow, BytesByHandThenThePeerThrowsItsCopyAndTheEnemyLetsGo) {
  openCoop(kHost);
  ASSERT_NE(mItem.getItemId(), uItem::kNoItem) << "a kind-7 item";
  const u16 itemNet = u16(kItemWorkId);
  const u16 itemId = u16(mItem.getItemId());
  const Bytes expected = throwBytes(em10Id(), itemNet, itemId, kGuest, 0);
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(bytesOf(record()), expected);
  ASSERT_TRUE(take(expected));
  ASSERT_EQ(mItem.mAt.size(), 1u);
  EXPECT_EQ(mItem.mAt[0], ZeVector3(0, 0, 2));
  EXPECT_FLOAT_EQ(mItem.mAngle, 0.5235988f);
  EXPECT_EQ(mItem.mPos, ZeVector3(1, 0, 0));
  EXPECT_EQ(mpEm10->mpWeapon.get(), nullptr);
  EXPECT_EQ(mpEm10->mLastNetSe, 16) << "the throw's sound on the receiving machine";
}

// Each item class takes the release its way: the knife (6c) and the charge
// (54) go to the first vector (given twice) at 30 degrees, the mine (74) at
// 7.2 degrees with the enemy's hold on it cleared but no release, and any
// other item is thrown along the vectors with the value; every one plays
// the throw's sound.
TEST_F(CoopEnemyThrow, EachItemClassTakesTheReleaseItsWay) {
  openCoop(kHost);
  Caught<uWp6c> knife;
  Caught<uWp54> charge;
  Caught<uWp74> mine;
  Caught<uWp6d> other;
  const struct {
    const char* mName;
    uItem* mItem;
    std::vector<ZeVector3>* mAt;
    const ZeVector3* mSecond;
    const f32* mAngle;
    f32 mWantAngle;  // 0: thrown instead
    bool mReleased;
  } cases[] = {
      {"6c", &knife, &knife.mAt, &knife.mParam, &knife.mAngle, 0.5235988f, true},
      {"54", &charge, &charge.mAt, &charge.mParam, &charge.mAngle, 0.5235988f, true},
      {"74", &mine, &mine.mAt, &mine.mParam, &mine.mAngle, 0.12566371f, false},
      {"other", &other, &other.mAt, &other.mParam, &other.mAngle, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    c.mItem->setState(cUnit::kStateActive);
    ASSERT_NE(c.mItem->getItemId(), uItem::kNoItem);
    gItem = c.mItem;
    mpEm10->mpWeapon = c.mItem;
    mpEm10->mWepType = 3;
    mpEm10->mLastNetSe = -1;
    cNetRecordEnemyThrow r = record();
    r.mItemId = u16(c.mItem->getItemId());
    r.mVec[1] = {0, 4, 0};
    r.mValue = 0.25f;
    ASSERT_TRUE(take(bytesOf(r)));
    EXPECT_EQ(c.mItem->mPos, ZeVector3(1, 0, 0));
    EXPECT_EQ(mpEm10->mpWeapon.get(), nullptr) << "the enemy holds it no more";
    EXPECT_EQ(mpEm10->mWepType, c.mReleased ? 0 : 3) << "released";
    EXPECT_EQ(mpEm10->mLastNetSe, 16);
    if (c.mWantAngle != 0.0f) {
      ASSERT_EQ(c.mAt->size(), 1u);
      EXPECT_EQ((*c.mAt)[0], ZeVector3(0, 0, 2));
      EXPECT_FLOAT_EQ(*c.mAngle, c.mWantAngle);
      if (c.mReleased) {
        EXPECT_EQ(*c.mSecond, ZeVector3(0, 0, 2)) << "the first vector twice";
      }
    } else {
      EXPECT_TRUE(c.mAt->empty());
      EXPECT_EQ(c.mItem->mThrow.mMoveSpd, ZeVector3(0, 0, 2));
      EXPECT_EQ(c.mItem->mThrow.mRollSpd, ZeVector3(0, 4, 0));
      EXPECT_FLOAT_EQ(c.mItem->mThrow.mDecay, 0.25f);
      EXPECT_EQ(c.mItem->mThrow.RotAxisNo, 5);
    }
  }
  gItem = &mItem;
}

TEST_F(CoopEnemyThrow, CraftedRecordsChangeNothing) {
  openCoop(kHost);
  const u32 id = em10Id();
  const u16 itemNet = u16(kItemWorkId);
  const u16 itemId = u16(mItem.getItemId());
  const u32 plainEnemy = [&] {
    makeEnemy(kGuest);
    return netId();
  }();
  Bytes nan = throwBytes(id, itemNet, itemId, kGuest, 0);
  nan[36 + 3] = 0x7f, nan[36 + 2] = 0xc0;  // first vector x: NaN
  Bytes far = throwBytes(id, itemNet, itemId, kGuest, 0);
  far[12 + 3] = 0x7f, far[12 + 2] = 0x00;  // position x: 2^127
  Bytes shortRecord = throwBytes(id, itemNet, itemId, kGuest, 0);
  shortRecord.pop_back();
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", throwBytes(id, itemNet, itemId, kGuest, 0), true},
      {"not a common enemy", throwBytes(plainEnemy, itemNet, itemId, kGuest, 0), false},
      {"sender byte", throwBytes(id, itemNet, itemId, kHost, 0), false},
      {"flag bits", throwBytes(id, itemNet, itemId, kGuest, 4), false},
      {"item past the table", throwBytes(id, 2048, itemId, kGuest, 0), false},
      {"no such item", throwBytes(id, u16(itemNet + 1), itemId, kGuest, 0), false},
      {"item id", throwBytes(id, itemNet, u16(itemId + 1), kGuest, 0), false},
      {"not finite", nan, false},
      {"out of range", far, false},
      {"short", shortRecord, false},
  };
  for (const auto& c : refused) {
    sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = c.hostOwns ? kHost : kGuest;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(take(c.bytes)) << c.name;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.name;
    EXPECT_TRUE(mItem.mAt.empty()) << c.name;
    EXPECT_EQ(mpEm10->mpWeapon.get(), &mItem) << c.name;
    EXPECT_EQ(mpEm10->mLastNetSe, -1) << c.name;
  }
}

// ---- Way point (type 15), on the throw tests' common enemy.

using CoopEnemyWayPoint = CoopEnemyThrow;

// The 20 bytes written out by hand from the layout (from member 1):
// direction -1.5, point (2, 0, -4).
Bytes wayPointBytes(u32 enemyId) {
  return enemyMsgJoin(enemyMsgHead(1, 15, enemyId), {0, 0, 0xc0, 0xbf,                                 // -1.5
                                                     0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x80, 0xc0});  // (2, 0, -4)
}

TEST_F(CoopEnemyWayPoint, BytesByHandThenThePeerHeadsThere) {
  openCoop(kHost);
  cNetRecordEnemyWayPoint out;
  out.mMember = kGuest, out.mNetId = em10Id(), out.mDestDir = -1.5f, out.mDestPos = {2, 0, -4};
  const Bytes expected = wayPointBytes(em10Id());
  EXPECT_EQ(bytesOf(out), expected);
  cNetRecordEnemyWayPoint in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  ASSERT_TRUE(in.apply());
  EXPECT_EQ(mpEm10->mDestDir, -1.5f);
  EXPECT_EQ(mpEm10->mDestPos, ZeVector3(2, 0, -4));
}

// A short walk message goes only to a kind that sends that type: 15 to the
// kinds whose repeated walks send it (and to the common enemy, whose path
// sends its way points), 16 to those that send the heading alone. Any other
// is refused with one diagnostic and changes nothing.
TEST_F(CoopEnemyWayPoint, AShortWalkMessageIsTakenOnlyByAKindThatSendsItsType) {
  openCoop(kHost);
  makeEnemy(kGuest);
  uEm61 flier;
  uEm6d swimmer;
  uEm30 crawler;
  uEm0b parasite;
  uEm42 boss;
  const struct {
    const char* mName;
    uEnemy* mEnemy;
    u8 mType;
    bool mTaken;
  } cases[] = {
      {"61 heads", &flier, 15, true},          {"6d heads", &swimmer, 15, true},
      {"30 turns", &crawler, 16, true},        {"0b turns", &parasite, 16, true},
      {"61 sends no heading", &flier, 16, false}, {"30 sends no way point", &crawler, 15, false},
      {"42 sends neither", &boss, 15, false},  {"42 sends neither (16)", &boss, 16, false},
      {"a kind of no walk", mpEnemy.get(), 15, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    if (c.mEnemy != mpEnemy.get()) {
      ASSERT_NE(sEnemy::get()->entryWorkId(c.mEnemy, 0, 1), 0);
    }
    sEnemy::get()->getEntryOf(c.mEnemy)->mOwner = kGuest;
    const u32 id = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, c.mEnemy->mWorkId);
    c.mEnemy->mDestDir = 0.25f;
    c.mEnemy->mDestPos = {7, 8, 9};
    const Bytes bytes = c.mType == 15 ? wayPointBytes(id) : enemyMsgJoin(enemyMsgHead(kGuest, 16, id), {0, 0, 0xc0, 0xbf});
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_EQ(deliver(bytes), c.mTaken);
    EXPECT_EQ(cNetRecord::getReportCount(), reports + (c.mTaken ? 0 : 1));
    EXPECT_EQ(c.mEnemy->mDestDir, c.mTaken ? -1.5f : 0.25f);
    EXPECT_EQ(c.mEnemy->mDestPos, c.mTaken && c.mType == 15 ? ZeVector3(2, 0, -4) : ZeVector3(7, 8, 9));
    if (c.mEnemy != mpEnemy.get()) sEnemy::get()->releaseUnitIds(c.mEnemy);
  }
}

TEST_F(CoopEnemyWayPoint, CraftedRecordsChangeNothing) {
  openCoop(kHost);
  const u32 id = em10Id();
  Bytes nan = wayPointBytes(id);
  nan[4 + 3] = 0x7f, nan[4 + 2] = 0xc0;  // direction: NaN
  Bytes far = wayPointBytes(id);
  far[8 + 3] = 0x7f, far[8 + 2] = 0x00;  // x: 2^127
  Bytes shortRecord = wayPointBytes(id);
  shortRecord.pop_back();
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", wayPointBytes(id), true},
      {"not finite", nan, false},
      {"out of range", far, false},
      {"short", shortRecord, false},
  };
  for (const auto& c : refused) {
    sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = c.hostOwns ? kHost : kGuest;
    mpEm10->mDestDir = 0.25f;
    mpEm10->mDestPos = {7, 8, 9};
    const u32 reports = cNetRecord::getReportCount();
    cNetRecordEnemyWayPoint in;
    EXPECT_FALSE(in.validate(c.bytes.data(), c.bytes.size(), *sEnemy::get()) && in.apply()) << c.name;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.name;
    EXPECT_EQ(mpEm10->mDestDir, 0.25f) << c.name;
    EXPECT_EQ(mpEm10->mDestPos, ZeVector3(7, 8, 9)) << c.name;
  }
}


// ---- Weapon use (type 13): the bowgun's bolt and the held charge's throw,
// told by the enemy's owner and repeated by the peer's copy of the weapon.

uItem* gUseWeapon = nullptr;
cUnit* findUseWeapon(u8 kind, u32 workId) {
  return gUseWeapon && kind == cNetRecord::kNetKindItem && workId == gUseWeapon->mWorkId ? gUseWeapon : nullptr;
}

class CoopEnemyWeaponUse : public CoopEnemyThrow {
protected:
  void TearDown() override {
    gUseWeapon = nullptr;
    for (uItem* w : {static_cast<uItem*>(mpBow), static_cast<uItem*>(mpCharge)})
      if (w) w->kill();
    CoopEnemyThrow::TearDown();
  }
  // A weapon of the item table held by the common enemy (held item 0).
  template <class W> W* hold(u32 id) {
    W* weapon = static_cast<W*>(sItem::get()->createById(uItem::kKindItem, id, 0, 0));
    if (!weapon) return nullptr;
    weapon->setParentWork(mpEm10.get());
    sItem::get()->handleUnitItem(weapon, 0);
    mpEm10->mpWeapon = weapon;
    mpEm10->mpWorkOwner = sEnemy::get();  // a live enemy of the manager
    mpEm10->setState(cUnit::kStateActive);
    mpEm10->setMove(true);
    gUseWeapon = weapon;
    return weapon;
  }
  bool take(const Bytes& bytes) {
    cNetRecordEnemyWeaponUse in;
    return in.validate(bytes.data(), bytes.size(), *sEnemy::get(), sItem::kWorkIdNum, &findUseWeapon) &&
           in.apply(&findUseWeapon);
  }
  u16 itemNet(const uItem* item) const { return u16(item->mWorkId); }
  uWp52* mpBow = nullptr;
  uWp62* mpCharge = nullptr;
};

// The 24 bytes written out by hand from the layout: value 900, vector (0, 50, -200).
Bytes weaponUseBytes(u8 member, u32 enemyId, u16 itemWorkId, u8 pad) {
  return enemyMsgJoin(enemyMsgHead(member, 13, enemyId),
                      {u8(itemWorkId), u8(itemWorkId >> 8), pad, 0, 0, 0, 0x61, 0x44,  // item, 900
                       0, 0, 0, 0, 0, 0, 0x48, 0x42, 0, 0, 0x48, 0xc3});             // (0, 50, -200)
}

TEST_F(CoopEnemyWeaponUse, TheOwnersBoltIsToldAndThePeersCopyShootsItsOwn) {
  openCoop(kHost);
  sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = kHost;
  mpBow = hold<uWp52>(0x152);
  ASSERT_NE(mpBow, nullptr);
  ASSERT_NE(mpBow->mWorkId, 0u) << "held item 0 takes an id from the enemy's";
  mpBow->throwHeld(900.0f);
  const std::vector<Bytes> told = sentRecords(cNetRecord::kChannelEnemy, cNetRecordEnemyWeaponUse::kType);
  ASSERT_EQ(told.size(), 1u);
  Bytes expected = weaponUseBytes(kHost, em10Id(), itemNet(mpBow), 0);
  for (u32 i = 0; i < 12; ++i) expected[12 + i] = 0;  // a bolt carries no vector
  EXPECT_EQ(told[0], expected);

  // The same record arriving from the guest, who now owns the enemy: the
  // bow here lets its own bolt fly and tells nobody.
  sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = kGuest;
  nettest::sentLog().forget();
  mpBow->createChild();
  uItem* bolt = mpBow->mpChild.get() ? mpBow->mpChild.get()->castTo<uItem>() : nullptr;
  ASSERT_NE(bolt, nullptr);
  Bytes fromGuest = weaponUseBytes(kGuest, em10Id(), itemNet(mpBow), 0);
  ASSERT_TRUE(take(fromGuest));
  EXPECT_EQ(mpBow->mpChild.get(), nullptr) << "the bolt has left";
  EXPECT_FLOAT_EQ(bolt->mVelocity.z, 900.0f);
  EXPECT_EQ(bolt->getParent(), nullptr);
  EXPECT_EQ(bolt->mWorkId, 0x600u + mpEm10->mWorkId) << "the thrown object's id is the enemy's on both machines";
  EXPECT_EQ(mpEm10->mLastNetSe, cNetRecordEnemyWeaponUse::kUseNetSe);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelEnemy, cNetRecordEnemyWeaponUse::kType).empty());
}

TEST_F(CoopEnemyWeaponUse, ThePeersHeldChargeIsThrownAtTheToldTarget) {
  openCoop(kHost);
  mpCharge = hold<uWp62>(0x162);
  ASSERT_NE(mpCharge, nullptr);
  mpCharge->createChild();
  uItem* charge = mpCharge->mpChild.get() ? mpCharge->mpChild.get()->castTo<uItem>() : nullptr;
  ASSERT_NE(charge, nullptr);
  ASSERT_TRUE(take(weaponUseBytes(kGuest, em10Id(), itemNet(mpCharge), 0)));
  EXPECT_EQ(mpCharge->mpChild.get(), nullptr) << "the charge has left";
  EXPECT_EQ(charge->getParent(), nullptr);
  EXPECT_EQ(mpEm10->mLastNetSe, cNetRecordEnemyWeaponUse::kUseNetSe);
}

TEST_F(CoopEnemyWeaponUse, CraftedRecordsChangeNothing) {
  openCoop(kHost);
  mpBow = hold<uWp52>(0x152);
  ASSERT_NE(mpBow, nullptr);
  mpBow->createChild();
  const cUnit* bolt = mpBow->mpChild.get();
  ASSERT_NE(bolt, nullptr);
  const u32 id = em10Id();
  const u16 bow = itemNet(mpBow);
  const u32 plainEnemy = [&] {
    makeEnemy(kGuest);
    return netId();
  }();
  // A weapon of the table that throws nothing, and a bowgun another enemy holds.
  uItem* knife = sItem::get()->createById(uItem::kKindItem, 0x101, 0, 0);
  ASSERT_NE(knife, nullptr);
  knife->setParentWork(mpEm10.get());
  sItem::get()->handleUnitItem(knife, 1);
  uWp52* otherBow = static_cast<uWp52*>(sItem::get()->createById(uItem::kKindItem, 0x152, 0, 0));
  ASSERT_NE(otherBow, nullptr);
  otherBow->setParentWork(mpEnemy.get());
  sItem::get()->handleUnitItem(otherBow, 0);
  Bytes nan = weaponUseBytes(kGuest, id, bow, 0);
  nan[8 + 3] = 0x7f, nan[8 + 2] = 0xc0;  // value: NaN
  Bytes far = weaponUseBytes(kGuest, id, bow, 0);
  far[16 + 3] = 0x7f, far[16 + 2] = 0x00;  // vector y: 2^127
  Bytes shortRecord = weaponUseBytes(kGuest, id, bow, 0);
  shortRecord.pop_back();
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", weaponUseBytes(kGuest, id, bow, 0), true},
      {"not a common enemy", weaponUseBytes(kGuest, plainEnemy, bow, 0), false},
      {"padding", weaponUseBytes(kGuest, id, bow, 1), false},
      {"item past the table", weaponUseBytes(kGuest, id, u16(sItem::kWorkIdNum), 0), false},
      {"no such item", weaponUseBytes(kGuest, id, u16(bow + 1), 0), false},
      {"throws nothing", weaponUseBytes(kGuest, id, itemNet(knife), 0), false},
      {"another enemy's", weaponUseBytes(kGuest, id, itemNet(otherBow), 0), false},
      {"not finite", nan, false},
      {"out of range", far, false},
      {"short", shortRecord, false},
  };
  for (const auto& c : refused) {
    sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = c.hostOwns ? kHost : kGuest;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(take(c.bytes)) << c.name;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.name;
    EXPECT_EQ(mpBow->mpChild.get(), bolt) << c.name;
    EXPECT_EQ(mpEm10->mLastNetSe, -1) << c.name;
  }
  knife->kill();
  otherBow->kill();
}

}  // namespace throwrecord
}  // namespace
