// The obstacle actions on the player rig over the test stage: the walk onto
// the spot with the push-out asleep, each obstacle's motion and bytes, the
// landing probes (tolerance, start frames, the jump down's first probe from
// its start height), the wall that wakes the push-out, the pit, the step
// up's motion choice and ground, the wait requests, and the provoke.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/sub/cSub.h"
#include "render/model/uModel.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace jumptest {

constexpr f32 kPi = 3.14159265f;

using playerrig::tStagePlayer;

class PlayerJump : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mPlayer = mWorld.create<tStagePlayer>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    mPlayer->mLife = 500;
    place(ZeVector3(0, 0, 0));
  }
  void place(const ZeVector3& pos) {
    mPlayer->mPos = mPlayer->mPrevPos = pos;
    mPlayer->setAngleY(0.0f);
    mPlayer->updateWorldMatrix();
  }
  u32 motion() const { return u32(mPlayer->mLayer0List) << 8 | u32(mPlayer->mLayer0Index); }
  bool done() const { return (mPlayer->mStatus & cPlAction::kStatusDone) != 0; }
  cPlAction* action(s32 no) const { return mPlayer->getAction(no)->castTo<cPlAction>(); }
  // The request with the spot's point and yaw, then frames until the walk
  // onto the spot has ended (phase 1).
  void start(s32 no, const ZeVector3& target, f32 yaw, f32 height = 0.0f) {
    mPlayer->mActionTarget.mPos = target;
    mPlayer->mActionTarget.mYaw = yaw;
    mPlayer->mActionTarget.mHeight = height;
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
    for (s32 n = 0; n < 30 && action(no)->getPhase() == 0; ++n) mPlayer->stepAction();
    ASSERT_EQ(action(no)->getPhase(), 1);
  }
  // One frame at layer 0's frame, with or without its end flag.
  void at(f32 frame, bool end = false) {
    playerrig::setMotionClock(*mPlayer, frame, 400.0f, end);
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }
  void setHeight(f32 y, f32 previous) {
    mPlayer->mPos.y = y;
    mPlayer->mPrevPos.y = previous;
  }

  playerrig::PlayerWorld mWorld;
  tStagePlayer* mPlayer = nullptr;
};

TEST_F(PlayerJump, EveryObstacleWalksBeyondTheSpotAsleepThenPlaysItsMotion) {
  struct Case {
    s32 no;
    u32 motion;
    u8 stateByte, rootOption;
    s32 posture;
    f32 height;
  };
  // The step up alone takes the floor (7 below, within its reach of 50).
  const Case cases[] = {{40, 0x14F, 0, 1, 0, 7}, {41, 0x153, 0, 0, 0, 7}, {42, 0x14D, 0, 0, 0, 7},
                        {43, 0x14A, 3, 1, 1, 0}, {44, 0x14B, 0, 0, 0, 7}, {45, 0x146, 1, 0, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    place(ZeVector3(0, 7, 0));
    mPlayer->mStateByte = 0;
    mPlayer->mRootMotionOption = 0;
    mPlayer->mActivity = 0;
    mPlayer->setWaitPosture(0);
    mPlayer->mScrAdj.mbSleep = false;
    // The spot at (-100, 30, -200), its vector along +x.
    start(c.no, ZeVector3(-100, 30, -200), kPi / 2);
    EXPECT_TRUE(mPlayer->mScrAdj.mbSleep);
    EXPECT_NE(mPlayer->mActivity & 0x800, 0u);
    EXPECT_NEAR(mPlayer->mPos.x, -60.0f, 1e-2f) << "40 beyond the point along the yaw";
    EXPECT_NEAR(mPlayer->mPos.z, -200.0f, 1e-2f);
    EXPECT_FLOAT_EQ(mPlayer->mPos.y, c.height) << "the player's own height";
    EXPECT_NEAR(std::fabs(cSub::wrapAngle(mPlayer->getAngle().y - (kPi / 2 - kPi))), 0.0f, 1e-3f) << "facing back";
    EXPECT_EQ(motion(), c.motion);
    EXPECT_EQ(mPlayer->mStateByte, c.stateByte);
    EXPECT_EQ(mPlayer->mRootMotionOption, c.rootOption);
    EXPECT_EQ(mPlayer->getWaitPosture(), c.posture);
    EXPECT_FALSE(done());
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, BroadJumpLandsOnGroundAtMostTwentyBelowFromFrame25) {
  struct Case {
    f32 frame, height;
    bool lands;
  };
  // The floor lies at 0; the reference is 40 above the previous height.
  const Case cases[] = {{25.0f, 15.0f, true}, {25.0f, 20.0f, true}, {25.0f, 25.0f, false}, {24.0f, 5.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    place(ZeVector3(0, 0, 0));
    start(40, ZeVector3(-300, 0, 0), 0.0f);
    setHeight(c.height, c.height);
    at(c.frame);
    EXPECT_EQ(motion(), c.lands ? 0x150u : 0x14Fu);
    EXPECT_FLOAT_EQ(mPlayer->mPos.y, c.lands ? 0.0f : c.height);
    EXPECT_EQ(action(40)->getPhase(), c.lands ? 2 : 1);
    EXPECT_TRUE(mPlayer->mScrAdj.mbSleep) << "nothing ahead of the landing";
    // Landed or not, the motion's end finishes the jump (out of the floor's
    // reach, not to land now).
    setHeight(100.0f, 100.0f);
    at(40.0f, true);
    EXPECT_TRUE(done());
    EXPECT_TRUE(mPlayer->mScrAdj.mbSleep) << "asleep until the next action's reset";
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
    mPlayer->mStatus = 0;
  }
}

TEST_F(PlayerJump, AWallAheadOfTheLandingWakesThePushOut) {
  // The wall stands at x = 100, facing -x.
  for (const f32 yaw : {kPi / 2, -kPi / 2}) {
    SCOPED_TRACE(yaw);
    // The yaw the player faces after the walk is the spot's plus pi.
    place(ZeVector3(0, 0, 0));
    start(40, ZeVector3(110, 0, 0), cSub::wrapAngle(yaw + kPi));
    setHeight(10.0f, 10.0f);
    at(30.0f);
    ASSERT_EQ(motion(), 0x150u);
    EXPECT_EQ(mPlayer->mScrAdj.mbSleep, yaw < 0.0f) << "50 ahead of x = 70 crosses the wall only facing +x";
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, OnlyTheFourMetreJumpWidensThePushOutMaskAtItsEnd) {
  for (const s32 no : {40, 41}) {
    SCOPED_TRACE(no);
    start(no, ZeVector3(0, 0, -100), 0.0f);
    mPlayer->mScrAdj.mFilter = 0x3ffbff00u;
    // The end alone: the next action's start resets the mask.
    action(no)->end();
    EXPECT_EQ(mPlayer->mScrAdj.mFilter & 0x40000u, no == 41 ? 0x40000u : 0u);
    EXPECT_TRUE(done());
    mPlayer->mStatus = 0;
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, JumpDownProbesFromItsFrameAndFirstFromItsStartHeight) {
  struct Case {
    u8 sex;
    f32 frame;
    bool lands;
  };
  const Case cases[] = {{0, 50.0f, true}, {0, 49.0f, false}, {1, 59.0f, false}, {1, 60.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.sex) << " " << c.frame);
    mPlayer->mSex = c.sex;
    place(ZeVector3(0, 100, 0));
    start(42, ZeVector3(0, 0, -100), 0.0f);
    // The root motion took the player 30 under the floor: only the probe
    // from the start height (140 down) meets the floor, the one from the
    // previous height (-20 down) would not.
    setHeight(-30.0f, -60.0f);
    at(c.frame);
    EXPECT_EQ(motion(), c.lands ? 0x14Eu : 0x14Du);
    if (c.lands) {
      EXPECT_FLOAT_EQ(mPlayer->mPos.y, 0.0f);
      const cScrAdj& adj = mPlayer->mScrAdj;
      EXPECT_FALSE(adj.mbSleep);
      EXPECT_FLOAT_EQ(adj.mOld.y, 0.0f);
      EXPECT_FLOAT_EQ(adj.mHitPlane.x, 0.0f);
      EXPECT_FLOAT_EQ(adj.mHitPlane.y, 1.0f);
      EXPECT_FLOAT_EQ(adj.mHitPlane.z, 0.0f);
      EXPECT_FLOAT_EQ(adj.mHitPlane.w, 1.0f);
    } else {
      // The flag is spent only by a probe that ran: the next frame's still
      // starts from the start height.
      at(60.0f);
      EXPECT_EQ(motion(), 0x14Eu);
    }
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, JumpDownLaterProbesStartFromThePreviousHeight) {
  place(ZeVector3(0, 100, 0));
  start(42, ZeVector3(0, 0, -100), 0.0f);
  setHeight(60.0f, 60.0f);
  at(50.0f);  // the first probe: floor 60 below
  EXPECT_EQ(motion(), 0x14Du);
  setHeight(-30.0f, -60.0f);
  at(51.0f);
  EXPECT_EQ(motion(), 0x14Du) << "from 40 above -60 the floor is not met";
}

TEST_F(PlayerJump, JumpDownLandingSetsItsStateFromFrame14AndEndsWithoutAWait) {
  place(ZeVector3(0, 100, 0));
  start(42, ZeVector3(0, 0, -100), 0.0f);
  setHeight(10.0f, 10.0f);
  at(50.0f);
  ASSERT_EQ(motion(), 0x14Eu);
  at(13.0f);
  EXPECT_EQ(mPlayer->mState & 0x40000u, 0u);
  at(14.0f);
  EXPECT_NE(mPlayer->mState & 0x40000u, 0u);
  at(30.0f, true);
  EXPECT_TRUE(done());
  mPlayer->stepAction();
  EXPECT_EQ(mPlayer->mActionNo, 42) << "no wait request";
}

TEST_F(PlayerJump, JumpDownIntoAPitEndsWithItsMotionButFallsOnInStage402) {
  // No mesh below (800, 800).
  for (const s32 stage : {401, 402}) {
    SCOPED_TRACE(stage);
    mPlayer->mStage = stage;
    mPlayer->mStatus = 0;
    place(ZeVector3(800, 100, 800));
    start(42, ZeVector3(800, 100, 760), 0.0f);
    at(70.0f, true);
    if (stage == 401) {
      EXPECT_TRUE(done());
    } else {
      EXPECT_FALSE(done());
      // 1/30 s a frame: asleep through 3.0 s after the end, then awake.
      for (s32 n = 0; n < 89; ++n) at(70.0f, true);
      EXPECT_TRUE(mPlayer->mScrAdj.mbSleep);
      for (s32 n = 0; n < 3; ++n) at(70.0f, true);
      EXPECT_FALSE(mPlayer->mScrAdj.mbSleep);
      // The fall meets ground (a floor here at last): the landing.
      place(ZeVector3(0, 10, 0));
      at(70.0f, true);
      EXPECT_EQ(motion(), 0x14Eu);
    }
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, StepUpChoosesItsMotionByHeightAndTakesGroundWithin50) {
  struct Case {
    f32 targetHeight, startY;
    u32 motion;
    f32 endY;
  };
  // The step zone: a block 25 high from x = 100; the player lands on x = 140.
  const Case cases[] = {{150.0f, 0.0f, 0x14A, 25.0f}, {150.1f, 0.0f, 0x14C, 25.0f}, {100.0f, -60.0f, 0x14A, -60.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetHeight);
    place(ZeVector3(140, c.startY, 2000));
    start(43, ZeVector3(100, 0, 2000), kPi / 2, c.targetHeight);
    EXPECT_EQ(motion(), c.motion);
    EXPECT_FLOAT_EQ(mPlayer->mPos.y, c.endY);
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, OnlyStepDownAndFenceAskForTheWaitAtTheirEnd) {
  for (const s32 no : {43, 44, 45}) {
    SCOPED_TRACE(no);
    mPlayer->mStatus = 0;
    start(no, ZeVector3(0, 0, -100), 0.0f);
    at(20.0f);
    EXPECT_FALSE(done());
    at(40.0f, true);
    EXPECT_TRUE(done());
    mPlayer->stepAction();
    EXPECT_EQ(mPlayer->mActionNo, no == 43 ? 43 : 0);
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, FenceCarriesByTheRootOnlyInItsStages) {
  for (const s32 stage : {102, 200, 202, 311, 407, 103, 400}) {
    SCOPED_TRACE(stage);
    mPlayer->mStage = stage;
    mPlayer->mRootMotionOption = 0;
    start(45, ZeVector3(0, 0, -100), 0.0f);
    EXPECT_EQ(mPlayer->mRootMotionOption, stage == 103 || stage == 400 ? 0 : 1);
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
  }
}

TEST_F(PlayerJump, ProvokeTurnsTheEnemiesToThePlayerAndAwayFromItsPartner) {
  uPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  mPlayer->mpPartner[1] = partner;
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  auto* enemy = static_cast<uEnemy*>(enemies->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(enemy, nullptr);
  enemy->mLifeMax = enemy->mLife = 100;
  enemy->setState(cUnit::kStateActive);
  enemy->mPos = ZeVector3(300, 0, 0);
  enemies->update();
  enemy->mHate[0] = 20;
  enemy->mHate[1] = 70;
  ASSERT_TRUE(mPlayer->requestAction(47, uPawn::kNetFlagLocal));
  mPlayer->stepAction();
  EXPECT_EQ(enemy->mHate[0], 70);
  EXPECT_EQ(enemy->mHate[1], 20);
  EXPECT_EQ(motion(), 0x1BCu);
  EXPECT_NE(mPlayer->mActivity & 0x100, 0u);
  EXPECT_EQ(mPlayer->mActivity & 0x800, 0u);
  at(10.0f);
  EXPECT_FALSE(done());
  at(50.0f, true);
  EXPECT_TRUE(done());
}

}  // namespace jumptest

namespace jumptest {

TEST_F(PlayerJump, APartnerAiStopsItsThinksWalkWhenTheObstacleEnds) {
  mPlayer->mControlKind = uPlayer::kControlComputer;
  ASSERT_NE(mPlayer->mpPlIntel.get(), nullptr);
  if (!mPlayer->getPartnerThink()) mPlayer->mpPlIntel->mpNpcThink = new cPlIntelNpcThink;
  cPlIntelNpcThink* think = mPlayer->getPartnerThink();
  start(44, ZeVector3(0, 0, -100), 0.0f);
  think->mbGoalLineBlocked = 0;
  think->mPathState = 1;
  at(20.0f);
  EXPECT_EQ(think->mbGoalLineBlocked, 0);
  at(30.0f, true);
  EXPECT_EQ(think->mbGoalLineBlocked, 1) << "a line test must pass before it walks straight again";
  EXPECT_EQ(think->mPathState, 0);
}

}  // namespace jumptest

namespace jumptest {

// Records the parent changes the actions ask for.
class tParentPlayer : public tStagePlayer {
  ZE_DTI_DECLARE(tParentPlayer)
public:
  void setParentJoint(uCoord* parent, s32 joint) override {
    ++mDetachCount;
    mLastJoint = parent ? -2 : joint;
  }
  u32 mDetachCount = 0;
  s32 mLastJoint = 0;
};
ZE_DTI_DEFINE(tParentPlayer, tStagePlayer, 0, 0x010000fbu)

TEST_F(PlayerJump, JumpDownAndStepUpLeaveAnyParentUnlessThePeerDrivesThePlayer) {
  tParentPlayer* p = mWorld.create<tParentPlayer>(2, uPlayer::kControlPad);
  ASSERT_NE(p, nullptr);
  struct Case {
    s32 no, kind;
    bool detaches;
  };
  const Case cases[] = {{42, uPlayer::kControlPad, true},      {43, uPlayer::kControlComputer, true},
                        {42, uPlayer::kControlNetwork, false}, {40, uPlayer::kControlPad, false},
                        {44, uPlayer::kControlPad, false},     {45, uPlayer::kControlPad, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.no << " " << c.kind);
    p->mControlKind = c.kind;
    p->mDetachCount = 0;
    p->mActionTarget.mPos = ZeVector3(0, 0, -100);
    ASSERT_TRUE(p->requestAction(c.no, uPawn::kNetFlagLocal));
    p->stepAction();
    EXPECT_EQ(p->mDetachCount, c.detaches ? 1u : 0u);
    if (c.detaches) {
      EXPECT_EQ(p->mLastJoint, -1) << "no parent, joint -1";
    }
    p->requestAction(0, uPawn::kNetFlagLocal);
    p->stepAction();
  }
}

}  // namespace jumptest
