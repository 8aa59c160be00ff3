// Stage 203's copy of the courtyard on the GL backend: the flag lift stands
// frozen (its red crate on the platform keeps its pixels) until game flag 64
// is raised; then the flag is consumed and the platform rides up, its crate
// leaving the place it stood for one the height of the ride above. Its
// rope shows its stripes; a
// pull of its lever lift's handle rides the lift down and stops the pump;
// its S203 lift opens on its flag and raises its rider to the top;
// stage 119's tram carries its rider down the track. The pictures stay in
// the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/object/elevator/uOm0892_Elev.h"
#include "game/object/elevator/uOm08b3_S203Elev.h"
#include "game/object/uOm0892_Lift.h"
#include "game/object/uOm08b8_Limited.h"
#include "game/object/uOm08ed_FirePump.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOm0944.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmS201_Rope.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageRides.h"

namespace {

class RidesGl : public demogl::DemoStagePlayGl {
protected:
  static bool isRed(const f64 (&rgb)[3]) { return rgb[0] > 60.0 && rgb[0] >= 2.0 * rgb[1] && rgb[0] >= 2.0 * rgb[2]; }
  static constexpr s32 kNear = 30;
  static bool isBlue(const f64 (&rgb)[3]) { return rgb[2] > 60.0 && rgb[2] >= 1.6 * rgb[0] && rgb[2] >= 1.3 * rgb[1]; }
  // The world place of a unit, parented or not.
  static ZeVector3 worldOf(uCoord& unit) {
    unit.updateLocalMatrix();
    unit.updateWorldMatrix();
    return ZeVector3(unit.mWorldMat.m[3].x, unit.mWorldMat.m[3].y, unit.mWorldMat.m[3].z);
  }
  // The stage played as Dorin for half a second, its enemies and the
  // partner not drawn.
  void playUnseen(s32 stage) {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stage, 1100, &mClock));
    frames(30);
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  }
  // Where a model's joint is drawn (its place without the joint).
  static ZeVector3 jointOf(uModel& unit, u32 joint) {
    const uModel::Joint* j = unit.getJoint(joint);
    if (!j) return worldOf(unit);
    return ZeVector3(j->mWorldMat.m[3].x, j->mWorldMat.m[3].y, j->mWorldMat.m[3].z);
  }
};

TEST_F(RidesGl, TheFlagLiftRidesUpOnceItsFlagIsRaised) {
  ASSERT_NO_FATAL_FAILURE(playUnseen(stagetool::kRidesStage));
  ASSERT_FALSE(sTransition::get()->isFading());
  uOm0892_Lift* lift = apptest::findPlacedOfKind<uOm0892_Lift>();
  ASSERT_NE(lift, nullptr) << "the flag lift is not placed";
  cNoxMainState* main = cNoxMainState::get();
  main->clearGameFlag(uOm0892_Lift::kMoveFlag);

  const ZeVector3 crateLow(lift->mPos.x, lift->mPos.y + 60.0f, lift->mPos.z);
  const ZeVector3 crateHigh = crateLow + ZeVector3(0, heldModels::kFlagLiftRise, 0);
  const ZeVector3 eye(lift->mPos.x - 200.0f, 380.0f, lift->mPos.z + 900.0f);
  const ZeVector3 at(lift->mPos.x, 200.0f, lift->mPos.z);
  std::vector<u8> before = captureHeld(eye, at, 30, "rides_lift_waiting", &mW, &mH);
  ASSERT_FALSE(before.empty());
  f64 low[3] = {}, high[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(before, crateLow, 2, mW, mH, low));
  ASSERT_TRUE(demogl::meanColourAround(before, crateHigh, 2, mW, mH, high));
  std::printf("waiting: low %.0f %.0f %.0f, high %.0f %.0f %.0f\n", low[0], low[1], low[2], high[0], high[1], high[2]);
  EXPECT_TRUE(isRed(low)) << "no crate on the platform at rest";
  EXPECT_FALSE(isRed(high));
  EXPECT_EQ(lift->mActionNo, uOm0892_Lift::kActWait);

  main->setGameFlag(uOm0892_Lift::kMoveFlag);
  ASSERT_TRUE(framesUntil(10, [&] { return lift->mActionNo == uOm0892_Lift::kActMove; })) << "the lift never moves";
  EXPECT_FALSE(main->checkGameFlag(uOm0892_Lift::kMoveFlag)) << "the flag is consumed";
  // At half speed the ride's 120 frames take 240.
  std::vector<u8> after = captureHeld(eye, at, 260, "rides_lift_up", &mW, &mH);
  ASSERT_FALSE(after.empty());
  ASSERT_TRUE(demogl::meanColourAround(after, crateLow, 2, mW, mH, low));
  ASSERT_TRUE(demogl::meanColourAround(after, crateHigh, 2, mW, mH, high));
  std::printf("up: low %.0f %.0f %.0f, high %.0f %.0f %.0f\n", low[0], low[1], low[2], high[0], high[1], high[2]);
  EXPECT_TRUE(isRed(high)) << "the crate did not ride up";
  EXPECT_FALSE(isRed(low)) << "the crate is still where it stood";
}

// Stage 203's copy: the closing cage waits at its low stop east of the
// yard. The generic elevator on the flag lift's model stands open east of
// the flag lift, its zones loaded (the board zone on the platform). Both
// players, put on the platform, press its ride prompt: each is boarded
// where he stands, and as it leaves they are held on the platform's joint
// and rise with it (its red crate's pixels leave the foot), each still
// over the platform, not thrown elsewhere.
TEST_F(RidesGl, TheElevatorOnTheFlagLiftsModelBoardsBothPlayersAndRaisesThem) {
  ASSERT_NO_FATAL_FAILURE(playUnseen(stagetool::kRidesStage));
  uOm0892_Elev* lift = apptest::findPlacedOfKind<uOm0892_Elev>();
  ASSERT_NE(lift, nullptr) << "the elevator is not placed";
  ASSERT_TRUE(framesUntil(10, [&] { return lift->mActionNo == uOmElevator::kActOpenWait; }));
  ASSERT_NE(lift->getZone(1), nullptr) << "no board zone";
  // East of the yard the closing cage waits at stop A on its pad: its red
  // guard bar shows there, and not a stop higher.
  uOm08b8_Limited* cage = apptest::findPlacedOfKind<uOm08b8_Limited>();
  ASSERT_NE(cage, nullptr) << "the cage is not placed";
  const ZeVector3 barA = worldOf(*cage) + ZeVector3(0, heldModels::kLiftCageHeight - 15.0f, heldModels::kLiftCage * 0.5f);
  const ZeVector3 barB = barA + ZeVector3(0, stagetool::kCageRise, 0);
  const ZeVector3 cageAt = worldOf(*cage) + ZeVector3(0, 450.0f, 0);
  std::vector<u8> cagePicture =
      captureHeld(cageAt + ZeVector3(-500.0f, 100.0f, 1300.0f), cageAt, 20, "rides_cage_waiting", &mW, &mH);
  f64 bar[3] = {}, above[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(cagePicture, barA, 2, mW, mH, bar));
  ASSERT_TRUE(demogl::meanColourAround(cagePicture, barB, 2, mW, mH, above));
  EXPECT_TRUE(isRed(bar)) << "no cage at stop A";
  EXPECT_FALSE(isRed(above));
  const ZeVector3 base = worldOf(*lift);
  uPlayer* riders[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(riders[0] && riders[1]) << "a player is missing";
  const f32 side = heldModels::kFlagLiftHalf - 35.0f;
  for (u32 n = 0; n < 2; ++n) {
    riders[n]->setPosChecked(base + ZeVector3(n == 0 ? -side : side, 0, 0));
    riders[n]->resetPosition();
    riders[n]->setDraw(true);
  }
  // Its ride camera is list camera 18, which the kit's stage camera list
  // lacks (it would show the list's default view): the ride is seen from
  // the held camera.
  lift->mRideCamera.mType = uOmElevator::kCamNone;
  frames(2);
  for (s32 n = 0; n < 2; ++n) uOmElevator::onPressBoard(lift, n, 0, 0, 0.0f);
  ASSERT_TRUE(framesUntil(120, [&] { return lift->mActionNo == lift->getGoAction(); }))
      << "the elevator never leaves (aboard " << u32(lift->mAboard[0]) << u32(lift->mAboard[1]) << ")";
  ASSERT_TRUE(framesUntil(60, [&] { return lift->mMotion[0].mMotionNo == 2; })) << "the ride motion never plays";
  const ZeVector3 crateLow = base + ZeVector3(0, 60.0f, 0);
  const ZeVector3 eye = base + ZeVector3(-150.0f, 300.0f, 800.0f), at = base + ZeVector3(0, 150.0f, 0);
  // Well before the fade (the ride's frames / 60 less 2 s in).
  frames(60);
  std::vector<u8> picture = captureHeld(eye, at, 30, "rides_elev_riding", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  const ZeVector3 platform = jointOf(*lift, heldModels::kFlagLiftPlatformJoint);
  EXPECT_GT(platform.y, base.y + 60.0f) << "the platform does not rise";
  for (u32 n = 0; n < 2; ++n) {
    const ZeVector3 on = worldOf(*riders[n]);
    EXPECT_EQ(static_cast<const void*>(riders[n]->getParent()), static_cast<const void*>(lift)) << "rider " << n;
    EXPECT_NEAR(on.y, platform.y, 5.0f) << "rider " << n << " does not ride the platform";
    EXPECT_LT(std::fabs(on.x - base.x), heldModels::kFlagLiftHalf) << "rider " << n << " is off the platform";
    EXPECT_LT(std::fabs(on.z - base.z), heldModels::kFlagLiftHalf) << "rider " << n << " is off the platform";
  }
  f64 low[3] = {}, high[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(picture, crateLow, 2, mW, mH, low));
  ASSERT_TRUE(demogl::meanColourAround(picture, platform + ZeVector3(0, 60.0f, 0), 2, mW, mH, high));
  std::printf("elevator riding: foot %.0f %.0f %.0f, crate %.0f %.0f %.0f\n", low[0], low[1], low[2], high[0], high[1],
              high[2]);
  EXPECT_TRUE(isRed(high)) << "the crate is not where the platform rides";
  EXPECT_FALSE(isRed(low)) << "the crate is still at the foot";
}

// Stage 203's copy: the rope hangs before the lift, its first material a
// standard one over the stripe texture: from before it, the middle of each
// stripe along its front shows its colour (red by turns with white). Its
// "UVOffset" writes pairs 1 and 2; the colour pass scrolls the base map by
// pair 0, so the stripes are not seen to move (the flow case reads the
// pairs back).
TEST_F(RidesGl, TheRopeShowsItsStripesOnAStandardMaterial) {
  ASSERT_NO_FATAL_FAILURE(playUnseen(stagetool::kRidesStage));
  if (uPlayer* player = sPlayer::get()->getPlayer(0)) player->setDraw(false);
  uOm08cb* rope = apptest::findPlacedOfKind<uOm08cb>();
  ASSERT_NE(rope, nullptr) << "the rope is not placed";
  ASSERT_NE(rope->getFirstStandardMaterial(), nullptr) << "its first material is not a standard one";
  // Each stripe's middle on the band's front (toward +z), seen from before it.
  const f32 h = heldModels::kRopeLength * 0.5f,
            width = heldModels::kRopeLength / (heldModels::kRopeRepeats * f32(heldModels::kRopeStripes));
  const ZeVector3 at = worldOf(*rope);
  const ZeVector3 eye = at + ZeVector3(0, 40.0f, 420.0f);
  const auto redStripes = [&](const std::vector<u8>& picture) {
    u32 matching = 0, n = 0;
    for (f32 x = -h + 0.5f * width; x < h; x += width, ++n) {
      const f32 u = (x + h) / heldModels::kRopeLength * heldModels::kRopeRepeats;
      const ZeVector3 point = at + ZeVector3(x, 0, heldModels::kRopeThick * 0.5f);
      f64 rgb[3] = {};
      if (!demogl::meanColourAround(picture, point, 1, mW, mH, rgb)) continue;
      matching += isRed(rgb) == heldModels::ropeIsRedAt(u);
    }
    std::printf("rope: %u of %u stripes in their colour\n", matching, n);
    return matching;
  };
  const u32 stripes = u32(heldModels::kRopeRepeats) * heldModels::kRopeStripes;
  std::vector<u8> picture = captureHeld(eye, at, 20, "rides_rope", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_GE(redStripes(picture), stripes - 2) << "the rope's stripes do not show";
}

// Stage 203's copy: the lever lift (object list 40, set 10) stands at the
// top with its green crate up there, and the fire pump beside it runs, its
// piston's pixels changing between pictures. Player 0 put beside the lever
// presses it: he pulls, the lift rides down (the crate's pixels go to the
// bottom) and the pump stops (its pixels no longer change).
TEST_F(RidesGl, ALeverPullLowersTheLiftAndStopsThePump) {
  ASSERT_NO_FATAL_FAILURE(playUnseen(stagetool::kRidesStage));
  uOm0944* lever = apptest::findPlacedOfKind<uOm0944>();
  uOm08ed_FirePump* pump = apptest::findPlacedOfKind<uOm08ed_FirePump>();
  ASSERT_NE(lever, nullptr) << "the lever lift is not placed";
  ASSERT_NE(pump, nullptr) << "the pump is not placed";
  EXPECT_EQ(pump->getWatchNo(), stagetool::kLeverLiftSetNo) << "the pump does not watch the lever lift";
  ASSERT_TRUE(framesUntil(10, [&] { return lever->mActionNo == uOm0944::kActWaitToDown; }))
      << "not at the top";
  EXPECT_EQ(pump->mActionNo, uOm08ed_FirePump::kActFire);

  const ZeVector3 base = worldOf(*lever);
  const ZeVector3 crateLow = base + ZeVector3(0, 8.0f + heldModels::kLeverCrateHalf, 0);
  const ZeVector3 crateHigh = crateLow + ZeVector3(0, heldModels::kLeverLiftRise, 0);
  const ZeVector3 piston =
      worldOf(*pump) + ZeVector3(0, heldModels::kPumpPistonAt + 44.0f + 0.5f * heldModels::kPumpStroke, 0);
  const ZeVector3 at = (base + worldOf(*pump)) * 0.5f + ZeVector3(0, 150.0f, 0);
  const ZeVector3 eye = at + ZeVector3(0, 150.0f, 750.0f);
  const auto isGreen = [](const f64(&rgb)[3]) {
    return rgb[1] > 60.0 && rgb[1] >= 1.5 * rgb[0] && rgb[1] >= 1.5 * rgb[2];
  };
  const auto crateAt = [&](const std::vector<u8>& picture, const ZeVector3& p) {
    f64 rgb[3] = {};
    return demogl::meanColourAround(picture, p, 2, mW, mH, rgb) && isGreen(rgb);
  };
  std::vector<u8> first = captureHeld(eye, at, 30, "rides_lever_top", &mW, &mH);
  std::vector<u8> second =
      captureHeld(eye, at, stagetool::kPumpStrokeFrames / 2, "rides_pump_running", &mW, &mH);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(crateAt(first, crateHigh)) << "no crate on the lift at the top";
  EXPECT_FALSE(crateAt(first, crateLow));
  const f64 running = demogl::meanChangeAround(first, second, piston, 4, mW, mH);
  std::printf("pump running: the piston's pixels change by %.1f\n", running);
  EXPECT_GE(running, 20.0) << "the pump's piston does not move";

  // Beside the handle, the lever pressed.
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const f32* h = heldModels::kLeverHandleAt;
  player->mPos = base + ZeVector3(h[0] - 60.0f, 0, h[2] + 60.0f);
  frames(2);
  uOmSwitch::onPressOn(lever, 0, 0, 0, 0.0f);
  ASSERT_TRUE(framesUntil(240, [&] { return lever->mActionNo == uOm0944::kActLiftDown; }))
      << "the lift never rides down (action " << lever->mActionNo << ")";
  EXPECT_TRUE(framesUntil(10, [&] { return pump->mActionNo == uOm08ed_FirePump::kActStop; }))
      << "the pump runs on";
  ASSERT_TRUE(framesUntil(stagetool::kLeverRideFrames + 60, [&] {
    return lever->mActionNo == uOm0944::kActWaitToUp;
  })) << "the ride never ends";
  first = captureHeld(eye, at, 30, "rides_lever_bottom", &mW, &mH);
  second = captureHeld(eye, at, stagetool::kPumpStrokeFrames / 2, "rides_pump_stopped", &mW, &mH);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(crateAt(first, crateLow)) << "the crate did not ride down";
  EXPECT_FALSE(crateAt(first, crateHigh)) << "the crate is still at the top";
  const f64 stopped = demogl::meanChangeAround(first, second, piston, 4, mW, mH);
  std::printf("pump stopped: the piston's pixels change by %.1f\n", stopped);
  EXPECT_LT(stopped, 3.0) << "the pump's piston still moves";
}

// Stage 203's copy: the S203 lift waits east of the yard on its block with
// its gate shut until game flag 10; raised, the gate opens and the ride
// prompt's press takes player 0 (put at his spot in the cage) up with the
// cage: he is at the top height when the ride ends, and the cage's red
// band's pixels have left the low stop for the top.
TEST_F(RidesGl, TheS203LiftOpensOnItsFlagAndRaisesItsRiderToTheTop) {
  using Lift = uOm08b3_S203Elev;
  ASSERT_NO_FATAL_FAILURE(playUnseen(stagetool::kRidesStage));
  Lift* lift = apptest::findPlacedOfKind<Lift>();
  ASSERT_NE(lift, nullptr) << "the S203 lift is not placed";
  cNoxMainState* main = cNoxMainState::get();
  main->clearGameFlag(Lift::kOpenFlag);
  ASSERT_TRUE(framesUntil(10, [&] { return lift->mActionNo == Lift::kActWaitOpen; }));
  frames(20);
  EXPECT_EQ(lift->mActionNo, Lift::kActWaitOpen) << "the lift opens without its flag";

  const ZeVector3 base = worldOf(*lift);
  const f32 rise = courtyard::kS203Top - courtyard::kS203Low;
  const ZeVector3 bandLow =
      base + ZeVector3(0, heldModels::kLiftCageHeight - 15.0f, heldModels::kLiftCage * 0.5f);
  const ZeVector3 bandHigh = bandLow + ZeVector3(0, rise, 0);
  const ZeVector3 at = base + ZeVector3(0, 350.0f, 0);
  const ZeVector3 eye = at + ZeVector3(-500.0f, 50.0f, 1000.0f);
  const auto bandAt = [&](const std::vector<u8>& picture, const ZeVector3& p) {
    f64 rgb[3] = {};
    return demogl::meanColourAround(picture, p, 2, mW, mH, rgb) && isRed(rgb);
  };
  std::vector<u8> picture = captureHeld(eye, at, 30, "rides_s203_waiting", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_TRUE(bandAt(picture, bandLow)) << "no cage at the low stop";
  EXPECT_FALSE(bandAt(picture, bandHigh));

  main->setGameFlag(Lift::kOpenFlag);
  ASSERT_TRUE(framesUntil(120, [&] { return lift->mActionNo == Lift::kActWaitRise; }))
      << "the gate never opens";
  uPlayer* rider = sPlayer::get()->getPlayer(0);
  ASSERT_NE(rider, nullptr);
  rider->setPosChecked(Lift::spotOf(0, courtyard::kS203Low));
  rider->resetPosition();
  frames(2);
  uOmElevator::onPressBoard(lift, 0, 0, 0, 0.0f);
  ASSERT_TRUE(framesUntil(10, [&] { return lift->mActionNo == Lift::kActRise; }))
      << "the press does not start the ride";
  ASSERT_TRUE(framesUntil(stagetool::kS203RideFrames + 160, [&] {
    return lift->mActionNo == Lift::kActRiseEnd;
  })) << "the ride never ends";
  // At the top as the ride ends (once let go he drops: the kit's cage has
  // no floor of its own to hold him there).
  EXPECT_NEAR(worldOf(*rider).y, courtyard::kS203Top, 5.0f) << "the rider is not at the top";
  rider->setDraw(false);
  picture = captureHeld(eye, at, 30, "rides_s203_top", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_TRUE(bandAt(picture, bandHigh)) << "the cage did not ride up";
  EXPECT_FALSE(bandAt(picture, bandLow)) << "the cage is still at the low stop";
}

// Stage 119's copy: the tram waits at the track's head below the platform
// with its board prompt up; a press drops player 0 onto its roof, and the
// car runs down the track with him on it (its blue body leaves the head and
// shows down the line), docks on the lift at the line's end and puts up the
// jump-off prompt, which lands him on the ledge beside the lift.
TEST_F(RidesGl, TheTramCarriesItsRiderDownTheTrackOntoTheLift) {
  using Tram = uOm0912_s119Tram;
  ASSERT_NO_FATAL_FAILURE(playUnseen(stagetool::kTramStage));
  Tram* tram = apptest::findPlacedOfKind<Tram>();
  ASSERT_NE(tram, nullptr) << "the tram is not placed";
  ASSERT_NE(tram->findLift(), nullptr) << "no lift at the line's end";
  uPlayer* rider = sPlayer::get()->getPlayer(0);
  ASSERT_NE(rider, nullptr);
  EXPECT_NEAR(rider->mPos.y, courtyard::kTramPlatformTop, 5.0f) << "the start is not on the platform";
  EXPECT_EQ(tram->mActionNo, Tram::kActWaitFirst);
  EXPECT_NE(tram->mButton[Tram::kButtonFirst].get(), nullptr) << "no board prompt";

  // Each place seen from above the line's far side, 900 off.
  const f32* a = courtyard::kTramTrackStart;
  const f32* b = courtyard::kTramTrackEnd;
  const ZeVector3 body(0, 38.0f, 0);
  const ZeVector3 head = ZeVector3(a[0], a[1], a[2]) + body, end = ZeVector3(b[0], b[1], b[2]) + body;
  const auto eyeOn = [](const ZeVector3& at) { return at + ZeVector3(0.498f * 800.0f, 450.0f, 0.867f * 800.0f); };
  // The car's pixels near a place: its blue body or the red mat on its roof.
  const auto carPixels = [&](const std::vector<u8>& picture, const ZeVector3& at, const char* what) {
    u32 px = 0, py = 0, n = 0;
    if (!demogl::pixelOfPoint(at, mW, mH, &px, &py)) return 0u;
    for (s32 dy = -kNear; dy <= kNear; ++dy)
      for (s32 dx = -kNear; dx <= kNear; ++dx) {
        const s32 x = s32(px) + dx, y = s32(py) + dy;
        if (x < 0 || y < 0 || x >= s32(mW) || y >= s32(mH) || dx * dx + dy * dy > kNear * kNear) continue;
        const u8* p = &picture[(size_t(y) * mW + u32(x)) * 4];
        const f64 rgb[3] = {f64(p[0]), f64(p[1]), f64(p[2])};
        n += isBlue(rgb) || isRed(rgb);
      }
    std::printf("%s: %u car pixels\n", what, n);
    return n;
  };
  std::vector<u8> picture = captureHeld(eyeOn(head), head, 30, "rides_tram_waiting", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(carPixels(picture, head, "head, waiting"), 100u) << "no tram at the track's head";

  Tram::onPressFirst(tram, 0, 0, 0, 0.0f);
  ASSERT_TRUE(framesUntil(240, [&] { return tram->mRideStep == Tram::kStepCarry && rider->getParent() == tram; }))
      << "the rider never lands on the roof (step " << tram->mRideStep << ")";
  EXPECT_EQ(tram->mActionNo, Tram::kActGoFirst);
  // A third of the ride (its 120 frames at half speed take 240), the
  // camera on the head: the car has left it.
  picture = captureHeld(eyeOn(head), head, 80, "rides_tram_left", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_LT(carPixels(picture, head, "head, riding"), 10u) << "the tram's pixels are still at the head";
  // Where it runs now, the rider on its roof.
  const ZeVector3 now = jointOf(*tram, 0) + body;
  EXPECT_GT((now - head).length(), 1000.0f) << "the tram has not left the track's head";
  picture = captureHeld(eyeOn(now), now, 30, "rides_tram_riding", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  const ZeVector3 there = jointOf(*tram, 0) + body;
  EXPECT_GT(carPixels(picture, there, "on the line"), 100u) << "the tram's pixels are not where it runs";
  EXPECT_NEAR(worldOf(*rider).y, jointOf(*tram, Tram::kRideJoint).y + Tram::kRiderHeight, 2.0f)
      << "the rider is not on the roof";

  ASSERT_TRUE(framesUntil(240, [&] { return tram->mbArrived != 0; })) << "the tram never docks";
  EXPECT_LT((jointOf(*tram, 0) + body - end).length(), 2.0f) << "the car is not on the lift";
  EXPECT_NE(tram->mButton[Tram::kButtonJump].get(), nullptr) << "no jump-off prompt";
  // Over the lift's tower (a camera among its posts is pushed inside them).
  const ZeVector3 overLift = end + ZeVector3(0.498f * 700.0f, 1100.0f, 0.867f * 700.0f);
  picture = captureHeld(overLift, end, 30, "rides_tram_docked", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(carPixels(picture, end, "end, docked"), 100u) << "no tram on the lift";

  Tram::onPressJump(tram, 0, 0, 0, 0.0f);
  ASSERT_TRUE(framesUntil(240, [&] { return rider->mActionNo == 0 && !rider->getParent(); }))
      << "the rider never leaves the roof";
  frames(30);
  const ZeVector3 on = worldOf(*rider);
  // On the ledge, or on the foot of the lift's tower that stands over its
  // edge (the tower pushes him off the near place a little).
  EXPECT_NEAR(on.y, courtyard::kTramLedgeTop, 20.0f) << "the rider is not on the ledge";
  EXPECT_TRUE(on.x > courtyard::kTramLedgeX0 && on.x < courtyard::kTramLedgeX1 && on.z > courtyard::kTramLedgeZ0 &&
              on.z < courtyard::kTramLedgeZ1) << "the rider is off the ledge at " << on.x << ", " << on.z;
  captureHeld(overLift, end, 2, "rides_tram_ledge", &mW, &mH);
}

}  // namespace
