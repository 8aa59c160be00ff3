// The flying parasite's actions: the start state words, the flight switch,
// the lean decay, the turn's duration and rate, the hand-over of the ready
// start, damage and death motions by hit quarter, the falls ending on the
// ground or their timer, the erase's item drop by ground state, the
// emergence, and an owner of another family.
#include "game/enemy/humanoid/em0c/cEm0cAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "resource/sResource.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/enemy/humanoid/em0c/Em0cTestSupport.h"

namespace em0c_act_test {

constexpr f32 kPi = 3.14159265f;

class Em0cAct : public testing::Test {
protected:
  // The frozen look's textures as placeholders (a bad file fails softly,
  // a missing one ends the program).
  Em0cAct() {
    const std::filesystem::path folder =
        std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / "effect" / "tex" / "0033";
    std::filesystem::create_directories(folder);
    for (const char* name : {"tx0033_BM.tex", "tx0033_NM.tex"})
      std::ofstream(folder / name, std::ios::binary) << "placeholder";
  }
  // Starts action n (its start and first move run in the step).
  uEm0c* startIn(s32 n, uEm0c* e = nullptr) {
    if (!e) e = em0c_test::makeEm0c(-1);
    e->requestAction(n, 1, nullptr, -1, 0);
    e->stepAction();
    return e;
  }
  static void reachEnd(uEm0c* e) { e->mMotion[0].mState = uModel::Motion::kStateReachedEnd; }
  static void clearEnd(uEm0c* e) { e->mMotion[0].mState = 0; }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em0cAct, StartStateWordsAndFlight) {
  const struct {
    s32 mAction;
    u32 mWord;
    bool mFly;
  } rows[] = {{0, 9, true},          {1, 10, true},        {2, 13, true},         {3, 25, false},
              {5, 10, true},         {6, 9, true},         {7, 0x1008, true},     {8, 9, true},
              {9, 0x10008, true},    {11, 0x40000008, false}, {12, 0x100008, false}, {17, 0x100008, false},
              {21, 0x200008, false}, {25, 0x1200008, false}, {28, 0x200008, false}, {29, 0x200008, false},
              {30, 0x200000, false}, {32, 0x10000008, false}};
  for (const auto& r : rows) {
    uEm0c* e = em0c_test::makeEm0c(-1);
    e->mVelocity = {5, 0, 0};
    startIn(r.mAction, e);
    EXPECT_EQ(e->mStateFlag, r.mWord) << r.mAction;
    EXPECT_EQ(e->mbFly, r.mFly ? 1 : 0) << r.mAction;
    if (!r.mFly) {
      EXPECT_EQ(e->mVelocity.x, 0.0f) << r.mAction;
    }
  }
  EXPECT_EQ(em0c::getStartStateWord(&cEm0cActCatch::DTI), 0x40020008u);
  EXPECT_EQ(em0c::getStartStateWord(&cAction::DTI), 0u);
}

// Ruling: the lean rests by its size, so a lean to either side decays.
TEST_F(Em0cAct, WaitLeanDecaysAndRests) {
  for (f32 start : {0.1f, -0.1f}) {
    uEm0c* e = startIn(0);
    e->mLean = start;
    e->mMotion[1].mBlend = 0.5f;
    s32 frames = 0;
    while (e->mLean != 0.0f && frames < 100) {
      e->stepAction();
      ++frames;
    }
    EXPECT_EQ(frames, 35) << start;
    EXPECT_EQ(e->mMotion[1].mBlend, 0.0f);
  }
  // The wait turns 1 degree a step toward the heading and ends on its motion.
  uEm0c* e = startIn(0);
  e->mDestDir = 1.0f;
  e->stepAction();
  EXPECT_NEAR(e->getAngleY(), 0.017453292f, 1e-6f);
  EXPECT_EQ(e->mbActEnd, 0);
  reachEnd(e);
  e->stepAction();
  EXPECT_EQ(e->mbActEnd, 1);
}

TEST_F(Em0cAct, TurnDurationAndRate) {
  const struct {
    f32 mYaw;
    f32 mDuration;
    f32 mRate;
  } cases[] = {{kPi - 0.0001f, 50.0f, kPi / 50.0f},  {0.31415927f, 10.0f, 0.031415927f},
               {kPi / 2, 25.0f, kPi / 2 / 25.0f},     {-kPi / 2, 25.0f, kPi / 2 / 25.0f},
               {0.17453292f, 10.0f, 0.017453292f}};
  for (const auto& c : cases) {
    uEm0c* e = em0c_test::makeEm0c(-1);
    e->mDestDir = c.mYaw;
    e->requestAction(2, 1, nullptr, -1, 0);
    e->stepAction();
    auto* turn = static_cast<cEm0cActTurn*>(e->getRunningAction());
    ASSERT_NE(turn, nullptr);
    // One move has run: one frame step gone.
    EXPECT_NEAR(turn->mDuration + 1.0f, c.mDuration, 2e-3f) << c.mYaw;
    EXPECT_NEAR(turn->mRate, c.mRate, 1e-5f) << c.mYaw;
    s32 frames = 1;
    while (!e->mbActEnd && frames < 100) {
      e->stepAction();
      ++frames;
    }
    EXPECT_NEAR(f32(frames), c.mDuration, 1.0f) << c.mYaw;
    EXPECT_NEAR(e->getAngleY(), c.mYaw, 1e-3f) << c.mYaw;
    e->stepAction();  // the step after the end asks for the wait
    EXPECT_EQ(e->mActionNo, 0);
  }
}

TEST_F(Em0cAct, ReadyStartHandsOverByItself) {
  uEm0c* e = em0c_test::makeEm0c(-1);
  cAction* ready = e->getAction(6);
  ASSERT_NE(ready, nullptr);
  ready->start();
  EXPECT_EQ(e->mLayer0Index, 10);
  uModel::Motion& m = e->mMotion[0];
  m.mState = 0, m.mAttr = 4, m.mFrame = 0.0f, m.mFrameMax = 60.0f;
  ready->move();
  EXPECT_EQ(e->mActionNo, 0);
  reachEnd(e);
  ready->move();
  EXPECT_EQ(e->mActionNo, 7);
  EXPECT_EQ(e->mbActEnd, 0);
}

TEST_F(Em0cAct, DamageAndDeathMotionsByQuarter) {
  const struct {
    s32 mAction;
    s32 mMotion;
  } cases[] = {{12, 20}, {13, 23}, {14, 22}, {15, 21}, {16, 25}, {17, 28}, {18, 27}, {19, 26},
               {20, 25}, {21, 28}, {22, 27}, {23, 26}, {24, 25}, {27, 26}, {28, 35}, {3, 8}};
  for (const auto& c : cases) {
    uEm0c* e = startIn(c.mAction);
    EXPECT_EQ(e->mLayer0Index, c.mMotion) << c.mAction;
  }
  // A damage action drops the carrier at the enemy's own joint 0.
  uEm0c* e = em0c_test::makeEm0c(-1);
  inteltest::TestEnemy* host = mWorld.makeEnemy({100, 0, 0});
  e->setCarrier(host);
  startIn(12, e);
  EXPECT_EQ(e->getCarrier(), nullptr);
}

TEST_F(Em0cAct, BlowLandsOnContactAndEnds) {
  for (s32 action : {16, 18}) {
    uEm0c* e = startIn(action);
    EXPECT_EQ(e->mScrAdj.mAdjustPositionContactMode, 2u);
    reachEnd(e);
    e->stepAction();
    EXPECT_EQ(e->mLayer0Index, action == 18 ? 30 : 29);
    clearEnd(e);
    e->mScrAdj.mHitFlag = 1;
    e->stepAction();
    EXPECT_EQ(e->mLayer0Index, action == 18 ? 34 : 33);
    reachEnd(e);
    e->stepAction();
    EXPECT_EQ(e->mbActEnd, 1);
    e->stepAction();
    EXPECT_EQ(e->mActionNo, 0);
    e->stepAction();  // the wait replaces the blow: its end resets the mode
    EXPECT_EQ(e->mScrAdj.mAdjustPositionContactMode, 0u);
  }
}

TEST_F(Em0cAct, FallingDeathsEndOnTheGroundOrTheirTimer) {
  mWorld.setDeltaSec(0.5f);
  // Contact on the first frame: the landing motion at once, erase when done.
  uEm0c* e = startIn(20);
  e->mScrAdj.mHitFlag = 1;
  e->stepAction();
  EXPECT_EQ(e->mLayer0Index, 31);
  EXPECT_EQ(e->mGroundState, 1);
  reachEnd(e);
  e->stepAction();
  EXPECT_EQ(e->mActionNo, 30);
  // No ground: DieBlow after 4 s, DieFlash after its fall and 3 s.
  const struct {
    s32 mAction;
    s32 mFrames;
    s32 mLanding;
  } cases[] = {{20, 8, 31}, {22, 8, 32}, {28, 7, 37}};
  for (const auto& c : cases) {
    uEm0c* f = startIn(c.mAction);
    if (c.mAction == 28) {
      reachEnd(f);
      f->stepAction();  // into the fall, timer 3 s
      clearEnd(f);
    }
    s32 frames = 1;
    while (f->mLayer0Index != c.mLanding && frames < 40) {
      f->stepAction();
      ++frames;
    }
    EXPECT_EQ(frames, c.mFrames) << c.mAction;
    EXPECT_EQ(f->mGroundState, 0) << c.mAction;
  }
}

TEST_F(Em0cAct, FrozenDeathShattersAndErases) {
  mWorld.setDeltaSec(1.0f);
  uEm0c* e = startIn(25);
  reachEnd(e);
  e->stepAction();
  EXPECT_EQ(e->mLayer0Index, 28 + 1);  // the fall motion 29
  e->mScrAdj.mHitFlag = 1;
  e->stepAction();
  EXPECT_FALSE(e->mFlags & cUnit::kFlagTrans);
  EXPECT_EQ(e->mMotion[0].mState, 16);
  EXPECT_EQ(e->mMotion[2].mState, 16);
  for (int i = 0; i < 3; ++i) e->stepAction();
  EXPECT_NE(e->getMode(), 3u);
  e->stepAction();
  EXPECT_EQ(e->getMode(), 3u);
  EXPECT_EQ(e->mbActEnd, 1);
}

TEST_F(Em0cAct, EraseHidesAndEnds) {
  mWorld.setDeltaSec(1.0f);
  for (s32 ground : {0, 1, 2}) {
    uEm0c* e = em0c_test::makeEm0c(-1);
    e->mGroundState = ground;
    startIn(30, e);
    EXPECT_EQ(e->mLayer0Index, 38);
    EXPECT_FALSE(e->mIsFly);
    EXPECT_EQ(e->mActFlag, 2u);
    reachEnd(e);
    e->stepAction();
    EXPECT_FALSE(e->mFlags & cUnit::kFlagTrans);
    for (int i = 0; i < 3; ++i) e->stepAction();
    EXPECT_NE(e->getMode(), 3u) << ground;
    e->stepAction();
    EXPECT_EQ(e->getMode(), 3u) << ground;
  }
}

TEST_F(Em0cAct, AppearFromAHost) {
  inteltest::TestEnemy* host = mWorld.makeEnemy({50, 0, 70}, 0.5f);
  uEm0c* e = uEm0c::spawnFromHost(2, host);
  ASSERT_NE(e, nullptr);
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  e->setState(cUnit::kStateActive);
  startIn(32, e);
  EXPECT_EQ(e->mLayer0Index, 42);
  EXPECT_EQ(host->mbPartnerLinked, 1);
  EXPECT_TRUE(e->mHit.mSleep);
  EXPECT_EQ(e->mbScrAdjOn, 0);
  // The let-go event: the host's place and yaw, the carrier cleared.
  e->mMotion[0].mSequence[0] = 1;
  e->stepAction();
  EXPECT_EQ(e->getCarrier(), nullptr);
  EXPECT_EQ(e->mPos.x, 50.0f);
  EXPECT_NEAR(e->getAngleY(), 0.5f, 1e-6f);
  EXPECT_EQ(e->mbScrAdjOn, 1);
  e->mMotion[0].mSequence[0] = 0;
  reachEnd(e);
  e->stepAction();
  EXPECT_EQ(e->mLayer0Index, 1);
  EXPECT_FALSE(e->mHit.mSleep);
  for (int i = 0; i < 9; ++i) e->stepAction();
  EXPECT_EQ(e->mActionNo, 32);
  e->stepAction();
  EXPECT_EQ(e->mActionNo, 0);
  EXPECT_EQ(e->mBasePos.x, 50.0f);
}

TEST_F(Em0cAct, OwnerOfAnotherFamilyDoesNothing) {
  inteltest::TestEnemy* other = mWorld.makeEnemy({0, 0, 0});
  cEm0cActWait wait;
  wait.setOwner(other);
  wait.start();
  EXPECT_FALSE(wait.hasEm0c());
  EXPECT_EQ(other->mStateFlag, 0u);
  wait.move();
  wait.end();
  cEm0cActDieBlow fall;
  fall.setOwner(other);
  fall.start();
  fall.move();
  fall.end();
  EXPECT_EQ(other->mStateFlag, 0u);
}

}  // namespace em0c_act_test
