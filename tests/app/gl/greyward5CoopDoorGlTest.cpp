// The program's main system on the GL backend plays stage 100 from the demo
// tree: the co-op door is in player 0's view and its leaf stands closed
// before the camera ("coopdoor_closed.png"); player 0 and the partner press
// its kick prompts from its front, kick, and the leaf swings down and lies
// open ("coopdoor_open.png"): the leaf's upper half is gone from the picture.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmCoopDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/camera/sNoxCamera.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"

namespace {

class CoopDoorGl : public demogl::DemoStageGl {
protected:
  // Stage 100 in play, player 0 and the partner in front of the leaf,
  // facing it, inside their side-0 zones; the leaf seen from before them
  // ("coopdoor_closed.png").
  void playBeforeTheDoor() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
    frames(120);  // the fade-in
    mpDoor = apptest::findPlacedOfKind<uOm1010>();
    ASSERT_NE(mpDoor, nullptr);
    mPlayers[0] = sPlayer::get()->getPlayer(0);
    mPlayers[1] = sPlayer::get()->getPlayer(1);
    ASSERT_TRUE(mPlayers[0] && mPlayers[1]);
    standAtTheDoor();
    mClosed = captureHeld(eye(), target(), 20, "coopdoor_closed", &mW, &mH);
    ASSERT_FALSE(mClosed.empty());
  }
  void standAtTheDoor() {
    for (s32 slot = 0; slot < 2; ++slot) {
      mPlayers[slot]->mPos = mpDoor->mPos + ZeVector3(40.0f + 50.0f * f32(slot), 0, 50);
      mPlayers[slot]->setAngleY(3.14159265f);
    }
  }
  ZeVector3 eye() const { return mpDoor->mPos + ZeVector3(65, 200, 520); }
  ZeVector3 target() const { return mpDoor->mPos + ZeVector3(65, 110, 0); }
  // The leaf's upper half, above the players' heads.
  ZeVector3 leafTop() const { return mpDoor->mPos + ZeVector3(65, 200, 0); }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
  uOm1010* mpDoor = nullptr;
  uPlayer* mPlayers[2] = {};
  std::vector<u8> mClosed;
};

// Player 0 stands in the stage's layout: the door is in his view and its
// wooden leaf stands in the picture.
TEST_F(CoopDoorGl, TheLeafStandsClosedInPlayerZerosView) {
  ASSERT_NO_FATAL_FAILURE(playBeforeTheDoor());
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_TRUE(mpDoor->getTransView() & (1u << view)) << "the door is out of player 0's view";
  f64 wood[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(mClosed, leafTop(), 6, mW, mH, wood)) << "the leaf is off the screen";
  std::cout << "the leaf's upper half " << wood[0] << " " << wood[1] << " " << wood[2] << "\n";
  EXPECT_GT(wood[0], wood[1]) << "no wood where the leaf stands";
  EXPECT_GT(wood[0] - wood[2], 60.0) << "no wood where the leaf stands";
}

// Both players kick, the door goes down and the drawn leaf lies open behind
// its hinge ("coopdoor_open.png").
TEST_F(CoopDoorGl, TheLeafLiesOpenAfterTheKick) {
  ASSERT_NO_FATAL_FAILURE(playBeforeTheDoor());
  for (s32 slot = 0; slot < 2; ++slot) {
    cActionButton* kick = mpDoor->mPushPrompt[slot][0];
    ASSERT_NE(kick, nullptr) << slot;
    for (u32 i = 0; i < 30 && !kick->mActive; ++i) {
      standAtTheDoor();
      frames(1);
    }
    ASSERT_TRUE(kick->mActive) << "player " << slot << "'s kick prompt is not offered";
    kick->execute(slot);
    frames(2);
  }
  framesUntil(600, [&] { return mpDoor->mActionNo == uOmCoopDoor::kActDown; });
  ASSERT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActDown) << "the leaf never goes down";
  const std::vector<u8> open = captureHeld(eye(), target(), 40, "coopdoor_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  const f64 change = demogl::meanChangeAround(mClosed, open, leafTop(), 6, mW, mH);
  std::cout << "leaf's upper half changed by " << change << "\n";
  EXPECT_GT(change, 12.0) << "the leaf's pixels did not move";
}

}  // namespace
