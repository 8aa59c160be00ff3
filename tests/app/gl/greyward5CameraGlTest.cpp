// The program's main system on the GL backend plays stage 100 from the demo
// tree: stood in the far corner, player 0's view cuts to the area's authored
// sweep round the corner, and the presented frames show it — another picture
// than the one in the middle of the yard, moving while the sweep plays — and
// back in the middle the view cuts back to the player's own. The pictures
// stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageAreaCameras.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuCameraGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuCameraGlPlayer)
public:
  tuCameraGlPlayer() = default;
};
ZE_DTI_DEFINE(tuCameraGlPlayer, uPlayer, 0, 0x0103F301)

namespace {

constexpr s32 kTestStage = 100;
constexpr s32 kTestProgress = 1100;

class CameraGl : public demogl::DemoStageGl {
protected:
  // The player held at (x, z) for `n` frames; with `seen` the last of them
  // are rasterised for the picture read after them (the others skip the
  // rasteriser's work: no picture of theirs is read).
  void standAt(uPlayer* player, f32 x, f32 z, u32 n, bool seen = false) {
    for (u32 i = 0; i < n; ++i) {
      player->mPos = ZeVector3(x, 0.0f, z);
      frame(seen && i + kDrawnFrames >= n);
    }
  }
  std::vector<u8> capture(const char* name) {
    return demogl::capturePresented(std::string("camera_") + name, &mW, &mH);
  }
  static f64 difference(const std::vector<u8>& a, const std::vector<u8>& b) { return demogl::meanDifference(a, b); }

  u32 mW = 0, mH = 0;
};

TEST_F(CameraGl, TheFarCornerShowsTheAuthoredSweepAndLeavingItCutsBack) {
  mApp.mbActive = true;
  ASSERT_NE(startMain(), nullptr);
  setDrawn(false);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  gametest::startStorySession(tuCameraGlPlayer::DTI.getId(), kTestStage, kTestProgress);
  ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
  std::filesystem::create_directories(GW_ART_PREVIEW_DIR);
  mClock.keepTimeOnThisThread();
  mClock.setStepPerRead(10000);
  mpMain->setClock(&mClock);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(uCameraCtrl::getStageCameras(), nullptr) << "the stage's area camera list";

  // The stage's fade-in over, the player in the middle of the yard.
  standAt(player, 0.0f, 0.0f, 120, true);
  ASSERT_EQ(camera->mAreaNo, -1);
  const std::vector<u8> middle = capture("middle");
  ASSERT_FALSE(middle.empty());

  // In the corner (the player's frame follows its position over a few
  // frames): the sweep cuts in, and a second into its 6 s it shows
  // another picture.
  const f32 inCorner = stagetool::kCornerAreaSize * 0.5f;
  const f32 cx = -courtyard::kHalfX + inCorner, cz = -courtyard::kHalfZ + inCorner;
  // The corner lies between the dock and the south wall: the player goes
  // round the dock's south side (a move is swept from where it stood).
  standAt(player, cx + 500.0f, cz, 30, true);
  ASSERT_EQ(camera->mAreaNo, -1);
  const std::vector<u8> before = capture("before_corner");
  for (u32 i = 0; i < 120 && camera->mAreaNo != s32(stagetool::kAreaCameraCorner); ++i) standAt(player, cx, cz, 1);
  ASSERT_EQ(camera->mAreaNo, s32(stagetool::kAreaCameraCorner))
      << "at (" << player->mWorldMat.m[3].x << ", " << player->mWorldMat.m[3].y << ", " << player->mWorldMat.m[3].z
      << ") old " << camera->mAreaOld << " stopped " << sNoxArea::get()->isGameArea()->isPlayerStopped(0);
  ASSERT_EQ(camera->getLiveCamera(), &camera->mAnim);
  // The presented picture is a frame or two behind the one being made.
  standAt(player, cx, cz, 5, true);
  const std::vector<u8> sweepStart = capture("sweep_start");
  standAt(player, cx, cz, 60, true);
  EXPECT_EQ(camera->getLiveCamera(), &camera->mAnim);
  const std::vector<u8> sweepMiddle = capture("sweep_middle");
  // Back in the middle, round the dock again: the player's own camera.
  standAt(player, cx + 500.0f, cz, 10);
  standAt(player, 0.0f, 0.0f, 60, true);
  EXPECT_EQ(camera->mAreaNo, -1);
  const std::vector<u8> back = capture("back");

  const f64 toSweep = difference(before, sweepStart), alongSweep = difference(sweepStart, sweepMiddle),
            cutBack = difference(middle, back);
  EXPECT_GT(toSweep, 8.0) << "entering the corner did not cut to another picture";
  EXPECT_GT(alongSweep, 4.0) << "the sweep does not move";
  EXPECT_LT(cutBack * 4.0, toSweep) << "the view did not come back";
  std::cout << "mean differences: to the sweep " << toSweep << ", along it " << alongSweep << ", back " << cutBack
            << " (" << mW << " x " << mH << ")\n";
}

// The GL tests' own player classes sit beside the program's: a lookup by id
// answers the first record registered, so no two may share one.
TEST(GlTestPlayerClasses, NoneTakesAnothersId) { EXPECT_EQ(ZeDTI::getTakenIdCount(), 0u); }

}  // namespace
