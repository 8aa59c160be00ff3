// The HUD's button-guide notice, timer, aiming marker and backdrop.
#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"

namespace {

using cockpittest::CockpitWorld;

class CockpitNotice : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mpPlayer = makePlayer(0);
    mpHud = makeHud(mpPlayer);
  }
  bool shown(const char* name) {
    const cSprite* s = node(mpHud, name);
    return s && s->mIsDisp;
  }

  uPlayer* mpPlayer = nullptr;
  uIdCockpit00* mpHud = nullptr;
};

TEST_F(CockpitNotice, TheTimerSplitsMinutesSecondsAndHundredths) {
  const struct {
    f32 seconds;
    s32 digits[6];
  } cases[] = {{754.5f, {1, 2, 3, 4, 5, 0}},
               {61.25f, {0, 1, 0, 1, 2, 5}},
               {5940.0f, {9, 9, 0, 0, 0, 0}},
               {9000.0f, {9, 9, 0, 0, 0, 0}},
               {-3.0f, {0, 0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    s32 out[6];
    uIdCockpit00::timeDigits(c.seconds, out);
    EXPECT_TRUE(std::equal(out, out + 6, c.digits)) << c.seconds;
  }
  mpHud->setTime(9000.0f);
  EXPECT_EQ(mpHud->mTime, 5940.0f);
  mpHud->setTime(61.25f);
  mpHud->setAllNodesDisp(false);
  mpHud->composeTime();
  EXPECT_TRUE(shown("comma01"));
  EXPECT_EQ(node(mpHud, "count01")->mImageRect, node(mpHud, "count_01")->mImageRect);
  EXPECT_EQ(node(mpHud, "count04")->mImageRect, node(mpHud, "count_02")->mImageRect);
  EXPECT_EQ(node(mpHud, "count05")->mImageRect, node(mpHud, "count_05")->mImageRect);
  mpHud->hideTime();
  mpHud->setAllNodesDisp(false);
  mpHud->composeTime();
  EXPECT_FALSE(shown("comma01"));
}

// A stage event's countdown shows the time and marks the event display;
// clearing it takes both away.
TEST_F(CockpitNotice, ACountdownShowsTheTimeUntilTheEventDisplayIsCleared) {
  mpHud->showCountdown(6000.0f);
  EXPECT_EQ(mpHud->mEventDisplay, 1u);
  EXPECT_EQ(mpHud->mTimeOn, 1);
  EXPECT_EQ(mpHud->mTime, 5940.0f);
  mpHud->showCountdown(75.5f);
  mpHud->setAllNodesDisp(false);
  mpHud->composeTime();
  EXPECT_TRUE(shown("comma01"));
  EXPECT_EQ(node(mpHud, "count02")->mImageRect, node(mpHud, "count_01")->mImageRect);  // 01'15"50
  mpHud->clearEventDisplay();
  EXPECT_EQ(mpHud->mEventDisplay, 0u);
  EXPECT_EQ(mpHud->mTimeOn, 0);
  mpHud->setAllNodesDisp(false);
  mpHud->composeTime();
  EXPECT_FALSE(shown("comma01"));
}

// A notice of 2 seconds opens in 10 frames, fades in over 5 more and holds
// 60 frames; number 32 and up show nothing.
TEST_F(CockpitNotice, ANoticeOpensFadesInAndHolds) {
  mpHud->showNotice(32, 2.0f);
  EXPECT_FALSE(mpHud->mNoticeShown);
  mpHud->showNotice(3, 2.0f);
  ASSERT_TRUE(mpHud->mNoticeShown);
  s32 frames = 0;
  while (mpHud->mNoticeStep == 1 && frames < 100) mpHud->stepNotice(), ++frames;
  EXPECT_EQ(frames, 10);
  while (mpHud->mNoticeStep == 2 && frames < 100) mpHud->stepNotice(), ++frames;
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(mpHud->mNoticeAlpha, 1.0f);
  while (mpHud->mNoticeShown && frames < 200) mpHud->stepNotice(), ++frames;
  EXPECT_EQ(frames, 15 + 61);
  EXPECT_EQ(mpHud->mNoticeStep, 0);
}

// The first on/off word of the options keeps the button guides away.
TEST_F(CockpitNotice, TheNoticeOptionSuppressesNotices) {
  sInfoMan::get()->setSettingWord(sInfoMan::kSwitchA, 1);
  mpHud->showNotice(3, 2.0f);
  EXPECT_FALSE(mpHud->mNoticeShown);
  sInfoMan::get()->setSettingWord(sInfoMan::kSwitchB, 1);
  sInfoMan::get()->setSettingWord(sInfoMan::kSwitchA, 0);
  mpHud->showNotice(3, 2.0f);
  EXPECT_TRUE(mpHud->mNoticeShown);
}

TEST_F(CockpitNotice, ANoticeIsDroppedWhenThePlayerRunsAnEvent) {
  mpHud->showNotice(0, 5.0f);
  mpPlayer->mActionNo = uPlayer::kEventAction;
  mpHud->stepNotice();
  EXPECT_FALSE(mpHud->mNoticeShown);
  EXPECT_EQ(mpHud->mNoticeWidth, 0.0f);
}

// Keyboard and mouse read message n + 800; a pad n x 4 + control type + 728.
TEST_F(CockpitNotice, TheMessageFollowsInputKindAndControlType) {
  sNoxPad pads;
  pads.mInputKind = sNoxPad::kInputKeyboardMouse;
  EXPECT_EQ(mpHud->noticeMessage(5), 805u);
  pads.mInputKind = sNoxPad::kInputPad;
  mSession->mSlotOption[0].mControlType = 2;
  EXPECT_EQ(mpHud->noticeMessage(5), 5u * 4 + 2 + 728);
}

// The box: left cap at 0, the middle after it, the right cap after the
// middle; at x 128 on side 0 and ending at 1152 on side 1.
TEST_F(CockpitNotice, TheBoxIsLaidOutBySide) {
  mpHud->showNotice(1, 1.0f);
  const cSprite* left = node(mpHud, "tutorial_01");
  const cSprite* middle = node(mpHud, "tutorial_02");
  const cSprite* right = node(mpHud, "tutorial_03");
  const f32 d0 = f32(left->mSprRect.right - left->mSprRect.left);
  const f32 w = f32(middle->mSprRect.right - middle->mSprRect.left);
  EXPECT_EQ(middle->mPos.x, d0);
  EXPECT_EQ(right->mPos.x, d0 + w);
  EXPECT_EQ(node(mpHud, "null_tutorial")->mPos.x, 128.0f);
  mpHud->mRightSide = 1;
  mpHud->layoutNotice();
  const f32 total = d0 + w + f32(right->mSprRect.right - right->mSprRect.left);
  EXPECT_EQ(node(mpHud, "null_tutorial")->mPos.x, 1152.0f - total);
  mpHud->setAllNodesDisp(false);
  mpHud->mNoticeWidth = 0.5f;
  mpHud->composeNotice();
  EXPECT_TRUE(shown("tutorial_02"));
  EXPECT_EQ(node(mpHud, "null_tutorial")->mScale.x, 0.5f);
}

// Kind 2 centres its corners, spread apart by (spread - 1) x 15, in the
// colour the aiming code asks for; the marker is off while the HUD is hidden.
TEST_F(CockpitNotice, TheAimingMarkerCentresItsCorners) {
  mpHud->mShown = 1;
  mpHud->requestAim(2);
  mpHud->stepAimEdge();
  EXPECT_TRUE(mpHud->mAimOn);
  EXPECT_TRUE(mpHud->mAimChanged);
  EXPECT_FALSE(mpHud->mAimRequest);
  mpHud->mAimColour = 2;
  mpHud->mSpread = 3.0f;
  mpHud->mSpreadTarget = 3.0f;
  mpHud->mSpreadHold = 10.0f;
  mpHud->setAllNodesDisp(false);
  mpHud->composeAim();
  const cSprite* a1 = node(mpHud, "aim1");
  const cSprite* a8 = node(mpHud, "aim8");
  EXPECT_TRUE(a1->mIsDisp);
  EXPECT_EQ(a1->mPos.x, 640.0f - 30.0f);
  EXPECT_EQ(a1->mPos.y, 360.0f - 30.0f);
  EXPECT_EQ(a8->mPos.x, 640.0f + 30.0f);
  EXPECT_EQ(a8->mPos.y, 360.0f + 30.0f);
  EXPECT_EQ(a1->mColor, 0xFFFF5C5Cu);
  EXPECT_FALSE(shown("aim"));
  // The next frame without a request turns it off; a hidden HUD never shows it.
  mpHud->stepAimEdge();
  EXPECT_FALSE(mpHud->mAimOn);
  mpHud->mShown = 0;
  mpHud->requestAim(0);
  mpHud->stepAimEdge();
  EXPECT_FALSE(mpHud->mAimOn);
}

// The corners' colour by the aiming code's colour byte: 1 green, 2 red,
// anything else grey; at spread 1 all four sit on the centre.
TEST_F(CockpitNotice, TheAimCornersTakeTheColourTheAimingCodeAsksFor) {
  const struct {
    u8 byte;
    u32 colour;
  } cases[] = {{0, 0xFFA0A0A0u}, {1, 0xFF80FF80u}, {2, 0xFFFF5C5Cu}, {3, 0xFFA0A0A0u}};
  mpHud->mShown = 1;
  for (const auto& c : cases) {
    mpHud->requestAim(2);
    mpHud->stepAimEdge();
    mpHud->mAimColour = c.byte;
    mpHud->setAllNodesDisp(false);
    mpHud->composeAim();
    for (const char* corner : {"aim1", "aim4", "aim8"}) {
      const cSprite* s = node(mpHud, corner);
      ASSERT_NE(s, nullptr) << corner;
      EXPECT_TRUE(s->mIsDisp) << corner;
      EXPECT_EQ(s->mColor, c.colour) << int(c.byte) << " " << corner;
      EXPECT_EQ(s->mScale.x, 1.0f) << corner;
    }
    EXPECT_EQ(node(mpHud, "aim1")->mPos.x, 640.0f);
  }
}

// In a split screen the notice box starts at x 8 on side 0 and ends at 792
// on side 1.
TEST_F(CockpitNotice, InASplitScreenTheBoxSitsInsideTheHalfView) {
  mSession->mSceneState = 1;
  mpHud->showNotice(1, 1.0f);
  const cSprite* left = node(mpHud, "tutorial_01");
  const cSprite* middle = node(mpHud, "tutorial_02");
  const cSprite* right = node(mpHud, "tutorial_03");
  const f32 total = f32(left->mSprRect.right - left->mSprRect.left) +
                    f32(middle->mSprRect.right - middle->mSprRect.left) +
                    f32(right->mSprRect.right - right->mSprRect.left);
  mpHud->layoutNotice();
  EXPECT_EQ(node(mpHud, "null_tutorial")->mPos.x, 8.0f);
  mpHud->mRightSide = 1;
  mpHud->layoutNotice();
  EXPECT_EQ(node(mpHud, "null_tutorial")->mPos.x, 792.0f - total);
}

// The spread grows toward its target, not past it, and returns to 1 when
// the hold runs out.
TEST_F(CockpitNotice, TheSpreadGrowsToItsTargetAndReturns) {
  mpHud->mShown = 1;
  mpHud->setAimSpread(2.0f, 0.5f, 0);
  f32 last = 1.0f;
  for (s32 i = 0; i < 10; ++i) {
    mpHud->requestAim(2);
    mpHud->stepAimEdge();
    mpHud->stepAimSpread();
    EXPECT_GE(mpHud->mSpread, last);
    EXPECT_LE(mpHud->mSpread, 2.0f);
    last = mpHud->mSpread;
  }
  EXPECT_GT(mpHud->mSpread, 1.0f);
  for (s32 i = 0; i < 60; ++i) {
    mpHud->requestAim(2);
    mpHud->stepAimEdge();
    mpHud->stepAimSpread();
  }
  EXPECT_EQ(mpHud->mSpreadTarget, 1.0f);
  EXPECT_EQ(mpHud->mSpread, 1.0f);
}

}  // namespace
