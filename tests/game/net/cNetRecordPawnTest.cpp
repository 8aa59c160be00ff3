// The pawns' co-op records: which machine mirrors an action request, and the
// checks of received action requests and hit syncs, on crafted bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPawn.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmGlass.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/NetEnemyBaseRecordTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using cooptest::Bytes;
using N = sNoxNetwork;

// An enemy kind whose sync record is the base alone: read, it requests the
// received action without sending it back.
class tNetPawnEnemy : public uEnemy {
  ZE_DTI_DECLARE(tNetPawnEnemy)
public:
  u32 writeNet(u8* out, u32 size) override { return net_enemy_test::writeBaseRecord(*this, out, size); }
  bool readNet(const u8* data, u32 size) override { return net_enemy_test::readBaseRecord(*this, data, size); }
};
class tNetPawnObject : public uObjModel {
  ZE_DTI_DECLARE(tNetPawnObject)
};
ZE_DTI_DEFINE(tNetPawnEnemy, uEnemy, 0, 0x03123400)
ZE_DTI_DEFINE(tNetPawnObject, uObjModel, 0, 0x06123500)

// Four rows without class: requests are accepted and install nothing.
const uPawn::ActionRow kPawnRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
// The object's: four actions that do nothing, then a row without one (a
// received record must not name it).
const uPawn::ActionRow kObjectRows[5] = {{&pawnact::tQuietAction::DTI, 0},
                                         {&pawnact::tQuietAction::DTI, 1},
                                         {&pawnact::tQuietAction::DTI, 2},
                                         {&pawnact::tQuietAction::DTI, 3},
                                         {nullptr, 4}};

class CoopPawn : public cooptest::CoopModelWorld {
protected:
  void TearDown() override {
    dropManaged();
    CoopModelWorld::TearDown();
  }
  void dropManaged() {
    if (mpEnemy) sEnemy::get()->releaseUnitIds(mpEnemy.get());
    if (mpObject) sObjModel::get()->releaseUnitIds(mpObject.get());
    mpEnemy.reset();
    mpObject.reset();
  }
  uPlayer* player(s32 slot, s32 controlKind) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = controlKind;
    p->buildActionTable(p->getActionTable(), p->getActionCount());
    return p;
  }
  // An enemy and a placed object with work ids, owned by `owner`.
  void makeManaged(u8 owner) {
    dropManaged();
    mpEnemy = std::make_unique<tNetPawnEnemy>();
    mpObject = std::make_unique<tNetPawnObject>();
    mpEnemy->buildActionTable(kPawnRows, 4);
    mpObject->buildActionTable(kObjectRows, 5);
    ASSERT_NE(sEnemy::get()->entryWorkId(mpEnemy.get(), 0, 1), 0);
    ASSERT_NE(sObjModel::get()->entryWorkId(mpObject.get(), 0, 1), 0);
    sEnemy::get()->getEntryOf(mpEnemy.get())->mOwner = owner;
    sObjModel::get()->getEntryOf(mpObject.get())->mOwner = owner;
  }
  u32 sentPawnRecords() {
    u32 n = 0;
    for (u8 channel : {cNetRecord::kChannelPlayer, cNetRecord::kChannelEnemy, cNetRecord::kChannelObject})
      n += u32(sentRecords(channel, cNetRecordPawnAction::kType).size());
    return n;
  }
  static Bytes actionBytes(u8 channel, u8 member, u32 target, s32 action, u32 flags) {
    Bytes b;
    auto put32 = [&](u32 v) {
      for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
    };
    if (channel == cNetRecord::kChannelPlayer) return playerBytes(member, target, action, flags);
    if (channel == cNetRecord::kChannelObject) return objectBytes(member, target, action, ZeVector3(1, 2, 3), 5, 10);
    // An enemy's: the work id in the header, then its sync record, here the
    // 32-byte base with the action and every other field 0.
    put32(cNetRecord::Header{channel, cNetRecordPawnAction::kType, member, 0, u16(target & 0xfff)}.pack());
    put32(u32(action));
    for (int i = 0; i < 7; ++i) put32(0);
    return b;
  }
  // An object's request: the work id in the header; action, position,
  // angles (0), no partner, state flags 0x21, life and maximum, four words.
  static Bytes objectBytes(u8 member, u32 netId, s32 action, const ZeVector3& pos, s16 life, s16 lifeMax) {
    Bytes b;
    auto put32 = [&](u32 v) {
      for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
    };
    auto putF = [&](f32 f) {
      u32 v;
      std::memcpy(&v, &f, 4);
      put32(v);
    };
    put32(cNetRecord::Header{cNetRecord::kChannelObject, 1, member, 0, u16(netId & 0xfff)}.pack());
    put32(u32(action));
    putF(pos.x), putF(pos.y), putF(pos.z);
    putF(0), putF(0), putF(0);
    b.insert(b.end(), {0, 0, 0x21, 0, u8(life), u8(u16(life) >> 8), u8(lifeMax), u8(u16(lifeMax) >> 8)});
    for (u32 w = 1; w <= 4; ++w) put32(w * 0x11);
    return b;
  }
  // A player's request is its sync record after the header (the target in
  // the header): the action, the state word (no equip, and here `state`),
  // position, yaw and parent, then the walk part of actions 0-6.
  static Bytes playerBytes(u8 member, u32 slot, s32 action, u32 state) {
    Bytes b;
    auto put32 = [&](u32 v) {
      for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
    };
    put32(cNetRecord::Header{cNetRecord::kChannelPlayer, cNetRecordPawnAction::kType, member, 0, u16(slot)}.pack());
    put32(u32(action));
    put32(13u << 8 | state);
    for (int i = 0; i < 5; ++i) put32(0);
    if (action >= 0 && action <= 6) put32(0), put32(0), put32(0);
    return b;
  }

  std::unique_ptr<tNetPawnEnemy> mpEnemy;
  std::unique_ptr<tNetPawnObject> mpObject;
};

TEST_F(CoopPawn, OnlyTheMachineThatDrivesAPawnMirrorsItsRequests) {
  struct Case {
    const char* mName;
    u8 mOwn;
    s32 mWho;  // 0 slot 0, 1 slot 1, 2 enemy, 3 object
    s32 mControl;
    u8 mSync;
    u8 mOwner;
    u32 mFlags;
    bool mSent;
  };
  const Case cases[] = {
      {"local pad", kHost, 0, 0, 0, kHost, 0, true},
      {"local pad, flag bit 0", kHost, 0, 0, 0, kHost, 1, false},
      {"network player", kHost, 1, 2, 0, kHost, 0, false},
      {"computer player on the host", kHost, 1, 1, 0, kHost, 0, true},
      {"computer player on a guest", kGuest, 1, 1, 0, kHost, 0, false},
      {"enemy without sync", kHost, 2, 0, 0, kHost, 0, false},
      {"enemy with sync, own entry", kHost, 2, 0, 1, kHost, 0, true},
      {"enemy with sync, peer's entry", kHost, 2, 0, 1, kGuest, 0, false},
      {"object, own entry", kGuest, 3, 0, 0, kGuest, 0, true},
      {"object, peer's entry", kGuest, 3, 0, 0, kHost, 0, false},
  };
  for (const Case& c : cases) {
    openCoop(c.mOwn);
    makeManaged(c.mOwner);
    mpEnemy->mbActionSync = c.mSync;
    uPawn* pawn = c.mWho == 2 ? static_cast<uPawn*>(mpEnemy.get())
                  : c.mWho == 3 ? static_cast<uPawn*>(mpObject.get())
                                : player(c.mWho, c.mControl);
    ASSERT_TRUE(pawn->requestAction(2, c.mFlags)) << c.mName;
    EXPECT_EQ(sentPawnRecords(), c.mSent ? 1u : 0u) << c.mName;
  }
}

TEST_F(CoopPawn, ARequestCarriesTheActionAndTheLowSixteenFlagBits) {
  openCoop(kHost);
  uPlayer* p = player(0, 0);
  ASSERT_TRUE(p->requestAction(3, 0x12340));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, cNetRecordPawnAction::kType);
  ASSERT_EQ(sent.size(), 1u);
  // Player channel 5, type 1, member 0, slot 0 in the header; then the sync
  // record of action 3 (28 bytes and the 12 of the walk part). The flags'
  // low 16 bits are the record writer's argument.
  ASSERT_EQ(sent[0].size(), 44u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 8), (Bytes{0x80, 0x02, 0x00, 0x01, 3, 0, 0, 0}));
  EXPECT_EQ(p->mpNetPlayer->mWriteArgument, 0x2340u);
  // A player's cancel stays local (it asks with the no-send flag); offline nothing goes.
  nettest::sentLog().forget();
  p->cancelAction();
  EXPECT_EQ(sentPawnRecords(), 0u);
  net().clearSessionState();
  nettest::sentLog().forget();
  ASSERT_TRUE(p->requestAction(3));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

TEST_F(CoopPawn, AReceivedRequestIsCheckedAndAppliedWithoutEcho) {
  openCoop(kHost);
  player(0, 0);
  uPlayer* peerPlayer = player(1, 2);
  struct Case {
    const char* mName;
    Bytes mBytes;
    bool mTaken;
  };
  const Case cases[] = {
      {"the peer's player", actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, 3, 0), true},
      {"our own player", actionBytes(cNetRecord::kChannelPlayer, kGuest, 0, 3, 0), false},
      {"slot outside 0-3", actionBytes(cNetRecord::kChannelPlayer, kGuest, 7, 3, 0), false},
      {"action past the table", actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, 172, 0), false},
      {"the table's empty entry", actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, 171, 0), false},
      {"negative action", actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, -1, 0), false},
      {"event action number", actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, uPawn::kEventAction, 0), false},
      {"state bits 25-31", actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, 3, 0x2000000), false},
  };
  for (const Case& c : cases) {
    peerPlayer->mActionNo = 0;
    peerPlayer->mbActionChanged = false;
    nettest::sentLog().forget();
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_EQ(deliver(c.mBytes), c.mTaken) << c.mName;
    EXPECT_EQ(peerPlayer->mActionNo, c.mTaken ? 3 : 0) << c.mName;
    EXPECT_EQ(peerPlayer->mbActionChanged, c.mTaken) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + (c.mTaken ? 0u : 1u)) << c.mName;  // one diagnostic
    EXPECT_EQ(nettest::sentLog().num(), 0u) << c.mName;  // never echoed
  }
  Bytes shortRecord = actionBytes(cNetRecord::kChannelPlayer, kGuest, 1, 3, 0);
  shortRecord.pop_back();
  EXPECT_FALSE(deliver(shortRecord));
  // This machine's own copy coming back changes nothing and is no fault.
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(actionBytes(cNetRecord::kChannelPlayer, kHost, 1, 3, 0)));
  EXPECT_EQ(peerPlayer->mActionNo, 0);
  EXPECT_EQ(cNetRecord::getReportCount(), reports);
}

TEST_F(CoopPawn, ManagedPawnsAreFoundByNetworkIdOnTheirChannelFromTheirDriver) {
  openCoop(kHost);
  makeManaged(kGuest);
  const u32 enemyId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mpEnemy->mWorkId);
  const u32 objectId = cNetRecord::makeNetId(cNetRecord::kNetKindObjModel, mpObject->mWorkId);
  EXPECT_TRUE(deliver(actionBytes(cNetRecord::kChannelEnemy, kGuest, enemyId, 2, 0)));
  EXPECT_EQ(mpEnemy->mActionNo, 2);
  EXPECT_TRUE(deliver(actionBytes(cNetRecord::kChannelObject, kGuest, objectId, 1, 0)));
  EXPECT_EQ(mpObject->mActionNo, 1);
  // Wrong channel for the id's kind, an id that names nothing, a pawn the sender does not drive.
  EXPECT_FALSE(deliver(actionBytes(cNetRecord::kChannelObject, kGuest, objectId + 100, 1, 0)));
  EXPECT_FALSE(deliver(actionBytes(cNetRecord::kChannelEnemy, kGuest, enemyId + 100, 1, 0)));
  sEnemy::get()->getEntryOf(mpEnemy.get())->mOwner = kHost;
  EXPECT_FALSE(deliver(actionBytes(cNetRecord::kChannelEnemy, kGuest, enemyId, 3, 0)));
  EXPECT_EQ(mpEnemy->mActionNo, 2);
}

TEST_F(CoopPawn, AHitSyncTravelsWithTheAttackerAsANetworkId) {
  openCoop(kHost);
  makeManaged(kHost);
  uPlayer* p = player(0, 0);
  uPawn::HitNetRecord& hit = mpObject->mHitSend;
  hit.mDmgVec = ZeVector3{1.5f, -2.0f, 0.25f};
  hit.mDmgPoint = 120;
  hit.mNodeNo = 3;
  hit.mHitIdHigh = 0x12;
  hit.mHitIdLow = 0x3456;
  hit.mUnique = 0xdeadbeef;
  hit.mCriticalRatio = 2.0f;
  hit.mpAttacker = p;
  // An enemy's hits go by its own hit report (type 12), never by this sync.
  EXPECT_FALSE(net().sendHitSync(mpEnemy.get()));
  ASSERT_TRUE(net().sendHitSync(mpObject.get()));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelObject, cNetRecordPawnHit::kType);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 40u);
  // Node, hit id high byte and low word at payload bytes 20-23; the attacker
  // (player kind 1, slot 0) in the last word.
  EXPECT_EQ((Bytes{sent[0].begin() + 24, sent[0].begin() + 28}), (Bytes{3, 0x12, 0x56, 0x34}));
  EXPECT_EQ((Bytes{sent[0].end() - 4, sent[0].end()}), (Bytes{0x00, 0x10, 0, 0}));

  // The same bytes as the guest's, about an object the guest drives.
  sObjModel::get()->getEntryOf(mpObject.get())->mOwner = kGuest;
  Bytes in = sent[0];
  in[0] = u8((in[0] & 0x8f) | kGuest << 4);
  ASSERT_TRUE(deliver(in));
  EXPECT_EQ(mpObject->mHitRecv.mDmgPoint, 120);
  EXPECT_EQ(mpObject->mHitRecv.mHitIdLow, 0x3456);
  EXPECT_EQ(mpObject->mHitRecv.mpAttacker.get(), p);
  // An attacker id that names nothing is none; a non-finite value refuses the record.
  Bytes unknown = in;
  unknown[unknown.size() - 2] = 0x40;  // kind 4 (item), work id 0: no such unit
  ASSERT_TRUE(deliver(unknown));
  EXPECT_EQ(mpObject->mHitRecv.mpAttacker.get(), nullptr);
  for (f32 bad : {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity()}) {
    Bytes nan = in;
    std::memcpy(&nan[8], &bad, 4);
    mpObject->mHitRecv.mDmgPoint = 0;
    EXPECT_FALSE(deliver(nan));
    EXPECT_EQ(mpObject->mHitRecv.mDmgPoint, 0);
  }
}

// Who reports a hit: a remote enemy's hit goes to its owner as enemy type
// 12 (checked against bytes written by hand), a player and an owned enemy
// send nothing; the owner applies the report, anyone else refuses it.
TEST_F(CoopPawn, AnEnemysHitIsReportedToItsOwnerOnly) {
  openCoop(kHost);
  makeManaged(kGuest);
  uPlayer* p = player(0, 0);
  uPawn::HitNetRecord& hit = mpEnemy->mHitSend;
  hit.mDmgVec = ZeVector3{1.5f, -2.0f, 0.25f};
  hit.mDmgPoint = 120;
  hit.mNodeNo = 3;
  hit.mHitIdHigh = 0x12;
  hit.mHitIdLow = 0x3456;
  hit.mUnique = 0xdeadbeef;
  hit.mCriticalRatio = 2.0f;
  hit.mpAttacker = p;
  mpEnemy->mActRandom = 0x01020304;
  hit.mbSent = 1;
  net().sendHit(mpEnemy.get(), 0);
  EXPECT_EQ(hit.mbSent, 0) << "the sent mark goes with the send";
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelEnemy, cNetRecordEnemyHit::kType);
  ASSERT_EQ(sent.size(), 1u);
  const u32 w = mpEnemy->mWorkId;
  const u32 word = 6u << 7 | (w & 0xfff) << 12 | 12u << 24;
  const Bytes expected{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24),
                       0x00, 0x00, 0xc0, 0x3f,  0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x80, 0x3e,  // vector
                       0x78, 0x00, 3, 0x12, 0x56, 0x34,  // points, node, hit id
                       0x00, 0x10,                        // attacker: player 0
                       0xef, 0xbe, 0xad, 0xde,  0x00, 0x00, 0x00, 0x40,  // unique word, ratio 2.0
                       0x04, 0x03, 0x02, 0x01};  // the random word
  EXPECT_EQ(sent[0], expected);
  // A player and an enemy this machine owns send nothing.
  nettest::sentLog().forget();
  p->mHitSend.mbSent = 1;
  net().sendHit(p, 0);
  EXPECT_EQ(p->mHitSend.mbSent, 0) << "a player's mark goes too, with nothing sent";
  sEnemy::get()->getEntryOf(mpEnemy.get())->mOwner = kHost;
  net().sendHit(mpEnemy.get(), 0);
  EXPECT_EQ(nettest::sentLog().num(), 0u);

  // The guest's report reaches the owner (this machine): stored once.
  Bytes in = expected;
  in[0] = u8((in[0] & 0x8f) | kGuest << 4);
  ASSERT_TRUE(deliver(in));
  EXPECT_EQ(mpEnemy->mHitRecv.mDmgPoint, 120);
  EXPECT_EQ(mpEnemy->mHitRecv.mpAttacker.get(), p);
  EXPECT_EQ(mpEnemy->mActRandom, 0x01020304u);
  // Not the owner, a NaN vector, a short record: refused, nothing stored.
  mpEnemy->mHitRecv.mDmgPoint = 0;
  sEnemy::get()->getEntryOf(mpEnemy.get())->mOwner = kGuest;
  EXPECT_FALSE(deliver(in));
  sEnemy::get()->getEntryOf(mpEnemy.get())->mOwner = kHost;
  Bytes nan = in;
  nan[7] = 0x7f, nan[6] = 0xc0;
  EXPECT_FALSE(deliver(nan));
  EXPECT_FALSE(deliver(Bytes(in.begin(), in.end() - 4)));
  EXPECT_EQ(mpEnemy->mHitRecv.mDmgPoint, 0);
  // A late report about an enemy already dead here: refused.
  mpEnemy->mbDeadFlag = uEmIntel::kStatusDead;
  EXPECT_FALSE(deliver(in));
  EXPECT_EQ(mpEnemy->mHitRecv.mDmgPoint, 0);
  mpEnemy->mbDeadFlag = 0x01;  // other state flags do not matter
  EXPECT_TRUE(deliver(in));
  EXPECT_EQ(mpEnemy->mHitRecv.mDmgPoint, 120);
}

// An object model's hit goes out as ownership type 4 only from the hit
// source; a second report before the first is taken adds its points.
TEST_F(CoopPawn, AnObjectsHitReportComesFromTheHitSourceAndAddsUp) {
  openCoop(kHost);
  makeManaged(kHost);
  ASSERT_TRUE(mpObject->mHit.createTable(1, true));
  DmgInfo* record = mpObject->mHit.getDmgInfo();
  uPlayer* local = player(0, uPlayer::kControlPad);
  uPlayer* remote = player(1, uPlayer::kControlNetwork);
  mpEnemy->setState(cUnit::kStateActive);
  const struct {
    const char* mCase;
    bool mbFlag;
    cUnit* mpAttacker;
    bool mbTargetLocal;
    bool mbSource;
  } cases[] = {
      {"no hit this frame", false, local, true, false},
      {"no attacker", true, nullptr, true, true},
      {"no attacker, entry not ours", true, nullptr, false, false},
      {"a local pad player", true, local, false, true},
      {"a network player", true, remote, true, false},
      {"an enemy we own", true, mpEnemy.get(), true, true},
      {"an enemy we own, entry not ours", true, mpEnemy.get(), false, false},
  };
  for (const auto& c : cases) {
    record->Flag = c.mbFlag;
    record->mpAttacker = c.mpAttacker;
    EXPECT_EQ(N::isLocalHitSource(mpObject.get(), c.mbTargetLocal), c.mbSource) << c.mCase;
  }
  sEnemy::get()->getEntryOf(mpEnemy.get())->mOwner = kGuest;
  record->mpAttacker = mpEnemy.get();
  EXPECT_FALSE(N::isLocalHitSource(mpObject.get(), true)) << "an enemy the guest owns";
  EXPECT_FALSE(N::isLocalHitSource(nullptr, true));

  record->Flag = true;
  record->mpAttacker = local;
  mpObject->mHitSend.mDmgPoint = 40;
  mpObject->mHitSend.mpAttacker = local;
  mpObject->mPos = ZeVector3{10, 20, 30};
  net().sendHit(mpObject.get(), 0);
  std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelWork, cNetRecordHitReport::kType);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 48u);
  const u16 id = N::makeNetId(mpObject.get());
  EXPECT_EQ((Bytes{sent[0].begin() + 4, sent[0].begin() + 8}), (Bytes{u8(id), u8(id >> 8), 0x00, 0x10}));
  EXPECT_EQ((Bytes{sent[0].begin() + 36, sent[0].begin() + 40}), (Bytes{40, 0, 0, 0}));
  // A network player's hit is that member's to report.
  nettest::sentLog().forget();
  record->mpAttacker = remote;
  net().sendHit(mpObject.get(), 0);
  EXPECT_EQ(nettest::sentLog().num(), 0u);

  // On the guest two reports before the unit takes them: 40 + 40.
  openCoop(kGuest);
  makeManaged(kHost);
  Bytes in = sent[0];
  const u16 guestId = N::makeNetId(mpObject.get());
  in[4] = u8(guestId), in[5] = u8(guestId >> 8);
  ASSERT_TRUE(deliver(in));
  ASSERT_TRUE(deliver(in));
  EXPECT_EQ(mpObject->mHitRecv.mDmgPoint, 80);
  EXPECT_EQ(mpObject->mHitRecv.mbSent, 1);
  // An id of another kind, or the member's own report coming back: refused.
  Bytes enemyKind = in;
  enemyKind[5] = u8((enemyKind[5] & 0x0f) | 0x20);
  EXPECT_FALSE(deliver(enemyKind));
  Bytes own = in;
  own[0] = u8((own[0] & 0x8f) | kGuest << 4);
  EXPECT_FALSE(deliver(own));
  EXPECT_EQ(mpObject->mHitRecv.mDmgPoint, 80);
  // One report is capped at 65,535; the sum saturates.
  Bytes huge = in;
  huge[36] = 0xff, huge[37] = 0xff, huge[38] = 0xff, huge[39] = 0x7f;
  mpObject->mHitRecv.mbSent = 0;
  ASSERT_TRUE(deliver(huge));
  EXPECT_EQ(mpObject->mHitRecv.mDmgPoint, 65535);
  mpObject->mHitRecv.mDmgPoint = 0x7fffff00;
  ASSERT_TRUE(deliver(huge));
  EXPECT_EQ(mpObject->mHitRecv.mDmgPoint, 0x7fffffff);
}

// Object type 1 from the object's owner: its state words, place, life
// (clamped to 0 and the maximum) and action; a place far outside the
// stage stays as it was.
TEST_F(CoopPawn, AnObjectsActionRecordCarriesItsStateAndIsCheckedFirst) {
  openCoop(kGuest);
  makeManaged(kGuest);
  mpObject->mPos = ZeVector3(0, 0, 0);
  ASSERT_TRUE(mpObject->requestAction(2));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelObject, 1);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 56u);
  const u32 id = mpObject->mWorkId;
  // Object channel 7, member 1, the work id in the target, type 1; action 2.
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 8),
            (Bytes{0x90, u8(0x03 | (id & 0xf) << 4), u8(id >> 4), 0x01, 2, 0, 0, 0}));

  openCoop(kHost);
  makeManaged(kGuest);
  const u32 objectId = cNetRecord::makeNetId(cNetRecord::kNetKindObjModel, mpObject->mWorkId);
  ASSERT_TRUE(deliver(objectBytes(kGuest, objectId, 3, ZeVector3(1, 2, 3), 50, 40)));
  EXPECT_EQ(mpObject->mActionNo, 3);
  EXPECT_EQ(mpObject->mLife, 40) << "clamped to the maximum";
  EXPECT_EQ(mpObject->mPlayerMask, 0x21);
  EXPECT_EQ(mpObject->mShared[3], 0x44u);
  EXPECT_FLOAT_EQ(mpObject->mPos.y, 2.0f);
  ASSERT_TRUE(deliver(objectBytes(kGuest, objectId, 1, ZeVector3(1, 2e8f, 3), -5, 40)));
  EXPECT_EQ(mpObject->mLife, 0) << "clamped to 0";
  EXPECT_FLOAT_EQ(mpObject->mPos.y, 2.0f) << "kept";
  struct Case {
    const char* mName;
    Bytes mBytes;
  };
  Bytes shortRecord = objectBytes(kGuest, objectId, 2, ZeVector3(0, 0, 0), 1, 1);
  shortRecord.pop_back();
  const Case cases[] = {
      {"short", shortRecord},
      {"action past the table", objectBytes(kGuest, objectId, 5, ZeVector3(0, 0, 0), 1, 1)},
      {"action of an empty row", objectBytes(kGuest, objectId, 4, ZeVector3(0, 0, 0), 1, 1)},
      {"maximum life below 0", objectBytes(kGuest, objectId, 2, ZeVector3(0, 0, 0), 1, -3)},
      {"no such object", objectBytes(kGuest, objectId + 100, 2, ZeVector3(0, 0, 0), 1, 1)},
      {"not finite", objectBytes(kGuest, objectId, 2, ZeVector3(0, std::numeric_limits<f32>::infinity(), 0), 1, 1)},
  };
  for (const Case& c : cases) {
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(c.mBytes)) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mName;
    EXPECT_EQ(mpObject->mActionNo, 1) << c.mName;
    EXPECT_EQ(mpObject->mLifeMax, 40) << c.mName;
    EXPECT_EQ(mpObject->mLife, 0) << c.mName;
  }
  // The owner alone speaks for the object.
  sObjModel::get()->getEntryOf(mpObject.get())->mOwner = kHost;
  EXPECT_FALSE(deliver(objectBytes(kGuest, objectId, 2, ZeVector3(0, 0, 0), 1, 1)));
  EXPECT_EQ(mpObject->mActionNo, 1);
}

// Object type 9: the owner's notice that the object was destroyed, a bare
// header; the others set its life to 0.
TEST_F(CoopPawn, TheDestroyedNoticeComesFromTheOwnerAndEmptiesTheLife) {
  openCoop(kGuest);
  makeManaged(kGuest);
  const u32 id = mpObject->mWorkId;
  // Object channel 7, member 1, the work id in the target, type 9.
  const Bytes notice = {0x90, u8(0x03 | (id & 0xf) << 4), u8(id >> 4), 0x09};
  mpObject->sendDestroyed();
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelObject, 9);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], notice);

  openCoop(kHost);
  makeManaged(kGuest);
  mpObject->mLife = 5;
  nettest::sentLog().forget();
  mpObject->sendDestroyed();
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "not the owner here";
  Bytes longer = notice;
  longer.push_back(0);
  EXPECT_FALSE(deliver(longer));
  EXPECT_EQ(mpObject->mLife, 5);
  ASSERT_TRUE(deliver(notice));
  EXPECT_EQ(mpObject->mLife, 0);
  // An object killed here already takes no notice (nor a break).
  const u32 live = mpObject->getState();
  mpObject->mLife = 5;
  mpObject->setState(cUnit::kStateKill);
  EXPECT_FALSE(deliver(notice));
  EXPECT_EQ(mpObject->mLife, 5);
  mpObject->setState(live);
  sObjModel::get()->getEntryOf(mpObject.get())->mOwner = kHost;
  EXPECT_FALSE(deliver(notice)) << "the owner alone sends it";
  EXPECT_EQ(mpObject->mLife, 5);
}

// Object type 8: a glass pane's break from its owner, the breaking
// weapon's kind word, the break kind and the side; a pane broken already
// keeps what it has, and an object that is not glass refuses the record.
TEST_F(CoopPawn, AGlassBreakReachesAnUnbrokenPaneOnly) {
  auto glass = std::make_unique<uOmGlass>();
  glass->buildActionTable(kObjectRows, 5);
  const auto manage = [&](u8 owner) {
    makeManaged(owner);
    sObjModel::get()->releaseUnitIds(glass.get());
    ASSERT_NE(sObjModel::get()->entryWorkId(glass.get(), 0, 1), 0);
    sObjModel::get()->getEntryOf(glass.get())->mOwner = owner;
  };
  // Object channel 7, member 1, the work id, type 8; the word, 0x34, 0x56, two zero bytes.
  const auto bytesFor = [](u32 id) {
    return Bytes{0x90, u8(0x03 | (id & 0xf) << 4), u8(id >> 4), 0x08, 0x0d, 0x0c, 0x0b, 0x0a, 0x34, 0x56, 0, 0};
  };
  openCoop(kGuest);
  manage(kGuest);
  glass->mBreakerKind = 0x0a0b0c0d;
  glass->mShared[0] = 0x1234;
  glass->mShared[1] = 0x56;
  glass->sendBreak();
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelObject, 8);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], bytesFor(glass->mWorkId));

  openCoop(kHost);
  manage(kGuest);
  const Bytes pane = bytesFor(glass->mWorkId);
  glass->mLife = 9, glass->mBreakerKind = 0, glass->mShared[0] = 0, glass->mShared[1] = 0;
  glass->mbBroken = 1;
  ASSERT_TRUE(deliver(pane));
  EXPECT_EQ(glass->mBreakerKind, 0) << "broken already";
  EXPECT_EQ(glass->mLife, 9);
  glass->mbBroken = 0;
  ASSERT_TRUE(deliver(pane));
  EXPECT_EQ(glass->mBreakerKind, 0x0a0b0c0d);
  EXPECT_EQ(glass->mShared[0], 0x34u);
  EXPECT_EQ(glass->mShared[1], 0x56u);
  EXPECT_EQ(glass->mLife, 0);
  EXPECT_EQ(glass->mActionNo, 1);
  EXPECT_NE(glass->mbBroken, 0) << "the break marks the pane";
  // A second break (another member's shot, or the record resent) finds the
  // pane broken and changes nothing.
  glass->mLife = 9, glass->mBreakerKind = 0, glass->mShared[0] = 0, glass->mShared[1] = 0;
  glass->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  ASSERT_TRUE(deliver(pane));
  EXPECT_EQ(glass->mBreakerKind, 0);
  EXPECT_EQ(glass->mShared[0], 0u);
  EXPECT_EQ(glass->mLife, 9);
  EXPECT_EQ(glass->mActionNo, 0) << "no second break action";
  // The same record naming a plain object is refused and changes nothing.
  mpObject->mLife = 7;
  EXPECT_FALSE(deliver(bytesFor(mpObject->mWorkId)));
  EXPECT_EQ(mpObject->mLife, 7);
  sObjModel::get()->releaseUnitIds(glass.get());
}

// Object type 10: the owner's boat state, written against bytes by hand;
// the others take it whole, a place far outside is kept as it was, and a
// record naming another object or from another member is refused.
TEST_F(CoopPawn, ABoatsStateGoesFromItsOwner) {
  auto boat = std::make_unique<uOmBoatAir>();
  boat->buildActionTable(kObjectRows, 5);
  const auto manage = [&](u8 owner) {
    makeManaged(owner);
    sObjModel::get()->releaseUnitIds(boat.get());
    ASSERT_NE(sObjModel::get()->entryWorkId(boat.get(), 0, 1), 0);
    sObjModel::get()->getEntryOf(boat.get())->mOwner = owner;
  };
  // Object channel 7, member 1, the work id, type 10; action 2, position
  // (1, 0, -2), angles (0, 0.5, 0), seats 0x11, a zero byte, life 30, speed
  // 2.5 (0x40200000).
  const auto bytesFor = [](u32 id, f32 y) {
    Bytes b{0x90, u8(0x03 | (id & 0xf) << 4), u8(id >> 4), 0x0a, 2, 0, 0, 0};
    for (f32 v : {1.0f, y, -2.0f, 0.0f, 0.5f, 0.0f}) {
      u8 raw[4];
      std::memcpy(raw, &v, 4);
      b.insert(b.end(), raw, raw + 4);
    }
    b.insert(b.end(), {0x11, 0, 30, 0, 0x00, 0x00, 0x20, 0x40});
    return b;
  };
  openCoop(kGuest);
  manage(kGuest);
  boat->mActionNo = 2;
  boat->mPos = ZeVector3(1, 0, -2);
  boat->setAngle(ZeVector3(0, 0.5f, 0));
  boat->mPlayerMask = 0x11;
  boat->mLife = 30;
  boat->mVehicle.mSpeed = 2.5f;
  ASSERT_TRUE(net().sendBoatState(boat.get()));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelObject, 10);
  ASSERT_EQ(sent.size(), 1u);
  // The angles go as the unit gives them back from its rotation.
  const Bytes expected = bytesFor(boat->mWorkId, 0.0f);
  ASSERT_EQ(sent[0].size(), 40u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 20), Bytes(expected.begin(), expected.begin() + 20));
  EXPECT_EQ(Bytes(sent[0].begin() + 32, sent[0].end()), Bytes(expected.begin() + 32, expected.end()));
  f32 yaw = 0;
  std::memcpy(&yaw, &sent[0][24], 4);
  EXPECT_NEAR(yaw, 0.5f, 1e-5f);

  openCoop(kHost);
  manage(kGuest);
  EXPECT_FALSE(net().sendBoatState(boat.get())) << "not the owner here";
  boat->mLifeMax = 100;
  boat->mLife = 5;
  boat->mPos = ZeVector3(9, 9, 9);
  boat->mNetPlayerBits = 0x30;
  ASSERT_TRUE(deliver(bytesFor(boat->mWorkId, 0.0f)));
  EXPECT_EQ(boat->mActionNo, 2);
  EXPECT_EQ(boat->mPos, ZeVector3(1, 0, -2));
  EXPECT_NEAR(boat->getAngle().y, 0.5f, 1e-5f);
  EXPECT_EQ(boat->mPlayerMask, 0x11);
  EXPECT_EQ(boat->mLife, 30);
  EXPECT_EQ(boat->mVehicle.mSpeed, 2.5f);
  EXPECT_EQ(boat->mNetPlayerBits, 0) << "the byte after the mask is cleared";
  boat->mPos = ZeVector3(9, 9, 9);
  ASSERT_TRUE(deliver(bytesFor(boat->mWorkId, -1.5e8f)));
  EXPECT_EQ(boat->mPos, ZeVector3(9, 9, 9)) << "a place outside the range is not taken";
  Bytes shortRecord = bytesFor(boat->mWorkId, 0.0f);
  shortRecord.pop_back();
  EXPECT_FALSE(deliver(shortRecord));
  EXPECT_FALSE(deliver(bytesFor(mpObject->mWorkId, 0.0f))) << "not a boat";
  sObjModel::get()->getEntryOf(boat.get())->mOwner = kHost;
  boat->mLife = 7;
  EXPECT_FALSE(deliver(bytesFor(boat->mWorkId, 0.0f))) << "not from the owner";
  EXPECT_EQ(boat->mLife, 7);

  // Bad fields from the owner: refused whole and counted with the object
  // channel's drops.
  sObjModel::get()->getEntryOf(boat.get())->mOwner = kGuest;
  const Bytes good = bytesFor(boat->mWorkId, 0.0f);
  const auto withFloat = [&](size_t at, f32 v) {
    Bytes b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  Bytes farAction = good;
  farAction[4] = 15;  // the boat's table has rows 0-14
  Bytes negativeAction = good;
  negativeAction[7] = 0x80;
  Bytes missingRow = good;
  missingRow[4] = 5;  // a boat row, but this test boat's table has rows 0-4
  Bytes padded = good;
  padded[33] = 1;
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  const struct {
    const char* mCase;
    Bytes mBytes;
  } bad[] = {
      {"NaN position", withFloat(8, nan)},   {"inf position", withFloat(16, -inf)},
      {"NaN angle", withFloat(24, nan)},     {"inf angle", withFloat(28, inf)},
      {"action outside the table", farAction}, {"padding not zero", padded},
      {"negative action", negativeAction},     {"NaN speed", withFloat(36, nan)},
      {"inf speed", withFloat(36, -inf)},       {"a row the unit's table lacks", missingRow},
  };
  for (const auto& c : bad) {
    boat->mLife = 7;
    boat->mPos = ZeVector3(9, 9, 9);
    const u32 dropped = cNetRecordObjModel::getDroppedNum();
    EXPECT_FALSE(deliver(c.mBytes)) << c.mCase;
    EXPECT_EQ(cNetRecordObjModel::getDroppedNum(), dropped + 1) << c.mCase;
    EXPECT_EQ(boat->mLife, 7) << c.mCase;
    EXPECT_EQ(boat->mPos, ZeVector3(9, 9, 9)) << c.mCase;
  }
  sObjModel::get()->getEntryOf(boat.get())->mOwner = kHost;
  const u32 dropped = cNetRecordObjModel::getDroppedNum();
  EXPECT_FALSE(deliver(good)) << "not from the owner";
  EXPECT_EQ(cNetRecordObjModel::getDroppedNum(), dropped + 1);
  sObjModel::get()->releaseUnitIds(boat.get());
}

}  // namespace
