// Stage 100 from the demo tree on the GL backend: the far corner seen from
// the courtyard, with player 0 in the middle, in the corner and back in the
// middle.
#include <gtest/gtest.h>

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
    sNoxArea* areas = sNoxArea::get();
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    gametest::startStorySession(tuLightLinkGlPlayer::DTI.getId(), stagetool::kStageNo, kTestProgress);
    ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
    for (u32 i = 0; i < 90; ++i) mpMain->move();
  }
  // The corner seen from the courtyard with player 0 held at `at` (the
  // linker's point follows the player), written as art_preview/<file>.png.
  std::vector<u8> cornerWithPlayerAt(const ZeVector3& at, const char* file,
                                     const ZeVector3& eye = ZeVector3(-200.0f, 450.0f, 200.0f)) {
    uPlayer* player = sPlayer::get()->getPlayer(0);
    uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
    if (!camera) return {};
    const ZeVector3 corner(stagetool::kCornerCentre[0] - 300.0f, 150.0f, stagetool::kCornerCentre[2] - 300.0f);
    for (u32 i = 0; i < 40; ++i) {
      // The view follows player 0: the linker's point is 170 over its feet.
      uCamera* view = sCamera::get()->getViewport(0)->getCamera();
      if (auto* follow = view ? view->castTo<uCameraCtrl>() : nullptr) follow->mpTarget = player;
      player->mPos = at;
      player->updateLocalMatrix();
      player->updateWorldMatrix();
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = corner;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      mpMain->move();
    }
    u32 width = 0, height = 0;
    return demogl::capturePresented(file, &width, &height);
  }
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

}  // namespace
