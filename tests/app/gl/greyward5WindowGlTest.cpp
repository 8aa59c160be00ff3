// Stage 100's window on the GL backend, seen from player 0's view before
// the wall: the intact window shows its blue pane in the wall's hole; once
// broken the pane's pixels have gone and the broken frame's wood shows in
// their place, with the yard behind the wall through the empty opening.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageWindow.h"
#include "tools/stage/StageWriter.h"

namespace {

class WindowGl : public demogl::DemoStagePlayGl {
protected:
  // The window's pixels (those that change by more than 24 when it is
  // hidden) and how many of them are the pane's blue.
  struct Seen {
    size_t mPixels = 0, mBlue = 0;
  };
  Seen look(uOmWindow* window, const ZeVector3& eye, const ZeVector3& at, const char* file) {
    Seen seen;
    std::vector<u8> shown, hidden;
    meanRowOf(window, eye, at, file, &seen.mPixels, &shown, 30, &hidden);
    for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4) {
      if (!isChangedPixel(shown, hidden, i / 4)) continue;
      const s32 r = shown[i], g = shown[i + 1], b = shown[i + 2];
      seen.mBlue += b > r + 50 && b > g + 25;
    }
    return seen;
  }
};

TEST_F(WindowGl, ThePanesPixelsVanishAndTheBrokenFramesAppearInPlayerZerosView) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(60);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uOmWindow* window = apptest::findPlacedOfKind<uOmWindow>();
  ASSERT_NE(window, nullptr) << "the window is not placed";
  // Player 0 off to the side, out of the view; the view from before the
  // wall (+z) at the opening's middle.
  player->setDraw(false);
  player->mPos = ZeVector3(window->mPos.x - 500.0f, 0.0f, window->mPos.z + 400.0f);
  player->resetPosition();
  const ZeVector3 at(window->mPos.x, window->mPos.y + 60.0f, window->mPos.z);
  const ZeVector3 eye(window->mPos.x + 40.0f, window->mPos.y + 90.0f, window->mPos.z + 260.0f);

  const Seen intact = look(window, eye, at, "window_intact");
  ASSERT_GT(intact.mPixels, 2000u) << "the window is not in the picture";
  // Broken as a shot or a dive breaks it: life 0, gone at its next step.
  window->mLife = 0;
  ASSERT_TRUE(framesUntil(10, [&] { return window->isBroken(); })) << "the window does not break";
  const Seen broken = look(window, eye, at, "window_broken");
  std::printf("window: %zu pixels (%zu blue) intact, %zu (%zu blue) broken\n", intact.mPixels, intact.mBlue,
              broken.mPixels, broken.mBlue);
  EXPECT_GT(intact.mBlue, intact.mPixels / 2) << "the pane's glass does not show";
  EXPECT_LT(broken.mBlue * 5, intact.mBlue) << "the pane's blue stays";
  EXPECT_GT(broken.mPixels, 300u) << "the broken frame does not show";
  EXPECT_LT(broken.mPixels * 2, intact.mPixels) << "the opening is not empty";
}

}  // namespace
