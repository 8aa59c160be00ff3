// Stage 100 from the demo tree on the GL backend: the chapter title types
// out at the top right of player 0's view, the key-item notice dims the
// view with the key card turning in its picture and its name under it, and
// the ring's tutorial pages show on the stage's tutorial layout. Frames are
// left as art_preview/chapter_start.png, item_get.png, tutorial.png and
// tutorial_next.png.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdItemGet00.h"
#include "game/interface/sActionButton.h"
#include "game/view/model/u3dId.h"
#include "game/interface/screen/uIdChapSt00.h"
#include "game/interface/screen/uIdTutorial00.h"
#include "core/unit/sUnit.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuTitleGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuTitleGlPlayer)
public:
  tuTitleGlPlayer() = default;
};
ZE_DTI_DEFINE(tuTitleGlPlayer, uPlayer, 0, 0x0103F30A)

namespace {

constexpr s32 kStage = 100;
constexpr s32 kProgress = 1100;
// While an event plays the interface draws nothing over the play.
constexpr u32 kStatusEventPlay = 0x10000000u;

class TitleNoticeGl : public demogl::DemoStageGl {
protected:
  void play() { DemoStageGl::playStage(tuTitleGlPlayer::DTI.getName(), kStage, kProgress, &mClock); }
  // Frames until the area's screen of `kind` is a T in routine `rno` (at
  // most `limit`); the screen, or null when none came.
  template <class T>
  T* frameUntil(aGame* game, aGame::Screen kind, u8 rno, u32 limit) {
    T* screen = nullptr;
    for (u32 i = 0; i < limit && !(screen && screen->mRno == rno); ++i) {
      frame(false);
      cUnit* held = game->getScreen(kind);
      screen = held ? held->castTo<T>() : nullptr;
    }
    return screen;
  }
  template <typename Match>
  static u32 count(const std::vector<u8>& image, u32 w, u32 h, f32 x0, f32 y0, f32 x1, f32 y1, Match match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  }
  static bool white(const u8* p) { return p[0] >= 0x90 && p[1] >= 0x90 && p[2] >= 0x90; }
  // The mean brightness of a layout rectangle.
  static f64 brightness(const std::vector<u8>& image, u32 w, u32 h, f32 x0, f32 y0, f32 x1, f32 y1) {
    u64 sum = 0;
    const u32 n = countPixels(image, w, h, x0, y0, x1, y1, [&](const u8* p) {
      sum += u32(p[0]) + p[1] + p[2];
      return true;
    });
    return n ? f64(sum) / n : 0.0;
  }

};

TEST_F(TitleNoticeGl, TheChapterTitleTypesOutAtTheTopRightOfPlayerZerosView) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  aGame* game = sNoxArea::get()->isGameArea();
  // The stage's own start (its fade-in, the scene state of its first views)
  // runs partly on the real clock before the test's clock takes over, so how
  // far it got depends on the machine's load: the title opens on a settled
  // play, as after a stage's start.
  cNoxMainState* main = cNoxMainState::get();
  auto settled = [&] {
    return game->isPlaying() && !aGameState::isFading() && !main->isNowLoading() &&
           !(main->mStatusFlag & (aGame::kStatusEvent | kStatusEventPlay)) && cockpit::sceneState() == 0;
  };
  frames(60);
  framesUntil(600, [&] { return settled(); });
  ASSERT_TRUE(settled()) << "state " << int(game->getState()) << " status " << std::hex << main->mStatusFlag
                         << " scene " << cockpit::sceneState();
  sInfoMan::get()->getLiveGameInfo().mProgress.mChapterStart = 1;
  game->openChapterStartScreens();
  uIdChapSt00* title = frameUntil<uIdChapSt00>(game, aGame::kScreenChapterStart0, uIdChapSt00::kHold, 600);
  ASSERT_NE(title, nullptr) << "no chapter title";
  ASSERT_EQ(title->mRno, uIdChapSt00::kHold) << "routine " << int(title->mRno);
  frames(4);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("chapter_start", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(count(image, w, h, 700, 100, 1152, 140, white), 300u)
      << "no first line; shown " << title->mShown[0] << " of " << title->mLength[0] << ", fade " << title->mFade
      << ", root " << title->mRootY << ", status " << std::hex << main->mStatusFlag << ", scene " << std::dec
      << cockpit::sceneState() << ", fading " << aGameState::isFading() << ", loading " << main->isNowLoading();
  EXPECT_GT(count(image, w, h, 700, 139, 1152, 175, white), 200u) << "no second line";
  EXPECT_LT(count(image, w, h, 1160, 100, 1280, 175, white), 20u) << "the lines end at 1152";
  // The partner has no view: its title ended at once.
  EXPECT_EQ(game->getScreen(aGame::Screen(aGame::kScreenChapterStart0 + 1)), nullptr);
  frames(240);
  EXPECT_FALSE(cNoxMainState::get()->mStatusFlag & uIdChapSt00::kStatusTitle) << "the title ended";
}

TEST_F(TitleNoticeGl, TheKeyItemNoticeDimsTheViewAndShowsTheCardAndItsName) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  aGame* game = sNoxArea::get()->isGameArea();
  // Once the stage has faded in.
  frames(120);
  u32 w = 0, h = 0;
  const std::vector<u8> before = demogl::capturePresented("item_get_before", &w, &h);
  ASSERT_FALSE(before.empty());
  game->showItemGet(0, 0x503);
  uIdItemGet00* notice = frameUntil<uIdItemGet00>(game, aGame::kScreenItemGet, uIdItemGet00::kShow, 120);
  ASSERT_NE(notice, nullptr) << "no notice";
  ASSERT_EQ(notice->mRno, uIdItemGet00::kShow);
  ASSERT_NE(notice->getModel(), nullptr) << "the demo tree holds the picture's render target";
  // The model unit sized by the item's view record.
  const f32* view = sActionButton::getItemViewRecord(0x503);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(notice->getModel()->mpModel, nullptr);
  EXPECT_EQ(notice->getModel()->mpModel->mScale.x, view[9]);
  EXPECT_EQ(notice->getModel()->mpModel->mScale.z, view[9]);
  frames(20);
  const std::vector<u8> image = demogl::capturePresented("item_get", &w, &h);
  ASSERT_FALSE(image.empty());
  // The floor at the left, dimmed by half.
  const f64 lit = brightness(before, w, h, 0, 420, 400, 580), dimmed = brightness(image, w, h, 0, 420, 400, 580);
  EXPECT_LT(dimmed, lit * 0.7) << "lit " << lit;
  EXPECT_GT(count(image, w, h, 400, 600, 880, 650, white), 150u) << "no item name under the picture";
  // The card's blue in the square at the middle.
  auto blue = [](const u8* p) { return p[2] >= 0x60 && p[2] > p[0] + 0x20; };
  EXPECT_GT(count(image, w, h, 460, 180, 820, 540, blue), 500u) << "no card in the picture";
  // One of the skip buttons closes it and the view is lit again.
  sPad::Pad& pad = sPad::get()->mPad[0];
  pad.On = pad.Trg = uIdItemGet00::kCloseButtons & sPad::kRleft;
  frames(1);
  pad.On = pad.Trg = 0;
  framesUntil(10, [&] { return !(game->getScreen(aGame::kScreenItemGet)); });
  EXPECT_EQ(game->getScreen(aGame::kScreenItemGet), nullptr) << "a skip button closes the notice";
  frames(2);
  const std::vector<u8> after = demogl::capturePresented("item_get_after", &w, &h);
  EXPECT_GT(brightness(after, w, h, 0, 420, 400, 580), lit * 0.85);
}

// Set 1 for player 0 as the stage's "Tutorial" order makes it: the panel
// with its title band, title and first page's text; decide pages on to a
// page without a title, which has no band.
TEST_F(TitleNoticeGl, TheRingTutorialShowsItsPagesOnTheStagesLayout) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  frames(120);  // the stage's fade-in covers the interface too
  auto* page = new uIdTutorial00;
  page->mTutoKind = 1;
  page->mViewKey = 0;
  page->mViewMask = u8(sNoxCamera::get()->getViewMaskOfPlayer(0));
  ASSERT_TRUE(sUnit::get()->addUnit(26, page));
  cUnitHandle held(page);
  framesUntil(10, [&] { return page->mRno == uIdTutorial00::kShowing; });
  ASSERT_EQ(page->mRno, uIdTutorial00::kShowing) << "the stage hands no tutorial layout";
  frames(4);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("tutorial", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(count(image, w, h, 250, 180, 1030, 240, white), 100u) << "no title";
  EXPECT_GT(count(image, w, h, 260, 250, 1030, 330, white), 200u) << "no page text";
  auto gold = [](const u8* p) { return p[0] >= 0xA0 && p[1] >= 0x80 && p[2] <= 0x70; };
  EXPECT_GT(count(image, w, h, 260, 480, 1020, 490, gold), 300u) << "no panel rule";
  // The title's brown band along the panel's top.
  auto brown = [](const u8* p) {
    return p[0] >= 0x30 && p[0] <= 0x48 && p[1] >= 0x26 && p[1] <= 0x3A && p[2] >= 0x16 && p[2] <= 0x2A;
  };
  const u32 band = count(image, w, h, 270, 185, 1030, 230, brown);
  EXPECT_GT(band, 5000u) << "no title band";
  sPad::Pad& pad = sPad::get()->mPad[0];
  pad.On = pad.Trg = sNoxPad::get()->getDecideMask();
  frames(1);
  pad.On = pad.Trg = 0;
  frames(1);
  EXPECT_EQ(page->mPage, 1u);
  // The second page has no title, and no band either.
  frames(2);
  const std::vector<u8> next = demogl::capturePresented("tutorial_next", &w, &h);
  ASSERT_FALSE(next.empty());
  EXPECT_LT(count(next, w, h, 270, 185, 1030, 230, brown), band / 20) << "an empty title band";
  EXPECT_GT(count(next, w, h, 260, 480, 1020, 490, gold), 300u) << "no panel rule on the second page";
  page->kill();
}

}  // namespace
