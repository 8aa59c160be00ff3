// Stage 100's goods lift and free-standing ladder on the GL backend: the
// lift's ride motion raises its cage (the lift's pixels, those that change
// when it is hidden, sit higher in the picture as the cage goes up the
// tower), and the ladder stood up rises from the paving against the loft.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmLadder.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace {

using LiftGl = demogl::DemoStagePlayGl;

TEST_F(LiftGl, TheLiftsCageRisesUpItsTowerAndTheLadderStandsUp) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(90);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot : {0, 1})
    if (uPlayer* player = sPlayer::get()->getPlayer(slot)) player->setDraw(false);
  uOm08b1* lift = apptest::findPlacedOfKind<uOm08b1>();
  uOm002a* ladder = apptest::findPlacedOfKind<uOm002a>();
  ASSERT_TRUE(lift && ladder) << "the lift or the ladder is not placed";

  // The lift from before its gate, the tower's whole height in the picture.
  const ZeVector3 eye(lift->mPos.x - 200.0f, 450.0f, lift->mPos.z + 1300.0f), at(lift->mPos.x, 450.0f, lift->mPos.z);
  size_t downCount = 0, upCount = 0;
  const f64 down = meanRowOf(lift, eye, at, "lift_down", &downCount);
  ASSERT_GT(downCount, 1000u) << "the lift is not in the picture";
  lift->setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
  frames(stagetool::kLiftRideFrames);
  const f64 up = meanRowOf(lift, eye, at, "lift_up", &upCount);
  std::printf("lift: mean row %.1f down (%zu pixels), %.1f up (%zu) of %u\n", down, downCount, up, upCount, mH);
  EXPECT_LT(up, down - f64(mH) * 0.05) << "the cage does not rise in the picture";

  // The ladder from above and north of it (the lorry west of it hides the
  // paving behind it from the west), the loft behind.
  const ZeVector3 side(ladder->mPos.x + 50.0f, 700.0f, ladder->mPos.z + 600.0f),
      sideAt(ladder->mPos.x, 100.0f, ladder->mPos.z - 50.0f);
  size_t lyingCount = 0, standingCount = 0;
  const f64 lying = meanRowOf(ladder, side, sideAt, "ladder_lying", &lyingCount);
  ASSERT_GT(lyingCount, 100u) << "the ladder is not in the picture";
  ladder->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
  frames(4);
  const f64 standing = meanRowOf(ladder, side, sideAt, "ladder_standing", &standingCount);
  std::printf("ladder: mean row %.1f lying (%zu pixels), %.1f standing (%zu) of %u\n", lying, lyingCount, standing,
              standingCount, mH);
  EXPECT_LT(standing, lying - f64(mH) * 0.05) << "the ladder does not stand up in the picture";
  EXPECT_GT(standingCount, lyingCount) << "standing, the ladder shows more of itself";
}

}  // namespace
