// The program's main system on the GL backend plays stage 100 from the demo
// tree: player 0 steps behind the crouch spot's cover and sees its prompt;
// he answers it and crouches at the spot. The pictures stay in the build
// folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCrouch.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"

namespace {

class CrouchGl : public demogl::DemoStageGl {
protected:
  static uOmCrouch* findSpot() {
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (uNoxModel* unit = objects->getWork(n))
        if (auto* c = unit->castTo<uOmCrouch>()) return c;
    return nullptr;
  }
  static cActionButton* promptOf(const uOmCrouch* spot) {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == spot) return b;
    return nullptr;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

TEST_F(CrouchGl, PlayerZeroSeesTheCrouchPromptAndCrouchesAtTheSpot) {
  playStage("uPl00DorinNormal", 100, 1100, &mClock);
  ASSERT_FALSE(HasFatalFailure());
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uOmCrouch* spot = findSpot();
  sMessage* messages = sMessage::get();
  ASSERT_TRUE(player && spot && messages);
  // The arrival line goes first: its window holds the prompts back.
  for (u32 i = 0; i < 60 * 8 && (i < 120 || messages->isMessageShown(0)); ++i) frame(false);
  ASSERT_FALSE(messages->isMessageShown(0));
  frames(kDrawnFrames);
  const std::vector<u8> away = demogl::capturePresented("crouch_away", &mW, &mH);
  // Between the spot and its cover, where its zone reaches.
  const f32 yaw = spot->getAngleY();
  const ZeVector3 inZone = spot->mPos + ZeVector3(std::sin(yaw) * 60.0f, 0, std::cos(yaw) * 60.0f);
  cActionButton* prompt = nullptr;
  for (u32 i = 0; i < 60 && !(prompt && prompt->mActive); ++i) {
    player->mPos = ZeVector3(inZone.x, 0.0f, inZone.z);
    frame(false);
    prompt = promptOf(spot);
  }
  ASSERT_NE(prompt, nullptr) << "the spot lists no prompt";
  ASSERT_NE(prompt->mActive, 0) << "the crouch prompt is not offered in the zone";
  frames(10);
  const std::vector<u8> offered = demogl::capturePresented("crouch_prompt", &mW, &mH);
  ASSERT_EQ(offered.size(), away.size());
  // The prompt's key cap (light, grey) at the left end of the prompt row,
  // about (94, 604) of a 1280 x 720 picture; none there before.
  {
    const f32 sx = f32(mW) / 1280.0f, sy = f32(mH) / 720.0f;
    const u32 x0 = u32(74 * sx), x1 = u32(114 * sx), y0 = u32(584 * sy), y1 = u32(624 * sy);
    auto light = [&](const std::vector<u8>& image) {
      u32 n = 0;
      for (u32 y = y0; y < y1; ++y)
        for (u32 x = x0; x < x1; ++x) {
          const u8* p = &image[(size_t(y) * mW + x) * 4];
          n += p[0] > 190 && p[1] > 190 && p[2] > 190 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 24;
        }
      return n;
    };
    const u32 area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(light(offered), area / 4) << "no key cap where the crouch prompt goes";
    EXPECT_LT(light(away), area / 8) << "the place was light before the prompt";
  }
  prompt->execute(0);
  bool crouched = false;
  for (u32 i = 0; i < 180 && !crouched; ++i) {
    frame(false);
    crouched = (player->mState & uPlayer::kStateCrouch) != 0;
  }
  ASSERT_TRUE(crouched) << "player 0 never crouches; action " << player->mActionNo;
  frames(60);
  EXPECT_EQ(spot->mActionNo, uOmCrouch::kRowCrouch);
  const std::vector<u8> held = demogl::capturePresented("crouch_held", &mW, &mH);
  ASSERT_EQ(held.size(), offered.size());
  // The pictures differ: the prompt came, and the crouch changed the figure.
  u32 changed = 0;
  for (size_t i = 0; i + 3 < held.size(); i += 4)
    changed += std::abs(s32(held[i]) - s32(offered[i])) + std::abs(s32(held[i + 1]) - s32(offered[i + 1])) > 60;
  EXPECT_GT(changed, u32(mW) * u32(mH) / 500) << "the picture does not change as he crouches";
}

}  // namespace
