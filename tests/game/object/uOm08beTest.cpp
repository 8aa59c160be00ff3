// Stage 103's platform: its place and the shaft guard along the ride as a
// table, the raise with the players stopped that ends on its total without
// player 0's camera, the lowering, and the bottom rest's moves of players
// standing off it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm08be.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/object/VectorExpectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Drives the platform through its raise and lowering one stepAction() at a time, with the frame
// delta fixed at 1 so that a step counts as one frame. make() returns it after init and a first
// step, which leaves it resting at the top. A requested action takes hold in the next step, and
// the tests then watch the position, the stop and status flags in the shared main state, and where
// the players end up. The path itself is checked apart from this, through static functions that
// need no platform object.
class Platform : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaFrame = 1.0f;
  }
  void TearDown() override {
    // The main state outlives the test, so a raise cut short by a failed check would otherwise
    // leave its flags set for the next test.
    cNoxMainState::get()->clearStatusFlag(uOm08be::kStatusRising);
    cNoxMainState::get()->clearStopFlag(uOm08be::kStopFlags, uOm08be::kStopKind);
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  std::unique_ptr<uOm08be> make() {
    auto p = std::make_unique<Bare<uOm08be>>();
    p->setState(cUnit::kStateActive);
    p->init();
    p->stepAction();
    return p;
  }
  uPlayer* player(s32 slot, const ZeVector3& at) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    // A slot that already has a player is reused, so a second call for the same slot just moves
    // him.
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mPos = at;
    return p;
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(Platform, ThePlaceAndTheShaftGuardAlongTheRide) {
  // The ride covers 262.8 units in 20 of the timer, or 13.14 for each: raising at 5 gives -997.45
  // + 65.7 = -931.75. The guard depends on the direction as well as the height: at -866.05 it is
  // on while raising and off while lowering.
  const struct {
    bool mRaising;
    f32 mTimer, mY;
    bool mGuard;
  } cases[] = {{true, 0, -997.4526f, true},     {true, 5, -931.7525f, true},     {true, 10, -866.0525f, true},
               {true, 15, -800.3524f, false},   {true, 20, -734.65234f, false},  {false, 0, -734.65234f, false},
               {false, 5, -800.3524f, false},   {false, 10, -866.0525f, false},  {false, 15, -931.7525f, true},
               {false, 20, -997.4526f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mTimer);
    SCOPED_TRACE(c.mRaising);
    expectNearVector(uOm08be::placeAt(c.mRaising, c.mTimer), {-4265.415f, c.mY, 2969.0742f});
    EXPECT_EQ(uOm08be::guardOn(c.mRaising, c.mTimer), c.mGuard);
  }
}

TEST_F(Platform, ItRisesWithThePlayersStoppedAndEndsOnItsTotalWithoutACamera) {
  auto p = make();
  EXPECT_EQ(p->mActionNo, uOm08be::kActTop);
  expectNearVector(p->mPos, uOm08be::top());
  EXPECT_NEAR(p->getAngleY(), 1.5707964f, 1e-5f);
  p->requestAction(uOm08be::kActRaise, 0);
  p->stepAction();
  EXPECT_NE(cNoxMainState::get()->getStatusFlag() & uOm08be::kStatusRising, 0u);
  EXPECT_EQ(cNoxMainState::get()->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags, uOm08be::kStopFlags);
  // The stop's suspend bit is among its flags: the platform is exempt from
  // it, or the ride would freeze itself.
  EXPECT_EQ(p->mExemptFlags, uPawn::kExemptSuspend | uPawn::kExemptHide);
  // These 19 steps and the one after the request make 20, the value the frame count below starts
  // from. The platform still stands at the top here.
  for (u32 i = 1; i < 20; ++i) p->stepAction();
  expectNearVector(p->mPos, uOm08be::top());
  u32 frames = 20;
  while (p->mActionNo == uOm08be::kActRaise && frames < 400) {
    // Each step adds 1 to the total, and 150 is not yet above the limit, so step 151 is the one
    // that leaves the raise.
    p->stepAction();
    ++frames;
  }
  EXPECT_EQ(p->mActionNo, uOm08be::kActTop);
  EXPECT_EQ(frames, 151u) << "a total above 150 ends it";
  // The flags are checked after one further step, once the action that follows the raise has run.
  p->stepAction();
  EXPECT_EQ(cNoxMainState::get()->getStatusFlag() & uOm08be::kStatusRising, 0u);
  EXPECT_EQ(cNoxMainState::get()->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags, 0u);
  EXPECT_EQ(p->mExemptFlags, 0u);
  expectNearVector(p->mPos, uOm08be::top());
}

TEST_F(Platform, AtTheBottomPlayersOffItAreMovedAsideAndOneOnItStays) {
  uPlayer* off = player(0, {-4200, -1000, 2969});
  // He shares x and z with the player who later counts as standing on the platform; his height
  // alone, about 200 below the bottom rest, puts him off it.
  uPlayer* partner = player(1, {-4400, -1200, 2969});  // below the shaft: off too
  auto p = make();
  p->requestAction(uOm08be::kActLower, 0);
  for (u32 i = 0; i < 152 && p->mActionNo == uOm08be::kActLower; ++i) p->stepAction();
  EXPECT_EQ(p->mActionNo, uOm08be::kActBottom);
  EXPECT_EQ(cNoxMainState::get()->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags, 0u) << "lowering stops nobody";
  p->stepAction();
  expectNearVector(p->mPos, uOm08be::bottom());
  // Each slot has its own spot, 270 apart in z, so two players moved in the same step do not land
  // on each other.
  expectNearVector(off->mPos, {-4473, -1000, 2830});
  expectNearVector(partner->mPos, {-4473, -1000, 3100});
  uPlayer* on = player(0, {-4400, -1000, 2969});
  // Requesting the bottom action again repeats its start, and with it the check of who stands off
  // the platform, now with player 0 on it.
  p->requestAction(uOm08be::kActBottom, 0);
  p->stepAction();
  expectNearVector(on->mPos, {-4400, -1000, 2969});
}

}  // namespace
