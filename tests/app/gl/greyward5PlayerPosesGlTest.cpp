// Player 0 on stage 100, held at a frame of one of the motions his actions
// play, seen from his side: each pose looks like its action ("pose_*.png"
// in the build folder) and puts his head and gun hand where that action
// does: ducked behind cover, the blow's arm out ahead, the throw's arm up
// over the head, lying after the fall and the death, halfway up while
// getting up.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/FigureBuilder.h"

namespace {

class PlayerPosesGl : public demogl::DemoStagePlayGl {};

TEST_F(PlayerPosesGl, EachActionsMotionHoldsThePoseOfItsAction) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDrawEnable(false);
  constexpr s32 kHead = figureBuild::kHeadNumber, kGunHand = 14;
  const auto jointPos = [&](s32 joint) {
    ZeVector3 p;
    player->getJointPos(&p, joint, 0.0f);
    return p;
  };
  // The standing head and hand, and the way he faces.
  const ZeVector3 standingHead = jointPos(kHead) - player->mPos;
  const f32 yaw = player->getAngle().y;
  const ZeVector3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
  struct Pose {
    const char* mName;
    u32 mMotion;
    f32 mFrame;
    f32 mHeadMax, mHeadMin;  // the head's height above his feet
    f32 mHandAheadMin;       // how far the gun hand reaches ahead of him (0: any)
    f32 mHandAboveHeadMin;   // how far it rises over the head (-1000: any)
  } poses[] = {
      {"pose_cover", 0x1a1, 0.0f, standingHead.y - 40.0f, 50.0f, 0.0f, -1000.0f},
      {"pose_melee", 0x10a, 22.0f, 1000.0f, standingHead.y - 40.0f, 40.0f, -1000.0f},
      {"pose_throw", 0x528, 18.0f, 1000.0f, standingHead.y - 40.0f, 0.0f, -15.0f},
      {"pose_hurt", 0x000, 7.0f, standingHead.y, standingHead.y - 40.0f, 0.0f, -1000.0f},
      {"pose_down", 0x00f, 89.0f, 50.0f, -20.0f, 0.0f, -1000.0f},
      {"pose_get_up", 0x006, 25.0f, standingHead.y - 30.0f, 30.0f, 0.0f, -1000.0f},
      {"pose_die", 0x008, 169.0f, 50.0f, -20.0f, 0.0f, -1000.0f},
  };
  const ZeVector3 side(-ahead.z, 0.0f, ahead.x);
  // Open paving west of the start, nothing between him and the camera.
  const ZeVector3 kFreePaving(-600.0f, 0.0f, -400.0f);
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.mName);
    // Held still at the frame: the motion runs at speed 0, kept at its end.
    constexpr u32 kHoldAtEnd = 4;
    player->mPos = kFreePaving;
    ASSERT_TRUE(player->playMotion(pose.mMotion, 0.0f, pose.mFrame, 0.0f, kHoldAtEnd));
    const ZeVector3 middle = player->mPos + ZeVector3(0, 70, 0);
    const std::vector<u8> picture =
        captureHeld(middle + side * 480.0f + ahead * 150.0f + ZeVector3(0, 40, 0), middle, 4, pose.mName, &mW, &mH);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(player->mMotion[0].mMotionNo, pose.mMotion) << "something else took layer 0";
    const ZeVector3 head = jointPos(kHead) - player->mPos, hand = jointPos(kGunHand) - player->mPos;
    std::cout << pose.mName << ": head " << head.y << " up, hand " << hand.dot(ahead) << " ahead and "
              << hand.y - head.y << " over the head\n";
    EXPECT_LE(head.y, pose.mHeadMax);
    EXPECT_GE(head.y, pose.mHeadMin);
    if (pose.mHandAheadMin > 0.0f) {
      EXPECT_GE(hand.dot(ahead), pose.mHandAheadMin);
    }
    if (pose.mHandAboveHeadMin > -1000.0f) {
      EXPECT_GE(hand.y - head.y, pose.mHandAboveHeadMin);
    }
  }
}

}  // namespace
