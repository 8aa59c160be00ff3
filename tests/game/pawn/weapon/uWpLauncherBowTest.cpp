// The launcher's round part by the holder's hand and the bow's creak.
#include <gtest/gtest.h>

#include <memory>

#include "game/pawn/weapon/uWp.h"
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

}  // namespace
