// The weapon's active step: the barrel (gate, spin, joint rotation against
// Eigen, sounds), the overheat meter, the muzzle effect's end, and the fire
// request of the third pass.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>

#include "game/view/sound/sNoxSound.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

namespace {

using namespace weapontest;

// Fixture that calls the weapon's active step directly, with the frame time and the weapon's
// fields set by the test. Speed, heat and sound timers carry over from one run to the next, so the
// expectations within a test build on each other and their order matters.
class WeaponActive : public WeaponRig {
protected:
  // One active step after `frames` - 1 others, with the frame time set.
  void run(uWeapon* weapon, s32 frames) {
    for (s32 i = 0; i < frames; ++i) weapon->moveActive();
  }
  // Gives the gun a barrel by naming the joint that turns. Without a joint number the speed gate
  // is simply open.
  uWeapon* barrelGun() {
    uWeapon* weapon = make(0x12F);
    weapon->JointNo = weaponBuild::kBarrelJoint;
    return weapon;
  }
};

TEST_F(WeaponActive, TheGateOpensAtOnceWithoutABarrel) {
  uWeapon* weapon = make(0x101);
  EXPECT_TRUE(weapon->isBarrelAtSpeed());
  // Setting the joint alone closes the gate, because the barrel is still at rest.
  weapon->JointNo = weaponBuild::kBarrelJoint;
  EXPECT_FALSE(weapon->isBarrelAtSpeed());
}

// At 0.1 a step, a rate of 40 adds 4: four steps reach 16 and the fifth reaches the limit of 20.
// Slowing at 10 takes 1 a step, so 19 steps leave some speed and the twentieth reaches 0.
TEST_F(WeaponActive, SpinUpAndDownByTheRates) {
  setFrameSec(0.1f);
  uWeapon* weapon = barrelGun();
  weapon->RotAdd = 40.0f;
  weapon->triggerOn();
  run(weapon, 4);
  EXPECT_FALSE(weapon->isBarrelAtSpeed());
  run(weapon, 1);  // half a time unit at 40: the top speed 20
  EXPECT_TRUE(weapon->isBarrelAtSpeed());
  EXPECT_EQ(weapon->RotSpd, weapon->RotLim);
  EXPECT_FLOAT_EQ(weapon->getBarrelSpinRatio(), 1.0f);
  weapon->triggerOff();
  run(weapon, 19);
  EXPECT_GT(weapon->RotSpd, 0.0f);
  run(weapon, 1);  // two time units at 10
  EXPECT_EQ(weapon->RotSpd, 0.0f);
  EXPECT_EQ(weapon->getBarrelSpinRatio(), 0.0f);
  // With a limit of 0 the ratio has to come out as 0 instead of dividing by it.
  weapon->RotLim = 0.0f;
  EXPECT_EQ(weapon->getBarrelSpinRatio(), 0.0f);
}

TEST_F(WeaponActive, BarrelJointTurnsAsEigenAboutEachAxis) {
  setFrameSec(1.0f / 30.0f);
  u32 seed = 5150;
  for (u8 axis = 0; axis < 3; ++axis) {
    for (int n = 0; n < 8; ++n) {
      // A fixed seed and unsigned wrap-around give the same angles on every run.
      seed = seed * 1664525u + 1013904223u;
      // The upper 24 bits fit an f32 exactly and, over 2^24, give a value from 0 up to but not
      // including 1. The angle therefore lies between -6 and 6, nearly a full turn either way.
      const f32 angle = f32(seed >> 8) / f32(1u << 24) * 12.0f - 6.0f;
      SCOPED_TRACE(testing::Message() << "axis " << int(axis) << " angle " << angle);
      uWeapon* weapon = barrelGun();
      weapon->mBarrelAxis = axis;
      weapon->RotAng = angle;
      // No speed and no slowing, so that the step only writes the given angle to the joint.
      weapon->RotSpd = 0.0f;
      weapon->RotSub = 0.0f;
      run(weapon, 1);
      const Eigen::Vector3f axes[3] = {Eigen::Vector3f::UnitX(), Eigen::Vector3f::UnitY(), Eigen::Vector3f::UnitZ()};
      // The angle is read back after the step, so the expected turn follows the value the weapon
      // now holds.
      const Eigen::Quaternionf want(Eigen::AngleAxisf(weapon->RotAng, axes[axis]));
      const uModel::Joint* joint = weapon->getJoint(weaponBuild::kBarrelJoint);
      ASSERT_NE(joint, nullptr);
      const ZeQuaternion& q = joint->mQuat;
      // A quaternion and its negative are the same rotation. Angles 6 and 6 - 2pi, for example,
      // give opposite signs, so a negative dot product flips the expected one before the parts are
      // compared.
      const f32 sign = q.x * want.x() + q.y * want.y() + q.z * want.z() + q.w * want.w() < 0.0f ? -1.0f : 1.0f;
      EXPECT_NEAR(q.x, sign * want.x(), 1e-5f);
      EXPECT_NEAR(q.y, sign * want.y(), 1e-5f);
      EXPECT_NEAR(q.z, sign * want.z(), 1e-5f);
      EXPECT_NEAR(q.w, sign * want.w(), 1e-5f);
      // The joint keeps its place on the weapon.
      EXPECT_EQ(joint->mTrans, ZeVector3(0, 0, 10.0f));
    }
  }
}

// With steps of 0.25 and a period of 0.5, the start sound comes on step 1 and the first loop sound
// on step 4. The next three steps bring one more loop sound, and the release brings the stop
// sound.
TEST_F(WeaponActive, BarrelSoundsStartLoopAndStopFromTheLastSet) {
  setFrameSec(0.25f);
  const struct {
    s32 mControlKind;  // -1: an enemy holds it
    bool mAlt;
  } holders[] = {{0, false}, {2, false}, {1, true}, {-1, true}};
  for (const auto& h : holders) {
    SCOPED_TRACE(h.mControlKind);
    uWeapon* weapon = barrelGun();
    // Each slot gets its own number, so a request tells which one was used: 100 to 102 are start,
    // loop and stop of one set, 103 to 105 those of the alternate set.
    for (u32 i = 0; i < uWeapon::kBarrelSoundNum; ++i) weapon->mBarrelSe[i] = 100 + i;
    weapon->mBarrelLoopPeriod = 0.5f;
    weapon->mBarrelSeOption = 9;
    // For -1 the weapon stays without a parent, and it takes the alternate set just as control
    // kind 1 does.
    if (h.mControlKind >= 0) hold(weapon, Holder::kMan, h.mControlKind);
    const u32 set = h.mAlt ? 103 : 100;
    // The request counter runs on over all holders, so each pass counts from its own starting
    // value.
    const u32 before = mSound->mSeRequestNum;
    weapon->triggerOn();
    run(weapon, 1);
    EXPECT_EQ(mSound->mLastSe.mRequest, s32(set));
    EXPECT_EQ(mSound->mLastSe.mpOwner, weapon);
    EXPECT_EQ(mSound->mLastSe.mpResource, weapon->mSoundResource.get());
    run(weapon, 2);  // the timer reaches the period
    EXPECT_EQ(mSound->mSeRequestNum, before + 1);
    run(weapon, 1);
    EXPECT_EQ(mSound->mLastSe.mRequest, s32(set + 1));
    EXPECT_EQ(mSound->mSeRequestNum, before + 2);
    run(weapon, 3);  // one loop sound per period
    EXPECT_EQ(mSound->mSeRequestNum, before + 3);
    weapon->triggerOff();
    run(weapon, 1);
    EXPECT_EQ(mSound->mLastSe.mRequest, s32(set + 2));
    EXPECT_EQ(weapon->mBarrelSeState, 0);
  }
}

TEST_F(WeaponActive, TheStopSoundFollowsTheSetOfTheLastSound) {
  uWeapon* weapon = barrelGun();
  for (u32 i = 0; i < uWeapon::kBarrelSoundNum; ++i) weapon->mBarrelSe[i] = 100 + i;
  weapon->triggerOn();
  run(weapon, 1);  // an enemy's hands: the alternate start
  EXPECT_EQ(mSound->mLastSe.mRequest, 103);
  // The new holder would choose the set from 100, whose stop is 102. The stop must still be 105,
  // to match the start already heard.
  hold(weapon, Holder::kMan, 0);  // a local player takes it over while it spins
  weapon->triggerOff();
  run(weapon, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 105);
}

TEST_F(WeaponActive, SilentBarrelSoundsPlayNothing) {
  // The sound numbers stay as the weapon was made with them; spinning up and stopping then make no
  // request.
  uWeapon* weapon = barrelGun();
  weapon->triggerOn();
  run(weapon, 3);
  weapon->triggerOff();
  run(weapon, 1);
  EXPECT_EQ(mSound->mSeRequestNum, 0u);
}

TEST_F(WeaponActive, HeatColumnsByHolder) {
  live().mProgress.mDifficulty = 3;  // levels up to 10
  // This call also creates the game area, which the loop below uses through mGame directly.
  area().initRankPoints();
  const struct {
    u32 mId;
    s32 mControlKind;  // -1: no holder
    s32 mLevel;
    u8 mColumn;
    bool mAddKept;
  } cases[] = {
      {0x101, 0, 6, 0, true},  {0x101, 0, 7, 1, true},   {0x101, 0, 9, 1, true},  {0x101, 0, 10, 2, true},
      {0x101, 1, 10, 0, true}, {0x12D, 1, 10, 0, false}, {0x12E, 2, 0, 0, false}, {0x101, -1, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << std::dec << " kind " << c.mControlKind << " level "
                                    << c.mLevel);
    uWeapon* weapon = make(c.mId);
    weapon->Enable = 1;
    // Column 1 is set first: the case without a holder must keep it, while control kind 1 must
    // bring it to 0 even at level 10.
    weapon->mHeatColumn = 1;
    // The same time in all columns, so the heat gained does not depend on the column chosen. Where
    // the shot's heat is dropped, the meter stays at 0.
    weapon->TimerUp[0] = weapon->TimerUp[1] = weapon->TimerUp[2] = 10.0f;
    if (c.mControlKind >= 0) hold(weapon, Holder::kMan, c.mControlKind);
    mGame->setPlayerLevel(0, c.mLevel);
    weapon->Add = 1;
    run(weapon, 1);
    EXPECT_EQ(weapon->mHeatColumn, c.mColumn);
    EXPECT_EQ(weapon->TimerNow > 0.0f, c.mAddKept);
  }
}

TEST_F(WeaponActive, OverheatHoldsUntilCoolAgain) {
  setFrameSec(0.5f);
  uWeapon* weapon = make(0x101);
  weapon->Enable = 1;
  weapon->mHeatColumn = 1;
  // A heating time of 0 fills the meter to 1 in a single step.
  weapon->TimerUp[1] = 0.0f;  // one shot overheats
  weapon->TimerDownOvh[1] = 2.0f;
  weapon->TimerDownNml[1] = 1.0f;
  weapon->Add = 1;
  run(weapon, 1);
  EXPECT_EQ(weapon->TimerNow, 1.0f);
  EXPECT_EQ(weapon->Now, 1);
  EXPECT_EQ(weapon->Add, 0);  // cleared every frame
  // Cooling is the frame time over the column's time: 0.5 / 2 = 0.25. Three steps leave 0.25 with
  // the overheat flag still set; only the step that reaches 0 clears it.
  run(weapon, 3);  // the overheat rate: 0.25 a frame
  EXPECT_FLOAT_EQ(weapon->TimerNow, 0.25f);
  EXPECT_EQ(weapon->Now, 1);
  run(weapon, 1);
  EXPECT_EQ(weapon->TimerNow, 0.0f);
  EXPECT_EQ(weapon->Now, 0);

  // Now a shot adds 0.5 / 2 = 0.25. The next step would take off 0.5, and the meter stops at 0
  // instead of going below.
  weapon->TimerUp[1] = 2.0f;
  weapon->Add = 1;
  run(weapon, 1);
  EXPECT_FLOAT_EQ(weapon->TimerNow, 0.25f);
  run(weapon, 1);  // no shot this frame: the normal rate, 0.5 a frame
  EXPECT_EQ(weapon->TimerNow, 0.0f);
  weapon->TimerDownNml[1] = 0.0f;
  weapon->Add = 1;
  run(weapon, 1);
  run(weapon, 1);  // a zero time cools at once
  EXPECT_EQ(weapon->TimerNow, 0.0f);
}

TEST_F(WeaponActive, TheMuzzleEffectEndsUnlessShownInReadyOrFire) {
  const struct {
    s32 mAction;
    bool mDrawn;
    bool mEnds;
  } cases[] = {{uWeapon::kActReadyLoop, true, false}, {uWeapon::kActFire, true, false},
               {uWeapon::kActFire, false, true},      {uWeapon::kActReadyBegin, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAction);
    addList(coreKey(1));
    uWeapon* weapon = make(0x101);
    weapon->mMuzzleEffect = mEffects->spawnOnUnit(coreKey(1), weapon, -1, ZeVector3(0, 0, 0), 4, sNoxEffect::SpawnParam());
    ASSERT_TRUE(listedHandle(weapon->mMuzzleEffect));
    // The number is written without starting the action, as the step is to judge by the number and
    // the draw flag alone.
    weapon->mActionNo = c.mAction;
    weapon->setDrawEnable(c.mDrawn);
    // The handle is copied first, because the step may change the weapon's own field.
    const s32 muzzle = weapon->mMuzzleEffect;
    weapon->moveActive();
    EXPECT_EQ(listedHandle(muzzle), !c.mEnds);
  }
}

TEST_F(WeaponActive, TheThirdPassClearsTheFireRequestWithOrWithoutAShot) {
  uWeapon* weapon = make(0x101);
  cItem entry;
  weapon->mbFireRequest = 1;
  weapon->mpFireEntry = &entry;
  // The request and the entry pointer must go even when nothing is fired, or the request would
  // still stand on the next pass.
  weapon->moveLast();  // no player: no shot
  EXPECT_EQ(weapon->mbFireRequest, 0);
  EXPECT_EQ(weapon->mpFireEntry, nullptr);
  hold(weapon, Holder::kMan);
  weapon->mbFireRequest = 1;
  weapon->mpFireEntry = &entry;
  // Read after the pass without a player, so the one added step belongs to the pass with a player.
  const u32 steps = mEffects->mWeaponTimerSteps;
  weapon->moveLast();
  EXPECT_EQ(weapon->mbFireRequest, 0);
  EXPECT_EQ(weapon->mpFireEntry, nullptr);
  EXPECT_EQ(mEffects->mWeaponTimerSteps, steps + 1);
}

}  // namespace
