// Stage 100's winch yard on the GL backend: wound to three fifths, the crank
// raises the shutter (its pixels, those that change when it is hidden, sit
// higher in the picture), and let go the shutter falls back to where it
// stood; player 0 in the strip curtain parts its strips (the curtain's
// pixels change as they swing aside).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmEvade.h"
#include "game/object/uOmFollow.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageWriter.h"

namespace {

class CrankGl : public demogl::DemoStagePlayGl {
protected:
  std::vector<u8> look(const ZeVector3& eye, const ZeVector3& target, u32 n, const std::string& file) {
    return captureHeld(eye, target, n, file, &mW, &mH);
  }
  // The pixels that change by more than 24 when `unit` is hidden for a frame.
  std::vector<size_t> pixelsOf(uNoxModel* unit, const std::vector<u8>& shown, const ZeVector3& eye,
                               const ZeVector3& target, const std::string& file) {
    unit->setDrawEnable(false);
    const std::vector<u8> hidden = look(eye, target, 2, file);
    unit->setDrawEnable(true);
    std::vector<size_t> out;
    for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4) {
      s32 change = 0;
      for (u32 c = 0; c < 3; ++c) change += std::abs(s32(shown[i + c]) - s32(hidden[i + c]));
      if (change > 24) out.push_back(i);
    }
    return out;
  }
  // The mean picture row of those pixels (0 at the top).
  f64 meanRow(const std::vector<size_t>& pixels) const {
    f64 sum = 0;
    for (size_t i : pixels) sum += f64(i / 4 / mW);
    return pixels.empty() ? 0.0 : sum / f64(pixels.size());
  }
};

TEST_F(CrankGl, TheShutterRisesWithTheCrankAndFallsBackAndTheCurtainParts) {
  mbBootOnClock = true;
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(90);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  player->setDraw(false);
  uOm0872* crank = apptest::findPlacedOfKind<uOm0872>();
  uOm0875* shutter = apptest::findPlacedOfKind<uOm0875>();
  uOm08ad* curtain = apptest::findPlacedOfKind<uOm08ad>();
  ASSERT_TRUE(crank && shutter && curtain) << "the winch yard is not placed";

  // The shutter from the crank's side, its whole travel in the picture.
  const ZeVector3 eye(shutter->mPos.x, 350.0f, shutter->mPos.z + 700.0f), at(shutter->mPos.x, 350.0f, shutter->mPos.z);
  const std::vector<u8> down = look(eye, at, 20, "crank_shutter_down");
  const std::vector<size_t> downPixels = pixelsOf(shutter, down, eye, at, "crank_shutter_down_hidden");
  ASSERT_GT(downPixels.size(), 500u) << "the shutter is not in the picture";
  crank->setProgressPercent(60.0f);
  const std::vector<u8> up = look(eye, at, 30, "crank_shutter_up");
  const std::vector<size_t> upPixels = pixelsOf(shutter, up, eye, at, "crank_shutter_up_hidden");
  ASSERT_GT(upPixels.size(), 500u);
  crank->setProgressPercent(0.0f);
  const std::vector<u8> fallen = look(eye, at, 80, "crank_shutter_fallen");
  const std::vector<size_t> fallenPixels = pixelsOf(shutter, fallen, eye, at, "crank_shutter_fallen_hidden");
  const f64 rows[3] = {meanRow(downPixels), meanRow(upPixels), meanRow(fallenPixels)};
  std::printf("shutter: mean row %.1f down, %.1f wound to 60%%, %.1f let go (picture %u high)\n", rows[0], rows[1],
              rows[2], mH);
  EXPECT_LT(rows[1], rows[0] - f64(mH) * 0.05) << "the shutter does not rise in the picture";
  EXPECT_NEAR(rows[2], rows[0], f64(mH) * 0.04) << "the shutter does not fall back";

  // The curtain from its -z side, player 0 (unseen) walked into its middle.
  const ZeVector3 curtainEye(curtain->mPos.x, 150.0f, curtain->mPos.z - 450.0f),
      curtainAt(curtain->mPos.x, 120.0f, curtain->mPos.z);
  const std::vector<u8> hanging = look(curtainEye, curtainAt, 20, "crank_curtain_hanging");
  const std::vector<size_t> strips = pixelsOf(curtain, hanging, curtainEye, curtainAt, "crank_curtain_hidden");
  ASSERT_GT(strips.size(), 500u) << "the curtain is not in the picture";
  for (u32 i = 0; i < 20; ++i) {
    player->mPos = ZeVector3(curtain->mPos.x + 10.0f, player->mPos.y, curtain->mPos.z - 20.0f);
    holdView(curtainEye, curtainAt, 1, false);
  }
  const std::vector<u8> parted = look(curtainEye, curtainAt, 2, "crank_curtain_parted");
  size_t changed = 0;
  for (size_t i : strips) {
    s32 change = 0;
    for (u32 c = 0; c < 3; ++c) change += std::abs(s32(hanging[i + c]) - s32(parted[i + c]));
    changed += change > 24;
  }
  std::printf("curtain: %zu pixels, %zu changed as the strips part\n", strips.size(), changed);
  EXPECT_GT(changed, strips.size() / 10) << "the strips do not part";
}

}  // namespace
