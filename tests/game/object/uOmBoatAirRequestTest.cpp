// The boat's request protocol offline: who drives with one or two players
// needed, the wait for the partner, cancels, the ride-off's action and point
// guard, and requests for an empty slot; the ride actions back to waiting.
#include <gtest/gtest.h>

#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmBoatAirActions.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/object/BoatAirTestSupport.h"

namespace {

using BoatRequest = boattest::BoatRideWorld;

TEST_F(BoatRequest, AloneThePresserDrivesAtOnce) {
  needOne(true);
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOn);
  EXPECT_EQ(mBoat.getDriverNo(), 1);
  EXPECT_EQ(mBoat.getPassengerNo(), 0);
  EXPECT_TRUE(mBoat.testPlayerBit(1));
}

// Two needed: the first press waits ready, the second boards both with the
// first driving; a cancel once both are engaged is ignored.
TEST_F(BoatRequest, WithAPartnerTheFirstWaitsAndThenDrives) {
  needOne(false);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);
  EXPECT_EQ(mBoat.mReady[0], 1);
  EXPECT_TRUE(mBoat.testPlayerBit(0));
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOn);
  EXPECT_EQ(mBoat.getDriverNo(), 0) << "the one who waited";
  EXPECT_EQ(mBoat.getPassengerNo(), 1);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOnCancel, 0);
  EXPECT_TRUE(mBoat.testPlayerBit(0)) << "too late to cancel";
  EXPECT_TRUE(mBoat.testPlayerBit(1));
}

TEST_F(BoatRequest, ACancelWhileWaitingReleasesThePlayer) {
  needOne(false);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOnCancel, 0);
  EXPECT_FALSE(mBoat.testPlayerBit(0));
  EXPECT_EQ(mBoat.mReady[0], 0);
  // A later press by the other player waits afresh: the first lost its bit.
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);
  EXPECT_EQ(mBoat.getEngagedCount(), 1);
}

// Ride off: only while waiting, and a point above 15 is dropped; a slot
// without a player asks for nothing.
TEST_F(BoatRequest, RideOffTakesItsPointOnlyWhileWaiting) {
  needOne(true);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 16);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait) << "point 16 is dropped";
  mBoat.onRequest(3, uOmBoatAir::kReqRideOff, 4);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait) << "no player in slot 3";
  mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 12);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  EXPECT_EQ(mBoat.getPointNo(), 12);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 3);
  EXPECT_EQ(mBoat.getPointNo(), 12) << "not waiting any more";
  mBoat.onRequest(0, uOmBoatAir::kReqChange, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
}

// Ride on, ride off and seat change each end back in waiting with the stop
// flags clear and the engaged bits and ready marks of players 0 and 1 gone;
// aboard, ashore, the seats swapped.
TEST_F(BoatRequest, TheRideActionsEachReturnToWaiting) {
  needOne(false);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOn);
  EXPECT_EQ(mBoat.mReady[0], 1);
  EXPECT_GT(stepUntilWaiting(5), 0) << "ride on";
  EXPECT_TRUE(mBoat.isRidden());
  EXPECT_EQ(mBoat.mStopFlags, 0u);
  EXPECT_EQ(mBoat.mReady[0], 0) << "the waiter's mark goes with the boarding";
  EXPECT_EQ(mBoat.getEngagedCount(), 0);
  EXPECT_EQ(mBoat.getDriverNo(), 0);

  // Seat change: the first press waits ready (21), the second swaps.
  mBoat.onRequest(1, uOmBoatAir::kReqChange, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);
  EXPECT_EQ(mBoat.mReady[1], 1);
  mBoat.onRequest(0, uOmBoatAir::kReqChange, 0);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActChange);
  EXPECT_GT(stepUntilWaiting(5), 0) << "change";
  EXPECT_EQ(mBoat.getDriverNo(), 1);
  EXPECT_EQ(mBoat.getPassengerNo(), 0);
  EXPECT_TRUE(mBoat.isRidden());
  EXPECT_EQ(mBoat.mReady[1], 0);
  EXPECT_EQ(mBoat.getEngagedCount(), 0);

  mBoat.onRequest(1, uOmBoatAir::kReqRideOff, 4);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  EXPECT_GT(stepUntilWaiting(5), 0) << "ride off";
  EXPECT_FALSE(mBoat.isRidden());
  EXPECT_EQ(mBoat.mStopFlags, 0u);
}

// A rider still in its boarding or seat-change motion holds the boat until
// that motion ends: the rider action sets the done bit then, not before.
TEST_F(BoatRequest, ARiderInItsMotionHoldsTheBoatUntilItEnds) {
  uPlayer* rider = boatTestPlayer(1);
  for (const s32 type : {uOmBoatAir::kReqRideOn, uOmBoatAir::kReqChange}) {
    needOne(true);
    mBoat.onRequest(0, type, 0);
    ASSERT_NE(mBoat.mActionNo, uOmBoatAir::kActWait) << type;
    stepBoatRiders();  // the riders' actions start
    auto* event = rider->getRunningAction() ? rider->getRunningAction()->castTo<cOmBoatAirActionPl>() : nullptr;
    ASSERT_NE(event, nullptr) << type;
    // This test player has no motion list, so its first step found the
    // motion over: run it again as if the motion played.
    event->mStep[0] = 0;
    event->mbNoMotion = 0;
    if (auto* change = event->castTo<cOmBoatAirAction_pl_act_change>()) change->mbDone = 0;
    rider->mStatus &= ~uOmBoatAir::kRiderDoneBit;
    rider->mMotion[0].mState = 0;
    EXPECT_EQ(stepUntilWaiting(30), -1) << type;
    EXPECT_EQ(rider->mStatus & uOmBoatAir::kRiderDoneBit, 0u) << type;
    EXPECT_EQ(mBoat.mStopFlags & uOmBoatAir::kStopBusy, uOmBoatAir::kStopBusy) << type;
    rider->mMotion[0].mState = uModel::Motion::kStatePassEnd;
    EXPECT_GT(stepUntilWaiting(5), 0) << type;
  }
}

// Ride off: the riders jump when the boat's motion reaches frame 90 (not
// before), and a rider who never finishes is unboarded after 10 s.
TEST_F(BoatRequest, RideOffReleasesAtFrameNinetyAndUnboardsAfterTenSeconds) {
  boardAlone();
  uPlayer* rider = boatTestPlayer(1);
  const s32 riderAction = rider->mActionNo;
  rider->mActionNo = uPawn::kEventAction;
  rider->mStatus &= ~uOmBoatAir::kRiderDoneBit;
  mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 2);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  auto* off = mBoat.getAction(uOmBoatAir::kActRideOff)->castTo<cOmBoatAirAction_om_act_ride_off>();
  ASSERT_NE(off, nullptr);
  // Run it by hand, playing its motion by hand too (this boat has no list).
  off->start();
  off->mbNoMotion = false;
  uModel::Motion& layer = mBoat.mMotion[3];
  layer.mMotionNo = 3;
  layer.mState = 0;
  layer.mFrame = 89.0f;
  off->move();
  EXPECT_EQ(mBoat.mRideOffSignal, 0) << "frame 89";
  layer.mFrame = 90.0f;
  off->move();
  EXPECT_EQ(mBoat.mRideOffSignal, 1) << "frame 90";
  // 10 s at 60 frames a second, the rider never done: unboarded at the limit.
  s32 frames = 0;
  while (!off->mUnboarded && frames < 1000) {
    off->move();
    ++frames;
  }
  EXPECT_NEAR(frames, 600, 1);
  EXPECT_FALSE(mBoat.isRidden());
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);
  rider->mActionNo = riderAction;
}

// A ridden boat refuses a ride-on press (a late or repeated one from a
// peer): the seats and the engaged bits stay.
TEST_F(BoatRequest, ARiddenBoatRefusesARideOn) {
  boardAlone();
  const u8 mask = mBoat.mPlayerMask;
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);
  EXPECT_EQ(mBoat.mPlayerMask, mask);
  // Busy but not ridden (boarding): refused the same way.
  mBoat.unboardBoth();
  mBoat.stepAction();
  mBoat.requestAction(uOmBoatAir::kActChange, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mPlayerMask, mask);
}

// Change-seat ready and cancel, and the host's second run of each event
// (its own broadcast coming back): the second changes nothing.
TEST_F(BoatRequest, ChangeReadyAndCancelAndTheEchoesChangeNothing) {
  boardAlone();
  needOne(false);
  mBoat.onRequest(1, uOmBoatAir::kReqChange, 0);
  EXPECT_EQ(mBoat.mReady[1], 1);
  EXPECT_TRUE(mBoat.testPlayerBit(1));
  mBoat.onNetEvent(1, uOmBoatAir::kReqChangeReady, 0);
  EXPECT_EQ(mBoat.mReady[1], 1) << "echo of 21";
  mBoat.onRequest(1, uOmBoatAir::kReqChangeCancel, 0);
  EXPECT_EQ(mBoat.mReady[1], 0);
  EXPECT_FALSE(mBoat.testPlayerBit(1));
  mBoat.onNetEvent(1, uOmBoatAir::kReqChangeCancel, 0);
  EXPECT_EQ(mBoat.mReady[1], 0) << "echo of 22";
  EXPECT_FALSE(mBoat.testPlayerBit(1));
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);

  // Ride-on cancel and its echo, on a boat ashore again.
  mBoat.unboardBoth();
  mBoat.stepAction();
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mReady[0], 1);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOnCancel, 0);
  mBoat.onNetEvent(0, uOmBoatAir::kReqRideOnCancel, 0);
  EXPECT_EQ(mBoat.mReady[0], 0) << "echo of 2";
  EXPECT_FALSE(mBoat.testPlayerBit(0));
  // The boarding's echo: the boat left waiting, the seats stay.
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOn);
  const u8 mask = mBoat.mPlayerMask;
  mBoat.onNetEvent(0, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(mBoat.mPlayerMask, mask) << "echo of 0";
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOn);
}

}  // namespace

namespace {

using BoatFlags = boattest::BoatRideWorld;

// Boarding holds game flag 201 up; leaving at point 4 holds 200 and the
// point's flag 44 up, and lets both down at its end.
TEST_F(BoatFlags, BoardingAndLeavingHoldTheirGameFlagsUp) {
  cNoxMainState* main = cNoxMainState::get();
  needOne(true);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  stepBoatRiders();
  mBoat.stepAction();
  EXPECT_TRUE(main->checkGameFlag(uOmBoatAir::kBoardingFlag));
  ASSERT_GT(stepUntilWaiting(5), 0);
  EXPECT_FALSE(main->checkGameFlag(uOmBoatAir::kBoardingFlag));
  mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 4);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  stepBoatRiders();
  mBoat.stepAction();
  EXPECT_TRUE(main->checkGameFlag(uOmBoatAir::kLeavingFlag));
  EXPECT_TRUE(main->checkGameFlag(44));
  EXPECT_FALSE(main->checkGameFlag(43));
  ASSERT_GT(stepUntilWaiting(10), 0);
  EXPECT_FALSE(main->checkGameFlag(uOmBoatAir::kLeavingFlag));
  EXPECT_FALSE(main->checkGameFlag(44));
}

}  // namespace
