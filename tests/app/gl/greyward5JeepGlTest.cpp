// Stage 109's copy of the courtyard on the GL backend: the jeep hangs on its
// path model, and once the route starts it drives round the yard: its
// pixels move between two pictures a second apart. The pictures stay in
// the build folder to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageJeep.h"

namespace {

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
  ASSERT_TRUE(jeep->requestAction(uOmJeep::kActRouteStart, 0, nullptr, -1, 0));
  frames(10);
  // From above and south of where the jeep is, held still.
  ZeVector3 start;
  jeep->copyPos(&start);
  const ZeVector3 eye(start.x, 1400.0f, start.z + 1300.0f), at(start.x, 0.0f, start.z);
  u32 w = 0, h = 0;
  std::vector<u8> first = captureHeld(eye, at, 30, "jeep_route_0", &w, &h);
  ASSERT_FALSE(first.empty());
  const ZeVector3 ahead = jeep->getTargetPos();
  ZeVector3 p0;
  jeep->copyPos(&p0);
  std::vector<u8> second = captureHeld(eye, at, 60, "jeep_route_1", &w, &h);
  ASSERT_EQ(second.size(), first.size());
  ZeVector3 p1;
  jeep->copyPos(&p1);
  std::printf("jeep %.0f %.0f %.0f -> %.0f %.0f %.0f, speed %.1f, aim %.0f %.0f\n", p0.x, p0.y, p0.z, p1.x, p1.y,
              p1.z, jeep->mSpeed, ahead.x, ahead.z);
  EXPECT_GT(jeep->mSpeed, 0.0f) << "the jeep stands";
  EXPECT_GT((p1 - p0).length(), 100.0f) << "the jeep did not drive";
  u32 changed = 0;
  for (size_t i = 0; i + 2 < first.size(); i += 3)
    if (std::abs(s32(first[i]) - s32(second[i])) + std::abs(s32(first[i + 1]) - s32(second[i + 1])) +
            std::abs(s32(first[i + 2]) - s32(second[i + 2])) > 60)
      ++changed;
  std::printf("pixels changed: %u of %zu\n", changed, first.size() / 3);
  // The camera held still: only what moves changes (the jeep, the
  // players' idling), not the whole yard.
  EXPECT_GT(changed, 500u) << "the jeep's pixels did not move";
  EXPECT_LT(changed, first.size() / 3 / 5) << "the view itself moved";
  EXPECT_GT((ahead - p0).length(), 100.0f) << "the aim point leads the jeep by path model 2's head start";

  // Driving on, joint 0 enters the first button zone: the prompt, then (no
  // player missed; the scenes have no motions here) the passed result and
  // the route's next segment with the progress raised.
  ASSERT_TRUE(framesUntil(600, [&] { return jeep->mActionNo == uOmJeep::kActBtn6; })) << "no prompt at zone 0";
  ASSERT_TRUE(framesUntil(30, [&] { return jeep->mActionNo == uOmJeep::kActRoute1; })) << "action " << jeep->mActionNo;
  EXPECT_GE(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 3410);
}

}  // namespace
