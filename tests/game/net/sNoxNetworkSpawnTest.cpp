// The host's spawns on the game-flow channel against bytes written by hand:
// the boulder a stage makes (32), what enemy 42 splits into (13); who may
// send each, the ids a guest takes
// and what a refused record leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/enemy/uEm42.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOm0026.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"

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
    ASSERT_TRUE(net().openSession(own, kHost));
    const u8 record[N::kMemberRecordBytes] = {'P'};
    ASSERT_TRUE(net().addMember(own == kHost ? kGuest : kHost, record));
    if (third) {
      ASSERT_TRUE(net().addMember(kThird, record));
    }
    game().mOnlineSession = 1;
    ASSERT_TRUE(net().isCoopOn());
    net().clearSentRecords();
  }
  static SpawnBytes flow(u8 member, u8 type, u32 target, SpawnBytes payload) {
    return cooptest::message(member, cNetRecord::kChannelGameFlow, type, target, std::move(payload));
  }
  static bool deliver(const SpawnBytes& bytes) {
    return net().receiveMessage(bytes.empty() ? 0 : bytes[0] >> 4 & 7, bytes.data(), bytes.size());
  }
  static std::vector<SpawnBytes> sent(u8 type) {
    std::vector<SpawnBytes> out;
    for (u32 i = 0; i < net().getSentRecordNum(); ++i) {
      const N::Record* r = net().getSentRecord(i);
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
