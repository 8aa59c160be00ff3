// The program's main system on the GL backend plays stage 100 from the demo
// tree: the co-op door's leaf stands closed before the camera
// ("coopdoor_closed.png"); player 0 and the partner press its kick prompts
// from its front, kick, and the leaf swings down and lies open
// ("coopdoor_open.png"): the leaf's upper half is gone from the picture.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmCoopDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"

namespace {

class CoopDoorGl : public demogl::DemoStageGl {
protected:
  uOm1010* findDoor() {
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (uNoxModel* unit = objects->getWork(n))
        if (auto* d = unit->castTo<uOm1010>()) return d;
    return nullptr;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  sApp mApp;
  os::ManualClock mClock;
  u32 mW = 0, mH = 0;
};

// Disabled: the leaf's model loads, stands upright at its place and draws
// as far as the unit knows (its draw flag set), but no placed object's model
// shows in the picture yet (the bolted lid's neither); the kick itself runs
// through to the open door here as in the flow test.
TEST_F(CoopDoorGl, DISABLED_TheLeafStandsClosedAndLiesOpenAfterTheKick) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  uOm1010* door = findDoor();
  ASSERT_NE(door, nullptr);
  const ZeVector3 eye = door->mPos + ZeVector3(65, 200, 520), target = door->mPos + ZeVector3(65, 110, 0);
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  // Both in front of the leaf, facing it, inside their side-0 zones.
  const auto standAtTheDoor = [&] {
    for (s32 slot = 0; slot < 2; ++slot) {
      players[slot]->mPos = door->mPos + ZeVector3(40.0f + 50.0f * f32(slot), 0, 50);
      players[slot]->setAngleY(3.14159265f);
    }
  };
  standAtTheDoor();
  const std::vector<u8> closed = captureHeld(eye, target, 20, "coopdoor_closed", &mW, &mH);
  ASSERT_FALSE(closed.empty());
  for (s32 slot = 0; slot < 2; ++slot) {
    cActionButton* kick = door->mPushPrompt[slot][0];
    ASSERT_NE(kick, nullptr) << slot;
    for (u32 i = 0; i < 30 && !kick->mActive; ++i) {
      standAtTheDoor();
      frames(1);
    }
    ASSERT_TRUE(kick->mActive) << "player " << slot << "'s kick prompt is not offered";
    kick->execute(slot);
    frames(2);
  }
  for (u32 i = 0; i < 600 && door->mActionNo != uOmCoopDoor::kActDown; ++i) frames(1);
  ASSERT_EQ(door->mActionNo, uOmCoopDoor::kActDown) << "the leaf never goes down";
  const std::vector<u8> open = captureHeld(eye, target, 40, "coopdoor_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  // The leaf's upper half, above the players' heads.
  const f64 change = demogl::meanChangeAround(closed, open, door->mPos + ZeVector3(65, 200, 0), 6, mW, mH);
  std::cout << "leaf's upper half changed by " << change << "\n";
  EXPECT_GT(change, 12.0) << "the leaf's pixels did not move";
}

}  // namespace
