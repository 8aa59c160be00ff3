// The bonus hub and the library: the hub's kept cursor and its choice, the
// library's page runs, locked documents, the list's scrolling and the
// reading that stops at the ends and closes on the last page's next click.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdViewer00.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using screenTest::kCancel;
using screenTest::kDecide;

// Each test gets its own root, map list, cleared progress and game system, so a kept cursor or an
// unlock bit can't carry over from the test before.
class Bonus : public screenTest::ScreenWorld, public messageTest::Fixture {
protected:
  gametest::ModelRoot mRoot;
  cGameSys mGame;
  cGameSys* mpSavedGame = nullptr;
  void SetUp() override {
    ScreenWorld::SetUp();
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    setMaps({{0, 1}, {9, 4}, {120, 8}, {121, 2}, {122, 4}});
    sInfoMan::get()->getLiveSystemInfo().resetProgress();
    mpSavedGame = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGame;
  }
  // mGame dies with the fixture, so the saved pointer goes back first; otherwise the environment
  // would point at a destroyed object.
  void TearDown() override { sInfoMan::env().mpGameSys = mpSavedGame; }
  cSystemInfo::Live& live() { return sInfoMan::get()->getLiveSystemInfo().mLive; }
  template <class Screen>
  void step(Screen& s, u32 trg = 0, u32 rep = 0) {
    // Repeat words are cleared on all pads before the active one is set, so a direction lasts one
    // step and a plain step(s) presses nothing.
    input(trg);
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[mpPad->getActivePad()] = rep;
    s.move();
  }
  template <class Screen>
  void stepTo(Screen& s, u8 routine) {
    // A screen that never gets there fails after 40 frames instead of hanging. The assertion
    // leaves just this helper, so the calling test still runs on.
    for (s32 n = 0; n < 40 && s.getRoutine() != routine; ++n) step(s);
    ASSERT_EQ(s.getRoutine(), routine);
  }
  std::unique_ptr<uIdViewer01> library() {
    auto screen = std::make_unique<uIdViewer01>();
    screen->init();
    stepTo(*screen, uIdViewer01::kList);
    // One idle frame in the list, then its sounds are dropped, so the next takeSe() answers for
    // the test's own input.
    step(*screen);
    takeSe();
    return screen;
  }
  void openDemoDocuments() { ASSERT_TRUE(open(5, msgWriter::demoTable(5))); }
};

TEST_F(Bonus, TheHubKeepsItsCursorAndLeavesTheChoice) {
  // The hub opens on the kept word: 2 gives cursor 2, one step up gives 1, and the decide writes 1
  // back and reports it as the result.
  mGame.mViewerWord[0] = 2;
  uIdViewer00 hub;
  hub.init();
  stepTo(hub, uIdMenu::kRoutineInput);
  EXPECT_EQ(hub.mCursor, 2);
  step(hub, 0, uIdBase::kUp);
  takeSe();
  step(hub, kDecide);
  EXPECT_EQ(takeSe(), 76);
  EXPECT_EQ(mGame.mViewerWord[0], 1);
  stepTo(hub, uIdMenu::kRoutineDone);
  step(hub);
  EXPECT_EQ(hub.getResult(), 1);
  EXPECT_EQ(hub.mDecided, 0);

  // The second hub shares mGame with the first, so it starts from the word the first one wrote.
  // Its cancel returns -1 and must leave that word at 1.
  uIdViewer00 cancelled;
  cancelled.init();
  stepTo(cancelled, uIdMenu::kRoutineInput);
  EXPECT_EQ(cancelled.mCursor, 1) << "back at the entry last chosen";
  step(cancelled, kCancel);
  EXPECT_EQ(takeSe(), 78);
  stepTo(cancelled, uIdMenu::kRoutineDone);
  step(cancelled);
  EXPECT_EQ(cancelled.getResult(), -1);
  EXPECT_EQ(mGame.mViewerWord[0], 1);
}

TEST_F(Bonus, PageRunsStopAtTheFirstMissingMessageAndTheLimit) {
  // Document 0: 6, 7 then a gap; document 1 runs into document 2's start;
  // document 3 has no first message.
  std::vector<std::vector<u32>> messages(300, {msgWriter::glyph(282)});
  // The table starts as 300 copies of the lone glyph 282, which the page count takes as a missing
  // message. The numbers listed here get glyph 2 and count as pages.
  for (s32 n : {6, 7, 9, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
                73, 74, 75, 76, 77, 78, 79, 80, 81})
    messages[size_t(n)] = {msgWriter::glyph(2)};
  ASSERT_TRUE(open(5, messageTest::tableOf(messages, 300)));
  uIdViewer01 screen;
  screen.countPages();
  EXPECT_EQ(screen.mFirstPage[0], 6);
  EXPECT_EQ(screen.mPageCount[0], 2);
  // Messages 50 to 81 all exist, 32 in a row, but 81 begins document 2, so document 1 may count
  // just 31.
  EXPECT_EQ(screen.mPageCount[1], 31) << "50 to 80: the limit stops it";
  EXPECT_EQ(screen.mPageCount[2], 1);
  EXPECT_EQ(screen.mPageCount[3], 0);
}

TEST_F(Bonus, LockedDocumentsAreRefused) {
  openDemoDocuments();
  // One bit stands for one document, counted from bit 0: 0x4 is bit 2, and the 0xFFF used further
  // down opens documents 0 to 11.
  live().mInitWord[2] = 0x4;  // document 2 only
  auto screen = library();
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(screen->getRoutine(), uIdViewer01::kList);
  // Two steps down go from locked document 0 to document 2. Their move sounds are dropped so that
  // the 69 below belongs to the decide.
  step(*screen, 0, uIdBase::kDown);
  step(*screen, 0, uIdBase::kDown);
  takeSe();
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 69);
  stepTo(*screen, uIdViewer01::kReading);
  EXPECT_EQ(screen->mMode, uIdViewer01::kModeReading);
  EXPECT_EQ(screen->mDocument, 2);
  EXPECT_EQ(screen->mPage, 0);
}

TEST_F(Bonus, TheListScrollsOnlyWhileDocumentsFollow) {
  openDemoDocuments();
  auto screen = library();
  // Twenty steps are more than the list can take. It ends with cursor 6 on first row 5, and 5 + 6
  // = 11 is the last document, so a further step changes nothing and makes no sound.
  for (s32 n = 0; n < 20; ++n) step(*screen, 0, uIdBase::kDown);
  EXPECT_EQ(screen->mCursor, 6);
  EXPECT_EQ(screen->mFirstRow, 5) << "the last seven documents";
  takeSe();
  step(*screen, 0, uIdBase::kDown);
  EXPECT_EQ(takeSe(), -1);
  // Going up, the cursor crosses the window before the list scrolls: six steps take it from 6 to 0
  // with first row still 5, and the seventh moves the first row to 4.
  for (s32 n = 0; n < 6; ++n) step(*screen, 0, uIdBase::kUp);
  EXPECT_EQ(screen->mCursor, 0);
  EXPECT_EQ(screen->mFirstRow, 5);
  step(*screen, 0, uIdBase::kUp);
  EXPECT_EQ(screen->mFirstRow, 4);
}

TEST_F(Bonus, ReadingStopsAtTheEndsAndTheLastNextClickCloses) {
  openDemoDocuments();
  live().mInitWord[2] = 0xFFF;
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  auto screen = library();
  step(*screen, kDecide);
  stepTo(*screen, uIdViewer01::kReading);
  ASSERT_EQ(screen->mPageCount[0], 2);
  step(*screen);
  takeSe();
  // The page and its counter lie in front of the layout's nodes.
  mSystem.beginFrame();
  screen->draw(nullptr);
  const cSprite* root = screen->findNode("SysRoot");
  ASSERT_NE(root, nullptr);
  // An empty command list would let the loop below pass without checking a single layer.
  ASSERT_GT(mSystem.getCommandCount(0), 0u);
  for (u32 i = 0; i < mSystem.getCommandCount(0); ++i)
    EXPECT_LT(mSystem.getCommands(0)[i].layer + 1, s32(root->mWPri)) << i;
  step(*screen, 0, uIdBase::kLeft);
  EXPECT_EQ(takeSe(), -1) << "nothing before the first page";
  step(*screen, 0, uIdBase::kRight);
  EXPECT_EQ(screen->mPage, 1);
  EXPECT_EQ(takeSe(), 66);
  step(*screen, 0, uIdBase::kRight);
  EXPECT_EQ(screen->mPage, 1);
  EXPECT_EQ(screen->getRoutine(), uIdViewer01::kReading) << "the arrow key stays on the last page";
  // step() passes no pointer, so the click on entry 1 goes through input() and move() directly.
  // Unlike the right arrow just before it, this click closes the last page.
  input(0, screenTest::entryPoint(1), 1);
  screen->move();
  EXPECT_EQ(screen->mMode, uIdViewer01::kModeList);
  EXPECT_EQ(takeSe(), 64);
  EXPECT_EQ(screen->getRoutine(), uIdViewer01::kList);
}

TEST_F(Bonus, ADocumentWithoutPagesOpensOnPageZero) {
  std::vector<std::vector<u32>> messages(300, {msgWriter::glyph(282)});
  ASSERT_TRUE(open(5, messageTest::tableOf(messages, 300)));
  live().mInitWord[2] = 0x1;
  auto screen = library();
  step(*screen, kDecide);
  stepTo(*screen, uIdViewer01::kReading);
  EXPECT_EQ(screen->mPageCount[0], 0);
  // With a page count of 0 the last page is held at 0 instead of -1, so the right arrow has
  // nowhere to go and mPage stays in range.
  EXPECT_EQ(screen->lastPage(), 0);
  step(*screen, 0, uIdBase::kRight);
  EXPECT_EQ(screen->mPage, 0);
  // Two cancels are needed: the first goes from reading back to the list, the second ends the
  // library with result -1.
  step(*screen, kCancel);
  EXPECT_EQ(screen->mMode, uIdViewer01::kModeList);
  step(*screen, kCancel);
  stepTo(*screen, uIdViewer01::kEnded);
  step(*screen);
  EXPECT_EQ(screen->getResult(), -1);
}

}  // namespace
