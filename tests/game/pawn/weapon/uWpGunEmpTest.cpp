// The mounted guns: their per-id set-up, the heat look, taking and leaving a
// stand gun (the owner's re-check of a late take request among them), the
// chase-camera tables and the turn sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordGunEmp.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/net/NetRecordTestPeers.h"
#include "game/pawn/work/cActionButton.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/pawn/weapon/uWp.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"

namespace gunemptest {

TEST(MountedGunSetUp, EachIdCarriesItsShellsHeatEffectsAndSounds) {
  uWp2c wp2c;
  uWp2d wp2d;
  uWp2e wp2e;
  uWp2f wp2f;
  const struct {
    const char* mpName;
    const uWpGunEmp* mpGun;
    u32 mShell, mShell2;
    f32 mUp[3], mDownOvh[3], mDownNml[3];
    u32 mJoint, mEffect, mVariants[4];
    s32 mSeOption;
    f32 mRotAdd;
    u8 mbEffects;
  } cases[] = {
      {"2c", &wp2c, 330, 0, {0, 0, 0}, {3, 3, 3}, {3, 3, 3}, 0, 45, {1, 3, 4, 5}, 0, 20, 0},
      {"2f", &wp2f, 329, 389, {10, 10, 10}, {5, 5, 5}, {3, 3, 3}, 3, 47, {3, 5, 5, 5}, 1, 40, 1},
      {"2d", &wp2d, 327, 0, {12, 10, 10}, {5, 5, 5}, {3, 3, 4}, 0, 45, {1, 3, 4, 5}, 3, 20, 1},
      {"2e", &wp2e, 328, 0, {17, 15, 14}, {5, 5, 5}, {4, 5, 6}, 4, 46, {1, 3, 4, 5}, 103, 15, 1},
  };
  for (const auto& c : cases) {
    const uWpGunEmp& g = *c.mpGun;
    SCOPED_TRACE(c.mpName);
    EXPECT_EQ(g.mShellId[0], c.mShell);
    EXPECT_EQ(g.mShellId[1], c.mShell2);
    EXPECT_EQ(g.Enable, 1);
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_EQ(g.TimerUp[i], c.mUp[i]) << i;
      EXPECT_EQ(g.TimerDownOvh[i], c.mDownOvh[i]) << i;
      EXPECT_EQ(g.TimerDownNml[i], c.mDownNml[i]) << i;
    }
    EXPECT_EQ(g.JointNo, c.mJoint);
    EXPECT_EQ(g.mOverheatEffectNo, c.mEffect);
    EXPECT_EQ(g.mSmokeEffectNo, c.mEffect);
    EXPECT_EQ(g.mOverheatVariant[0], c.mVariants[0]);
    EXPECT_EQ(g.mOverheatVariant[1], c.mVariants[1]);
    EXPECT_EQ(g.mSmokeVariant[0], c.mVariants[2]);
    EXPECT_EQ(g.mSmokeVariant[1], c.mVariants[3]);
    EXPECT_EQ(g.mEffectSeOption, c.mSeOption);
    EXPECT_EQ(g.RotAdd, c.mRotAdd);
    EXPECT_EQ(g.mbEffectsOn, c.mbEffects);
  }
  for (const uWpGunEmpRide* ride : {static_cast<const uWpGunEmpRide*>(&wp2c), static_cast<const uWpGunEmpRide*>(&wp2f)}) {
    EXPECT_EQ(ride->mTurnStartSe, 24u);
    EXPECT_EQ(ride->mTurnLoopSe, 25u);
    EXPECT_EQ(ride->mTurnStopSe, 26u);
    EXPECT_EQ(ride->mTurnSePeriod, 0.5f);
    EXPECT_EQ(ride->mbTurnSeOn, 1);
  }
  const u32 barrel[6] = {20, 21, 22, 35, 36, 37};
  for (u32 i = 0; i < 6; ++i) {
    EXPECT_EQ(wp2f.mBarrelSe[i], barrel[i]);
    EXPECT_EQ(wp2e.mBarrelSe[i], barrel[i]);
  }
  EXPECT_EQ(wp2e.mBarrelSeOption, 103);
  EXPECT_EQ(wp2f.mBarrelLoopPeriod, 0.5f);
}

TEST(MountedGunCamera, TablesByStageWeaponAndUser) {
  const struct {
    u32 mId;
    s32 mUser, mStage;
    ZeVector3 mOfs1;
    ZeVector3 mBase;
    f32 mFovy0, mFovy1;
  } cases[] = {
      {0x12C, 0, 205, {0, 50, -140}, {0, -5000, 7000}, 50, 20},
      {0x12C, 1, 111, {0, 50, -139}, {0, 0, 7000}, 50, 20},
      {0x12F, 3, 205, {0, 40, -139}, {0, 0, 7000}, 60, 20},
      {0x12D, 0, 111, {0, 14, -75}, {0, 0, 7000}, 50, 25},
      {0x12D, 2, 111, {0, 20, -100}, {0, 0, 7000}, 50, 25},
      // Other stages: the second vehicle gun, else by user.
      {0x12E, 0, 100, {32, 21, -187}, {0, 0, 7000}, 35, 35},
      {0x12D, 0, 100, {-38, 11, -192}, {0, 0, 7000}, 35, 35},
      {0x12C, 1, 100, {32, 21, -187}, {0, 0, 7000}, 35, 35},
  };
  for (const auto& c : cases) {
    const uWpGunEmp::CameraSet set = uWpGunEmp::getCameraSet(c.mId, c.mUser, c.mStage);
    EXPECT_EQ(set.mOfs[1], c.mOfs1) << std::hex << c.mId << std::dec << " user " << c.mUser << " stage " << c.mStage;
    EXPECT_EQ(set.mBase, c.mBase) << c.mId;
    EXPECT_EQ(set.mFovy[0], c.mFovy0) << c.mId;
    EXPECT_EQ(set.mFovy[1], c.mFovy1) << c.mId;
  }
  EXPECT_EQ(uWpGunEmp::getCameraSet(0x12E, 1, 100).mOfs[0], ZeVector3(34, 36, -136));
  EXPECT_EQ(uWpGunEmp::getCameraSet(0x12D, 1, 100).mOfs[0], ZeVector3(34, 36, -176));
  EXPECT_EQ(uWpGunEmp::getDualCameraSet(0).mOfs[2], ZeVector3(0, 15, -85));
  EXPECT_EQ(uWpGunEmp::getDualCameraSet(1).mOfs[0], ZeVector3(0, 18, -86));
  EXPECT_EQ(uWpGunEmp::getDualCameraSet(1).mFovy[0], 45.0f);
}

// A stand gun for players and enemies with a sound bank, and the player
// system with two players of the rig's character in slots 0 and 1.
class MountedGun : public weapontest::WeaponRig {
protected:
  void SetUp() override {
    WeaponRig::SetUp();
    mBank = new rSoundRequest;
    mGun.setState(cUnit::kStateActive);
    mGun.mSoundResource.set(mBank);
    mGun.buildActionTable(mGun.getActionTable(), mGun.getActionCount());
    mPlayerSystem = std::make_unique<sPlayer>();
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* unit = mPlayerSystem->createPlayer(&uPl00DorinCos3::DTI, slot);
      ASSERT_NE(unit, nullptr);
      unit->buildActionTable(unit->getActionTable(), unit->getActionCount());
      unit->setState(cUnit::kStateActive);
      if (!unit->mpOpeWepSlot) unit->mpOpeWepSlot = new cOpeWepSlot;
      mpPlayer[slot] = unit;
    }
  }
  void TearDown() override {
    mGun.clearActions();
    mGun.mSoundResource.release();
    mBank->release();
    mPlayerSystem.reset();
    WeaponRig::TearDown();
  }
  static void place(uCoord* unit, const ZeVector3& pos, f32 yaw = 0.0f) {
    unit->mPos = pos;
    unit->setAngleY(yaw);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
  }
  u8 userBits() const { return u8((mGun.mRequestByte & uWpGunEmp::kReqUserMask) >> uWpGunEmp::kReqUserShift); }
  // The newest listed effect, and its variant of the heat list (47).
  static const uNoxEffect* lastSpawn() {
    const std::vector<uNoxEffect*> list = effecttest::listed();
    return list.empty() ? nullptr : list.back();
  }
  static u32 heatVariantOf(const uNoxEffect* effect) {
    for (u32 v = 0; v < 8; ++v)
      if (effecttest::plays(effect, effecttest::keyOf(5, 0, 47, v))) return v;
    return ~0u;
  }

  uWp2f mGun;
  rSoundRequest* mBank = nullptr;
  std::unique_ptr<sPlayer> mPlayerSystem;
  uPlayer* mpPlayer[2] = {};
};

TEST_F(MountedGun, OverheatShowsItsEffectOnceAndSmokeLingersHalfASecond) {
  setFrameSec(0.25f);
  for (u32 v = 0; v < 8; ++v) addList(effecttest::keyOf(5, 0, 47, v));
  mEffects->killAllEffects();
  mGun.Now = 1;
  mGun.updateHeatEffects();
  ASSERT_NE(lastSpawn(), nullptr);
  EXPECT_EQ(heatVariantOf(lastSpawn()), 3u) << "variant A without a player's option bit";
  EXPECT_EQ(lastSpawn()->getParent(), &mGun);
  EXPECT_EQ(mSound->mLastSe.mRequest, uWpGunEmp::kSeOverheat);
  const s32 overheat = mGun.mOverheatEffect;
  EXPECT_NE(overheat, 0);
  mGun.updateHeatEffects();
  EXPECT_EQ(effecttest::listed().size(), 1u) << "one overheat effect while it lasts";

  // Cooling: the overheat effect ends; heat above 0.7 smokes (variant B by
  // the holder's option bit), and the smoke stays 0.5 s after.
  hold(&mGun, weapontest::Holder::kMan)->mPlFlag = 0x1;
  mGun.Now = 0;
  mGun.TimerNow = 0.75f;
  mGun.updateHeatEffects();
  EXPECT_EQ(mGun.mOverheatEffect, 0);
  EXPECT_FALSE(listedHandle(overheat)) << "ended";
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(heatVariantOf(lastSpawn()), 5u);
  EXPECT_EQ(mGun.mSmokeTimer, 0.5f);
  mGun.TimerNow = 0.7f;
  mGun.updateHeatEffects();
  EXPECT_NE(mGun.mSmokeEffect, 0);
  mGun.updateHeatEffects();
  EXPECT_EQ(mGun.mSmokeEffect, 0) << "gone once the timer reaches 0";
  EXPECT_TRUE(effecttest::listed().empty()) << "the smoke ended, nothing new";
}

TEST_F(MountedGun, TheUseChecksFollowTheRequestByteAndThePlayersState) {
  EXPECT_TRUE(uWpGunEmpRide::canUse(&mGun));
  EXPECT_TRUE(uWpGunEmpRide::canUseBy(&mGun, 0));
  EXPECT_FALSE(uWpGunEmpRide::canUseBy(&mGun, 2)) << "no player there";
  EXPECT_FALSE(uWpGunEmpRide::canUseBy(&mGun, -1));
  EXPECT_FALSE(uWpGunEmpRide::canUse(mpPlayer[0])) << "not a stand gun";
  mpPlayer[1]->mState |= uWpGunEmpRide::kStateOnGun;
  EXPECT_FALSE(uWpGunEmpRide::canUseBy(&mGun, 1)) << "already on a gun";
  mGun.mRequestByte = uWpGunEmpRide::kReqUsed | 1 << uWpGunEmp::kReqUserShift;
  EXPECT_FALSE(uWpGunEmpRide::canUse(&mGun));
  EXPECT_TRUE(uWpGunEmpRide::isUsedBy(&mGun, 1));
  EXPECT_FALSE(uWpGunEmpRide::isUsedBy(&mGun, 0)) << "another slot's user bits";
  mpPlayer[1]->mStatus2 |= uWpGunEmpRide::kStatus2NotUser;
  EXPECT_FALSE(uWpGunEmpRide::isUsedBy(&mGun, 1));
}

TEST_F(MountedGun, ATakeBindsThePlayerOnlyWhileItMayStillTakeTheGun) {
  place(&mGun, {0, 0, 0});
  mpPlayer[1]->mClimbWord = 3;
  mpPlayer[0]->mClimbWord = 3;
  mGun.requestTake(mpPlayer[1]);
  EXPECT_EQ(mpPlayer[1]->mActionNo, uWpGunEmpRide::kPlActTake);
  EXPECT_EQ(mpPlayer[1]->mClimbWord, 0);
  EXPECT_EQ(mpPlayer[1]->mControlMode, uPlayer::kControlModeGun);
  EXPECT_EQ(mGun.getHolder(), mpPlayer[1]);
  EXPECT_EQ(mpPlayer[1]->getParent(), &mGun);
  EXPECT_EQ(mGun.mRequestByte & (uWpGunEmpRide::kReqTake | uWpGunEmpRide::kReqUsed), 0x3);
  EXPECT_EQ(userBits(), 1);

  // A late request from the other player: the gun is taken, so it stands.
  mpPlayer[0]->requestAction(5);
  mGun.onTakeRequest(mpPlayer[0]);
  EXPECT_EQ(mpPlayer[0]->mActionNo, uWpGunEmpRide::kPlActStand);
  EXPECT_EQ(mGun.getHolder(), mpPlayer[1]);
  EXPECT_EQ(userBits(), 1);
  EXPECT_EQ(mpPlayer[0]->getParent(), nullptr);
  EXPECT_EQ(mpPlayer[0]->mClimbWord, 3) << "a refused take leaves the climb alone";
  EXPECT_EQ(mpPlayer[0]->mControlMode, 0);
}

cUnit* gTakenGun = nullptr;
cUnit* takenGun(u8 kind, u32 workId) { return kind == cNetRecord::kNetKindItem && workId == 3 ? gTakenGun : nullptr; }
u8 peerDrivesSlotOne(s32 slot) { return slot == 1 ? 1 : 255; }

// The peer's player in slot 1 asks for the gun; the host answers only after
// checking again that the player may take it.
TEST_F(MountedGun, APeersTakeRequestBindsOnlyAfterTheOwnersCheck) {
  mGameSys.setControlKind(1, cGameSys::kControlNetwork);
  cNetRecord::setPresenceQuery(&net_record_test::twoPeers);
  cNetRecord::setSlotMemberQuery(&peerDrivesSlotOne);
  gTakenGun = &mGun;
  const u8 take[12] = {0x10, 0x04, 0x00, 0x0e, 0x03, 0x40, 0, 0, 1, 0, 0, 0};
  cNetRecordGunEmpTake record;
  ASSERT_TRUE(record.validate(take, sizeof take, 64, &takenGun));
  // Another player took the gun while the request travelled: slot 1 stands.
  mGun.requestTake(mpPlayer[0]);
  ASSERT_EQ(mGun.getHolder(), mpPlayer[0]);
  mpPlayer[1]->requestAction(5);
  EXPECT_TRUE(record.apply(&takenGun));
  EXPECT_EQ(mpPlayer[1]->mActionNo, uWpGunEmpRide::kPlActStand);
  EXPECT_EQ(mGun.getHolder(), mpPlayer[0]);
  EXPECT_EQ(userBits(), 0);
  // Free again: the same request binds slot 1.
  mGun.detachUserAtExit(mpPlayer[0], true);
  EXPECT_TRUE(record.apply(&takenGun));
  EXPECT_EQ(mpPlayer[1]->mActionNo, uWpGunEmpRide::kPlActTake);
  EXPECT_EQ(mGun.getHolder(), mpPlayer[1]);
  EXPECT_EQ(userBits(), 1);
  gTakenGun = nullptr;
  cNetRecord::setPresenceQuery(nullptr);
  cNetRecord::setSlotMemberQuery(nullptr);
}

TEST_F(MountedGun, OnTheGunThenOffItOneHundredBehindAtThePlayersHeight) {
  uWp2c base;  // the gun's parent, so the release places the player
  base.setState(cUnit::kStateActive);
  place(&base, {0, 0, 0});
  mGun.setParent(&base, -1);
  place(&mGun, {1000, 40, 0}, 3.14159265f / 2);  // facing +x
  mGun.setUserPlayer(mpPlayer[0]);
  EXPECT_EQ(mpPlayer[0]->mState & uWpGunEmp::kUserState, uWpGunEmp::kUserState);
  EXPECT_EQ(mpPlayer[0]->mActionNo, uWpGunEmpRide::kPlActOnGun);
  EXPECT_EQ(mGun.mActionNo, uWeapon::kActGunEmpReadyLoop);
  EXPECT_EQ(mGun.getUser(), mpPlayer[0]);
  EXPECT_EQ(mGun.mbCameraBound, 0) << "stage 100 binds no camera of the gun";

  // Riding the gun 15 below its origin.
  mpPlayer[0]->mPos = {0, -15, 0};
  mpPlayer[0]->updateLocalMatrix();
  mpPlayer[0]->updateWorldMatrix();
  mGun.detachUserAtExit(mpPlayer[0], false);
  EXPECT_NEAR(mpPlayer[0]->mPos.x, 900, 1e-3f);
  EXPECT_NEAR(mpPlayer[0]->mPos.z, 0, 1e-3f);
  EXPECT_FLOAT_EQ(mpPlayer[0]->mPos.y, 25) << "its own height";
  EXPECT_EQ(mpPlayer[0]->mState & uWpGunEmp::kUserState, 0u);
  EXPECT_EQ(mpPlayer[0]->mActionNo, 0);
  EXPECT_EQ(mGun.mRequestByte & 0x33, 0);
  EXPECT_EQ(mGun.mActionNo, uWeapon::kActWpWait);
  EXPECT_EQ(mGun.getHolder(), nullptr);

  // Silent: where it stands. A gun beyond ±1e8 never writes the place.
  mGun.setUserPlayer(mpPlayer[0]);
  mpPlayer[0]->requestAction(5);
  mpPlayer[0]->setParent(nullptr, 0);
  place(mpPlayer[0], {7, 8, 9});
  mGun.detachUserAtExit(mpPlayer[0], true);
  EXPECT_EQ(mpPlayer[0]->mPos, ZeVector3(7, 8, 9));
  EXPECT_EQ(mpPlayer[0]->mActionNo, 5);
  mGun.setUserPlayer(mpPlayer[0]);
  place(&mGun, {2.0e8f, 0, 0});
  mpPlayer[0]->setParent(nullptr, 0);
  place(mpPlayer[0], {7, 8, 9});
  mGun.detachUserAtExit(mpPlayer[0], false);
  EXPECT_EQ(mpPlayer[0]->mPos, ZeVector3(7, 8, 9));
  mGun.setParent(nullptr, -1);
}

TEST_F(MountedGun, TheCameraStagesBindTheUserAndStageOneElevenTurnsTheGun) {
  info().mProgress.mStage = 111;
  mpPlayer[1]->mPlFlag = 0x101;
  mGun.setUserPlayer(mpPlayer[1]);
  EXPECT_EQ(mGun.mbCameraBound, 1);
  EXPECT_EQ(mGun.mUserNo, 1);
  EXPECT_EQ(mGun.mUserOption, 0x01);
  EXPECT_FLOAT_EQ(mGun.getAngle().y, uWpGunEmp::kVehicleStageYaw);
  // Stage 205: the release turns the gun back to its centre.
  info().mProgress.mStage = 205;
  mGun.mLimitAngle = {0, 1.25f, 0};
  mGun.detachUserAtExit(mpPlayer[1], true);
  EXPECT_FLOAT_EQ(mGun.getAngle().y, 1.25f);
  EXPECT_EQ(mGun.mbCameraBound, 0);
}

TEST_F(MountedGun, TurnSoundsStartLoopAndStopWithTheUsersTurn) {
  setFrameSec(0.1f);
  mGun.mRequestByte = uWpGunEmpRide::kReqUsed;
  struct Frame {
    f32 mYaw;
    s32 mSe;  // the last sound after the frame (-1: none yet)
    u8 mState;
  };
  // 0.1 s turns count from dt x 0.08726647 = 0.0087 on.
  const Frame frames[] = {
      {0.005f, -1, 0},  // below the step: quiet
      {0.100f, 25, 1},  // start, then loop
      {0.200f, 25, 1},  // still within the period
      {0.200f, 26, 0},  // stopped
      {0.300f, 25, 1},  // timer out: starts again
  };
  mGun.mPrevYaw = 0;
  mGun.mPrevPitch = 0;
  for (const auto& f : frames) {
    mGun.setAngleY(f.mYaw);
    mGun.moveActive();
    EXPECT_EQ(mSound->mLastSe.mRequest, f.mSe) << f.mYaw;
    EXPECT_EQ(mGun.mTurnSeState, f.mState) << f.mYaw;
  }
}

TEST(MountedGunPrompt, TheUseTextFollowsTheInputAndControlType) {
  const struct {
    bool mbPad;
    s32 mType, mWant;
  } cases[] = {{true, 1, 262}, {true, 0, 262}, {false, 1, 261}, {false, 3, 261}, {false, 0, 262}, {false, 2, 262}};
  for (const auto& c : cases)
    EXPECT_EQ(uWpGunEmpRide::usePromptIdOf(c.mbPad, c.mType), c.mWant) << c.mbPad << " " << c.mType;
}

// Both zones follow the gun's place and turn at every update: they stay
// behind a gun placed away from the origin and turned, the use box with its
// width across the gun (a second turn would swap its width and depth).
TEST_F(MountedGun, ItsZonesStayBehindAPlacedTurnedGun) {
  auto buttons = std::make_unique<sActionButton>();
  const ZeVector3 at(500, 40, -300);
  const f32 yaw = 1.5707963f;
  place(&mGun, at, yaw);
  ASSERT_TRUE(mGun.mObjAdj.setup(&mGun, 2));
  for (u32 n = 0; n < 2; ++n) ASSERT_NE(mGun.mObjAdj.addNode(0, 5, 0), nullptr);
  mGun.aliveStart();
  const auto inGunFrame = [&](const ZeVector3& o) {
    const f32 s = std::sin(yaw), c = std::cos(yaw);
    return at + ZeVector3(o.x * c + o.z * s, o.y, -o.x * s + o.z * c);
  };
  cAreaHit* use = mGun.mpUseZone[0];
  cAreaHit* shared = mGun.mpSharedZone;
  ASSERT_NE(use, nullptr);
  ASSERT_NE(shared, nullptr);
  for (s32 frame = 0; frame < 2; ++frame) {
    use->update();
    shared->update();
    const auto inUse = [&](const ZeVector3& o) { return use->getShape()->isInside(inGunFrame(o) - use->mOffset); };
    // The use box: 230 across the gun, 200 deep, its centre 100 behind.
    EXPECT_TRUE(inUse({0, 25, -100})) << frame;
    EXPECT_TRUE(inUse({110, 25, -100})) << frame << " near the end of its width";
    EXPECT_TRUE(inUse({0, 25, -190})) << frame << " near the back of its depth";
    EXPECT_FALSE(inUse({125, 25, -100})) << frame << " past its width";
    // The shared cylinder: radius 100, its centre 50 behind.
    EXPECT_TRUE(shared->isPointInside(inGunFrame({0, -30, -50}), 0.0f)) << frame;
    EXPECT_TRUE(shared->isPointInside(inGunFrame({0, -30, -140}), 0.0f)) << frame;
    EXPECT_FALSE(shared->isPointInside(inGunFrame({0, -30, 60}), 0.0f)) << frame << " in front of the gun";
  }
  mGun.removePrompts();
}

TEST_F(MountedGun, PlacedItGivesEachPlayerAZoneAndTwoPromptsAndOneSharedZone) {
  auto buttons = std::make_unique<sActionButton>();
  const u32 zonesBefore = mAreas->getNum();
  place(&mGun, {0, 0, 0});
  ASSERT_TRUE(mGun.mObjAdj.setup(&mGun, 2));
  for (u32 n = 0; n < 2; ++n) {
    ASSERT_NE(mGun.mObjAdj.addNode(0, 5, 0), nullptr);
    mGun.mObjAdj.setNodeEnable(n, false);
  }
  mGun.aliveStart();  // the alive routine's start runs the placed hook
  EXPECT_EQ(mGun.mbMouseAim, 1);
  for (u32 n = 0; n < 2; ++n) {
    EXPECT_TRUE(mGun.mObjAdj.getNode(n)->mEntry) << "push-out node " << n << " on";
    EXPECT_EQ(mGun.mObjAdj.getNode(n)->mAttr1, 9u);
  }
  EXPECT_EQ(mAreas->getNum(), zonesBefore + 3);
  for (s32 slot = 0; slot < 2; ++slot) {
    ASSERT_NE(mGun.mpUseZone[slot], nullptr) << slot;
    EXPECT_EQ(mGun.mpUseZone[slot]->mFlags, 0xB200010u | (1u << slot));
    const cActionButton* use = mGun.mpUsePrompt[slot];
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->mPlayer, slot);
    EXPECT_EQ(use->mKindNo, 33);
    EXPECT_EQ(use->mMode, 3);
    EXPECT_EQ(use->mCheckCode, 262);
    EXPECT_EQ(use->mMessage, 124);
    EXPECT_EQ(use->mpFlagSource, mGun.mpUseZone[slot]);
    ASSERT_NE(use->mpTest, nullptr);
    EXPECT_EQ(use->mpTest(&mGun, slot, 0), 1) << "free";
    const cActionButton* call = mGun.mpCallPrompt[slot];
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->mCheckCode, 260);
    EXPECT_EQ(call->mMessage, 114);
  }
  EXPECT_EQ(mGun.mpUseZone[2], nullptr) << "no player in slot 2";
  ASSERT_NE(mGun.mpSharedZone, nullptr);
  EXPECT_EQ(mGun.mpSharedZone->mFlags, 0xB100020u);
  mGun.mRequestByte = uWpGunEmpRide::kReqUsed;
  EXPECT_EQ(mGun.mpUsePrompt[0]->mpTest(&mGun, 0, 0), 0) << "in use";
  // Going, the gun removes all it made.
  mGun.removePrompts();
  EXPECT_EQ(mAreas->getNum(), zonesBefore);
  EXPECT_EQ(buttons->getRequestCount(), 0u);
  // Stage 205 keeps the mouse aim off.
  info().mProgress.mStage = 205;
  uWp2c other;
  other.onPlaced();
  EXPECT_EQ(other.mbMouseAim, 0);
  other.removePrompts();
}

TEST_F(MountedGun, AVehicleGunTakesItsPlayerAndItsChaseCameraByStage) {
  uWp2e jeep;
  jeep.setState(cUnit::kStateActive);
  jeep.buildActionTable(jeep.getActionTable(), jeep.getActionCount());
  uPlayer* p = mpPlayer[1];
  jeep.setVehicleUser(p);
  EXPECT_EQ(p->getParent(), &jeep);
  EXPECT_EQ(p->mParentNo, 1) << "the second vehicle gun seats its user on joint 1";
  EXPECT_EQ(jeep.mRequestByte, uWpGunEmpJeep::kReqBound | 1 << uWpGunEmp::kReqUserShift);
  EXPECT_EQ(p->mState & uWpGunEmpJeep::kUserStateJeep, uWpGunEmpJeep::kUserStateJeep);
  EXPECT_EQ(p->mActionNo, uWpGunEmpJeep::kPlActOnGun);
  EXPECT_EQ(jeep.mActionNo, uWeapon::kActGunEmpReadyLoop);
  EXPECT_EQ(jeep.mbCameraBound, 0);
  EXPECT_EQ(jeep.mCameraOfs[0], ZeVector3(34, 36, -136));
  EXPECT_EQ(jeep.mCameraFovy[1], 35.0f);

  p->requestAction(5);
  jeep.detachUser(p, true);
  EXPECT_EQ(p->mActionNo, 5) << "silent";
  EXPECT_EQ(p->mState & uWpGunEmpJeep::kUserStateJeep, 0u);
  EXPECT_EQ(jeep.mRequestByte, 0);
  EXPECT_EQ(jeep.mActionNo, uWeapon::kActWpWait);

  info().mProgress.mStage = 111;
  jeep.setVehicleUser(mpPlayer[0]);
  EXPECT_EQ(jeep.mbCameraBound, 1);
  EXPECT_EQ(jeep.mCameraOfs[1], ZeVector3(0, 14, -75));
  EXPECT_EQ(jeep.mCameraOfsDual[1], ZeVector3(0, 14, -75));
  EXPECT_EQ(jeep.mCameraFovyDual[0], 45.0f);
  EXPECT_EQ(jeep.mUserNo, 0);
  EXPECT_FLOAT_EQ(jeep.getAngle().y, uWpGunEmp::kVehicleStageYaw);
  jeep.detachUser(mpPlayer[0], false);
  EXPECT_EQ(mpPlayer[0]->mActionNo, 0);
  EXPECT_EQ(mpPlayer[0]->getParent(), nullptr);
  jeep.clearActions();
}

TEST_F(MountedGun, AVehicleGunKnowsItsSpeedAndZoomsByTheChaseDistance) {
  setFrameSec(0.1f);
  uWp2d jeep;
  jeep.setState(cUnit::kStateActive);
  place(&jeep, {0, 0, 0});
  jeep.init();
  jeep.aliveStart();
  EXPECT_EQ(jeep.mPrevFrameTime, 0.1f);
  place(&jeep, {10, 0, -5});
  jeep.moveActive();
  EXPECT_NEAR(jeep.mGunVelocity.x, 100, 1e-3f);
  EXPECT_NEAR(jeep.mGunVelocity.z, -50, 1e-3f);
  // Bound: the distance from the user to the chase target sets the zoom.
  jeep.mbCameraBound = 1;
  jeep.mpUser = mpPlayer[0];
  place(mpPlayer[0], {0, 0, 0});
  place(mpPlayer[1], {1300, 0, 0});
  jeep.mpChaseTarget = mpPlayer[1];
  jeep.moveActive();
  EXPECT_FLOAT_EQ(jeep.mCameraZoom, 0.5f);
  EXPECT_EQ(jeep.mGunVelocity, ZeVector3(0, 0, 0)) << "standing still";
  jeep.mpUser = nullptr;
}

// A vehicle gun's shot flashes the common-effect set of its muzzle variant
// (set 2 with the variant flag, else set 0) at the gun's joint.
TEST_F(MountedGun, AVehicleGunsMuzzleFlashTakesItsVariantsSetAtItsJoint) {
  uWp2e jeep;
  jeep.setState(cUnit::kStateActive);
  place(&jeep, {0, 0, 0});
  auto* common = new rCommonEffect;
  const rEffectList* plain = commoneffecttest::addEffectList(*common, 0, 0);
  const rEffectList* alternate = commoneffecttest::addEffectList(*common, 2, 0);
  jeep.mCommonEffectResource.set(common);
  for (const u8 variant : {u8(0), u8(1)}) {
    jeep.setMuzzleVariant(variant);
    const size_t before = effecttest::listed().size();
    jeep.fire(nullptr, {0, 0, 0}, {0, 0, 1000});
    const std::vector<uNoxEffect*> spawns = effecttest::listed();
    ASSERT_GT(spawns.size(), before) << u32(variant);
    const uNoxEffect* flash = spawns[before];
    EXPECT_EQ(flash->getEffectList(), variant ? alternate : plain);
    EXPECT_EQ(flash->getParent(), &jeep);
    EXPECT_EQ(flash->getJoint(), s32(jeep.JointNo)) << "on the gun's joint";
  }
  jeep.mCommonEffectResource.release();
  common->release();
}

// The user's vehicle camera: reset and registered at priority 3 with the
// gun, the entry's value 101 and start point, the table's offsets and fields
// of view and the blend words; stage 111 follows the user. Each frame the
// aim layers give the pitch input and the distance and stick the zoom, which
// blends the two fields of view. Leaving removes the entry; in stage 205 the
// camera is told it is released.
TEST_F(MountedGun, TheUsersVehicleCameraTakesTheGunAndItsZoom) {
  setFrameSec(0.1f);
  auto camera = std::make_unique<uCameraCtrl>();
  uPlayer* p = mpPlayer[0];
  p->setCameraCtrl(camera.get());
  sNoxPad pads;
  pads.mInputKind = sNoxPad::kInputPad;
  info().mProgress.mStage = 111;
  uWp2e jeep;
  jeep.setState(cUnit::kStateActive);
  jeep.buildActionTable(jeep.getActionTable(), jeep.getActionCount());
  jeep.setVehicleUser(p);
  const uCameraVehicle& veh = camera->mVeh;
  ASSERT_NE(camera->mVehicleEntry, 0u);
  EXPECT_EQ(camera->getCallbackNum(), 1u);
  EXPECT_EQ(camera->getCallbackPriority(camera->mVehicleEntry), 3);
  EXPECT_EQ(veh.mResetCount, 1u);
  EXPECT_EQ(veh.mpVehicle.get(), &jeep);
  EXPECT_EQ(veh.mUserValue, 101);
  EXPECT_EQ(veh.mStartPos, ZeVector3(0, 0, 7000));
  const ZeVector3 eye[3] = {{0, 13, -60}, {0, 14, -75}, {0, 15, -85}};
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(veh.mEyeOfs[i], eye[i]) << i;
  EXPECT_EQ(veh.mFovA, 50.0f);
  EXPECT_EQ(veh.mFovB, 25.0f);
  EXPECT_EQ(veh.mOffsetBlend, 0.0f);
  EXPECT_EQ(veh.mTransSmooth, 0.9f);
  EXPECT_EQ(veh.mOffsetSmooth, 0.3f);
  EXPECT_EQ(veh.mpUser.get(), p);
  EXPECT_EQ(veh.mbFollowUser, 1);

  // Pitch input from the aim layers (the holder's weights reach the gun).
  struct Pitch {
    f32 up, down, input;
  };
  const Pitch pitches[] = {{0.3f, 0.5f, 0.3f}, {0.0f, 0.4f, -0.4f}, {0.0f, 0.0f, 0.0f}};
  place(p, {0, 0, 0});
  place(mpPlayer[1], {1300, 0, 0});
  jeep.mpChaseTarget = mpPlayer[1];
  for (const Pitch& c : pitches) {
    for (uModel* m : {static_cast<uModel*>(p), static_cast<uModel*>(&jeep)}) {
      m->mMotion[1].mBlend = c.up;
      m->mMotion[2].mBlend = c.down;
    }
    jeep.moveActive();
    EXPECT_FLOAT_EQ(veh.mPitchInput, c.input) << c.up << " " << c.down;
  }
  // Distance 1300: zoom 0.5. A stick inside 0.3 x max adds nothing; 20000
  // adds 20000 / 32767 of a second's share over 0.1 s.
  EXPECT_FLOAT_EQ(veh.mFovBlend, 0.5f);
  pads.mPad[0].Ry = 9000;
  jeep.moveActive();
  EXPECT_FLOAT_EQ(veh.mFovBlend, 0.5f);
  pads.mPad[0].Ry = 20000;
  jeep.moveActive();
  EXPECT_NEAR(veh.mFovBlend, 0.5f + 20000.0f / 32767.0f * 0.1f, 1e-5f);
  EXPECT_EQ(veh.mFovA, 50.0f);
  EXPECT_EQ(veh.mFovB, 25.0f);

  jeep.detachUser(p, true);
  EXPECT_EQ(camera->getCallbackNum(), 0u);
  EXPECT_EQ(camera->mVehicleEntry, 0u);
  EXPECT_EQ(veh.mbReleased, 0) << "only stage 205 releases";

  // A stand gun in stage 205: its own table, the release flag cleared, then
  // set as the player leaves.
  info().mProgress.mStage = 205;
  mGun.setUserPlayer(p);
  EXPECT_EQ(camera->getCallbackNum(), 1u);
  EXPECT_EQ(veh.mEyeOfs[1], ZeVector3(0, 40, -139));
  EXPECT_EQ(veh.mFovA, 60.0f);
  EXPECT_EQ(veh.mbReleased, 0);
  EXPECT_EQ(veh.mbFollowUser, 0);
  mGun.detachUserAtExit(p, true);
  EXPECT_EQ(camera->getCallbackNum(), 0u);
  EXPECT_EQ(veh.mbReleased, 1);
  p->setCameraCtrl(nullptr);
  jeep.mpChaseTarget = nullptr;
  jeep.clearActions();
}

// A gun gives back only a camera it still holds: one that another gun took
// since keeps that gun's entry.
TEST_F(MountedGun, AGunGivesBackOnlyTheCameraItStillHolds) {
  auto camera = std::make_unique<uCameraCtrl>();
  uPlayer* p = mpPlayer[0];
  p->setCameraCtrl(camera.get());
  info().mProgress.mStage = 111;
  uWp2d first, second;
  const ZeVector3 ofs[3] = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
  const f32 fovy[2] = {50.0f, 25.0f};
  first.handCameraOver(p, ofs, fovy);
  second.handCameraOver(p, ofs, fovy);
  const u32 entry = camera->mVehicleEntry;
  ASSERT_NE(entry, 0u);
  EXPECT_EQ(camera->getCallbackNum(), 1u);
  first.takeCameraBack();
  EXPECT_EQ(camera->mVehicleEntry, entry);
  EXPECT_EQ(camera->getCallbackNum(), 1u);
  EXPECT_EQ(camera->mVeh.mpVehicle.get(), &second);
  second.takeCameraBack();
  EXPECT_EQ(camera->mVehicleEntry, 0u);
  EXPECT_EQ(camera->getCallbackNum(), 0u);
  p->setCameraCtrl(nullptr);
}

// The second vehicle gun's turret: placed, joints 6-8 ride its three
// constraints (the third with its offset); the peer's timed turn steps the
// turret joint the short way round over n frames (at once for n <= 1); the
// saved pose takes a position within range, the turret yaw and the previous
// positions, and keeps the gun's own yaw.
TEST_F(MountedGun, TheTurretGunBindsItsBeltJointsAndTurnsByThePeersPose) {
  uWp2e jeep;
  uModel::Joint joints[9];
  u8 map[256];
  std::memset(map, 0xFF, sizeof(map));
  for (u8 i = 0; i < 9; ++i) {
    joints[i].mNo = i;
    map[i] = i;
  }
  jeep.mJoint = joints;
  jeep.mJointNum = 9;
  jeep.mpJointNoMap = map;
  struct Unbind {
    uWp2e& gun;
    ~Unbind() {
      for (auto& c : gun.mConstraint) c.reset();
      gun.mJoint = nullptr;
      gun.mJointNum = 0;
      gun.mpJointNoMap = uModel::sNoJointMap;
    }
  } unbind{jeep};
  jeep.setState(cUnit::kStateActive);
  jeep.init();
  jeep.aliveStart();
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(joints[6 + i].mpConstraint, &jeep.mConstraint[i].mConstraint) << i;
    EXPECT_EQ(jeep.mConstraint[i].mConstraint.mpModel.get(), &jeep) << i;
  }
  EXPECT_EQ(jeep.mConstraint[2].mConstraint.mPosOfs, ZeVector3(60, 39, -63));
  EXPECT_EQ(jeep.mConstraint[0].mConstraint.mPosOfs, ZeVector3(0, 0, 0));

  constexpr f32 kPi = 3.14159265f;
  struct Turn {
    f32 from, to, frames;
    s32 steps;
    f32 end;
  };
  // 3.0 to -3.0 turns +0.283 across pi: 2954 units, not the long way.
  const Turn turns[] = {{0.0f, kPi / 2, 4, 4, kPi / 2}, {0.0f, kPi / 2, 1, 0, kPi / 2},
                        {3.0f, -3.0f, 2, 2, 3.0f + 2954 * 0.0000958738f}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.frames);
    jeep.turnTurretTo(t.from);
    jeep.mNetTargetYaw = t.to;
    jeep.startNetTurn(t.frames);
    for (s32 i = 0; i < t.steps; ++i) {
      EXPECT_NE(jeep.mTurretYaw, t.end) << "not before step " << i;
      jeep.netTurnStep();
    }
    jeep.netTurnStep();
    EXPECT_NEAR(jeep.mTurretYaw, t.end, 1e-4f);
    EXPECT_NEAR(std::fabs(joints[1].mQuat.y), std::fabs(std::sin(t.end / 2)), 1e-4f) << "the turret joint turned";
  }
  jeep.mNetTargetYaw = std::nanf("");
  jeep.startNetTurn(4);
  jeep.netTurnStep();
  EXPECT_NEAR(jeep.mTurretYaw, turns[2].end, 1e-4f) << "a yaw that is not finite turns nothing";

  joints[1].mWorldMat[3] = {1, 2, 3, 1};
  EXPECT_EQ(jeep.getTurretPosition(), ZeVector3(1, 2, 3));

  place(&jeep, {0, 0, 0}, 1.2f);
  jeep.mNetTargetPos = {10, 20, 30};
  jeep.mNetTargetYaw = 0.7f;
  jeep.snapToNetPose();
  EXPECT_EQ(jeep.mPos, ZeVector3(10, 20, 30));
  EXPECT_EQ(jeep.mPrevPos, ZeVector3(10, 20, 30));
  EXPECT_NEAR(jeep.getAngle().y, 1.2f, 1e-5f) << "the gun keeps its own yaw";
  EXPECT_FLOAT_EQ(jeep.mTurretYaw, 0.7f);
  jeep.mNetTargetPos = {2e8f, 0, 0};
  jeep.snapToNetPose();
  EXPECT_EQ(jeep.mPos, ZeVector3(10, 20, 30)) << "beyond 1e8 the position stays";
}

}  // namespace gunemptest
