// Stage 303's falling elevator (its sleep on its trigger flag, the ride
// prompt, the fall of each variant with the status bit and the players
// held, the area change on the host only) and stage 309's rising one (the
// cage at height 2000 after the fade).
#include <gtest/gtest.h>

#include "game/flow/area/aGame.h"
#include "game/flow/script/resource/rPos.h"
#include "game/object/elevator/uOm08b6_S309Elev.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "tests/game/object/ElevatorTestSupport.h"

namespace {

using Fall = uOm08e9_S303Elev;
using Rise = uOm08b6_S309Elev;

class StageElevator : public elevatortest::World {
protected:
  static bool statusSet() { return cNoxMainState::get()->mStatusFlag & Lift::kStatusCamera; }
  static bool held(const uPlayer* p) { return p->isEventActionOf(&Lift::cActPlWait::DTI); }
};

TEST_F(StageElevator, TheFallingCageSleepsUntilItsFlagAndPromptsOnlyWhileTheFlagHolds) {
  EXPECT_EQ(Fall::DTI.getId(), 0x0608b081u);
  player(0);
  Fall& lift = make<Fall>();
  EXPECT_EQ(lift.getResourceCount(), 8u);
  EXPECT_EQ(lift.mRideCamera.mPos, ZeVector3(-200, 5, -200));
  EXPECT_EQ(lift.mRideCamera.mTarget, ZeVector3(0, 150, 0));
  EXPECT_TRUE(lift.mFlags & Fall::kUnitFlag);
  lift.mTriggerFlag = 64;
  frames(2);
  EXPECT_EQ(lift.mActionNo, Fall::kActSleep);
  cNoxMainState::get()->setGameFlag(64);
  frames(2);
  ASSERT_EQ(lift.mActionNo, Fall::kActWaitFall);
  cActionButton* prompt = promptOf(lift, Fall::kRideButton);
  ASSERT_NE(prompt, nullptr) << "no ride prompt";
  EXPECT_EQ(prompt->mFirst, Fall::kRideCallbackValue);
  // The prompt's enable bytes follow the lock byte.
  lift.mbStopped = 1;
  frame();
  EXPECT_EQ(prompt->mEnable, 0);
  lift.mbStopped = 0;
  frame();
  EXPECT_EQ(prompt->mEnable, 1);
  // The flag cleared while the prompt shows: back to sleep, the prompt gone.
  cNoxMainState::get()->clearGameFlag(64);
  frames(2);
  EXPECT_EQ(lift.mActionNo, Fall::kActSleep);
  EXPECT_EQ(promptOf(lift, Fall::kRideButton), nullptr);
  // A player rides where he stands.
  uPlayer* p = player(1);
  p->mPos = ZeVector3(123, 4, 567);
  EXPECT_EQ(lift.getBoardPos(1), p->mPos);
}

// Variants 0 and 1 land (action 3, the cage's motion held at its last
// frame, the status bit cleared); 2 fades out and changes the area; any
// other holds the players and never ends. The status bit stays set from
// the fall's start to the landing. Players 0 and 1 stand at their records
// (0-1, 2-3, 4-5) in the cage's frame; the list lacks record 5, so player
// 1 keeps his place in variant 2.
TEST_F(StageElevator, EachVariantFallsItsOwnWay) {
  const struct {
    u8 mVariant;
    s32 mAction;  // after the fall
    u32 mMotion;  // the cage's held motion
    bool mStatusAfter;
  } cases[] = {{0, Fall::kActEnd, 0, false}, {1, Fall::kActEnd, 1, false}, {2, Fall::kActFall, 0, true},
               {3, Fall::kActFall, uModel::kNoMotion, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mVariant));
    startStorySession();
    area();
    area().mNextStage = -1;
    uPlayer* p0 = player(0);
    player(1);
    Fall& lift = make<Fall>();
    lift.mFallVariant = c.mVariant;
    lift.mAreaJump.mStageNo = 114;
    lift.mAreaJump.mPosNo = 3;
    auto* records = new rPos;
    for (u32 k = 0; k < 5; ++k) records->addPos(new cPos(ZeVector3(10.0f + f32(k), 0, 20.0f + f32(k)), ZeVector3(0, 0.1f * f32(k), 0)));
    lift.mPosResource.set(records);
    records->release();
    uPlayer* p1 = sPlayer::get()->getPlayer(1);
    const ZeVector3 p1Was = p1->mPos;
    lift.requestAction(Fall::kActFall, 0, nullptr, -1, 0);
    frames(2);
    if (c.mVariant < 3) {
      // Held, they ride in the cage's frame (the cage faces +z): their
      // places there are the records'.
      const u32 first = 2u * c.mVariant;
      ASSERT_EQ(p0->getParent(), &lift);
      EXPECT_NEAR((p0->mPos - ZeVector3(10.0f + f32(first), 0, 20.0f + f32(first))).length(), 0.0f, 1e-3f);
      const ZeVector3 p1Local = c.mVariant == 2 ? p1Was - lift.mPos : ZeVector3(11.0f + f32(first), 0, 21.0f + f32(first));
      EXPECT_NEAR((p1->mPos - p1Local).length(), 0.0f, 1e-3f) << "player 1 at record " << first + 1 << " (none in variant 2)";
    }
    EXPECT_TRUE(statusSet()) << "the fall sets the status bit";
    EXPECT_TRUE(held(p0) || c.mAction == Fall::kActEnd) << "the players are held in the cage";
    frames(40);
    EXPECT_EQ(lift.mActionNo, c.mAction);
    EXPECT_EQ(statusSet(), c.mStatusAfter);
    if (c.mVariant < 3) {
      EXPECT_EQ(lift.mMotion[0].mMotionNo, c.mMotion);
    }
    EXPECT_EQ(area().mNextStage, c.mVariant == 2 ? 114 : -1) << "only variant 2 changes the area";
    if (c.mVariant == 3) {
      EXPECT_TRUE(held(p0)) << "variant 3 holds the players for good";
    }
    for (s32 n = 0; n < 2; ++n) sPlayer::get()->getPlayer(n)->clearActions();
    sObjModel::get()->releaseUnitIds(&lift);
    lift.clearActions();
    mLifts.clear();
    cNoxMainState::get()->mStatusFlag = 0;
  }
}

TEST_F(StageElevator, TheRisingCageStandsAtTwoThousandAfterItsFade) {
  EXPECT_EQ(Rise::DTI.getId(), 0x0608b082u);
  uPlayer* p0 = player(0);
  Rise& lift = make<Rise>(Lift::kStOpened);
  EXPECT_EQ(lift.getResourceCount(), 7u);
  lift.mLotRequest = 1;
  lift.requestAction(Lift::kActGo, 0, nullptr, -1, 0);
  frames(2);
  ASSERT_NE(lift.getRunningAction()->castTo<Rise::cActRise>(), nullptr) << "row 4 is the rise";
  EXPECT_EQ(lift.mLotRequest, 0);
  EXPECT_TRUE(held(p0));
  for (u32 n = 0; n < 90 && lift.mPos.y < Rise::kRiseHeight; ++n) frame();
  EXPECT_FLOAT_EQ(lift.mPos.y, Rise::kRiseHeight);
  EXPECT_FLOAT_EQ(lift.mPos.x, 500.0f);
  EXPECT_FLOAT_EQ(lift.mPos.z, -300.0f);
  frames(2);
  EXPECT_FALSE(held(p0)) << "the players ride off once the cage stands";
}

}  // namespace
