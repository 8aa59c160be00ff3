// The item unit's own co-op records (item-event types 1, 2, 3, 4, 6 and unit-id
// type 6): written field by field, crafted records refused by validate, and
// what a taken record does to the item it names.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordItem.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/NetRecordTestPeers.h"

namespace {

// Records what the item's two co-op hooks receive.
class tNetItem : public uItem {
  ZE_DTI_DECLARE(tNetItem)
public:
  void onNetRequest(u8 a, u8 b, u8 c) override { mRequest = s32(cNetRecordItemState::pack(a, b, c)); }
  void onNetState(u8 a, u8 b, u8 c) override { mState = s32(cNetRecordItemState::pack(a, b, c)); }
  s32 mRequest = -1, mState = -1;
};

}  // namespace

ZE_DTI_DEFINE(tNetItem, uItem, 0, 0x0702fe80)

namespace {

// Work id 0x12 is a live managed item owned by member 1; nothing else is.
s32 ownerOfWorkId(u32 workId) { return workId == 0x12 ? 1 : -1; }

constexpr u32 kNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, 0x12);

// Members 1 and 2 are in the session.
class ItemStateRecord : public ::testing::Test {
protected:
  void SetUp() override { cNetRecord::setPresenceQuery(&net_record_test::twoPeers); }
  void TearDown() override { cNetRecord::setPresenceQuery(nullptr); }
};

// Erase, request and network word carry the work id in the header's
// target (types 1 and 4 are the item's pose, below).
TEST_F(ItemStateRecord, WritesTheHeaderNetIdAndWord) {
  const struct {
    u8 mType;
    std::vector<u8> mWant;
  } cases[] = {
      // member 1, item channel (8), target 0x12, then the type
      {2, {0x10, 0x24, 0x01, 2}},
      {3, {0x10, 0x24, 0x01, 3, 1, 2, 3, 0}},
      {6, {0x10, 0x24, 0x01, 6, 1, 2, 3, 0}},
  };
  for (const auto& c : cases) {
    cNetRecordItemState record;
    record.mType = c.mType;
    record.mMember = 1;
    record.mNetId = kNetId;
    record.mWord = cNetRecordItemState::pack(1, 2, 3);
    u8 bytes[16] = {};
    ASSERT_EQ(record.write(bytes, sizeof(bytes)), c.mWant.size()) << int(c.mType);
    EXPECT_EQ(std::vector<u8>(bytes, bytes + c.mWant.size()), c.mWant) << int(c.mType);
    EXPECT_EQ(record.write(bytes, c.mWant.size() - 1), 0u) << "too small a buffer writes nothing";
  }
}

TEST_F(ItemStateRecord, RoundTripOfTheFourKinds) {
  struct Case {
    u8 mChannel, mType;
  } const cases[] = {{cNetRecord::kChannelItemEvent, 2}, {cNetRecord::kChannelItemEvent, 3},
                     {cNetRecord::kChannelItemEvent, 6},
                     {cNetRecord::kChannelUnitId, 6}};
  for (const Case& c : cases) {
    cNetRecordItemState out;
    out.mChannel = c.mChannel;
    out.mType = c.mType;
    out.mMember = 1;
    out.mNetId = kNetId;
    out.mWord = 0x00030201;
    u8 bytes[12];
    const size_t n = out.write(bytes, sizeof(bytes));
    ASSERT_NE(n, 0u);
    cNetRecordItemState in;
    ASSERT_TRUE(in.validate(bytes, n, &ownerOfWorkId)) << int(c.mChannel) << " " << int(c.mType);
    EXPECT_EQ(in.mChannel, c.mChannel);
    EXPECT_EQ(in.mType, c.mType);
    EXPECT_EQ(in.mNetId, kNetId);
    EXPECT_EQ(in.mWord, c.mType == 2 && c.mChannel == cNetRecord::kChannelItemEvent ? 0u : 0x00030201u);
  }
}

TEST_F(ItemStateRecord, CraftedRecordsChangeNothing) {
  struct Case {
    const char* mpWhat;
    u8 mMember;
    u32 mNetId;
    u32 mWord;
    u8 mType;
    size_t mSize;
  } const cases[] = {
      {"short", 1, kNetId, 0, 3, 7},
      {"long", 1, kNetId, 0, 2, 8},
      {"unknown type", 1, kNetId, 0, 5, 8},
      {"explosion not from the owner", 2, kNetId, 0, 4, 12},
      {"wait, not the owner", 2, kNetId, 0, 1, 12},
      {"wait, no live item", 1, cNetRecord::makeNetId(cNetRecord::kNetKindItem, 0x13), 0, 1, 12},
      {"wait, enemy kind", 1, cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, 0x12), 0, 1, 12},
      {"no live item", 1, cNetRecord::makeNetId(cNetRecord::kNetKindItem, 0x13), 0, 3, 8},
      {"erase not from the owner", 2, kNetId, 0, 2, 4},
      {"bits 24-31", 1, kNetId, 0x01000000, 1, 12},
  };
  for (const Case& c : cases) {
    cNetRecordItemState crafted;
    crafted.mType = c.mType;
    crafted.mMember = c.mMember;
    crafted.mNetId = c.mNetId;
    crafted.mWord = c.mWord;
    u8 bytes[12] = {};
    ASSERT_NE(crafted.write(bytes, sizeof(bytes)), 0u);
    if (c.mType == 5) bytes[3] = 5;  // the writer takes it as the request
    cNetRecordItemState in;
    in.mWord = 0xABCD;
    const u32 reportsBefore = cNetRecord::getReportCount();
    EXPECT_FALSE(in.validate(bytes, c.mSize, &ownerOfWorkId)) << c.mpWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore + 1) << c.mpWhat << ": one diagnostic";
    EXPECT_EQ(in.mWord, 0xABCDu) << c.mpWhat;
  }
  cNetRecordItemState in;
  EXPECT_FALSE(in.validate(nullptr, 12, &ownerOfWorkId));
}

// The network word and the requests ask the owner for something: any present
// member may send them.
TEST_F(ItemStateRecord, WordAndRequestComeFromAnyPresentMember) {
  for (const auto& [channel, type] : {std::pair<u8, u8>{cNetRecord::kChannelItemEvent, 6},
                                     {cNetRecord::kChannelItemEvent, 3},
                                     {cNetRecord::kChannelUnitId, 6}}) {
    cNetRecordItemState out;
    out.mChannel = channel;
    out.mType = type;
    out.mMember = 2;
    out.mNetId = kNetId;
    out.mWord = 5;
    u8 bytes[12];
    const size_t n = out.write(bytes, sizeof(bytes));
    ASSERT_NE(n, 0u);
    cNetRecordItemState in;
    EXPECT_TRUE(in.validate(bytes, n, &ownerOfWorkId)) << int(channel) << " " << int(type);
    EXPECT_EQ(in.mMember, 2);
  }
}

// A two-machine session with one managed item, through the co-op layer's
// receive path as the transport delivers records.
class CoopItem : public cooptest::CoopModelWorld {
protected:
  void TearDown() override {
    if (mpItem) sItem::get()->releaseUnitIds(mpItem.get());
    mpItem.reset();
    CoopModelWorld::TearDown();
  }
  void makeItem(u8 owner) {
    mpItem = std::make_unique<tNetItem>();
    mpItem->setState(cUnit::kStateActive);
    ASSERT_NE(sItem::get()->entryWorkId(mpItem.get(), 0, 1), 0);
    sItem::get()->getEntryOf(mpItem.get())->mOwner = owner;
  }
  cooptest::Bytes record(u8 channel, u8 type, u8 member, u32 word) const {
    cNetRecordItemState r;
    r.mChannel = channel;
    r.mType = type;
    r.mMember = member;
    r.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, mpItem->mWorkId);
    r.mWord = word;
    return bytesOf(r);
  }

  std::unique_ptr<tNetItem> mpItem;
};

TEST_F(CoopItem, TakenRecordsReachTheItem) {
  openCoop(kGuest);
  makeItem(kHost);
  const u8 kItemChannel = cNetRecord::kChannelItemEvent;
  EXPECT_TRUE(deliver(record(kItemChannel, 3, kHost, 0x030201)));
  EXPECT_EQ(mpItem->mState, 0x030201);
  EXPECT_TRUE(deliver(record(kItemChannel, 6, kHost, 0x77)));
  EXPECT_EQ(mpItem->mNetWord, 0x77u);
  // A request is the host's to answer: this guest leaves it alone.
  EXPECT_FALSE(deliver(record(cNetRecord::kChannelUnitId, 6, kHost, 9)));
  EXPECT_EQ(mpItem->mRequest, -1);
  EXPECT_TRUE(deliver(record(kItemChannel, 2, kHost, 0)));
  EXPECT_FALSE(mpItem->isAlive());
  // Once erased the item is no live item: a late state changes nothing.
  const u32 reportsBefore = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(record(kItemChannel, 3, kHost, 0x010101)));
  EXPECT_EQ(mpItem->mState, 0x030201);
  EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore + 1);
}

TEST_F(CoopItem, HostAnswersAGuestsRequestButNotItsErase) {
  openCoop(kHost);
  makeItem(kHost);
  EXPECT_TRUE(deliver(record(cNetRecord::kChannelUnitId, 6, kGuest, 0x0204)));
  EXPECT_EQ(mpItem->mRequest, 0x0204);
  const u32 reportsBefore = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(record(cNetRecord::kChannelItemEvent, 2, kGuest, 0)));
  EXPECT_TRUE(mpItem->isAlive());
  EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore + 1);
}

// A guest's player that took the host's item under the claim the host
// granted erases the host's copy too, its work-id entry free at once; with
// no claim, or the claim of the host's own player, the guest's erase is
// refused.
TEST_F(CoopItem, HostTakesTheEraseOfTheGuestWhosePlayerHoldsTheClaim) {
  openCoop(kHost);
  const struct {
    u8 reserve;
    bool erased;
  } kCases[] = {{0x0, false}, {0x1, false}, {0x2, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.reserve));
    makeItem(kHost);
    const s32 workId = s32(mpItem->mWorkId);
    sItem::get()->getEntryOf(mpItem.get())->mReserve = c.reserve;
    const u32 reportsBefore = cNetRecord::getReportCount();
    EXPECT_EQ(deliver(record(cNetRecord::kChannelItemEvent, 2, kGuest, 0)), c.erased);
    EXPECT_EQ(mpItem->isAlive(), !c.erased);
    EXPECT_EQ(sItem::get()->getEntryInfo(workId)->mId == 0, c.erased);
    EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore + (c.erased ? 0 : 1));
    sItem::get()->releaseUnitIds(mpItem.get());
    mpItem.reset();
  }
}

// The sender's own copy: the host takes its own request at once, a sent
// state reaches this machine's item too; offline neither happens.
TEST_F(CoopItem, OwnRequestAndStateOnTheSendingMachine) {
  makeItem(kHost);
  mpItem->sendItemState(1, 2, 3);
  mpItem->sendUnitIdState(4, 5, 6);
  EXPECT_EQ(mpItem->mState, -1);
  EXPECT_EQ(mpItem->mRequest, -1);
  openCoop(kHost);
  mpItem->sendUnitIdState(4, 5, 6);
  EXPECT_EQ(mpItem->mRequest, 0x060504);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelUnitId, 6).empty());
  mpItem->sendItemState(1, 2, 3);
  EXPECT_EQ(mpItem->mState, 0x030201);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelItemEvent, 3).size(), 1u);
  // Its copy was taken at the send: the same record naming this machine as
  // sender, should it come back, is refused.
  const cooptest::Bytes echo = record(cNetRecord::kChannelItemEvent, 3, kHost, 0x010101);
  cNetRecordItemState in;
  EXPECT_FALSE(in.validate(echo.data(), echo.size(), &cNetRecordItemState::findLiveItemOwner));
  EXPECT_EQ(mpItem->mState, 0x030201);
}

// A charge's explosion goes off on every machine: the owner's explosion
// state sets the weapon's explosion request; nobody else's does, and an item
// that is no weapon takes it as any other state.
TEST_F(CoopItem, ExplosionFromTheOwnerSetsTheWeaponsRequest) {
  openCoop(kGuest);
  auto charge = std::make_unique<uWp54>();
  charge->setState(cUnit::kStateActive);
  ASSERT_NE(sItem::get()->entryWorkId(charge.get(), 0, 1), 0);
  sItem::get()->getEntryOf(charge.get())->mOwner = kHost;
  auto recordFor = [&](u8 member) {
    cNetRecordItemState r;
    r.mType = cNetRecordItemState::kTypeState;
    r.mMember = member;
    r.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, charge->mWorkId);
    r.mWord = cNetRecordItemState::kStateExplode;
    return bytesOf(r);
  };
  EXPECT_FALSE(deliver(recordFor(kGuest)));
  EXPECT_EQ(charge->mRequestByte, 0);
  EXPECT_TRUE(deliver(recordFor(kHost)));
  EXPECT_EQ(charge->mRequestByte, cNetRecordItemState::kExplodeRequest);
  sItem::get()->releaseUnitIds(charge.get());

  makeItem(kHost);
  EXPECT_TRUE(deliver(record(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeState, kHost,
                             cNetRecordItemState::kStateExplode)));
  EXPECT_EQ(mpItem->mState, s32(cNetRecordItemState::kStateExplode));
}

// The pose's state flags are the dead flag of every item: a stand gun's
// request bits (taken, used, its user) stay this machine's own, and a gun
// that was taken here still follows its owner's later states.
TEST_F(CoopItem, APoseLeavesAWeaponsRequestByteAlone) {
  openCoop(kGuest);
  auto gun = std::make_unique<uWpGunEmpRide>();
  gun->setState(cUnit::kStateActive);
  ASSERT_NE(sItem::get()->entryWorkId(gun.get(), 0, 1), 0);
  sItem::get()->getEntryOf(gun.get())->mOwner = kHost;
  const u8 ownBits = uWpGunEmpRide::kReqTake | uWpGunEmpRide::kReqUsed | 2 << uWpGunEmp::kReqUserShift;
  gun->mRequestByte = ownBits;
  cNetRecordItemPose state = cNetRecordItemPose::of(*gun, cNetRecordItemPose::kTypeState);
  state.mMember = kHost;
  state.mPos = {40.f, 0.f, -25.f};
  state.mStateFlags = 0;
  EXPECT_TRUE(deliver(bytesOf(state)));
  EXPECT_EQ(gun->mRequestByte, ownBits);
  EXPECT_EQ(gun->mPos.x, 40.f);
  EXPECT_EQ(gun->mbDeadFlag, 0);
  // Dead on its owner's machine: the flag arrives, and later states stop.
  state.mStateFlags = cNetRecordItemPose::kDeadBit;
  EXPECT_TRUE(deliver(bytesOf(state)));
  EXPECT_EQ(gun->mbDeadFlag, cNetRecordItemPose::kDeadBit);
  state.mPos = {90.f, 0.f, 0.f};
  EXPECT_TRUE(deliver(bytesOf(state)));
  EXPECT_EQ(gun->mPos.x, 40.f);
  EXPECT_EQ(gun->mRequestByte, ownBits);
  sItem::get()->releaseUnitIds(gun.get());
}

const uPawn::ActionRow kPoseItemRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};

// The item's pose, written out by hand: type 1 with the action, type 4
// without; our writer gives those bytes and the peer's copy takes them.
TEST_F(CoopItem, ThePoseRecordsHaveTheirLayoutBothWays) {
  openCoop(kGuest);
  makeItem(kHost);
  mpItem->buildActionTable(kPoseItemRows, 4);
  const auto f32Bytes = [](cooptest::Bytes& b, f32 v) {
    u32 x;
    std::memcpy(&x, &v, 4);
    for (int i = 0; i < 4; ++i) b.push_back(u8(x >> (8 * i)));
  };
  const u32 id = mpItem->mWorkId;
  for (const u8 type : {cNetRecordItemPose::kTypeAction, cNetRecordItemPose::kTypeState}) {
    SCOPED_TRACE(int(type));
    const u32 header = cNetRecord::Header{cNetRecord::kChannelItemEvent, type, kHost, 0, u16(id), 0}.pack();
    cooptest::Bytes want{u8(header), u8(header >> 8), u8(header >> 16), u8(header >> 24)};
    if (type == cNetRecordItemPose::kTypeAction) want.insert(want.end(), {0, 0, 0, 0});  // action 0
    for (const f32 v : {10.f, 20.f, 30.f, 0.f, -1.5f, 0.f, 0.f, 0.f, 0.f}) f32Bytes(want, v);
    want.insert(want.end(), {0x6, 0, 0, 0});  // state flags, three zero bytes
    cNetRecordItemPose out;
    out.mType = type, out.mMember = kHost, out.mWorkId = u16(id);
    out.mPos = ZeVector3(10, 20, 30), out.mMotion = ZeVector3(0, -1.5f, 0), out.mStateFlags = 6;
    EXPECT_EQ(bytesOf(out), want);

    mpItem->mPos = ZeVector3(0, 0, 0), mpItem->mVelocity = ZeVector3(0, 0, 0), mpItem->mbDeadFlag = 0;
    ASSERT_TRUE(deliver(want));
    EXPECT_EQ(mpItem->mPos.z, 30);
    EXPECT_EQ(mpItem->mVelocity.y, -1.5f);
    EXPECT_EQ(mpItem->mbDeadFlag, 6);
  }
  // A state while the copy's bit 0 is set changes nothing; a position out of
  // range is left as it was while the rest is taken.
  cNetRecordItemPose state = cNetRecordItemPose::of(*mpItem, cNetRecordItemPose::kTypeState);
  state.mMember = kHost, state.mPos = ZeVector3(0, 2e8f, 0), state.mMotion = ZeVector3(1, 1, 1);
  mpItem->mbDeadFlag = 1;
  EXPECT_TRUE(deliver(bytesOf(state)));
  EXPECT_EQ(mpItem->mVelocity.x, 0);
  mpItem->mbDeadFlag = 0;
  EXPECT_TRUE(deliver(bytesOf(state)));
  EXPECT_EQ(mpItem->mVelocity.x, 1);
  EXPECT_EQ(mpItem->mPos.y, 20);
}

TEST_F(CoopItem, CraftedPosesAreRefused) {
  openCoop(kGuest);
  makeItem(kHost);
  mpItem->buildActionTable(kPoseItemRows, 4);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const auto pose = [&](u8 type, u8 member) {
    cNetRecordItemPose r = cNetRecordItemPose::of(*mpItem, type);
    r.mMember = member;
    return r;
  };
  cNetRecordItemPose nanPos = pose(1, kHost), nanMotion = pose(4, kHost), nanAngle = pose(1, kHost);
  nanPos.mPos.x = nan, nanMotion.mMotion.z = nan, nanAngle.mAngle.y = std::numeric_limits<f32>::infinity();
  cNetRecordItemPose farAction = pose(1, kHost), negative = pose(1, kHost), other = pose(1, kHost);
  farAction.mAction = s32(mpItem->getActionTableNum()), negative.mAction = -1;
  other.mWorkId = u16(mpItem->mWorkId + 1);
  cooptest::Bytes longer = bytesOf(pose(4, kHost)), shorter = bytesOf(pose(1, kHost));
  longer.push_back(0), shorter.pop_back();
  const struct {
    const char* mName;
    cooptest::Bytes mBytes;
    u8 mOwner = kHost;
  } cases[] = {
      {"not the owner", bytesOf(pose(1, kHost)), kGuest},  {"position", bytesOf(nanPos)},
      {"motion", bytesOf(nanMotion)},               {"angles", bytesOf(nanAngle)},
      {"action outside the table", bytesOf(farAction)}, {"negative action", bytesOf(negative)},
      {"no live item", bytesOf(other)},             {"long", longer},
      {"short", shorter},
  };
  mpItem->mPos = ZeVector3(5, 5, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    sItem::get()->getEntryOf(mpItem.get())->mOwner = c.mOwner;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(c.mBytes));
    EXPECT_GT(cNetRecord::getReportCount(), reports);
    EXPECT_EQ(mpItem->mPos.x, 5);
  }
}

}  // namespace
