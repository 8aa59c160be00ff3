// The lever lift: it starts at the top, a pull at the top rides down and one
// at the bottom rides up (the ride keeps the lift worked), a pull in the
// scripts' no-ride mode plays the lever alone and ends at the top unworked,
// and a pull while another player holds the lift is refused. No motion
// files: every motion ends at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm0944.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Lever = uOm0944;

class LeverLift : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mLever) {
      sObjModel::get()->releaseUnitIds(mLever.get());
      mLever->clearActions();
    }
    mLever.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  Lever& make() {
    mLever = std::make_unique<Lever>();
    mLever->setState(cUnit::kStateActive);
    sObjModel::get()->entryWorkId(mLever.get(), 0, 1);
    sObjModel::get()->getEntryOf(mLever.get())->mOwner = kHost;
    mLever->init();
    mLever->setState(cUnit::kStateActive);
    mLever->stepAction();
    return *mLever;
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    return p;
  }
  // A pull by player n, then frames until the lift waits again (at most 40).
  void pull(Lever& lever, s32 n) {
    lever.onRequest(n, uOmSwitch::kWhatOn, 0);
    lever.stepAction();
    lever.mbReady = 1;  // the press event has placed the player
    for (s32 i = 0; i < 40; ++i) {
      lever.moveObject();
      if (lever.mActionNo == Lever::kActWaitToUp || lever.mActionNo == Lever::kActWaitToDown) break;
    }
    lever.moveObject();  // the wait's start
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<Lever> mLever;
};

TEST_F(LeverLift, ItStartsAtTheTopAndEachPullRidesToTheOtherEnd) {
  EXPECT_EQ(Lever::DTI.getId(), 0x0608bc05u);
  EXPECT_EQ(Lever::DTI.getParent(), &uOmSwitch::DTI);
  player(0);
  Lever& lever = make();
  EXPECT_EQ(lever.getResourceCount(), 6u);
  EXPECT_STREQ(lever.getResourceTable()[3].mpPath, "pawn\\om\\om0944\\motion\\om0944_pf");
  EXPECT_EQ(lever.mActionNo, Lever::kActWaitToDown);
  EXPECT_EQ(lever.getSwitchState(), Lever::kStateTop);
  EXPECT_NE(lever.mLiftZone.get(), nullptr);
  EXPECT_FALSE(lever.isActivated());

  const struct {
    s32 mFrom, mRide, mTo;
    u8 mEndState;
  } rides[] = {{Lever::kActWaitToDown, Lever::kActLiftDown, Lever::kActWaitToUp, Lever::kStateBottom},
               {Lever::kActWaitToUp, Lever::kActLiftUp, Lever::kActWaitToDown, Lever::kStateTop}};
  for (const auto& r : rides) {
    SCOPED_TRACE(r.mRide);
    ASSERT_EQ(lever.mActionNo, r.mFrom);
    lever.onRequest(0, uOmSwitch::kWhatOn, 0);
    EXPECT_TRUE(lever.testPlayerBit(0));
    EXPECT_EQ(lever.mHold[0], 1);
    lever.stepAction();
    EXPECT_EQ(lever.mActionNo, Lever::kActLeverOn);
    lever.mbReady = 1;
    s32 seenRide = -1;
    for (s32 i = 0; i < 40 && lever.mActionNo != r.mTo; ++i) {
      lever.moveObject();
      if (lever.mActionNo == r.mRide) seenRide = r.mRide;
    }
    lever.moveObject();
    EXPECT_EQ(seenRide, r.mRide);
    EXPECT_EQ(lever.mActionNo, r.mTo);
    EXPECT_EQ(lever.getSwitchState(), r.mEndState);
    EXPECT_TRUE(lever.isActivated()) << "a ride leaves the lift worked";
    EXPECT_FALSE(lever.testPlayerBit(0));
    EXPECT_EQ(lever.getSharedBits(), 0) << "the reservation is back with the host";
    lever.mHold[0] = 0;
  }
}

TEST_F(LeverLift, ANoRidePullPlaysTheLeverAloneAndAHeldLiftRefusesAPull) {
  uPlayer* p0 = player(0);
  player(1);
  Lever& lever = make();
  ZePropertyList list;
  lever.registerProperties(&list);
  ASSERT_NE(list.findByName("mMode"), nullptr);
  lever.mMode = Lever::kModeNoRide;
  lever.requestAction(Lever::kActWaitToUp, uPawn::kNetFlagLocal, nullptr, -1, 0);
  lever.stepAction();
  pull(lever, 0);
  EXPECT_EQ(lever.mActionNo, Lever::kActWaitToDown) << "back to the top pose, wherever it stood";
  EXPECT_FALSE(lever.isActivated());
  EXPECT_FALSE(lever.testPlayerBit(0)) << "the puller is let go";

  // Player 1 holds the lift: player 0's pull is refused.
  lever.mMode = 0;
  ASSERT_TRUE(lever.tryReserveShared(1));
  lever.onRequest(0, uOmSwitch::kWhatOn, 0);
  lever.stepAction();
  EXPECT_EQ(lever.mActionNo, Lever::kActWaitToDown);
  EXPECT_FALSE(lever.testPlayerBit(0));
  EXPECT_EQ(p0->mActionNo, 0);
  for (s32 bad : {-1, 4, 2}) lever.onRequest(bad, uOmSwitch::kWhatOn, 0);
  lever.onNetEvent(9, uOmSwitch::kWhatOn, 1);
  EXPECT_EQ(lever.mDroppedRequests, 4u);
}

}  // namespace
