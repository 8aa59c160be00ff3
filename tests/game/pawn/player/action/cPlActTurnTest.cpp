// The turns on the spot on a player playing the demo's motions on foot: the
// yaw follows the turn motion's root, a quarter turn per cycle, each way; a
// left-handed player's turn to the positive yaw plays its 0x0a and still
// turns that way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlActLocomotion.h"
#include "resource/sResource.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/PlayerSetBuilder.h"

namespace {

constexpr f32 kTurnDt = 1.0f / 30.0f;

class tTurner : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tTurner)
};
ZE_DTI_DEFINE(tTurner, playerrig::tPlayer, 0, 0x010000f7u)

TEST(PlayerTurnOnTheSpot, YawFollowsTheTurnMotionEachWay) {
  struct Case {
    bool mbLeftHanded;
    s32 mAction;  // 7 to the positive yaw, 8 to the negative
    f32 mRate;    // the control state's walk speed factor
    f32 mSign;
  } cases[] = {
      {false, 7, 1.0f, 1.0f}, {false, 8, 1.0f, -1.0f}, {true, 7, 1.0f, 1.0f}, {true, 8, 1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mbLeftHanded << " " << c.mAction << " " << c.mRate);
    playerrig::PlayerWorld world;
    sFps::get()->mDeltaSec = kTurnDt;
    // Every motion list of the rig holds the motions on foot.
    const std::filesystem::path folder =
        std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / playerrig::kSetFolder;
    const std::vector<u8> foot = motionWriter::buildLmt(playerBuild::footMotionList(c.mbLeftHanded));
    for (u32 bank = 0; bank < playerBuild::kBankNum; ++bank) {
      std::ofstream out(folder / playerBuild::motionFile(bank), std::ios::binary);
      out.write(reinterpret_cast<const char*>(foot.data()), std::streamsize(foot.size()));
    }
    tTurner* player = world.create<tTurner>(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    player->mHandType = c.mbLeftHanded ? 1 : 0;
    player->mCtlWalkSpeedFactor = c.mRate;
    player->setAngle({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(player->requestAction(c.mAction, uPawn::kNetFlagLocal));
    player->stepAction();
    player->updateMotion();  // the blend's first frame binds the motion
    const f32 start = player->getAngle().y;
    const ZeVector3 at = player->mPos;
    constexpr u32 kFrames = 20;
    for (u32 f = 0; f < kFrames; ++f) {
      player->stepAction();
      player->updateMotion();
    }
    const f32 turned = player->getAngle().y - start;
    // A quarter turn per 30-frame cycle at the full rate; the blend in eats a little.
    const f32 full = playerBuild::kTurnPerCycle * std::fabs(c.mRate) * f32(kFrames) / f32(playerBuild::kMotionFrames);
    EXPECT_GT(turned * c.mSign, 0.5f * full);
    EXPECT_LT(turned * c.mSign, full + 1e-3f);
    EXPECT_NEAR(player->mPos.x, at.x, 1e-2f);
    EXPECT_NEAR(player->mPos.z, at.z, 1e-2f);
    EXPECT_EQ(player->mActionNo, c.mAction);
  }
}

}  // namespace
