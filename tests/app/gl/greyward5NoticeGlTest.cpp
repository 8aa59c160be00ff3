// The program's main system on the GL backend plays stage 100 from the demo
// tree: player 0, by the notice board, sees the board's prompt with its
// button art, answers it, and the notice's text shows in his message window. The pictures before and after
// stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageScenario.h"

namespace {

class NoticeGl : public demogl::DemoStageGl {
protected:
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      mClock.advance(os::kClockFrequency / 60);
      mpMain->move();
    }
  }
  // Near-white pixels: the window's glyphs.
  static u32 whitePixels(const std::vector<u8>& image) {
    u32 n = 0;
    for (size_t i = 0; i + 3 < image.size(); i += 4)
      n += image[i] > 220 && image[i + 1] > 220 && image[i + 2] > 220;
    return n;
  }
  // Pixels of the pad's X cap (the prompt's art on the layout's white block).
  static u32 capPixels(const std::vector<u8>& image) {
    u32 n = 0;
    for (size_t i = 0; i + 3 < image.size(); i += 4)
      n += image[i] == 40 && image[i + 1] == 96 && image[i + 2] == 216;
    return n;
  }
  static cActionButton* noticePrompt() {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n);
          b && b->mPlayer == 0 && b->mpObjectOwner && b->mpObjectOwner->castTo<cScenarioArg_Message>())
        return b;
    return nullptr;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  sApp mApp;
  os::ManualClock mClock;
  u32 mW = 0, mH = 0;
};

TEST_F(NoticeGl, TheNoticeBoardsPromptShowsItsTextInPlayerZerosWindow) {
  playStage("uPl00DorinNormal", 100, 1100, &mClock);
  ASSERT_FALSE(HasFatalFailure());
  sMessage* messages = sMessage::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(messages && player);
  // The arrival line goes first.
  for (u32 i = 0; i < 60 * 8 && (i < 120 || messages->isMessageShown(0)); ++i) frames(1);
  ASSERT_FALSE(messages->isMessageShown(0));
  auto standByTheBoard = [&](u32 n) {
    for (u32 i = 0; i < n; ++i) {
      player->mPos = ZeVector3(0.0f, 0.0f, 300.0f);
      frames(1);
    }
  };
  standByTheBoard(20);
  ASSERT_NE(noticePrompt(), nullptr);
  ASSERT_NE(noticePrompt()->mActive, 0) << "the notice's prompt is not offered by the board";
  const std::vector<u8> before = demogl::capturePresented("notice_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  // The prompt's button art shows while it is offered (64 x 0.8 across);
  // the counts are those of a 1280 x 720 picture, scaled to the one drawn.
  const f64 scale = f64(mW) * f64(mH) / (1280.0 * 720.0);
  EXPECT_GT(capPixels(before), u32(1500 * scale)) << "the prompt's button art is not drawn";
  noticePrompt()->execute(0);
  standByTheBoard(30);
  ASSERT_TRUE(messages->isShowingMessage(stagetool::kNoticeTable, 0, stagetool::kNoticeMessageId, 0));
  const std::vector<u8> after = demogl::capturePresented("notice_shown", &mW, &mH);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_GT(whitePixels(after), whitePixels(before) + u32(300 * scale)) << "no text in the window";
  // The open window holds the prompt back, and its reader stays drawn.
  EXPECT_LT(capPixels(after), u32(100 * scale)) << "the prompt's art shows over the open notice";
  EXPECT_NE(player->getTransView() & 1u, 0u) << "player 0 is hidden from his own view";
}

}  // namespace
