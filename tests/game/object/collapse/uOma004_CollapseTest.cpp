// The collapse escape director's run bookkeeping: a leg's start counts and
// speed factor, the presses the run prompt feeds, the rate test by
// difficulty level (and who it leaves alone), the host's failure of a leg,
// the button prompt's pass and judged bits, and the frame's update of the
// press history and the highest counts.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Collapse = uOma004_Collapse;

class CollapseRun : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    startStorySession();
    live().mProgress.mDifficulty = 3;  // levels up to 10
    area().initRankPoints();
    mpDirector = std::make_unique<Collapse>();
    mpDirector->setState(cUnit::kStateActive);
    player(0, uPlayer::kControlPad);
    player(1, uPlayer::kControlPad);
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    mpDirector.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  uPlayer* player(s32 slot, s32 control) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    p->setState(cUnit::kStateActive);
    return p;
  }
  // Both players at a leg's start, the run timer at `halves` half units.
  void startLeg(f32 halves) {
    for (s32 n = 0; n < 4; ++n) d().resetPlayerRun(n);
    d().mPlayerMask = 0;
    d().mRunTimer = halves / 2.0f;
  }
  bool failed(s32 n) const {
    return (d().mPlayerMask & Collapse::judgedBit(n)) && !(d().mPlayerMask & Collapse::passBit(n));
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<Collapse> mpDirector;
  Collapse& d() const { return *mpDirector; }
};

TEST_F(CollapseRun, ALegStartsAtTenAndElevenAndEachPressAddsTwoAndASlot) {
  startLeg(0.0f);
  EXPECT_EQ(d().getRunSum(0), 10);
  EXPECT_EQ(d().getRunSum(1), 11);
  EXPECT_FLOAT_EQ(d().getRunSpeedFactor(0), 2.175f);  // 10 of 16 slots
  EXPECT_FLOAT_EQ(d().getRunSpeedFactor(4), 0.75f);
  // A press marks the current slot (0 is one of the six left clear).
  Collapse::onRunPress(&d(), 0);
  EXPECT_EQ(d().getRunSum(0), 12);
  EXPECT_FLOAT_EQ(d().getRunSpeedFactor(0), 0.8f + 0.1375f * 11);
  for (s32 f = 0; f < Collapse::kHistoryNum; ++f) {
    d().mPressFrame = u16(f);
    Collapse::onRunPress(&d(), 0);
  }
  EXPECT_FLOAT_EQ(d().getRunSpeedFactor(0), 3.0f);
  // The count is a 16-bit word under the high half, which stays.
  d().mShared[1] = 0x7000ffffu;
  Collapse::onRunPress(&d(), 1);
  EXPECT_EQ(d().mShared[1], 0x70000001u);
  // Not a director, or a player past 3: nothing.
  uPlayer* notADirector = sPlayer::get()->getPlayer(0);
  const u32 before = notADirector->mShared[0];
  Collapse::onRunPress(notADirector, 0);
  Collapse::onRunPress(&d(), 4);
  EXPECT_EQ(notADirector->mShared[0], before);
}

TEST_F(CollapseRun, TheRequiredRateFollowsTheLevelAndLeg) {
  const struct {
    s32 mLevel, mLeg;
    f32 mRate;
  } cases[] = {{10, 0, 0.18f}, {7, 2, 0.20f}, {6, 1, 0.16f}, {4, 0, 0.15f}, {3, 2, 0.15f}, {0, 1, 0.13f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Collapse::requiredRate(c.mLevel, c.mLeg), c.mRate) << c.mLevel << " " << c.mLeg;
  EXPECT_EQ(Collapse::requiredRate(5, 3), 0.0f);
}

// Without a press, a player fails once trunc(rate x round(2t)) passes his
// start count: player 0 (10) a half unit before player 1 (11).
TEST_F(CollapseRun, WithoutPressesTheRateTestFailsEachPlayerAtHisOwnHalfUnit) {
  const struct {
    s32 mLevel;
    f32 mHalves;
    bool mFail0, mFail1;
  } cases[] = {
      {5, 73.0f, false, false}, {5, 74.0f, true, false}, {5, 79.0f, true, false}, {5, 80.0f, true, true},
      {8, 61.0f, false, false}, {8, 62.0f, true, false}, {8, 66.0f, true, false}, {8, 67.0f, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.mLevel << " at " << c.mHalves);
    for (s32 n = 0; n < 2; ++n) area().setPlayerLevel(n, c.mLevel);
    ASSERT_EQ(area().getPlayerLevel(0), c.mLevel);
    startLeg(c.mHalves);
    d().testRunRates(0);
    EXPECT_EQ(failed(0), c.mFail0);
    EXPECT_EQ(failed(1), c.mFail1);
    EXPECT_EQ(d().getRunFailure(), c.mFail0 ? Collapse::kActFailedRun0 : c.mFail1 ? Collapse::kActFailedRun1 : -1);
  }
}

TEST_F(CollapseRun, TheRateTestLeavesPartnersPeersAndTheJudgedAlone) {
  for (s32 n = 0; n < 2; ++n) area().setPlayerLevel(n, 8);
  // Player 1 the computer's: never failed, and passed and judged as far as
  // the prompts ask.
  player(1, uPlayer::kControlComputer);
  startLeg(200.0f);
  d().testRunRates(0);
  EXPECT_TRUE(failed(0));
  EXPECT_FALSE(failed(1));
  EXPECT_TRUE(d().isPassed(1) && d().isJudged(1));
  // A peer's player is judged on his own machine.
  player(1, uPlayer::kControlNetwork);
  startLeg(200.0f);
  d().testRunRates(0);
  EXPECT_FALSE(failed(1));
  EXPECT_FALSE(d().isJudged(1));
  // A player judged already (his button pressed) keeps his pass.
  player(1, uPlayer::kControlPad);
  startLeg(200.0f);
  Collapse::onButtonPress(&d(), 1);
  EXPECT_EQ(d().mPlayerMask, Collapse::judgedBit(1) | Collapse::passBit(1));
  d().testRunRates(0);
  EXPECT_FALSE(failed(1));
  EXPECT_TRUE(d().isPassed(1) && d().isJudged(1));
  EXPECT_EQ(d().getRunFailure(), Collapse::kActFailedRun0);
  // A missing player is neither passed nor judged.
  EXPECT_FALSE(d().isPassed(3) || d().isJudged(3));
}

TEST_F(CollapseRun, TheFrameCountsOnlyInALegClearsItsSlotAndKeepsTheHighestCounts) {
  startLeg(0.0f);
  d().mHighest[0] = 10;
  d().mHighest[1] = 30;
  d().mActionNo = 0;
  d().update();
  EXPECT_EQ(d().mPressFrame, 0);
  EXPECT_EQ(d().mRunTimer, 0.0f);
  EXPECT_EQ(d().getRunSum(1), 30) << "a count below its highest is raised to it";
  d().mActionNo = Collapse::kActRun[1];
  d().mPressHistory[0][1] = 1;
  Collapse::onRunPress(&d(), 0);
  d().update();
  EXPECT_EQ(d().mPressFrame, 1);
  EXPECT_EQ(d().mPressHistory[0][1], 0) << "the new frame's slot is not cleared";
  EXPECT_EQ(d().mHighest[0], 12u);
  EXPECT_FLOAT_EQ(d().mRunTimer, 1.0f) << "a 1/30 s frame is one unit of run time";
}

// Held on shot 0 of leg 1 (no blend yet), player 0 pressed in 6 of 16
// slots (factor 1.625) and bobbing 1.5 up: the camera 316 - 10 x 5 x 1.625
// + 1.5 x 10 = 249.75 from the target along the shot's line, rolled
// 1.5 x 9 - 10; both points carried by player 1's world matrix.
TEST_F(CollapseRun, TheRunCameraPullsInWithThePressesAndRollsWithTheBob) {
  uPlayer* runner = sPlayer::get()->getPlayer(0);
  uPlayer* frame = sPlayer::get()->getPlayer(1);
  frame->mWorldMat = ZeMatrix();
  frame->mWorldMat.m[3] = ZeVector4(1000, 50, -200, 1);
  for (s32 i = 0; i < Collapse::kHistoryNum; ++i) d().mPressHistory[0][i] = i < 6 ? 1 : 0;
  d().mBobBefore = 100.0f;
  d().mBobNow = 101.5f;
  d().mActionNo = Collapse::kActRun[0];
  Collapse::CameraDriver& driver = d().mCameraDriver[0];
  driver.mpDirector = &d();
  driver.mPlayer = runner;
  driver.mPhase = 2;
  driver.mTimer = 1.0f;
  driver.mCurrent = 0;
  driver.mNext = 1;
  uCameraCallback::Request out;
  Collapse::cameraCallback(&driver, &out);
  const Collapse::CameraShot& shot = Collapse::kShot[0];
  const ZeVector3 line = (shot.mPos - shot.mTarget) * (1.0f / (shot.mPos - shot.mTarget).length());
  const ZeVector3 eye = shot.mTarget + line * 249.75f + ZeVector3(1000, 50, -200);
  EXPECT_NEAR(out.mEye.x, eye.x, 1e-3f);
  EXPECT_NEAR(out.mEye.y, eye.y, 1e-3f);
  EXPECT_NEAR(out.mEye.z, eye.z, 1e-3f);
  EXPECT_TRUE(out.mTarget == shot.mTarget + ZeVector3(1000, 50, -200));
  EXPECT_FLOAT_EQ(out.mRoll, 3.5f);
  EXPECT_FLOAT_EQ(out.mFov, 25.0f);
  EXPECT_EQ(out.mbBlend, 0);
  EXPECT_FLOAT_EQ(d().mJiggleCoef, 10.0f);
  // Without player 1 there is nothing to carry the points: no output.
  sPlayer::get()->removePlayerInSlot(1);
  uCameraCallback::Request none;
  none.mFov = -1.0f;
  Collapse::cameraCallback(&driver, &none);
  EXPECT_EQ(none.mFov, -1.0f);
}

// The first call cuts into a shot of the running leg; every blend then goes
// to one of that leg's other two, never the current one again.
TEST_F(CollapseRun, TheRunCameraCutsInAndBlendsOnlyToTheLegsOtherShots) {
  const struct {
    s32 mAction;
    u32 mGroup;
  } legs[] = {{Collapse::kActRun[0], 0}, {Collapse::kActRun[1], 1}, {Collapse::kActRun[2], 2}, {12, 0}};
  for (const auto& leg : legs) {
    SCOPED_TRACE(leg.mAction);
    d().mActionNo = leg.mAction;
    Collapse::CameraDriver driver;
    driver.mpDirector = &d();
    driver.mPlayer = sPlayer::get()->getPlayer(0);
    uCameraCallback::Request first;
    Collapse::cameraCallback(&driver, &first);
    EXPECT_EQ(first.mbBlend, 1) << "the first call is a cut";
    u32 blends = 0;
    for (s32 f = 0; f < 30 * 60 && blends < 12; ++f) {
      const u8 current = driver.mCurrent;
      ASSERT_EQ(current / 3, leg.mGroup);
      ASSERT_EQ(driver.mNext / 3, leg.mGroup);
      ASSERT_NE(driver.mNext, current) << "the next shot is the current one";
      uCameraCallback::Request out;
      Collapse::cameraCallback(&driver, &out);
      EXPECT_EQ(out.mbBlend, 0);
      if (driver.mCurrent != current) ++blends;
    }
    EXPECT_GE(blends, 12u) << "the shots never change";
  }
}

TEST_F(CollapseRun, CopyCameraDataTakesAPresetAndMarksItTaken) {
  d().mCameraForce = 5;
  d().copyCameraData();
  EXPECT_EQ(d().mCameraForce, -2);
  EXPECT_TRUE(d().mCameraPos == ZeVector3(-304, -99, 930));
  EXPECT_TRUE(d().mTargetPos == ZeVector3(43, 150, 7));
  EXPECT_EQ(d().mCameraFov, 25.0f);
  EXPECT_EQ(d().mCameraDist, 350.0f);
  EXPECT_EQ(d().mJiggleCoef, 30.0f);
  EXPECT_EQ(d().mCameraRoll, -10.0f);
  for (const s8 none : {s8(-2), s8(9)}) {
    d().mCameraForce = none;
    d().mCameraDist = 1.0f;
    d().copyCameraData();
    EXPECT_EQ(d().mCameraDist, 1.0f);
    EXPECT_EQ(d().mCameraForce, none);
  }
}

TEST_F(CollapseRun, ThePropertiesComeInTheirOrderAndRunSumShowsTheTwoCounts) {
  ZePropertyList list;
  d().registerProperties(&list);
  const char* const names[] = {"RunSum",      "ActBtn",       "mRailSpeed",   "mDistPair",    "mAdvance",
                               "mCameraFov",  "mCameraPos",   "mTargetPos",   "mCameraDist",  "mCameraRoll",
                               "mJiggleCoef", "mJiggleRoll",  "mSpeedUpCoef", "Time",         "mCamTransMax",
                               "mCamTransMin", "mCamSpeedMax", "mCamSpeedMin", "",            "mCameraForce",
                               "Copy Camera Data", "mRunFace", "mCoefRunSpeed"};
  for (u32 n = 0; n < std::size(names); ++n) {
    ZeProperty* p = list.getAt(n);
    ASSERT_NE(p, nullptr) << names[n];
    EXPECT_STREQ(p->mpName, names[n]);
  }
  ZeProperty* sum = list.findByName("RunSum");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->getCount(), 2u);
  d().mShared[1] = 0x00050007u;
  sum->mIndex = 1;
  EXPECT_EQ(sum->getU16(), 7) << "the low half is the count";
  EXPECT_TRUE(sum->setU16(9));
  EXPECT_EQ(d().mShared[1], 9u) << "the setter writes the whole word";
  EXPECT_FLOAT_EQ(list.findByName("mRailSpeed")->getF32(), 15.0f);
  EXPECT_EQ(list.findByName("mAdvance")->getU32(), 10u);
  d().mCameraForce = 2;
  list.findByName("Copy Camera Data")->invokeEvent();
  EXPECT_EQ(d().mCameraFov, 30.0f);
}

// A peer's button result judges its player and carries his count; a count
// word comes by message 5. Players and indexes outside 0-3 are dropped.
TEST_F(CollapseRun, ThePeersResultsAndCountsArriveAndBadOnesAreDropped) {
  d().mPlayerMask = Collapse::passBit(1);
  d().takePlayerState(1, false, 23);
  EXPECT_EQ(d().mPlayerMask, Collapse::judgedBit(1));
  EXPECT_EQ(d().getRunSum(1), 23);
  EXPECT_TRUE(failed(1));
  d().takePlayerState(0, true, 40);
  EXPECT_TRUE(d().isPassed(0) && d().isJudged(0));
  d().takeSharedWord(3, 0x12345678u);
  EXPECT_EQ(d().mShared[3], 0x12345678u);
  const u8 mask = d().mPlayerMask;
  for (const s32 bad : {-1, 4, 200}) {
    d().takePlayerState(bad, true, 99);
    d().takeSharedWord(bad, 99);
  }
  EXPECT_EQ(d().mRefusedMessages, 6u);
  EXPECT_EQ(d().mPlayerMask, mask);
}

}  // namespace
