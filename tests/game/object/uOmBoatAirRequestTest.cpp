// The boat's request protocol offline: who drives with one or two players
// needed, the wait for the partner, cancels, the ride-off's action and point
// guard, and requests for an empty slot; the ride actions back to waiting.
// The water ride end to end, on one machine and on the session host.
#include <gtest/gtest.h>

#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmBoatAirActions.h"
#include "game/pawn/player/uPlayer.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/BoatAirTestSupport.h"
#include "tests/game/object/BoatWaterStageTestSupport.h"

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

namespace {

// A water stage built in code: a floor below the water plane and a wall
// facing -x far enough off that a lap never reaches it.
struct tBoatRiverStage : boattest::WaterStage {
  static constexpr f32 kWallX = 9000.0f;
  tBoatRiverStage() : WaterStage(20000.0f, -100.0f, kWallX, 6000.0f) {}
};

// The water ride from boarding to leaving: on one machine, and on the
// session host, where every event and state the boat sends comes back to
// it through the session before the next frame.
class BoatRide : public boattest::BoatRideWorld {
protected:
  void goOnline() {
    openCoop(kHost);
    sObjModel::get()->entryWorkId(&mBoat, 0, 1);
    sObjModel::get()->getEntryOf(&mBoat)->mOwner = kHost;
    // Both members ready: the wall test and the hit check run.
    net().takeReady(0);
    net().takeReady(1);
    mbOnline = true;
  }
  // Everything this machine sent comes back, as the session relays it;
  // the boat's own records are counted.
  size_t echo() {
    if (!mbOnline) return 0;
    std::vector<cooptest::Bytes> sent;
    size_t objects = 0;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      sent.emplace_back(r->mBytes, r->mBytes + r->mSize);
      objects += cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType) ? 1 : 0;
    }
    nettest::sentLog().forget();
    for (const cooptest::Bytes& b : sent) deliver(b);
    mEchoed += objects;
    mRelayed += sent.size();
    return objects;
  }
  // A frame in the unit manager's order: riders, the boat's action, its
  // update, its third pass; then the session's echo.
  void frame(f32 throttle, f32 steer) {
    if (uPlayer* driver = mBoat.getDriver(); driver && mBoat.isRidden()) {
      driver->mCtlAccel = throttle;
      driver->mCtlSteer = steer;
    }
    stepBoatRiders();
    mBoat.stepAction();
    mBoat.update();
    mBoat.moveLast();
    echo();
  }
  s32 framesUntilWaiting(s32 limit) {
    for (s32 n = 1; n <= limit; ++n) {
      frame(0, 0);
      if (mBoat.mActionNo == uOmBoatAir::kActWait && !mBoat.mbActionChanged) return n;
    }
    return -1;
  }
  void ride();
  bool mbOnline = false;
  size_t mEchoed = 0, mRelayed = 0;
};

void BoatRide::ride() {
  tBoatRiverStage stage;
  mBoat.mPos = ZeVector3(0, 11.34f, 0);
  mBoat.setAngle(ZeVector3(0, 0, 0));
  // Two presses with a partner needed: player 0 waits, player 1 boards both.
  needOne(false);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  echo();
  EXPECT_EQ(mBoat.mReady[0], 1);
  for (s32 i = 0; i < 5; ++i) frame(0, 0);
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);
  echo();
  ASSERT_GT(framesUntilWaiting(20), 0);
  ASSERT_TRUE(mBoat.isRidden());
  ASSERT_EQ(mBoat.getDriverNo(), 0) << "the one who waited drives";
  ASSERT_EQ(mBoat.getPassengerNo(), 1);
  for (s32 i = 0; i < 3; ++i) frame(0, 0);
  ASSERT_EQ(boatTestPlayer(0)->mActionNo, cOmBoatAirActionPl::kActBoatWait);

  // A lap at full throttle and full steer, afloat all the way.
  f32 turned = 0.0f, lastYaw = mBoat.getAngleY();
  s32 frames = 0;
  while (turned > -2.0f * 3.14159265f && frames < 900) {
    frame(1.0f, 1.0f);
    const f32 yaw = mBoat.getAngleY();
    turned += cSub::angleDiff(yaw, lastYaw);
    lastYaw = yaw;
    ++frames;
    ASSERT_NEAR(mBoat.mPos.y, 11.34f, 1e-3f) << frames;
    ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait) << frames;
  }
  EXPECT_LT(frames, 900) << "a lap";
  EXPECT_GT(mBoat.mVehicle.mSpeed, 84.0f);

  // Slowly at the wall: a scrape, no crash.
  const auto approach = [this](f32 speed, f32 throttle) {
    mBoat.mPos = ZeVector3(tBoatRiverStage::kWallX - 600.0f, 11.34f, 0);
    mBoat.setAngle(ZeVector3(0, 1.5707964f, 0));
    mBoat.resetPosition();
    mBoat.mVehicle.mSpeed = speed;
    mBoat.mVehicle.mVelocity = ZeVector3(speed, 0, 0);
    mBoat.mVehicle.mYawRate = 0.0f;
    for (s32 n = 0; n < 120 && mBoat.mActionNo == uOmBoatAir::kActWait; ++n) {
      frame(throttle, 0.0f);
      if (mBoat.mScrapeFlag) return true;
    }
    return mBoat.mActionNo != uOmBoatAir::kActWait;
  };
  ASSERT_TRUE(approach(30.0f, 0.25f));
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActWait);
  EXPECT_EQ(mBoat.mScrapeFlag, 1);
  EXPECT_LE(mBoat.mPos.x, tBoatRiverStage::kWallX - 330.0f + 1.0f);
  // Fast: a head-on crash; the riders react; in a session the owner's state
  // goes out and comes back harmless.
  nettest::sentLog().forget();
  const size_t echoedBefore = mEchoed;
  ASSERT_TRUE(approach(110.0f, 1.0f));
  EXPECT_EQ(mBoat.mActionNo, uOmBoatAir::kActCrash0 + 1);
  if (mbOnline) {
    EXPECT_GT(mEchoed, echoedBefore) << "the boat's state went out";
  }
  frame(0, 0);
  EXPECT_TRUE(boatTestPlayer(1)->isEventActionOf(&cOmBoatAirAction_pl_act_damage_chafe::DTI));
  ASSERT_GT(framesUntilWaiting(30), 0);
  for (s32 i = 0; i < 200 && boatTestPlayer(0)->mActionNo != cOmBoatAirActionPl::kActBoatWait; ++i) frame(0, 0);
  for (s32 i = 0; i < 200 && boatTestPlayer(1)->mActionNo != 0; ++i) frame(0, 0);
  ASSERT_EQ(boatTestPlayer(0)->mActionNo, cOmBoatAirActionPl::kActBoatWait);
  ASSERT_EQ(boatTestPlayer(1)->mActionNo, 0);

  // The seat change: the passenger waits, the driver joins; they swap.
  mBoat.onRequest(1, uOmBoatAir::kReqChange, 0);
  echo();
  EXPECT_EQ(mBoat.mReady[1], 1);
  frame(0, 0);
  mBoat.onRequest(0, uOmBoatAir::kReqChange, 0);
  echo();
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActChange);
  ASSERT_GT(framesUntilWaiting(30), 0);
  EXPECT_EQ(mBoat.getDriverNo(), 1);
  EXPECT_EQ(mBoat.getPassengerNo(), 0);
  EXPECT_NE(boatTestPlayer(1)->mState & uOmBoatAir::kSeatDriverBit, 0u);
  EXPECT_NE(boatTestPlayer(0)->mState & uOmBoatAir::kSeatPassengerBit, 0u);
  for (s32 i = 0; i < 5; ++i) frame(0, 0);

  // The new driver leaves at point 3: both ashore, free, standing.
  mBoat.onRequest(1, uOmBoatAir::kReqRideOff, 3);
  echo();
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  ASSERT_GT(framesUntilWaiting(700), 0);
  EXPECT_FALSE(mBoat.isRidden());
  EXPECT_EQ(mBoat.getPointNo(), 3);
  for (s32 i = 0; i < 3; ++i) frame(0, 0);
  for (s32 slot = 0; slot < 2; ++slot) {
    const uPlayer* p = boatTestPlayer(slot);
    EXPECT_EQ(p->mActionNo, 0) << slot;
    EXPECT_EQ(p->getParent(), nullptr) << slot;
    EXPECT_EQ(p->mState & (uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit), 0u) << slot;
  }
}

TEST_F(BoatRide, OnOneMachineTheyBoardDriveALapScrapeCrashChangeSeatsAndLeave) { ride(); }

TEST_F(BoatRide, OnTheSessionHostEveryEchoComesBackHarmless) {
  goOnline();
  ride();
  // Five requests (ready, ride on, change ready, change, ride off) and the
  // crash's state came back.
  EXPECT_EQ(mEchoed, 6u);
  EXPECT_GT(mRelayed, mEchoed) << "the riders' and the boat's action records too";
}

}  // namespace
