// The program's main system on the GL backend plays stage 100 from the demo
// tree: the brazier burns. From a camera held before the bowl, the window
// from the bowl's top to 60 units above it holds bright flame pixels (red
// well above blue) that change between frames; with the effect unit's draw
// off the window holds almost none. Above the flames, the smoke's pixels
// (those the effect changes, not the flame's colour) lean downwind: their
// centroid lies along the breeze's screen direction from the bowl. The
// pictures ("brazier.png", "brazier_later.png") stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageEffects.h"

namespace {

class EffectSetGl : public demogl::DemoStagePlayGl {
protected:
  static uEffectEdit* brazier() {
    sUnit::MoveLine* line = sUnit::get()->getLine(stagetool::kBrazierFxLine);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
      if (auto* edit = unit->castTo<uEffectEdit>(); edit && edit->isAlive() && edit->getSetDataList() &&
                                                   std::strstr(edit->getSetDataList()->getPath(), "brazier"))
        return edit;
    return nullptr;
  }
  // Flame pixels (red >= 180, red - blue >= 80) in the columns 40 either
  // side of the bowl's middle, from the bowl's top to 60 above it; -1 off
  // the screen.
  s64 flameIn(const std::vector<u8>& image, const ZeVector3& top) const {
    u32 x0 = 0, y0 = 0, x1 = 0, y1 = 0, xl = 0, yl = 0, xr = 0, yr = 0;
    if (!demogl::pixelOfPoint(top, mW, mH, &x0, &y0) ||
        !demogl::pixelOfPoint(top + ZeVector3(0, 60, 0), mW, mH, &x1, &y1) ||
        !demogl::pixelOfPoint(top + ZeVector3(-40, 0, 0), mW, mH, &xl, &yl) ||
        !demogl::pixelOfPoint(top + ZeVector3(40, 0, 0), mW, mH, &xr, &yr))
      return -1;
    s64 n = 0;
    for (u32 y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (u32 x = std::min(xl, xr); x <= std::max(xl, xr); ++x) {
        const u8* c = &image[(size_t(y) * mW + x) * 4];
        n += c[0] >= 180 && c[0] >= c[2] + 80;
      }
    return n;
  }
  // The smoke above the flames: pixels that `on` (the effect drawn) changes
  // from `off` (not drawn) by 30 or more over the three channels, without
  // the flame's red, in the window from 60 units above the bowl's top up to
  // five times that height and four times it either side. Their count and
  // centroid; false with the bowl off the screen.
  bool smokeIn(const std::vector<u8>& on, const std::vector<u8>& off, const ZeVector3& top, s64* n, f64* cx,
               f64* cy) const {
    u32 bx = 0, by = 0, fx = 0, fy = 0;
    if (on.size() != off.size() || !demogl::pixelOfPoint(top, mW, mH, &bx, &by) ||
        !demogl::pixelOfPoint(top + ZeVector3(0, 60, 0), mW, mH, &fx, &fy) || fy >= by)
      return false;
    const s64 h = s64(by - fy);
    const s64 x0 = std::max<s64>(0, s64(bx) - 4 * h), x1 = std::min<s64>(s64(mW) - 1, s64(bx) + 4 * h);
    const s64 y0 = std::max<s64>(0, s64(fy) - 4 * h), y1 = s64(fy);
    *n = 0;
    f64 sx = 0, sy = 0;
    for (s64 y = y0; y <= y1; ++y)
      for (s64 x = x0; x <= x1; ++x) {
        const u8* a = &on[(size_t(y) * mW + size_t(x)) * 4];
        const u8* b = &off[(size_t(y) * mW + size_t(x)) * 4];
        const s32 change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        if (change < 30 || a[0] >= a[2] + 50) continue;
        ++*n;
        sx += f64(x), sy += f64(y);
      }
    if (*n > 0) *cx = sx / f64(*n), *cy = sy / f64(*n);
    return true;
  }
};

TEST_F(EffectSetGl, TheBraziersFlameBurnsBrightAndFlickersAboveTheBowl) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  demogl::DemoStageGl::hideEffectsExcept(stagetool::kBrazierFxName);
  uEffectEdit* fx = brazier();
  ASSERT_NE(fx, nullptr);
  using namespace stagetool;
  const ZeVector3 top(kBrazierPos[0], kBrazierPos[1] + heldModels::kBrazierRimHeight, kBrazierPos[2]);
  // From the start's side, a little above the rim, 300 away.
  const ZeVector3 eye = top + ZeVector3(-120.0f, 40.0f, -280.0f);
  const ZeVector3 target = top + ZeVector3(0, 30.0f, 0);
  const std::vector<u8> first = captureHeld(eye, target, 30, "brazier", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const std::vector<u8> later = captureHeld(eye, target, 10, "brazier_later", &mW, &mH);
  ASSERT_FALSE(later.empty());
  const s64 burning = flameIn(first, top), burningLater = flameIn(later, top);
  fx->setDraw(false);
  const std::vector<u8> off = captureHeld(eye, target, 4, "brazier_off", &mW, &mH);
  fx->setDraw(true);
  ASSERT_FALSE(off.empty());
  const s64 unlit = flameIn(off, top);
  std::cout << "flame pixels " << burning << ", " << burningLater << " later, " << unlit << " without the effect\n";
  ASSERT_GE(burning, 0) << "the bowl is off the screen";
  EXPECT_GE(burning, 40);
  EXPECT_GE(burningLater, 40);
  EXPECT_LT(unlit, 5);
  EXPECT_GT(demogl::meanChangeAround(first, later, top + ZeVector3(0, 30, 0), 20, mW, mH), 2.0)
      << "the flame does not change between frames";
  // The smoke, two seconds and more into the burn, against the breeze's
  // direction on the screen from the bowl.
  s64 smoke = 0;
  f64 cx = 0, cy = 0;
  ASSERT_TRUE(smokeIn(later, off, top, &smoke, &cx, &cy));
  u32 bx = 0, by = 0, wx = 0, wy = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(top, mW, mH, &bx, &by));
  const ZeVector3 breeze(kWindBaseDir[0], kWindBaseDir[1], kWindBaseDir[2]);
  ASSERT_TRUE(demogl::pixelOfPoint(top + breeze * 40.0f, mW, mH, &wx, &wy));
  const f64 dx = f64(wx) - f64(bx), dy = f64(wy) - f64(by), length = std::sqrt(dx * dx + dy * dy);
  ASSERT_GT(length, 1.0) << "the breeze runs along the line of sight";
  const f64 downwind = ((cx - f64(bx)) * dx + (cy - f64(by)) * dy) / length;
  std::cout << "smoke pixels " << smoke << ", their centroid " << downwind << " px downwind of the bowl\n";
  EXPECT_GE(smoke, 40) << "no smoke above the flames";
  EXPECT_GE(downwind, 10.0) << "the smoke does not lean downwind";
}

}  // namespace
