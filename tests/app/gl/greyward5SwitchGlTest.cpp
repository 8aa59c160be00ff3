// Stage 100's control corner on the GL backend: the power switch's lever
// stands up when it is thrown (its pixels, those that change when it is
// hidden, change between the off and on poses), the kick plate laid down by
// its kick sinks in the picture, and the pulley's car with its rider goes
// down below the walkway's deck.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOmKickSwitch.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageWriter.h"

namespace {

class SwitchGl : public demogl::DemoStagePlayGl {
protected:
  static size_t changed(const std::vector<u8>& a, const std::vector<u8>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) n += isChangedPixel(a, b, i / 4);
    return n;
  }
};

TEST_F(SwitchGl, TheSwitchsLeverStandsUpThePlateLiesDownAndThePulleysCarGoesDown) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(60);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  uOm08bc* power = apptest::findPlacedOfKind<uOm08bc>();
  uOmKickSwitch* plate = apptest::findPlacedOfKind<uOmKickSwitch>();
  uOm08ec* pulley = apptest::findPlacedOfKind<uOm08ec>();
  ASSERT_TRUE(power && plate && pulley) << "the control corner is not placed";
  player->setDraw(false);
  player->mPos = ZeVector3(power->mPos.x - 400.0f, 0.0f, power->mPos.z + 300.0f);
  player->resetPosition();

  // The switch from its front (-x), as player 0 stands to throw it.
  const ZeVector3 eye(power->mPos.x - 260.0f, 170.0f, power->mPos.z + 60.0f), at(power->mPos.x, 120.0f, power->mPos.z);
  size_t offCount = 0, onCount = 0;
  std::vector<u8> offPicture, onPicture;
  power->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
  const f64 off = meanRowOf(power, eye, at, "switch_off", &offCount, &offPicture);
  ASSERT_GT(offCount, 300u) << "the switch is not in the picture";
  power->setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
  const f64 on = meanRowOf(power, eye, at, "switch_on", &onCount, &onPicture);
  const size_t moved = changed(offPicture, onPicture);
  std::printf("switch: mean row %.1f off (%zu pixels), %.1f on (%zu); %zu pixels changed\n", off, offCount, on,
              onCount, moved);
  EXPECT_GT(moved, 100u) << "the lever does not move in the picture";
  EXPECT_LT(on, off) << "the thrown lever does not stand up";
  // Its lamp glows green over the housing's top, and is gone with the
  // switch's effects held.
  const uModel::Joint* housing = power->getJoint(heldModels::kSwitchBoxJoint);
  ASSERT_NE(housing, nullptr);
  const ZeVector3 lampAt = demogl::pointInFrame(housing->mWorldMat, stagetool::kSwitchLampAt);
  f64 lit[3] = {}, dark[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(onPicture, lampAt, 3, mW, mH, lit)) << "the lamp is off the picture";
  power->setEffectsHold(false);
  u32 w = 0, hgt = 0;
  const std::vector<u8> unlit = captureHeld(eye, at, 4, "switch_lamp_held", &w, &hgt);
  power->setEffectsHold(true);
  ASSERT_TRUE(demogl::meanColourAround(unlit, lampAt, 3, w, hgt, dark));
  std::printf("lamp: rgb %.0f %.0f %.0f glowing, %.0f %.0f %.0f held\n", lit[0], lit[1], lit[2], dark[0], dark[1],
              dark[2]);
  EXPECT_GT(lit[1], dark[1] + 40.0) << "the lamp does not glow";
  EXPECT_GT(lit[1], lit[0] + 30.0) << "the glow is not green";

  // The kick plate from before it, standing and kicked down.
  const ZeVector3 plateEye(plate->mPos.x - 300.0f, 160.0f, plate->mPos.z + 40.0f),
      plateAt(plate->mPos.x, 30.0f, plate->mPos.z);
  size_t upCount = 0, downCount = 0;
  plate->setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
  const f64 up = meanRowOf(plate, plateEye, plateAt, "plate_up", &upCount);
  ASSERT_GT(upCount, 300u) << "the plate is not in the picture";
  plate->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
  frames(stagetool::kKickPlateFrames + 2);
  const f64 down = meanRowOf(plate, plateEye, plateAt, "plate_down", &downCount);
  std::printf("plate: mean row %.1f up (%zu pixels), %.1f down (%zu) of %u\n", up, upCount, down, downCount, mH);
  EXPECT_GT(down, up) << "the kicked plate does not sink in the picture";
  EXPECT_LT(f64(downCount), f64(upCount) * 0.7) << "lying, the plate still shows its face";

  // The pulley from the yard: its car comes up to the deck (as after the
  // pulley is worked), player 0 rides it down (the ride's motion carries
  // him over the rail and down to the paving) and the car stays down.
  const ZeVector3 yardEye(pulley->mPos.x + 150.0f, 420.0f, pulley->mPos.z - 1100.0f),
      yardAt(pulley->mPos.x, 220.0f, pulley->mPos.z - 130.0f);
  player->setDraw(true);
  pulley->requestAction(uOmSwitchPulley::kActPulleyCome, uPawn::kNetFlagLocal);
  for (u32 i = 0; i < 200 && pulley->mActionNo != uOmSwitchPulley::kActPulleyWaitToGo; ++i) frame(false);
  ASSERT_EQ(pulley->mActionNo, uOmSwitchPulley::kActPulleyWaitToGo) << "the car never comes";
  size_t atDeckCount = 0, loweredCount = 0, riderHighCount = 0, riderLowCount = 0;
  const f64 atDeck = meanRowOf(pulley, yardEye, yardAt, "pulley_deck", &atDeckCount);
  ASSERT_GT(atDeckCount, 300u) << "the pulley is not in the picture";
  // The view stays held through the ride, so that two frames take the
  // rider where he is.
  uOmSwitchPulley::onPressGo(pulley, 0, 0, 0, 0.0f);
  ASSERT_TRUE(holdView(yardEye, yardAt, 16));
  ASSERT_TRUE(player->isEventActionOf(&uOmSwitchPulley::cEventRideDown::DTI)) << "player 0 does not ride";
  const f64 riderHigh = meanRowOf(player, yardEye, yardAt, "pulley_rider_high", &riderHighCount, nullptr, 2);
  ASSERT_GT(riderHighCount, 100u) << "the rider is not in the picture";
  ASSERT_TRUE(holdView(yardEye, yardAt, stagetool::kPulleyCarFrames - 30));
  const f64 riderLow = meanRowOf(player, yardEye, yardAt, "pulley_rider_low", &riderLowCount, nullptr, 2);
  for (u32 i = 0; i < 200 && pulley->mActionNo != uOmSwitchPulley::kActPulleyWaitToOn; ++i) frame(false);
  const f64 lowered = meanRowOf(pulley, yardEye, yardAt, "pulley_lowered", &loweredCount);
  std::printf("pulley: mean row %.1f at the deck (%zu), %.1f lowered (%zu); rider %.1f high (%zu), %.1f low (%zu)\n",
              atDeck, atDeckCount, lowered, loweredCount, riderHigh, riderHighCount, riderLow, riderLowCount);
  EXPECT_GT(riderLow, riderHigh + f64(mH) * 0.05) << "the rider does not drop in the picture";
  EXPECT_GT(lowered, atDeck + f64(mH) * 0.05) << "the car does not go down in the picture";
}

}  // namespace
