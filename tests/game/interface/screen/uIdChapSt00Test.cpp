// The chapter title: its lines by chapter or match stage, the routine's
// timing letter by letter through to the fade-out, the ends without a view
// or with the skip word, and the lines' places in a full and a half view.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/screen/uIdChapSt00.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/OverlayLayouts.h"

namespace {

// Five letters for the first line, three for the second.
constexpr const char* kFirst = "ABCDE";
constexpr const char* kSecond = "XYZ";
constexpr f32 kTitleStep = 0.05f;

class ChapterStart : public screenTest::ScreenWorld, public messageTest::Fixture {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    std::vector<std::vector<u32>> messages(2500 - 32, {messageTest::glyph(282)});
    messages[1696] = msgWriter::text(kFirst);
    messages[1707] = msgWriter::text(kSecond);
    ASSERT_TRUE(open(0, messageTest::tableOf(messages, 2500)));
    game().mPlayMode = cGameSys::kModeStory;
    game().mSceneState = 0;
    game().mSkipTitle = 0;
    live().mProgress.mChapter = 0;
    tcameraviews::keyViewsInOrder(*sNoxCamera::get());
    sFps::get()->mDeltaSec = kTitleStep;
    mMain.clearStatusFlag(uIdChapSt00::kStatusTitle);
  }
  void TearDown() override {
    delete mpScreen;
    mpScreen = nullptr;
    ScreenWorld::TearDown();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }
  uIdChapSt00& make(s32 slot) {
    delete mpScreen;
    mpScreen = new uIdChapSt00;
    mpScreen->mSlot = slot;
    mpScreen->init();
    return *mpScreen;
  }
  bool killed() const { return mpScreen->getState() == cUnit::kStateKill; }
  bool titleFlag() const { return mMain.mStatusFlag & uIdChapSt00::kStatusTitle; }
  // Moves until the routine leaves `rno`; the frames it took.
  s32 framesIn(u8 rno) {
    s32 n = 0;
    while (mpScreen->mRno == rno && !killed() && n < 1000) {
      mpScreen->move();
      ++n;
    }
    return n;
  }
  // The glyphs one draw queues.
  std::vector<sMessage::Command> drawnGlyphs() {
    mSystem.beginFrame();
    mpScreen->draw(nullptr);
    const sMessage::Command* commands = mSystem.getCommands(0);
    return std::vector<sMessage::Command>(commands, commands + mSystem.getCommandCount(0));
  }

  uIdChapSt00* mpScreen = nullptr;
};

TEST_F(ChapterStart, LinesComeFromTheChapterOrTheMatchStageClamped) {
  struct Case {
    s32 mode, chapter, stageIndex, stageWord;
    s32 first, second;
  };
  const Case cases[] = {
      {cGameSys::kModeStory, 0, 0, 0, 1696, 1707},   {cGameSys::kModeStory, 10, 0, 0, 1706, 1717},
      {cGameSys::kModeStory, 11, 0, 0, 1720, 1725},  {cGameSys::kModeStory, 15, 0, 0, 1724, 1729},
      {cGameSys::kModeStory, 40, 0, 0, 1724, 1729},  {cGameSys::kModeStory, -2, 0, 0, 1696, 1707},
      {cGameSys::kModeVersus, 3, 0, 0, 1956, 1931},  {cGameSys::kModeVersus, 3, 2, 3, 1959, 1934},
      {cGameSys::kModeSkirm, 0, 3, 7, 1960, 1938},   {cGameSys::kModeSkirm, 0, 9, 30, 1960, 1938},
      {cGameSys::kModeSkirm, 0, -1, -5, 1956, 1931},
  };
  for (const Case& c : cases) {
    game().mPlayMode = c.mode;
    live().mProgress.mChapter = c.chapter;
    game().mStageChoice = c.stageIndex;
    game().mStageWord = c.stageWord;
    s32 first = 0, second = 0;
    uIdChapSt00::chooseLines(&first, &second);
    EXPECT_EQ(first, c.first) << c.mode << " " << c.chapter << " " << c.stageIndex;
    EXPECT_EQ(second, c.second) << c.mode << " " << c.chapter << " " << c.stageWord;
  }
}

// Frames of 0.05 s: 5 of fade, one a letter, 20 of pause, 60 of hold, 5 of
// fade-out; the title flag holds from init to the end.
TEST_F(ChapterStart, TypesEachLineLetterByLetterHoldsAndFadesOut) {
  make(0);
  EXPECT_TRUE(titleFlag());
  EXPECT_EQ(mpScreen->mLength[0], 5);
  EXPECT_EQ(mpScreen->mLength[1], 3);
  mpScreen->move();
  EXPECT_EQ(mpScreen->mRno, uIdChapSt00::kFadeIn);
  EXPECT_TRUE(drawnGlyphs().empty()) << "nothing before the fade is done";
  EXPECT_EQ(framesIn(uIdChapSt00::kFadeIn), 5);
  EXPECT_EQ(mpScreen->mShow, 1);
  std::vector<s32> shown;
  while (mpScreen->mRno == uIdChapSt00::kFirstLine) {
    mpScreen->move();
    shown.push_back(mpScreen->mShown[0]);
  }
  EXPECT_EQ(shown, (std::vector<s32>{1, 2, 3, 4, 5})) << "a title of n letters takes n x 0.05 s";
  EXPECT_EQ(drawnGlyphs().size(), 5u);
  EXPECT_EQ(framesIn(uIdChapSt00::kPause), 20);
  EXPECT_EQ(mpScreen->mShow, 2);
  EXPECT_EQ(framesIn(uIdChapSt00::kSecondLine), 3);
  const std::vector<sMessage::Command> both = drawnGlyphs();
  ASSERT_EQ(both.size(), 8u);
  EXPECT_EQ(both[0].colour >> 24, 255u) << "text alpha = fade x 1020";
  EXPECT_EQ(framesIn(uIdChapSt00::kHold), 60);
  EXPECT_TRUE(titleFlag());
  mpScreen->move();
  mpScreen->move();
  const std::vector<sMessage::Command> fading = drawnGlyphs();
  ASSERT_FALSE(fading.empty());
  EXPECT_NEAR(f32(fading[0].colour >> 24), 0.15f * 1020, 2) << "two frames of fade-out from 0.25";
  EXPECT_EQ(framesIn(uIdChapSt00::kFadeOut), 3);
  EXPECT_TRUE(killed());
  EXPECT_FALSE(titleFlag());
}

TEST_F(ChapterStart, EndsAtOnceWithoutAViewOrWhenAMatchSkipsTheTitle) {
  struct Case {
    const char* what;
    s32 mode;
    u8 skip;
    bool noView;
    bool ends;
  };
  const Case cases[] = {
      {"no view", cGameSys::kModeStory, 0, true, true},
      {"versus skipping", cGameSys::kModeVersus, 1, false, true},
      {"story ignores the skip word", cGameSys::kModeStory, 1, false, false},
      {"score attack ignores it", cGameSys::kModeSkirm, 1, false, false},
  };
  for (const Case& c : cases) {
    tcameraviews::keyViewsInOrder(*sNoxCamera::get());
    if (c.noView) tcameraviews::setPlayerView(*sNoxCamera::get(), 1, -1);
    game().mPlayMode = c.mode;
    game().mSkipTitle = c.skip;
    make(1);
    ASSERT_TRUE(titleFlag()) << c.what;
    mpScreen->move();
    EXPECT_EQ(killed(), c.ends) << c.what;
    EXPECT_EQ(titleFlag(), !c.ends) << c.what;
  }
}

// The lines right-aligned at their end x: the full view's at 1152 (y 100,
// size 40, then 139 at 36), 56 higher in scene state 7; player 1's half at
// 720 (y 8 at 32, then 41 at 28).
TEST_F(ChapterStart, LinesEndAtTheirPlaceInAFullOrAHalfView) {
  struct Case {
    s32 slot, scene;
    f32 endX, y1, size1, y2, size2;
  };
  const Case cases[] = {
      {0, 0, 1152, 100, 40, 139, 36},
      {0, 7, 1152, 44, 40, 83, 36},
      {1, 1, 720, 8, 32, 41, 28},
      {0, 1, 720, 71, 32, 104, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot * 10 + c.scene);
    game().mSceneState = c.scene;
    make(c.slot);
    while (mpScreen->mShow < 2 || mpScreen->mRno == uIdChapSt00::kSecondLine) mpScreen->move();
    const std::vector<sMessage::Command> glyphs = drawnGlyphs();
    ASSERT_EQ(glyphs.size(), 8u);
    EXPECT_NEAR(glyphs[4].rect.x + glyphs[4].rect.w, c.endX, 1.0f);
    EXPECT_EQ(glyphs[0].rect.y, c.y1);
    EXPECT_EQ(glyphs[0].rect.h, c.size1);
    EXPECT_NEAR(glyphs[7].rect.x + glyphs[7].rect.w, c.endX, 1.0f);
    EXPECT_EQ(glyphs[5].rect.y, c.y2);
    EXPECT_EQ(glyphs[5].rect.h, c.size2);
  }
}

// Over a tree holding the layout: slot 40 + player, root priority 192, the
// band and its rule shown at the fade's alphas, the band placed by view;
// the lines lie in front of both, their outlines (a layer behind the
// glyphs) too. The layout unit owns the nodes and the screen its lines, and
// primitives of one layer sort by their owners' addresses: a line at the
// band's own priority lay under the band by chance.
TEST_F(ChapterStart, TheLayoutsBandFadesInWithTheTitle) {
  gametest::ModelRoot root;
  const std::filesystem::path dir = std::filesystem::path(root.string()) / "nativePC" / "id" / "jpn" / "cockpit";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(writeFormatFile((dir / "cp_save_360.lsp").string().c_str(),
                              layoutWriter::build(overlayLayouts::saving())));
  // The sheet its sprites name.
  const std::filesystem::path sheet = std::filesystem::path(root.string()) / "nativePC" / "id" / "cockpit";
  std::filesystem::create_directories(sheet);
  ASSERT_TRUE(writeFormatFile((sheet / "cp_life_tex.tex").string().c_str(), texWriter::white()));
  sResource::get()->setRootDirectory(root.string().c_str());
  make(1);
  EXPECT_EQ(mpScreen->mLayoutSlot, 41u);
  ASSERT_NE(mpScreen->findNode("SysRoot"), nullptr);
  EXPECT_EQ(mpScreen->findNode("SysRoot")->mPri, 192u);
  cSprite* band = mpScreen->findNode(uIdChapSt00::kBandNode);
  cSprite* rule = mpScreen->findNode(uIdChapSt00::kLineNode);
  ASSERT_TRUE(band && rule);
  EXPECT_FALSE(band->mIsDisp);
  for (s32 i = 0; i < 6; ++i) mpScreen->move();
  EXPECT_TRUE(band->mIsDisp);
  EXPECT_TRUE(rule->mIsDisp);
  EXPECT_EQ(band->mColor >> 24, 160u) << "0.25 x 640";
  EXPECT_EQ(rule->mColor >> 24, 128u) << "0.25 x 512";
  EXPECT_EQ(band->mPos.x, 1280.0f);
  EXPECT_EQ(band->mPos.y, 100.0f);
  while (mpScreen->mShown[0] == 0 && !killed()) mpScreen->move();
  const std::vector<sMessage::Command> glyphs = drawnGlyphs();
  ASSERT_FALSE(glyphs.empty());
  for (const cSprite* node : {band, rule})
    for (const sMessage::Command& glyph : glyphs)
      EXPECT_LT(glyph.layer + 1, node->mWPri) << node->mName.getText() << " over the outline";
  mpScreen->releaseLayout();
}

}  // namespace
