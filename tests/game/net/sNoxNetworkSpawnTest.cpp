// The host's spawns on the game-flow channel against bytes written by hand:
// the boulder a stage makes (32), what enemy 42 splits into (13), a dropped
// or placed item (8), an enemy by class or placement (6); who may send each,
// the ids a guest takes and what a refused record leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm42.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGameFlow6.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOm0026.h"
#include "game/pawn/item/uItem.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using N = sNoxNetwork;
using SpawnBytes = std::vector<u8>;

struct NetSpawnWorld : objmodeltest::MainWorld {
  static constexpr u8 kHost = 0, kGuest = 1, kThird = 2;
  ~NetSpawnWorld() override {
    net().clearSessionState();
    game().mOnlineSession = 0;
  }
  static N& net() { return *sNoxNetwork::get(); }
  static cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  static sObjModel& om() { return *sObjModel::get(); }
  // Co-op play of two members (three with `third`), this machine `own`.
  void coop(u8 own, bool third = false) {
    ASSERT_TRUE(net().openSession(own, kHost, &nettest::sentLog()));
    const u8 record[N::kMemberRecordBytes] = {'P'};
    ASSERT_TRUE(net().addMember(own == kHost ? kGuest : kHost, record));
    if (third) {
      ASSERT_TRUE(net().addMember(kThird, record));
    }
    game().mOnlineSession = 1;
    ASSERT_TRUE(net().isCoopOn());
    nettest::sentLog().forget();
  }
  static SpawnBytes flow(u8 member, u8 type, u32 target, SpawnBytes payload) {
    return cooptest::message(member, cNetRecord::kChannelGameFlow, type, target, std::move(payload));
  }
  static bool deliver(const SpawnBytes& bytes) {
    return net().receiveMessage(bytes.empty() ? 0 : bytes[0] >> 4 & 7, bytes.data(), bytes.size());
  }
  static std::vector<SpawnBytes> sent(u8 type) {
    std::vector<SpawnBytes> out;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      if (r->mChannel == cNetRecord::kChannelGameFlow && r->mType == type)
        out.emplace_back(r->mBytes, r->mBytes + r->mSize);
    }
    return out;
  }
  static uOm0026* boulderOf(u16 id) {
    sWork::WorkIdEntry* entry = om().getEntryInfo(id);
    uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
    return unit ? unit->castTo<uOm0026>() : nullptr;
  }
};

using NetBoulder = NetSpawnWorld;

TEST_F(NetBoulder, TheHostsBoulderGoesAsItsBytesAndAGuestMakesItWithItsIdAndSide) {
  coop(kHost);
  // Side 1, work id 0x2A: the target holds (1 << 8 | 0x2A) & 0xfff.
  ASSERT_TRUE(net().sendObjectUnitSpawn(1 << 8 | 0x2A));
  EXPECT_FALSE(net().sendObjectUnitSpawn(1 << 8)) << "no work id";
  EXPECT_EQ(sent(N::kGameFlowObjectUnit), (std::vector<SpawnBytes>{{0x00, 0xA1, 0x12, 32, 0x2A, 1, 0, 0}}));
  net().clearSessionState();

  coop(kGuest, true);
  EXPECT_FALSE(net().sendObjectUnitSpawn(0x2A)) << "a guest makes none";
  const SpawnBytes fromHost = flow(kHost, N::kGameFlowObjectUnit, 0x12A, {0x2A, 1, 0, 0});
  EXPECT_FALSE(deliver(fromHost)) << "no game area";
  EXPECT_EQ(boulderOf(0x2A), nullptr);
  auto area = std::make_unique<aGame>();
  ASSERT_TRUE(deliver(fromHost));
  uOm0026* boulder = boulderOf(0x2A);
  ASSERT_NE(boulder, nullptr);
  EXPECT_EQ(boulder->mWorkId, 0x2Au);
  EXPECT_EQ(boulder->mSideWord, 1u);

  // Refused, each making nothing: from a member that is not the host, work
  // id 0, a length off the table.
  const u32 reports = cNetRecord::getReportCount();
  om().update();
  const s32 before = om().getUnitCount();
  EXPECT_FALSE(deliver(flow(kThird, N::kGameFlowObjectUnit, 0x2B, {0x2B, 0, 0, 0})));
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowObjectUnit, 0, {0, 0, 0, 0})));
  EXPECT_FALSE(deliver(flow(kHost, N::kGameFlowObjectUnit, 0x2C, {0x2C, 0})));
  om().update();
  EXPECT_EQ(om().getUnitCount(), before);
  EXPECT_EQ(boulderOf(0x2A), boulder);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 3);
  // The host's id wins: a later boulder of the same id replaces this copy.
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowObjectUnit, 0x2A, {0x2A, 0, 0, 0})));
  ASSERT_NE(boulderOf(0x2A), nullptr);
  EXPECT_NE(boulderOf(0x2A), boulder);
  EXPECT_EQ(boulderOf(0x2A)->mSideWord, 0u);
  // and the old copy is gone, not left beside it.
  om().update();
  EXPECT_EQ(om().getUnitCount(), before);
  // A side of neither chute is made as sent: the boulder itself requests
  // nothing with it once it starts.
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowObjectUnit, 0x72B, {0x2B, 7, 0, 0})));
  ASSERT_NE(boulderOf(0x2B), nullptr);
  EXPECT_EQ(boulderOf(0x2B)->mSideWord, 7u);
}

using NetSplitEnemy = NetSpawnWorld;

// The split record's bytes: work id 0x31, parent 0x2000 | 0x30, kind, the
// slime's flags, byte and boolean, its place and two words.
TEST_F(NetSplitEnemy, TheHostsSplitGoesAsItsBytesAndAGuestMakesItBesideItsParent) {
  coop(kHost);
  sEnemy& enemies = *sEnemy::get();
  auto* parent = static_cast<uEm42*>(enemies.create(&uEm42::DTI, sEnemy::kMoveLine, true, 0));
  ASSERT_NE(parent, nullptr);
  auto* slime = static_cast<uEm42Slime*>(enemies.create(&uEm42Slime::DTI, sEnemy::kMoveLine, true, 0));
  ASSERT_NE(slime, nullptr);
  slime->mWorkId = 0x31;
  slime->mpParent = parent;
  slime->mbDeadFlag = 0x80, slime->mSplitByte = 7, slime->mbSplitFlag = 1;
  slime->mSplitWord[0] = 0x01020304, slime->mSplitWord[1] = 0xA0B0C0D0;
  slime->mPos = ZeVector3(1.0f, -2.0f, 0.5f);
  EXPECT_FALSE(net().sendSplitEnemy(slime)) << "the parent has no network id";
  parent->mWorkId = 0x30;
  ASSERT_TRUE(net().sendSplitEnemy(slime));
  const SpawnBytes hand = {0x00, 0x01, 0x00, 13, 0x31, 0x00, 0x30, 0x20, 0, 0x80, 7, 1,
                           0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F,
                           0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(sent(N::kGameFlowSplitEnemy), (std::vector<SpawnBytes>{hand}));
  enemies.killAll();
  enemies.update();
  net().clearSessionState();

  // The guest has its copy of the parent under the host's id.
  coop(kGuest, true);
  auto area = std::make_unique<aGame>();
  auto* copy = static_cast<uEm42*>(enemies.create(&uEm42::DTI, sEnemy::kMoveLine, true, 0));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(enemies.entryWorkId(copy, 0x30, 0), 0x30);
  enemies.update();
  const SpawnBytes fromHost = hand;
  ASSERT_TRUE(deliver(fromHost));
  enemies.update();
  sWork::WorkIdEntry* entry = enemies.getEntryInfo(0x31);
  ASSERT_NE(entry, nullptr);
  auto* made = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uEm42Slime>() : nullptr;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mpParent.get(), copy);
  EXPECT_EQ(made->mPos, ZeVector3(1.0f, -2.0f, 0.5f));
  EXPECT_EQ(made->mbDeadFlag, 0x80);
  EXPECT_EQ(made->mSplitByte, 7);
  EXPECT_EQ(made->mbSplitFlag, 1);
  EXPECT_EQ(made->mSplitWord[1], 0xA0B0C0D0u);
  // A tentacle needs no parent.
  ASSERT_TRUE(deliver(flow(kHost, N::kGameFlowSplitEnemy, 0,
                           {0x32, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
  enemies.update();
  ASSERT_NE(enemies.getEntryInfo(0x32)->mpUnit.get(), nullptr);
  EXPECT_NE(enemies.getEntryInfo(0x32)->mpUnit.get()->castTo<uEm42Tentacle>(), nullptr);

  // Refused, each making nothing: from another member, a slime whose parent
  // is not enemy 42 (the tentacle's id), kind 2, a place past the range,
  // work id 0, and a slime forced onto its own parent's id (the parent
  // lives on).
  const auto split = [&](u8 member, u8 at, u8 value) {
    SpawnBytes bytes = fromHost;
    bytes[0] = u8(member << 4);
    bytes[4] = 0x40;
    bytes[at] = value;
    return bytes;
  };
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(split(kThird, 4, 0x40)));
  EXPECT_FALSE(deliver(split(kHost, 6, 0x32)));
  EXPECT_FALSE(deliver(split(kHost, 8, 2)));
  EXPECT_FALSE(deliver(split(kHost, 15, 0x7F)));  // x infinite
  EXPECT_FALSE(deliver(split(kHost, 4, 0)));
  EXPECT_FALSE(deliver(split(kHost, 4, 0x30)));
  enemies.update();
  EXPECT_EQ(enemies.getEntryInfo(0x40)->mpUnit.get(), nullptr);
  EXPECT_EQ(enemies.getEntryInfo(0x30)->mpUnit.get(), copy);
  EXPECT_EQ(made->mpParent.get(), copy);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 6);
  enemies.killAll();
  enemies.update();
}

}  // namespace

// An abstract item class with an id of its own (item 0xfe77): a drop naming
// it makes nothing.
class tuNetSpawnAbstractItem : public uItem {
  ZE_DTI_DECLARE(tuNetSpawnAbstractItem)
};
ZE_DTI_DEFINE_NOINSTANCE(tuNetSpawnAbstractItem, uItem, ZeDTI::kAbstract, 0x07FE7700u)

namespace {

using NetItemSpawn = NetSpawnWorld;

uItem* netSpawnItemOf(u16 id) {
  sWork::WorkIdEntry* entry = sItem::get()->getEntryInfo(id);
  uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
  return unit ? unit->castTo<uItem>() : nullptr;
}

// The host's dropped item (game flow 8) goes as its 40 bytes; the guest makes
// it with the host's work id, place and flags; nothing goes for work id 0 or
// from a guest, and a third member's copy of the record makes nothing.
TEST_F(NetItemSpawn, TheHostsDropGoesAsItsBytesAndAGuestMakesItWithItsId) {
  coop(kHost);
  sItem& items = *sItem::get();
  uItem* drop = items.createAt(ZeVector3(10.0f, 0.0f, -20.0f), 1.5f, 0x20a, 3);
  ASSERT_NE(drop, nullptr);
  drop->mbPickUpLock = 1, drop->mbHitOnReveal = 1, drop->mbDeadFlag = 0;
  ASSERT_NE(drop->mWorkId, 0u);
  const u16 id = u16(drop->mWorkId);
  ASSERT_TRUE(net().sendGameFlowType8(*drop));
  const SpawnBytes expected = {0x00, u8(0x01 | (id & 0xf) << 4), u8(id >> 4), 0x08, u8(id), u8(id >> 8), 0, 0, 0,
                               0xff, 0, 0, 0x0a, 0x02, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0, 0,
                               0, 0, 0xa0, 0xc1, 0, 0, 0xc0, 0x3f};
  EXPECT_EQ(sent(cNetRecordGameFlow8::kType), std::vector<SpawnBytes>{expected});
  const u32 workId = drop->mWorkId;
  drop->mWorkId = 0;
  EXPECT_FALSE(net().sendGameFlowType8(*drop)) << "no work id";
  drop->mWorkId = workId;
  net().clearSessionState();

  coop(kGuest, true);
  EXPECT_FALSE(net().sendGameFlowType8(*drop)) << "a guest sends none";
  items.releaseUnitIds(drop);
  drop->kill();
  items.update();
  auto area = std::make_unique<aGame>();
  SpawnBytes fromHost = expected;
  const u32 reports = cNetRecord::getReportCount();
  SpawnBytes fromThird = expected;
  fromThird[0] = u8(kThird << 4);
  EXPECT_FALSE(deliver(fromThird));
  EXPECT_EQ(netSpawnItemOf(id), nullptr);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  SpawnBytes abstractClass = expected;
  abstractClass[12] = 0x77, abstractClass[13] = 0xfe;
  EXPECT_FALSE(deliver(abstractClass));
  EXPECT_EQ(netSpawnItemOf(id), nullptr);
  EXPECT_EQ(items.mbIdRequest, 0) << "refused before the work id is asked for";
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 2);
  ASSERT_TRUE(deliver(fromHost));
  uItem* copy = netSpawnItemOf(id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getItemId(), 0x20a);
  EXPECT_EQ(copy->mPos.x, 10.0f);
  EXPECT_EQ(copy->mPos.z, -20.0f);
  EXPECT_NEAR(copy->getAngleY(), 1.5f, 1e-5f);
  EXPECT_EQ(copy->mbPickUpLock, 1);
  EXPECT_EQ(copy->mbKeepLocked, 0);
  EXPECT_EQ(copy->mbHitOnReveal, 1);
  EXPECT_EQ(copy->mDropItem.mItemSetInfo.ItemNum, 3);
  EXPECT_EQ(items.mbIdRequest, 0);
}

// Game flow 8 of placement 0/1, by hand: work id 0x33, spawn parameter 7,
// pick-up lock and hit on reveal, pick-up state 2 (enable), placement angle
// 0x2000 (pi/4), at (5, 6, 7) turned 0.5. The guest clears the placement's
// used flag and makes it there with the host's id; its placement record
// takes the pose and the angle, and it never times out. A count below -1 is
// refused.
TEST_F(NetItemSpawn, APlacedItemComesFromItsPlacementWithTheHostsPose) {
  coop(kGuest, true);
  auto area = std::make_unique<aGame>();
  sItem& items = *sItem::get();
  auto* layout = new rLayout;
  for (u32 no = 0; no < 2; ++no) {
    auto* record = new cSetInfoItem;
    record->mItemSet.ItemId = 0x20a;
    record->mItemSet.ItemNum = 2;
    layout->addSetInfo(new rLayout::SetInfo("uIt020a", record));
  }
  items.entrySetList(layout);
  items.setSetDone(0, 1);
  const SpawnBytes placed = {0x00, 0x31, 0x03, 0x08, 0x33, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 2, 0, 0,
                             0, 0x20, 0, 0, 0, 0, 0xa0, 0x40, 0, 0, 0xc0, 0x40, 0, 0, 0xe0, 0x40, 0, 0, 0, 0x3f};
  SpawnBytes badCount = placed;
  badCount[14] = 0xfe, badCount[15] = 0xff;  // -2
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(badCount));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_TRUE(items.isSetDone(0, 1)) << "a refused record leaves the flag";
  ASSERT_TRUE(deliver(placed));
  uItem* copy = netSpawnItemOf(0x33);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mSetNo, 1);
  EXPECT_EQ(copy->mSetArg, 7);
  EXPECT_EQ(copy->mPos, ZeVector3(5.0f, 6.0f, 7.0f));
  EXPECT_NEAR(copy->getAngleY(), 0.5f, 1e-5f);
  EXPECT_EQ(copy->mbPickUpLock, 1);
  EXPECT_EQ(copy->mbKeepLocked, 0);
  EXPECT_EQ(copy->mbHitOnReveal, 1);
  EXPECT_LT(copy->EraseTimer, 0.0f) << "a placed copy never times out";
  const cItemSetInfo& own = copy->mDropItem.mItemSetInfo;
  EXPECT_EQ(own.mPos, ZeVector3(5.0f, 6.0f, 7.0f));
  EXPECT_NEAR(own.mAngle.y, 0.5f, 1e-5f);
  EXPECT_NEAR(own.mOffsetYaw, 0.7853982f, 1e-4f);
  EXPECT_EQ(items.mbIdRequest, 0);
  items.killAll();
  items.update();
  items.releaseSetLists();
  layout->release();
}

}  // namespace

// An abstract enemy class with an id of its own: a record naming it makes
// nothing.
class tuNetSpawnAbstractEnemy : public uEnemy {
  ZE_DTI_DECLARE(tuNetSpawnAbstractEnemy)
};
ZE_DTI_DEFINE_NOINSTANCE(tuNetSpawnAbstractEnemy, uEnemy, ZeDTI::kAbstract, 0x03FE7701u)

namespace {

using NetEnemySpawn = NetSpawnWorld;

// Game flow 6 of an unplaced enemy 10 (class 0x03001000): work id 0x21, life
// 50 of 60, no montage, state bytes 3 and 4, the boolean, the enemy-10 byte
// 9 (no enemy-12 byte: it is no enemy 12), state words 0x0102 and 0x0304, at
// (1, -2, 0.5).
const SpawnBytes kEnemySpawnBytes = {
    0x00, 0x11, 0x02, 6, 0x21, 0, 0, 0, 0, 0xff, 0x10, 0, 0, 0, 0, 0, 50, 0, 60, 0, 0x03, 0x00, 0xff, 3, 4, 1, 9, 0,
    0x02, 0x01, 0x04, 0x03, 0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0, 0, 0, 0, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(NetEnemySpawn, TheHostsEnemyGoesAsItsBytesAndAGuestMakesItByClass) {
  coop(kHost);
  sEnemy& enemies = *sEnemy::get();
  auto* enemy = static_cast<uEm10*>(enemies.create(&uEm10::DTI, sEnemy::kMoveLine, true, 0));
  ASSERT_NE(enemy, nullptr);
  enemy->mLife = 50, enemy->mLifeMax = 60;
  enemy->mNetSpawn.mByte[0] = 3, enemy->mNetSpawn.mByte[1] = 4, enemy->mNetSpawn.mbFlag = 1;
  enemy->mNetSpawn.mClassByte[0] = 9, enemy->mNetSpawn.mClassByte[1] = 7;
  enemy->mNetSpawn.mWord[0] = 0x0102, enemy->mNetSpawn.mWord[1] = 0x0304;
  enemy->mPos = ZeVector3(1.0f, -2.0f, 0.5f);
  enemy->setAngle(ZeVector3(0, 0, 0));
  EXPECT_FALSE(net().sendGameFlowType6(*enemy)) << "no work id";
  enemy->mWorkId = 0x21;
  ASSERT_TRUE(net().sendGameFlowType6(*enemy));
  EXPECT_EQ(sent(cNetRecordGameFlow6::kType), std::vector<SpawnBytes>{kEnemySpawnBytes});
  enemy->mWorkId = 0;
  enemies.killAll();
  enemies.update();
  net().clearSessionState();

  coop(kGuest, true);
  EXPECT_FALSE(deliver(kEnemySpawnBytes)) << "no game area";
  auto area = std::make_unique<aGame>();
  // Refused, each making nothing: from a third member, a class that is no
  // enemy (an item's), a boolean of 2, a zero byte set, a place past the
  // range, work id 0, a record a byte short, life 61 of 60, a negative life,
  // an abstract enemy class.
  const auto patched = [](size_t at, u8 value) {
    SpawnBytes bytes = kEnemySpawnBytes;
    bytes[at] = value;
    return bytes;
  };
  SpawnBytes shortRecord = kEnemySpawnBytes;
  shortRecord.pop_back();
  SpawnBytes abstractClass = kEnemySpawnBytes;
  abstractClass[10] = 0x77, abstractClass[11] = 0xfe, abstractClass[20] = 0x03, abstractClass[21] = 0x01;
  const u32 reports = cNetRecord::getReportCount();
  for (const SpawnBytes& bad : {patched(0, kThird << 4), patched(20, 0x07), patched(25, 2), patched(60, 1),
                                patched(35, 0x7f), patched(4, 0), shortRecord, patched(16, 61), patched(17, 0x80),
                                abstractClass})
    EXPECT_FALSE(deliver(bad));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 10);
  enemies.update();
  EXPECT_EQ(enemies.getEntryInfo(0x21)->mpUnit.get(), nullptr);

  ASSERT_TRUE(deliver(kEnemySpawnBytes));
  enemies.update();
  uNoxModel* unit = enemies.getEntryInfo(0x21)->mpUnit.get();
  ASSERT_NE(unit, nullptr);
  auto* made = unit->castTo<uEm10>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mLife, 50);
  EXPECT_EQ(made->mLifeMax, 60);
  EXPECT_EQ(made->mPos, ZeVector3(1.0f, -2.0f, 0.5f));
  EXPECT_EQ(made->mNetSpawn.mByte[1], 4);
  EXPECT_EQ(made->mNetSpawn.mWord[0], 0x0102);
  EXPECT_EQ(made->mNetSpawn.mbFlag, 1);
  EXPECT_EQ(made->mNetSpawn.mClassByte[0], 9);
  EXPECT_EQ(made->mNetSpawn.mClassByte[1], 0) << "enemy 10 is no enemy 12";
  // Read back as the host would send it: the same bytes.
  cNetRecordGameFlow6 back = cNetRecordGameFlow6::of(*made);
  back.mMember = kHost;
  u8 bytes[64] = {};
  ASSERT_EQ(back.write(bytes, sizeof bytes), 64u);
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], kEnemySpawnBytes[i]) << i;
  enemies.killAll();
  enemies.update();
}

// The same record by placement 0/0 (group 0, number 0, no class bytes): the
// guest clears the killed flag and spawns the placed enemy with the host's
// id and state. A number past the list, a list not loaded and a record
// naming no enemy class are refused before the flag is touched.
TEST_F(NetEnemySpawn, APlacedEnemyComesFromItsPlacementAndABadNumberChangesNothing) {
  coop(kGuest, true);
  auto area = std::make_unique<aGame>();
  sEnemy& enemies = *sEnemy::get();
  auto* layout = new rLayout;
  layout->setPath("em00.lot");
  layout->addSetInfo(new rLayout::SetInfo("uEm10", new cSetInfoEnemy));
  layout->addSetInfo(new rLayout::SetInfo("uPlayer", new cSetInfoEnemy));
  enemies.entrySetList(layout);
  layout->release();
  // Every placement the records name starts killed.
  const std::pair<u8, u8> named[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
  for (const auto& [group, no] : named) enemies.setSetDone(group, no);
  const auto placement = [](u8 group, u8 no) {
    SpawnBytes bytes = kEnemySpawnBytes;
    bytes[9] = group, bytes[10] = no, bytes[11] = 0, bytes[20] = 0, bytes[21] = 0;
    return bytes;
  };
  const u32 reports = cNetRecord::getReportCount();
  for (const SpawnBytes& bad : {placement(0, 2), placement(1, 0), placement(0, 1)}) EXPECT_FALSE(deliver(bad));
  for (const auto& [group, no] : named)
    EXPECT_TRUE(enemies.isSetDone(group, no)) << "the killed flag stays: " << int(group) << "/" << int(no);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 3);
  enemies.update();
  EXPECT_EQ(enemies.getEntryInfo(0x21)->mpUnit.get(), nullptr);

  const u32 spawns = game().mHostSpawnCount;
  ASSERT_TRUE(deliver(placement(0, 0)));
  enemies.update();
  uNoxModel* unit = enemies.getEntryInfo(0x21)->mpUnit.get();
  ASSERT_NE(unit, nullptr);
  auto* made = unit->castTo<uEm10>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mWorkId, 0x21u);
  EXPECT_EQ(made->mSetGroup, 0);
  EXPECT_EQ(made->mSetNo, 0);
  EXPECT_EQ(made->mPos, ZeVector3(1.0f, -2.0f, 0.5f));
  EXPECT_EQ(made->mbDeadFlag, 0);
  EXPECT_EQ(made->mLife, 50);
  EXPECT_EQ(made->mLifeMax, 60);
  EXPECT_EQ(made->mNetSpawn.mByte[0], 3);
  EXPECT_EQ(made->mNetSpawn.mWord[1], 0x0304);
  EXPECT_EQ(game().mHostSpawnCount, spawns + 1);
  EXPECT_EQ(enemies.mbIdRequest, 0);
  enemies.killAll();
  enemies.update();
  enemies.releaseSetLists();
}

}  // namespace
