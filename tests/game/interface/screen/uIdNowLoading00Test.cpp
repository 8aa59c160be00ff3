// The loading screen: nothing but the fill before its delay, three seconds of
// fade-in, the history series (two-second cross-fade, ten seconds an entry,
// 45 wrapping to 0, the entry the next screen starts from), the caption by
// language and region.
#include <gtest/gtest.h>

#include <cstring>

#include "game/interface/screen/uIdNowLoading00.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;

class LoadingScreen : public screenTest::ScreenWorld {
protected:
  // Frames of 1/30 s until `seconds` have passed.
  void run(uIdNowLoading00& screen, f32 seconds) {
    for (s32 i = 0, n = s32(seconds * 30.0f + 0.5f); i < n; ++i) screen.move();
  }
};

TEST_F(LoadingScreen, WaitsItsDelayThenFadesInOverThreeSeconds) {
  uIdNowLoading00 screen(0.5f);
  run(screen, 0.4f);
  EXPECT_EQ(screen.mState, uIdNowLoading00::kStateWaiting);
  EXPECT_EQ(screen.mAlpha, 0.0f);
  EXPECT_EQ(screen.mHistAlpha, 0) << "a short load shows the fill alone";
  EXPECT_EQ(screen.mCaptionAlpha, 0);
  run(screen, 0.1f);
  EXPECT_EQ(screen.mState, uIdNowLoading00::kStateFadingIn);
  run(screen, 1.4f);
  EXPECT_EQ(screen.mHistAlpha, 0) << "the texts start at half strength";
  run(screen, 0.2f);
  EXPECT_GT(screen.mHistAlpha, 0);
  run(screen, 1.45f);
  EXPECT_EQ(screen.mState, uIdNowLoading00::kStateShown);
  EXPECT_NEAR(screen.mAlpha, 1.0f, 1e-6f);
}

TEST_F(LoadingScreen, HistoryCrossFadesAndWrapsAndTellsTheMainSystemWhereToGoOn) {
  uIdNowLoading00 screen(0.0f);
  screen.setHistory(44);
  screen.mState = uIdNowLoading00::kStateShown;
  run(screen, 1.0f);
  EXPECT_NEAR(screen.mHistAlpha, 100, 4);
  EXPECT_NEAR(screen.mPrevAlpha, 100, 4);
  // Each boundary is passed by the frame after it (1/30 s steps add up to a
  // little less than the whole seconds).
  run(screen, 1.0f + kFrame);
  EXPECT_EQ(screen.mHistAlpha, 200);
  EXPECT_EQ(screen.mPrevAlpha, 0);
  EXPECT_EQ(mMain.mNowLoadingHistory, 45);
  run(screen, 10.0f + kFrame);
  EXPECT_EQ(screen.mPrev, 44);
  EXPECT_EQ(screen.mHist, 45);
  run(screen, 2.0f + kFrame);
  EXPECT_EQ(mMain.mNowLoadingHistory, 0) << "after 45 the series starts again";
  run(screen, 10.0f + kFrame);
  EXPECT_EQ(screen.mHist, 0);
  EXPECT_EQ(screen.mCaptionAlpha, 140);
}

TEST_F(LoadingScreen, SetHistoryClampsTheEntry) {
  const struct {
    s32 in, out;
  } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {44, 44}, {45, 45}, {46, 45}, {1000, 45}};
  uIdNowLoading00 screen;
  for (const auto& c : cases) {
    screen.mPrev = 7;
    screen.setHistory(c.in);
    EXPECT_EQ(screen.mHist, c.out) << c.in;
    EXPECT_EQ(screen.mPrev, -1);
  }
}

TEST_F(LoadingScreen, CaptionsByLanguageAndRegionNoneForTheLastThree) {
  EXPECT_STREQ(uIdNowLoading00::getCaption(0, false), "History of ASHGROVE");
  EXPECT_STREQ(uIdNowLoading00::getCaption(1, true), "History of GREYWARD");
  EXPECT_STREQ(uIdNowLoading00::getCaption(2, true), "Die Geschichte von GREYWARD");
  EXPECT_STREQ(uIdNowLoading00::getCaption(5, false), "Storia di ASHGROVE");
  for (s32 language : {6, 7, 8}) EXPECT_EQ(uIdNowLoading00::getCaption(language, false), nullptr) << language;
  EXPECT_STREQ(uIdNowLoading00::getCaption(12, false), "History of ASHGROVE") << "out of range reads as 0";
  mMain.mLanguage = 7;
  uIdNowLoading00 screen;
  screen.init();
  EXPECT_EQ(screen.mCaption, nullptr);
  EXPECT_EQ(screen.mLayoutSlot, uIdBase::kNoSlot) << "no layout in this tree: the screen runs without it";
}

}  // namespace
