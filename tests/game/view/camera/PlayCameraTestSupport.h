// The play camera tests' fixture: the player rig's world with player 0 (a
// local pad player) and its controller, at 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include "game/flow/system/sFps.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cameratest {

struct PlayerCamera : ::testing::Test {
  static constexpr f32 kFrame = 1.0f / 60.0f;
  void SetUp() override {
    player = world.create(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    camera = player->getCameraCtrl();
    ASSERT_NE(camera, nullptr);
    sFps::get()->mDeltaSec = kFrame;
    player->mTimeScale = 1.0f;
  }
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
  uCameraCtrl* camera = nullptr;
};

}  // namespace cameratest
