// The boss cut of stage 301: the set-up only at its progress, the cuts from
// both players in the zone through both presses to the boss finished off
// behind the end fade with the pole props' motions, and a missed press that
// kills both players; a computer partner's slot does not hold the result.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/object/collapse/uOma016.h"
#include "game/object/collapse/uOmCollapsePole.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/screen/uFade.h"
#include "tests/game/object/collapse/CollapseTestSupport.h"

namespace {

class BossCut : public collapsetest::World {
protected:
  void SetUp() override {
    World::SetUp();
    live().mProgress.mProgress = uOma016::kProgressCut;
    loadParts(0, {18, 36, 37});
    loadParts(1, {19, 20});
  }
  void TearDown() override {
    if (mpBoss) {
      mpBoss->mpThink = nullptr;
      mpBoss->clearActions();
      mpBoss->kill();
    }
    World::TearDown();
  }
  // Both players, the boss (with its think unit), the escape director at
  // 79/0 that the poles follow, the poles 81 and 82 and the cut's director
  // with its zone.
  void build() {
    mbMotionsPlayOut = true;
    player(0, ZeVector3(500, 0, 0));
    player(1, ZeVector3(600, 0, 0))->mCharacterByte = 1;
    mpBoss = static_cast<uEm44*>(sEnemy::get()->create(&uEm44::DTI, sEnemy::kMoveLine, true, 0));
    ASSERT_NE(mpBoss, nullptr);
    sEnemy::get()->update();
    mpBoss->setState(cUnit::kStateActive);
    mpBoss->mLife = mpBoss->mLifeMax = 100;
    mThink = std::make_unique<uEmIntel44_S301>(mpBoss);
    mThink->mTimer[1] = 5.0f;
    mpBoss->mpThink = mThink.get();
    buildDirector();
    rMotionList* list = motionList(110);
    for (s16 no : {s16(uOma016::kPoleA), s16(uOma016::kPoleB)}) {
      uOm08e6& pole = make<uOm08e6>(ZeVector3(-3000.0f - 100.0f * no, 0, 0), 0.0f, no == 81 ? "pole81" : "pole82");
      pole.mSetGroup = 40;
      pole.mSetNo = no;
      pole.setMotionList(list, 0);
      mPole[no == 81 ? 0 : 1] = &pole;
    }
    mpCut = &make<uOma016>(ZeVector3(0, 0, 0), 0.0f, "cut");
    auto* shapes = new rAreaHitShape;
    auto* box = new AHShapeBoxRotate;
    box->setCorner(ZeVector3(-100, 0, -100), 0);
    box->setCorner(ZeVector3(-100, 0, 100), 1);
    box->setCorner(ZeVector3(100, 0, 100), 2);
    box->setCorner(ZeVector3(100, 0, -100), 3);
    box->mHeight = 300.0f;
    shapes->addShape(box);
    mpCut->mAreaHitShapeResource.set(shapes);
    shapes->release();
  }
  // A frame of the cut: the boss's and the poles' motions over as soon as
  // they start, the boss's actions stepped, the fade run.
  void cutFrame() {
    if (mbBossMotionsEnd) mpBoss->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
    for (uOm08e6* pole : mPole) pole->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
    mpBoss->stepAction();
    if (uFade* fade = sTransition::get()->getFade()) fade->move();
    frame();
  }
  bool cutUntil(s32 action, u32 limit) {
    for (u32 f = 0; f < limit && mpCut->mActionNo != action; ++f) cutFrame();
    return mpCut->mActionNo == action;
  }
  void bothInZone() {
    ASSERT_NE(mpCut->mpZone, nullptr);
    mpCut->mpZone->mResult = 3;
  }

  bool mbBossMotionsEnd = true;
  uEm44* mpBoss = nullptr;
  std::unique_ptr<uEmIntel44_S301> mThink;
  uOm08e6* mPole[2] = {};
  uOma016* mpCut = nullptr;
};

// Before progress 6290, and after cut 2 has raised it to 6296, the cut
// stays in its set-up: the boss untouched. At 6290 the boss is placed, asks
// for its action 0 and its think unit is reset; the zone is made.
TEST_F(BossCut, TheCutSetsUpOnlyAtItsProgress) {
  build();
  for (s32 progress : {6289, 6296}) {
    live().mProgress.mProgress = progress;
    for (s32 f = 0; f < 3; ++f) cutFrame();
    EXPECT_EQ(mpCut->getBoss(), nullptr) << progress;
    EXPECT_EQ(mpCut->mpZone, nullptr) << progress;
  }
  live().mProgress.mProgress = uOma016::kProgressCut;
  cutFrame();
  cutFrame();
  ASSERT_EQ(mpCut->getBoss(), mpBoss);
  EXPECT_NEAR(mpBoss->mPos.z, 29820.64f, 1e-2f);
  EXPECT_NEAR(mpBoss->mPos.y, -1950.78f, 1e-2f);
  EXPECT_NEAR(std::fabs(mpBoss->getAngleY()), 3.14159265f, 1e-4f) << "facing pi";
  EXPECT_FLOAT_EQ(mThink->mTimer[0], 0.0f);
  EXPECT_FLOAT_EQ(mThink->mTimer[1], 0.6f);
  EXPECT_TRUE(mpBoss->mHit.mSleep);
  EXPECT_NE(mpCut->mpZone, nullptr);
  EXPECT_EQ(mpCut->mActionNo, 0);
  EXPECT_EQ(mpCut->getPlayer(1), sPlayer::get()->getPlayer(1));
}

TEST_F(BossCut, BothPressingInTimeFinishTheBossBehindTheEndFade) {
  build();
  cutFrame();
  cutFrame();
  bothInZone();
  ASSERT_TRUE(cutUntil(1, 5)) << dump();
  cutFrame();
  EXPECT_TRUE(cNoxMainState::get()->getStatusFlag() & 0x200);
  EXPECT_EQ(sNoxCamera::get()->getCamStack(), 0) << "the view pushed";
  ASSERT_TRUE(cutUntil(2, 10)) << dump();
  cutFrame();
  ASSERT_NE(mpCut->mPrompt[0].get(), nullptr);
  EXPECT_EQ(mpCut->mPrompt[0].get()->mCheckCode, uOma016::kPromptText);
  EXPECT_EQ(mpCut->mPrompt[0].get()->mEnable, 1) << "offered while not judged";
  for (s32 n = 0; n < 2; ++n) uOma016::onButtonPress(mpCut, n, 0, 0, 0.0f);
  mbBossMotionsEnd = false;
  cutFrame();
  EXPECT_EQ(mpCut->mPrompt[0].get()->mEnable, 0) << "withdrawn once judged";
  mbBossMotionsEnd = true;
  ASSERT_TRUE(cutUntil(3, 10)) << dump();
  // 30 frames of cut 2 raise the progress past the cut, while the boss's
  // motion still plays.
  mbBossMotionsEnd = false;
  for (s32 f = 0; f < 29; ++f) cutFrame();
  EXPECT_EQ(sInfoMan::getLiveProgress(), uOma016::kProgressCut);
  cutFrame();
  cutFrame();
  EXPECT_EQ(sInfoMan::getLiveProgress(), uOma016::kProgressKilled);
  EXPECT_EQ(mpCut->mActionNo, 3);
  mbBossMotionsEnd = true;
  ASSERT_TRUE(cutUntil(5, 10)) << dump();
  for (s32 f = 0; f < 30; ++f) cutFrame();
  std::vector<std::string> expected;
  for (s32 a = 0; a <= 5; ++a) expected.push_back("cut action " + std::to_string(a));
  EXPECT_EQ(journal("cut action"), expected) << dump();
  EXPECT_EQ(mpBoss->mLife, 0) << "the boss finished off";
  EXPECT_EQ(mPole[0]->mMotion[0].mMotionNo, 105u);
  EXPECT_EQ(mPole[1]->mMotion[0].mMotionNo, 102u);
  EXPECT_EQ(mPole[0]->mbReady, 1);
  for (s32 n = 0; n < 2; ++n) {
    EXPECT_FALSE(sPlayer::get()->getPlayer(n)->isDead());
    EXPECT_EQ(sPlayer::get()->getPlayer(n)->mActionNo, 0);
  }
  EXPECT_FALSE(cNoxMainState::get()->getStatusFlag() & 0x200);
  EXPECT_EQ(sNoxCamera::get()->getCamStack(), -1) << "the view popped";
  EXPECT_EQ(mpCut->mEndStep, 3);
}

// One press missed: at the boss motion's end the local slot is judged
// failed, the failure cut runs 110 frame steps and both players die. With
// a computer partner its slot is skipped: player 0's press decides.
TEST_F(BossCut, AMissedPressKillsBothAndAComputerPartnerDoesNotHoldTheResult) {
  build();
  cutFrame();
  cutFrame();
  bothInZone();
  ASSERT_TRUE(cutUntil(2, 15)) << dump();
  uOma016::onButtonPress(mpCut, 0, 0, 0, 0.0f);
  ASSERT_TRUE(cutUntil(6, 10)) << dump();
  EXPECT_TRUE(mpCut->isJudged(1) && !mpCut->isPassed(1));
  for (s32 f = 0; f < 100; ++f) cutFrame();
  EXPECT_FALSE(sPlayer::get()->getPlayer(0)->isDead()) << "before 110 frames";
  for (s32 f = 0; f < 15; ++f) cutFrame();
  EXPECT_TRUE(sPlayer::get()->getPlayer(0)->isDead());
  EXPECT_TRUE(sPlayer::get()->getPlayer(1)->isDead());

  // Again with a computer partner.
  for (s32 n = 0; n < 2; ++n) sPlayer::get()->getPlayer(n)->mLife = 1000;
  game().setControlKind(1, cGameSys::kControlComputer);
  sPlayer::get()->getPlayer(1)->mControlKind = uPlayer::kControlComputer;
  mpCut->requestAction(2, 0, nullptr, -1, 0);
  cutFrame();
  uOma016::onButtonPress(mpCut, 0, 0, 0, 0.0f);
  ASSERT_TRUE(cutUntil(3, 10)) << dump();
}

}  // namespace
