// Stage 118's copy of the courtyard on the GL backend: the air boat floats
// in the basin beyond the east wall at its ride height; player 0 presses
// its ride-on prompt from the quay, and once both players are aboard he
// drives it on the keyboard (throttle and right held): the boat leaves its
// mooring, its rudder vanes stand turned and its propeller spins. Its
// pixels are the boat's against a picture without it, the water about it
// is the water's, and the vane's red shows where the turned rudder joint
// puts it. The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "render/camera/sCamera.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageBoat.h"

namespace {

constexpr u32 kScanW = 0x11, kScanD = 0x20;

class BoatGl : public demogl::DemoStagePlayGl {
protected:
  // The point `o` of the boat's joint `joint` frame in the world.
  ZeVector3 jointPoint(uOmBoatAir* boat, s32 joint, const f32 o[3]) {
    return demogl::pointInFrame(boat->getJointMatrix(joint), o);
  }
  // Viewport 0's eye, from its view matrix.
  static ZeVector3 viewEye() {
    const ZeMatrix& v = sCamera::get()->getViewport(0)->mView;
    const ZeVector3 t(v.m[3].x, v.m[3].y, v.m[3].z);
    const auto row = [&](u32 r) { return ZeVector3(v.m[r].x, v.m[r].y, v.m[r].z); };
    const auto dot = [](const ZeVector3& a, const ZeVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    return ZeVector3(-dot(t, row(0)), -dot(t, row(1)), -dot(t, row(2)));
  }
};

TEST_F(BoatGl, ThePlayersBoardTheBoatInTheBasinAndDriveItOff) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kBoatStage, 1100, &mClock));
  frames(30);
  hideRains();
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uOmBoatAir* boat = apptest::findPlacedOfKind<uOm1306>();
  ASSERT_NE(boat, nullptr) << "the boat is not placed";
  uPlayer* driver = sPlayer::get()->getPlayer(0);
  ASSERT_NE(driver, nullptr);
  ZeVector3 moored;
  boat->copyPos(&moored);
  std::printf("boat at %.1f %.1f %.1f, on water %d\n", moored.x, moored.y, moored.z, boat->mVehicle.mOnWater);
  // It floats at its ride height over the basin's water, not on its floor.
  EXPECT_NEAR(moored.y, uOmBoatAir::kRideHeight, 0.5f);
  EXPECT_EQ(boat->mVehicle.mOnWater, 1);
  EXPECT_NEAR(moored.x, stagetool::kBoatPos[0], 1.0f);

  // Both players on the quay beside the boat, facing it (the picture's
  // eye is then clear of the yard's walls).
  uPlayer* players[2] = {driver, sPlayer::get()->getPlayer(1)};
  ASSERT_NE(players[1], nullptr);
  const auto standOnTheQuay = [&](s32 slot) {
    players[slot]->mPos = ZeVector3(courtyard::kBasinQuayX - 100.0f, 0.0f, moored.z - 100.0f + 200.0f * f32(slot));
    players[slot]->setAngleY(1.5707964f);
  };
  for (u32 i = 0; i < 30; ++i) {
    standOnTheQuay(0);
    standOnTheQuay(1);
    frames(1);
  }

  // Moored: the boat's pixels from over the quay, against a picture
  // without it, and the water beyond its bow.
  const ZeVector3 quayEye(moored.x - 350.0f, 420.0f, moored.z - 900.0f), quayAt(moored.x, 40.0f, moored.z);
  size_t shown = 0;
  std::vector<u8> mooredPicture;
  meanRowOf(boat, quayEye, quayAt, "boat_moored", &shown, &mooredPicture);
  std::printf("moored boat pixels %zu\n", shown);
  EXPECT_GT(shown, 3000u) << "the moored boat does not show";
  f64 water[3], quay[3];
  ASSERT_TRUE(demogl::meanColourAround(mooredPicture, ZeVector3(moored.x + 250.0f, 0.0f, moored.z + 700.0f), 4, mW,
                                       mH, water));
  ASSERT_TRUE(demogl::meanColourAround(mooredPicture, ZeVector3(courtyard::kBasinQuayX - 150.0f, 0.0f, moored.z + 700.0f),
                                       4, mW, mH, quay));
  std::printf("water %.0f %.0f %.0f, quay %.0f %.0f %.0f\n", water[0], water[1], water[2], quay[0], quay[1], quay[2]);
  EXPECT_GT(water[2], water[0]) << "no water beside the boat";
  EXPECT_GT(quay[0] + quay[1] + quay[2] - (water[0] + water[1] + water[2]), 60.0) << "the basin shows the quay's paving";

  // Each one's ride-on prompt of the quay side is offered and pressed
  // (player 0 first, so he drives, the partner rides as passenger).
  for (s32 slot = 0; slot < 2; ++slot) {
    cActionButton* rideOn = nullptr;
    for (u32 i = 0; i < 60 && !rideOn; ++i) {
      standOnTheQuay(slot);
      frames(1);
      for (cActionButton* prompt : boat->mRideOnPrompt[slot])
        if (prompt && prompt->mActive) rideOn = prompt;
    }
    ASSERT_NE(rideOn, nullptr) << "player " << slot << "'s ride-on prompt is not offered on the quay";
    rideOn->execute(slot);
    frames(2);
  }
  ASSERT_TRUE(framesUntil(600, [&] {
    return boat->isRidden() && boat->mActionNo == uOmBoatAir::kActWait && driver->mActionNo == 106;
  })) << "not aboard: boat action " << boat->mActionNo << ", player action " << driver->mActionNo;
  EXPECT_EQ(boat->getDriverNo(), 0);
  frames(20);
  u32 w = 0, h = 0;
  demogl::capturePresented("boat_aboard", &w, &h);
  const ZeVector3 rideEye = viewEye();
  ZeVector3 aboard;
  boat->copyPos(&aboard);
  std::printf("ride eye %.0f %.0f %.0f\n", rideEye.x, rideEye.y, rideEye.z);
  // The driver's ride camera rides with the hull, behind and over him.
  EXPECT_LT((rideEye - aboard).length(), 400.0f) << "the ride camera does not follow the boat";
  const f32 straight = boat->mRudderYaw;
  const f32 spin0 = boat->mPropellerAngle;

  // Throttle held for two seconds of frames, then right with it for one.
  mInput.mKeys[kScanW] = 0x80;
  frames(120);
  mInput.mKeys[kScanD] = 0x80;
  frames(60);
  // The ride camera, which follows the hull, takes an eye behind the
  // rudders for the picture.
  uCameraCtrl* camera = driver->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->mVeh.mpVehicle.get(), boat) << "the driver's ride camera does not follow the boat";
  for (ZeVector3& o : camera->mVeh.mEyeOfs) o = ZeVector3(-260, 330, -950);
  for (ZeVector3& o : camera->mVeh.mTargetOfs) o = ZeVector3(0, 110, -200);
  frames(10);
  const std::vector<u8> driving = demogl::capturePresented("boat_driving", &mW, &mH);
  ASSERT_FALSE(driving.empty());
  ZeVector3 driven;
  boat->copyPos(&driven);
  std::printf("boat %.0f %.0f %.0f -> %.0f %.0f %.0f, speed %.1f, state %d, rudders %.3f, propeller %.2f\n",
              moored.x, moored.y, moored.z, driven.x, driven.y, driven.z, boat->mVehicle.mSpeed,
              boat->mVehicle.mState, boat->mRudderYaw, boat->mPropellerAngle);
  EXPECT_GT(boat->mVehicle.mSpeed, 10.0f) << "the boat does not drive";
  EXPECT_GT((driven - moored).length(), 300.0f) << "the boat did not leave its mooring";
  EXPECT_NEAR(driven.y, uOmBoatAir::kRideHeight, 2.0f) << "the boat left the water";
  EXPECT_GT(std::fabs(boat->mRudderYaw - straight), 0.2f) << "the rudders did not turn";
  EXPECT_NE(boat->mPropellerAngle, spin0) << "the propeller stands";

  // The port vane's middle, where the turned joint has it, shows the vane's
  // red within a few pixels (the boat turns a little between the picture's
  // frame and the joint read after it).
  const f32 middle[3] = {0.0f, 30.0f, -28.0f};
  const ZeVector3 vaneMiddle = jointPoint(boat, heldModels::kBoatRudderJoints[1], middle);
  u32 px = 0, py = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(vaneMiddle, mW, mH, &px, &py)) << "the vane is off the picture";
  u32 red = 0;
  for (u32 y = py - 4; y <= py + 4; ++y)
    for (u32 x = px - 12; x <= px + 12; ++x) {
      const u8* c = &driving[(size_t(y) * mW + x) * 4];
      red += c[0] > 120 && c[0] > 2 * c[1] && c[0] > 2 * c[2];
    }
  std::printf("vane middle at pixel %u %u: %u red pixels about it\n", px, py, red);
  EXPECT_GE(red, 12u) << "no red vane where the turned rudder stands";
  boat->setDrawEnable(false);
  frames(2);
  const std::vector<u8> without = demogl::capturePresented("boat_driving_hidden", &mW, &mH);
  boat->setDrawEnable(true);
  size_t drivenShown = 0;
  for (size_t i = 0; i < driving.size() / 4 && driving.size() == without.size(); ++i)
    drivenShown += isChangedPixel(driving, without, i);
  std::printf("driven boat pixels %zu\n", drivenShown);
  EXPECT_GT(drivenShown, 3000u) << "the driven boat does not show";
  mInput.mKeys[kScanW] = 0;
  mInput.mKeys[kScanD] = 0;
}

}  // namespace
