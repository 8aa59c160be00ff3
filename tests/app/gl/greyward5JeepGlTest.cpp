// Stage 109's copy of the courtyard on the GL backend: the jeep hangs on its
// path model, and once the stage's start has run its opening scene and the
// route it drives round the yard: its pixels move between two pictures a
// third of a second apart. The pictures stay in
// the build folder to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageJeep.h"

namespace {

// The message the jeep's prompts other than the second zone's carry.
constexpr s32 kJeepPromptMessage = 67;

class JeepGl : public demogl::DemoStagePlayGl {};

TEST_F(JeepGl, TheJeepDrivesItsRouteRoundTheYard) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kJeepStage, 1100, &mClock));
  frames(30);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uOmJeep* jeep = apptest::findPlacedOfKind<uOm1304>();
  ASSERT_NE(jeep, nullptr) << "the jeep is not placed";
  ASSERT_EQ(jeep->mOffRoute, 0) << "stage 109 runs its route";
  ASSERT_NE(jeep->getRail(0), nullptr) << "no path model";
  // The gunners' cameras let go, so that player 0's is held: from above
  // and south of where the jeep is, held still (and settled there first).
  mBeforeHeldFrame = [&] {
    for (s32 n = 0; n < 2; ++n)
      if (uWpGunEmpJeep* gun = jeep->getGun(n)) gun->takeCameraBack();
  };
  // A look at the jeep close by while it waits (not checked; for the eye).
  {
    ZeVector3 parked;
    jeep->copyPos(&parked);
    u32 cw = 0, ch = 0;
    captureHeld(parked + ZeVector3(380.0f, 260.0f, 300.0f), parked + ZeVector3(0, 90.0f, 0), 20, "jeep_close", &cw, &ch);
  }
  // The stage's start runs the opening scene, then the route.
  ASSERT_TRUE(framesUntil(600, [&] { return jeep->mActionNo == uOmJeep::kActRouteStart; }))
      << "the stage never starts the route; action " << jeep->mActionNo;
  frames(1);
  ZeVector3 start;
  jeep->copyPos(&start);
  const ZeVector3 eye(start.x, 1400.0f, start.z + 1300.0f), at(start.x, 0.0f, start.z);
  ASSERT_TRUE(holdView(eye, at, 40));
  u32 w = 0, h = 0;
  std::vector<u8> first = captureHeld(eye, at, 2, "jeep_route_0", &w, &h);
  ASSERT_FALSE(first.empty());
  const ZeVector3 ahead = jeep->getTargetPos();
  ZeVector3 p0;
  jeep->copyPos(&p0);
  // A third of a second on, before the first button zone's scene.
  std::vector<u8> second = captureHeld(eye, at, 20, "jeep_route_1", &w, &h);
  ASSERT_EQ(second.size(), first.size());
  ZeVector3 p1;
  jeep->copyPos(&p1);
  std::printf("jeep %.0f %.0f %.0f -> %.0f %.0f %.0f, speed %.1f, aim %.0f %.0f\n", p0.x, p0.y, p0.z, p1.x, p1.y,
              p1.z, jeep->mSpeed, ahead.x, ahead.z);
  EXPECT_GT(jeep->mSpeed, 0.0f) << "the jeep stands";
  EXPECT_GT((p1 - p0).length(), 50.0f) << "the jeep did not drive";
  u32 changed = 0;
  for (size_t i = 0; i + 2 < first.size(); i += 3)
    if (std::abs(s32(first[i]) - s32(second[i])) + std::abs(s32(first[i + 1]) - s32(second[i + 1])) +
            std::abs(s32(first[i + 2]) - s32(second[i + 2])) > 60)
      ++changed;
  std::printf("pixels changed: %u of %zu\n", changed, first.size() / 3);
  // (The held view drifts a little while the players ride the guns: the
  // whole yard's pixels are not a still background here.)
  EXPECT_GT(changed, 500u) << "the jeep's pixels did not move";
  EXPECT_GT((ahead - p0).length(), 100.0f) << "the aim point leads the jeep by path model 2's head start";

  // Driving on, joint 0 enters the first button zone: the prompt's art
  // shows in player 0's view (held from behind the jeep) while its window
  // is open; hidden, those pixels go. Nobody here presses: the missed
  // result, then the route's next segment with the progress raised.
  ASSERT_TRUE(framesUntil(600, [&] { return jeep->mActionNo == uOmJeep::kActBtn6; })) << "no prompt at zone 0";
  sActionButton* buttons = sActionButton::get();
  ASSERT_NE(buttons, nullptr);
  ZeVector3 here;
  jeep->copyPos(&here);
  const ZeVector3 behind(here.x + 500.0f, 500.0f, here.z + 700.0f), onIt(here.x, 100.0f, here.z);
  std::vector<u8> shown = captureHeld(behind, onIt, 20, "jeep_prompt", &w, &h);
  buttons->setHide(true, kJeepPromptMessage);
  std::vector<u8> hidden = captureHeld(behind, onIt, 2, "jeep_prompt_hidden", &w, &h);
  buttons->setHide(false, kJeepPromptMessage);
  ASSERT_EQ(shown.size(), hidden.size());
  ASSERT_FALSE(shown.empty());
  // The art stands in the view's lower left, away from the jeep in the
  // middle (which drives on between the pictures).
  ASSERT_GT(w * h, 0u);
  const size_t step = shown.size() / (size_t(w) * h);
  ASSERT_GE(step, 3u);
  u32 art = 0;
  for (u32 y = h * 2 / 3; y < h; ++y)
    for (u32 x = 0; x < w / 3; ++x) {
      const size_t i = (size_t(y) * w + x) * step;
      if (std::abs(s32(shown[i]) - s32(hidden[i])) + std::abs(s32(shown[i + 1]) - s32(hidden[i + 1])) +
              std::abs(s32(shown[i + 2]) - s32(hidden[i + 2])) > 90)
        ++art;
    }
  std::printf("prompt pixels: %u\n", art);
  EXPECT_GT(art, 200u) << "the prompt's art does not show";
  EXPECT_EQ(jeep->mActionNo, uOmJeep::kActBtn6) << "the prompt was over before its pictures";
  ASSERT_TRUE(framesUntil(400, [&] { return jeep->mActionNo == uOmJeep::kActRoute1; })) << "action " << jeep->mActionNo;
  EXPECT_GE(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 3410);
}

}  // namespace
