// The program's main system on the GL backend plays stage 100 from the demo
// tree: view 0's exposure adapts to what it sees, and the stage's glare
// lights what is round the sky's bright parts. Every frame is rasterised
// here: the tone-map control measures each drawn frame's luminance and reads
// it back some frames later, so frames left undrawn would measure nothing.
// The pictures stay in the build folder (art_preview/tone_map_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/filter/uToneMapControl.h"
#include "render/camera/sCamera.h"
#include "render/filter/uToneMapFilter.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace {

class ToneMapGl : public demogl::DemoStagePlayGl {
protected:
  ToneMapGl() { mbDrawEveryFrame = true; }
  void play() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
    frames(60);  // the fade-in
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }
  // The mean of the colour channels over the picture's middle half.
  f64 middleBrightness(const std::vector<u8>& image) const {
    if (image.size() < size_t(mW) * mH * 4) return -1.0;
    u64 sum = 0, n = 0;
    for (u32 y = mH / 4; y < mH * 3 / 4; ++y)
      for (u32 x = mW / 4; x < mW * 3 / 4; ++x)
        for (u32 k = 0; k < 3; ++k, ++n) sum += image[(size_t(y) * mW + x) * 4 + k];
    return f64(sum) / f64(n);
  }
};

// View 0 held on the sunlit paving until its exposure settles, then cut to
// the shaded north wall: the exposure factor opens on the darker wall, and
// the wall brightens as it does (60 frames after the cut brighter than 8
// frames after it, when the view has come round to the wall and the
// exposure has only begun to move). The brightness is read on the wall
// itself, so the camera's own turn in the first frames does not count.
// Disabled: stage 100's links hold the adapted luminance at the one value
// whose factor is 1, so the exposure never moves. With a range (factor 1 at
// 0.45, the sunlit paving's measure, opening to 1.25 or 1.5 on darker views)
// this case passes (the wall 62 at frame 8, 86 at frame 60), but the other
// stage-100 GL cases then read pictures at the exposure their last views
// left: CrouchGl's dark spot reads light and LightGl's sunlit faces differ
// by 15 % with and without the shadow. The range waits for those cases to
// hold their views' exposure.
TEST_F(ToneMapGl, DISABLED_CuttingFromThePavingToTheShadedWallBrightensThePictureOverASecond) {
  ASSERT_NO_FATAL_FAILURE(play());
  const uToneMapControl* control = sLightLinker::get() ? sLightLinker::get()->getToneMapControl(0) : nullptr;
  ASSERT_NE(control, nullptr) << "view 0 has no tone-map control";
  const ZeVector3 pavingEye(0.0f, 250.0f, -900.0f), paving(0.0f, 0.0f, -250.0f);
  const std::vector<u8> sunlit = captureHeld(pavingEye, paving, 150, "tone_map_paving", &mW, &mH);
  ASSERT_FALSE(sunlit.empty());
  const f32 pavingFactor = sCamera::get()->getViewport(0)->mToneMapFactor;
  const f32 pavingMeasure = control->mAvgLuminance[0];
  const ZeVector3 wallEye(0.0f, 160.0f, 900.0f), wall(0.0f, 160.0f, courtyard::kHalfZ);
  const ZeVector3 wallPoint(0.0f, 160.0f, courtyard::kHalfZ - 2.0f);
  f64 early[3], later[3];
  const std::vector<u8> first = captureHeld(wallEye, wall, 8, "tone_map_wall_8", &mW, &mH);
  ASSERT_TRUE(demogl::meanColourAround(first, wallPoint, 12, mW, mH, early)) << "the wall is off the screen";
  const f32 earlyFactor = sCamera::get()->getViewport(0)->mToneMapFactor;
  const std::vector<u8> settled = captureHeld(wallEye, wall, 52, "tone_map_wall_60", &mW, &mH);
  ASSERT_TRUE(demogl::meanColourAround(settled, wallPoint, 12, mW, mH, later));
  const f32 wallFactor = sCamera::get()->getViewport(0)->mToneMapFactor;
  const f64 b = (early[0] + early[1] + early[2]) / 3.0, c = (later[0] + later[1] + later[2]) / 3.0;
  const f64 a = middleBrightness(sunlit), whole = middleBrightness(settled);
  std::cout << "paving " << a << " (measured " << pavingMeasure << ", factor " << pavingFactor << "); the wall "
            << b << " at frame 8 (factor " << earlyFactor << "), " << c << " at frame 60 (measured "
            << control->mAvgLuminance[0] << ", factor " << wallFactor << ")\n";
  EXPECT_LT(control->mAvgLuminance[0], pavingMeasure) << "the wall measures no darker than the paving";
  EXPECT_GT(wallFactor, pavingFactor) << "the exposure did not open on the darker wall";
  EXPECT_GT(wallFactor, earlyFactor) << "the exposure opened at once, not over the second";
  EXPECT_GT(c, b + 2.0) << "the wall did not brighten";
  // A readable place, neither burnt out nor black.
  EXPECT_GT(whole, 30.0);
  EXPECT_LT(a, 235.0);
}

// The view from the yard over the north wall into the sky: clearing the
// glare's draw bit darkens the pixels round the sky's brightest point (the
// bloom and the star lie over them), and leaves the shaded wall below as it
// was (within 3: the ghosts on it are faint).
// Disabled: the glare's bright passes read the quarter copy of the scene,
// which holds the picture at half its light (the tone-map range is 2), so
// the sky's bright band lies at about 0.43 there, below every threshold of
// the stage's glare (0.75 and up): the glare adds nothing round it (222.09
// with and without). Thresholds under the band (0.33-0.4) light the sky's
// ring by 4.6 but the pale wall below by 37: the stage's values wait for a
// setting that does one and not the other.
TEST_F(ToneMapGl, DISABLED_TheGlareLightsRoundTheSkysBrightestPointAndLeavesTheDarkWall) {
  ASSERT_NO_FATAL_FAILURE(play());
  auto* glare = static_cast<uToneMapFilter*>(
      [] {
        sUnit::MoveLine* units = sUnit::get()->getLine(stagetool::kGlareLine);
        for (cUnit* unit = units ? units->getTop() : nullptr; unit; unit = unit->mpNext)
          if (unit->getDTI() == &uToneMapFilter::DTI && unit->isAlive()) return unit;
        return static_cast<cUnit*>(nullptr);
      }());
  ASSERT_NE(glare, nullptr) << "no glare on the screen filters' line";
  const ZeVector3 eye(0.0f, 170.0f, -300.0f), target(0.0f, 700.0f, courtyard::kHalfZ);
  const std::vector<u8> with = captureHeld(eye, target, 120, "tone_map_glare", &mW, &mH);
  ASSERT_FALSE(with.empty());
  glare->setDraw(false);
  const std::vector<u8> without = captureHeld(eye, target, 4, "tone_map_glare_off", &mW, &mH);
  glare->setDraw(true);
  ASSERT_FALSE(without.empty());
  u32 x = 0, y = 0;
  demogl::brightestAbove(without, mW, mH, &x, &y);
  const f64 ringWith = demogl::ringAround(with, mW, mH, x, y), ringWithout = demogl::ringAround(without, mW, mH, x, y);
  f64 wallWith[3], wallWithout[3];
  const ZeVector3 wallPoint(0.0f, 90.0f, courtyard::kHalfZ - 2.0f);
  ASSERT_TRUE(demogl::meanColourAround(with, wallPoint, 12, mW, mH, wallWith)) << "the wall is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(without, wallPoint, 12, mW, mH, wallWithout));
  std::cout << "brightest sky point (" << x << ", " << y << "): ring " << ringWith << " with the glare, "
            << ringWithout << " without; wall " << wallWith[0] << " / " << wallWithout[0] << "\n";
  EXPECT_GT(ringWith, ringWithout + 1.0) << "the glare adds nothing round the sky's brightest point";
  for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(wallWith[k], wallWithout[k], 3.0) << "channel " << k;
}

}  // namespace
