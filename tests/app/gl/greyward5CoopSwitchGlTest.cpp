// The program's main system on the GL backend plays stage 100 from the demo
// tree: the two-lever switch stands in player 0's view, its olive cabinet
// and both red-handled levers before the camera ("coopswitch_wait.png");
// once both levers are pulled its signal arm stands up over the cabinet
// ("coopswitch_open.png").
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"

namespace {

class CoopSwitchGl : public demogl::DemoStageGl {
protected:
  uOm0939* findSwitch() {
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (uNoxModel* unit = objects->getWork(n))
        if (auto* s = unit->castTo<uOm0939>()) return s;
    return nullptr;
  }
  ZeVector3 eye() const { return mpSwitch->mPos + ZeVector3(0, 220, 520); }
  ZeVector3 target() const { return mpSwitch->mPos + ZeVector3(0, 90, 0); }
  // Where the raised signal arm stands: above the cabinet's right end.
  ZeVector3 armTop() const { return mpSwitch->mPos + ZeVector3(70, 150, 0); }
  ZeVector3 cabinet() const { return mpSwitch->mPos + ZeVector3(0, 50, 21); }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
  uOm0939* mpSwitch = nullptr;

  // Stage 100 in play, the players off to the side, out of the picture's
  // middle; the switch seen from before its front ("coopswitch_wait.png").
  void playBeforeTheSwitch() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
    frames(120);  // the fade-in
    mpSwitch = findSwitch();
    ASSERT_NE(mpSwitch, nullptr);
    mPlayers[0] = sPlayer::get()->getPlayer(0);
    mPlayers[1] = sPlayer::get()->getPlayer(1);
    ASSERT_TRUE(mPlayers[0] && mPlayers[1]);
    standAside();
    mWait = captureHeld(eye(), target(), 20, "coopswitch_wait", &mW, &mH);
    ASSERT_FALSE(mWait.empty());
  }
  void standAside() {
    for (s32 slot = 0; slot < 2; ++slot)
      mPlayers[slot]->mPos = mpSwitch->mPos + ZeVector3(-300.0f - 60.0f * f32(slot), 0, 300);
  }
  uPlayer* mPlayers[2] = {};
  std::vector<u8> mWait;
};

// Player 0 stands in the stage's layout: the switch is in his view and its
// olive cabinet stands in the picture.
TEST_F(CoopSwitchGl, TheCabinetStandsInPlayerZerosView) {
  ASSERT_NO_FATAL_FAILURE(playBeforeTheSwitch());
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_TRUE(mpSwitch->getTransView() & (1u << view)) << "the switch is out of player 0's view";
  f64 olive[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(mWait, cabinet(), 6, mW, mH, olive)) << "the cabinet is off the screen";
  std::cout << "the cabinet " << olive[0] << " " << olive[1] << " " << olive[2] << "\n";
  EXPECT_GT(olive[1], olive[2] + 15.0) << "no olive cabinet where the switch stands";
}

// Both levers are taken and pulled and the switch reaches its finished
// action: the signal arm stands up over the cabinet's right end.
TEST_F(CoopSwitchGl, TheSignalArmRisesWhenBothLeversArePulled) {
  ASSERT_NO_FATAL_FAILURE(playBeforeTheSwitch());
  for (s32 lever = 0; lever < 2; ++lever) {
    mpSwitch->mSentLever = u8(1 - lever);  // the partner was sent to the other
    mpSwitch->onRequest(lever, uOmCoopSwitch_S301::kCodeTake, lever);
  }
  framesUntil(1800, [&] { return mpSwitch->mActionNo == uOmCoopSwitch_S301::kActFinish; });
  ASSERT_EQ(mpSwitch->mActionNo, uOmCoopSwitch_S301::kActFinish) << "the switch never opens";
  standAside();
  const std::vector<u8> open = captureHeld(eye(), target(), 40, "coopswitch_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  const f64 change = demogl::meanChangeAround(mWait, open, armTop(), 4, mW, mH);
  std::cout << "over the cabinet changed by " << change << "\n";
  EXPECT_GT(change, 12.0) << "the signal arm did not rise";
}

}  // namespace
