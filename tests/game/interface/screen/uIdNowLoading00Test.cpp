// The loading screen: nothing but the fill before its delay, three seconds of
// fade-in, the history series (two-second cross-fade, ten seconds an entry,
// 45 wrapping to 0, the entry the next screen starts from), the caption by
// language and region.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/interface/screen/uIdNowLoading00.h"
#include "tests/game/interface/base/MessageTestSupport.h"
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

// The history texts as the message system queues them: the entry's title
// (message 2012 + n) and text (2112 + n, ending at the text's place: the
// screen's right edge without the layout), grey 0xBEBEBE at the entry's
// alpha on layer 1; during a cross-fade the previous entry at its own.
class LoadingTexts : public LoadingScreen, public messageTest::Fixture {
protected:
  void SetUp() override {
    LoadingScreen::SetUp();
    std::vector<std::vector<u32>> messages(2200 - 32, {messageTest::glyph(282)});
    for (s32 n = 0; n < 46; ++n) {
      messages[2012 + n] = msgWriter::text("AB");
      messages[2112 + n] = msgWriter::text("ABC");
    }
    ASSERT_TRUE(open(0, messageTest::tableOf(messages, 2200)));
  }
  std::vector<sMessage::Command> drawn(uIdNowLoading00& screen) {
    mSystem.beginFrame();
    screen.draw(nullptr);
    const sMessage::Command* commands = mSystem.getCommands(0);
    return std::vector<sMessage::Command>(commands, commands + mSystem.getCommandCount(0));
  }
  // An entry's five glyphs from `at`: two of the title, three of the text.
  void expectEntry(const std::vector<sMessage::Command>& glyphs, size_t at, s32 alpha) {
    ASSERT_LE(at + 5, glyphs.size());
    for (size_t g = at; g < at + 5; ++g) {
      EXPECT_EQ(glyphs[g].colour, u32(alpha) << 24 | 0xBEBEBEu) << g;
      EXPECT_EQ(glyphs[g].layer, 1);
      EXPECT_EQ(glyphs[g].rect.h, 30.0f);
    }
    EXPECT_EQ(glyphs[at].rect.x, 0.0f);
    const sMessage::Command& last = glyphs[at + 4];
    EXPECT_NEAR(last.rect.x + last.rect.w, 1280.0f, 1.0f);
  }
};

TEST_F(LoadingTexts, HistoryEntriesAreDrawnAtTheirAlphasAndNothingBeforeTheDelay) {
  uIdNowLoading00 waiting(0.5f);
  run(waiting, 0.4f);
  EXPECT_TRUE(drawn(waiting).empty()) << "before the delay only the fill";

  uIdNowLoading00 screen(0.0f);
  screen.setHistory(3);
  screen.mState = uIdNowLoading00::kStateShown;
  run(screen, 1.0f);
  std::vector<sMessage::Command> glyphs = drawn(screen);
  ASSERT_EQ(glyphs.size(), 5u);
  expectEntry(glyphs, 0, screen.mHistAlpha);
  // Entry 3 has shown; the cross-fade to entry 4 is half-way.
  run(screen, 1.0f + 10.0f + 1.0f + 2 * kFrame);
  ASSERT_EQ(screen.mHist, 4);
  ASSERT_EQ(screen.mPrev, 3);
  ASSERT_GT(screen.mHistAlpha, 0);
  ASSERT_GT(screen.mPrevAlpha, 0);
  glyphs = drawn(screen);
  ASSERT_EQ(glyphs.size(), 10u);
  expectEntry(glyphs, 0, screen.mHistAlpha);
  expectEntry(glyphs, 5, screen.mPrevAlpha);
}

}  // namespace
