// Stage 203's copy of the courtyard on the GL backend: the flag lift stands
// frozen (its red crate on the platform keeps its pixels) until game flag 64
// is raised; then the flag is consumed and the platform rides up, its crate
// leaving the place it stood for one the height of the ride above. The
// pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOm0892_Lift.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageRides.h"

namespace {

class RidesGl : public demogl::DemoStagePlayGl {
protected:
  static bool isRed(const f64 (&rgb)[3]) { return rgb[0] > 60.0 && rgb[0] >= 2.0 * rgb[1] && rgb[0] >= 2.0 * rgb[2]; }
};

TEST_F(RidesGl, TheFlagLiftRidesUpOnceItsFlagIsRaised) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kRidesStage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  uOm0892_Lift* lift = apptest::findPlacedOfKind<uOm0892_Lift>();
  ASSERT_NE(lift, nullptr) << "the flag lift is not placed";
  cNoxMainState* main = cNoxMainState::get();
  main->clearGameFlag(uOm0892_Lift::kMoveFlag);

  const ZeVector3 crateLow(lift->mPos.x, lift->mPos.y + 60.0f, lift->mPos.z);
  const ZeVector3 crateHigh = crateLow + ZeVector3(0, heldModels::kFlagLiftRise, 0);
  const ZeVector3 eye(lift->mPos.x - 200.0f, 380.0f, lift->mPos.z + 900.0f);
  const ZeVector3 at(lift->mPos.x, 200.0f, lift->mPos.z);
  std::vector<u8> before = captureHeld(eye, at, 30, "rides_lift_waiting", &mW, &mH);
  ASSERT_FALSE(before.empty());
  f64 low[3] = {}, high[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(before, crateLow, 2, mW, mH, low));
  ASSERT_TRUE(demogl::meanColourAround(before, crateHigh, 2, mW, mH, high));
  std::printf("waiting: low %.0f %.0f %.0f, high %.0f %.0f %.0f\n", low[0], low[1], low[2], high[0], high[1], high[2]);
  EXPECT_TRUE(isRed(low)) << "no crate on the platform at rest";
  EXPECT_FALSE(isRed(high));
  EXPECT_EQ(lift->mActionNo, uOm0892_Lift::kActWait);

  main->setGameFlag(uOm0892_Lift::kMoveFlag);
  ASSERT_TRUE(framesUntil(10, [&] { return lift->mActionNo == uOm0892_Lift::kActMove; })) << "the lift never moves";
  EXPECT_FALSE(main->checkGameFlag(uOm0892_Lift::kMoveFlag)) << "the flag is consumed";
  // At half speed the ride's 120 frames take 240.
  std::vector<u8> after = captureHeld(eye, at, 260, "rides_lift_up", &mW, &mH);
  ASSERT_FALSE(after.empty());
  ASSERT_TRUE(demogl::meanColourAround(after, crateLow, 2, mW, mH, low));
  ASSERT_TRUE(demogl::meanColourAround(after, crateHigh, 2, mW, mH, high));
  std::printf("up: low %.0f %.0f %.0f, high %.0f %.0f %.0f\n", low[0], low[1], low[2], high[0], high[1], high[2]);
  EXPECT_TRUE(isRed(high)) << "the crate did not ride up";
  EXPECT_FALSE(isRed(low)) << "the crate is still where it stood";
}

}  // namespace
