// Stage 100 from the demo tree on the GL backend: the chapter title types
// out at the top right of player 0's view, and the key-item notice dims the
// view with the key card turning in its picture and its name under it.
// Frames are left as art_preview/chapter_start.png and item_get.png.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdItemGet00.h"
#include "game/interface/screen/uIdChapSt00.h"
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
ZE_DTI_DEFINE(tuTitleGlPlayer, uPlayer, 0, 0x0103F301)

namespace {

constexpr s32 kStage = 100;
constexpr s32 kProgress = 1100;

class TitleNoticeGl : public demogl::DemoStageGl {
protected:
  void play() { DemoStageGl::playStage(tuTitleGlPlayer::DTI.getName(), kStage, kProgress, &mClock); }
  // The pixels of a layout rectangle that `match` takes.
  template <typename Match>
  static u32 count(const std::vector<u8>& image, u32 w, u32 h, f32 x0, f32 y0, f32 x1, f32 y1, Match match) {
    u32 px0, py0, px1, py1, n = 0;
    pixelOf(x0, y0, w, h, &px0, &py0);
    pixelOf(x1, y1, w, h, &px1, &py1);
    for (u32 y = py0; y < py1 && y < h; ++y)
      for (u32 x = px0; x < px1 && x < w; ++x)
        if (match(&image[(size_t(y) * w + x) * 4])) ++n;
    return n;
  }
  static bool white(const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; }

  sApp mApp;
  os::ManualClock mClock;
};

TEST_F(TitleNoticeGl, TheChapterTitleTypesOutAtTheTopRightOfPlayerZerosView) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  aGame* game = sNoxArea::get()->isGameArea();
  sInfoMan::get()->getLiveGameInfo().mProgress.mChapterStart = 1;
  game->openChapterStartScreens();
  uIdChapSt00* title = nullptr;
  for (u32 i = 0; i < 600 && !(title && title->mRno == uIdChapSt00::kHold); ++i) {
    frames(1);
    cUnit* held = game->getScreen(aGame::kScreenChapterStart0);
    title = held ? held->castTo<uIdChapSt00>() : nullptr;
  }
  ASSERT_NE(title, nullptr) << "no chapter title";
  ASSERT_EQ(title->mRno, uIdChapSt00::kHold) << "routine " << int(title->mRno);
  EXPECT_TRUE(cNoxMainState::get()->mStatusFlag & uIdChapSt00::kStatusTitle);
  frames(4);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("chapter_start", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(count(image, w, h, 700, 100, 1152, 140, white), 300u) << "no first line";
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
  frames(2);
  u32 w = 0, h = 0;
  const std::vector<u8> before = demogl::capturePresented("item_get_before", &w, &h);
  ASSERT_FALSE(before.empty());
  game->showItemGet(0, 0x503);
  uIdItemGet00* notice = nullptr;
  for (u32 i = 0; i < 120 && !(notice && notice->mRno == uIdItemGet00::kShow); ++i) {
    frames(1);
    cUnit* held = game->getScreen(aGame::kScreenItemGet);
    notice = held ? held->castTo<uIdItemGet00>() : nullptr;
  }
  ASSERT_NE(notice, nullptr) << "no notice";
  ASSERT_EQ(notice->mRno, uIdItemGet00::kShow);
  EXPECT_NE(notice->getModel(), nullptr) << "the demo tree holds the picture's render target";
  frames(20);
  const std::vector<u8> image = demogl::capturePresented("item_get", &w, &h);
  ASSERT_FALSE(image.empty());
  auto any = [](const u8*) { return true; };
  auto bright = [](const u8* p) { return u32(p[0]) + p[1] + p[2] >= 0x180; };
  const u32 all = count(image, w, h, 0, 0, 200, 200, any);
  EXPECT_LT(count(image, w, h, 0, 0, 200, 200, bright), all / 50 + 1) << "the corner is dimmed";
  EXPECT_GT(count(image, w, h, 400, 600, 880, 650, white), 150u) << "no item name under the picture";
  // The card's blue in the square at the middle.
  auto blue = [](const u8* p) { return p[2] >= 0x60 && p[2] > p[0] + 0x20; };
  EXPECT_GT(count(image, w, h, 460, 180, 820, 540, blue), 500u) << "no card in the picture";
}

}  // namespace
