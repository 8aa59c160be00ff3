// The impact message a peer sends for a flying projectile.
#include <gtest/gtest.h>

#include "game/net/cNetRecordItem.h"
#include "game/pawn/weapon/uWpShell.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

// What taken records do to the projectiles they name.
class ShellNetTaken : public shelltest::ShellRig {};

TEST_F(ShellNetTaken, TheImpactMessageRaisesItsBit) {
  uWpShell* s = shell(0x140);
  const u16 id = mItemManager->entryWorkId(s, 0, 0);
  ASSERT_NE(id, 0);
  // Item message 1 for a flying projectile: told to wait, its impact runs
  // here too; any other action is no impact.
  cNetRecordItemPose impact = cNetRecordItemPose::of(*s, cNetRecordItemPose::kTypeAction);
  impact.mAction = uItem::kActThrow;
  EXPECT_TRUE(impact.apply());
  EXPECT_FALSE(s->mShellStatus & uWpShell::kStatusImpact);
  impact.mAction = uItem::kActWait;
  EXPECT_TRUE(impact.apply());
  EXPECT_TRUE(s->mShellStatus & uWpShell::kStatusImpact);
  frame(s);
  EXPECT_EQ(s->getStep(), uWpShell::kStageBurnOut);
  // Once it burns out, a late message changes nothing.
  s->mShellStatus = 0;
  EXPECT_TRUE(impact.apply());
  EXPECT_EQ(s->mShellStatus, 0);
}

}  // namespace
