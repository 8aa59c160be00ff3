// The launcher's round part by the holder's hand and the bow's creak.
#include <gtest/gtest.h>

#include "game/pawn/weapon/uWp.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"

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

}  // namespace
