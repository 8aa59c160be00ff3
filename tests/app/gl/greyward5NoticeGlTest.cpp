// The program's main system on the GL backend plays stage 100 from the demo
// tree: player 0, by the notice board, sees the board's prompt with the key
// that answers it on the keyboard, and with the pad's button once a pad is
// pressed; he answers it, and the notice's text shows in his message
// window. The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageScenario.h"

namespace {

class NoticeGl : public demogl::DemoStageGl {
protected:
  // Near-white pixels: the window's glyphs.
  static bool white(const u8* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
  // Pixels of the pad's X cap (the prompt's art on the layout's white block).
  static u32 capPixels(const std::vector<u8>& image) {
    u32 n = 0;
    for (size_t i = 0; i + 3 < image.size(); i += 4)
      n += image[i] == 40 && image[i + 1] == 96 && image[i + 2] == 216;
    return n;
  }
  struct Box {
    u32 x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  // Where the pad's cap lies, and how many pixels of a box pass a test.
  Box capBox(const std::vector<u8>& image) const {
    Box b;
    for (u32 y = 0; y < mH; ++y)
      for (u32 x = 0; x < mW; ++x)
        if (const u8* p = &image[(size_t(y) * mW + x) * 4]; p[0] == 40 && p[1] == 96 && p[2] == 216)
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
    return b;
  }
  template <class Test>
  u32 countIn(const std::vector<u8>& image, const Box& b, Test test) const {
    u32 n = 0;
    for (u32 y = b.y0; y < b.y1; ++y)
      for (u32 x = b.x0; x < b.x1; ++x) n += test(&image[(size_t(y) * mW + x) * 4]);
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
  u32 mW = 0, mH = 0;
};

TEST_F(NoticeGl, TheNoticeBoardsPromptShowsItsTextInPlayerZerosWindow) {
  playStage("uPl00DorinNormal", 100, 1100, &mClock);
  ASSERT_FALSE(HasFatalFailure());
  sMessage* messages = sMessage::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(messages && player);
  // The arrival line goes first.
  for (u32 i = 0; i < 60 * 8 && (i < 120 || messages->isMessageShown(0)); ++i) frame(false);
  ASSERT_FALSE(messages->isMessageShown(0));
  // (`drawn`: the last frames to rasterise, for a picture read after them.)
  auto standByTheBoard = [&](u32 n, u32 drawn = kDrawnFrames) {
    for (u32 i = 0; i < n; ++i) {
      player->mPos = ZeVector3(0.0f, 0.0f, 300.0f);
      frame(i + drawn >= n);
    }
  };
  standByTheBoard(20);
  ASSERT_NE(noticePrompt(), nullptr);
  ASSERT_NE(noticePrompt()->mActive, 0) << "the notice's prompt is not offered by the board";

  // No pad yet: the keyboard's key (F) shows where the pad's button will.
  ASSERT_EQ(sNoxPad::get()->getInputKind(), sNoxPad::kInputKeyboardMouse);
  const std::vector<u8> keys = demogl::capturePresented("notice_keys", &mW, &mH);
  ASSERT_FALSE(keys.empty());
  // A challenge to press two keys together (the pad's A and B) shows the
  // two keys of its options beside its plus, at the left edge of the row:
  // three caps a cell apart, about (70 + 102.4 / 2, 610).
  cActionButton* challenge = sActionButton::get()->entry(
      nullptr, 1, 0, 3, 0, 0x30e, 7, 0, nullptr, nullptr, 0, nullptr, -1, nullptr, 0, 0, 0, nullptr, 0);
  ASSERT_NE(challenge, nullptr);
  standByTheBoard(3);
  const std::vector<u8> pair = demogl::capturePresented("notice_challenge_keys", &mW, &mH);
  ASSERT_EQ(pair.size(), keys.size());
  sActionButton::get()->remove(challenge);
  {
    const f32 sx = f32(mW) / 1280.0f, sy = f32(mH) / 720.0f;
    const auto light = [](const u8* p) {
      return p[0] > 190 && p[1] > 190 && p[2] > 190 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 24;
    };
    for (s32 cap = -1; cap <= 1; ++cap) {
      const f32 middle = 121.2f + f32(cap) * 51.2f;
      const Box b{u32((middle - 20) * sx), u32(590 * sy), u32((middle + 20) * sx), u32(630 * sy)};
      const u32 lit = countIn(pair, b, light), before = countIn(keys, b, light);
      const u32 area = (b.x1 - b.x0) * (b.y1 - b.y0);
      std::cout << "challenge cap " << cap << ": " << lit << " light of " << area << " (" << before << " before)\n";
      EXPECT_GT(lit, area / 4) << "no key cap at place " << cap << " of the challenge's row";
      EXPECT_LT(before, area / 8) << "place " << cap << " was light before the challenge";
    }
  }
  // A pad's press makes it the input: its button shows.
  mInput.plugPad(0, platform::input::kSubTypeGamepad);
  sNoxPad* pads = sNoxPad::get();
  // A pad slot stays in use while no device is there (its kind none): it is
  // found once the slot's next detection, once a second, gives it a kind.
  auto found = [&] { return pads->mPad[0].Be_flag && pads->mPad[0].Kind != sPad::kKindNone; };
  for (u32 i = 0; i < 180 && !found(); ++i) standByTheBoard(1, 0);
  ASSERT_TRUE(found()) << "the plugged pad is not found";
  // A press takes as the pad's trigger; one that goes down in the frame the
  // pad is first read may not, so the stick is pressed again as a player would.
  for (u32 i = 0; i < 10 && pads->getInputKind() != sNoxPad::kInputPad; ++i) {
    mInput.mPads[0].mState.mButtons = platform::input::kPadLeftThumb;
    standByTheBoard(3);
    mInput.mPads[0].mState.mButtons = 0;
    standByTheBoard(3);
  }
  ASSERT_EQ(sNoxPad::get()->getInputKind(), sNoxPad::kInputPad) << "the pad's press did not make it the input";
  ASSERT_NE(noticePrompt()->mActive, 0);
  const std::vector<u8> before = demogl::capturePresented("notice_before", &mW, &mH);
  ASSERT_EQ(before.size(), keys.size());
  // The prompt's button art shows while it is offered (64 x 0.8 across);
  // the counts are those of a 1280 x 720 picture, scaled to the one drawn.
  const f64 scale = f64(mW) * f64(mH) / (1280.0 * 720.0);
  EXPECT_GT(capPixels(before), u32(1500 * scale)) << "the prompt's button art is not drawn";
  // In the pad's place the keyboard showed a light key cap with a dark
  // letter on it, and none of the pad's blue.
  const Box box = capBox(before);
  ASSERT_FALSE(box.empty());
  const u32 area = (box.x1 - box.x0) * (box.y1 - box.y0);
  const u32 light = countIn(keys, box, [](const u8* p) {
    return p[0] > 190 && p[1] > 190 && p[2] > 190 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 24;
  });
  const u32 ink = countIn(keys, box, [](const u8* p) { return p[0] < 70 && p[1] < 70 && p[2] < 70; });
  std::cout << "the key cap: " << light << " light and " << ink << " dark of " << area << " pixels\n";
  EXPECT_LT(capPixels(keys), u32(100 * scale)) << "the pad's button shows on the keyboard";
  EXPECT_GT(light, area / 4) << "no key cap where the prompt's art goes";
  EXPECT_GT(ink, area / 12) << "no letter on the key cap";
  noticePrompt()->execute(0);
  standByTheBoard(30);
  ASSERT_TRUE(messages->isShowingMessage(stagetool::kNoticeTable, 0, stagetool::kNoticeMessageId, 0));
  const std::vector<u8> after = demogl::capturePresented("notice_shown", &mW, &mH);
  ASSERT_EQ(after.size(), before.size());
  // Read where the window's lines stand (below the player, left of the
  // prompt list): elsewhere the brazier's smoke and the prompts' own white
  // words come and go between the two pictures.
  {
    const f32 sx = f32(mW) / 1280.0f, sy = f32(mH) / 720.0f;
    const Box lines{u32(380 * sx), u32(550 * sy), u32(850 * sx), u32(640 * sy)};
    const u32 shown = countIn(after, lines, white), earlier = countIn(before, lines, white);
    std::cout << "the window's lines: " << shown << " white pixels (" << earlier << " before)\n";
    EXPECT_GT(shown, earlier + u32(300 * scale)) << "no text in the window";
  }
  // The open window holds the prompt back, and its reader stays drawn.
  EXPECT_LT(capPixels(after), u32(100 * scale)) << "the prompt's art shows over the open notice";
  EXPECT_NE(player->getTransView() & 1u, 0u) << "player 0 is hidden from his own view";
}

}  // namespace
