// The enemy's own co-op records: hand-over, owner change, kind request,
// re-parent and the event to the host, on crafted bytes: the sender rules,
// the field checks and what a taken record changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordPawn.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using cooptest::Bytes;

// Records what the kind hooks receive.
class tNetEnemy : public uEnemy {
  ZE_DTI_DECLARE(tNetEnemy)
public:
  void onNetEvent(u8 a, u8 b, u8 c) override { mEvent = s32(packNetArgument(a, b, c)); }
  void onNetRequest(u8 a, u8 b, u8 c) override { mRequest = s32(packNetArgument(a, b, c)); }
  s32 mEvent = -1, mRequest = -1;
};

}  // namespace

ZE_DTI_DEFINE(tNetEnemy, uEnemy, 0, 0x03123600)

namespace {

const uPawn::ActionRow kEnemyRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};

class CoopEnemy : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    if (mpEnemy) sEnemy::get()->releaseUnitIds(mpEnemy.get());
    if (mpIntel) mpIntel.reset();
    mpEnemy.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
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

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<tNetEnemy> mpEnemy;
  std::unique_ptr<uEmIntel> mpIntel;
};

// The writer against bytes written out by hand from the layout.
TEST_F(CoopEnemy, HandOverBytesByHand) {
  openCoop(kHost);
  makeEnemy(kGuest);
  const u32 id = netId();
  const Bytes expected = {0x10, 0x03, 0x00, 0x02,  // enemy channel (6), type 2, member 1
                          u8(id), u8(id >> 8), 0, 0, 0x02, 0, 0, 0, 0x2c, 0x01, 0x03, 0x00};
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
  const Bytes expected = {0x10, 0x03, 0x00, 0x04, u8(id), u8(id >> 8), 0, 0};  // enemy channel (6), type 4, member 1
  ASSERT_EQ(bytesOf(r), expected);
  cNetRecordEnemyDeath in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  EXPECT_EQ(in.mpEnemy, mpEnemy.get());
  EXPECT_EQ(in.mMember, kGuest);

  const u32 foreignKind = cNetRecord::makeNetId(cNetRecord::kNetKindItem, mpEnemy->mWorkId);
  const struct {
    const char* name;
    Bytes bytes;
    bool unshare, hostOwns;
  } cases[] = {
      {"channel", {0x10, 0x02, 0x00, 0x04, u8(id), u8(id >> 8), 0, 0}, false, false},
      {"type", {0x10, 0x03, 0x00, 0x05, u8(id), u8(id >> 8), 0, 0}, false, false},
      {"length word", {0x70, 0x04, 0x81, 0x00, u8(id), u8(id >> 8), 0, 0}, false, false},
      {"short", {0x70, 0x04, 0x41, 0x00, u8(id), u8(id >> 8), 0}, false, false},
      {"network id kind", {0x10, 0x03, 0x00, 0x04, u8(foreignKind), u8(foreignKind >> 8), 0, 0}, false, false},
      {"work id past the table", {0x10, 0x03, 0x00, 0x04, 0xff, 0x2f, 0, 0}, false, false},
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

TEST_F(CoopEnemy, ReParentFromTheHostWithCheckedParentAndJoint) {
  openCoop(kGuest);
  makeEnemy(kHost);
  uPlayer* carrier = player(0, cGameSys::kControlNetwork);
  const u32 carrierId = cNetRecordPawnTarget::netIdOf(carrier);
  const struct {
    const char* name;
    u8 member;
    u16 parent;
    u8 joint;
    bool ok;
    s32 jointNo;
  } cases[] = {
      {"detach", kHost, 0, 255, true, -1},
      {"player, no joint", kHost, u16(carrierId), 255, true, -1},
      {"player, unmapped joint", kHost, u16(carrierId), 200, true, -1},
      {"unknown parent", kHost, u16(cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, 0xfff)), 0, false, -1},
      {"from the guest", kGuest, 0, 255, false, -1},
  };
  for (const auto& c : cases) {
    cNetRecordEnemyParent r;
    r.mMember = c.member;
    r.mNetId = netId();
    r.mParentId = c.parent;
    r.mJoint = c.joint;
    const Bytes b = bytesOf(r);
    cNetRecordEnemyParent in;
    EXPECT_EQ(in.validate(b.data(), b.size(), *sEnemy::get()), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(in.mJointNo, c.jointNo) << c.name;
    }
  }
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
  const Bytes expected = {0x10, 0x03, 0x00, 0x07, u8(id), u8(id >> 8), 0, 0, 1, 0, 0xfe, 0};
  ASSERT_EQ(bytesOf(r), expected);
  const u32 foreignKind = cNetRecord::makeNetId(cNetRecord::kNetKindObjModel, mpEnemy->mWorkId);
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", expected, true},
      {"padding", {0x10, 0x03, 0x00, 0x07, u8(id), u8(id >> 8), 0, 0, 1, 0, 0xfe, 7}, false},
      {"short", {0x10, 0x03, 0x00, 0x07, u8(id), u8(id >> 8), 0, 0, 1, 0, 0xfe}, false},
      {"network id kind", {0x10, 0x03, 0x00, 0x07, u8(foreignKind), u8(foreignKind >> 8), 0, 0, 1, 0, 0, 0}, false},
      {"work id past the table", {0x10, 0x03, 0x00, 0x07, 0xff, 0x2f, 0, 0, 1, 0, 0, 0}, false},
      {"sender absent", {0x30, 0x03, 0x00, 0x07, u8(id), u8(id >> 8), 0, 0, 1, 0, 0, 0}, false},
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

TEST_F(CoopEnemy, HeadShotNamesALiveEnemy) {
  openCoop(kHost);
  makeEnemy(kHost);
  const u32 id = netId();
  cNetRecordPlayerHeadShot r;
  r.mMember = kGuest;
  r.mNetId = u16(id);
  // player channel (5), type 28, member 1
  const Bytes expected = {0x90, 0x02, 0x00, 0x1c, u8(id), u8(id >> 8), 0, 0};
  ASSERT_EQ(bytesOf(r), expected);
  cNetRecordPlayerHeadShot in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  EXPECT_EQ(in.mpEnemy, mpEnemy.get());
  const Bytes refused[] = {
      {0x90, 0x02, 0x00, 0x1c, u8(id), u8((id >> 8) & 0x0f), 0, 0},  // kind nibble 0
      {0x90, 0x02, 0x00, 0x1c, 0xff, 0x2f, 0, 0},                     // work id past the table
      {0x90, 0x02, 0x00, 0x1c, u8(id), u8(id >> 8), 1, 0},            // padding
      {0x90, 0x02, 0x00, 0x1c, u8(id), u8(id >> 8), 0},               // short
  };
  for (const Bytes& b : refused) {
    cNetRecordPlayerHeadShot kept;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(kept.validate(b.data(), b.size(), *sEnemy::get()));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
    EXPECT_EQ(kept.mpEnemy, nullptr);
  }
}

}  // namespace

namespace {
namespace throwrecord {

// A timed charge that records where the peer's copy was sent.
class tThrownCharge : public uWp54 {
public:
  void useAtPoint(const ZeVector3& target, const ZeVector3&, f32 angle) override {
    mAt.push_back(target);
    mAngle = angle;
  }
  std::vector<ZeVector3> mAt;
  f32 mAngle = 0;
};

constexpr u32 kItemWorkId = 0x123;
tThrownCharge* gItem = nullptr;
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
    r.mItemNetId = u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, kItemWorkId));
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
  tThrownCharge mItem;
};

// The 64 bytes written out by hand from the layout.
Bytes throwBytes(u32 enemyId, u16 itemNetId, u16 itemId, u8 sender, u8 flags) {
  Bytes b = {0x10, 0x03, 0x00, 0x05,  // enemy channel (6), type 5, member 1
             u8(enemyId), u8(enemyId >> 8), 0, 0, u8(itemNetId), u8(itemNetId >> 8), sender, flags,
             u8(itemId), u8(itemId >> 8), 0, 0,
             0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0,  // position (1, 0, 0)
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // angles
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40,     // first vector (0, 0, 2)
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // second vector
             0, 0, 0x80, 0xbf};                         // value -1
  return b;
}

TEST_F(CoopEnemyThrow, BytesByHandThenThePeerThrowsItsCopyAndTheEnemyLetsGo) {
  openCoop(kHost);
  ASSERT_NE(mItem.getItemId(), uItem::kNoItem) << "a kind-7 item";
  const u16 itemNet = u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, kItemWorkId));
  const u16 itemId = u16(mItem.getItemId());
  const Bytes expected = throwBytes(em10Id(), itemNet, itemId, kGuest, 0);
  ASSERT_EQ(expected.size(), 68u);
  EXPECT_EQ(bytesOf(record()), expected);
  ASSERT_TRUE(take(expected));
  ASSERT_EQ(mItem.mAt.size(), 1u);
  EXPECT_EQ(mItem.mAt[0], ZeVector3(0, 0, 2));
  EXPECT_FLOAT_EQ(mItem.mAngle, 0.5235988f);
  EXPECT_EQ(mItem.mPos, ZeVector3(1, 0, 0));
  EXPECT_EQ(mpEm10->mpWeapon.get(), nullptr);
  EXPECT_EQ(mpEm10->mLastNetSe, 16) << "the throw's sound on the receiving machine";
}

TEST_F(CoopEnemyThrow, CraftedRecordsChangeNothing) {
  openCoop(kHost);
  const u32 id = em10Id();
  const u16 itemNet = u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, kItemWorkId));
  const u16 itemId = u16(mItem.getItemId());
  const u32 plainEnemy = [&] {
    makeEnemy(kGuest);
    return netId();
  }();
  Bytes nan = throwBytes(id, itemNet, itemId, kGuest, 0);
  nan[4 + 36 + 3] = 0x7f, nan[4 + 36 + 2] = 0xc0;  // first vector x: NaN
  Bytes far = throwBytes(id, itemNet, itemId, kGuest, 0);
  far[4 + 12 + 3] = 0x7f, far[4 + 12 + 2] = 0x00;  // position x: 2^127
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
      {"item kind", throwBytes(id, u16(cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, kItemWorkId)), itemId, kGuest, 0), false},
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

// The 28 bytes written out by hand from the layout: direction -1.5, point (2, 0, -4).
Bytes wayPointBytes(u32 enemyId, u8 argument, u8 pad) {
  return {0x10, 0x03, 0x00, 0x0f,  // enemy channel (6), type 15, member 1
          u8(enemyId), u8(enemyId >> 8), 0, 0, argument, pad, 0, 0,
          0, 0, 0xc0, 0xbf,                             // -1.5
          0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x80, 0xc0};  // (2, 0, -4)
}

TEST_F(CoopEnemyWayPoint, BytesByHandThenThePeerHeadsThere) {
  openCoop(kHost);
  cNetRecordEnemyWayPoint out;
  out.mMember = kGuest, out.mNetId = em10Id(), out.mDestDir = -1.5f, out.mDestPos = {2, 0, -4};
  const Bytes expected = wayPointBytes(em10Id(), 0, 0);
  EXPECT_EQ(bytesOf(out), expected);
  cNetRecordEnemyWayPoint in;
  ASSERT_TRUE(in.validate(expected.data(), expected.size(), *sEnemy::get()));
  ASSERT_TRUE(in.apply());
  EXPECT_EQ(mpEm10->mDestDir, -1.5f);
  EXPECT_EQ(mpEm10->mDestPos, ZeVector3(2, 0, -4));
}

// Every shared enemy kind sends its way points, not the common enemy alone.
TEST_F(CoopEnemyWayPoint, AnyEnemyKindHeadsWhereItsOwnerSays) {
  openCoop(kHost);
  makeEnemy(kGuest);
  const Bytes bytes = wayPointBytes(netId(), 0, 0);
  cNetRecordEnemyWayPoint in;
  ASSERT_TRUE(in.validate(bytes.data(), bytes.size(), *sEnemy::get()));
  ASSERT_TRUE(in.apply());
  EXPECT_EQ(mpEnemy->mDestDir, -1.5f);
  EXPECT_EQ(mpEnemy->mDestPos, ZeVector3(2, 0, -4));
}

TEST_F(CoopEnemyWayPoint, CraftedRecordsChangeNothing) {
  openCoop(kHost);
  const u32 id = em10Id();
  Bytes nan = wayPointBytes(id, 0, 0);
  nan[12 + 3] = 0x7f, nan[12 + 2] = 0xc0;  // direction: NaN
  Bytes far = wayPointBytes(id, 0, 0);
  far[16 + 3] = 0x7f, far[16 + 2] = 0x00;  // x: 2^127
  Bytes shortRecord = wayPointBytes(id, 0, 0);
  shortRecord.pop_back();
  const struct {
    const char* name;
    Bytes bytes;
    bool hostOwns;
  } refused[] = {
      {"sender not the owner", wayPointBytes(id, 0, 0), true},
      {"unknown argument", wayPointBytes(id, 1, 0), false},
      {"padding", wayPointBytes(id, 0, 2), false},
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
  u16 itemNet(const uItem* item) const { return u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, item->mWorkId)); }
  uWp52* mpBow = nullptr;
  uWp62* mpCharge = nullptr;
};

// The 28 bytes written out by hand from the layout: value 900, vector (0, 50, -200).
Bytes weaponUseBytes(u8 member, u32 enemyId, u16 itemNetId, u8 pad) {
  return {u8(member << 4), 0x03, 0x00, 0x0d,  // member, enemy channel (6), type 13
          u8(enemyId), u8(enemyId >> 8), 0, 0, u8(itemNetId), u8(itemNetId >> 8), pad, 0,
          0, 0, 0x61, 0x44,                                   // 900
          0, 0, 0, 0, 0, 0, 0x48, 0x42, 0, 0, 0x48, 0xc3};   // (0, 50, -200)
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
  for (u32 i = 0; i < 12; ++i) expected[16 + i] = 0;  // a bolt carries no vector
  EXPECT_EQ(told[0], expected);

  // The same record arriving from the guest, who now owns the enemy: the
  // bow here lets its own bolt fly and tells nobody.
  sEnemy::get()->getEntryOf(mpEm10.get())->mOwner = kGuest;
  net().clearSentRecords();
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
  nan[12 + 3] = 0x7f, nan[12 + 2] = 0xc0;  // value: NaN
  Bytes far = weaponUseBytes(kGuest, id, bow, 0);
  far[20 + 3] = 0x7f, far[20 + 2] = 0x00;  // vector y: 2^127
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
      {"item kind", weaponUseBytes(kGuest, id, u16(cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mpBow->mWorkId)), 0), false},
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
