// The launcher's round part by the holder's hand and the bow's creak.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/pawn/weapon/uWp.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

using namespace weapontest;

class LauncherBow : public WeaponRig {};

TEST_F(LauncherBow, SwapLauncherShowsItsRoundInTheHandItIsHeldIn) {
  // 0x10D swaps parts 3 (launcher) and 4 (off hand).
  const struct {
    bool mHeld;
    u8 mHand;
    u32 mShown;
  } cases[] = {{true, 1, 4}, {true, 0, 3}, {false, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mHand);
    uWp0d launcher;
    launcher.setState(cUnit::kStateActive);
    launcher.setAllPartsDisp(false);
    if (c.mHeld) hold(&launcher, Holder::kLeft)->mHandType = c.mHand;
    launcher.moveActive();
    EXPECT_EQ(launcher.mShownPart, c.mShown);
    EXPECT_TRUE(launcher.getPartDisp(c.mShown));
    EXPECT_FALSE(launcher.getPartDisp(c.mShown == 3 ? 4 : 3));
    launcher.setParentWork(nullptr);
  }
}

TEST_F(LauncherBow, Launcher35LyingShowsItsNormalPart) {
  uWp35 launcher;
  launcher.setState(cUnit::kStateActive);
  launcher.mbPartSwap = 0;  // no swap step: only the lying rule moves the part
  launcher.mShownPart = 4;
  launcher.setPartDisp(true, 4);
  launcher.moveActive();
  EXPECT_EQ(launcher.mShownPart, 3u);
  EXPECT_TRUE(launcher.getPartDisp(3));
  EXPECT_FALSE(launcher.getPartDisp(4));
}

TEST_F(LauncherBow, BowCreaksOnEachNewHolderMotionButTheHeldDraw) {
  uWp0f bow;
  bow.setState(cUnit::kStateActive);
  uPlayer* player = hold(&bow, Holder::kMan);
  // Holder motion per frame, and whether the creak sounds.
  const struct {
    u16 mMotion;
    bool mCreak;
  } frames[] = {{100, true}, {100, false}, {1306, false}, {100, false}, {101, true}, {1306, false}, {100, true}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.mMotion);
    player->mMotion[0].mMotionNo = f.mMotion;
    const u32 before = mSound->mSeRequestNum;
    bow.moveActive();
    EXPECT_EQ(mSound->mSeRequestNum, before + (f.mCreak ? 1u : 0u));
    if (f.mCreak) {
      EXPECT_EQ(mSound->mLastSe.mRequest, 11);
      EXPECT_EQ(mSound->mLastSe.mpOwner, player);
    }
  }
  bow.setParentWork(nullptr);
}

TEST(LauncherDrift, AlongTheFlightByTheYawBetweenCarrierAndRound) {
  // A carrier moving 30 in a frame of 0.5 s (60 a second); the round flies along +Z.
  const ZeVector3 z(0, 0, 1);
  const struct {
    ZeVector3 mMoved;
    f32 mDt;
    f32 mSpeed;  // along +Z
  } cases[] = {{{0, 0, 30}, 0.5f, 60.0f},           {{30, 0, 0}, 0.5f, 0.0f},  // a quarter: cos 0
               {{0, 30, 0}, 0.5f, 0.0f},            // straight up: yaw 0, but |d| / dt all along
               {{0, 0, -30}, 0.5f, 0.0f},           // backwards
               {{0, 0, 0}, 0.5f, 0.0f},             // standing still
               {{0, 0, 30}, 0.0f, 0.0f},            // a zero frame time: no division
               {{-21.213203f, 0, 21.213203f}, 0.5f, 42.426407f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mMoved.x);
    const ZeVector3 v = uWpLauncher::getCarrierDrift(c.mMoved, z, c.mDt);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    if (c.mMoved.y != 0.0f) {
      EXPECT_NEAR(v.z, 60.0f, 1e-3f);
      continue;
    }
    EXPECT_NEAR(v.z, c.mSpeed, 1e-3f);
  }
}

class LauncherFire : public shelltest::ShellRig {};

TEST_F(LauncherFire, TheRoundIsPoweredByAnUnlimitedLevelAndDriftsWithItsCarrier) {
  setFrameSec(0.5f);
  for (u8 bullets : {13, 14}) {
    SCOPED_TRACE(bullets);
    uWp0d launcher;
    launcher.setState(cUnit::kStateActive);
    uPlayer* player = hold(&launcher, Holder::kMan);
    // Without a skeleton the round keeps its placed rotation: its nose along -X.
    player->mPosBeforeMotion = ZeVector3(0, 0, 0);
    player->mPos = ZeVector3(-30, 0, 0);
    cItem entry;
    entry.Id = 0x10D;
    entry.mLevel[cItem::kLvBulletMax] = bullets;
    uWeapon* made = launcher.fireRound(&entry);
    uWpShell* round = made ? made->castTo<uWpShell>() : nullptr;
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->getItemId(), 0x144u);
    EXPECT_EQ(round->mPowered, bullets > 13 ? 1 : 0);
    EXPECT_NEAR(round->mCarrierVel.x, -60.0f, 1e-3f);
    launcher.setParentWork(nullptr);
  }
}

TEST_F(LauncherFire, TheLoadedRoundPartLeavesUnlessTheLevelIsUnlimited) {
  const struct {
    bool m35;
    u8 mBullets;
    bool mShown;
  } cases[] = {{false, 13, false}, {false, 14, true}, {true, 14, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m35);
    std::unique_ptr<uWpLauncher> launcher(c.m35 ? static_cast<uWpLauncher*>(new uWp35) : new uWp0d);
    launcher->setState(cUnit::kStateActive);
    launcher->setPartDisp(true, uWpLauncher::kLoadedRoundPart);
    cItem entry;
    entry.Id = c.m35 ? 0x135 : 0x10D;
    entry.mLevel[cItem::kLvBulletMax] = c.mBullets;
    launcher->fire(&entry, ZeVector3(0, 0, 0), ZeVector3(0, 0, -100));
    EXPECT_EQ(launcher->getPartDisp(uWpLauncher::kLoadedRoundPart), c.mShown);
  }
}

// ---- The bow's shot

class BowFire : public shelltest::ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    mBow.setState(cUnit::kStateActive);
    mBow.mPos = ZeVector3(0, 100, 0);
    // Turned 0.3 about +Y: joint 8 (no skeleton: the bow's own matrix) has
    // X axis (cos 0.3, 0, -sin 0.3).
    mBow.mQuat = ZeQuaternion{0, std::sin(0.15f), 0, std::cos(0.15f)};
    mBow.updateLocalMatrix();
    mBow.updateWorldMatrix();
    mEntry.Id = 0x10F;
    mBow.mSoundResource.set(mBank);
  }
  void TearDown() override {
    mBow.setParentWork(nullptr);
    mBow.mSoundResource.set(nullptr);
    ShellRig::TearDown();
  }
  uWpShell* loose() {
    uWeapon* made = mBow.fireArrow(&mEntry);
    return made ? made->castTo<uWpShell>() : nullptr;
  }
  static ZeVector3 rowOf(uCoord* unit, int r) {
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    return ZeVector3(unit->mWorldMat.m[r].x, unit->mWorldMat.m[r].y, unit->mWorldMat.m[r].z);
  }
  uWp0f mBow;
  cItem mEntry;
};

TEST_F(BowFire, TheArrowLeavesJoint8BehindItsNockAlongTheTurnedZAndDrifts) {
  setFrameSec(0.5f);
  uPlayer* player = hold(&mBow, Holder::kMan);
  player->mPosBeforeMotion = ZeVector3(0, 0, 0);
  player->mPos = ZeVector3(10, 0, -20);
  mBow.mPendingHit = 5;
  uWpShell* arrow = loose();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->getItemId(), 0x145u);
  const f32 c = std::cos(0.3f), s = std::sin(0.3f);
  EXPECT_NEAR(arrow->mPos.x, -72.0f * c, 1e-3f);
  EXPECT_NEAR(arrow->mPos.y, 100.0f, 1e-3f);
  EXPECT_NEAR(arrow->mPos.z, 72.0f * s, 1e-3f);
  // Turned -pi/2 about its Y, joint 8's Z is its former -X.
  const ZeVector3 z = rowOf(arrow, 2);
  EXPECT_NEAR(z.x, -c, 1e-4f);
  EXPECT_NEAR(z.y, 0.0f, 1e-4f);
  EXPECT_NEAR(z.z, s, 1e-4f);
  EXPECT_EQ(arrow->getParentWork(), &mBow);
  EXPECT_EQ(arrow->getParent(), nullptr);
  EXPECT_EQ(arrow->mPendingHit, 5u);
  EXPECT_EQ(mBow.mPendingHit, 0u);
  // The holder moved (10, 0, -20) in a frame of 0.5 s.
  EXPECT_NEAR(arrow->mCarrierVel.x, 20.0f, 1e-4f);
  EXPECT_NEAR(arrow->mCarrierVel.z, -40.0f, 1e-4f);
  EXPECT_EQ(mBow.Add, 1) << "the shot's effects ran";

  // Standing still, or in a zero frame time: no drift.
  for (f32 dt : {0.5f, 0.0f}) {
    SCOPED_TRACE(dt);
    setFrameSec(dt);
    player->mPos = dt > 0.0f ? ZeVector3(0, 0, 0) : ZeVector3(10, 0, 0);
    uWpShell* still = loose();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->mCarrierVel.length(), 0.0f);
  }
}

TEST_F(BowFire, MouseAimTurnsTheArrowAtMostTwentyDegreesOffThePad) {
  sNoxPad pad;
  uPlayer* player = hold(&mBow, Holder::kMan);
  const f32 limit = 0.34906587f;
  // The flight runs along (-cos 0.3, 0, sin 0.3): yaw -pi/2 - 0.3 ... as atan2.
  const f32 yaw0 = std::atan2(-std::cos(0.3f), std::sin(0.3f));
  const ZeVector3 ahead(-std::cos(0.3f) * 100, 0, std::sin(0.3f) * 100);
  const struct {
    u8 mInput;
    ZeVector3 mTarget;  // off joint 8
    f32 mPitch, mYaw;   // of the flight after the aim
  } cases[] = {
      {sNoxPad::kInputKeyboardMouse, ahead + ZeVector3(0, 1000, 0), limit, yaw0},  // steeply up: pitch clamps
      {sNoxPad::kInputKeyboardMouse, {-std::cos(0.3f + 0.1f) * 500, 0, std::sin(0.3f + 0.1f) * 500}, 0.0f,
       yaw0 + 0.1f},                                                         // a small turn is taken whole
      {sNoxPad::kInputKeyboardMouse, {0, 0, -1000}, 0.0f, yaw0 - limit},     // far round: yaw clamps
      {sNoxPad::kInputPad, ahead + ZeVector3(0, 1000, 0), 0.0f, yaw0},       // the pad: no aim
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mInput);
    pad.mInputKind = c.mInput;
    player->mShotTarget = ZeVector3(0, 100, 0) + c.mTarget;
    uWpShell* arrow = loose();
    ASSERT_NE(arrow, nullptr);
    const ZeVector3 z = rowOf(arrow, 2);
    EXPECT_NEAR(std::atan2(z.y, std::sqrt(z.x * z.x + z.z * z.z)), c.mPitch, 1e-4f);
    EXPECT_NEAR(std::atan2(z.x, z.z), c.mYaw, 1e-4f);
    EXPECT_NEAR(z.length(), 1.0f, 1e-4f);
  }
}

TEST_F(BowFire, NothingForAnEntryThatIsNoWeaponAndSoundsOnceByHolder) {
  hold(&mBow, Holder::kMan);
  cItem herb;
  herb.Id = 0x201;
  EXPECT_EQ(mBow.fireArrow(&herb), nullptr);
  EXPECT_EQ(mBow.fireArrow(nullptr), nullptr);
  EXPECT_EQ(mBow.Add, 0);
  // The bow's row is a firearm row: its loosing sounds once, through the shot.
  const u32 before = mSound->mSeRequestNum;
  ASSERT_NE(loose(), nullptr);
  EXPECT_EQ(mSound->mSeRequestNum, before + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 1);
  mBow.mbBulletEmpty = 1;
  ASSERT_NE(loose(), nullptr);
  EXPECT_EQ(mSound->mSeRequestNum, before + 3);
  EXPECT_EQ(mSound->mLastSe.mRequest, 27);
}

TEST_F(BowFire, StringFollowsPlayerJoint15AndArrowPartsFollowTheDangerState) {
  // A one-joint skeleton: joint 10, the string.
  uModel::Joint string;
  string.mNo = uWp0f::kJointString;
  string.mParent = uModel::kNoJoint;
  u8 map[256];
  for (u8& e : map) e = uModel::kNoJoint;
  map[uWp0f::kJointString] = 0;
  mBow.mJoint = &string;
  mBow.mJointNum = 1;
  mBow.mpJointNoMap = map;
  uPlayer* player = hold(&mBow, Holder::kMan);
  mBow.aliveStart();
  EXPECT_EQ(string.mpConstraint, &mBow.mConstraint.mConstraint);
  EXPECT_EQ(mBow.mConstraint.mConstraint.getModel(), player);
  EXPECT_EQ(mBow.mConstraint.mConstraint.mJointNo, 15);

  mBow.setParent(player, uWeapon::getHolderHandJoint(player));
  const struct {
    u8 mDanger;
    s32 mAction;
    u32 mStatus;
    bool mShown;
  } cases[] = {{0, 0, 0x40, true}, {1, 9, 0, false}, {1, 10, 0, true}, {1, 10, 0x40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAction);
    player->mDangerByte = c.mDanger;
    player->mActionNo = c.mAction;
    player->mStatus = c.mStatus;
    mBow.setPartDisp(!c.mShown, uWp0f::kPartArrowA);
    mBow.setPartDisp(!c.mShown, uWp0f::kPartArrowB);
    mBow.moveActive();
    EXPECT_EQ(mBow.getPartDisp(uWp0f::kPartArrowA), c.mShown);
    EXPECT_EQ(mBow.getPartDisp(uWp0f::kPartArrowB), c.mShown);
  }
  // Off the hand joint the parts are left alone.
  mBow.setParent(player, 3);
  player->mDangerByte = 1;
  player->mActionNo = 0;
  mBow.setPartDisp(true, uWp0f::kPartArrowA);
  mBow.moveActive();
  EXPECT_TRUE(mBow.getPartDisp(uWp0f::kPartArrowA));

  mBow.setParent(nullptr, -1);
  mBow.mConstraint.reset();
  EXPECT_EQ(string.mpConstraint, nullptr);
  mBow.mJoint = nullptr;
  mBow.mJointNum = 0;
  mBow.mpJointNoMap = uModel::sNoJointMap;
}

}  // namespace
