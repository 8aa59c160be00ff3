// The figure viewer on the GL backend: its gallery with figure 1's name,
// then figure 1's scene (the player's character with its handgun on a
// pedestal) under the viewer's camera, turned by the arrow keys so that its
// pixels change. The frames are left as art_preview/figure_gallery.png,
// art_preview/figure_view.png and art_preview/figure_turned.png.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "render/model/uModel.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuFigureGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuFigureGlPlayer)
public:
  tuFigureGlPlayer() = default;
};
ZE_DTI_DEFINE(tuFigureGlPlayer, uPlayer, 0, 0x0103F3C4)

namespace {

constexpr s32 kFigureGlStage = 100;
constexpr s32 kFigureGlProgress = 1100;
constexpr u32 kFigureGlLine = 26;

class FigureGl : public demogl::DemoStageGl {
protected:
};

bool figureGlLight(const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; }

TEST_F(FigureGl, FigureOneStandsOnItsPedestalAndTurns) {
  DemoStageGl::playStage(tuFigureGlPlayer::DTI.getName(), kFigureGlStage, kFigureGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  sInfoMan::get()->getLiveSystemInfo().setBit(cSystemInfo::kSetA, 0);
  uIdBase* screen = uIdScreens::create(uIdViewer02::DTI);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(sUnit::get()->addUnit(kFigureGlLine, screen));
  auto* viewer = screen->castTo<uIdViewer02>();
  ASSERT_NE(viewer, nullptr);
  movesUntil(40, [&] { return viewer->getRoutine() == uIdViewer02::kGallery; });
  ASSERT_EQ(viewer->getRoutine(), uIdViewer02::kGallery);
  moves(3);
  u32 w = 0, h = 0;
  const std::vector<u8> gallery = demogl::capturePresented("figure_gallery", &w, &h);
  ASSERT_FALSE(gallery.empty());
  EXPECT_GT(countPixels(gallery, w, h, 550, 570, 800, 600, figureGlLight), 10u) << "no figure name";

  // Open figure 1 as the decide would.
  viewer->mFigNo = 1;
  viewer->mDecided = 1;
  viewer->mTimer = 0;
  viewer->mSceneStep = 0;
  viewer->setRoutine(uIdViewer02::kExit);
  movesUntil(60, [&] { return viewer->mSceneReady; });
  ASSERT_TRUE(viewer->mSceneReady);
  EXPECT_GE(viewer->getModelCount(), 3u) << "pedestal, character and weapon";
  moves(3);
  const std::vector<u8> view = demogl::capturePresented("figure_view", &w, &h);
  ASSERT_FALSE(view.empty());

  uModel* main = viewer->getMainModel();
  ASSERT_NE(main, nullptr);
  // The turn follows the frames' real time and the angle wraps at a half
  // turn: the frames' steps are summed, each within a half turn. Fast
  // frames turn it less each, so it turns until a quarter turn is made
  // (600 frames at most), not for a count of frames.
  f32 turned = 0.0f, last = main->getAngleY();
  sNoxPad* pads = sNoxPad::get();
  for (u32 i = 0; i < 600 && turned < 0.5f * f32(M_PI); ++i) {
    pads->mInputKind = sNoxPad::kInputKeyboardMouse;
    pads->setKeyHeld(uIdViewer02::kKeyRight, true);
    viewer->move();
    moves(1);
    turned += std::remainder(main->getAngleY() - last, 2.0f * f32(M_PI));
    last = main->getAngleY();
  }
  EXPECT_GT(turned, 0.5f) << "the arrow turns the figure";
  const std::vector<u8> after = demogl::capturePresented("figure_turned", &w, &h);
  ASSERT_FALSE(after.empty());
  EXPECT_GT(demogl::meanDifference(view, after), 0.5) << "the figure's pixels change as it turns";
  screen->kill();
  moves(3);
}

}  // namespace
