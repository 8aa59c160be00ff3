// Player special weapons: the pose cross-fade of 0x11E, the lock-on
// launcher 0x134 (search, lock, loss, charge, shot) and its sticking bomb,
// the motor weapon 0x115 and the beam weapon 0x121.
#include <gtest/gtest.h>

#include <memory>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "render/material/cMaterialStandard.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

using namespace shelltest;

// Adds nothing to the rig. The pose, motor, arm and beam tests run on it directly, and LockOn
// builds on it with a launcher already in a player's hands.
class Special : public ShellRig {};

TEST_F(Special, PosesCrossFadeAfterATenthOfASecondInTheOtherStance) {
  // At 0.04 s a frame the 0.1 s limit falls between the second frame (0.08) and the third (0.12),
  // so the table can name the exact frame in which the state turns.
  setFrameSec(0.04f);
  uWp1e* weapon = gameUnit<uWp1e>(0x11E, ZeVector3(0, 100, 0));
  uPlayer* player = hold(weapon, Holder::kMan);
  // Per frame: the holder tense (status bit 2 without bit 16), then the
  // state and blend after it.
  const struct {
    u32 mStatus;
    u32 mState;
    f32 mBlend;
  } frames[] = {{0x4, 0, 0},          {0x4, 0, 0},       {0x4, 1, 0},      // 0.12 s > 0.1: turns
                {0x4, 1, 0.24f},      {0x4, 1, 0.48f},   {0x4, 1, 0.72f},  {0x4, 1, 0.96f}, {0x4, 1, 1.0f},
                {0x10004, 1, 1.0f},   {0, 1, 1.0f},      {0, 0, 1.0f},     // bit 16 counts as relaxed
                {0, 0, 0.76f},        {0x4, 0, 0.76f},   {0, 0, 0.52f}};   // a short tense spell changes nothing
  // The blend moves only in frames whose stance agrees with the state: the frame that turns the
  // state leaves it alone, and later ones step it by 6 a second, 6 x 0.04 = 0.24. The fifth step
  // would reach 1.2 and is held at 1.0. On the way down the single tense frame freezes 0.76, and
  // the next relaxed one goes on to 0.52.
  for (u32 f = 0; f < sizeof(frames) / sizeof(frames[0]); ++f) {
    SCOPED_TRACE(f);
    player->mStatus = frames[f].mStatus;
    weapon->moveActive();
    EXPECT_EQ(weapon->mState, frames[f].mState);
    EXPECT_NEAR(weapon->mBlend, frames[f].mBlend, 1e-5f);
    // Motion 1 takes the blend and motion 2 the rest, so the two weights add up to 1 in each frame
    // of the table.
    EXPECT_NEAR(weapon->mMotion[1].mBlend, frames[f].mBlend, 1e-5f);
    EXPECT_NEAR(weapon->mMotion[2].mBlend, 1.0f - frames[f].mBlend, 1e-5f);
  }
}

// Fixture for the launcher: a man holds it with the scope up, and frames last half a second, which
// floats hold exactly, so checks that sit right on a time limit do not depend on rounding. The
// boss is a member by value, so it must not be left as an aim unit that something reads after the
// fixture is gone.
class LockOn : public Special {
protected:
  void SetUp() override {
    Special::SetUp();
    setFrameSec(0.5f);
    mGun = gameUnit<uWp34>(0x134, ZeVector3(0, 100, 0));
    mPlayer = hold(mGun, Holder::kMan);
    mPlayer->mbScopeView = 1;
    mBoss.setState(cUnit::kStateActive);
    mBoss.mPos = ZeVector3(0, 0, 900);
    // Three different coordinates, so that a lock point with z 7 can only have come from here and
    // not from the boss, which stands at z 900.
    mPlayer->mShotTarget = ZeVector3(5, 6, 7);
  }
  // Sets what the player's aim rests on, as unit and part together. A null unit with part -1 means
  // that nothing is aimed at. The launcher sees the change only at its next moveActive, so a call
  // to frames() has to follow before a check.
  void aimAt(uPawn* unit, s32 part) {
    mPlayer->mpAimUnit = unit;
    mPlayer->mAimPart = part;
  }
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) mGun->moveActive();
  }
  uWp34* mGun = nullptr;
  uPlayer* mPlayer = nullptr;
  uEm42 mBoss;
};

TEST_F(LockOn, LocksOnlyOnEnemy42sWeakPartThroughTheScopeAfterTwoAndAHalfSeconds) {
  uEm42Core core;
  core.setState(cUnit::kStateActive);
  uEm80 other;
  other.setState(cUnit::kStateActive);
  // The flag mNoVexLimit lifts the limit on the part, not the one on the unit: part 3 of the boss
  // locks with it, while the uEm80 stays refused even at part 11. The last case has the right unit
  // and part but no scope.
  const struct {
    uPawn* mTarget;
    s32 mPart;
    u8 mScope, mNoVexLimit;
    bool mLocks;
  } cases[] = {{&mBoss, 11, 1, 0, true},  {&core, 11, 1, 0, true},  {&mBoss, 3, 1, 0, false},
               {&mBoss, 3, 1, 1, true},   {&other, 11, 1, 0, false}, {&other, 11, 1, 1, false},
               {&mBoss, 11, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPart);
    // All the cases share one launcher. Without clearing, the lock or the search time of one case
    // would carry into the next, and the rate of 0.4 after two frames would no longer hold.
    mGun->clearLock();
    mGun->mbNoVexLimit = c.mNoVexLimit;
    mPlayer->mbScopeView = c.mScope;
    aimAt(c.mTarget, c.mPart);
    frames(2);
    EXPECT_NEAR(mGun->mLockRate, c.mLocks ? 0.4f : 0.0f, 1e-6f) << "timer 1.0 x 0.4";
    frames(3);
    EXPECT_EQ(mGun->mbLockOn, 0) << "2.5 s is not past 2.5 s";
    // Counted after five frames, so the one request added by the sixth is the sound of the lock
    // itself. That frame brings the timer to 3.0, where 3.0 x 0.4 would be 1.2, yet the rate reads
    // exactly 1.
    const u32 sounds = mSound->mSeRequestNum;
    frames(1);
    EXPECT_EQ(mGun->mbLockOn, c.mLocks ? 1 : 0);
    EXPECT_EQ(mGun->mbFire, c.mLocks ? 1 : 0);
    if (c.mLocks) {
      EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
      EXPECT_EQ(mSound->mLastSe.mRequest, 62);
      EXPECT_EQ(mGun->mLockRate, 1.0f);
      EXPECT_EQ(mGun->mLockPoint.z, 7.0f) << "the player's aim point";
    }
  }
  // Two of the aimed units are locals of this test while the player belongs to the rig, so the aim
  // is let go before they are destroyed.
  mPlayer->mpAimUnit.clear();
}

TEST_F(LockOn, ALockSurvivesASecondLostAndASearchDecaysToNothing) {
  aimAt(&mBoss, 11);
  frames(6);
  ASSERT_EQ(mGun->mLockState, 1);
  aimAt(nullptr, -1);
  frames(1);
  aimAt(&mBoss, 11);
  frames(1);
  EXPECT_EQ(mGun->mLockState, 1) << "half a second lost";
  // The lost time starts again from zero here. If the half second before the target came back
  // still counted, this frame would complete a full second and drop the lock. Unlike the lock,
  // which needs more than its 2.5 s, the loss takes effect on reaching 1.0 s.
  aimAt(nullptr, -1);
  frames(1);
  EXPECT_EQ(mGun->mLockState, 1);
  frames(1);
  EXPECT_EQ(mGun->mLockState, 0) << "a second lost drops it";
  EXPECT_EQ(mSound->mLastSe.mRequest, 63);
  EXPECT_EQ(mGun->mpLockTarget.get(), nullptr);

  // A search at 2.0 loses 0.7352941 a second without a target: gone in 2.72 s.
  aimAt(&mBoss, 11);
  frames(4);
  ASSERT_NEAR(mGun->mLockOnTimer, 2.0f, 1e-6f);
  aimAt(nullptr, -1);
  // Five frames take 2.5 x 0.7352941 = 1.838 from the 2.0, which leaves about 0.162. The next
  // frame would take 0.368, more than is left, so the timer must stop at exactly 0 and the search
  // lets its target go.
  frames(5);
  EXPECT_NEAR(mGun->mLockOnTimer, 2.0f - 2.5f * 0.7352941f, 1e-5f);
  EXPECT_EQ(mSound->mLastSe.mRequest, 61) << "the lost sound";
  frames(1);
  EXPECT_EQ(mGun->mLockOnTimer, 0.0f);
  EXPECT_EQ(mGun->mpLockTarget.get(), nullptr);

  // A target that dies takes the lock with it.
  aimAt(&mBoss, 11);
  frames(6);
  ASSERT_EQ(mGun->mLockState, 1);
  // The aim still rests on the boss, and one frame is only half of the second that a lost target
  // is granted. The lock therefore goes because of the unit's state, not because of the loss
  // timer.
  mBoss.setState(cUnit::kStateKill);
  frames(1);
  EXPECT_EQ(mGun->mbLockOn, 0);
  aimAt(nullptr, -1);
}

TEST_F(LockOn, TheShotSticksABombOnTheLockedPartAndChargesAfter) {
  EXPECT_EQ(mGun->fireBomb(), nullptr) << "no lock, no bomb";
  EXPECT_EQ(mGun->mbChargeMode, 1);
  EXPECT_EQ(mGun->Add, 1) << "a shot all the same";
  mGun->mbChargeMode = 0;
  mGun->Add = 0;  // no heat from that shot: the search runs cool
  aimAt(&mBoss, 11);
  frames(6);
  // The aim is taken away after the lock and no frame runs before the shot, so the bomb has to
  // find its unit and part from the lock and not from where the player aims now.
  aimAt(nullptr, -1);
  mGun->mPendingHit = 4;
  mGun->Add = 0;
  uWeapon* made = mGun->fireBomb();
  uWp3f* bomb = made ? made->castTo<uWp3f>() : nullptr;
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->mpFollow.get(), &mBoss);
  EXPECT_EQ(bomb->mFollowNode, 11);
  EXPECT_EQ(bomb->mPos.z, 900.0f) << "the boss has no node 11: its position";
  EXPECT_TRUE(bomb->mbThrown);
  EXPECT_EQ(bomb->mPendingHit, 4u);
  EXPECT_EQ(mGun->mbLockOn, 0);
  EXPECT_EQ(mGun->mpLockTarget.get(), nullptr);
  EXPECT_EQ(mGun->mbChargeMode, 1);
  EXPECT_EQ(mGun->Add, 1);

  // The bomb rides 1 above the boss; its arrival shows at 0.2 s, once.
  setFrameSec(0.1f);
  // A long fuse, so that the few frames of 0.1 s below stay far from its end and only the riding
  // and the arrival are seen.
  bomb->mFuseLength = 100.0f;
  bomb->mSoundResource.set(mBank);
  mBoss.mPos = ZeVector3(50, 20, 900);
  const u32 sounds = mSound->mSeRequestNum;
  effecttest::KeyLists lists;
  sNoxEffect::EffectKey arrivalKey;
  arrivalKey.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindWeapon;
  arrivalKey.mWord[sNoxEffect::EffectKey::kIdLow] = 0x3f;  // the bomb uWp3f's own list
  arrivalKey.mWord[sNoxEffect::EffectKey::kNo] = 1;
  lists.add(arrivalKey);
  bomb->moveActive();
  EXPECT_EQ(bomb->mPos.x, 50.0f);
  EXPECT_EQ(bomb->mPos.y, 21.0f);
  EXPECT_EQ(mSound->mSeRequestNum, sounds);
  EXPECT_TRUE(effecttest::listedOf(arrivalKey).empty());
  // The first frame stood at 0.1 s and was silent. These two pass 0.2 s and go on to 0.3 s, and
  // the total is still one sound and one effect, so the arrival is not repeated.
  bomb->moveActive();
  bomb->moveActive();
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 65);
  const std::vector<uNoxEffect*> arrival = effecttest::listedOf(arrivalKey);
  ASSERT_EQ(arrival.size(), 1u);
  EXPECT_EQ(arrival[0]->getMoveLine(), 20u) << "on effect line 20";
  EXPECT_EQ(arrival[0]->mPlacePos, ZeVector3(50, 0, 900)) << "on the ground under the bomb";
  EXPECT_EQ(mSound->mLastSe.mPos[1], 0.0f) << "at the bomb's x and z on the ground";
  EXPECT_EQ(bomb->mStep, 1);
  // A followed unit that dies is let go.
  mBoss.setState(cUnit::kStateKill);
  bomb->moveActive();
  EXPECT_EQ(bomb->mpFollow.get(), nullptr);
}

TEST_F(LockOn, OverheatedItChargesWithASoundEveryTwoThirdsOfASecond) {
  setFrameSec(0.2f);
  mGun->Enable = 0;  // the heat stays where the test puts it
  mGun->Now = 1;
  // The keys differ only in their last number: 8 is the charging effect and 0 the idle one. Both
  // lists have to be there before the effects are asked for.
  for (const u32 no : {0u, 8u}) addList(effecttest::keyOf(5, 0, 0x34, no));
  // Clears whatever already runs, so that the effects found below were started by the frames of
  // this test.
  mEffects->killAllEffects();
  const u32 sounds = mSound->mSeRequestNum;
  frames(1);
  EXPECT_EQ(mGun->mbChargeMode, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 66);
  ASSERT_EQ(effecttest::listedOf(effecttest::keyOf(5, 0, 0x34, 8)).size(), 1u) << "the charging effect";
  // The first frame enters the charge and plays the sound at once, and the interval counts from
  // there. Three more frames make 0.6 s, still short of two thirds of a second, and the fourth
  // makes 0.8 s.
  frames(3);  // 0.6 s
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
  frames(1);  // 0.8 s: past 0.6666667
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 2);
  mGun->Now = 0;
  // With Now back at 0 the next frame ends the charge, counts it and plays the closing sound. The
  // rate expected afterwards, 0.75, is what 0.25 leaves of 1.
  mGun->TimerNow = 0.25f;
  frames(1);
  EXPECT_EQ(mGun->mbChargeMode, 0);
  EXPECT_EQ(mGun->mChargeCount, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 67);
  const std::vector<uNoxEffect*> idle = effecttest::listedOf(effecttest::keyOf(5, 0, 0x34, 0));
  ASSERT_FALSE(idle.empty()) << "the idle effect back";
  EXPECT_EQ(idle.back()->getMoveLine(), 20u) << "in effect group 20";
  EXPECT_NEAR(mGun->mChargeRate, 0.75f, 1e-6f);
}

// ---- The motor weapon 0x115

TEST_F(Special, MotorTextureFramesWrapFrom27To0OnWholeTwentyEighths) {
  uWp15* motor = gameUnit<uWp15>(0x115, ZeVector3(0, 100, 0));
  // 0.35714287 a second: a frame's 1/28 in 0.1 s; frames of 0.05 s.
  const f32 dt = 0.05f;
  for (u32 step = 0; step < 28; ++step) {
    SCOPED_TRACE(step);
    // One request buys one frame of the texture, so it is raised again for each of the 28 steps.
    // Four calls make up a step: the first picks the frame, the second scrolls half of the 1/28,
    // the third arrives give or take rounding, and the fourth covers the case where rounding left
    // it just short.
    motor->mbTexRequest = 1;
    motor->stepTextureScroll(dt);  // state 0: the frame moves on
    const u8 frame = u8((step + 1) % 28);
    ASSERT_EQ(motor->mTexFrame, frame);
    EXPECT_EQ(motor->mTexOffset, f32(frame) * 0.035714287f);
    EXPECT_EQ(motor->mTexState, 1);
    motor->stepTextureScroll(dt);
    EXPECT_EQ(motor->mTexState, 1) << "half way";
    motor->stepTextureScroll(dt);
    motor->stepTextureScroll(dt);  // past it (rounding): set back on the offset
    EXPECT_EQ(motor->mTexState, 0);
    // Compared exactly on purpose: on arrival the scroll is set to the offset itself, so the
    // rounding of 0.35714287 x 0.05 does not add up over the 28 steps.
    EXPECT_EQ(motor->mTexScroll, motor->mTexOffset);
  }
  EXPECT_EQ(motor->mTexFrame, 0) << "27 wraps to 0";
}

TEST_F(Special, MotorTriggerMotionsAndSounds) {
  setFrameSec(0.25f);
  uWp15* motor = gameUnit<uWp15>(0x115, ZeVector3(0, 100, 0));
  motor->triggerOn();
  EXPECT_EQ(motor->bRot, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 20);
  EXPECT_EQ(motor->mMotor.mLoopSeTimer, 1.0f);
  const u32 sounds = mSound->mSeRequestNum;
  // The test writes the motion's state by hand, so the end of the start motion falls exactly
  // between the third and the fourth call. Until then onTriggerShot must neither start the running
  // state nor make a sound.
  motor->mMotion[0].mState = 0;
  for (u32 f = 0; f < 3; ++f) motor->onTriggerShot();
  EXPECT_EQ(motor->mMotor.mbRunning, 0) << "the start motion still runs";
  EXPECT_EQ(mSound->mSeRequestNum, sounds);
  motor->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
  motor->onTriggerShot();  // 1 s: the running sound, and motion 41
  EXPECT_EQ(motor->mMotor.mbRunning, 1);
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 21);
  motor->triggerOff();
  EXPECT_EQ(motor->bRot, 0);
  EXPECT_EQ(motor->mMotor.mbRunning, 0);
  EXPECT_EQ(mSound->mLastSe.mRequest, 22);
}

// Enemy 23's shotgun arm: bound to an enemy-10 holder's joints 8 and 2 and
// its own joint 21, let go by its holder; its trigger as the motor's with
// sounds 1, 2 and 3.
TEST_F(Special, ShotgunArmBindsToItsEnemyAndRunsItsMotor) {
  constexpr f32 kHalfPi = 1.5707964f;
  setFrameSec(0.25f);
  uModel::Joint joints[3];
  u8 map[256];
  for (u8& e : map) e = uModel::kNoJoint;
  const u8 numbers[3] = {1, 14, 20};
  for (u8 i = 0; i < 3; ++i) {
    // The joints are reached by number through the map: 1, 14 and 20 lead to indices 0, 1 and 2,
    // and every other number stays without a joint. So joints[0] is the back, joints[1] the tie
    // and joints[2] the grip in the checks below.
    joints[i].mNo = numbers[i];
    joints[i].mParent = uModel::kNoJoint;
    map[numbers[i]] = i;
  }
  uWp5d* arm = gameUnit<uWp5d>(0x15d, ZeVector3(0, 100, 0));
  ASSERT_NE(arm, nullptr);
  arm->mJoint = joints;
  arm->mJointNum = 3;
  arm->mpJointNoMap = map;
  uChainEx chain;
  arm->mpChainEx = &chain;
  // Run three times in this test, each time with one more condition met. Without a holder it still
  // tunes the chain but binds no joint. The holder brings the constraints, stage 505 the 100
  // settle steps, and body shape 1 the joint values.
  arm->aliveStart();
  EXPECT_EQ(joints[2].mpConstraint, nullptr) << "no enemy-10 holder";
  EXPECT_EQ(chain.mSettleSteps, 15u) << "the chain's tuning";
  auto holder = std::make_unique<uEm10>();
  arm->setParentWork(holder.get());
  info().mProgress.mStage = 505;
  arm->aliveStart();
  EXPECT_EQ(chain.mSettleSteps, 100u) << "stage 505";
  EXPECT_FALSE(chain.mbJointValues) << "the holder wears no body shape 1";
  holder->mMontageNo = 1;
  arm->aliveStart();
  ASSERT_TRUE(chain.mbJointValues);
  const f32 shaped[] = {0.74f, 0.0f, 0.0f, 1.0f, 4.0f};
  for (u32 i = 0; i < uChain::kJointValueNum; ++i) EXPECT_EQ(chain.mJointValues[i], shaped[i]) << i;
  // The chain is a local of this test and the arm belongs to the rig, so the arm gives the pointer
  // back as soon as the tuning has been read.
  arm->mpChainEx = nullptr;
  // The joints keep their constraints as a base type, and the cast does not check the real one. A
  // null pointer stays null through it, so the checks for null can follow the casts.
  const auto* back = static_cast<const ConstraintJointToJoint*>(joints[0].mpConstraint);
  const auto* tie = static_cast<const ConstraintJointToJoint*>(joints[1].mpConstraint);
  const auto* grip = static_cast<const ConstraintJointToJoint*>(joints[2].mpConstraint);
  ASSERT_NE(grip, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(grip->getModel(), holder.get());
  EXPECT_EQ(grip->mJointNo, 8);
  // A tenth of pi, that is 18 degrees, turned backwards about z.
  EXPECT_NEAR(grip->mAngOfs.z, -0.31415927f, 1e-7f);
  EXPECT_EQ(back->mJointNo, 2);
  EXPECT_NEAR(back->mAngOfs.x, kHalfPi, 1e-6f);
  EXPECT_NEAR(back->mAngOfs.y, kHalfPi, 1e-6f);
  EXPECT_EQ(tie->getModel(), arm);
  EXPECT_EQ(tie->mJointNo, 21);

  arm->triggerOn();
  EXPECT_EQ(mSound->mLastSe.mRequest, 1);
  // The start motion counts as finished from the first call here, so only the time is waited for:
  // four calls of 0.25 s make the full second.
  arm->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
  for (s32 f = 0; f < 4; ++f) arm->onTriggerShot();
  EXPECT_EQ(arm->mMotor.mbRunning, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 2);
  arm->triggerOff();
  EXPECT_EQ(mSound->mLastSe.mRequest, 3);

  // The order matters for lifetimes: the constraints go first, then the link to the holder, which
  // dies with this scope, and last the joint array and the map, which are locals too. The arm
  // outlives them and must not keep a pointer to any of them.
  arm->releaseFromHolder();
  for (const uModel::Joint& j : joints) EXPECT_EQ(j.mpConstraint, nullptr);
  arm->setParentWork(nullptr);
  arm->mJoint = nullptr;
  arm->mJointNum = 0;
  arm->mpJointNoMap = uModel::sNoJointMap;
}

TEST_F(Special, MotorHangsOnTheHandOrTheBackAndBlendsItsChainBackOverItsTime) {
  constexpr f32 kPi = 3.1415927f, kHalfPi = 1.5707964f;
  setFrameSec(0.25f);
  // Joints 1, 14 and 20 of the weapon.
  uModel::Joint joints[3];
  u8 map[256];
  for (u8& e : map) e = uModel::kNoJoint;
  const u8 numbers[3] = {uWp15::kJointBack, uWp15::kJointTie, uWp15::kJointGrip};
  for (u8 i = 0; i < 3; ++i) {
    joints[i].mNo = numbers[i];
    joints[i].mParent = uModel::kNoJoint;
    map[numbers[i]] = i;
  }
  uWp15* motor = gameUnit<uWp15>(0x115, ZeVector3(0, 100, 0));
  rChain* chainResource = new rChain;
  rChainCol* collision = new rChainCol;
  EXPECT_TRUE(motor->setResource(chainResource, 0));
  EXPECT_TRUE(motor->setResource(collision, 0));
  EXPECT_EQ(motor->mChainResource.get(), collision) << "the collision stays with the weapon until placed";
  uChainEx* chain = motor->getChainEx();
  ASSERT_NE(chain, nullptr);

  motor->mJoint = joints;
  motor->mJointNum = 3;
  motor->mpJointNoMap = map;
  uPlayer* player = hold(motor, Holder::kMan);
  const s32 hand = uWeapon::getHolderHandJoint(player);
  // The holder and the joints have to be in place before this call, because it binds the joints to
  // the player, hands the collision over to the chain and names the player as the chain's
  // collision model.
  motor->aliveStart();
  EXPECT_EQ(chain->getCollisionResource(), collision);
  EXPECT_EQ(chain->mpColModel.get(), player);
  const auto* back = static_cast<const ConstraintJointToJoint*>(joints[0].mpConstraint);
  const auto* tie = static_cast<const ConstraintJointToJoint*>(joints[1].mpConstraint);
  const auto* grip = static_cast<const ConstraintJointToJoint*>(joints[2].mpConstraint);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(tie, nullptr);
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->getModel(), player);
  EXPECT_EQ(grip->mJointNo, hand);
  EXPECT_EQ(back->getModel(), player);
  EXPECT_EQ(back->mJointNo, 2);
  EXPECT_NEAR(back->mAngOfs.x, kHalfPi, 1e-6f);
  EXPECT_NEAR(back->mAngOfs.y, kHalfPi, 1e-6f);
  EXPECT_EQ(tie->getModel(), motor);
  EXPECT_EQ(tie->mJointNo, 21);
  EXPECT_EQ(motor->mbInHand, 1);
  EXPECT_EQ(motor->mbChainReset, 1);

  // Per frame of 0.25 s: where the weapon hangs, then the blend after the step.
  motor->setParent(player, hand);
  const struct {
    s32 mParentJoint;
    f32 mBlend;
    u8 mState, mHolster;
  } frames[] = {{hand, 1.0f, 1, 0}, {hand, 0.75f, 1, 0}, {hand, 0.5f, 1, 0}, {hand, 0.25f, 1, 0},
                {hand, 0.0f, 0, 0}, {hand, 0.0f, 0, 0},  {3, 1.0f, 1, 1},     {3, 0.75f, 1, 1},
                {hand, 1.0f, 1, 0}};
  // A change of hanging place restarts the blend at 1 in that same frame, and each later frame
  // takes off 0.25, so it runs out after one second. The last row goes back to the hand while the
  // blend is still at 0.75, and it starts again from 1 instead of going on.
  for (u32 f = 0; f < sizeof(frames) / sizeof(frames[0]); ++f) {
    SCOPED_TRACE(f);
    motor->setParent(player, frames[f].mParentJoint);
    motor->moveActive();
    EXPECT_NEAR(motor->mChainBlend, frames[f].mBlend, 1e-6f);
    EXPECT_NEAR(chain->mMotionBlendRatio, frames[f].mBlend, 1e-6f);
    EXPECT_EQ(motor->mChainBlendState, frames[f].mState);
    EXPECT_EQ(motor->mbHolster, frames[f].mHolster);
    const bool holstered = frames[f].mHolster != 0;
    // The grip constraint is the same object throughout. Moving to the back only rewrites its
    // joint, offset and angle, and moving to the hand has to set all three back to zero offset and
    // the hand joint.
    EXPECT_EQ(grip->mJointNo, holstered ? 2 : hand);
    EXPECT_EQ(grip->mPosOfs.x, holstered ? -50.0f : 0.0f);
    EXPECT_EQ(grip->mPosOfs.y, holstered ? -35.0f : 0.0f);
    EXPECT_NEAR(grip->mAngOfs.z, holstered ? kPi : 0.0f, 1e-6f);
  }
  // An edited blend time of 0 ends the blend at once instead of dividing by it.
  motor->mChainHokanTime = 0.0f;
  motor->setParent(player, 3);
  // Two frames are needed: the first takes up the change of place and restarts the blend, the
  // second ends it.
  motor->moveActive();
  motor->moveActive();
  EXPECT_EQ(motor->mChainBlend, 0.0f);
  EXPECT_EQ(motor->mChainBlendState, 0);
  // Without chain blending the weight stays.
  motor->mbUseChainBlend = 0;
  motor->setParent(player, hand);
  motor->moveActive();
  EXPECT_EQ(motor->mbChainReset, 1) << "requested, not played";
  EXPECT_EQ(motor->mChainBlend, 0.0f);

  // The weapon outlives the local joints and map, so it is taken off them before the test returns.
  // The test's own hold on the two resources is released last.
  for (uModel::Joint& joint : joints) joint.mpConstraint = nullptr;
  motor->mJoint = nullptr;
  motor->mJointNum = 0;
  motor->mpJointNoMap = uModel::sNoJointMap;
  chainResource->release();
  collision->release();
}

TEST_F(Special, MotorWritesItsScrollIntoBothUOffsetsAndSoundsUnsweptHits) {
  setFrameSec(0.05f);
  uWp15* motor = gameUnit<uWp15>(0x115, ZeVector3(0, 100, 0));
  cMaterialStandard standard;
  // U and V start at different values, and the two V values differ from each other, so a write to
  // the wrong component or a copy from one offset to the other would show.
  standard.mUVScroll = ZeVector4(0.5f, 0.25f, 0, 0);
  standard.mUVScroll2 = ZeVector4(0.5f, 0.75f, 0, 0);
  cMaterial* materials[1] = {&standard};
  motor->mpMaterial = materials;
  motor->mMaterialNum = 1;
  motor->mbTexRequest = 1;
  motor->moveLast();  // frame 1
  motor->moveLast();  // scrolls 0.35714287 x 0.05
  EXPECT_EQ(motor->mTexFrame, 1);
  const f32 scroll = motor->mTexScroll;
  EXPECT_NEAR(scroll, 0.35714287f * 0.05f, 1e-7f);
  EXPECT_EQ(standard.mUVScroll.x, scroll);
  EXPECT_EQ(standard.mUVScroll2.x, scroll);
  EXPECT_EQ(standard.mUVScroll.y, 0.25f) << "V stays";
  EXPECT_EQ(standard.mUVScroll2.y, 0.75f);
  motor->mpMaterial = nullptr;
  motor->mMaterialNum = 0;

  // A recorded hit sounds 40 at its point, unless it carries 0x400000.
  DmgInfo* record = motor->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  // The flag says whether there is a hit at all: the third case has a harmless attribute but no
  // flag, and stays silent. Every case writes the whole record again, so none depends on what
  // update() left of the one before.
  const struct {
    u32 mAttr;
    bool mFlag, mSound;
  } hits[] = {{0, true, true}, {0x400000, true, false}, {0, false, false}};
  for (const auto& h : hits) {
    SCOPED_TRACE(h.mAttr);
    record->Flag = h.mFlag;
    record->Attribute1 = h.mAttr;
    record->DmgPos = ZeVector3(1, 2, 3);
    const u32 before = mSound->mSeRequestNum;
    motor->update();
    EXPECT_EQ(mSound->mSeRequestNum, before + (h.mSound ? 1 : 0));
    if (h.mSound) {
      EXPECT_EQ(mSound->mLastSe.mRequest, 40);
      EXPECT_EQ(mSound->mLastSe.mPos[1], 2.0f);
    }
  }
}

// ---- The beam weapon 0x121

TEST_F(Special, BeamReadsAtMostSixteenSpheresIntoNodePairsAndFollowsTheFarthest) {
  for (u32 no = 0; no < 8; ++no) addList(effecttest::keyOf(5, 0, 0x21, no));  // the beam's effects
  setFrameSec(0.5f);
  uWp21* beam = gameUnit<uWp21>(0x121, ZeVector3(0, 100, 0));
  uPlayer* player = hold(beam, Holder::kMan);
  player->mHitSetGroup[0] = 0x1234;
  cItem entry;
  entry.Id = 0x121;
  entry.mLevel[cItem::kLvPower] = 1;
  // The entry is lent for the length of triggerOn only. The attack power checked on the nodes
  // further down therefore has to be taken over during that call, since the pointer is null by the
  // time moveLast builds them.
  beam->mpFireEntry = &entry;
  beam->triggerOn();
  beam->mpFireEntry = nullptr;
  ASSERT_GT(beam->mFireEffect, 0);
  // 20 spheres along +z, the 16th (z 1600) the last one read.
  sNoxEffect::EffectSphere spheres[20];
  // Centre and radius both grow with the index, so sphere i can be recognised in its nodes: number
  // 15, the last one read, has z 1600 and radius 25. The four beyond it would end the beam at 2000
  // if they were read.
  for (u32 i = 0; i < 20; ++i) spheres[i] = {ZeVector3(0, 100, 100.0f * f32(i + 1)), 10.0f + f32(i)};
  mEffects->setEffectSpheres(beam->mFireEffect, spheres, 20);
  beam->moveLast();
  ASSERT_EQ(beam->mBeamNodeNum, 32u);
  EXPECT_EQ(beam->mBeamEnd.z, 1600.0f);
  const s32 row = s32(sParameter::findWeaponInfo(0x121)->mHitParamNo);
  for (u32 i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    // Sphere i owns the nodes 2i and 2i + 1. The first carries the player's group as its mask and
    // the weapon's power, the second a fixed mask of 15, no power and the attribute 0x1000000.
    // Their serials differ, so the two count as separate attacks.
    const cHit::Node* first = beam->mHit.getNode(2 * i);
    const cHit::Node* second = beam->mHit.getNode(2 * i + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getOffset(0).z, 100.0f * f32(i + 1));
    EXPECT_EQ(first->mRadius, 10.0f + f32(i));
    EXPECT_EQ(first->mAttackMask, 0x1234u);
    EXPECT_EQ(second->mAttackMask, 15u);
    EXPECT_EQ(first->getHitParamId(), row);
    EXPECT_EQ(const_cast<cHit::Node*>(first)->getAtkParam()->mHitParam.AtckPoint, s32(uWeapon::getLevelPower(0x121, 1)));
    EXPECT_EQ(const_cast<cHit::Node*>(second)->getAtkParam()->mHitParam.AtckPoint, 0);
    EXPECT_TRUE(const_cast<cHit::Node*>(second)->getAtkParam()->mHitParam.Attribute1 & 0x1000000u);
    EXPECT_NE(first->mAttackSerial, second->mAttackSerial);
  }
  // The start and hum, then the loop of player 0 at the beam's end.
  EXPECT_EQ(beam->mBeamSeState, 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 106);
  EXPECT_EQ(mSound->mLastSe.mPos[2], 1600.0f);
  // At 1.5 s the hum again and the loop restarted (past 1 s), nothing before.
  const u32 sounds = mSound->mSeRequestNum;
  // The sounds began in the frame above, so these two frames bring the time to exactly 1.0 s, and
  // the third to 1.5 s, where the hum and the loop each add one request.
  beam->moveLast();
  beam->moveLast();
  EXPECT_EQ(mSound->mSeRequestNum, sounds) << "1 s is not past 1 s";
  beam->moveLast();
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 2);
  EXPECT_EQ(mSound->mLastSe.mRequest, 106);
  // No sphere: no nodes; the effect ended: the end sound.
  mEffects->setEffectSpheres(beam->mFireEffect, spheres, 0);
  beam->triggerOff();
  beam->moveLast();
  EXPECT_EQ(beam->mBeamNodeNum, 0u);
  EXPECT_EQ(mSound->mLastSe.mRequest, 104);
  EXPECT_EQ(beam->mBeamSeState, 0);
}

TEST_F(Special, BeamChargesLyingUnderFlag64UpTo100AndShowsItsReadyEffect) {
  for (u32 no = 0; no < 8; ++no) addList(effecttest::keyOf(5, 0, 0x21, no));  // the beam's effects
  setFrameSec(0.5f);
  uWp21* beam = gameUnit<uWp21>(0x121, ZeVector3(0, 100, 0));
  beam->mbChargeMode = 1;
  for (u32 f = 0; f < 4; ++f) beam->move();
  EXPECT_EQ(beam->mChargeCount, 0) << "no charge without game flag 64";
  *info().mStage.getGameFlagWord(64) |= cStageInfo::flagMask(64);
  for (u32 f = 0; f < 4; ++f) beam->move();
  EXPECT_EQ(beam->mChargeCount, 2) << "one a second";
  // Six frames of half a second would add 3 and give 102, so the count has to stop at 100.
  beam->mChargeCount = 99;
  for (u32 f = 0; f < 6; ++f) beam->move();
  EXPECT_EQ(beam->mChargeCount, 100);
  hold(beam, Holder::kMan);
  // Set to a value other than zero, so that the check tells a timer that is cleared from one that
  // merely stands still. The charge mode and the game flag are both still on, which leaves the
  // holder as the reason.
  beam->mChargeTimer = 0.5f;
  beam->move();
  EXPECT_EQ(beam->mChargeTimer, 0.0f) << "held: no charge";

  const struct {
    s32 mAction;
    bool mReady;
  } actions[] = {{uWeapon::kActReadyBegin, true}, {uWeapon::kActReadyLoop, true}, {uWeapon::kActReadyBeginRestart, false},
                 {uWeapon::kActReadyEnd, true},   {uWeapon::kActWpWait, false}};
  // The same beam goes through the rows in order, so each one starts with the effect as the row
  // before left it: shown, kept, dropped, shown again, dropped.
  for (const auto& a : actions) {
    SCOPED_TRACE(a.mAction);
    beam->mActionNo = a.mAction;
    beam->move();
    EXPECT_EQ(beam->mReadyEffect != 0, a.mReady);
  }
}


// A steady beam keeps its node pairs from frame to frame (no hit set is made
// again), each as if new; another sphere count sets the set up afresh.
TEST_F(Special, BeamKeepsItsNodePairsWhileItsSphereCountHolds) {
  for (u32 no = 0; no < 8; ++no) addList(effecttest::keyOf(5, 0, 0x21, no));  // the beam's effects
  uWp21* beam = gameUnit<uWp21>(0x121, ZeVector3(0, 100, 0));
  uPlayer* player = hold(beam, Holder::kMan);
  player->mHitSetGroup[0] = 0x1234;
  cItem entry;
  entry.Id = 0x121;
  beam->mpFireEntry = &entry;
  beam->triggerOn();
  beam->mpFireEntry = nullptr;
  sNoxEffect::EffectSphere spheres[4];
  for (u32 i = 0; i < 4; ++i) spheres[i] = {ZeVector3(0, 100, 100.0f * f32(i + 1)), 10.0f};
  mEffects->setEffectSpheres(beam->mFireEffect, spheres, 4);
  beam->moveLast();
  ASSERT_EQ(beam->mBeamNodeNum, 8u);
  cHit::Node* first = beam->mHit.getNode(0);
  ASSERT_NE(first, nullptr);
  const u32 serial = first->mAttackSerial;
  // What the last frame's hit pass left on it.
  first->mResult = true;
  first->mEntry = true;
  first->getAtkParam()->mHitNum = 3;
  first->mFlagByte |= cHit::Node::kFlagPierce;
  // Only the place of one sphere changes and the count stays at four, so the node is kept but its
  // offset must follow from 100 to 50.
  spheres[0].mCenter.z = 50.0f;
  mEffects->setEffectSpheres(beam->mFireEffect, spheres, 4);
  beam->moveLast();
  // Stops the test if the set was made again, since the lines below read through the old pointer.
  ASSERT_EQ(beam->mHit.getNode(0), first) << "the same node";
  EXPECT_FALSE(first->mResult);
  EXPECT_FALSE(first->mEntry);
  EXPECT_EQ(first->getAtkParam()->mHitNum, 0u);
  EXPECT_EQ(first->mFlagByte & cHit::Node::kFlagPierce, 0) << "no pierce level";
  EXPECT_NE(first->mAttackSerial, serial);
  EXPECT_EQ(first->getOffset(0).z, 50.0f);
  EXPECT_TRUE(first->getAtkParam()->mHitParam.Attribute1 & 0x1000000u);
  mEffects->setEffectSpheres(beam->mFireEffect, spheres, 3);
  beam->moveLast();
  EXPECT_EQ(beam->mBeamNodeNum, 6u);
  EXPECT_EQ(beam->mHit.mNum, 6u);
}

TEST_F(Special, BeamHangsOnTheItemHandAndTheBackWhileHeldAndChargesNoMoreOncePutDown) {
  constexpr f32 kPi = 3.1415927f, kHalfPi = 1.5707964f;
  const struct {
    u8 mSex;  // 1: the second character variant
    ZeVector3 mGripPos, mGripAng;
  } cases[] = {{0, {0, 0, 0}, {0, 0, 0}}, {1, {0, -4, 0}, {kPi, kPi, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mSex));
    // Joints 1 and 20 of the weapon.
    uModel::Joint joints[2];
    u8 map[256];
    for (u8& e : map) e = uModel::kNoJoint;
    const u8 numbers[2] = {uWp21::kJointBack, uWp21::kJointGrip};
    for (u8 i = 0; i < 2; ++i) {
      joints[i].mNo = numbers[i];
      joints[i].mParent = uModel::kNoJoint;
      map[numbers[i]] = i;
    }
    uWp21* beam = gameUnit<uWp21>(0x121, ZeVector3(0, 100, 0));
    beam->mJoint = joints;
    beam->mJointNum = 2;
    beam->mpJointNoMap = map;

    // No one holds the beam yet, so the joints stay free even though they are already there. They
    // are bound by onGet, once there is a holder.
    beam->aliveStart();  // lying: the chain's tuning waits for a hand
    EXPECT_EQ(beam->mChainTune, uWp21::kChainTunePlaced);
    for (const uModel::Joint& joint : joints) EXPECT_EQ(joint.mpConstraint, nullptr);

    uPlayer* player = hold(beam, Holder::kMan);
    player->mSex = c.mSex;
    player->setAngleY(0.5f);
    beam->onGet();
    const auto* grip = static_cast<const ConstraintJointToJoint*>(joints[1].mpConstraint);
    const auto* back = static_cast<const ConstraintJointToJoint*>(joints[0].mpConstraint);
    ASSERT_NE(grip, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(grip->getModel(), player);
    EXPECT_EQ(grip->mJointNo, player->getHandJointNo());
    EXPECT_EQ(back->getModel(), player);
    EXPECT_EQ(back->mJointNo, 2);
    const auto expectNear = [](const ZeVector3& got, const ZeVector3& want) {
      EXPECT_NEAR(got.x, want.x, 1e-6f);
      EXPECT_NEAR(got.y, want.y, 1e-6f);
      EXPECT_NEAR(got.z, want.z, 1e-6f);
    };
    expectNear(grip->mPosOfs, c.mGripPos);
    // The second variant's grip sits 4 lower and is turned half round about x and y, while the
    // constraint on the back is the same for both.
    expectNear(grip->mAngOfs, c.mGripAng);
    expectNear(back->mPosOfs, ZeVector3(0, 0, 0));
    EXPECT_NEAR(back->mAngOfs.x, kHalfPi, 1e-6f);
    EXPECT_NEAR(back->mAngOfs.y, kHalfPi, 1e-6f);

    beam->mbChargeMode = 1;
    // An angle on all three axes, none equal to the holder's yaw of 0.5, so the result shows that
    // putting the beam down replaces the whole angle and does not just clear x and z.
    beam->setAngle(ZeVector3(0.3f, 0.2f, 0.1f));
    beam->onPut();
    for (const uModel::Joint& joint : joints) EXPECT_EQ(joint.mpConstraint, nullptr);
    EXPECT_EQ(beam->mbChargeMode, 0);
    EXPECT_EQ(beam->getAngle().x, 0.0f);
    EXPECT_NEAR(beam->getAngle().y, 0.5f, 1e-6f) << "the holder's yaw only";
    EXPECT_EQ(beam->getAngle().z, 0.0f);
    // The joints and the map are made anew in each turn of the loop, so this beam has to let go of
    // them before the turn ends.
    beam->mJoint = nullptr;
    beam->mJointNum = 0;
    beam->mpJointNoMap = uModel::sNoJointMap;
  }
}

}  // namespace
