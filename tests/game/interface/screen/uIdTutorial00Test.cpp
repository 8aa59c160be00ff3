// The tutorial pages: sets and their global pages, the mouse regions by
// page and the back key's hold, paging with its sounds up to the finish,
// the finish on a change of input device, the sets that finish at once and
// the give-up without the stage's layout.
#include <gtest/gtest.h>

#include <memory>

#include "core/math/ZeRect.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdTutorial00.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

class Tutorial : public screenTest::ScreenWorld {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    setMaps({{uIdTutorial00::kMap, 3}});
    mpPad->mLastInputKind = mpPad->mInputKind = sNoxPad::kInputPad;
    takeSe();
  }
  // A tutorial of `set` for player 0, its layout taken as the stage would
  // hand it (the pages then show).
  uIdTutorial00& showing(u32 set) {
    mpPage = std::make_unique<uIdTutorial00>();
    mpPage->mTutoKind = set;
    mpPage->init();
    mpPage->mRno = uIdTutorial00::kShowing;
    mpPage->mbDrawFlag = 1;
    mpPage->mInputKind = sNoxPad::kInputPad;
    return *mpPage;
  }
  void frame(u32 trg = 0) {
    input(trg);
    mpPage->move();
  }
  std::unique_ptr<uIdTutorial00> mpPage;
};

TEST_F(Tutorial, SetsCountTheirPagesIntoTenGlobalPages) {
  const u32 counts[] = {2, 3, 1, 1, 3, 0, 0};
  const u32 firsts[] = {0, 2, 5, 6, 7};
  for (u32 set = 0; set < 7; ++set) EXPECT_EQ(uIdTutorial00::getPageCount(set), counts[set]) << set;
  for (u32 set = 0; set < 5; ++set) EXPECT_EQ(uIdTutorial00::getFirstPage(set), firsts[set]) << set;
  uIdTutorial00& page = showing(4);
  page.mPage = 7;  // a page past its set never reads past the last global page
  EXPECT_EQ(page.getGlobalPage(), 9u);
}

TEST_F(Tutorial, RegionsByPageAndTheBackKeyHold) {
  struct Case {
    u32 page;
    ZeRect next;
    bool back;
    ZeRect backRect;
  };
  const Case cases[] = {
      {0, {550, 497, 730, 527}, false, {}}, {2, {550, 497, 730, 527}, false, {}},
      {5, {550, 497, 730, 527}, false, {}}, {6, {550, 497, 730, 527}, false, {}},
      {7, {550, 530, 730, 560}, false, {}}, {1, {450, 497, 630, 527}, true, {650, 497, 830, 527}},
      {3, {450, 497, 630, 527}, true, {650, 497, 830, 527}}, {4, {450, 497, 630, 527}, true, {650, 497, 830, 527}},
      {8, {450, 530, 630, 560}, true, {650, 530, 830, 560}}, {9, {450, 530, 630, 560}, true, {650, 530, 830, 560}},
  };
  for (const Case& c : cases) {
    const ZeRect next = uIdTutorial00::getNextRegion(c.page);
    EXPECT_TRUE(next.left == c.next.left && next.top == c.next.top && next.right == c.next.right &&
                next.bottom == c.next.bottom)
        << c.page;
    ZeRect back{};
    EXPECT_EQ(uIdTutorial00::getBackRegion(c.page, &back), c.back) << c.page;
    if (c.back) {
      EXPECT_TRUE(back.left == c.backRect.left && back.top == c.backRect.top && back.right == c.backRect.right &&
                  back.bottom == c.backRect.bottom)
          << c.page;
    }
  }
  // The page's regions go into map 206: a click in set 1's second page's
  // back region pages back.
  uIdTutorial00& page = showing(1);
  frame(screenTest::kDecide);
  ASSERT_EQ(page.mPage, 1u);
  EXPECT_EQ(takeSe(), uIdTutorial00::kSeNext);
  frame();
  const sId::Map* map = mpId->getRuntimeMap(uIdTutorial00::kMap);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->getEntry(1), nullptr);
  EXPECT_EQ(map->getEntry(1)->mRect.left, 650);
  EXPECT_EQ(map->getEntry(1)->mRect.top, 497);
  EXPECT_EQ(map->getEntry(0)->mRect.left, 450);
}

// Decide pages on with sound 17, the last page finishes with 29; cancel on
// the first page does nothing, later it pages back with 18.
TEST_F(Tutorial, DecidePagesOnAndTheLastPageFinishes) {
  uIdTutorial00& page = showing(1);
  frame(screenTest::kCancel);
  EXPECT_EQ(page.mPage, 0u);
  EXPECT_EQ(takeSe(), -1) << "no back from the first page";
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 17);
  frame(screenTest::kCancel);
  EXPECT_EQ(page.mPage, 0u);
  EXPECT_EQ(takeSe(), 18);
  frame(screenTest::kDecide);
  frame(screenTest::kDecide);
  takeSe();
  EXPECT_EQ(page.mPage, 2u);
  EXPECT_FALSE(page.mbEnded);
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 29);
  EXPECT_TRUE(page.mbEnded);
  EXPECT_EQ(page.mRno, uIdTutorial00::kFinished);
  EXPECT_EQ(page.mPage, 2u) << "kept at the last page";
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), -1) << "a finished tutorial reads nothing";
}

TEST_F(Tutorial, AnInputDeviceChangeFinishesAtTheShownPage) {
  uIdTutorial00& page = showing(4);
  frame(screenTest::kDecide);
  takeSe();
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  frame();
  EXPECT_TRUE(page.mbEnded);
  EXPECT_EQ(page.mPage, 1u);
  EXPECT_EQ(takeSe(), 29);
}

TEST_F(Tutorial, NoInputWhileTheGameHoldsThePage) {
  const u32 holds[] = {0x40000000u, 0x20000000u, 0x10000000u, 0x8000000u, 0x800, 0x400, 0x200, 0x1000};
  for (const u32 flag : holds) {
    uIdTutorial00& page = showing(0);
    mMain.setStatusFlag(flag);
    frame(screenTest::kDecide);
    EXPECT_EQ(page.mPage, 0u) << std::hex << flag;
    mMain.clearStatusFlag(flag);
  }
  uIdTutorial00& page = showing(0);
  mMain.setStopFlag(0x8000, cNoxMainState::kStopSys);
  mMain.updateStopAndScriptFlags();
  frame(screenTest::kDecide);
  EXPECT_EQ(page.mPage, 0u) << "the summed stop word's bit 0x8000";
  mMain.clearStopFlag(0x8000, cNoxMainState::kStopSys);
  mMain.updateStopAndScriptFlags();
  frame(screenTest::kDecide);
  EXPECT_EQ(page.mPage, 1u);
}

TEST_F(Tutorial, ASetAboveFourFinishesAtOnceAndNoLayoutGivesUpAfterEightSeconds) {
  for (const u32 set : {5u, 6u, 40u}) {
    uIdTutorial00 page;
    page.mTutoKind = set;
    page.init();
    EXPECT_TRUE(page.mbEnded) << set;
    EXPECT_EQ(page.mRno, uIdTutorial00::kFinished) << set;
  }
  // No stage hands a layout here: frames of one step are a thirtieth.
  uIdTutorial00 page;
  page.mTutoKind = 1;
  page.init();
  EXPECT_EQ(page.mLsIndex, 86u);
  for (s32 i = 0; i < 238; ++i) page.move();
  EXPECT_FALSE(page.mbEnded) << "7.93 s";
  for (s32 i = 0; i < 4; ++i) page.move();
  EXPECT_TRUE(page.mbEnded) << "8.07 s";
}

}  // namespace
