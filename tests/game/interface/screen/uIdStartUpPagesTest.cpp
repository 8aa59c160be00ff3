// The start-up pages over a whole main system: each page's opening entry
// from the stored choice (clamped), decide and cancel with their sounds and
// the key pair left with the background scene, refused entries, the pages'
// own rules (story variant, demo edition, difficulty count, input delay,
// chapter unlocks and scroll, session rows) and the page-3 start.
#include <gtest/gtest.h>

#include "game/net/sNoxStorage.h"
#include "network/core/NetworkXboxMediator.h"
#include "platform/online/Online.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "core/app/sApp.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "core/unit/sUnit.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/os/Clock.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/model/ChapterArt.h"
#include "tools/model/PortraitArt.h"
#include "tools/stage/StageWriter.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

constexpr u32 kPageDecideBit = 0x1000, kPageCancelBit = 0x2000;
constexpr u32 kPageDemoFlag = 0x1, kPageClearedFlag = 0x200000;
using PagePair = std::pair<s32, s32>;

class Pages : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    uIdScreens::reset();
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kPageDecideBit;
    mpPad->mCancelButton = kPageCancelBit;
    mpPad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    writeRoot();
    mTop = makeScene();
  }
  void TearDown() override {
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  // A fresh background scene.
  void remakeScene() {
    killScene();
    mTop = makeScene();
  }

  // The pages' layouts and the menu sets' archives (empty) under a root of
  // the test's own: a page loads its layout as it opens.
  void writeRoot() {
    const std::string root = mRoot.string();
    ASSERT_TRUE(menuPageLayouts::writeAll(root));
    for (const char* set : {"TitleResource", "MenuResource", "ShopResource", "VersusResource", "SkirmResource",
                            "RecordResource", "ViewerResource", "CreditResource"}) {
      const std::string file = stagetool::archiveFile(root, sLoadMan::archivePath(set).c_str());
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      ASSERT_TRUE(ArcWriter().write(file));
    }
    sResource::get()->setRootDirectory(root.c_str());
  }

  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  sInfoMan& info() { return *sInfoMan::get(); }
  cGameInfo::Progress& progress() { return info().getLiveGameInfo().mProgress; }
  s32 lastSe() const { return sNoxSound::get()->mLastSystemSe; }

  // A page as its controller makes it: lent the scene, then initialised.
  template <class Page>
  std::unique_ptr<Page> open() {
    auto page = std::make_unique<Page>();
    page->mOwner = mTop;
    page->init();
    return page;
  }
  // One frame of a page with the pad's pressed and repeating words.
  void step(uIdMenu& page, u32 trg = 0, u32 rep = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mRep[0] = rep;
    sNoxSound::get()->mLastSystemSe = -1;
    page.move();
    sTransition::get()->move();
    sUnit::get()->move();
    sLoadMan::get()->move();
  }
  // Frames until the page reports done (at most n). Frames while the
  // loader thread reads the preloaded sets do not count.
  s32 runToDone(uIdMenu& page, s32 n = 200) {
    s32 frames = 0;
    loaderwait::LoaderWait wait;
    for (; !page.mDone && frames < n; ++frames) {
      step(page);
      if (wait.uncounted()) {
        --frames;
        std::this_thread::yield();
      }
    }
    return frames;
  }
  // Opens the page and runs it to its input routine.
  void toInput(uIdMenu& page) {
    for (s32 n = 0; n < 40 && page.getRoutine() != uIdMenu::kRoutineInput; ++n) step(page);
    ASSERT_EQ(page.getRoutine(), uIdMenu::kRoutineInput);
  }
  // Whether the scene was handed the pair: its letters run from the first
  // key's outline to the second's, and its camera took the pair's motion.
  bool sent(PagePair pair) const {
    s32 motion = 0;
    if (!uIdTopMenu00::findCamera(pair.first, pair.second, &motion) || mTop->mLetterState == 0) return false;
    if (motion >= 0 && mTop->mCameraMotion != motion) return false;
    const bool cleared = mMain.mSystemFlag & kPageClearedFlag;
    const s32 keys[2] = {pair.first, pair.second};
    for (s32 slot = 0; slot < 2; ++slot) {
      uIdTopMenu00::Segment outline[uIdTopMenu00::kRowNum][2] = {};
      uIdTopMenu00::getKeyLayout(keys[slot], sInfoMan::get()->getUnlock(), cleared, outline);
      for (s32 r = 0; r < uIdTopMenu00::kRowNum; ++r)
        for (s32 g = 0; g < 2; ++g)
          if (mTop->getRow(r).seg[slot][g].column != outline[r][g].column ||
              mTop->getRow(r).seg[slot][g].length != outline[r][g].length)
            return false;
    }
    return true;
  }
  bool sentNothing() const { return mTop->mLetterState == 0 && !mTop->mMoving && !mTop->mCameraRequest; }
  // Page 0 opened on `entry`, one frame, then a decide.
  std::unique_ptr<uIdStartUp00> decideTopEntry(s32 entry) {
    game().mTopMenuNo = entry;
    auto page = open<uIdStartUp00>();
    step(*page);
    step(*page, kPageDecideBit);
    return page;
  }
  // Scripts stand in for the screens of the top menu's entries, which are
  // not built yet: the entries are offered.
  static void offerTopMenuScreens() {
    for (const uIdStartUp00::Entry& entry : uIdStartUp00::kEntries)
      if (!uIdScreens::isBuilt(*entry.screen)) uIdScreens::setScript(entry.screen->getName(), [](uIdBase&) {});
  }

  sNoxPad* mpPad = nullptr;
  uIdTopMenu00* mTop = nullptr;
};

TEST_F(Pages, RecordsAreMenusAndCreateTheirPages) {
  const ZeDTI* records[] = {&uIdStartUp00::DTI, &uIdStartUp01::DTI, &uIdStartUp02::DTI, &uIdStartUp03::DTI,
                            &uIdStartUp04::DTI, &uIdStartUp05::DTI, &uIdStartUp0b::DTI, &uIdStartUp0g::DTI};
  for (const ZeDTI* record : records) {
    std::unique_ptr<uIdBase> screen(uIdScreens::create(*record));
    ASSERT_NE(screen, nullptr) << record->getName();
    EXPECT_NE(screen->castTo<uIdMenu>(), nullptr) << record->getName();
  }
}

// ---- Page 0

TEST_F(Pages, TopMenuEntriesLeadToTheirPagesWithTheirPreloads) {
  const struct {
    s32 entry, next;
    u32 preload;
  } cases[] = {{0, 1, 0}, {1, 14, 0x20}, {2, 15, 0x2}, {3, 16, 0x40}, {4, 20, 0x2}, {5, 98, 0x80}};
  offerTopMenuScreens();
  for (const auto& c : cases) {
    game().mTopMenuMask = 0x3F;
    game().mTopMenuNo = c.entry;
    sLoadMan::get()->mMenuFlags = 0;
    remakeScene();
    auto page = open<uIdStartUp00>();
    step(*page);
    // No fade-in: the page is full and reads input from its first frame.
    EXPECT_TRUE(page->isFadeFull(0));
    EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
    EXPECT_EQ(page->mCursor, c.entry);
    game().mTopMenuNo = -1;
    step(*page, kPageDecideBit);
    EXPECT_EQ(lastSe(), 76);
    EXPECT_EQ(game().mTopMenuNo, c.entry);
    EXPECT_EQ(sLoadMan::get()->mMenuFlags, c.preload) << c.entry;
    // Choosing the campaign shows the title plate.
    ASSERT_NE(mTop->getTitlePlate(), nullptr);
    EXPECT_EQ(mTop->getTitlePlate()->mShown, c.entry == 0 ? 1 : 0);
    runToDone(*page);
    EXPECT_EQ(page->getResult(), 1);
    EXPECT_TRUE(sent(PagePair(0, c.next))) << c.entry;
  }
}

TEST_F(Pages, TopMenuRefusesDisabledEntriesAndMovesTheModelCursor) {
  game().mTopMenuMask = 0x31;
  auto page = decideTopEntry(1);
  EXPECT_EQ(lastSe(), 71);
  EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
  EXPECT_FALSE(page->mDecided);
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 0);
  ASSERT_NE(mTop->getMenuModel(), nullptr);
  EXPECT_EQ(mTop->getMenuModel()->mCursor, 0);
  EXPECT_EQ(lastSe(), 74);
}

// Every entry's screen is built now (the leaderboards last): the menu's own
// mask alone decides what is offered, and the leaderboards are taken.
TEST_F(Pages, TopMenuOffersTheEntriesOfItsMaskOnceTheirScreensAreBuilt) {
  EXPECT_EQ(uIdStartUp00::offeredMask(0x3F), 0x3Fu);
  EXPECT_EQ(uIdStartUp00::offeredMask(0x0C), 0x0Cu);
  game().mTopMenuMask = 0x3F;
  auto page = decideTopEntry(2);
  EXPECT_EQ(lastSe(), 76);
  EXPECT_TRUE(page->mDecided);
}

TEST_F(Pages, TopMenuCancelWaitsItsExitTimeAndSendsNoPair) {
  game().mTopMenuMask = 0x3F;
  auto page = open<uIdStartUp00>();
  step(*page);
  step(*page, kPageCancelBit);
  EXPECT_EQ(lastSe(), 78);
  // A quarter second at 60 frames a second, then the fade-out.
  for (s32 n = 0; n < 14; ++n) step(*page);
  EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineExit);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), -1);
  EXPECT_TRUE(sentNothing());
}

TEST_F(Pages, ChoicesFromSaveDataAreClamped) {
  game().mTopMenuNo = 9;
  game().mPlayMenuNo = -3;
  game().mChapterNo = 40;
  progress().mDifficulty = 7;
  progress().mMainPlayer = 5;
  auto top = open<uIdStartUp00>();
  auto main = open<uIdStartUp01>();
  auto chapter = open<uIdStartUp05>();
  auto difficulty = open<uIdStartUp02>();
  auto player = open<uIdStartUp0b>();
  for (uIdMenu* page : {static_cast<uIdMenu*>(top.get()), static_cast<uIdMenu*>(main.get()),
                        static_cast<uIdMenu*>(chapter.get()), static_cast<uIdMenu*>(difficulty.get()),
                        static_cast<uIdMenu*>(player.get())})
    step(*page);
  EXPECT_EQ(top->mCursor, 5);
  EXPECT_EQ(main->mCursor, 0);
  EXPECT_EQ(chapter->mCursor, 15);
  EXPECT_EQ(difficulty->mCursor, difficulty->mEntryCount - 1);
  EXPECT_EQ(player->mCursor, 1);
}

// ---- Page 1

TEST_F(Pages, MainMenuStoryEntryFollowsTheStoryState) {
  const struct {
    s32 state, next, text, description;
  } cases[] = {{1, 4, 937, 947}, {0, 2, 936, 946}, {2, 2, 958, 959}, {7, 2, 936, 946}};
  for (const auto& c : cases) {
    progress().mContinue = c.state;
    game().mPlayMenuMask = 0x7F;
    game().mPlayMenuNo = 0;
    remakeScene();
    auto page = open<uIdStartUp01>();
    EXPECT_EQ(page->entryText(0), c.text) << c.state;
    EXPECT_EQ(page->entryDescription(0), c.description) << c.state;
    toInput(*page);
    step(*page, kPageDecideBit);
    EXPECT_EQ(lastSe(), 76);
    runToDone(*page);
    EXPECT_TRUE(sent(PagePair(1, c.next))) << c.state;
  }
}

TEST_F(Pages, MainMenuDisabledEntrySixShowsItsLockedText) {
  game().mPlayMenuMask = 0x3F;
  auto page = open<uIdStartUp01>();
  step(*page);
  EXPECT_EQ(page->entryText(6), 957);
  EXPECT_EQ(page->entryDescription(6), -1);
  game().mPlayMenuMask = 0x7F;
  step(*page);
  EXPECT_EQ(page->entryText(6), 943);
  EXPECT_EQ(page->entryDescription(6), 953);
}

// The selection bar follows the cursor: the entries it passed lose theirs
// (a bar shown one frame stayed on the entry the cursor left).
TEST_F(Pages, MainMenuShowsOnlyTheCursorsSelectionBar) {
  game().mPlayMenuMask = 0x7F;
  auto page = open<uIdStartUp01>();
  toInput(*page);
  for (s32 cursor = 0; cursor < uIdStartUp01::kEntryNum; ++cursor) {
    page->mCursor = cursor;
    page->draw(nullptr);
    for (s32 entry = 0; entry < uIdStartUp01::kEntryNum; ++entry) {
      char bar[16];
      std::snprintf(bar, sizeof bar, "sel_%02d", entry + 1);
      const cSprite* sprite = page->findNode(bar);
      ASSERT_NE(sprite, nullptr) << bar;
      EXPECT_EQ(bool(sprite->mIsDisp), entry == cursor) << "cursor " << cursor << ", " << bar;
    }
  }
}

// Every entry's screen is built: story, chapter, the online menu, the item
// box, the shop, the play settings and score attack are all offered and
// taken while the mask enables them (a stand-in would be refused with 71).
TEST_F(Pages, MainMenuTakesEveryEntryWhoseScreenIsBuilt) {
  game().mPlayMenuMask = 0x7F;
  const bool offered[uIdStartUp01::kEntryNum] = {true, true, true, true, true, true, true};
  for (s32 entry = 0; entry < uIdStartUp01::kEntryNum; ++entry) {
    SCOPED_TRACE(entry);
    game().mPlayMenuNo = entry;
    remakeScene();
    auto page = open<uIdStartUp01>();
    toInput(*page);
    EXPECT_EQ(page->isOffered(entry), offered[entry]);
    step(*page, kPageDecideBit);
    EXPECT_EQ(lastSe(), offered[entry] ? 76 : 71);
    EXPECT_EQ(bool(page->mDecided), offered[entry]);
  }
  // The locked entry keeps its locked text; a script offers a stand-in.
  game().mPlayMenuMask = 0x3F;
  auto page = open<uIdStartUp01>();
  step(*page);
  EXPECT_EQ(page->entryText(6), 957);
  game().mPlayMenuMask = 0x7F;
  uIdScreens::setScript("uIdStartUp20", [](uIdBase&) {});
  auto scripted = open<uIdStartUp01>();
  step(*scripted);
  EXPECT_TRUE(scripted->isOffered(6));
}

TEST_F(Pages, MainMenuCancelStopsTheSceneAndGoesBackToTheTop) {
  game().mPlayMenuMask = 0x7F;
  mTop->signalTopModel(1);  // the plate shows while the campaign is chosen
  auto page = open<uIdStartUp01>();
  toInput(*page);
  step(*page, kPageCancelBit);
  EXPECT_EQ(lastSe(), 78);
  step(*page);  // exit time 0: the pair goes at once
  EXPECT_TRUE(sent(PagePair(1, 0)));
  EXPECT_EQ(mTop->getTitlePlate()->mShown, 0);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), -1);
}

TEST_F(Pages, MainMenuDemoEditionHasThreeEntriesAndKey28) {
  mMain.mSystemFlag |= kPageDemoFlag;
  game().mPlayMenuMask = 0x7;
  game().mPlayMenuNo = 1;
  auto page = open<uIdStartUp01>();
  EXPECT_EQ(page->mCount, 3);
  EXPECT_EQ(page->entryText(0), 960);
  EXPECT_EQ(page->entryText(2), 962);
  EXPECT_EQ(page->entryDescription(2), 1990);
  toInput(*page);
  step(*page, uIdBase::kDown, 0);
  step(*page, uIdBase::kDown, 0);
  EXPECT_EQ(page->mCursor, 0);  // wrapped over three entries
  step(*page, uIdBase::kUp, 0);
  step(*page, kPageDecideBit);
  runToDone(*page);
  EXPECT_TRUE(sent(PagePair(28, 98)));
  mMain.mSystemFlag &= ~kPageDemoFlag;
  EXPECT_EQ(page->nextPage(1), 29);
}

// ---- The choice screen

TEST_F(Pages, ChoiceDoesNotWrapAndSetsThePerformanceTest) {
  auto page = open<uIdStartUp0g>();
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 0);
  EXPECT_EQ(lastSe(), -1);
  step(*page, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, 1);
  EXPECT_EQ(lastSe(), 66);
  step(*page, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, 1);
  game().mDemoPlay = 0;
  step(*page, kPageDecideBit);
  EXPECT_EQ(lastSe(), 69);
  runToDone(*page, 30);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_EQ(game().mDemoPlay, 1);
  EXPECT_EQ(page->getFadeStep(0), uIdMenu::kFadeSteps);  // no fade-out
}

TEST_F(Pages, ChoiceCancelLeavesThePerformanceTestAlone) {
  game().mDemoPlay = 0;
  auto page = open<uIdStartUp0g>();
  step(*page, uIdBase::kDown);
  step(*page, kPageCancelBit);
  EXPECT_EQ(lastSe(), 64);
  runToDone(*page, 30);
  EXPECT_EQ(page->getResult(), -1);
  EXPECT_EQ(game().mDemoPlay, 0);
}

// ---- Page 2

TEST_F(Pages, DifficultyLeadsByClearedFlagAndBackByMainChoice) {
  const struct {
    bool cleared, cancel;
    s32 mainChoice;
    PagePair pair;
  } cases[] = {{false, false, 0, {2, 3}}, {true, false, 0, {2, 27}}, {false, true, 0, {2, 1}},
               {false, true, 1, {2, 5}}};
  for (const auto& c : cases) {
    mMain.mSystemFlag = c.cleared ? kPageClearedFlag : 0;
    game().mPlayMenuNo = c.mainChoice;
    progress().mDifficulty = 1;
    remakeScene();
    auto page = open<uIdStartUp02>();
    toInput(*page);
    step(*page, uIdBase::kDown);
    step(*page, c.cancel ? kPageCancelBit : kPageDecideBit);
    runToDone(*page);
    EXPECT_TRUE(sent(c.pair));
    EXPECT_EQ(page->getResult(), c.cancel ? -1 : 1);
    EXPECT_EQ(progress().mDifficulty, c.cancel ? 1 : 2);
  }
  mMain.mSystemFlag = 0;
}

TEST_F(Pages, DifficultyCountFollowsTheUnlockByte) {
  info().getLiveSystemInfo().mLive.mProgressFlags = 0;
  auto three = open<uIdStartUp02>();
  EXPECT_EQ(three->mEntryCount, 3);
  info().getLiveSystemInfo().mLive.mProgressFlags = 0x10;
  auto four = open<uIdStartUp02>();
  EXPECT_EQ(four->mEntryCount, 4);
  info().getLiveSystemInfo().mLive.mProgressFlags = 0;
}

// ---- Page 27

TEST_F(Pages, MainPlayerWaitsHalfASecondAfterAChange) {
  progress().mMainPlayer = 0;
  auto page = open<uIdStartUp0b>();
  toInput(*page);
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mCursor, 1);
  EXPECT_EQ(lastSe(), 60);
  // Input is ignored for 0.5 s (30 frames at 60 a second).
  for (s32 n = 0; n < 29; ++n) step(*page, kPageDecideBit);
  EXPECT_FALSE(page->mDecided);
  step(*page);
  step(*page, kPageDecideBit);
  EXPECT_EQ(lastSe(), 76);
  runToDone(*page);
  EXPECT_EQ(progress().mMainPlayer, 1);
  EXPECT_TRUE(sent(PagePair(27, 3)));
}

// ---- Page 5

TEST_F(Pages, ChapterUnlocksFollowTheClearedWords) {
  const struct {
    u32 cleared[4];
    u32 mask;
  } cases[] = {{{0, 0, 0, 0}, 0x1}, {{1, 0, 0, 0}, 0x3}, {{0, 0, 0, 0x4}, 0x9}, {{0x8000, 0, 0, 0}, 0x1},
               {{0x7FFF, 0, 0, 0}, 0xFFFF}};
  for (const auto& c : cases) EXPECT_EQ(uIdStartUp05::makeUnlockMask(c.cleared), c.mask);
}

TEST_F(Pages, ChapterScrollBlocksInputAndLockedChaptersAreRefused) {
  u32 (&cleared)[4] = info().getLiveSystemInfo().mLive.mClearMask;
  std::memset(cleared, 0, sizeof cleared);
  cleared[2] = 1;  // chapter 0 cleared on one difficulty: chapter 1 opens
  game().mChapterNo = 0;
  auto page = open<uIdStartUp05>();
  toInput(*page);
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mCursor, 1);
  EXPECT_EQ(lastSe(), 67);
  EXPECT_EQ(page->plateX(3), 270 * 3 - 170 + 5 * 54);
  // Five base frames of scroll read nothing.
  for (s32 n = 0; n < 5; ++n) step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mCursor, 1);
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mCursor, 2);
  for (s32 n = 0; n < 5; ++n) step(*page);
  step(*page, kPageDecideBit);
  EXPECT_EQ(lastSe(), 71);
  EXPECT_FALSE(page->mDecided);
  step(*page, uIdBase::kLeft);
  for (s32 n = 0; n < 5; ++n) step(*page);
  step(*page, kPageDecideBit);
  EXPECT_EQ(lastSe(), 69);
  runToDone(*page);
  EXPECT_EQ(game().mChapterNo, 1);
  EXPECT_EQ(progress().mChapterStart, 1);
  EXPECT_TRUE(sent(PagePair(5, 2)));
  std::memset(cleared, 0, sizeof cleared);
}

TEST_F(Pages, ChapterPlatesShowRanksOfTheLanguageAndCoinsWhereTheChapterHasThem) {
  cSystemInfo::Live& live = info().getLiveSystemInfo().mLive;
  const s32 language = live.mLanguage;
  live.mChapter[1][0] = cSystemInfo::ChapterResult{1, 0, 0};  // chapter 0: S on difficulty 1
  info().setChapterCoins(1, 2, 5);
  game().mChapterNo = 0;
  auto page = open<uIdStartUp05>();
  toInput(*page);
  // Plate 3 is the cursor's chapter 0, plate 4 chapter 1.
  const auto image = [&](const char* name) {
    const cSprite* sprite = page->findNode(name);
    return sprite ? sprite->mImageRect.top : -1;
  };
  const struct {
    s32 language;
    const char* rank;
    const char* none;
  } cases[] = {{0, "s", "s01_01"}, {6, "rs", "s01_01"}};
  for (const auto& c : cases) {
    live.mLanguage = c.language;
    page->draw(nullptr);
    EXPECT_EQ(image("s03_12"), image(c.rank)) << c.language;
    EXPECT_EQ(image("s03_11"), image(c.none)) << c.language;
  }
  EXPECT_TRUE(page->findNode("coin_04")->mIsDisp);
  EXPECT_FALSE(page->findNode("coin_03")->mIsDisp);
  live.mLanguage = language;
  live.mChapter[1][0] = cSystemInfo::ChapterResult();
  info().setChapterCoins(1, 0, 0);
}

// The demo tree's pictures, not plain plates: the chapter plates draw the
// chapters' sheet (the open chapter its own cell, any other its cell or the
// locked plate), the continue page its stage's picture from the same sheet
// and the saved main player's portrait.
bool drawsFrom(const cSprite* sprite, const char* sheet) {
  return sprite && sprite->getTexture() && std::strstr(sprite->getTexture()->getPath(), sheet);
}

TEST_F(Pages, ChapterPlatesAndTheContinueSummaryDrawTheTreesPictures) {
  game().mChapterNo = 0;
  auto chapters = open<uIdStartUp05>();
  toInput(*chapters);
  chapters->draw(nullptr);
  const cSprite* plate = chapters->findNode("pic_03");
  ASSERT_NE(plate, nullptr);
  EXPECT_TRUE(drawsFrom(plate, "chapter_tex"));
  EXPECT_EQ(plate->mImageRect, chapterArt::chapterCell(1, 1));
  for (s32 i = 0; i < 7; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "pic_%02d", i);
    const cSprite* other = chapters->findNode(name);
    if (!other || !other->mIsDisp) continue;
    EXPECT_TRUE(drawsFrom(other, "chapter_tex")) << name;
  }

  progress().mStage = 100;
  progress().mMainPlayer = 1;
  auto summary = open<uIdStartUp03>();
  toInput(*summary);
  summary->draw(nullptr);
  const cSprite* picture = summary->findNode("pic");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(drawsFrom(picture, "chapter_tex"));
  EXPECT_EQ(picture->mImageRect, chapterArt::bandOf(chapterArt::chapterCell(1, 1), 341, 191));
  const cSprite* portrait = summary->findNode("ilva");
  ASSERT_NE(portrait, nullptr);
  EXPECT_TRUE(portrait->mIsDisp);
  EXPECT_TRUE(drawsFrom(portrait, "chara_tex"));
  EXPECT_EQ(portrait->mImageRect, portraitArt::croppedCell(1, 160, 240));
}

TEST_F(Pages, ChapterBestTimeText) {
  char text[32];
  uIdStartUp05::formatBestTime(text, sizeof text, 0);
  EXPECT_STREQ(text, "--------");
  uIdStartUp05::formatBestTime(text, sizeof text, 3 * 3600 + 4 * 60 + 5);
  EXPECT_STREQ(text, " 3:04'05\"");
}

// ---- Page 3

TEST_F(Pages, SessionRowsStepOverMaskedValuesAndKeepTheOldAtTheEnd) {
  auto page = open<uIdStartUp04>();
  page->mRows[1] = {0, 3, 5};
  EXPECT_TRUE(page->stepRow(1, 1));
  EXPECT_EQ(page->mRows[1].value, 2);  // 1 is not allowed
  EXPECT_FALSE(page->stepRow(1, 1));
  EXPECT_EQ(page->mRows[1].value, 2);
  page->mRows[1] = {0, 3, 3};
  EXPECT_TRUE(page->stepRow(1, 1));
  EXPECT_FALSE(page->stepRow(1, 1));  // 2 is not allowed and ends the range
  EXPECT_EQ(page->mRows[1].value, 1);
  page->mRows[0] = {1, 1, 2};
  EXPECT_FALSE(page->stepRow(0, -1));  // one value: nothing changes
}

TEST_F(Pages, SessionOfflineForcesTheOnlineRowsAndStartsAtOnce) {
  sNoxNetwork::get()->shutdownLibrary();  // no network library: offline
  game().setRuleWord(1, 0);
  auto page = open<uIdStartUp04>();
  EXPECT_EQ(page->mCursor, uIdStartUp04::kConfirm);
  toInput(*page);
  EXPECT_EQ(page->mRows[0].value, 1);
  EXPECT_EQ(page->mRows[0].mask, 2u);
  EXPECT_EQ(page->mRows[1].value, 2);
  EXPECT_EQ(page->mRows[1].count, 1);
  // Row 3 is skipped until the game is cleared.
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 2);
  step(*page, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, uIdStartUp04::kConfirm);
  step(*page, kPageDecideBit);
  EXPECT_EQ(lastSe(), 70);
  EXPECT_EQ(game().getRuleWord(0), 1);
  EXPECT_EQ(game().getRuleWord(1), 2);
  EXPECT_EQ(info().getLiveSystemInfo().mLive.mWord2, 2);
  runToDone(*page, 400);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_TRUE(sent(PagePair(3, 99)));
}

TEST_F(Pages, SessionOffersTheOnlineValueOnlyWithTheGoldMembership) {
  online::ScriptedOnline service;
  online::set(&service);
  service.signIn(0, "ann");
  service.mOnlineState[0] = online::kSigninOnline;
  service.mbMultiplayer[0] = true;
  // The library up on a simulated network: online.
  sessiontest::ScriptedSessions sessions;
  ASSERT_TRUE(sessions.start(*sNoxNetwork::get(), mClock));
  sNoxStorage::get()->refreshUsers();
  ASSERT_TRUE(sNoxStorage::get()->setDefaultUser(0));
  // The network system's sign-in object reads the new sign-in.
  NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  ASSERT_NE(mediator, nullptr);
  mediator->setCurrentUserIndex(0);
  mediator->onSigninChanged();
  auto page = open<uIdStartUp04>();
  toInput(*page);
  EXPECT_EQ(page->mRows[0].mask, 3u);
  // Signed in locally the LAN value is all the row offers.
  service.mOnlineState[0] = online::kSigninLocal;
  mediator->onSigninChanged();
  auto local = open<uIdStartUp04>();
  toInput(*local);
  EXPECT_EQ(local->mRows[0].mask, 2u);
  EXPECT_EQ(local->mRows[0].value, 1);
  sessions.stop();
  online::set(nullptr);
}

// Where the online choice is (the session settings and the online menu),
// a lobby that refused the sign-in or does not answer is told in words;
// without a lobby, signed in or still signing in, nothing is.
TEST_F(Pages, TheOnlineChoicesSayWhyTheLobbyOffersNoSession) {
  online::ScriptedOnline service;
  online::set(&service);
  const struct {
    online::Online::LobbyState state;
    s32 message;
  } cases[] = {
      {online::Online::kLobbyNone, 0},      {online::Online::kLobbySignedIn, 0},
      {online::Online::kLobbySigningIn, 0}, {online::Online::kLobbyRefused, 1138},
      {online::Online::kLobbyUnreachable, 1144},
  };
  for (const auto& c : cases) {
    service.mLobbyState = c.state;
    EXPECT_EQ(startUpPage::lobbyNotice(), c.message) << int(c.state);
  }
  online::set(nullptr);
}

TEST_F(Pages, SessionDecideOnARowMovesToConfirmAndCancelGoesBack) {
  sNoxNetwork::get()->shutdownLibrary();  // no network library: offline
  mMain.mSystemFlag = kPageClearedFlag;
  auto page = open<uIdStartUp04>();
  toInput(*page);
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 3);  // cleared: row 3 is reachable
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mRows[3].value, 1);
  EXPECT_EQ(lastSe(), 67);
  step(*page, kPageDecideBit);
  EXPECT_EQ(page->mCursor, uIdStartUp04::kConfirm);
  EXPECT_EQ(lastSe(), 66);
  step(*page, kPageCancelBit);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), -1);
  EXPECT_TRUE(sent(PagePair(3, 27)));
  mMain.mSystemFlag = 0;
}

}  // namespace
