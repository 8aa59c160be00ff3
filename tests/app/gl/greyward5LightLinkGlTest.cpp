// Stage 100 from the demo tree on the GL backend: the far corner seen from
// the courtyard, with player 0 in the middle, in the corner and back in the
// middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/light/uLight.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/stage/StageLightLinks.h"
#include "tools/stage/StageWriter.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuLightLinkGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuLightLinkGlPlayer)
public:
  tuLightLinkGlPlayer() = default;
};
ZE_DTI_DEFINE(tuLightLinkGlPlayer, uPlayer, 0, 0x0103F3A8)

namespace {

constexpr s32 kTestProgress = 1100;

class LightLinkGl : public demogl::DemoStageGl {
protected:
  void play() {
    mApp.mbActive = true;
    ASSERT_NE(startMain(), nullptr);
    setDrawn(false);  // no picture of the boot is read
    sNoxArea* areas = sNoxArea::get();
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    gametest::startStorySession(tuLightLinkGlPlayer::DTI.getId(), stagetool::kStageNo, kTestProgress);
    ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
    hideEffectsExcept("");  // the HUD embers would move the pictures' bottom edge
    moves(90);
  }
  // The corner seen from the courtyard with player 0 held at `at` (the
  // linker's point follows the player), written as art_preview/<file>.png.
  std::vector<u8> cornerWithPlayerAt(const ZeVector3& at, const char* file,
                                     const ZeVector3& eye = ZeVector3(-200.0f, 450.0f, 200.0f), u32 frames = 40) {
    const ZeVector3 corner(stagetool::kCornerCentre[0] - 300.0f, 150.0f, stagetool::kCornerCentre[2] - 300.0f);
    return viewWithPlayerAt(at, eye, corner, frames, file);
  }
  // `frames` frames with player 0 held at `at` and the view held at `eye`
  // looking at `target`; the last one's picture.
  std::vector<u8> viewWithPlayerAt(const ZeVector3& at, const ZeVector3& eye, const ZeVector3& target, u32 frames,
                                   const char* file) {
    uPlayer* player = sPlayer::get()->getPlayer(0);
    uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
    if (!camera) return {};
    for (u32 i = 0; i < frames; ++i) {
      // The view follows player 0: the linker's point is 170 over its feet.
      uCamera* view = sCamera::get()->getViewport(0)->getCamera();
      if (auto* follow = view ? view->castTo<uCameraCtrl>() : nullptr) follow->mpTarget = player;
      player->mPos = at;
      player->updateLocalMatrix();
      player->updateWorldMatrix();
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = target;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      setDrawn(i + kDrawnFrames >= frames);
      mpMain->move();
    }
    return demogl::capturePresented(file, &mW, &mH);
  }
  // Both links' sets switch one of the linker's units of view 0 on or off
  // (the linker sets their draw bits from the blended set every frame).
  static void setLinkedDraw(bool sLightLinker::ViewFilter::*member, bool on) {
    sLightLinker* linker = sLightLinker::get();
    for (u32 n = 0; n < linker->getLinkNum(); ++n)
      if (sLightLinker::LightLink* link = linker->getLink(n); link && link->mpLinker)
        link->mpLinker->mViewFilter.*member = on;
  }
  // The mean of each channel over a block of the picture (fractions of its
  // width and height).
  void meanOfBlock(const std::vector<u8>& image, f64 x0, f64 y0, f64 x1, f64 y1, f64 rgb[3]) const {
    rgb[0] = rgb[1] = rgb[2] = 0.0;
    u64 n = 0;
    for (u32 y = u32(y0 * mH); y < u32(y1 * mH); ++y)
      for (u32 x = u32(x0 * mW); x < u32(x1 * mW); ++x, ++n)
        for (u32 k = 0; k < 3; ++k) rgb[k] += image[(size_t(y) * mW + x) * 4 + k];
    for (u32 k = 0; k < 3; ++k) rgb[k] /= f64(n ? n : 1);
  }
  f64 brightnessOfBlock(const std::vector<u8>& image, f64 x0, f64 y0, f64 x1, f64 y1) const {
    f64 rgb[3];
    meanOfBlock(image, x0, y0, x1, y1, rgb);
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
  }
  // The picture's four corner blocks against its middle block.
  f64 cornersOverMiddle(const std::vector<u8>& image) const {
    const f64 corners = brightnessOfBlock(image, 0.0, 0.0, 0.1, 0.1) + brightnessOfBlock(image, 0.9, 0.0, 1.0, 0.1) +
                        brightnessOfBlock(image, 0.0, 0.9, 0.1, 1.0) + brightnessOfBlock(image, 0.9, 0.9, 1.0, 1.0);
    const f64 middle = brightnessOfBlock(image, 0.4, 0.4, 0.6, 0.6);
    return middle > 0.0 ? corners / 4.0 / middle : -1.0;
  }
  u32 mW = 0, mH = 0;
};

// The corner link's settings reach the view while the player stands in the
// corner and leave it again; the courtyard looks as before once the player
// is back (the pictures are kept as art_preview/light_link_corner_*.png).
TEST_F(LightLinkGl, TheCornerLinksFogFollowsThePlayerInAndOut) {
  play();
  if (HasFatalFailure()) return;
  sLightLinker* linker = sLightLinker::get();
  ASSERT_NE(linker, nullptr);
  ASSERT_TRUE(linker->mEnableLightLinker);
  const ZeVector3 middle(0.0f, 0.0f, 0.0f);
  const ZeVector3 inCorner(stagetool::kCornerCentre[0], 0.0f, stagetool::kCornerCentre[2]);
  const std::vector<u8> before = cornerWithPlayerAt(middle, "light_link_corner_out");
  ASSERT_FALSE(before.empty());
  EXPECT_NEAR(sCamera::get()->getViewport(0)->mFogStart, stagetool::kLinkFogStart[0], 1.0f);
  const std::vector<u8> inside = cornerWithPlayerAt(inCorner, "light_link_corner_in");
  ASSERT_FALSE(inside.empty());
  EXPECT_NEAR(sCamera::get()->getViewport(0)->mFogStart, stagetool::kLinkFogStart[1], 1.0f);
  EXPECT_NEAR(sCamera::get()->getViewport(0)->mFogEnd, stagetool::kLinkFogEnd[1], 1.0f);
  // The corner link's point light lights what stands in the corner, and
  // nothing once the player has walked out.
  const sLightLinker::LightLink* corner = linker->getLink(1);
  ASSERT_TRUE(corner && corner->mLightNum > 0);
  cUnit* cornerLight = corner->mpLight[0];
  uPlayer* player = sPlayer::get()->getPlayer(0);
  f32 weight = -1.0f;
  EXPECT_TRUE(linker->getLightFactor(&weight, player, cornerLight, 0));
  EXPECT_GT(weight, 0.99f);
  const std::vector<u8> after = cornerWithPlayerAt(middle, "light_link_corner_back");
  EXPECT_NEAR(sCamera::get()->getViewport(0)->mFogStart, stagetool::kLinkFogStart[0], 1.0f);
  EXPECT_LT(demogl::meanDifference(before, after), 2.0) << "walking out gives the courtyard's picture back";
  EXPECT_FALSE(linker->getLightFactor(&weight, player, cornerLight, 0)) << "the corner light is off outside";
}

// The corner link's point light: the stage's pieces are lit from the view's
// eye, so the light shows on the corner's walls while the eye is inside the
// corner's region and leaves them as the view walks out (pictures
// art_preview/light_link_lamp_*.png: the eye in, the same with the lamp
// hidden, the view out in the courtyard).
TEST_F(LightLinkGl, TheCornerLinksLampLightsTheWallsOnlyFromInside) {
  play();
  if (HasFatalFailure()) return;
  sLightLinker* linker = sLightLinker::get();
  ASSERT_TRUE(linker && linker->mEnableLightLinker);
  const sLightLinker::LightLink* corner = linker->getLink(1);
  ASSERT_TRUE(corner && corner->mLightNum > 0);
  auto* lamp = corner->mpLight[0]->castTo<uLight>();
  ASSERT_NE(lamp, nullptr);
  // Hidden by its attributes: the link's schedule sets its draw flag again every frame.
  const u8 shown = lamp->mAttr;
  const ZeVector3 inCorner(stagetool::kCornerCentre[0], 0.0f, stagetool::kCornerCentre[2]);
  const ZeVector3 eyeIn(stagetool::kCornerCentre[0] + 150.0f, 300.0f, stagetool::kCornerCentre[2] + 150.0f);
  const ZeVector3 eyeOut(-200.0f, 450.0f, 200.0f);
  // Out in the courtyard, the player with the view, the lamp shown and
  // hidden; then in the corner, hidden and shown.
  const ZeVector3 middle(0.0f, 0.0f, 0.0f);
  const std::vector<u8> outLit = cornerWithPlayerAt(middle, "light_link_lamp_out", eyeOut);
  lamp->mAttr = 0;
  const std::vector<u8> outDark = cornerWithPlayerAt(middle, "light_link_lamp_out_hidden", eyeOut);
  const std::vector<u8> dark = cornerWithPlayerAt(inCorner, "light_link_lamp_hidden", eyeIn);
  lamp->mAttr = shown;
  const std::vector<u8> lit = cornerWithPlayerAt(inCorner, "light_link_lamp_in", eyeIn);
  ASSERT_FALSE(lit.empty() || dark.empty() || outLit.empty() || outDark.empty());
  EXPECT_GT(demogl::meanDifference(lit, dark), 1.0) << "the lamp lights the corner seen from inside";
  EXPECT_LT(demogl::meanDifference(outLit, outDark), 0.1) << "seen from outside the walls take none of it";
}

// The corner link's grade and vignette, and the television look of the
// start-up screen filter's monochrome choice (pictures
// art_preview/light_link_grade_*.png). The paving's blue over red rises by
// 5 % and more with the player in the corner (its cool grade raises red's
// floor and lowers blue's ceiling); there the picture's corners fall against
// its middle with the vignette plane and not without it. With choice 1 the
// paving's three channels lie within 4 of each other, and the grain makes
// two frames of one held view differ there.
TEST_F(LightLinkGl, TheCornersGradeCoolsAndItsVignetteDarkensTheEdgesAndTheMonochromeChoiceGreysWithGrain) {
  play();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(sLightLinker::get() && sLightLinker::get()->mEnableLightLinker);
  const ZeVector3 middle(0.0f, 0.0f, 0.0f);
  const ZeVector3 inCorner(stagetool::kCornerCentre[0], 0.0f, stagetool::kCornerCentre[2]);
  const std::vector<u8> out = cornerWithPlayerAt(middle, "light_link_grade_out", ZeVector3(-200.0f, 450.0f, 200.0f), 20);
  const std::vector<u8> in = cornerWithPlayerAt(inCorner, "light_link_grade_in", ZeVector3(-200.0f, 450.0f, 200.0f), 20);
  setLinkedDraw(&sLightLinker::ViewFilter::mEnableImagePlane, false);
  const std::vector<u8> bare = cornerWithPlayerAt(inCorner, "light_link_grade_in_noplane", ZeVector3(-200.0f, 450.0f, 200.0f), 4);
  setLinkedDraw(&sLightLinker::ViewFilter::mEnableImagePlane, true);
  ASSERT_FALSE(out.empty() || in.empty() || bare.empty());
  // The paving: the picture's lower middle.
  f64 pavingOut[3], pavingIn[3];
  meanOfBlock(out, 0.35, 0.75, 0.65, 0.9, pavingOut);
  meanOfBlock(in, 0.35, 0.75, 0.65, 0.9, pavingIn);
  const f64 coolOut = pavingOut[2] / std::max(pavingOut[0], 1.0), coolIn = pavingIn[2] / std::max(pavingIn[0], 1.0);
  const f64 edgesIn = cornersOverMiddle(in), edgesBare = cornersOverMiddle(bare);
  std::cout << "paving blue / red " << coolOut << " in the yard, " << coolIn << " in the corner; corners over middle "
            << edgesIn << " with the vignette, " << edgesBare << " without\n";
  EXPECT_GE(coolIn, coolOut * 1.05) << "the corner's grade does not cool the paving";
  EXPECT_LT(edgesIn, edgesBare - 0.05) << "the vignette does not darken the picture's corners";

  s32& choice = sInfoMan::get()->getLiveSystemInfo().mScreenFilter;
  const s32 kept = choice;
  choice = 1;
  const std::vector<u8> grey = cornerWithPlayerAt(middle, "light_link_grade_mono", ZeVector3(-200.0f, 450.0f, 200.0f), 6);
  const std::vector<u8> next = cornerWithPlayerAt(middle, "light_link_grade_mono_next", ZeVector3(-200.0f, 450.0f, 200.0f), 1);
  choice = kept;
  ASSERT_FALSE(grey.empty() || next.empty());
  f64 pavingGrey[3];
  meanOfBlock(grey, 0.35, 0.75, 0.65, 0.9, pavingGrey);
  const f64 spread = std::max({pavingGrey[0], pavingGrey[1], pavingGrey[2]}) -
                     std::min({pavingGrey[0], pavingGrey[1], pavingGrey[2]});
  f64 change = 0.0;
  u64 n = 0;
  for (u32 y = u32(0.75 * mH); y < u32(0.9 * mH); ++y)
    for (u32 x = u32(0.35 * mW); x < u32(0.65 * mW); ++x)
      for (u32 k = 0; k < 3; ++k, ++n) {
        const size_t i = (size_t(y) * mW + x) * 4 + k;
        change += std::fabs(f64(grey[i]) - f64(next[i]));
      }
  change /= f64(n ? n : 1);
  std::cout << "monochrome paving " << pavingGrey[0] << ", " << pavingGrey[1] << ", " << pavingGrey[2]
            << "; change from one frame to the next " << change << "\n";
  EXPECT_LE(spread, 4.0) << "the monochrome choice leaves colour in the paving";
  EXPECT_GT(change, 0.5) << "no grain moves from one frame to the next";
}

}  // namespace
