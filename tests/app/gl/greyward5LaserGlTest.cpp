// The program's main system on the GL backend plays stage 100 from the demo
// tree with a laser sight of player 0's: the beam from in front of the
// player towards the courtyard is drawn red in the presented picture where
// its middle projects, and nowhere else on the row. The picture stays in the
// build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/uLaserSight.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"

namespace lasergltest {

class LaserGl : public demogl::DemoStageGl {
protected:
  // Pixels of the 9 x 9 square about a world point's pixel whose red stands
  // well above green and blue.
  u32 redAround(const std::vector<u8>& image, const ZeVector3& p) const {
    u32 px = 0, py = 0, n = 0;
    if (!demogl::pixelOfPoint(p, mW, mH, &px, &py)) return 0;
    for (u32 row = py - 4; row <= py + 4; ++row)
      for (u32 col = px - 4; col <= px + 4; ++col) {
        const u8* c = &image[(size_t(row) * mW + col) * 4];
        n += c[0] > 120 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
      }
    return n;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

TEST_F(LaserGl, ASightOfPlayerZeroDrawsItsRedBeamIntoTheCourtyard) {
  mApp.mbActive = true;
  ASSERT_NE(startMain(), nullptr);
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
  ASSERT_NE(dorin, nullptr);
  gametest::startStorySession(dorin->getId(), 100, 1100);
  ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
  std::filesystem::create_directories(GW_ART_PREVIEW_DIR);
  mClock.keepTimeOnThisThread();
  mClock.setStepPerRead(10000);
  mpMain->setClock(&mClock);
  frames(120);  // the fade-in

  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const uCamera* camera = sNoxCamera::get()->getViewportCamera(0);
  ASSERT_NE(camera, nullptr);
  // A sight of its own (the player's aim resets its own sight each frame):
  // from chest height in front of the player along the view, 1,500 long.
  uLaserSight* sight = uLaserSight::create();
  ASSERT_NE(sight, nullptr);
  ZeVector3 view = camera->mTargetPos - camera->mCameraPos;
  view.y = 0.0f;
  view = view * (1.0f / std::sqrt(view.dot(view)));
  const ZeVector3 start = player->mPos + ZeVector3(0, 120, 0) + view * 60.0f;
  const ZeVector3 end = start + view * 1500.0f + ZeVector3(0, -60, 0);
  sight->set(true, start, end, 0, false, ZeMatrix(), false);
  sight->mPrimScale = sight->mPrimScale2 = 6.0f;  // wide enough to be read at this distance
  frames(2);
  const std::vector<u8> picture = demogl::capturePresented("laser_sight", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  u32 onBeam = 0;
  for (f32 t : {0.3f, 0.5f, 0.7f}) {
    const u32 n = redAround(picture, start + (end - start) * t);
    std::cout << "beam at " << t << ": " << n << " red pixels\n";
    onBeam += n > 0;
  }
  EXPECT_GE(onBeam, 2u) << "no red beam where the sight's middle projects";
  // Off the beam, to its side, the courtyard is not red.
  const ZeVector3 side(view.z, 0, -view.x);
  EXPECT_EQ(redAround(picture, start + (end - start) * 0.5f + side * 150.0f), 0u);
  sight->setFix(false);
  sight->kill();
}

}  // namespace lasergltest
