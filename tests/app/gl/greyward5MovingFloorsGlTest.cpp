// Stage 304's copy of the courtyard on the GL backend: its three pieces of
// living wall tissue stand side by side, their flesh flowing (a piece's
// pixels change from a first picture to one 20 or 45 frames later: two
// intervals, since a flow of a whole repeat would bring a piece back to its
// picture) and pulsing out of step (neighbours of one kind
// start at different frames). The pictures stay in the build
// folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOmS304_Organism.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageWallTissue.h"

namespace {

class WallTissueGl : public demogl::DemoStagePlayGl {
protected:
  // The three pieces in set order; null where one is missing.
  static std::vector<uOmS304_Organism*> pieces() {
    std::vector<uOmS304_Organism*> out(3, nullptr);
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (auto* piece = objects->getWork(n) ? objects->getWork(n)->castTo<uOmS304_Organism>() : nullptr)
        for (u32 k = 0; k < 3; ++k)
          if (piece->mSetNo == stagetool::kTissueSetNo[k]) out[k] = piece;
    return out;
  }
  // The largest colour difference of two pictures over small squares every
  // 10 across a piece's sheet at two heights (the picture runs along it, so
  // a chevron's edge passes one of them).
  f64 flowAcross(const std::vector<u8>& a, const std::vector<u8>& b, const uOmS304_Organism& piece) const {
    f64 most = -1.0;
    for (const f32 y : {110.0f, 170.0f})
      for (s32 k = -10; k <= 10; ++k) {
        const ZeVector3 p(piece.mPos.x + 10.0f * f32(k), y, piece.mPos.z);
        f64 ca[3], cb[3];
        if (!demogl::meanColourAround(a, p, 1, mW, mH, ca) || !demogl::meanColourAround(b, p, 1, mW, mH, cb)) continue;
        most = std::fmax(most, std::fabs(ca[0] - cb[0]) + std::fabs(ca[1] - cb[1]) + std::fabs(ca[2] - cb[2]));
      }
    return most;
  }
};

TEST_F(WallTissueGl, StageThreeHundredFoursTissueFlowsAndPulsesOutOfStep) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kTissueStage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
  hideRains();
  const std::vector<uOmS304_Organism*> tissue = pieces();
  ASSERT_TRUE(tissue[0] && tissue[1] && tissue[2]) << "the tissue is not placed";
  EXPECT_NE(tissue[0]->mMotion[0].mFrame, tissue[1]->mMotion[0].mFrame) << "neighbours in step";

  // From the south, before the middle piece.
  const ZeVector3 middle = tissue[1]->mPos;
  const ZeVector3 eye(middle.x, 200.0f, middle.z - 700.0f), at(middle.x, 140.0f, middle.z);
  // The held camera settles before the first picture.
  const std::vector<u8> first = captureHeld(eye, at, 40, "tissue_first", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const std::vector<u8> mid = captureHeld(eye, at, 20, "tissue_mid", &mW, &mH);
  ASSERT_FALSE(mid.empty());
  const std::vector<u8> later = captureHeld(eye, at, 25, "tissue_later", &mW, &mH);
  ASSERT_FALSE(later.empty());
  for (u32 k = 0; k < 3; ++k) {
    const f64 flowed = std::fmax(flowAcross(first, mid, *tissue[k]), flowAcross(first, later, *tissue[k]));
    std::printf("piece %u: flowed %.0f\n", k, flowed);
    EXPECT_GT(flowed, 60.0) << "piece " << k << "'s flesh stands still";
  }
}

}  // namespace
