// Stage 508's copy of the courtyard on the GL backend: the breakable block
// stands until shots take its life, then it topples over with its rubble
// (its top's pixels leave the place it stood). The pictures stay in the
// build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageS508.h"

namespace {

class Stage508Gl : public demogl::DemoStagePlayGl {};

TEST_F(Stage508Gl, TheBreakableTopplesOnceShotsTakeItsLife) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kS508Stage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
  uOm095c_Break* piece = apptest::findPlacedOfKind<uOm095c_Break>();
  ASSERT_NE(piece, nullptr) << "the breakable is not placed";
  EXPECT_EQ(piece->mActionNo, uOmS508_Break::kActWait);
  EXPECT_EQ(piece->mLife, uOmS508_Break::kLife);

  // From the south-west, a little above the block.
  const ZeVector3 eye(piece->mPos.x - 350.0f, 260.0f, piece->mPos.z - 420.0f);
  const ZeVector3 at(piece->mPos.x, 80.0f, piece->mPos.z);
  const ZeVector3 top(piece->mPos.x, heldModels::kLaserBlockHeight - 20.0f, piece->mPos.z);
  std::vector<u8> standing = captureHeld(eye, at, 20, "s508_break_standing", &mW, &mH);
  ASSERT_FALSE(standing.empty());
  f64 before[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(standing, top, 2, mW, mH, before));

  // Shots' damage as the hit pass records it, two frames apart.
  for (s32 shot = 0; shot < 2; ++shot) {
    DmgInfo* record = piece->mHit.getDmgInfo();
    ASSERT_NE(record, nullptr) << "the block has no damage record";
    record->Flag = true;
    record->DmgPoint = uOmS508_Break::kLife / 2;
    frames(2);
  }
  ASSERT_TRUE(framesUntil(30, [&] { return piece->mActionNo == uOmS508_Break::kActBreak; })) << "the block never breaks";
  EXPECT_EQ(piece->mLife, 0);
  ASSERT_TRUE(framesUntil(120, [&] { return piece->mbDone != 0; })) << "the break never ends";

  std::vector<u8> broken = captureHeld(eye, at, 10, "s508_break_broken", &mW, &mH);
  ASSERT_FALSE(broken.empty());
  f64 after[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(broken, top, 2, mW, mH, after));
  EXPECT_GT(std::fabs(after[0] - before[0]) + std::fabs(after[1] - before[1]) + std::fabs(after[2] - before[2]), 60.0)
      << "the block's top is still where it stood";
}

}  // namespace
