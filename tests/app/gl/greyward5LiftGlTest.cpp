// Stage 100's free-standing ladder and goods lift on the GL backend: the
// ladder stood up rises from the paving against the loft; the lift's hoist
// sparks while it is shut and its lamp glows while it stands open; leaving
// with both players aboard, its cage rises up its tower (the lift's pixels,
// those that change when it is hidden, sit higher in the picture) with the
// two riding in the view, and the ride fades to black.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace {

using LiftGl = demogl::DemoStagePlayGl;

TEST_F(LiftGl, TheLadderStandsUpAndTheLiftsCageCarriesBothPlayersUpItsTowerIntoAFade) {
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

  // The lift from before its gate, the tower's whole height in the picture.
  const ZeVector3 eye(lift->mPos.x - 200.0f, 450.0f, lift->mPos.z + 1300.0f), at(lift->mPos.x, 450.0f, lift->mPos.z);
  size_t downCount = 0, upCount = 0;
  const f64 down = meanRowOf(lift, eye, at, "lift_down", &downCount);
  ASSERT_GT(downCount, 1000u) << "the lift is not in the picture";

  // Its move effects, each against the picture with it held: shut, a
  // trickle of sparks off the hoist's ring; standing open, the amber glow of
  // the tower's lamp.
  const ZeVector3 near(lift->mPos.x - 120.0f, 420.0f, lift->mPos.z + 1000.0f), nearAt(lift->mPos.x, 260.0f, lift->mPos.z);
  const auto withAndHeld = [&](const char* file, std::vector<u8>* held) {
    const std::vector<u8> shown = captureHeld(near, nearAt, 30, file, &mW, &mH);
    uNoxEffect* effect = sNoxEffect::get()->findOwnerEffect(lift->mMoveEffect);
    if (!effect) return std::vector<u8>();
    effect->setDraw(false);
    *held = captureHeld(near, nearAt, 2, std::string(file) + "_held", &mW, &mH);
    effect->setDraw(true);
    return shown;
  };
  std::vector<u8> noSparks;
  const std::vector<u8> sparks = withAndHeld("lift_sparks", &noSparks);
  ASSERT_FALSE(sparks.empty()) << "the shut lift plays no move effect";
  u32 ringX = 0, ringY = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(demogl::pointInFrame(lift->getCageMatrix(), stagetool::kLiftSparksAt), mW, mH,
                                   &ringX, &ringY))
      << "the hoist's ring is off the picture";
  size_t sparkPixels = 0;
  for (u32 y = ringY > 40 ? ringY - 40 : 0; y < std::min(ringY + 40, mH); ++y)
    for (u32 x = ringX > 40 ? ringX - 40 : 0; x < std::min(ringX + 40, mW); ++x)
      sparkPixels += isChangedPixel(sparks, noSparks, size_t(y) * mW + x) ? 1 : 0;
  lift->setMoveEffect(stagetool::kLiftLampEffect);  // as the open wait does
  std::vector<u8> unlit;
  const std::vector<u8> lamp = withAndHeld("lift_lamp", &unlit);
  ASSERT_FALSE(lamp.empty()) << "the open lift plays no move effect";
  const ZeVector3 lampAt = demogl::pointInFrame(lift->getCageMatrix(), stagetool::kLiftLampAt);
  f64 lit[3] = {}, dark[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(lamp, lampAt, 3, mW, mH, lit)) << "the lamp is off the picture";
  ASSERT_TRUE(demogl::meanColourAround(unlit, lampAt, 3, mW, mH, dark));
  std::printf("lift: %zu spark pixels about the hoist; lamp rgb %.0f %.0f %.0f glowing, %.0f %.0f %.0f held\n",
              sparkPixels, lit[0], lit[1], lit[2], dark[0], dark[1], dark[2]);
  EXPECT_GT(sparkPixels, 3u) << "no sparks off the shut lift's hoist";
  EXPECT_GT(lit[0], dark[0] + 40.0) << "the lamp does not glow";
  EXPECT_GT(lit[0], lit[2] + 30.0) << "the glow is not amber";
  lift->setMoveEffect(stagetool::kLiftSparksEffect);

  // Its ride motion raises the cage up the tower in the picture (over half
  // its rise by then).
  lift->setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
  frames(stagetool::kLiftRideFrames / 2);
  const f64 up = meanRowOf(lift, eye, at, "lift_up", &upCount);
  std::printf("lift: mean row %.1f down (%zu pixels), %.1f up (%zu) of %u\n", down, downCount, up, upCount, mH);
  EXPECT_LT(up, down - f64(mH) * 0.05) << "the cage does not rise in the picture";

  // Both players in the cage (back at the foot), it leaves, boarding
  // everybody where they stand: its ride camera shows the two riding up
  // with it, and the ride fades to black before its end asks for the next
  // area (where the case ends).
  lift->setMotionLayer0(1, 0.0f, 0.0f, 0.0f, 4);
  frames(2);
  uPlayer* riders[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(riders[0] && riders[1]) << "a player is missing";
  for (u32 n = 0; n < 2; ++n) {
    riders[n]->mPos = lift->mPos + ZeVector3(n == 0 ? -40.0f : 40.0f, 0.0f, 0.0f);
    riders[n]->resetPosition();
    riders[n]->setDraw(true);
  }
  const f32 feet = riders[0]->mWorldMat.m[3].y;
  lift->requestAction(lift->getGoAction(), uPawn::kNetFlagLocal, nullptr, -1, 0);
  ASSERT_TRUE(framesUntil(120, [&] { return lift->mMotion[0].mMotionNo == 2; })) << "the ride motion never plays";
  frames(120);  // well before the fade (the ride's frames / 60 less 2 s in)
  for (u32 n = 0; n < 2; ++n) {
    EXPECT_EQ(static_cast<const void*>(riders[n]->getParent()), static_cast<const void*>(lift)) << "rider " << n;
    EXPECT_GT(riders[n]->mWorldMat.m[3].y, feet + 150.0f) << "rider " << n << " does not rise with the cage";
    size_t seen = 0;
    meanRowOf(riders[n], eye, at, n == 0 ? "lift_rider0" : "lift_rider1", &seen, nullptr, 2);
    std::printf("lift: rider %u, %zu pixels in the ride's view\n", n, seen);
    EXPECT_GT(seen, 500u) << "rider " << n << " is not seen riding";
  }
  ASSERT_TRUE(framesUntil(200, [] { return sTransition::get()->isFading(); })) << "the ride never fades";
  u32 w = 0, h = 0;
  const std::vector<u8> faded = captureHeld(eye, at, 56, "lift_faded", &w, &h);  // near the end of its second
  // The scene between the view's bars.
  f64 sum = 0;
  size_t n = 0;
  for (size_t row = h / 4; row < h * 3 / 4; ++row)
    for (size_t col = 0; col < w; ++col, ++n)
      for (u32 c = 0; c < 3; ++c) sum += faded[(row * w + col) * 4 + c];
  ASSERT_GT(n, 0u);
  std::printf("lift: faded to a mean of %.1f\n", sum / f64(n * 3));
  EXPECT_LT(sum / f64(n * 3), 12.0) << "the ride's end is not a black frame";
}

}  // namespace
