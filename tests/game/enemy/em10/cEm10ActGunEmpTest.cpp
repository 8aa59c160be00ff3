// The common humanoid enemy on a mounted gun: the burst's aim heights, the
// gun's limited turn in its arc, walking up and taking the handles, tracking
// by the target's time, and the burst's fire rate, loops and trigger release.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/uEm42.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

// A gun that enemies man, journaling its shots, trigger releases and actions.
class JournalGun : public uWp2f {
public:
  void fire(cItem*, const ZeVector3&, const ZeVector3&) override { ++mShots; }
  void triggerOff() override {
    uWp2f::triggerOff();
    ++mTriggerOffs;
  }
  bool requestAction(s32 no, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override {
    mActions.push_back(no);
    return true;
  }
  s32 mShots = 0;
  s32 mTriggerOffs = 0;
  std::vector<s32> mActions;
};

TEST(MountedGunAim, TheBurstRaisesOrLowersTheAimByHeight) {
  const struct {
    f32 mDy, mWant;
  } cases[] = {
      {260, 330}, {250, 320}, {249, 259}, {1, 11},      {0, 0},       {-100, -100},
      {-250, -250}, {-251, -261}, {-300, -310}, {-400, -410}, {-401, -471}, {-500, -570},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(em10_gunemp::raiseShotAim({5, c.mDy + 100, 7}, 100).y, c.mWant + 100) << c.mDy;
  EXPECT_EQ(em10_gunemp::getScatterRow(0), ZeVector3(-15, -25, 25));
  EXPECT_EQ(em10_gunemp::getScatterRow(6), ZeVector3(0, 35, 0));
  EXPECT_EQ(em10_gunemp::getScatterRow(29), ZeVector3(0, 0, 0));
}

TEST(MountedGunAim, TheGunTurnsAStepAtMostAndStaysInItsArc) {
  const struct {
    const char* mpWhat;
    f32 mYaw, mDesired, mStep, mCentre, mHalf, mWant;
  } cases[] = {
      {"a step toward", 0.0f, 1.0f, 0.1f, 0.0f, 1.0f, 0.1f},
      {"the other way", 0.0f, -1.0f, 0.1f, 0.0f, 1.0f, -0.1f},
      {"reached", 0.0f, 0.05f, 0.1f, 0.0f, 1.0f, 0.05f},
      {"across yaw 0", 6.2f, 0.1f, 0.5f, 0.0f, 1.0f, 0.1f},
      {"held at the arc's edge", 0.45f, 1.0f, 0.1f, 0.0f, 0.5f, 0.5f},
      {"no arc never turns", 0.3f, 2.0f, 0.5f, 0.3f, 0.0f, 0.3f},
      {"no arc, far the other way", 0.3f, -2.0f, 0.5f, 0.3f, 0.0f, 0.3f},
      // Arcs past pi turn inside them (the yaw comes back in [-pi, pi)).
      {"an arc centred at 5.0", 5.0f, 6.0f, 0.1f, 5.0f, 0.5f, 5.1f - 6.2831855f},
      {"held at its upper edge", 5.45f, 6.0f, 0.1f, 5.0f, 0.5f, 5.5f - 6.2831855f},
      {"a centre below 0", -0.3f, -1.0f, 0.1f, -0.3f, 0.5f, -0.4f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(em10_gunemp::turnGunYaw(c.mYaw, c.mDesired, c.mStep, c.mCentre, c.mHalf), c.mWant, 1e-4f) << c.mpWhat;
}

class MountedGunAction : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy({0, 0, -300});
    mGun = new JournalGun;
    mWeapons.emplace_back(mGun);
    mGun->setState(cUnit::kStateActive);
    place(mGun, {0, 0, 0});
    mGun->mLimitAngle = {0, 0, 0};
    mGun->mLimitRange = 1.0f;
    mEnemy->mpWeapon = mGun;
    mTarget = mWorld.player(0);
    place(mTarget, {1000, 0, 0});
    mEnemy->mpTarget = mTarget;
  }
  void TearDown() override { mEnemy->setParent(nullptr, 0); }
  JournalEm10* mEnemy = nullptr;
  JournalGun* mGun = nullptr;
  uPlayer* mTarget = nullptr;
};

TEST_F(MountedGunAction, TheEnemyWalksBehindTheGunAndTakesTheHandles) {
  auto* ride = start<cEm10ActAtkGunEmpRide>(mEnemy);
  motion(mEnemy, 0);
  ride->move();
  EXPECT_NEAR(mEnemy->mPos.z, -290, 1e-3f) << "5% of the way to 100 behind the gun";
  EXPECT_EQ(mEnemy->mMotion[0].mAttr & 0x1009, 0x1009) << "the walk-up's motion-control bits";
  EXPECT_EQ(ride->step(), 0);
  s32 frames = 1;
  while (ride->step() == 0 && frames < 200) {
    ride->move();
    ++frames;
  }
  ASSERT_EQ(ride->step(), 1);
  // Mounted within 15 of the point: 200 x 0.95^n <= 15 from n = 51.
  EXPECT_EQ(frames, 51);
  EXPECT_EQ(mEnemy->getParent(), mGun);
  EXPECT_EQ(mEnemy->mPos, ZeVector3(0, 0, 0));
  EXPECT_TRUE(mEnemy->mScrAdj.mbSleep);
  ride->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mEnemy, 10, true);
  ride->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

// The seat's "ray and shape tests off": the physics world's rays and shape
// queries meet bodies, which a live enemy has none of, and the object ray
// casts test object units only, so a seated enemy answers none of them
// (as before it sat); what the seat switches is its push-out shapes' skip.
TEST_F(MountedGunAction, ASeatedEnemyAnswersNoRayOrShapeTest) {
  mEnemy->setParent(mGun, 0);
  start<cEm10ActAtkGunEmpWait>(mEnemy);
  EXPECT_TRUE(mEnemy->mObjAdj.mbSleep) << "push-out shapes skipped";
  EXPECT_EQ(mEnemy->mHavok.getRigidBodyNum(), 0u);
  sObjModel* objects = sObjModel::get();
  ASSERT_NE(objects, nullptr);
  for (f32 z : {0.0f, -300.0f}) {
    const ZeVector3 from(-500, 100, z), to(500, 100, z);
    ZeVector3 point, normal;
    EXPECT_EQ(objects->rayCastObjects(ZeSegment(from, to), &point, &normal, nullptr, 0), 0) << z;
    if (sNoxHavok* physics = sNoxHavok::get()) {
      EXPECT_EQ(physics->rayCastUnit(from, to, 0.0f, &point), nullptr) << z;
    }
  }
}

TEST_F(MountedGunAction, TheRideEndsAtOnceWithoutAGun) {
  auto* ride = start<cEm10ActAtkGunEmpRide>(mEnemy);
  mEnemy->mpWeapon = nullptr;
  ride->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(MountedGunAction, WaitingTracksByTheTargetsTimeForFiveLoops) {
  mEnemy->setParent(mGun, 0);
  auto* wait = start<cEm10ActAtkGunEmpWait>(mEnemy);
  mTarget->mTimeScale = 2.0f;
  mEnemy->mTimeScale = 0.5f;
  motion(mEnemy, 0);
  wait->move();
  const f32 step = cEm10ActAtkGunEmpWait::kWaitTurnRate * 2.0f * kFrame;
  EXPECT_NEAR(std::fabs(mGun->getAngle().y), step, 1e-5f);
  EXPECT_EQ(mEnemy->mAimRate, 0.9f);
  EXPECT_LT(mEnemy->mAimPitch, 0.0f) << "aimed 50 below the target";
  for (s32 loop = 1; loop <= 5; ++loop) {
    EXPECT_EQ(mEnemy->mbActEnd, 0) << loop;
    motion(mEnemy, 30, true);
    wait->move();
  }
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  // A target that is no player ends it.
  auto* again = start<cEm10ActAtkGunEmpWait>(mEnemy);
  mEnemy->mbActEnd = 0;
  mEnemy->mpTarget = mEnemy;
  again->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(MountedGunAction, TheBurstFiresEveryFourFramesOnlyAtBarrelSpeed) {
  mEnemy->setParent(mGun, 0);
  auto* shot = start<cEm10ActAtkGunEmpShot>(mEnemy);
  motion(mEnemy, 0);
  mGun->RotSpd = 0;
  for (s32 n = 0; n < 20; ++n) shot->move();
  EXPECT_EQ(mGun->mShots, 0) << "the barrel still spins up";
  mGun->RotSpd = mGun->RotLim;
  shot->move();
  EXPECT_EQ(mGun->mShots, 1);
  for (s32 n = 0; n < 8; ++n) shot->move();
  EXPECT_EQ(mGun->mShots, 3);
  EXPECT_EQ(shot->mShotIndex, 3u);
  const s32 offs = mGun->mTriggerOffs;
  for (s32 loop = 1; loop <= 12; ++loop) {
    motion(mEnemy, 30, true);
    shot->move();
  }
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(mGun->mTriggerOffs, offs + 1);
  shot->end();
  EXPECT_EQ(mGun->mTriggerOffs, offs + 2) << "the end releases it too";
  EXPECT_EQ(mEnemy->mbAiming, 0);
  EXPECT_TRUE(mEnemy->mFootAdjust);
}

// A player in a vehicle seen from its rear draws the gun to the vehicle's
// goal; seen from the front, the gun keeps on the player.
TEST_F(MountedGunAction, TheBurstSwingsToARearSeenVehiclesGoal) {
  mEnemy->setParent(mGun, 0);
  uEnemy* truck = mWorld.makeEnemy({0, 0, 2000}, 0.0f);  // facing +z: the gun sees its rear
  truck->mDestPos = {0, 0, 5000};
  mTarget->mPlFlag = uPlayer::kPlFlagLinked;
  const struct {
    bool mLinked;
    f32 mTruckYaw;
    bool mTowardGoal;
  } cases[] = {{false, 0.0f, false}, {true, 0.0f, true}, {true, 3.1415927f, false}};
  for (const auto& c : cases) {
    mTarget->mpLinkUnit = c.mLinked ? truck : nullptr;
    truck->setAngle({0, c.mTruckYaw, 0});
    mGun->setAngleY(0.3f);
    auto* shot = start<cEm10ActAtkGunEmpShot>(mEnemy);
    motion(mEnemy, 0);
    shot->move();
    // The goal lies straight ahead (yaw 0), the player to the side (pi/2).
    if (c.mTowardGoal)
      EXPECT_LT(mGun->getAngle().y, 0.3f) << c.mLinked << " " << c.mTruckYaw;
    else
      EXPECT_GT(mGun->getAngle().y, 0.3f) << c.mLinked << " " << c.mTruckYaw;
  }
  mTarget->mpLinkUnit = nullptr;
  mTarget->mPlFlag = 0;
}

TEST_F(MountedGunAction, ALostTargetEndsTheBurstAndOnlyTheEndReleasesTheTrigger) {
  mEnemy->setParent(mGun, 0);
  auto* shot = start<cEm10ActAtkGunEmpShot>(mEnemy);
  const s32 offs = mGun->mTriggerOffs;
  mEnemy->mpTarget = nullptr;
  shot->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(mGun->mTriggerOffs, offs);
  shot->end();
  EXPECT_EQ(mGun->mTriggerOffs, offs + 1);
}

// The gun that enemies man finds its enemy: the first of the manager's list
// inside its occupied shared zone that passes every test.
class MountedGunScan : public MountedGunAction {
protected:
  void SetUp() override {
    MountedGunAction::SetUp();
    mZone.init(2, mGun);
    mZone.setPos({0, 0, 0});
    mZone.setShapeSize(200, 0);
    mZone.mResult = cAreaHit::kResultEnemy;
    mGun->mpSharedZone = &mZone;
    mEnemy->mEmStatus = uWp2f::kEnemyMayMan;
    place(mEnemy, {0, 0, -100});
  }
  void TearDown() override {
    mGun->mpSharedZone = nullptr;
    MountedGunAction::TearDown();
  }
  cAreaHit mZone;
};

TEST_F(MountedGunScan, EveryTestMustPassForTheEnemyToTakeTheGun) {
  arm(mEnemy);
  EXPECT_TRUE(mGun->mayManGun(mEnemy));
  const struct {
    const char* mpWhat;
    void (*mpSpoil)(JournalEm10*);
  } cases[] = {
      {"no weapon link", [](JournalEm10* e) { e->mpWeapon = nullptr; }},
      {"driven elsewhere", [](JournalEm10* e) { e->mIsCtrlHere = 0; }},
      {"not alive", [](JournalEm10* e) { e->setState(cUnit::kStateKill); }},
      {"in an event action", [](JournalEm10* e) { e->mActionNo = uPawn::kEventAction; }},
      {"flag 0x400", [](JournalEm10* e) { e->mEmStatus |= 0x400; }},
      {"flag 1", [](JournalEm10* e) { e->mEmStatus |= 0x1; }},
      {"flag 0x10", [](JournalEm10* e) { e->mEmStatus |= 0x10; }},
      {"flag 8", [](JournalEm10* e) { e->mEmStatus |= 0x8; }},
      {"without status 0x40000", [](JournalEm10* e) { e->mEmStatus = 0; }},
      {"outside the zone", [](JournalEm10* e) { place(e, {0, 0, -300}); }},
  };
  for (const auto& c : cases) {
    JournalEm10* e = makeEnemy({0, 0, -100});
    arm(e);
    e->mEmStatus = uWp2f::kEnemyMayMan;
    c.mpSpoil(e);
    EXPECT_FALSE(mGun->mayManGun(e)) << c.mpWhat;
    e->setState(cUnit::kStateActive);
  }
}

TEST_F(MountedGunScan, OnlyACommonHumanoidTakesTheGun) {
  // Listed first and passing every other test, but of another kind.
  auto* other = static_cast<uEm42*>(sEnemy::get()->create(&uEm42::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(other, nullptr);
  other->setState(cUnit::kStateActive);
  place(other, {0, 0, -100});
  other->mLife = 100;
  arm(other);
  other->mEmStatus = uWp2f::kEnemyMayMan;
  sEnemy::get()->update();
  mEnemy->mEmStatus = 0;
  JournalEm10* fit = makeEnemy({0, 0, -100});
  arm(fit);
  fit->mEmStatus = uWp2f::kEnemyMayMan;
  EXPECT_FALSE(mGun->mayManGun(other));
  mGun->moveActive();
  EXPECT_EQ(mGun->getParentWork(), fit);
  EXPECT_NE(other->mpWeapon.get(), mGun);
  mGun->setParentWork(nullptr);
}

TEST_F(MountedGunScan, TheFirstFitEnemyTakesItAndARelease50BehindCoolsItTwoSeconds) {
  JournalEm10* busy = makeEnemy({0, 0, -100});
  arm(busy);  // listed before the fit one, but flagged
  busy->mEmStatus = uWp2f::kEnemyMayMan | 0x1;
  JournalEm10* fit = makeEnemy({0, 0, -100});
  arm(fit);
  fit->mEmStatus = uWp2f::kEnemyMayMan;
  mEnemy->mEmStatus = 0;
  mZone.mResult = 0;
  mGun->moveActive();
  EXPECT_NE(fit->mpWeapon.get(), mGun) << "the shared zone is not occupied";
  mZone.mResult = cAreaHit::kResultEnemy;
  mGun->mRequestByte = uWpGunEmpRide::kReqTake;
  mGun->moveActive();
  EXPECT_NE(fit->mpWeapon.get(), mGun) << "a take is pending";
  mGun->mRequestByte = 0;
  mGun->moveActive();
  EXPECT_EQ(fit->mpWeapon.get(), mGun);
  EXPECT_EQ(mGun->getParentWork(), fit);
  EXPECT_NE(busy->mpWeapon.get(), mGun);

  place(mGun, {0, 0, 0});
  mGun->setAngleY(3.14159265f / 2);
  mGun->updateLocalMatrix();
  mGun->updateWorldMatrix();
  const s32 offs = mGun->mTriggerOffs;
  mGun->releaseEnemyUser();
  EXPECT_NEAR(fit->mPos.x, -50, 1e-3f);
  EXPECT_NEAR(fit->mPos.z, 0, 1e-3f);
  EXPECT_FLOAT_EQ(fit->getAngle().y, 3.14159265f / 2);
  EXPECT_EQ(fit->mpWeapon.get(), nullptr);
  EXPECT_EQ(mGun->getParentWork(), nullptr);
  EXPECT_EQ(mGun->mTriggerOffs, offs + 1);
  EXPECT_EQ(mGun->mActions.back(), uWeapon::kActWpWait);
  EXPECT_EQ(mGun->mEnemyCoolDown, 2.0f);
  // Cooling: nobody takes it for 2 s.
  arm(fit);
  place(fit, {0, 0, -100});
  mWorld.setDeltaSec(0.5f);
  for (s32 n = 0; n < 3; ++n) {
    mGun->moveActive();
    EXPECT_NE(fit->mpWeapon.get(), mGun) << n;
  }
  mGun->moveActive();
  EXPECT_EQ(fit->mpWeapon.get(), mGun) << "the cool-down is out";
}

}  // namespace
}  // namespace em10test
