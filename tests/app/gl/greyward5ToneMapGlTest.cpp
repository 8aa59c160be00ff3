// The program's main system on the GL backend plays stage 100 from the demo
// tree: view 0's exposure adapts to what it sees, and the stage's glare
// lights what is round the sky's bright parts. Every frame is rasterised
// here: the tone-map control measures each drawn frame's luminance and reads
// it back some frames later, so frames left undrawn would measure nothing.
// The pictures stay in the build folder (art_preview/tone_map_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "tools/art/preview/PngFile.h"
#include "tools/stage/StageWriter.h"

namespace {

class ToneMapGl : public demogl::DemoStagePlayGl {
protected:
  ToneMapGl() {
    mbDrawEveryFrame = true;
    mbAdaptExposure = true;
    mbScreenGlow = true;
  }
  void play() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
    frames(60);  // the fade-in
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }
  static void setLinkedBloom(bool on) {
    sLightLinker* linker = sLightLinker::get();
    for (u32 n = 0; linker && n < linker->getLinkNum(); ++n)
      if (sLightLinker::LightLink* link = linker->getLink(n); link && link->mpLinker)
        link->mpLinker->mViewFilter.mEnableBloom = on;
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
TEST_F(ToneMapGl, CuttingFromThePavingToTheShadedWallBrightensThePictureOverASecond) {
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
// was (within 3: the ghosts on it are faint). Then the light linker's bloom
// off as well (in both links' sets, which the linker applies each frame):
// the halo round that point dims again.
TEST_F(ToneMapGl, TheGlareLightsRoundTheSkysBrightestPointAndLeavesTheDarkWall) {
  // The pictures side by side at one exposure: the glare is what changes.
  mbAdaptExposure = false;
  ASSERT_NO_FATAL_FAILURE(play());
  auto* glare = static_cast<uToneMapFilter*>(
      [] {
        sUnit::MoveLine* units = sUnit::get()->getLine(stagetool::kGlareLine);
        for (cUnit* unit = units ? units->getTop() : nullptr; unit; unit = unit->mpNext)
          if (unit->getDTI() == &uToneMapFilter::DTI && unit->isAlive()) return unit;
        return static_cast<cUnit*>(nullptr);
      }());
  ASSERT_NE(glare, nullptr) << "no glare on the screen filters' line";
  // The sky's own light: the lens line's scattering and sun glow, which the
  // frame takes after the scene the glare reads, off (the glow's ray would
  // be the brightest point, its light no part of the glare's).
  hideLensLight();
  const ZeVector3 eye(0.0f, 170.0f, -300.0f), target(0.0f, 700.0f, courtyard::kHalfZ);
  const std::vector<u8> with = captureHeld(eye, target, 120, "tone_map_glare", &mW, &mH);
  ASSERT_FALSE(with.empty());
  glare->setDraw(false);
  const std::vector<u8> without = captureHeld(eye, target, 4, "tone_map_glare_off", &mW, &mH);
  setLinkedBloom(false);
  const std::vector<u8> bare = captureHeld(eye, target, 4, "tone_map_glare_nobloom", &mW, &mH);
  setLinkedBloom(true);
  glare->setDraw(true);
  ASSERT_FALSE(without.empty() || bare.empty());
  u32 x = 0, y = 0;
  demogl::brightestAbove(without, mW, mH, &x, &y);
  const f64 ringWith = demogl::ringAround(with, mW, mH, x, y), ringWithout = demogl::ringAround(without, mW, mH, x, y);
  const f64 ringBare = demogl::ringAround(bare, mW, mH, x, y);
  f64 wallWith[3], wallWithout[3];
  // Low on the wall left of the player, clear of the sky's halo.
  const ZeVector3 wallPoint(-300.0f, 90.0f, courtyard::kHalfZ - 2.0f);
  ASSERT_TRUE(demogl::meanColourAround(with, wallPoint, 12, mW, mH, wallWith)) << "the wall is off the screen";
  ASSERT_TRUE(demogl::meanColourAround(without, wallPoint, 12, mW, mH, wallWithout));
  std::cout << "brightest sky point (" << x << ", " << y << "): ring " << ringWith << " with the glare, "
            << ringWithout << " without, " << ringBare << " without the bloom too; wall " << wallWith[0] << " / " << wallWithout[0] << "\n";
  EXPECT_GT(ringWith, ringWithout + 1.0) << "the glare adds nothing round the sky's brightest point";
  EXPECT_GT(ringWithout, ringBare + 1.0) << "the bloom adds nothing round the sky's brightest point";
  for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(wallWith[k], wallWithout[k], 3.0) << "channel " << k;
}

// From the session's start to a sixth of a second into play, every frame
// read as presented: none of those between the loading screen and the
// stage's fade-in is mostly white (more than half its pixels above 240 in
// every channel) or the viewports' grey clear (nine pixels in ten within 8
// of 0x40). Each view's filters came on with the stage, before the view had
// its camera and so its light-link settings, and the image plane's own
// defaults laid the white system texture over the whole screen for the
// frames until play began. Once they were off, the last frames before the
// fade-in showed the grey the views clear to without a camera: the stage
// start's short loading screen had let go of the held black. The brightest
// frame is kept as art_preview/tone_map_stage_start.png.
TEST_F(ToneMapGl, NoFrameBetweenTheLoadingScreenAndTheFadeInIsWhiteOrGrey) {
  ASSERT_NE(sApp::get(), nullptr);
  sApp::get()->mbActive = true;
  ASSERT_NE(startMain(), nullptr);
  setDrawn(false);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  const ZeDTI* player = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
  ASSERT_NE(player, nullptr);
  takeClock(&mClock);
  gametest::startStorySession(player->getId(), stagetool::kStageNo, 1100);
  gpu::GlControl* gl = gpu::glControl(sRender::get()->getDevice());
  ASSERT_NE(gl, nullptr);
  std::vector<u8> image, brightest;
  u32 whiteFrames = 0, greyFrames = 0, read = 0, after = 0, mostWhite = 0;
  // Up to 20 s of game time for the loading; then 10 frames of play.
  for (u32 i = 0; i < 1200 && after < 10; ++i) {
    frame(true);
    const aGame* game = areas->isGameArea();
    if (!game) continue;
    if (game->isPlaying()) ++after;
    sRender::get()->finishTranslation();
    if (!gl->counters().mPresentedWhole || !gl->readPresented(&image, &mW, &mH)) continue;
    ++read;
    u32 white = 0, grey = 0;
    for (size_t p = 0; p + 3 < image.size(); p += 4) {
      white += image[p] > 240 && image[p + 1] > 240 && image[p + 2] > 240 ? 1 : 0;
      grey += std::abs(image[p] - 0x40) <= 8 && std::abs(image[p + 1] - 0x40) <= 8 && std::abs(image[p + 2] - 0x40) <= 8
                  ? 1
                  : 0;
    }
    if (white > size_t(mW) * mH / 2) ++whiteFrames;
    if (grey > size_t(mW) * mH * 9 / 10) ++greyFrames;
    if (white >= mostWhite) {
      mostWhite = white;
      brightest = image;
    }
  }
  ASSERT_EQ(after, 10u) << "play did not begin";
  EXPECT_GT(read, 10u) << "too few frames were read";
  if (!brightest.empty())
    pngFile::write(std::string(GW_ART_PREVIEW_DIR) + "/tone_map_stage_start.png", brightest, mW, mH);
  EXPECT_EQ(whiteFrames, 0u) << "of " << read << " frames from the loading screen to the fade-in";
  EXPECT_EQ(greyFrames, 0u) << "of " << read << " frames from the loading screen to the fade-in";
}

}  // namespace
