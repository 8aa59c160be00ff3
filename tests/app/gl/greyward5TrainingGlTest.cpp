// The program's main system on the GL backend plays stage 100 from the demo
// tree: the training corner's dummy seen from before its board, standing
// still ("training_dummy.png"), jerking in its shake ("training_shake.png")
// and still again once the shake is over; then player 0 steps before the
// press-mash target and its prompt's art shows at the left end of his
// prompt row ("training_mash_away.png", "training_mash_prompt.png"). The
// pictures stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmTest.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"

namespace {

class TrainingGl : public demogl::DemoStageGl {
protected:
  template <class T>
  static T* findObject() {
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<T>()) return unit->castTo<T>();
    return nullptr;
  }
  // The share of pixels of the square of `half` about `centre` that differ
  // by more than 60 in red and green together.
  f64 changedShare(const std::vector<u8>& a, const std::vector<u8>& b, u32 cx, u32 cy, u32 half) const {
    u32 changed = 0, all = 0;
    for (u32 y = cy > half ? cy - half : 0; y <= std::min(cy + half, mH - 1); ++y)
      for (u32 x = cx > half ? cx - half : 0; x <= std::min(cx + half, mW - 1); ++x) {
        const size_t i = (size_t(y) * mW + x) * 4;
        changed += std::abs(s32(a[i]) - s32(b[i])) + std::abs(s32(a[i + 1]) - s32(b[i + 1])) > 60;
        ++all;
      }
    return all ? f64(changed) / f64(all) : 0.0;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

TEST_F(TrainingGl, TheDummyJerksWhileItShakesAndTheMashPromptShowsItsArt) {
  playStage("uPl00DorinNormal", 100, 1100, &mClock);
  ASSERT_FALSE(HasFatalFailure());
  uOm0000Damage* dummy = findObject<uOm0000Damage>();
  uOm0000ActRenda* mash = findObject<uOm0000ActRenda>();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sMessage* messages = sMessage::get();
  ASSERT_TRUE(dummy && mash && player && messages) << "the training corner is not placed";
  // The arrival line goes first: its window holds the prompts back.
  for (u32 i = 0; i < 60 * 8 && (i < 120 || messages->isMessageShown(0)); ++i) frame(false);
  ASSERT_FALSE(messages->isMessageShown(0));

  // ---- The dummy, from 220 before its board and a little above.
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDrawEnable(false);
  const ZeVector3 board = dummy->mPos + ZeVector3(0, heldModels::kDummyBoardHeight, 0);
  const ZeVector3 eye = board + ZeVector3(0, 40, 220);
  // Held long enough for the camera to stand still at the eye.
  const std::vector<u8> still = captureHeld(eye, board, 60, "training_dummy", &mW, &mH);
  ASSERT_FALSE(still.empty());
  u32 bx = 0, by = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(board, mW, mH, &bx, &by)) << "the board is off the screen";
  f64 ring[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(still, board, 4, mW, mH, ring));
  std::cout << "the bull " << ring[0] << " " << ring[1] << " " << ring[2] << "\n";
  EXPECT_GT(ring[0], ring[1] + 60.0) << "no red bull at the board's centre";
  // A tenth of a second into a shake, and the shake's last frames behind.
  ASSERT_TRUE(dummy->requestAction(uOmTest::kActDamage, 0, nullptr, -1, 0));
  const std::vector<u8> shaking = captureHeld(eye, board, 6, "training_shake", &mW, &mH);
  ASSERT_EQ(shaking.size(), still.size());
  EXPECT_EQ(dummy->mActionNo, uOmTest::kActDamage);
  const u32 half = u32(f32(mH) * 0.12f);
  const f64 jerked = changedShare(still, shaking, bx, by, half);
  const std::vector<u8> after = captureHeld(eye, board, 40, "training_after", &mW, &mH);
  ASSERT_EQ(after.size(), still.size());
  EXPECT_EQ(dummy->mActionNo, uOmTest::kActWait) << "the shake does not end";
  const f64 settled = changedShare(still, after, bx, by, half);
  std::cout << "changed about the board: shaking " << jerked << ", after " << settled << "\n";
  EXPECT_GT(jerked, 0.02) << "the dummy's pixels do not move while it shakes";
  EXPECT_LT(settled, jerked / 4) << "the dummy stays turned after its shake";

  // ---- The mash prompt in player 0's own view.
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDrawEnable(true);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  const auto stand = [&](const ZeVector3& at) {
    player->mPos = ZeVector3(at.x, 0.0f, at.z);
    if (partner) partner->mPos = ZeVector3(1500.0f, 0.0f, 1000.0f);
  };
  for (u32 i = 0; i < 30; ++i) {
    stand(mash->mPos + ZeVector3(0, 0, 400.0f));
    frame(false);
  }
  frames(kDrawnFrames);
  const std::vector<u8> away = demogl::capturePresented("training_mash_away", &mW, &mH);
  sActionButton* buttons = sActionButton::get();
  bool shown = false;
  for (u32 i = 0; i < 60 && !shown; ++i) {
    stand(mash->mPos + ZeVector3(0, 0, 60.0f));
    frame(false);
    shown = buttons->isShowingKind(0, 33);
  }
  ASSERT_TRUE(shown) << "the mash prompt is not offered before its target";
  for (u32 i = 0; i < 10; ++i) {
    stand(mash->mPos + ZeVector3(0, 0, 60.0f));
    frame(true);
  }
  const std::vector<u8> offered = demogl::capturePresented("training_mash_prompt", &mW, &mH);
  ASSERT_EQ(offered.size(), away.size());
  // The art at the left end of the prompt row, about (94, 604) of a
  // 1280 x 720 picture: bright there only while the prompt shows.
  const f32 sx = f32(mW) / 1280.0f, sy = f32(mH) / 720.0f;
  const u32 x0 = u32(64 * sx), x1 = u32(124 * sx), y0 = u32(579 * sy), y1 = u32(629 * sy);
  auto light = [&](const std::vector<u8>& image) {
    u32 n = 0;
    for (u32 y = y0; y < y1; ++y)
      for (u32 x = x0; x < x1; ++x) {
        const u8* p = &image[(size_t(y) * mW + x) * 4];
        n += p[0] > 180 && p[1] > 180 && p[2] > 180;
      }
    return n;
  };
  const u32 area = (x1 - x0) * (y1 - y0);
  std::cout << "light pixels of the prompt's art: " << light(offered) << " of " << area << ", before " << light(away)
            << "\n";
  EXPECT_GT(light(offered), area / 8) << "no art where the mash prompt goes";
  EXPECT_LT(light(away), area / 16) << "the place was light before the prompt";
}

}  // namespace
