// Stage 100's GPU particles, model particles, flare and rings on the GL
// backend: the ash drawn alike by the batch technique and by its emulated
// sprites in one paused frame, and carried downwind; the brazier's glowing
// coals on the paving round the bowl; the door lamp's flare, its pieces on
// the line from the lamp through the screen's centre; the goal's column of
// cyan light. Each shown alone (the other effect units hidden), against the
// same view without it; the pictures stay in build/test/art_preview/.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "effect/system/sGpuParticle.h"
#include "game/flow/stage/aStageBase.h"
#include "render/light/sLight.h"
#include "game/view/light/uFlickerLight.h"
#include "resource/uScheduler.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/effect/EffectKit.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageLamp.h"

namespace {

class GpuParticleGl : public demogl::DemoStagePlayGl {
protected:
  // Stage 100 past its fade-in, its characters not drawn, its flicker
  // lights held (they pulse over the paving the coals are counted on), and
  // every effect unit but `keep` hidden.
  void playAlone(const char* keep) {
    ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
    sLight* lights = sLight::get();
    for (u32 n = 0; lights && n < lights->getLightNum(); ++n)
      if (auto* flicker = lights->getLight(n)->castTo<uFlickerLight>()) flicker->mIntensitySpeed = 0.0f;
    demogl::DemoStageGl::hideEffectsExcept(keep);
  }
  // The stage's effect set unit of the scheduler track `name`, or null.
  static uEffectEdit* setUnit(const char* name) {
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    const s32 track = scheduler ? scheduler->findTrack(&cUnit::DTI, name) : -1;
    cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
    return unit ? unit->castTo<uEffectEdit>() : nullptr;
  }
  // Whether pixel at `i` (RGBA offset) differs between two pictures by more
  // than `by` in a channel.
  static bool differs(const std::vector<u8>& a, const std::vector<u8>& b, size_t i, s32 by = 30) {
    for (u32 k = 0; k < 3; ++k)
      if (std::abs(s32(a[i + k]) - s32(b[i + k])) > by) return true;
    return false;
  }
  // The pixels of the rectangle x0..x1, y0..y1 (clipped to the picture)
  // that `now` changes from `before` and that pass `keep`; their centroid.
  template <class Keep>
  s64 changed(const std::vector<u8>& before, const std::vector<u8>& now, s64 x0, s64 y0, s64 x1, s64 y1, Keep keep,
              f64* cx = nullptr, f64* cy = nullptr) const {
    if (now.size() != before.size() || now.size() < size_t(mW) * mH * 4) return -1;
    s64 n = 0;
    f64 sx = 0, sy = 0;
    for (s64 y = std::max<s64>(0, y0); y <= std::min<s64>(mH - 1, y1); ++y)
      for (s64 x = std::max<s64>(0, x0); x <= std::min<s64>(mW - 1, x1); ++x) {
        const size_t i = (size_t(y) * mW + size_t(x)) * 4;
        if (!differs(before, now, i) || !keep(&now[i])) continue;
        ++n, sx += f64(x), sy += f64(y);
      }
    if (cx) *cx = n ? sx / f64(n) : 0.0;
    if (cy) *cy = n ? sy / f64(n) : 0.0;
    return n;
  }
  // The pixels of the top `rows` rows that `now` changes from `before` and
  // that pass `keep`.
  template <class Keep>
  std::vector<std::pair<s32, s32>> changedPixels(const std::vector<u8>& before, const std::vector<u8>& now, u32 rows,
                                                 Keep keep) const {
    std::vector<std::pair<s32, s32>> out;
    for (u32 y = 0; y < rows && y < mH; ++y)
      for (u32 x = 0; x < mW; ++x) {
        const size_t i = (size_t(y) * mW + x) * 4;
        if (differs(before, now, i) && keep(&now[i])) out.push_back({s32(x), s32(y)});
      }
    return out;
  }
  // How a scatter of small things moved from `a` to `b` (a little, some
  // pixels): the medians of the steps from each pixel of `a` to the nearest
  // of `b` within `reach`. Things that left or joined meanwhile, matched at
  // random, pull neither way.
  static std::pair<f64, f64> medianStep(const std::vector<std::pair<s32, s32>>& a,
                                        const std::vector<std::pair<s32, s32>>& b, s32 reach) {
    std::vector<f64> xs, ys;
    for (auto [x, y] : a) {
      s64 best = s64(reach) * reach + 1;
      std::pair<s32, s32> step = {0, 0};
      for (auto [u, v] : b) {
        const s64 d = s64(u - x) * (u - x) + s64(v - y) * (v - y);
        if (d < best) best = d, step = {u - x, v - y};
      }
      if (best <= s64(reach) * reach) xs.push_back(step.first), ys.push_back(step.second);
    }
    if (xs.empty()) return {0.0, 0.0};
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    return {xs[xs.size() / 2], ys[ys.size() / 2]};
  }
  // The screen box of world points (those on the screen), grown by `grow`
  // pixels; false when none is on it.
  bool boxOf(std::initializer_list<ZeVector3> points, s64 grow, s64* x0, s64* y0, s64* x1, s64* y1) const {
    *x0 = *y0 = 1 << 30, *x1 = *y1 = -1;
    for (const ZeVector3& p : points) {
      u32 px = 0, py = 0;
      if (!demogl::pixelOfPoint(p, mW, mH, &px, &py)) continue;
      *x0 = std::min<s64>(*x0, px), *y0 = std::min<s64>(*y0, py), *x1 = std::max<s64>(*x1, px), *y1 = std::max<s64>(*y1, py);
    }
    *x0 -= grow, *y0 -= grow, *x1 += grow, *y1 += grow;
    return *x1 >= *x0;
  }
};

// A flake's colour: light and grey.
bool pale(const u8* c) { return c[0] >= 140 && std::abs(c[0] - c[2]) < 40 && std::abs(c[0] - c[1]) < 40; }

// The ash drawn by the point draw's geometry stage and, the next frame, by
// the emulated sprites two frames on: the two pictures of the sky differ
// by a mean of 6 levels at most (a flake moves a pixel or so a frame), each
// with its flakes. (With its time held, mDeltaTimeCoef 0, the unit drew no
// ash at all: no paused frame to set the paths against.) Then,
// emitting no more, the flakes drift with the breeze: over 60 frames the
// centroid of their pixels moves 15 px or more along the breeze's screen
// direction ("ash_paths.png", "ash_paths_emulated.png", "ash_drift_start.png",
// "ash_drifted.png", "ash_drift_hidden.png").
TEST_F(GpuParticleGl, TheAshDrawsAlikeOnBothPathsAndDriftsDownwind) {
  ASSERT_NO_FATAL_FAILURE(playAlone(stagetool::kStageSetUnits[3].mName));
  uEffectEdit* ash = setUnit(stagetool::kStageSetUnits[3].mName);
  ASSERT_NE(ash, nullptr);
  // (The stage's own frames start it hidden.)
  ash->setDraw(true);
  sGpuParticle* gpu = sGpuParticle::get();
  ASSERT_NE(gpu, nullptr);
  const ZeVector3 eye(0.0f, 150.0f, -1000.0f), target(0.0f, 520.0f, 0.0f);
  const std::vector<u8> onGpu = captureHeld(eye, target, 20, "ash_paths", &mW, &mH);
  gpu->mPrimEmulation = true;
  const std::vector<u8> emulated = captureHeld(eye, target, 2, "ash_paths_emulated", &mW, &mH);
  gpu->mPrimEmulation = false;
  ash->setDraw(false);
  const std::vector<u8> bare = captureHeld(eye, target, 2, "ash_paths_hidden", &mW, &mH);
  ash->setDraw(true);
  ASSERT_FALSE(onGpu.empty());
  ASSERT_EQ(onGpu.size(), emulated.size());
  const u32 sky = mH / 2;
  f64 sum = 0;
  for (size_t i = 0; i < size_t(mW) * sky * 4; i += 4)
    for (u32 k = 0; k < 3; ++k) sum += std::abs(s32(onGpu[i + k]) - s32(emulated[i + k]));
  const f64 mean = sum / (f64(mW) * sky * 3);
  const s64 gpuFlakes = changed(bare, onGpu, 0, 0, mW - 1, sky, pale);
  const s64 primFlakes = changed(bare, emulated, 0, 0, mW - 1, sky, pale);
  std::cout << "ash in two frames: " << gpuFlakes << " pale pixels on the GPU path, " << primFlakes
            << " emulated; mean difference " << mean << "\n";
  // 277-395 pale pixels over nine runs (the light ash drifts in and out
  // of the view), against 10 at most with it hidden.
  EXPECT_GE(gpuFlakes, 150);
  EXPECT_GE(primFlakes, 150);
  EXPECT_LE(mean, 6.0) << "the two paths draw different ash";

  // The drift: no flake born after the first picture. A picture every
  // third frame (a flake moves some pixels between two), 60 frames.
  ash->finish();
  std::vector<std::vector<u8>> pictures;
  for (u32 k = 0; k <= 20; ++k)
    pictures.push_back(captureHeld(eye, target, k ? 3 : 2, k == 0 ? "ash_drift_start" : k == 20 ? "ash_drifted" : "ash_drift",
                                   &mW, &mH));
  ash->setDraw(false);
  const std::vector<u8> none = captureHeld(eye, target, 2, "ash_drift_hidden", &mW, &mH);
  const std::vector<std::pair<s32, s32>> first = changedPixels(none, pictures.front(), sky, pale);
  const std::vector<std::pair<s32, s32>> last = changedPixels(none, pictures.back(), sky, pale);
  f64 sx = 0, sy = 0;
  for (u32 k = 0; k < 20; ++k) {
    const auto [x, y] = medianStep(changedPixels(none, pictures[k], sky, pale),
                                   changedPixels(none, pictures[k + 1], sky, pale), 24);
    sx += x, sy += y;
  }
  const ZeVector3 middle(0.0f, 550.0f, 0.0f);
  const ZeVector3 breeze(stagetool::kWindBaseDir[0], stagetool::kWindBaseDir[1], stagetool::kWindBaseDir[2]);
  u32 mx = 0, my = 0, wx = 0, wy = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(middle, mW, mH, &mx, &my));
  ASSERT_TRUE(demogl::pixelOfPoint(middle + breeze * 100.0f, mW, mH, &wx, &wy));
  const f64 dx = f64(wx) - f64(mx), dy = f64(wy) - f64(my), length = std::sqrt(dx * dx + dy * dy);
  ASSERT_GT(length, 1.0) << "the breeze runs along the line of sight";
  const f64 along = (sx * dx + sy * dy) / length;
  std::cout << "drifting ash: " << first.size() << " then " << last.size() << " pale pixels, moved by (" << sx << ", "
            << sy << "), " << along << " px downwind; force " << sEffect::get()->mForceVec.x << ", "
            << sEffect::get()->mForceVec.z << "\n";
  EXPECT_GE(first.size(), 150u);
  EXPECT_GE(last.size(), 100u) << "the ash is gone";
  EXPECT_GE(along, 15.0) << "the ash does not drift with the breeze";
}

// The brazier's coals, its fourth set: warm lumps round the bowl, in the air
// and on the paving, outside the flames' window above the rim ("coals.png"
// against "coals_hidden.png"). Then the door lamp's flare: with view 0
// turned so that the lamp stands up and left of the screen's centre, each
// of its four pieces adds light at its place on the line from the lamp
// through the centre ("lamp_flare.png", "lamp_flare_hidden.png"). Then the
// goal: its column adds cyan pixels over the goal marker, its glow more on
// the column's top ("goal.png", "goal_hidden.png").
TEST_F(GpuParticleGl, TheCoalsTheLampsFlareAndTheGoalsColumnShow) {
  using namespace stagetool;
  ASSERT_NO_FATAL_FAILURE(playAlone(kBrazierFxName));
  uEffectEdit* fire = setUnit(kBrazierFxName);
  ASSERT_NE(fire, nullptr);
  ASSERT_EQ(fire->mElementNum, 4u);
  const ZeVector3 bowl(kBrazierPos[0], kBrazierPos[1], kBrazierPos[2]);
  const ZeVector3 eye = bowl + ZeVector3(-150.0f, 120.0f, -420.0f), target = bowl + ZeVector3(0, 50.0f, 0);
  const std::vector<u8> shown = captureHeld(eye, target, 40, "coals", &mW, &mH);
  fire->setDraw(false);
  const std::vector<u8> hidden = captureHeld(eye, target, 2, "coals_hidden", &mW, &mH);
  fire->setDraw(true);
  s64 x0, y0, x1, y1, fx0, fy0, fx1, fy1;
  ASSERT_TRUE(boxOf({bowl + ZeVector3(-200, 0, 0), bowl + ZeVector3(200, 200, 0)}, 0, &x0, &y0, &x1, &y1));
  // The flames' (and the smoke's) window: over the bowl, from its rim up.
  ASSERT_TRUE(boxOf({bowl + ZeVector3(-45, heldModels::kBrazierRimHeight - 8.0f, 0),
                     bowl + ZeVector3(45, heldModels::kBrazierRimHeight - 8.0f, 0)},
                    4, &fx0, &fy0, &fx1, &fy1));
  fy0 = 0;
  auto warm = [](const u8* c) { return c[0] >= 170 && c[0] >= c[2] + 70; };
  const s64 all = changed(hidden, shown, x0, y0, x1, y1, warm);
  const s64 inFlames = changed(hidden, shown, fx0, fy0, fx1, fy1, warm);
  std::cout << "warm pixels round the brazier " << all << ", " << inFlames << " of them in the flames' window\n";
  EXPECT_GE(all - inFlames, 40) << "no coals outside the flames";

  // The flare.
  fire->setDraw(false);
  uEffectEdit* flare = setUnit(kLampFlareName);
  ASSERT_NE(flare, nullptr);
  EXPECT_EQ(flare->mControl & uEffectEdit::kFailMask, 0u);
  const ZeVector3 bulb(kLampBeamPos[0] + kLampHang[0], kLampBeamPos[1] + kLampHang[1] - heldModels::kLampBulbCentre,
                       kLampBeamPos[2] + kLampHang[2]);
  // Seen from the yard before the door, the lamp up and left of the
  // centre (world x runs to the screen's left here).
  const ZeVector3 lampEye = bulb + ZeVector3(100.0f, 60.0f, -380.0f), lampTarget = bulb + ZeVector3(-140.0f, -80.0f, 0);
  flare->setDraw(true);
  const std::vector<u8> flared = captureHeld(lampEye, lampTarget, 30, "lamp_flare", &mW, &mH);
  flare->setDraw(false);
  const std::vector<u8> plain = captureHeld(lampEye, lampTarget, 2, "lamp_flare_hidden", &mW, &mH);
  u32 sx = 0, sy = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(bulb, mW, mH, &sx, &sy)) << "the lamp is off the screen";
  std::cout << "the lamp at (" << sx << ", " << sy << ") in " << mW << " x " << mH << "\n";
  ASSERT_TRUE(sx < mW / 2 && sy < mH / 2) << "the lamp is not up and left of the centre";
  auto brighter = [](const u8*) { return true; };
  for (u32 j = 0; j < effectkit::kLampFlarePieces; ++j) {
    const f64 t = effectkit::kLampFlareAxis[j];
    const f64 px = f64(sx) + t * (f64(mW) - 2.0 * f64(sx)), py = f64(sy) + t * (f64(mH) - 2.0 * f64(sy));
    f64 cx = 0, cy = 0;
    const s64 n = changed(plain, flared, s64(px) - 60, s64(py) - 80, s64(px) + 60, s64(py) + 40, brighter, &cx, &cy);
    std::cout << "flare piece " << j << " at (" << px << ", " << py << "): " << n << " pixels, centroid (" << cx
              << ", " << cy << ")\n";
    EXPECT_GE(n, 60) << "piece " << j;
    // Its middle on the line through the centre (the line's distance).
    const f64 lx = f64(mW) * 0.5 - f64(sx), ly = f64(mH) * 0.5 - f64(sy);
    const f64 off = std::abs((cx - f64(sx)) * ly - (cy - f64(sy)) * lx) / std::sqrt(lx * lx + ly * ly);
    EXPECT_LE(off, 40.0) << "piece " << j << " off the line through the centre";
  }
  const s64 total = changed(plain, flared, 0, 0, mW - 1, mH - 1, brighter);
  EXPECT_LE(total, s64(mW) * mH / 6) << "the flare lights far more than its pieces";

  // The goal.
  uEffectEdit* goal = setUnit(kGoalFxName);
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->mControl & uEffectEdit::kFailMask, 0u);
  ASSERT_EQ(goal->mElementNum, 2u);
  const ZeVector3 marker(kGoalPos[0], kGoalPos[1], kGoalPos[2]);
  const ZeVector3 goalEye = marker + ZeVector3(120.0f, 160.0f, -560.0f), goalTarget = marker + ZeVector3(0, 120.0f, 0);
  goal->setDraw(true);
  const std::vector<u8> lit = captureHeld(goalEye, goalTarget, 30, "goal", &mW, &mH);
  goal->setDraw(false);
  const std::vector<u8> dark = captureHeld(goalEye, goalTarget, 2, "goal_hidden", &mW, &mH);
  auto cyan = [](const u8* c) { return c[2] >= c[0] + 40 && c[1] >= c[0] + 30; };
  const f32 r = effectkit::kGoalColumnRadius, h = effectkit::kGoalColumnHeight;
  s64 cx0, cy0, cx1, cy1, gx0, gy0, gx1, gy1;
  ASSERT_TRUE(boxOf({marker + ZeVector3(-r, 10.0f, 0), marker + ZeVector3(r, h - 10.0f, 0)}, 6, &cx0, &cy0, &cx1, &cy1));
  ASSERT_TRUE(boxOf({marker + ZeVector3(-effectkit::kGoalGlowRadius, h - effectkit::kGoalGlowHalfHeight, 0),
                     marker + ZeVector3(effectkit::kGoalGlowRadius, h + effectkit::kGoalGlowHalfHeight, 0)},
                    6, &gx0, &gy0, &gx1, &gy1));
  const s64 column = changed(dark, lit, cx0, cy0, cx1, cy1, cyan);
  const s64 glow = changed(dark, lit, gx0, gy0, gx1, gy1, cyan);
  // Away from the goal: outside its box grown by a fifth of its height.
  const s64 margin = (cy1 - gy0) / 5;
  const s64 elsewhere = changed(dark, lit, 0, 0, mW - 1, mH - 1, cyan) -
                        changed(dark, lit, std::min(cx0, gx0) - margin, gy0 - margin, std::max(cx1, gx1) + margin,
                                cy1 + margin, cyan);
  std::cout << "goal: " << column << " cyan pixels on the column, " << glow << " on its top, " << elsewhere
            << " elsewhere\n";
  EXPECT_GE(column, 400) << "no column of light over the goal";
  EXPECT_GE(glow, 150) << "no glow on the column's top";
  EXPECT_LE(elsewhere, 50) << "cyan light away from the goal";
}

}  // namespace
