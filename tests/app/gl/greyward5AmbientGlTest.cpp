// Stage 100 on the GL backend, its ambient and darkening lights on player 0:
// at the foot of the north wall, inside the wall-foot shadow light's full
// strength, the player shows at most 0.7 of the brightness it shows at the
// same place with the shadow light taken out (its intensity 0); in the back
// building's doorway it is warmer than at the yard's east end. The player's
// pixels are those that change when the player is hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/object/ZeObject.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uCubeMapLight.h"
#include "render/light/uShadowLightKinds.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/StageAmbientUnits.h"
#include "tools/stage/StageWriter.h"

namespace {

class AmbientGl : public demogl::DemoStagePlayGl {
protected:
  // Frames, then the last one's picture.
  void present(u32 n) {
    frames(n);
    sRender::get()->finishTranslation();
    ASSERT_TRUE(gl()->readPresented(&mImage, &mWidth, &mHeight));
    if (const char* shot = std::getenv("GW_AMBIENT_GL_SHOT"))
      pngFile::write(std::string(shot) + std::to_string(mShots++) + ".png", mImage, mWidth, mHeight);
  }

  // Stage 100 played with Dorin as player 0, its fade-in over. Every frame
  // takes 1/60 s of the test's clock, the boot's too: on the machine's clock
  // a loaded run plays half a minute in the test's frames, and the yard's
  // enemies come up to the idle player (one grabs him from behind, turning
  // him and the camera) between or before its pictures; a loaded boot alone
  // played the stage up to 5 s further (the arrival line closed, the yard's
  // first enemy came out between the pictures). So every run takes its
  // pictures at the same time of the stage, the arrival line still up.
  void play() {
    mbBootOnClock = true;
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_TRUE(mpPlayer && mpPlayer->mpModel);
    frames(90);
    ASSERT_FALSE(sTransition::get()->isFading());
  }
  // Frames with the player held at (x, 0, z).
  void hold(f32 x, f32 z, u32 n) {
    for (u32 i = 0; i < n; ++i) {
      mpPlayer->mPos = ZeVector3(x, 0, z);
      frame(i + kDrawnFrames >= n);
    }
  }
  // The player's pixels of the picture now: those that change when the
  // player is hidden for a frame (its offset into the picture's bytes).
  std::vector<size_t> playerPixels(f32 x, f32 z) {
    const std::vector<u8> shown = mImage;
    mpPlayer->setDraw(false);
    hold(x, z, 2);
    present(1);
    mpPlayer->setDraw(true);
    std::vector<size_t> out;
    for (size_t i = 0; i + 3 < shown.size(); i += 4) {
      s32 change = 0;
      for (u32 c = 0; c < 3; ++c) change += std::abs(s32(shown[i + c]) - s32(mImage[i + c]));
      if (change >= 24) out.push_back(i);
    }
    mImage = shown;
    return out;
  }

  uPlayer* mpPlayer = nullptr;
  std::vector<u8> mImage;
  u32 mWidth = 0, mHeight = 0, mShots = 0;
};

TEST_F(AmbientGl, ThePlayerAtTheWallsFootIsDarkenedByTheWallFootShadowLight) {
  play();
  if (HasFatalFailure()) return;
  uCapsuleShadowLight* wallFoot = nullptr;
  for (u32 i = 0; i < sLight::get()->getShadowLightNum() && !wallFoot; ++i)
    wallFoot = sLight::get()->getShadowLight(i)->castTo<uCapsuleShadowLight>();
  ASSERT_NE(wallFoot, nullptr);

  // Halfway along the segment, under it; the shoulder camera settles behind
  // the player first.
  const f32 x = (stagetool::kWallFootA[0] + stagetool::kWallFootB[0]) * 0.5f, z = stagetool::kWallFootA[2];
  hold(x, z, 90);
  present(1);
  const std::vector<u8> shaded = mImage;
  const ZeQuaternion turn = mpPlayer->mQuat;
  const ZeVector4 view = sCamera::get()->getViewport(0)->mView.m[3];
  wallFoot->mIntensity = 0.0f;
  hold(x, z, 2);
  present(1);
  const std::vector<u8> open = mImage;
  // Only the light differs between the two pictures: the player is his own
  // (no enemy holds him), turned as he was, and the camera stands still.
  ASSERT_NE(mpPlayer->mActionNo, uPawn::kEventAction) << "an event action holds the player";
  ASSERT_TRUE(turn.x == mpPlayer->mQuat.x && turn.y == mpPlayer->mQuat.y && turn.z == mpPlayer->mQuat.z &&
              turn.w == mpPlayer->mQuat.w)
      << "the player turned between the pictures";
  const ZeVector4& viewNow = sCamera::get()->getViewport(0)->mView.m[3];
  ASSERT_LT(ZeVector3(viewNow.x - view.x, viewNow.y - view.y, viewNow.z - view.z).length(), 1.0f)
      << "the camera moved between the pictures";
  const std::vector<size_t> pixels = playerPixels(x, z);
  wallFoot->mIntensity = stagetool::kWallFootIntensity;

  u64 shadedSum = 0, openSum = 0;
  for (size_t i : pixels)
    for (u32 c = 0; c < 3; ++c) {
      shadedSum += shaded[i + c];
      openSum += open[i + c];
    }
  ASSERT_GT(pixels.size(), 50u) << "the player is not in the picture";
  // The reading goes into the test's report, to watch its distance from the bound.
  RecordProperty("shadedOverOpen", std::to_string(f64(shadedSum) / f64(openSum)));
  EXPECT_LE(shadedSum * 10, openSum * 7) << shadedSum << " in the shade, " << openSum << " without it, over "
                                         << pixels.size() << " pixels";
}

// Facing the north wall, the player's back is turned from the sun and takes
// the ambient: in the back building's doorway it is redder against its blue
// than at the grid's cool east end, and redder with the bounce cube-map
// light than with the bounce's draw bit cleared (the doorway's lamp lights
// it warm too).
TEST_F(AmbientGl, ThePlayerIsWarmerInTheDoorwayThanAtTheYardsEastEnd) {
  play();
  if (HasFatalFailure()) return;
  uLight* bounce = nullptr;
  for (u32 i = 0; i < sLight::get()->getLightNum() && !bounce; ++i)
    if (sLight::get()->getLight(i)->castTo<uPointCubeMapLight>()) bounce = sLight::get()->getLight(i);
  ASSERT_NE(bounce, nullptr);
  const auto redOverBlue = [&](const std::vector<size_t>& pixels) {
    u64 red = 0, blue = 0;
    for (size_t i : pixels) {
      red += mImage[i];
      blue += mImage[i + 2];
    }
    return f64(red) / f64(std::max<u64>(blue, 1));
  };
  struct Place {
    f32 mX, mZ;
    f64 mRedOverBlue = 0;
  } places[] = {{stagetool::kBouncePos[0], stagetool::kBouncePos[2] - 150.0f}, {1800.0f, -200.0f}};
  f64 doorwayWithoutBounce = 0;
  for (Place& p : places) {
    hold(p.mX, p.mZ, 90);
    present(1);
    const std::vector<size_t> pixels = playerPixels(p.mX, p.mZ);
    ASSERT_GT(pixels.size(), 50u) << "the player is not in the picture at (" << p.mX << ", " << p.mZ << ")";
    p.mRedOverBlue = redOverBlue(pixels);
    if (&p != &places[0]) continue;
    bounce->setDraw(false);
    hold(p.mX, p.mZ, 2);
    present(1);
    bounce->setDraw(true);
    doorwayWithoutBounce = redOverBlue(pixels);
  }
  EXPECT_GT(places[0].mRedOverBlue, places[1].mRedOverBlue * 1.3)
      << "red / blue " << places[0].mRedOverBlue << " in the doorway, " << places[1].mRedOverBlue << " in the east";
  EXPECT_GT(places[0].mRedOverBlue, doorwayWithoutBounce * 1.2)
      << "red / blue " << places[0].mRedOverBlue << " with the bounce, " << doorwayWithoutBounce << " without";
}

}  // namespace
