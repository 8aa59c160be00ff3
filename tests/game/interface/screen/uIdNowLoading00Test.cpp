// The loading screen: nothing but the fill before its delay, three seconds of
// fade-in, the history series (two-second cross-fade, ten seconds an entry,
// 45 wrapping to 0, the entry the next screen starts from), the caption by
// language and region; the show run's layout with the controller picture of
// the live user's control type and language.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdNowLoading00.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/StartUpScreenLayouts.h"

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

TEST_F(LoadingScreen, ControllerPictureNamesByControlTypeAndLanguage) {
  const struct {
    s32 type, language;
    const char* path;
  } cases[] = {
      {0, 0, "etc\\pad_a_j_360_NOMIP_BM"},
      {1, 1, "etc\\pad_b_e_360_NOMIP_BM"},
      {2, 2, "etc\\pad_c_g_360_NOMIP_BM"},
      {3, 3, "etc\\pad_d_f_360_NOMIP_BM"},
      {0, 4, "etc\\pad_a_s_360_NOMIP_BM"},
      {1, 5, "etc\\pad_b_i_360_NOMIP_BM"},
      {2, 6, "etc\\pad_c_r_360_NOMIP_BM"},
      {3, 7, "etc\\pad_d_p_360_NOMIP_BM"},
      {0, 8, "etc\\pad_a_c_360_NOMIP_BM"},
      // Control types above 3 read as 3; a type below 0 and a language out
      // of 0-8 read as 0.
      {4, 1, "etc\\pad_d_e_360_NOMIP_BM"},
      {99, 8, "etc\\pad_d_c_360_NOMIP_BM"},
      {-1, 2, "etc\\pad_a_g_360_NOMIP_BM"},
      {1, 9, "etc\\pad_b_j_360_NOMIP_BM"},
      {2, -1, "etc\\pad_c_j_360_NOMIP_BM"},
  };
  for (const auto& c : cases) {
    char path[uIdNowLoading00::kPadPicturePathBytes];
    uIdNowLoading00::getPadPicturePath(c.type, c.language, path);
    EXPECT_STREQ(path, c.path) << c.type << " " << c.language;
  }
}

// The show run over a tree with the show layout and one controller picture:
// the picture of the live user's control type and the language goes into
// the "pic" sprite, only while a game loads; the screen draws nothing itself.
class LoadingShow : public LoadingScreen {
protected:
  void SetUp() override {
    LoadingScreen::SetUp();
    const std::filesystem::path native = std::filesystem::path(mRoot.string()) / "nativePC";
    std::filesystem::create_directories(native / "id" / "jpn" / "show_E3");
    std::filesystem::create_directories(native / "etc");
    ASSERT_TRUE(writeFormatFile((native / "id" / "jpn" / "show_E3" / "e3_load.lsp").string().c_str(),
                                layoutWriter::build(startUpScreenLayouts::show())));
    ASSERT_TRUE(writeFormatFile((native / "etc" / "pad_c_g_360_NOMIP_BM.tex").string().c_str(),
                                startUpScreenLayouts::padPicture(2, 2)));
    // The layout's solid sprites draw with the null-white texture.
    ASSERT_TRUE(writeFormatFile((native / "system" / "texture" / "NullWhite.tex").string().c_str(), texWriter::white()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mMain.mSystemFlag = 0x2;
    mMain.mLanguage = 2;
    sInfoMan::get()->getLiveSystemInfo().mLive.mControlScheme = 2;
  }
  void TearDown() override { sInfoMan::env().mbInGame = false; }
  gametest::ModelRoot mRoot;
};

TEST_F(LoadingShow, TheShowLayoutTakesThePictureOfTheControlTypeAndLanguageWhileAGameLoads) {
  sInfoMan::env().mbInGame = true;
  {
    uIdNowLoading00 screen(0.0f);
    screen.init();
    ASSERT_NE(screen.mLayoutSlot, uIdBase::kNoSlot) << "the show layout is loaded";
    cSprite* pic = screen.getSprite(5);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(ZeString::compareText(pic->mName, "pic"), 0);
    ASSERT_NE(screen.mPadPicture, nullptr);
    EXPECT_EQ(pic->getTexture(), screen.mPadPicture);
    EXPECT_STREQ(screen.mPadPicture->getPath(), "etc\\pad_c_g_360_NOMIP_BM");
  }
  // Without the history shown, or outside a game, the layout keeps its own.
  for (const bool inGame : {true, false}) {
    sInfoMan::env().mbInGame = inGame;
    uIdNowLoading00 screen(0.0f);
    screen.mShowHistory = inGame ? 0 : 1;
    screen.init();
    ASSERT_NE(screen.getSprite(5), nullptr);
    EXPECT_EQ(screen.mPadPicture, nullptr) << inGame;
  }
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

  // The show run draws nothing of its own, whichever of its two bits is set.
  for (const u32 flag : {0x1u, 0x2u}) {
    mMain.mSystemFlag = flag;
    screen.mState = uIdNowLoading00::kStateShown;
    run(screen, 1.0f);
    EXPECT_TRUE(drawn(screen).empty()) << flag;
  }
}

}  // namespace
