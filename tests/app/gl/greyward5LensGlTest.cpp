// The program's main system on the GL backend plays stage 100 from the demo
// tree, whose filter line lays a light scattering over the distance and a
// glow from the sun: the far wall turns bluer with the scattering, and
// looking up towards the sun the picture between it and the screen's
// centre brightens with the glow. Stage 601's opening starts as a blurred,
// bent peep: its picture holds less fine detail than with the blur and the
// fish eye cleared, and the brick wall's straight top edge bends. A world
// radial-blur request posted at the hanging lamp smears the picture round
// the lamp. The pictures stay in the build folder (art_preview/lens_*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/system/sEffectVFR.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/area/sNoxArea.h"
#include "render/filter/uBlurFilter.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/filter/uLightScatteringFilter.h"
#include "render/filter/uMultiRadialBlurFilter.h"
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
  // The luminance (0-255) of a pixel.
  f64 luma(const std::vector<u8>& image, u32 x, u32 y) const {
    const u8* c = &image[(size_t(y) * mW + x) * 4];
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
  }
  // The mean step between horizontally neighbouring pixels' channels over
  // the columns [x0, x1) and rows [y0, y1).
  f64 detailIn(const std::vector<u8>& image, u32 x0, u32 x1, u32 y0, u32 y1) const {
    f64 sum = 0;
    for (u32 y = y0; y < y1; ++y)
      for (u32 x = x0; x + 1 < x1; ++x)
        for (u32 k = 0; k < 3; ++k) {
          const size_t i = (size_t(y) * mW + x) * 4 + k;
          sum += std::fabs(f64(image[i + 4]) - f64(image[i]));
        }
    return sum / (f64(x1 - x0 - 1) * (y1 - y0) * 3);
  }
  // How far a near-level dark-below edge bends between columns x0 and x1:
  // in each fourth column the row of the steepest fall in brightness going
  // down (5 columns averaged, over rows [y0, y1), to a part of a pixel),
  // a parabola fitted to those rows (twice, the second time without the
  // rows more than 4 pixels off the first), and its greatest distance from
  // its chord. A straight edge, sloping or not, gives 0.
  f64 edgeBend(const std::vector<u8>& image, u32 x0, u32 x1, u32 y0, u32 y1) const {
    std::vector<f64> xs, ys;
    for (u32 x = x0; x + 2 < x1; x += 4) {
      const auto row = [&](u32 y) {
        f64 l = 0;
        for (u32 k = x - 2; k <= x + 2; ++k) l += luma(image, k, y);
        return l / 5.0;
      };
      const auto fall = [&](u32 y) { return row(y - 2) - row(y + 2); };
      u32 best = y0;
      for (u32 y = y0; y < y1; ++y)
        if (fall(y) > fall(best)) best = y;
      const f64 a = fall(best - 1), b = fall(best), c = fall(best + 1);
      const f64 curve = a - 2 * b + c;
      xs.push_back(x);
      ys.push_back(best + (curve < 0 ? 0.5 * (a - c) / curve : 0.0));
    }
    const f64 mid = 0.5 * (x0 + x1), half = 0.5 * (x1 - x0);
    f64 k[3] = {0, 0, 0};
    std::vector<bool> keep(xs.size(), true);
    for (int pass = 0; pass < 2; ++pass) {
      // The normal equations of y = k0 + k1 u + k2 u^2, u = (x - mid) / half.
      f64 m[3][4] = {};
      for (size_t i = 0; i < xs.size(); ++i) {
        if (!keep[i]) continue;
        const f64 u = (xs[i] - mid) / half, p[3] = {1, u, u * u};
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) m[r][c] += p[r] * p[c];
          m[r][3] += p[r] * ys[i];
        }
      }
      for (int r = 0; r < 3; ++r)
        for (int q = r + 1; q < 3; ++q) {
          if (m[r][r] == 0) return -1.0;
          const f64 f = m[q][r] / m[r][r];
          for (int c = r; c < 4; ++c) m[q][c] -= f * m[r][c];
        }
      for (int r = 2; r >= 0; --r) {
        if (m[r][r] == 0) return -1.0;
        f64 v = m[r][3];
        for (int c = r + 1; c < 3; ++c) v -= m[r][c] * k[c];
        k[r] = v / m[r][r];
      }
      for (size_t i = 0; i < xs.size(); ++i) {
        const f64 u = (xs[i] - mid) / half;
        keep[i] = std::fabs(k[0] + k[1] * u + k[2] * u * u - ys[i]) <= 4.0;
      }
    }
    // The parabola's chord over u in [-1, 1] is k0 + k2 + k1 u: the
    // distance at u = 0 is |k2|.
    return std::fabs(k[2]);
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
  // (With the sky's dome lit like the scene and the glow decoding the
  // quarter copy the shift reads about 0.014 here, where it read 0.13
  // before them.)
  EXPECT_GT(ra, rb + 0.01);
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
  const f64 a = detailIn(peep, 0, mW, mH / 8, mH * 7 / 8), b = detailIn(clear, 0, mW, mH / 8, mH * 7 / 8);
  std::cout << "opening frame " << at << ": fine detail " << a << " with the peep, " << b << " without\n";
  EXPECT_LT(a, b * 0.9);
  // The brick wall's top edge, left of the centre, in the upper part of the
  // picture (a straight line in the flat picture), bends with the fish eye.
  const u32 x0 = mW / 64, x1 = mW * 55 / 100, y0 = mH / 5, y1 = mH * 36 / 100;
  const f64 bentPeep = edgeBend(peep, x0, x1, y0, y1), bentClear = edgeBend(clear, x0, x1, y0, y1);
  std::cout << "opening frame " << at << ": the wall's top edge bends " << bentPeep << " pixels with the peep, "
            << bentClear << " without\n";
  EXPECT_GT(bentPeep, 3.0);
  EXPECT_LT(bentClear, 1.5);
}

// A world radial-blur request at the hanging lamp, posted through the
// effect system each frame after it clears the last frame's (as an
// effect's radial-blur element posts it): round the lamp's screen point the
// picture holds less fine detail than without the request.
TEST_F(LensGl, APostedRadialBlurSmearsThePictureRoundTheLamp) {
  ASSERT_NO_FATAL_FAILURE(play());
  sEffectVFR* effects = sEffectVFR::get();
  ASSERT_NE(effects, nullptr);
  struct Post {
    sEffectVFR* effects;
    uMultiRadialBlurFilter::Request request;
    u32 posted;
  } post{effects, {}, 0};
  uMultiRadialBlurFilter::Request& r = post.request;
  for (int k = 0; k < 3; ++k) r.mPos[k] = stagetool::kLampPos[k];
  for (f32& c : r.mColor) c = 1.0f;
  r.mViewMask = 0xFF;
  r.mMode = uMultiRadialBlurFilter::kModeWorld;
  r.mSamples = 12;
  r.mPriority = 1;
  r.mBlurWidth = -0.3f;
  r.mFadeFar = 20000.0f;
  r.mBrightThreshold = 0.0f;  // the whole picture gathered, none of it darkened
  effects->prepareRadialBlur(0x1);
  const ZeVector3 lamp(stagetool::kLampPos[0], stagetool::kLampPos[1], stagetool::kLampPos[2]);
  const ZeVector3 eye(lamp.x + 150.0f, 200.0f, lamp.z - 600.0f);
  const std::vector<u8> without = captureHeld(eye, lamp, 10, "lens_lamp_clear", &mW, &mH);
  ASSERT_FALSE(without.empty());
  u32 lx = 0, ly = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(lamp, mW, mH, &lx, &ly)) << "the lamp is off the screen";
  mpMain->setTraceHook(
      [](void* user, const char* step, const char* system) {
        auto* p = static_cast<Post*>(user);
        if (std::strcmp(step, "beginFrame") == 0 && std::strcmp(system, "sPrim") == 0)
          p->posted += p->effects->addRadialBlurEntry(&p->request);
      },
      &post);
  const std::vector<u8> with = captureHeld(eye, lamp, 10, "lens_lamp", &mW, &mH);
  mpMain->setTraceHook(nullptr, nullptr);
  ASSERT_EQ(with.size(), without.size());
  EXPECT_GT(post.posted, 0u) << "the effect system took no request";
  // A square of half the picture's height about the lamp (the smear grows
  // with the distance from it).
  const u32 half = mH / 4;
  const u32 x0 = lx > half ? lx - half : 0, x1 = std::min(mW, lx + half);
  const u32 y0 = ly > half ? ly - half : 0, y1 = std::min(mH, ly + half);
  const f64 a = detailIn(with, x0, x1, y0, y1), b = detailIn(without, x0, x1, y0, y1);
  const auto brightness = [&](const std::vector<u8>& image) {
    f64 sum = 0;
    for (u32 y = y0; y < y1; ++y)
      for (u32 x = x0; x < x1; ++x) sum += luma(image, x, y);
    return sum / (f64(x1 - x0) * (y1 - y0));
  };
  const f64 la = brightness(with), lb = brightness(without);
  std::cout << "round the lamp (" << lx << "," << ly << "): fine detail " << a << " with the request, " << b
            << " without; brightness " << la << " with, " << lb << " without\n";
  EXPECT_LT(a, b * 0.8);
  // A smear, not a darkening: the replacing gather keeps the brightness.
  EXPECT_NEAR(la, lb, lb * 0.15);
}

}  // namespace
