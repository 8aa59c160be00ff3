// The enemy-10 sync record: its bytes against a layout written out by hand,
// a record carried from one enemy to another, the per-action lengths, and
// crafted records that are refused without changing anything.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/cNetEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmLadderEvent.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/net/NetRecordBytes.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using netbytes::Bytes;
using netbytes::putF32;
using netbytes::putU16;
using netbytes::putU32;

class NetEm10 : public testing::Test {
protected:
  uEm10* make() {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->setState(cUnit::kStateActive);  // past its first frame
    return e;
  }
  // A record for action `action` written by hand from the layout.
  static Bytes byHand(s32 action, f32 destDir, ZeVector3 destPos, s16 wepNum, f32 posX = 10.0f) {
    Bytes b;
    putU32(b, u32(action));
    putU16(b, 900);  // life
    putU16(b, 1500);
    b.push_back(0);     // state flags
    b.push_back(0xff);  // sync byte -1
    putU16(b, 0);       // target
    putF32(b, posX);
    putF32(b, 20.0f);
    putF32(b, 30.0f);
    putF32(b, 0.0f);    // yaw
    putU32(b, 0x1234);  // second sync word
    putU32(b, 77);      // random word
    putF32(b, destDir);
    putF32(b, destPos.x);
    putF32(b, destPos.y);
    putF32(b, destPos.z);
    b.push_back(0);  // broken regions
    b.push_back(0);  // hold state
    putU16(b, u16(wepNum));
    if (action >= 108 && action <= 138) {
      b.insert(b.end(), {3, 4, 0, 0});
      putU32(b, 5);
      putU32(b, 6);
      putU32(b, 7);
    }
    if (action == 150) putU32(b, 1);
    return b;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(NetEm10, WritesTheLayoutAndCarriesTheState) {
  uEm10* a = make();
  a->mActionNo = 2;
  a->mLife = 900;
  a->mPos = {10, 20, 30};
  a->mSyncByte = -1;
  a->mSyncWord2 = 0x1234;
  a->mActRandom = 77;
  a->mDestDir = 1.25f;
  a->mDestPos = {4, 5, 6};
  a->mWepNum = 2;
  u8 out[128];
  const u32 n = a->writeNet(out, sizeof(out));
  const Bytes expected = byHand(2, 1.25f, {4, 5, 6}, 2);
  ASSERT_EQ(n, 56u);
  EXPECT_EQ(Bytes(out, out + n), expected);
  EXPECT_EQ(a->writeNet(out, 40), 0u) << "no room";

  uEm10* b = make();
  ASSERT_TRUE(b->mpNetSync->read(out, n));
  EXPECT_EQ(b->mLife, 900);
  EXPECT_EQ(b->mSyncByte, -1);
  EXPECT_EQ(b->mSyncWord2, 0x1234u);
  EXPECT_EQ(b->mActRandom, 77u);
  EXPECT_EQ(b->mDestDir, 1.25f);
  EXPECT_EQ(b->mDestPos.z, 6.0f);
  EXPECT_EQ(b->mWepNum, 2);
  EXPECT_EQ(b->mNetTargetPos.x, 10.0f);
  EXPECT_EQ(b->mpNetSync->mRecvAction, 2);
}

TEST_F(NetEm10, LengthsByActionAndTheBrokenHead) {
  EXPECT_EQ(cNetEm10::getRecordBytes(0), 56u);
  EXPECT_EQ(cNetEm10::getRecordBytes(108), 72u);
  EXPECT_EQ(cNetEm10::getRecordBytes(138), 72u);
  EXPECT_EQ(cNetEm10::getRecordBytes(139), 56u);
  EXPECT_EQ(cNetEm10::getRecordBytes(150), 60u);
  uEm10* e = make();
  Bytes aim = byHand(110, 0, {0, 0, 0}, 0);
  ASSERT_TRUE(e->mpNetSync->read(aim.data(), u32(aim.size())));
  EXPECT_EQ(e->mpNetSync->mAim[1], 4);
  EXPECT_EQ(e->mpNetSync->mAimVector[2], 7u);
  Bytes head = byHand(3, 0, {0, 0, 0}, 0);
  head[52] = 1;  // bit 0 of the broken regions newly set
  ASSERT_TRUE(e->mpNetSync->read(head.data(), u32(head.size())));
  EXPECT_EQ(e->mBreakRegionBit, 1);
  EXPECT_NE(e->mpHeadStump.get(), nullptr);
}

TEST_F(NetEm10, RefusesCraftedRecordsAndChangesNothing) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  Bytes shortRecord = byHand(2, 0, {0, 0, 0}, 0);
  shortRecord.resize(40);
  Bytes aimWithout = byHand(2, 0, {0, 0, 0}, 0);
  aimWithout[0] = 110;  // an aiming action without its aim part
  Bytes longRecord = byHand(2, 0, {0, 0, 0}, 0);
  longRecord.push_back(0);
  const struct {
    const char* mName;
    Bytes mBytes;
  } cases[] = {
      {"short", shortRecord},
      {"aim part missing", aimWithout},
      {"one byte too many", longRecord},
      {"action 157", byHand(157, 0, {0, 0, 0}, 0)},
      {"action -5", byHand(-5, 0, {0, 0, 0}, 0)},
      {"NaN direction", byHand(2, nan, {0, 0, 0}, 0)},
      {"infinite destination", byHand(2, 0, {0, inf, 0}, 0)},
      {"negative weapon count", byHand(2, 0, {0, 0, 0}, -1)},
      {"NaN position", byHand(2, 0, {0, 0, 0}, 0, nan)},
  };
  uEm10* e = make();
  e->mDestDir = 0.5f;
  e->mLife = 1500;
  for (const auto& c : cases) {
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(e->mpNetSync->read(c.mBytes.data(), u32(c.mBytes.size()))) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mName;
    EXPECT_EQ(e->mDestDir, 0.5f) << c.mName;
    EXPECT_EQ(e->mLife, 1500) << c.mName;
  }
  Bytes event = byHand(s32(0x80000000u), 0, {0, 0, 0}, 0);
  EXPECT_TRUE(e->mpNetSync->read(event.data(), u32(event.size()))) << "the event action";
}

}  // namespace

namespace {

// What a received action makes of the easing toward the received pose
// (the copy stands 100 units off): the pose placed at once, the easing
// stopped where it is, or left to run; the holds' escapes start on the
// player the owner's enemy held; a climb on a ladder always snaps.
TEST_F(NetEm10, TheReceivedActionSnapsStopsOrHoldsTheEasing) {
  enum class Pose { kSnap, kStop, kHold };
  const struct {
    s32 mAction;
    Pose mPose;
  } cases[] = {{0, Pose::kHold},   {1, Pose::kHold},   {2, Pose::kHold},   {5, Pose::kHold},
               {8, Pose::kHold},   {10, Pose::kHold},  {12, Pose::kHold},  {18, Pose::kHold},
               {9, Pose::kStop},   {19, Pose::kStop},  {20, Pose::kStop},  {41, Pose::kStop},
               {42, Pose::kStop},  {106, Pose::kStop}, {107, Pose::kStop}, {108, Pose::kSnap},
               {138, Pose::kSnap}, {150, Pose::kSnap}, {30, Pose::kSnap},  {139, Pose::kSnap}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAction);
    uEm10* copy = make();
    copy->mPos = {110, 20, 30};
    copy->mActionNo = 7;
    const Bytes b = byHand(c.mAction, 0.5f, {1, 2, 3}, 0);
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    const bool easing = copy->mNetFlags & uPawn::kNetPosOn;
    EXPECT_EQ(copy->mPos.x, c.mPose == Pose::kSnap ? 10.0f : 110.0f);
    EXPECT_EQ(easing, c.mPose == Pose::kHold);
  }

  const struct {
    s32 mAction;
    const ZeDTI* mEscape;
  } escapes[] = {{154, &cEm10ActNeckHangEscape_PL::DTI}, {156, &cEm10ActBackHoldEscape_PL::DTI}};
  for (const auto& c : escapes) {
    SCOPED_TRACE(c.mAction);
    uPlayer* held = mWorld.player(0);
    ASSERT_NE(held, nullptr);
    uEm10* copy = make();
    copy->mPos = {110, 20, 30};
    Bytes b = byHand(c.mAction, 0.5f, {1, 2, 3}, 0);
    const u16 target = u16(0x1000 | held->mPlayerNo);
    b[10] = u8(target), b[11] = u8(target >> 8);
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    EXPECT_TRUE(held->isEventActionOf(c.mEscape));
    EXPECT_EQ(copy->mPos.x, 10.0f);
  }

  // A hold whose target is another enemy starts no escape, and still snaps.
  {
    uEm10* other = make();
    const u16 target = sNoxNetwork::makeNetId(other);
    ASSERT_NE(target, 0);
    uEm10* copy = make();
    copy->mPos = {110, 20, 30};
    Bytes b = byHand(154, 0.5f, {1, 2, 3}, 0);
    b[10] = u8(target), b[11] = u8(target >> 8);
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    EXPECT_EQ(copy->getTarget(), other);
    EXPECT_FALSE(other->isEventActionOf(&cEm10ActNeckHangEscape_PL::DTI));
    EXPECT_EQ(copy->mPos.x, 10.0f);
    EXPECT_FALSE(copy->mNetFlags & uPawn::kNetPosOn);
  }

  // On either ladder a walk record snaps too.
  const ZeDTI* const climbs[] = {&cOmLadderEvent_climb::DTI, &cOmLadderEventV_climb::DTI};
  for (const ZeDTI* climb : climbs) {
    SCOPED_TRACE(climb->getName());
    uEm10* climber = make();
    climber->mPos = {110, 20, 30};
    ASSERT_TRUE(climber->startEventAction(const_cast<ZeDTI*>(climb), nullptr, 0, 0));
    ASSERT_TRUE(climber->isEventActionOf(climb));
    const Bytes walk = byHand(5, 0.5f, {1, 2, 3}, 0);
    ASSERT_TRUE(climber->mpNetSync->read(walk.data(), u32(walk.size())));
    EXPECT_EQ(climber->mPos.x, 10.0f);
    EXPECT_FALSE(climber->mNetFlags & uPawn::kNetPosOn);
  }
}

// The weapon-hold byte against the copy's own: 0 drops the weapon, 6 and
// the copy's own state leave it, any other value takes the weapon out again.
TEST_F(NetEm10, TheWeaponHoldDropsKeepsOrTakesOutAgain) {
  enum class Hold { kDropped, kKept, kAgain };
  const struct {
    u8 mHold;
    Hold mWant;
  } cases[] = {{0, Hold::kDropped}, {6, Hold::kKept}, {3, Hold::kKept}, {2, Hold::kAgain}, {9, Hold::kAgain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(u32(c.mHold));
    uEm10* copy = make();
    auto held = std::make_unique<uWp6d>();
    held->setState(cUnit::kStateActive);
    held->setParent(copy, -1);
    copy->mpWeapon = held.get();
    copy->mWepType = 3;
    copy->mWepId = 0x7016c;  // dynamite: a weapon record with a class
    Bytes b = byHand(3, 0, {0, 0, 0}, 0);
    b[53] = c.mHold;
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    switch (c.mWant) {
      case Hold::kDropped:
        EXPECT_EQ(copy->mpWeapon.get(), nullptr);
        EXPECT_EQ(held->getParent(), nullptr);
        EXPECT_EQ(copy->mWepType, 0);
        break;
      case Hold::kKept:
        EXPECT_EQ(copy->mpWeapon.get(), held.get());
        EXPECT_EQ(held->getParent(), copy);
        EXPECT_EQ(copy->mWepType, 3);
        break;
      case Hold::kAgain:
        EXPECT_NE(copy->mpWeapon.get(), nullptr);
        EXPECT_NE(copy->mpWeapon.get(), held.get()) << "a weapon of its own kind, taken out again";
        EXPECT_EQ(held->getParent(), nullptr);
        if (copy->mpWeapon.get()) {
          EXPECT_EQ(copy->mpWeapon->getParentWork(), copy);
        }
        break;
    }
    copy->mpWeapon = nullptr;
  }
}

// A mounted gun the copy rides is let go by the gun's own step: the copy
// gets off, the gun stays on its mount, cools down, and is not dropped as a
// carried weapon would be.
TEST_F(NetEm10, AHoldOfZeroLetsTheMountedGunGoByItsOwnStep) {
  uEm10* copy = make();
  uWp6d mount;
  uWp2f gun;
  gun.buildActionTable(gun.getActionTable(), gun.getActionCount());
  gun.setState(cUnit::kStateActive);
  gun.setParent(&mount, -1);
  gun.takeByEnemy(copy);
  copy->setParent(&gun, 0);
  copy->mWepType = 3;
  Bytes b = byHand(3, 0, {0, 0, 0}, 0);
  b[53] = 0;
  ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
  EXPECT_EQ(copy->mpWeapon.get(), nullptr);
  EXPECT_EQ(gun.getParentWork(), nullptr);
  EXPECT_EQ(copy->getParent(), nullptr) << "the copy got off the gun";
  EXPECT_EQ(gun.getParent(), &mount) << "the gun stays on its mount";
  EXPECT_FLOAT_EQ(gun.mEnemyCoolDown, uWp2f::kEnemyCoolDown);
  EXPECT_FALSE(copy->mFlag3 & uEm10::kPlaceWeaponDropped);
  gun.setParent(nullptr, -1);
  gun.clearActions();
}

// The waits (0, 1) are requested only when they change the copy's action;
// other actions are requested even when they repeat. The erase record's
// flag sets whether the copy is drawn.
TEST_F(NetEm10, WaitsAreRequestedOnlyWhenTheyChangeAndTheEraseFlagSetsTheDraw) {
  const struct {
    s32 mCurrent;
    s32 mReceived;
    bool mRequested;
  } cases[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}, {0, 1, true}, {2, 2, true}, {5, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mCurrent << " receives " << c.mReceived);
    uEm10* copy = make();
    copy->mActionNo = c.mCurrent;
    copy->mActionTime = 5.0f;  // a request starts it again at 0
    const Bytes b = byHand(c.mReceived, 0, {0, 0, 0}, 0);
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    EXPECT_EQ(copy->mActionNo, c.mReceived);
    EXPECT_EQ(copy->mActionTime == 0.0f, c.mRequested);
  }
  for (const u32 visible : {0u, 1u}) {
    SCOPED_TRACE(visible);
    uEm10* copy = make();
    copy->setDrawEnable(visible == 0);
    Bytes b = byHand(150, 0, {0, 0, 0}, 0);
    b[b.size() - 4] = u8(visible);
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    EXPECT_EQ((copy->mFlags & cUnit::kFlagTrans) != 0, visible == 1);
  }
}

// Both climbs are the ladder's character-side events, under their base.
TEST(LadderEventRecords, TheClimbsDeriveFromTheLaddersEventBase) {
  EXPECT_EQ(cOmLadderEvent::DTI.getParent(), &cEventAct::DTI);
  EXPECT_EQ(cOmLadderEvent_climb::DTI.getParent(), &cOmLadderEvent::DTI);
  EXPECT_EQ(cOmLadderEventV_climb::DTI.getParent(), &cOmLadderEvent::DTI);
}

// A dying enemy (state flag bit 0) that holds no one (hold word 0) lets its
// carried item go, when it carries one in the weapon states that have one.
TEST_F(NetEm10, ADyingEnemyThatHoldsNoOneLetsItsCarriedItemGo) {
  const struct {
    u8 mState;
    u32 mHoldWord;
    s32 mWepType;
    bool mDropped;
  } cases[] = {
      {0x01, 0, 8, true}, {0x81, 0, 13, true}, {0x00, 0, 8, false}, {0x01, 0x100, 8, false}, {0x01, 0, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << u32(c.mState) << " hold " << c.mHoldWord << " kind "
                                    << c.mWepType);
    uEm10* copy = make();
    auto carried = std::make_unique<uWp6d>();
    carried->setState(cUnit::kStateActive);
    carried->setParent(copy, -1);
    copy->mpSubWeapon = carried.get();
    copy->mWepType = c.mWepType;
    copy->mHoldWord = c.mHoldWord;
    Bytes b = byHand(3, 0, {0, 0, 0}, 0);
    b[8] = c.mState;
    b[53] = u8(c.mWepType);  // the hold state unchanged
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    EXPECT_EQ(copy->mpSubWeapon.get() == nullptr, c.mDropped);
    EXPECT_EQ(carried->getParent() == nullptr, c.mDropped);
    copy->mpSubWeapon = nullptr;
    carried->setParent(nullptr, -1);
  }
}

// The erase record (150) of a body the owner erased with its sink (state
// flag 0x20) or burst (0x40) shows that effect here too; other records with
// those flags, and an erase without them, show none.
TEST_F(NetEm10, TheEraseRecordShowsTheEffectOfItsStateFlags) {
  effecttest::KeyLists lists;
  const sNoxEffect::EffectKey sink = effecttest::keyOf(3, 0, 0x10, 0x0d);
  const sNoxEffect::EffectKey burst = effecttest::keyOf(3, 0, 0x10, 0x22);
  lists.add(sink);
  lists.add(burst);
  const struct {
    s32 mAction;
    u8 mState;
    u32 mSinks;
    u32 mBursts;
  } cases[] = {{150, 0x20, 1, 0}, {150, 0x40, 0, 1}, {150, 0x60, 1, 1}, {150, 0x00, 0, 0}, {149, 0x60, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.mAction << " state " << u32(c.mState));
    uEm10* copy = make();
    ASSERT_EQ(copy->getBaseType(), 0x10);
    const size_t sinks = effecttest::listedOf(sink).size();
    const size_t bursts = effecttest::listedOf(burst).size();
    Bytes b = byHand(c.mAction, 0, {0, 0, 0}, 0);
    b[8] = c.mState;
    ASSERT_TRUE(copy->mpNetSync->read(b.data(), u32(b.size())));
    EXPECT_EQ(effecttest::listedOf(sink).size() - sinks, c.mSinks);
    EXPECT_EQ(effecttest::listedOf(burst).size() - bursts, c.mBursts);
  }
}

}  // namespace
