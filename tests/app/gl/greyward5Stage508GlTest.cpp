// Stage 508's copy of the courtyard on the GL backend: the breakable block
// stands until shots take its life, then it topples over with its rubble
// (its top's pixels leave the place it stood); the stampede barrier beside
// it, shot down while the second player stands outside its danger zone,
// falls too and tramples nobody. The pictures stay in the build folder to be
// looked at.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageS508.h"

namespace {

class Stage508Gl : public demogl::DemoStagePlayGl {};

TEST_F(Stage508Gl, TheBreakableAndTheBarrierToppleOnceShotsTakeTheirLife) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kS508Stage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
  uOm095c_Break* piece = apptest::findPlacedOfKind<uOm095c_Break>();
  ASSERT_NE(piece, nullptr) << "the breakable is not placed";
  uOm095d_Stampede* barrier = apptest::findPlacedOfKind<uOm095d_Stampede>();
  ASSERT_NE(barrier, nullptr) << "the stampede barrier is not placed";
  ASSERT_NE(barrier->getZone(0), nullptr) << "the barrier has no danger zone";
  EXPECT_EQ(piece->mActionNo, uOmS508_Break::kActWait);
  EXPECT_EQ(piece->mLife, uOmS508_Break::kLife);

  // From the west, a little above both blocks.
  const ZeVector3 eye(piece->mPos.x - 700.0f, 320.0f, piece->mPos.z - 250.0f);
  const ZeVector3 at(piece->mPos.x, 80.0f, piece->mPos.z - 250.0f);
  const f32 topY = heldModels::kLaserBlockHeight - 20.0f;
  const ZeVector3 tops[2] = {ZeVector3(piece->mPos.x, topY, piece->mPos.z),
                             ZeVector3(barrier->mPos.x, topY, barrier->mPos.z)};
  std::vector<u8> standing = captureHeld(eye, at, 20, "s508_break_standing", &mW, &mH);
  ASSERT_FALSE(standing.empty());
  f64 before[2][3] = {};
  for (u32 i = 0; i < 2; ++i) ASSERT_TRUE(demogl::meanColourAround(standing, tops[i], 2, mW, mH, before[i])) << i;

  // Shots' damage as the hit pass records it, two frames apart, on both.
  for (uOmS508_Break* shot : {static_cast<uOmS508_Break*>(piece), static_cast<uOmS508_Break*>(barrier)})
    for (s32 n = 0; n < 2; ++n) {
      DmgInfo* record = shot->mHit.getDmgInfo();
      ASSERT_NE(record, nullptr) << "a block has no damage record";
      record->Flag = true;
      record->DmgPoint = uOmS508_Break::kLife / 2;
      frames(2);
    }
  ASSERT_TRUE(framesUntil(30, [&] { return piece->mActionNo == uOmS508_Break::kActBreak; })) << "the block never breaks";
  EXPECT_EQ(piece->mLife, 0);
  ASSERT_TRUE(framesUntil(120, [&] { return piece->mbDone != 0; })) << "the break never ends";
  ASSERT_TRUE(framesUntil(120, [&] { return barrier->mActionNo == uOmS508_Break::kActEnd; })) << "the barrier never falls";
  EXPECT_FALSE(barrier->testPlayerBit(1)) << "the second player stood outside the danger zone";
  for (s32 slot = 0; slot < 2; ++slot) {
    const uPlayer* p = sPlayer::get()->getPlayer(slot);
    EXPECT_TRUE(!p || !p->isDownOrDead()) << "player " << slot;
  }

  std::vector<u8> broken = captureHeld(eye, at, 10, "s508_break_broken", &mW, &mH);
  ASSERT_FALSE(broken.empty());
  for (u32 i = 0; i < 2; ++i) {
    f64 after[3] = {};
    ASSERT_TRUE(demogl::meanColourAround(broken, tops[i], 2, mW, mH, after));
    EXPECT_GT(std::fabs(after[0] - before[i][0]) + std::fabs(after[1] - before[i][1]) +
                  std::fabs(after[2] - before[i][2]),
              60.0)
        << (i == 0 ? "the block's" : "the barrier's") << " top is still where it stood";
  }
}

}  // namespace
