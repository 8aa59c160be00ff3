// The timed charge: its start, its fuse, a player's strike, the explosion on
// any machine once a trigger bit or the shared explosion request is set, and
// the blast frames after it; the charges any blow sets off.
#include <gtest/gtest.h>

#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace {

class TimedCharge : public weapontest::WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mBank = new rSoundRequest;
    mCharge.setState(cUnit::kStateActive);
    mCharge.mSoundResource.set(mBank);
    ASSERT_TRUE(mCharge.mHit.createTable(3, true));
    mpPlayer = hold(nullptr, weapontest::Holder::kMan);
  }
  void TearDown() override {
    mCharge.mSoundResource.release();
    mBank->release();
    WeaponRig::TearDown();
  }
  void strike(cUnit* by, u32 flags) {
    DmgInfo* record = mCharge.mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = by;
    record->Attribute1 = flags;
  }
  void calm() { mCharge.mHit.getDmgInfo()->Flag = false; }
  u8 state() const { return u8(mCharge.mRno >> 16); }
  const sNoxEffect::Record* common() const {
    const auto list = records(sNoxEffect::kUnitCommonEffects);
    return list.empty() ? nullptr : list.back();
  }

  uWp54 mCharge;
  uPlayer* mpPlayer = nullptr;
  rSoundRequest* mBank = nullptr;
};

TEST_F(TimedCharge, TheFuseRunsSixAndAHalfSecondsThenItBlasts) {
  setFrameSec(0.5f);
  mCharge.mbStartRequest = 1;
  mCharge.moveActive();
  EXPECT_EQ(mCharge.mbStarted, 1);
  EXPECT_EQ(mCharge.mbStartRequest, 0);
  EXPECT_EQ(mCharge.mbEffectOn, 1);
  EXPECT_EQ(mCharge.mTimer, 6.0f);
  ASSERT_EQ(records(sNoxEffect::kSpawnOnUnit).size(), 1u);
  EXPECT_EQ(records(sNoxEffect::kSpawnOnUnit)[0]->mKey.mWord[2], 84u);
  // A second start request changes nothing.
  mCharge.mbStartRequest = 1;
  mCharge.moveActive();
  EXPECT_EQ(mCharge.mTimer, 5.5f);
  for (s32 n = 0; n < 11; ++n) mCharge.moveActive();
  EXPECT_EQ(mCharge.mTimer, 0.0f);
  EXPECT_EQ(mCharge.mRequestByte, 0x4) << "the fuse sets trigger bit 2 on its owner";
  EXPECT_EQ(state(), uWp54::kStateLive);
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateExploded);
  EXPECT_EQ(mCharge.mRequestByte & 1, 1);
  EXPECT_EQ(mCharge.mbStruck, 0);
  EXPECT_EQ(mCharge.mbEffectOn, 0);
  EXPECT_EQ(records(sNoxEffect::kEndOwner).size(), 1u);
  ASSERT_NE(common(), nullptr);
  mCharge.moveActive();
  EXPECT_TRUE(mCharge.isDraw());
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateBlast);
  EXPECT_FALSE(mCharge.isDraw());
  for (s32 n = 0; n < 27; ++n) mCharge.moveActive();
  EXPECT_EQ(mCharge.mbEraseRequest, 0);
  mCharge.moveActive();
  EXPECT_EQ(mCharge.mbEraseRequest, 1);
}

TEST_F(TimedCharge, OnlyAPlayersFreeBlowOrAShellSetsItOff) {
  const struct {
    const char* mpWhat;
    u32 mFlags;
    bool mbOff;
  } cases[] = {{"plain blow", 0, true},         {"flag 0x800", 0x800, false},     {"flag 0x1000000", 0x1000000, false},
               {"flag 0x2000000", 0x2000000, false}, {"second byte bit 1", 0x200, false}, {"other bits", 0x100, true}};
  for (const auto& c : cases) {
    uWp54 charge;
    charge.setState(cUnit::kStateActive);
    ASSERT_TRUE(charge.mHit.createTable(1, true));
    DmgInfo* record = charge.mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = mpPlayer;
    record->Attribute1 = c.mFlags;
    charge.onDamageCheck();
    EXPECT_EQ(charge.mbExploded, c.mbOff) << c.mpWhat;
    EXPECT_EQ(charge.mbStruck, c.mbOff) << c.mpWhat;
  }
  // Its own record, or an enemy's blow, does nothing.
  strike(&mCharge, 0);
  mCharge.onDamageCheck();
  strike(enemy(), 0);
  mCharge.onDamageCheck();
  EXPECT_EQ(mCharge.mbExploded, 0);
}

TEST_F(TimedCharge, AStruckChargeExplodesAtOnceMarkedStruck) {
  strike(mpPlayer, 0);
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateExploded);
  EXPECT_EQ(mCharge.mbStruck, 1);
  ASSERT_NE(common(), nullptr);
  EXPECT_EQ(common()->mFlags, 0x10000000u);
  EXPECT_EQ(mSound->mLastSe.mRequest, 2) << "not landed on soft ground";
}

TEST_F(TimedCharge, ATriggerBitOrTheSharedRequestSetsItOffOnAnyMachine) {
  for (u8 bits : {u8(0x1), u8(0x2), u8(0x8)}) {
    uWp54 charge;
    charge.setState(cUnit::kStateActive);
    charge.mRequestByte = bits;
    charge.moveActive();
    EXPECT_EQ(u8(charge.mRno >> 16), uWp54::kStateExploded) << int(bits);
    EXPECT_EQ(charge.mRequestByte & 1, 1) << int(bits);
  }
  // Without a start the fuse never runs.
  setFrameSec(1.0f);
  for (s32 n = 0; n < 10; ++n) mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateLive);
  EXPECT_EQ(mCharge.mRequestByte, 0);
}

// Any blow sets a loose uWp6d or uWp6e off; the 6d's blast goes 30 frames
// later, the 6e's a second later. Held, blows do nothing.
TEST_F(TimedCharge, BlowChargesGoOffLooseAndEraseAfterTheirBlast) {
  setFrameSec(0.25f);
  uWp6d d;
  uWp6e e;
  for (uWeapon* c : {static_cast<uWeapon*>(&d), static_cast<uWeapon*>(&e)}) {
    c->setState(cUnit::kStateActive);
    ASSERT_TRUE(c->mHit.createTable(1, true));
    DmgInfo* record = c->mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = enemy();
  }
  uPawn* holder = enemy();
  d.setParent(holder, -1);
  d.moveActive();
  EXPECT_EQ(u8(d.mRno >> 16), uWp6d::kStateLive) << "held: blows do nothing";
  d.setParent(nullptr, -1);
  d.moveActive();
  e.moveActive();
  for (const uWeapon* c : {static_cast<const uWeapon*>(&d), static_cast<const uWeapon*>(&e)}) {
    EXPECT_EQ(u8(c->mRno >> 16), uWp6d::kStateExploded);
    EXPECT_FALSE(c->isDraw());
    EXPECT_EQ(c->mRequestByte, 0) << "no shared request";
  }
  for (s32 n = 0; n < 3; ++n) {
    d.moveActive();
    e.moveActive();
  }
  EXPECT_EQ(e.mbEraseRequest, 0);
  e.moveActive();
  EXPECT_EQ(e.mbEraseRequest, 1);
  for (s32 n = 4; n < 30; ++n) d.moveActive();
  EXPECT_EQ(d.mbEraseRequest, 0);
  d.moveActive();
  EXPECT_EQ(d.mbEraseRequest, 1);
}

TEST_F(TimedCharge, ABlowChargesFuseRunsThreeAndAHalfSeconds) {
  setFrameSec(0.5f);
  uWp6d d;
  d.setState(cUnit::kStateActive);
  d.mbStartRequest = 1;
  for (s32 n = 0; n < 6; ++n) d.moveActive();
  EXPECT_EQ(u8(d.mRno >> 16), uWp6d::kStateLive);
  d.moveActive();
  EXPECT_EQ(u8(d.mRno >> 16), uWp6d::kStateExploded);
  ASSERT_NE(common(), nullptr);
  EXPECT_EQ(common()->mFlags, 0u) << "the stage's floor under it";
  // High above the floor the probe finds nothing: the flag word is set.
  uWp6d high;
  high.setState(cUnit::kStateActive);
  high.mPos = {0, 5000, 0};
  high.mWorldMat.m[3] = ZeVector4(0, 5000, 0, 1);
  high.mbStartRequest = 1;
  for (s32 n = 0; n < 7; ++n) high.moveActive();
  ASSERT_EQ(u8(high.mRno >> 16), uWp6d::kStateExploded);
  EXPECT_EQ(common()->mFlags, 0x10000000u);
}

// The held charge: a strike counts only while its hold effect lives and
// only from a live player or a managed unit; a trigger bit sets it off on
// any machine; it blasts the next frame and goes a second later.
TEST_F(TimedCharge, TheHeldChargeBlastsTheFrameAfterItGoesOff) {
  setFrameSec(0.25f);
  uWp62 held;
  held.setState(cUnit::kStateActive);
  held.mSoundResource.set(mBank);
  ASSERT_TRUE(held.mHit.createTable(2, true));
  DmgInfo* record = held.mHit.getDmgInfo();
  record->Flag = true;
  record->mpAttacker = mpPlayer;
  held.moveActive();
  EXPECT_EQ(held.mbExploded, 0) << "no hold effect yet";
  const size_t spawns = records(sNoxEffect::kSpawnOnUnit).size();
  held.startHoldEffect();
  ASSERT_NE(held.mEffect, 0);
  const s32 effect = held.mEffect;
  held.startHoldEffect();
  ASSERT_EQ(records(sNoxEffect::kSpawnOnUnit).size(), spawns + 1) << "once";
  EXPECT_EQ(records(sNoxEffect::kSpawnOnUnit).back()->mKey.mWord[2], 128u);
  EXPECT_EQ(held.mEffect, effect);
  held.moveActive();
  EXPECT_EQ(u8(held.mRno >> 16), uWp62::kStateLive) << "a player the player system does not list";
  held.mRequestByte |= 0x2;
  held.moveActive();
  EXPECT_EQ(u8(held.mRno >> 16), uWp62::kStateExploded);
  EXPECT_EQ(held.mRequestByte & 1, 1);
  EXPECT_EQ(held.mbExploded, 0);
  EXPECT_EQ(mSound->mLastSe.mRequest, 40);
  ASSERT_NE(common(), nullptr);
  EXPECT_EQ(common()->mFlags, 0x10000000u);
  held.moveActive();
  EXPECT_EQ(u8(held.mRno >> 16), uWp62::kStateBlast);
  EXPECT_FALSE(held.isDraw());
  for (s32 n = 0; n < 3; ++n) held.moveActive();
  EXPECT_EQ(held.mbEraseRequest, 0);
  held.moveActive();
  EXPECT_EQ(held.mbEraseRequest, 1);
  held.mSoundResource.release();
}

}  // namespace
