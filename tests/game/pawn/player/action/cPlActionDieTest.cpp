// The death actions on the player rig: the shared start and end, the lying
// deaths' decal frames and single death, die_common's chain blend and camera
// focus, and the own rules of die_blow, die_boatair, die_fire, die_bomb,
// die_halloran_blow and the leave deaths.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlActionDie.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/model/uChainEx.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace {

constexpr u32 kKilled = 0xC0000000u;

// The rig's player, recording its layer plays, draw switch and life changes.
class tDier : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tDier)
public:
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == 0) mLastMotion0 = no;
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  void setDrawEnable(bool on) override {
    mbDrawn = on;
    uPlayer::setDrawEnable(on);
  }
  void setLife(s32 n) override {
    if (n == 0 && mDeadAtLifeZero < 0) mDeadAtLifeZero = s32(mStatus & 0x2);
    uPlayer::setLife(n);
  }
  u32 mLastMotion0 = 0;
  bool mbDrawn = true;
  s32 mDeadAtLifeZero = -1;  // status bit 0x2 when the life first went to 0
};
ZE_DTI_DEFINE(tDier, playerrig::tPlayer, 0, 0x010000f2u)

class PlayerDeath : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    mSavedGameSys = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGameSys;
    mPlayer = mWorld.create<tDier>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    mPlayer->mLife = 100;
  }
  void TearDown() override { sInfoMan::env().mpGameSys = mSavedGameSys; }
  // Requests `no` and runs its start and first move.
  cPlAction* run(s32 no) {
    EXPECT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
    return mPlayer->getAction(no)->castTo<cPlAction>();
  }
  // Layer 0 at `frame` (the end passed when `end`), then one action step.
  void at(f32 frame, bool end = false, f32 count = 400.0f) {
    playerrig::setMotionClock(*mPlayer, frame, count, end);
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }
  bool killed() const { return (mPlayer->mState & kKilled) == kKilled; }

  playerrig::PlayerWorld mWorld;
  cGameSys mGameSys;
  cGameSys* mSavedGameSys = nullptr;
  tDier* mPlayer = nullptr;
};

TEST_F(PlayerDeath, EveryDeathMarksThePlayerDarkensTheViewsAndGivesThemBack) {
  struct Case {
    s32 no;
    bool keepsAim, lies;
    s32 lieDir;
  };
  const Case cases[] = {{157, false, true, 1},  {158, true, true, 0},  {159, false, true, 0},
                        {160, false, false, 0}, {161, false, true, 0},  {162, false, true, 1},
                        {163, false, true, 0},  {164, false, true, 0},  {165, true, false, 0},
                        {166, false, false, 0}, {167, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    mPlayer->mStatus = pldie::kStatusKeepAim;
    mPlayer->mLieDir = 7;
    mPlayer->mIdlePosture = 0;
    for (u8& mode : mPlayer->mFadeMode) mode = 3;
    mPlayer->mFadeModeDepth = 0;
    ASSERT_TRUE(mPlayer->requestAction(c.no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
    EXPECT_NE(mPlayer->mStatus & 0x2, 0u);
    EXPECT_EQ((mPlayer->mStatus & pldie::kStatusKeepAim) != 0, c.keepsAim);
    EXPECT_EQ((mPlayer->mStatus & pldie::kStatusLying) != 0, c.lies);
    if (c.lies) {
      EXPECT_EQ(mPlayer->mLieDir, c.lieDir);
    }
    EXPECT_EQ(mPlayer->mIdlePosture, 10);
    EXPECT_EQ(mPlayer->mFadeModeDepth, 1);
    for (u8 mode : mPlayer->mFadeMode) EXPECT_EQ(mode, 1);
    // The next action ends the death and the views get their modes back.
    mPlayer->getAction(c.no)->end();
    EXPECT_EQ(mPlayer->mFadeModeDepth, 0);
    for (u8 mode : mPlayer->mFadeMode) EXPECT_EQ(mode, 3);
    mPlayer->mState &= ~kKilled;
  }
}

TEST_F(PlayerDeath, LyingDeathsDropTheDecalAtTheirFrameAndDieOnceAtTheMotionEnd) {
  struct Case {
    s32 no;
    u32 motion;
    f32 decalFrame;
  };
  const Case cases[] = {{157, 8, 160.0f}, {159, 101, 100.0f}, {161, 96, 100.0f}, {163, 96, 100.0f}, {164, 26, 200.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    mPlayer->mState &= ~kKilled;
    mPlayer->mLife = 100;
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    cPlAction* act = run(c.no);
    EXPECT_EQ(act->getPhase(), 1);
    if (c.no != 161) {
      EXPECT_EQ(mPlayer->mLastMotion0, c.motion);
    }
    at(c.decalFrame - 1.0f);
    EXPECT_EQ(act->getPhase(), 1);
    at(c.decalFrame);
    EXPECT_EQ(act->getPhase(), 2);
    EXPECT_FALSE(killed());
    // A motion shorter than the decal frame still places it and dies the same frame.
    at(c.decalFrame + 1.0f, true);
    EXPECT_EQ(act->getPhase(), 3);
    EXPECT_TRUE(killed());
    EXPECT_NE(mPlayer->mStatus & cPlAction::kStatusDone, 0u);
    EXPECT_EQ(mPlayer->mLife, 0);
    mPlayer->mLife = 5;  // a finished action does nothing more
    at(c.decalFrame + 2.0f, true);
    EXPECT_EQ(mPlayer->mLife, 5);
    mPlayer->getAction(c.no)->end();
  }
  // In one frame: the decal frame reached at the motion's end.
  mPlayer->mState &= ~kKilled;
  playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
  cPlAction* lie = run(159);
  at(120.0f, true);
  EXPECT_EQ(lie->getPhase(), 3);
  EXPECT_TRUE(killed());
  lie->end();
  // A death motion that ends before its decal frame (a motion list without
  // it plays nothing and ends at once) still ends the death.
  mPlayer->mState &= ~kKilled;
  mPlayer->mLife = 100;
  playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
  cPlAction* common = run(157);
  at(0.0f, true);
  EXPECT_EQ(common->getPhase(), 3);
  EXPECT_TRUE(killed());
}

TEST_F(PlayerDeath, DemoPlayGetsThePlayerUpWithFullLife) {
  mGameSys.mDemoPlay = 1;
  mPlayer->mLifeMax = 1200;
  playerrig::setMotionClock(*mPlayer, 0.0f, 100.0f, false);
  run(159);
  at(101.0f, true);
  EXPECT_FALSE(killed());
  EXPECT_EQ(mPlayer->mLife, 1200);
}

TEST_F(PlayerDeath, CommonBlendsTheChainFromFrame110AndAsksTheCamerasUntilTheyTakeTheFocus) {
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  cameras->mFocusActive = false;
  cameras->mFocusPlayer = -1;
  uChainEx chain;
  mPlayer->mpChain = &chain;
  playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
  cPlAction* act = run(157);
  at(109.0f);
  EXPECT_EQ(act->mStep[1], 0);
  // The player's view shows its camera: the views turn to it at once.
  EXPECT_TRUE(cameras->mFocusActive);
  EXPECT_EQ(cameras->mFocusPlayer, 0);
  cameras->mFocusActive = true;
  cameras->mFocusPlayer = -1;
  at(110.0f);
  EXPECT_EQ(act->mStep[1], 1);
  EXPECT_EQ(act->mStep[2], 1);
  at(111.0f);
  EXPECT_EQ(cameras->mFocusPlayer, -1);  // taken: not asked again
  EXPECT_EQ(mPlayer->mChainBlend.mbActive, 1);
  EXPECT_NEAR(mPlayer->mChainBlend.mStep, 1.0f / 72.0f, 1e-6f);  // 1.2 s at 60 frames
  cameras->mFocusActive = false;
  mPlayer->getAction(157)->end();
  mPlayer->mpChain = nullptr;
}

TEST_F(PlayerDeath, CharacterZeroLaysItsChainDownAndTheEndResetsIt) {
  uChainEx chain;
  mPlayer->mpChain = &chain;
  chain.mMotionBlendRatio = 0.25f;
  cPlAction* act = run(159);
  EXPECT_EQ(chain.mMotionBlendRatio, 1.0f);
  act->end();
  EXPECT_EQ(chain.mMotionBlendRatio, 0.0f);
  // die_halloran_blow stops the chain unit's own move.
  chain.setMove(true);
  run(165);
  EXPECT_FALSE(chain.mFlags & cUnit::kFlagMove);
  mPlayer->mpChain = nullptr;
}

TEST_F(PlayerDeath, BlowDiesOnceTheBlowSequenceHasSetTheDoneBit) {
  playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
  mPlayer->mbLieBodyShape = 0;
  mPlayer->mBlowPhase = 4;
  mPlayer->mPos = ZeVector3(0, 10, 0);
  cPlAction* act = run(158);
  // The entry frame throws the body (the sequence answers 0 there).
  EXPECT_EQ(mPlayer->mBlowPhase, 1);
  EXPECT_EQ(mPlayer->mLastMotion0, 4u);
  EXPECT_EQ(mPlayer->mVibrationNo, 33);
  EXPECT_EQ(mPlayer->mVibrationOption, 1);
  EXPECT_EQ(mPlayer->mbLieBodyShape, 1);
  EXPECT_EQ(act->getPhase(), 0);
  at(10.0f);
  EXPECT_EQ(act->getPhase(), 1);
  at(30.0f);  // lands on the rig's floor: the landing motion starts
  EXPECT_EQ(mPlayer->mLastMotion0, 22u);
  EXPECT_EQ(act->getPhase(), 1);
  at(50.0f);
  EXPECT_EQ(act->getPhase(), 2);
  EXPECT_FALSE(killed());
  at(60.0f, true);
  EXPECT_EQ(act->getPhase(), 3);
  EXPECT_TRUE(killed());
  act->end();
  EXPECT_EQ(mPlayer->mbLieBodyShape, 0);
}

TEST_F(PlayerDeath, BoatAirDrawsAtEveryDistanceDiesOnceAndRestoresTheCullLevel) {
  mPlayer->mRenderInfo.mVFCullLevel = 0x203;
  playerrig::setMotionClock(*mPlayer, 0.0f, 100.0f, false);
  cPlAction* act = run(160);
  EXPECT_EQ(mPlayer->mRenderInfo.mVFCullLevel, 0u);
  EXPECT_EQ(mPlayer->mLastMotion0, 98u);
  at(100.0f, true);
  EXPECT_TRUE(killed());
  mPlayer->mState &= ~kKilled;
  at(100.0f, true);
  EXPECT_FALSE(killed());
  act->end();
  EXPECT_EQ(mPlayer->mRenderInfo.mVFCullLevel, 0x203u);
}

TEST_F(PlayerDeath, FireTakesTheLifeBeforeTheReset) {
  playerrig::setMotionClock(*mPlayer, 0.0f, 100.0f, false);
  run(162);
  EXPECT_EQ(mPlayer->mDeadAtLifeZero, 0);
  EXPECT_EQ(mPlayer->mLastMotion0, 25u);
  at(100.0f, true);
  EXPECT_TRUE(killed());
}

TEST_F(PlayerDeath, BombHidesTheBodyForGoodOutsideDemoPlay) {
  for (const u8 demo : {0, 1}) {
    SCOPED_TRACE(int(demo));
    mGameSys.mDemoPlay = demo;
    mPlayer->mbDrawn = true;
    playerrig::setMotionClock(*mPlayer, 0.0f, 100.0f, false);
    cPlAction* act = run(163);
    at(100.0f, true);
    act->end();
    EXPECT_EQ(mPlayer->mbDrawn, demo == 1);
    mPlayer->mState &= ~kKilled;
  }
}

TEST_F(PlayerDeath, HalloranBlowGoesToTheOriginAndEndsAtFrame160) {
  struct Case {
    u8 demo;
    bool moved;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(int(c.demo));
    mGameSys.mDemoPlay = c.demo;
    mPlayer->mPos = ZeVector3(10.0f, 20.0f, 30.0f);
    mPlayer->setAngleY(1.0f);
    mPlayer->mHit.mSleep = false;
    mPlayer->mbGroundContact = 0;
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    cPlAction* act = run(165);
    if (c.moved) {
      EXPECT_EQ(mPlayer->mPos.x, 0.0f);
      EXPECT_EQ(mPlayer->mPos.z, 0.0f);
      EXPECT_NEAR(mPlayer->getAngle().y, -40.0f * 0.017453292f, 1e-5f);
    } else {
      EXPECT_EQ(mPlayer->mPos.x, 10.0f);
    }
    EXPECT_TRUE(mPlayer->mHit.mSleep);
    EXPECT_EQ(mPlayer->mbGroundContact, 1);
    at(159.0f);
    EXPECT_EQ(act->getPhase(), 1);
    at(160.0f);  // the motion runs on to 400
    EXPECT_EQ(act->getPhase(), 2);
    EXPECT_NE(mPlayer->mStatus & cPlAction::kStatusDone, 0u);
    EXPECT_EQ(killed(), !c.demo);
    act->end();
    mPlayer->mState &= ~kKilled;
  }
}

TEST_F(PlayerDeath, LeaveDeathsDieAtOnce) {
  for (const s32 no : {166, 167}) {
    SCOPED_TRACE(no);
    mPlayer->mState &= ~kKilled;
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    cPlAction* act = run(no);
    EXPECT_TRUE(killed());
    EXPECT_EQ(act->getPhase(), 1);
    act->end();
  }
}

}  // namespace
