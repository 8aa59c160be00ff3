// Stage 100's laser corner on the GL backend: the emitter's red beam runs
// to the mirror and bends off it onto target A (red on both legs where
// their middles project; not so on the first leg with the emitter's draw
// off), and with the mirror turned a quarter up the beam runs onto target
// B, red on that leg and none left on the leg to A. The pictures stay in
// the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageWriter.h"

namespace {

constexpr f32 kDeg = 3.1415927f / 180.0f;

class LaserPuzzleGl : public demogl::DemoStagePlayGl {
protected:
  // Of seven points from 35% to 65% along a leg at the beam's height, how
  // many show red (red at least twice green and blue, and above 60).
  u32 redAlong(const std::vector<u8>& picture, const ZeVector3& from, const ZeVector3& to, const char* name) const {
    u32 red = 0;
    for (u32 k = 0; k < 7; ++k) {
      const ZeVector3 p = from + (to - from) * (0.35f + 0.05f * f32(k));
      f64 rgb[3];
      if (!demogl::meanColourAround(picture, p, 1, mW, mH, rgb)) continue;
      const bool isRed = rgb[0] > 60.0 && rgb[0] >= 2.0 * rgb[1] && rgb[0] >= 2.0 * rgb[2];
      std::printf("%s %u: %.0f %.0f %.0f%s\n", name, k, rgb[0], rgb[1], rgb[2], isRed ? " red" : "");
      red += isRed;
    }
    return red;
  }
};

TEST_F(LaserPuzzleGl, TheBeamBendsOffTheMirrorOntoTargetAAndSwingsOntoBWhenTheMirrorIsTurned) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  uOm0946* emitter = apptest::findPlacedOfKind<uOm0946>();
  uOm092d* mirror = apptest::findPlacedOfKind<uOm092d>();
  uOm0945* targetA = apptest::findPlacedOfKind<uOm0945>();
  uOm0947* targetB = apptest::findPlacedOfKind<uOm0947>();
  ASSERT_TRUE(emitter && mirror && targetA && targetB) << "the laser corner is not placed";
  ASSERT_TRUE(framesUntil(60, [&] { return targetA->isLit(); })) << "target A never lights";

  // From the north-west, above the start's side of the corner.
  const ZeVector3 eye(mirror->mPos.x - 450.0f, 520.0f, mirror->mPos.z + 600.0f);
  const ZeVector3 at(mirror->mPos.x - 150.0f, 60.0f, mirror->mPos.z - 120.0f);
  const f32 y = emitter->mPos.y;
  const ZeVector3 source = emitter->mPos, bend(mirror->mPos.x, y, mirror->mPos.z);
  const ZeVector3 onA(targetA->mPos.x, y, targetA->mPos.z), onB(targetB->mPos.x, y, targetB->mPos.z);

  std::vector<u8> bent = captureHeld(eye, at, 30, "laser_bent", &mW, &mH);
  ASSERT_FALSE(bent.empty());
  EXPECT_GE(redAlong(bent, source, bend, "first leg"), 4u) << "no red beam from the emitter to the mirror";
  EXPECT_GE(redAlong(bent, bend, onA, "leg to A"), 4u) << "no red beam from the mirror to target A";
  EXPECT_LE(redAlong(bent, bend, onB, "leg to B"), 1u) << "red toward the dark target B";

  emitter->setDrawEnable(false);
  std::vector<u8> hidden = captureHeld(eye, at, 4, "laser_emitter_hidden", &mW, &mH);
  EXPECT_LE(redAlong(hidden, source, bend, "first leg hidden"), 1u) << "the first leg stays red with the emitter's draw off";
  emitter->setDrawEnable(true);

  // The mirror turned a quarter up, where a player's turn leaves it (the
  // flow case turns it by its prompts: held here, the player's hold moves
  // the view).
  mirror->setAngleY(135.0f * kDeg);
  ASSERT_TRUE(framesUntil(60, [&] { return targetB->isLit() && !targetA->isLit(); }))
      << "the beam does not swing onto target B";
  EXPECT_NEAR(mirror->getAngleY(), 135.0f * kDeg, 1e-4f) << "the waiting mirror does not keep its diagonal";
  player->setDraw(false);

  std::vector<u8> swung = captureHeld(eye, at, 30, "laser_swung", &mW, &mH);
  ASSERT_FALSE(swung.empty());
  EXPECT_GE(redAlong(swung, bend, onB, "swung leg to B"), 4u) << "no red beam from the mirror to target B";
  EXPECT_LE(redAlong(swung, bend, onA, "swung leg to A"), 1u) << "red left on the leg to target A";
}

}  // namespace
