// Stage 104's copy of the courtyard on the GL backend: the road south of
// the yard and the truck at set 0 of object list 60, hidden under the road
// until player 0 steps into zone 0 across its north end. Then it drives up
// the road on the stage's motions under the ride camera, its exhaust
// smoking; its pixels come into a view of the road they were not in. A hit
// on its weak point A (the left tank) smokes black, and at the drive's end
// the truck crashes, rolls onto its side and burns: orange-red pixels where
// it lies, and the windscreen bursts. The pictures stay in the build folder
// to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aS104.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmHitCheck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageTruck104.h"

namespace {

class TruckGl : public demogl::DemoStagePlayGl {
protected:
  static uOm1303_Truck* truck() {
    uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kTruckGroup), stagetool::kTruckSetNo);
    return unit ? unit->castTo<uOm1303_Truck>() : nullptr;
  }
  static ZeVector3 jointAt(uNoxModel* unit, s32 joint) {
    const ZeMatrix& m = unit->getJointMatrix(joint);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
  // The pixels of fire's colours (strong red, some green, little blue) in
  // the (2 half + 1) square about a world point's pixel; -1 off the screen.
  s32 fireColoured(const std::vector<u8>& image, const ZeVector3& p, u32 half) const {
    u32 px = 0, py = 0;
    if (!demogl::pixelOfPoint(p, mW, mH, &px, &py) || px < half || py < half || px + half >= mW || py + half >= mH)
      return -1;
    s32 n = 0;
    for (u32 y = py - half; y <= py + half; ++y)
      for (u32 x = px - half; x <= px + half; ++x) {
        const u8* c = &image[(size_t(y) * mW + x) * 4];
        if (c[0] > 170 && c[1] > 40 && c[1] < 200 && c[2] < 110 && c[0] - c[2] > 100) ++n;
      }
    return n;
  }
};

TEST_F(TruckGl, TheTruckDrivesUpTheRoadFromZoneZeroAndBurnsAfterItsWeakPointIsShot) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kTruckStage, 1100, &mClock));
  frames(10);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  EXPECT_NEAR(player->mPos.z, courtyard::kRoadStart[2], 1.0f) << "player 0 does not start on the road";
  uOm1303_Truck* t = truck();
  ASSERT_NE(t, nullptr) << "the truck is not placed at set 0 of list 60";
  ASSERT_EQ(t->mActionNo, uOm1303_Truck::kActWait);
  ASSERT_NE(t->mpStage, nullptr) << "stage 104 is not the truck's stage";
  ASSERT_TRUE(t->getDriver() && t->getGlass() && t->getWeakA() && t->getWeakB()) << "the truck's parts are not made";
  ASSERT_NE(t->mpStage->getCameraMotion(), nullptr) << "stage 104 has no camera list for the ride";

  // The road before: where the truck will pass on the drive's second part
  // and where its crash leaves it.
  const ZeVector3 eye(stagetool::kTruckRideEye[0], stagetool::kTruckRideEye[1], stagetool::kTruckRideEye[2]);
  const ZeVector3 passing(stagetool::kTruckX, 150.0f, -7750.0f);
  const stagetool::TruckPose rest = stagetool::truckPoseAt(0x04, f32(stagetool::kTruckCrashFrames));
  const ZeVector3 wreck(rest.mAt[0], 100.0f, rest.mAt[2]);
  const std::vector<u8> roadPassing = captureHeld(eye, passing, 6, "truck104_road", &mW, &mH);
  const std::vector<u8> roadWreck = captureHeld(eye, wreck, 6, "truck104_road_wreck", &mW, &mH);
  ASSERT_FALSE(roadPassing.empty());
  const s32 fireBefore = fireColoured(roadWreck, wreck, 80);

  // Player 0 steps into zone 0: the drive starts under the ride camera.
  const auto standInZone = [&] { player->mPos = ZeVector3(stagetool::kTruckX, 0.0f, -3500.0f); };
  standInZone();
  ASSERT_TRUE(framesUntil(30, [&] { return standInZone(), t->mActionNo == uOm1303_Truck::kActMain; }))
      << "zone 0 does not start the drive; action " << t->mActionNo;
  ASSERT_TRUE(framesUntil(30, [&] { return jointAt(t, 0).z > stagetool::kTruckDriveFrom + 50.0f; }))
      << "the truck stands at " << jointAt(t, 0).z;
  EXPECT_TRUE(t->mpStage->getCameraCtrl()->isPlayingMotion()) << "no ride camera";
  EXPECT_NE(t->mEffectDrive, 0) << "no exhaust smoke";
  // The ride camera's view, with the exhaust (not checked; for the eye).
  frames(20);
  demogl::capturePresented("truck104_ride", &mW, &mH);
  // Player 0's shot on tank A, as the hit system records it on the tank's
  // hit set: its black smoke.
  uOmHitCheck* weak = t->getWeakA();
  ASSERT_NE(weak, nullptr);
  ASSERT_TRUE(framesUntil(5, [&] {
    if (DmgInfo* record = weak->mHit.getDmgInfo()) {
      record->Flag = true;
      record->DmgPoint = 10;
      record->mpAttacker = player;
    }
    return t->mbWeakAHit != 0;
  })) << "the tank takes no hit";
  frames(30);
  EXPECT_NE(t->mEffectA, 0) << "no black smoke from the hit tank";
  EXPECT_TRUE(t->mbWeakAHit);

  ASSERT_TRUE(framesUntil(600, [&] { return t->mbCameraDone && jointAt(t, 0).z > passing.z - 40.0f; }))
      << "the ride camera does not end, or the truck stays behind at " << jointAt(t, 0).z;
  ASSERT_EQ(t->mActionNo, uOm1303_Truck::kActMain) << "the drive ended before the truck came by";
  const std::vector<u8> driving = captureHeld(eye, passing, 4, "truck104_passing", &mW, &mH);
  const f64 came = demogl::meanChangeAround(roadPassing, driving, passing, 8, mW, mH);
  std::printf("truck at z %.0f, change where it passes %.1f\n", jointAt(t, 0).z, came);
  EXPECT_GT(came, 20.0) << "the truck's pixels do not come into the view of the road";
  // A close look as it drives by, its exhaust and the hit tank's smoke (not
  // checked; for the eye).
  const ZeVector3 by = jointAt(t, 0);
  captureHeld(by + ZeVector3(-700.0f, 350.0f, 500.0f), by + ZeVector3(0.0f, 200.0f, 0.0f), 4, "truck104_close", &mW,
              &mH);

  // The drive's end: the hit tank wrecks it.
  ASSERT_TRUE(framesUntil(300, [&] { return t->mActionNo == uOm1303_Truck::kActBreak; }))
      << "no crash; action " << t->mActionNo;
  ASSERT_TRUE(framesUntil(400, [&] { return t->mMotion[0].mMotionNo == uOm1303_Truck::kMotionCrash && t->isMotionStop(); }))
      << "the crash does not end";
  EXPECT_NE(t->mFlag3 & uOm1303_Truck::kBrokenMark, 0);
  EXPECT_EQ(t->getGlass()->mPane, uOm1317_Glass::kCrashed) << "the windscreen does not burst";
  const ZeVector3 lies = jointAt(t, 0);
  EXPECT_LT((lies - ZeVector3(rest.mAt[0], rest.mAt[1], rest.mAt[2])).length(), 5.0f)
      << "the wreck lies at " << lies.x << " " << lies.y << " " << lies.z;
  // The middle of its body, which lies on its side beside joint 0.
  const f32 middle[3] = {0.0f, 150.0f, 0.0f};
  const ZeVector3 body = demogl::pointInFrame(t->getJointMatrix(0), middle);
  const std::vector<u8> burning = captureHeld(eye, wreck, 6, "truck104_wreck", &mW, &mH);
  const s32 fireAfter = fireColoured(burning, body, 80);
  const f64 wrecked = demogl::meanChangeAround(roadWreck, burning, body, 8, mW, mH);
  std::printf("fire-coloured pixels about the wreck %d -> %d, change %.1f\n", fireBefore, fireAfter, wrecked);
  EXPECT_GT(wrecked, 20.0) << "no wreck where the crash ends";
  EXPECT_GT(fireAfter, fireBefore + 100) << "no orange-red fire about the wreck";
  // A closer look at the wreck from the road's west side (not checked; for the eye).
  captureHeld(ZeVector3(3300.0f, 300.0f, -6500.0f), wreck, 6, "truck104_wreck_close", &mW, &mH);
}

}  // namespace
