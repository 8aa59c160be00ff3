// The program's main system on the GL backend plays stage 100 from the demo
// tree; player 0, handed the lot's handgun, raises it with the right mouse
// button held. Seen from the side ("player_aim.png"; his aim turns him to
// the held camera), the gun hand is at his shoulder's height, and where
// the arm between them projects the picture changes once he and his gun are
// hidden.
// The picture stays in the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "tests/app/LotHandgun.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/FigureBuilder.h"

namespace {

class PlayerAimGl : public demogl::DemoStagePlayGl {
protected:
  static ZeVector3 jointPlace(uPlayer* player, s32 joint) {
    const ZeMatrix& m = player->getJointMatrix(joint);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
};

TEST_F(PlayerAimGl, PlayerZeroRaisesHisHandgunToTheShoulder) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uWeapon* gun = apptest::handTheLotsHandgun(player);
  ASSERT_NE(gun, nullptr) << "the lot's handgun is not in his hand";
  // The humanoids stay out of the picture.
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  // The mouse counts only with the cursor over the picture.
  mInput.mCursorX = mInput.mCursorY = 20;
  frames(10);
  mInput.mMouse.mButtons[1] = 0x80;
  framesUntil(120, [&] { return player->mActionNo == 28; });
  ASSERT_EQ(player->mActionNo, 28) << "no ready loop";
  frames(20);
  const f32 yaw = player->getAngleY();
  const ZeVector3 ahead(std::sin(yaw), 0.0f, std::cos(yaw)), right(-std::cos(yaw), 0.0f, std::sin(yaw));
  // From his right, a little ahead, at shoulder height.
  const ZeVector3 target = player->mPos + ZeVector3(0.0f, 130.0f, 0.0f) + ahead * 25.0f;
  const ZeVector3 eye = target + right * 260.0f + ahead * 120.0f + ZeVector3(0.0f, 15.0f, 0.0f);
  const std::vector<u8> aiming = captureHeld(eye, target, 20, "player_aim", &mW, &mH);
  ASSERT_FALSE(aiming.empty());
  // Where the pictured frame posed him (his aim follows the held camera).
  const ZeVector3 hand = jointPlace(player, figureBuild::kItemHandNumberR), shoulder = jointPlace(player, 45);
  player->setDrawEnable(false);
  gun->setDrawEnable(false);
  const std::vector<u8> hidden = captureHeld(eye, target, 20, "player_aim_hidden", &mW, &mH);
  mInput.mMouse.mButtons[1] = 0;
  std::cout << "gun hand at height " << hand.y - player->mPos.y << ", shoulder " << shoulder.y - player->mPos.y
            << "\n";
  EXPECT_NEAR(hand.y, shoulder.y, 20.0f);
  // His raised arm, halfway from the shoulder to the gun hand.
  EXPECT_GT(demogl::meanChangeAround(aiming, hidden, (hand + shoulder) * 0.5f, 3, mW, mH), 30.0) << "no arm held out there";
}

}  // namespace
