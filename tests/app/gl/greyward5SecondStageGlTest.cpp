// The program's main system on the GL backend plays stage 114, the second
// playable stage, from the demo tree: its start trigger runs the stage's
// notice task, and player 0's cockpit shows the notice plate over the
// courtyard; with the plate put away its grey text is gone. The pictures
// stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aS114.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageOrders.h"

namespace {

class SecondStageGl : public demogl::DemoStageGl {
protected:
  // Pixels in the plate's text grey (0xC8C8C8, blended a little).
  static u32 plateGreyPixels(const std::vector<u8>& image) {
    u32 n = 0;
    for (size_t i = 0; i + 3 < image.size(); i += 4) {
      const bool grey = image[i] > 185 && image[i] < 215 && image[i + 1] > 185 && image[i + 1] < 215 &&
                        image[i + 2] > 185 && image[i + 2] < 215;
      n += grey;
    }
    return n;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

TEST_F(SecondStageGl, TheStartShowsStageOneFourteensNoticePlateOverTheCourtyard) {
  playStage("uPl00DorinNormal", 114, 1360, &mClock);
  ASSERT_FALSE(HasFatalFailure());
  aS114* stage = sNoxArea::get()->getStageArea() ? sNoxArea::get()->getStageArea()->castTo<aS114>() : nullptr;
  ASSERT_NE(stage, nullptr);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uIdCockpit00* cockpit = player->mpIdCockpit.get();
  ASSERT_NE(cockpit, nullptr);
  // The plate opens over a few frames.
  frames(45);
  EXPECT_EQ(stage->mNoticeNo[0], u8(stagetool::kSecondNoticeNo)) << "the start trigger ran no notice task";
  EXPECT_EQ(cockpit->mNoticeShown, 1u);
  EXPECT_EQ(cockpit->mNoticeNo, stagetool::kSecondNoticeNo);
  const std::vector<u8> shown = demogl::capturePresented("stage114_notice", &mW, &mH);
  ASSERT_FALSE(shown.empty());
  cockpit->hideButtonGuide();
  frames(2);
  const std::vector<u8> gone = demogl::capturePresented("stage114_no_notice", &mW, &mH);
  ASSERT_EQ(gone.size(), shown.size());
  const f64 scale = f64(mW) * f64(mH) / (1280.0 * 720.0);
  EXPECT_GT(plateGreyPixels(shown), plateGreyPixels(gone) + u32(200 * scale)) << "no plate text drawn";
}

}  // namespace
