// The HUD's player panels: the lagging life of the gauge, life states, the
// panel's rise, hold and sink, the gauge's quarters and colours (also with
// no maximum to measure against), the state animations' cues and the
// partner-command panel.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "tests/game/interface/hud/CockpitTestSupport.h"

namespace {

using cockpittest::CockpitWorld;

class CockpitPanel : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mpPlayer = makePlayer(0);
    mpHud = makeHud(mpPlayer);
  }
  const uIdCockpit00::Record& record(s32 half = 0) const { return mpHud->mPlug.mRecord[half]; }
  // The gauge alone, on a visible risen panel.
  void drawGauge(const uIdCockpit00::Record& r, f32 wave = 0) {
    mpHud->setAllNodesDisp(false);
    mpHud->mPanelPhase = 0;
    mpHud->mPanelAlpha = 1;
    mpHud->mWave[0] = wave;
    mpHud->drawGauge(r, 0);
  }
  cSprite* ring(s32 position) {
    char name[32];
    std::snprintf(name, sizeof name, "1p_gauge%02d_birth", position + 1);
    return node(mpHud, name);
  }

  uPlayer* mpPlayer = nullptr;
  uIdCockpit00* mpHud = nullptr;
};

TEST_F(CockpitPanel, AHitHoldsTheShownLife14FramesThenDrainsSixAFrame) {
  frame(mpHud);
  mpPlayer->mLife = 940;
  const s32 expected[] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                          994,  988,  982,  976,  970,  964,  958,  952,  946,  940,  940};
  for (s32 i = 0; i < s32(std::size(expected)); ++i) {
    frame(mpHud);
    EXPECT_EQ(record().mShownLife, expected[i]) << "frame " << i + 1;
  }
  EXPECT_EQ(record().mLagHold, 15);
}

TEST_F(CockpitPanel, HealingRaisesTheShownLifeSixAFrame) {
  uIdCockpit00::Record& r = mpHud->mPlug.mRecord[0];
  r.mLife = r.mShownLife = 900;
  mpPlayer->mLife = 1000;
  for (s32 shown : {906, 912, 918}) {
    frame(mpHud);
    EXPECT_EQ(record().mShownLife, shown);
  }
  EXPECT_EQ(record().mPrevLife, 1000);
}

TEST_F(CockpitPanel, LifeStatesFollowLifeAndTheQuarterOfTheMaximum) {
  struct Case {
    s32 mLife, mState, mHalfState;
  };
  for (const Case& c : {Case{1000, 0, 0}, Case{251, 0, 0}, Case{250, 5, 0}, Case{2, 4, 4}, Case{1, 3, 3}}) {
    mpPlayer->mLife = s16(c.mLife);
    frame(mpHud);
    EXPECT_EQ(record().mLifeState, c.mState) << c.mLife;
    EXPECT_EQ(mpHud->mHalfState[0], c.mHalfState) << c.mLife;
  }
  mpPlayer->mStatus = uPlayer::kStatusHelp;
  frame(mpHud);
  EXPECT_EQ(mpHud->mHalfState[0], 2);
  mpPlayer->mStatus = uPlayer::kStatusReady | uPlayer::kStatusHelp;
  frame(mpHud);
  EXPECT_EQ(mpHud->mHalfState[0], 1);
}

TEST_F(CockpitPanel, RisesOnAnEventHoldsFifteenSecondsAfterTheLastAndSinks) {
  mpPlayer->mActionNo = 0;  // not relaxing: an event every frame
  frame(mpHud);
  EXPECT_EQ(mpHud->mPanelStep, 1);
  frame(mpHud);
  EXPECT_EQ(mpHud->mPanelStep, 2);
  EXPECT_TRUE(mpHud->mPanelVisible);
  for (s32 i = 1; i <= 25; ++i) {
    frame(mpHud);
    EXPECT_NEAR(mpHud->mPanelAlpha, std::min(1.0f, 0.04f * f32(i)), 1e-5f) << i;
  }
  mpPlayer->mActionNo = 1;  // the last event was the frame before
  s32 held = 0;
  while (mpHud->mPanelStep == 2 && held < 1000) {
    frame(mpHud);
    ++held;
  }
  EXPECT_NEAR(held, 450, 1);  // 15 s of frames
  EXPECT_EQ(mpHud->mPanelPhase, 1);
  s32 sinking = 0;
  while (mpHud->mPanelStep == 3 && sinking < 1000) {
    frame(mpHud);
    ++sinking;
  }
  EXPECT_EQ(sinking, 60);
  EXPECT_FALSE(mpHud->mPanelVisible);
  EXPECT_EQ(mpHud->mPanelAlpha, 0.0f);
}

TEST_F(CockpitPanel, AnEventWhileSinkingRaisesItAtOnce) {
  mpPlayer->mActionNo = 0;
  frames(mpHud, 3);
  mpHud->mPanelStep = 3;
  mpHud->mPanelFrame = 30;
  mpHud->mPanelPhase = 1;
  frame(mpHud);
  EXPECT_EQ(mpHud->mPanelStep, 2);
  EXPECT_EQ(mpHud->mPanelFrame, 0.0f);
  EXPECT_EQ(mpHud->mPanelAlpha, 0.0f);
  EXPECT_EQ(mpHud->mPanelPhase, 0);
  EXPECT_EQ(mpHud->mHoldTimer, 15.0f);
}

TEST_F(CockpitPanel, APartnerAtLifeTwoRaisesThePanelButStage100NeverDoes) {
  uPlayer* partner = makePlayer(1);
  pair(mpPlayer, partner);
  frames(mpHud, 3);
  EXPECT_EQ(mpHud->mPanelStep, 1);  // relaxing, nothing happening
  partner->mLife = 2;
  frame(mpHud);
  EXPECT_EQ(mpHud->mPanelStep, 2);
  EXPECT_TRUE(mpHud->mLife2[1]);

  reset();  // a new player 0 and its HUD
  mInfo->getLiveGameInfo().mProgress.mStage = 100;
  mpPlayer->mActionNo = 0;
  frames(mpHud, 10);
  EXPECT_TRUE(mpHud->mShown);
  EXPECT_EQ(mpHud->mPanelStep, 1);
}

TEST_F(CockpitPanel, APickUpOrAHandOverRaisesThePanelAndEndsOnItsOwn) {
  frames(mpHud, 2);
  ASSERT_EQ(mpHud->mPanelStep, 1);
  mpHud->showPickUp(0, 0x201, 3);
  frame(mpHud);
  EXPECT_EQ(mpHud->mPanelStep, 2);
  frames(mpHud, 22);  // 23 frames shown
  EXPECT_EQ(mpHud->mPickUp[0].mStep, 1);
  frame(mpHud);
  EXPECT_EQ(mpHud->mPickUp[0].mStep, 0);
  mpHud->showPickUp(2, 0x201, 3);  // no such half
  mpHud->mReceivedTrigger = 1;
  frame(mpHud);
  EXPECT_FALSE(mpHud->mReceivedTrigger);
  EXPECT_EQ(mpHud->mNotice[0].mStep, 1);
  frames(mpHud, 20);
  EXPECT_EQ(mpHud->mNotice[0].mStep, 0);
}

// ---- Gauge

TEST_F(CockpitPanel, TheGaugesQuartersFollowTheLifeAndTheDamageArcTheShownLife) {
  uIdCockpit00::Record r;
  r.mLife = 600;
  r.mShownLife = 600;
  r.mMaxLife = 1200;
  mpPlayer->mLife = 600;
  mpPlayer->mLifeMax = 1200;
  // Wave 27: the pulse's sine is -1, so each pair's first colour.
  drawGauge(r, 27);
  // End 225: quarter 2 turns to 45, quarter 3 lies at the start, 0 and 1 hidden.
  EXPECT_FALSE(ring(0)->mIsDisp);
  EXPECT_FALSE(ring(2)->mIsDisp);
  EXPECT_TRUE(ring(4)->mIsDisp);
  EXPECT_FLOAT_EQ(ring(4)->mRot.z, 45.0f);
  EXPECT_TRUE(ring(6)->mIsDisp);
  EXPECT_FLOAT_EQ(ring(6)->mRot.z, 90.0f);
  for (s32 damage : {1, 3, 5, 7}) EXPECT_FALSE(ring(damage)->mIsDisp) << damage;
  EXPECT_TRUE(ring(8)->mIsDisp);
  EXPECT_FLOAT_EQ(ring(8)->mRot.z, 90.0f);

  // Shown life 800 ends at 180, before the life's end: the damage arc.
  r.mShownLife = 800;
  drawGauge(r, 27);
  EXPECT_TRUE(ring(5)->mIsDisp);
  EXPECT_FLOAT_EQ(ring(5)->mRot.z, 90.0f);  // quarter 2 of the arc ending at 180: 90 - 180 + 180
  EXPECT_TRUE(ring(7)->mIsDisp);
  EXPECT_FALSE(ring(1)->mIsDisp);
  EXPECT_FALSE(ring(3)->mIsDisp);
  EXPECT_FLOAT_EQ(ring(4)->mRot.z, 45.0f);
  EXPECT_EQ(ring(5)->mColor, 0xFFC33612u);
  EXPECT_EQ(ring(4)->mColor, 0xFF5AA512u);
}

// The frame's own turn of each quarter reaches the matrix it draws with, not
// the one its frame setting made before the turn.
TEST_F(CockpitPanel, TheQuartersDrawWithThisFramesTurn) {
  mpPlayer->mActionNo = 0;
  frames(mpHud, 30);
  ASSERT_TRUE(mpHud->mPanelVisible);
  mpPlayer->mLife = 600;
  frame(mpHud);  // the frame of the hit turns the quarters
  s32 checked = 0;
  for (s32 q = 0; q < 8; ++q) {
    const cSprite* s = ring(q);
    if (!s->mIsDisp) continue;
    const f32 turn = s->mRot.z * 3.14159265f / 180.0f;
    EXPECT_NEAR(s->mWMat.m[0].x, std::cos(turn), 1e-4f) << q;
    EXPECT_NEAR(s->mWMat.m[0].y, std::sin(turn), 1e-4f) << q;
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST_F(CockpitPanel, ColoursPulseByStateAndTheGlowShowsFullAndDying) {
  uIdCockpit00::Record r;
  r.mLife = r.mShownLife = 500;
  r.mMaxLife = 1000;
  mpPlayer->mLife = 500;
  // Normal at wave 9: speed 10, sin 90 = 1, the second colour at the panel's alpha.
  mpHud->mPanelAlpha = 0.5f;
  mpHud->setAllNodesDisp(false);
  mpHud->mWave[0] = 9;
  mpHud->drawGauge(r, 0);
  EXPECT_EQ(ring(6)->mColor, 0x7F46820Du);
  EXPECT_FALSE(node(mpHud, "1p_cockpit03_birth")->mIsDisp);
  // Full at wave 0 (r = 0.5): glow green 255 - 17.5.
  r.mLife = r.mShownLife = 1000;
  mpPlayer->mLife = 1000;
  drawGauge(r, 0);
  cSprite* glow = node(mpHud, "1p_cockpit03_birth");
  EXPECT_TRUE(glow->mIsDisp);
  EXPECT_EQ(glow->mColor, 0x6400ED00u);
  // Dying at wave 4.5 (speed 20, sin 90): red 255 - 155.
  r.mLife = r.mShownLife = 1;
  mpPlayer->mLife = 1;
  mpPlayer->mDyingTimer = 900;
  drawGauge(r, 4.5f);
  EXPECT_EQ(glow->mColor, 0x64640000u);
  // Start 0, end 0 and the shown end driven by the dying timer: 360 - 900 * 90 / 1800 = 315.
  EXPECT_TRUE(ring(6)->mIsDisp);
  EXPECT_FLOAT_EQ(ring(6)->mRot.z, 0.0f - 315.0f + 270.0f);
  EXPECT_EQ(ring(6)->mColor, 0xFF88260Cu);
  EXPECT_FALSE(node(mpHud, "1p_gauge10_birth")->mIsDisp);  // no decoration while dying
}

TEST_F(CockpitPanel, NoMaximumDrawsTheEmptyRingInTheNormalColours) {
  struct Case {
    s32 mLife, mMax;
    f32 mDyingMax;
  };
  for (const Case& c : {Case{500, 0, 1800}, Case{500, -20, 1800}, Case{1, 1000, 0}, Case{2, 1000, -1}}) {
    uIdCockpit00::Record r;
    r.mLife = r.mShownLife = c.mLife;
    r.mMaxLife = c.mMax;
    mpPlayer->mLife = s16(c.mLife);
    mpPlayer->mLifeMax = s16(c.mMax);
    mpPlayer->mDyingTimeMax = c.mDyingMax;
    drawGauge(r, 27);
    // The ring of a life of 0: quarter 3 turned to 0, nothing else of the arc.
    for (s32 q : {0, 1, 2, 3, 4, 5, 7}) EXPECT_FALSE(ring(q)->mIsDisp) << c.mLife << " " << q;
    EXPECT_TRUE(ring(6)->mIsDisp);
    EXPECT_FLOAT_EQ(ring(6)->mRot.z, 0.0f);
    EXPECT_EQ(ring(6)->mColor, 0xFF5AA512u);
    EXPECT_FALSE(node(mpHud, "1p_cockpit03_birth")->mIsDisp);
  }
}

// ---- State animations and cues

TEST_F(CockpitPanel, StateAnimationsCueAtTheirStartAndWraps) {
  struct Case {
    void (*mApply)(uPlayer&);
    s32 mFrames;
    std::vector<s32> mCues;
  };
  const Case cases[] = {
      {[](uPlayer& p) { p.mLifeChange = uPlayer::kLifeRose; }, 40, {39}},
      {[](uPlayer& p) { p.mLife = 1; }, 80, {33, 34, 34}},
      {[](uPlayer& p) { p.mStatus = uPlayer::kStatusHelp; }, 30, {35, 36, 36}},
      {[](uPlayer& p) { p.mStatus = uPlayer::kStatusReady; }, 110, {38, 38, 38}},
  };
  for (const Case& c : cases) {
    reset();
    uPlayer* p = mpPlayer;
    uIdCockpit00* hud = mpHud;
    c.mApply(*p);
    std::vector<s32> cues;
    for (s32 i = 0; i < c.mFrames; ++i) {
      const u32 before = mSound->mSystemSeNum;
      frame(hud);
      if (mSound->mSystemSeNum != before) cues.push_back(mSound->mLastSystemSe);
      p->mLifeChange = 0;
    }
    EXPECT_EQ(cues, c.mCues) << c.mCues.front();
  }
}

TEST_F(CockpitPanel, ThePartnersCuesAreShiftedInSingleViewAndSilentInSplit) {
  uPlayer* partner = makePlayer(1);
  pair(mpPlayer, partner);
  partner->mLifeChange = uPlayer::kLifeRose;
  frame(mpHud);
  EXPECT_EQ(mSound->mLastSystemSe, 439);
  reset();
  mSession->mSceneState = 1;
  uPlayer* p = mpPlayer;
  uPlayer* q = makePlayer(1);
  pair(p, q);
  uIdCockpit00* hud = mpHud;
  q->mLifeChange = uPlayer::kLifeRose;
  frame(hud);
  EXPECT_EQ(mSound->mSystemSeNum, 0u);
  EXPECT_EQ(hud->mHeal[1].mStep, 1);
}

// ---- Partner command panel

TEST_F(CockpitPanel, TheCommandPanelShowsAfterHalfASecondAndFadesAfterRelease) {
  uPlayer* partner = makePlayer(1);
  pair(mpPlayer, partner);
  cOpeEmotion& ope = *mpPlayer->mpOpeEmotion;
  ope.mTimerDisp = 1;
  frame(mpHud);
  EXPECT_EQ(mpHud->mCommandStep, 1);
  EXPECT_TRUE(mpHud->mCommandEnabled);
  frames(mpHud, 14);
  EXPECT_EQ(mpHud->mCommandStep, 1);
  frames(mpHud, 2);  // past half a second
  EXPECT_EQ(mpHud->mCommandStep, 2);
  EXPECT_TRUE(mpHud->mCommandShown);
  EXPECT_FALSE(mpHud->mCommandChosen);
  ope.mTimerDisp = 0;
  frame(mpHud);
  EXPECT_EQ(mpHud->mCommandStep, 3);
  frames(mpHud, 23);
  EXPECT_EQ(mpHud->mCommandStep, 4);
  frames(mpHud, 3);
  EXPECT_NEAR(mpHud->mCommandAlpha, 1.0f - 4.0f * 3.0f / 30.0f, 1e-4f);
  frames(mpHud, 5);
  EXPECT_EQ(mpHud->mCommandStep, 0);
  EXPECT_FALSE(mpHud->mCommandShown);
}

TEST_F(CockpitPanel, TheCommandPanelHighlightsTheChosenCommand) {
  uPlayer* partner = makePlayer(1);  // a local partner: the player's own form
  pair(mpPlayer, partner);
  mpPlayer->mActionNo = 0;
  mpPlayer->mPartnerCommand = 2;
  frames(mpHud, 3);
  ASSERT_TRUE(mpHud->mPanelVisible);
  cOpeEmotion& ope = *mpPlayer->mpOpeEmotion;
  ope.mTimerDisp = 1;
  frame(mpHud);
  ope.mRequested = 1;
  frame(mpHud);
  EXPECT_TRUE(mpHud->mCommandChosen);
  EXPECT_EQ(node(mpHud, "emotion12")->mColor & 0xFFFFFF, 0xFFA500u);
  EXPECT_EQ(node(mpHud, "emotion11")->mColor & 0xFFFFFF, 0xC8C8C8u);
  EXPECT_TRUE(node(mpHud, "emotion05")->mIsDisp);
  EXPECT_EQ(node(mpHud, "emotion10")->mPos.x, -134.0f);
  // A computer partner in the campaign takes the stored command and the other form.
  partner->mControlKind = cGameSys::kControlComputer;
  mInfo->mPartnerCommand = 1;
  frame(mpHud);
  EXPECT_EQ(mpHud->mCommand, 1);
  EXPECT_EQ(node(mpHud, "emotion04")->mColor & 0xFFFFFF, 0xFFA500u);
  EXPECT_FALSE(node(mpHud, "emotion05")->mIsDisp);
  // Without the command operation the panel does not run.
  delete mpPlayer->mpOpeEmotion;
  mpPlayer->mpOpeEmotion = nullptr;
  frame(mpHud);
  EXPECT_FALSE(mpHud->mCommandEnabled);
}

}  // namespace
