// The program's main system on the GL backend plays stage 100 from the demo
// tree, whose filter line lays a light scattering over the distance and a
// glow from the sun: the far wall turns bluer with the scattering, and
// looking up towards the sun the picture between it and the screen's
// centre brightens with the glow. Stage 601's opening starts as a blurred,
// bent peep: its picture holds less fine detail than with the blur and the
// fish eye cleared. The pictures stay in the build folder
// (art_preview/lens_*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "render/filter/uBlurFilter.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/filter/uLightScatteringFilter.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace {

class LensGl : public demogl::DemoStagePlayGl {
protected:
  void play() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
    frames(60);  // the fade-in
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }
  template <class T>
  static T* lensUnit() {
    sUnit::MoveLine* units = sUnit::get()->getLine(stagetool::kLensLine);
    for (cUnit* unit = units ? units->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->getDTI() == &T::DTI && unit->isAlive()) return static_cast<T*>(unit);
    return nullptr;
  }
  // Mean brightness (0-255) of the pixels on the segment from (ax, ay) to
  // (bx, by), 64 points, each a 5 x 5 block.
  f64 brightnessAlong(const std::vector<u8>& image, f64 ax, f64 ay, f64 bx, f64 by) const {
    f64 sum = 0;
    u32 n = 0;
    for (u32 i = 0; i < 64; ++i) {
      const f64 t = (i + 0.5) / 64.0;
      const s64 cx = s64(ax + (bx - ax) * t), cy = s64(ay + (by - ay) * t);
      for (s64 y = cy - 2; y <= cy + 2; ++y)
        for (s64 x = cx - 2; x <= cx + 2; ++x) {
          if (x < 0 || y < 0 || x >= s64(mW) || y >= s64(mH)) continue;
          const u8* c = &image[(size_t(y) * mW + size_t(x)) * 4];
          sum += (f64(c[0]) + c[1] + c[2]) / 3.0;
          ++n;
        }
    }
    return n ? sum / n : -1.0;
  }
};

// The north wall seen from the south end: its blue over its red is higher
// with the scattering than with its draw bit cleared.
TEST_F(LensGl, TheScatteringTurnsTheFarWallBluer) {
  ASSERT_NO_FATAL_FAILURE(play());
  auto* scattering = lensUnit<uLightScatteringFilter>();
  ASSERT_NE(scattering, nullptr) << "no light scattering on the filter line";
  auto* glow = lensUnit<uDirectionalGlowFilter>();
  if (glow) glow->setDraw(false);
  const ZeVector3 wall(0.0f, 200.0f, courtyard::kHalfZ - 2.0f);
  const ZeVector3 eye(0.0f, 200.0f, -courtyard::kHalfZ + 150.0f);
  const std::vector<u8> with = captureHeld(eye, wall, 10, "lens_far_wall", &mW, &mH);
  scattering->setDraw(false);
  const std::vector<u8> without = captureHeld(eye, wall, 10, "lens_far_wall_clear", &mW, &mH);
  scattering->setDraw(true);
  if (glow) glow->setDraw(true);
  f64 a[3], b[3];
  ASSERT_TRUE(demogl::meanColourAround(with, wall, 10, mW, mH, a)) << "the wall is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(without, wall, 10, mW, mH, b));
  const f64 ra = a[2] / std::max(a[0], 1.0), rb = b[2] / std::max(b[0], 1.0);
  std::cout << "far wall blue / red " << ra << " with the scattering (" << a[0] << "," << a[1] << "," << a[2]
            << "), " << rb << " without (" << b[0] << "," << b[1] << "," << b[2] << ")\n";
  EXPECT_GT(ra, rb + 0.02);
}

// Looking up towards the sun from the yard's middle: the pixels on the line
// from the sun's place towards the screen's centre are brighter with the
// glow than with its draw bit cleared.
TEST_F(LensGl, TheGlowStreamsFromTheSun) {
  ASSERT_NO_FATAL_FAILURE(play());
  auto* glow = lensUnit<uDirectionalGlowFilter>();
  ASSERT_NE(glow, nullptr) << "no directional glow on the filter line";
  const ZeVector3 eye(0.0f, 150.0f, 0.0f);
  const f32 d = 1000.0f;
  const ZeVector3 sun(eye.x + stagetool::kSunDir[0] * stagetool::kSunGlowDistance,
                      eye.y + stagetool::kSunDir[1] * stagetool::kSunGlowDistance,
                      eye.z + stagetool::kSunDir[2] * stagetool::kSunGlowDistance);
  // A little below the sun, so that the walls are in the picture too.
  const ZeVector3 target(eye.x + stagetool::kSunDir[0] * d, eye.y + stagetool::kSunDir[1] * d * 0.6f,
                         eye.z + stagetool::kSunDir[2] * d);
  const std::vector<u8> with = captureHeld(eye, target, 10, "lens_sun", &mW, &mH);
  ASSERT_FALSE(with.empty());
  u32 sx = 0, sy = 0;
  const bool onScreen = demogl::pixelOfPoint(sun, mW, mH, &sx, &sy);
  glow->setDraw(false);
  const std::vector<u8> without = captureHeld(eye, target, 10, "lens_sun_clear", &mW, &mH);
  glow->setDraw(true);
  ASSERT_TRUE(onScreen) << "the sun is off the screen";
  const f64 a = brightnessAlong(with, sx, sy, mW / 2.0, mH / 2.0);
  const f64 b = brightnessAlong(without, sx, sy, mW / 2.0, mH / 2.0);
  std::cout << "towards the sun: brightness " << a << " with the glow, " << b << " without\n";
  EXPECT_GT(a, b + 2.0);
}

// Stage 601's opening, a few frames in: the mean step between neighbouring
// pixels is lower than with the peep's blur and fish eye cleared.
TEST_F(LensGl, TheOpeningStartsAsABlurredPeep) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kNewGameStage, 1100, &mClock));
  sEventPlayer* events = sEventPlayer::get();
  const s32 row = sEventPlayer::findEventEntry(stagetool::kNewGameStage, 0);
  ASSERT_GE(row, 0);
  sNoxArea::get()->isGameArea()->setEventMode(true);
  if (events->getState() != sEventPlayer::kPlay) {
    ASSERT_TRUE(events->requestEvent(row));
  }
  framesUntil(600, [&] { return events->getState() == sEventPlayer::kPlay && events->getFrame() >= 8; });
  ASSERT_EQ(events->getState(), sEventPlayer::kPlay);
  frames(2);
  const std::vector<u8> peep = demogl::capturePresented("lens_peep", &mW, &mH);
  ASSERT_FALSE(peep.empty());
  const u32 at = events->getFrame();
  for (u32 line = 0; line < sUnit::kLineNum; ++line)
    for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
      if (unit->castTo<uBlurFilter>() || unit->castTo<uFishEyeFilter>()) unit->setDraw(false);
  frames(2);
  const std::vector<u8> clear = demogl::capturePresented("lens_peep_clear", &mW, &mH);
  ASSERT_EQ(clear.size(), peep.size());
  ASSERT_LT(at, stagetool::kOpeningPeepFrames) << "the peep was over before its picture";
  const auto detail = [&](const std::vector<u8>& image) {
    f64 sum = 0;
    for (u32 y = mH / 8; y < mH * 7 / 8; ++y)
      for (u32 x = 0; x + 1 < mW; ++x)
        for (u32 k = 0; k < 3; ++k) {
          const size_t i = (size_t(y) * mW + x) * 4 + k;
          sum += std::fabs(f64(image[i + 4]) - f64(image[i]));
        }
    return sum / (f64(mW - 1) * (mH * 3 / 4) * 3);
  };
  const f64 a = detail(peep), b = detail(clear);
  std::cout << "opening frame " << at << ": fine detail " << a << " with the peep, " << b << " without\n";
  EXPECT_LT(a, b * 0.9);
}

}  // namespace
