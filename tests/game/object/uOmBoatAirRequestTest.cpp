// The boat's request protocol offline: who drives with one or two players
// needed, the wait for the partner, cancels, the ride-off's action and point
// guard, and requests for an empty slot.
#include <gtest/gtest.h>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

class BoatRequest : public cooptest::CoopModelWorld {
protected:
  void SetUp() override {
    CoopModelWorld::SetUp();
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* p = sPlayer::get()->getPlayer(slot);
      if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
      ASSERT_NE(p, nullptr);
      p->mControlKind = uPlayer::kControlPad;
      p->setState(cUnit::kStateActive);
    }
    mBoat.buildActionTable(mBoat.getActionTable(), mBoat.getActionCount());
    mBoat.requestAction(uOmBoatAir::kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
    mBoat.stepAction();
  }
  void TearDown() override {
    mBoat.clearActions();
    cNoxMainState::get()->mSystemFlag = 0;
    CoopModelWorld::TearDown();
  }
  void needOne(bool one) {
    cNoxMainState::get()->mSystemFlag = one ? uObjModel::kSystemFlagSingle : 0;
  }
  uOm1306 mBoat;
};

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

}  // namespace
