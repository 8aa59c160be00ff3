// The tutorial pages: sets and their global pages, the mouse regions by
// page and the back key's hold, paging with its sounds up to the finish on
// the player slot's own pad, the finish on a change of input device, the
// sets that finish at once and the give-up without the stage's layout, and
// the stage's layout bound with the title band on title pages only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/math/ZeRect.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cArea.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/uIdTutorial00.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/OverlayLayouts.h"

// A host area and a stage area that load at once and run nothing; the test
// hands the stage its tutorial layout as the stage archive's load would.
class tTutoHost : public cArea {
  ZE_DTI_DECLARE(tTutoHost)
public:
  bool load() override { return true; }
};
ZE_DTI_DEFINE(tTutoHost, cArea, 0, 0)

class tTutoStage : public aStageBase {
  ZE_DTI_DECLARE(tTutoStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  ZeDTI* getHostArea() override { return &tTutoHost::DTI; }
  // Takes the caller's reference.
  void handTutoLayout(cResource* layout) {
    mpTutoLayout = layout;
    mbTutoLayout = layout != nullptr;
  }
};
ZE_DTI_DEFINE(tTutoStage, aStageBase, 0, 0)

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
  // A press on pad `pad` alone.
  void pressOn(s32 pad, u32 trg) {
    for (u32& word : mpPad->mTrg) word = 0;
    mpPad->mTrg[pad] = trg;
    mpId->move();
    mpPage->move();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }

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

// The player slot's own pad pages, in local play; online co-op and a
// computer slot read the main pad; a local slot without a pad reads none.
TEST_F(Tutorial, PagesOnThePlayerSlotsOwnPad) {
  struct Case {
    const char* what;
    u32 slot;
    s32 padNo;  // the slot's pad in local play
    bool online, computer;
    s32 pressed;  // the pad decide is pressed on (the main pad is 1 here)
    u32 page;
  };
  const Case cases[] = {
      {"slot 1 on pad 0, pressed on 0", 1, 0, false, false, 0, 1},
      {"slot 1 on pad 0, pressed on 1", 1, 0, false, false, 1, 0},
      {"slot 0 on pad 1, pressed on 1", 0, 1, false, false, 1, 1},
      {"slot 0 on pad 1, pressed on 0", 0, 1, false, false, 0, 0},
      {"slot 2 on pad 0, pressed on 0", 2, 0, false, false, 0, 1},
      {"slot 2 on pad 0, pressed on 1", 2, 0, false, false, 1, 0},
      {"slot 1 without a pad", 1, -1, false, false, 1, 0},
      {"online co-op: the main pad", 1, 0, true, false, 1, 1},
      {"a computer slot: the main pad", 1, 0, false, true, 1, 1},
  };
  mpPad->mActivePad = 1;
  for (const Case& c : cases) {
    game().mPadNo[c.slot] = c.padNo;
    game().mOnlineSession = c.online;
    game().mActiveMask = 0xF;
    game().setControlKind(s32(c.slot), c.computer ? cGameSys::kControlComputer : cGameSys::kControlLocal);
    uIdTutorial00& page = showing(0);
    page.mViewKey = c.slot;
    pressOn(c.pressed, screenTest::kDecide);
    EXPECT_EQ(page.mPage, c.page) << c.what;
    game().mPadNo[c.slot] = c.slot == 0 ? 0 : -1;
    game().mOnlineSession = 0;
    game().setControlKind(s32(c.slot), cGameSys::kControlLocal);
  }
  mpPad->mActivePad = 0;
}

// Pages with a back region hold the keyboard back key (bit 0x10 of the
// player's second status word); pages 0, 2 and 7 free it, pages 5 and 6
// leave it as it was, and the finish frees it.
TEST_F(Tutorial, TheBackKeyHoldFollowsThePagesBackRegion) {
  gametest::ModelRoot root;  // the player's model asks for the null-white texture
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  struct Case {
    u32 set, page;  // global page
    bool before, after;
  };
  const Case cases[] = {
      {0, 0, true, false}, {0, 1, false, true}, {1, 2, true, false}, {1, 3, false, true}, {1, 4, false, true},
      {2, 5, true, true},  {3, 6, false, false}, {4, 7, true, false}, {4, 8, false, true}, {4, 9, false, true},
  };
  const u32 bit = uIdTutorial00::kStatus2BackKey;
  for (const Case& c : cases) {
    if (c.page == uIdTutorial00::getFirstPage(c.set)) showing(c.set);
    ASSERT_EQ(mpPage->getGlobalPage(), c.page);
    player->mStatus2 = c.before ? bit : 0;
    frame();
    EXPECT_EQ((player->mStatus2 & bit) != 0, c.after) << "page " << c.page;
    // On to the next page, or the finish after the set's last.
    player->mStatus2 |= bit;
    frame(screenTest::kDecide);
    if (mpPage->mbEnded) {
      EXPECT_FALSE(player->mStatus2 & bit) << "the finish after page " << c.page;
    }
  }
}

TEST_F(Tutorial, TheRoutineIsAWritablePropertyOfItsGroup) {
  uIdTutorial00 page;
  ZePropertyList list;
  page.registerProperties(&list);
  const ZeProperty* rno = list.findByName("mRno");
  ASSERT_NE(rno, nullptr);
  EXPECT_EQ(rno->mpValue, &page.mRno);
  EXPECT_EQ(rno->mType, ZeProperty::kU32);
  EXPECT_FALSE(rno->mAttribute & ZeProperty::kAttrReadOnly);
}

// Over the stage's written tutorial layout: player 1's slot 87, its views'
// mask, the slot's animation paused and stopped, the root at priority 192
// and the input kind taken at the bind; the title band shows on the set's
// first page alone, the plate and rule on every page.
TEST_F(Tutorial, BindsTheStagesLayoutAndShowsTheTitleBandOnTheTitlePageOnly) {
  gametest::ModelRoot root;
  const std::filesystem::path nativePc = std::filesystem::path(root.string()) / "nativePC";
  std::filesystem::create_directories(nativePc / "stage" / "s100" / "tuto");
  std::filesystem::create_directories(nativePc / "system" / "texture");
  ASSERT_TRUE(writeFormatFile((nativePc / "stage" / "s100" / "tuto" / "s100_tuto.lsp").string().c_str(),
                              layoutWriter::build(overlayLayouts::tutorial())));
  ASSERT_TRUE(writeFormatFile((nativePc / "system" / "texture" / "NullWhite.tex").string().c_str(),
                              texWriter::white()));
  sResource::get()->setRootDirectory(root.string().c_str());
  cResource* layout = sResource::get()->getPresentResource(&rLayoutSpr::DTI, "stage\\s100\\tuto\\s100_tuto");
  ASSERT_NE(layout, nullptr);
  sNoxArea::get()->requestArea("tTutoStage");
  sNoxArea::get()->move();
  auto* stage = static_cast<tTutoStage*>(sNoxArea::get()->getStageArea());
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->isKindOf(&tTutoStage::DTI));
  game().mActiveMask = 3;
  game().setControlKind(1, cGameSys::kControlLocal);
  game().mPadNo[1] = 1;
  mpPad->mLastInputKind = mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;

  mpPage = std::make_unique<uIdTutorial00>();
  mpPage->mTutoKind = 1;
  mpPage->mViewKey = 1;
  mpPage->mViewMask = 0x2;
  mpPage->init();
  frame();
  EXPECT_EQ(mpPage->mRno, uIdTutorial00::kWaitLayout) << "no layout yet";
  stage->handTutoLayout(layout);
  frame();
  ASSERT_EQ(mpPage->mRno, uIdTutorial00::kShowing);
  EXPECT_EQ(mpPage->mLayoutSlot, 87u);
  EXPECT_EQ(mpPage->mInputKind, sNoxPad::kInputKeyboardMouse);
  EXPECT_TRUE(mpPage->mbNeedKeyboard);
  sLayoutSpr* layouts = sLayoutSpr::get();
  EXPECT_EQ(layouts->getSlotViewportMask(87), 0x2);
  const uLayoutSpr* unit = layouts->getSlotUnit(87);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->mPause);
  EXPECT_TRUE(unit->mStop);
  ASSERT_NE(mpPage->findNode("SysRoot"), nullptr);
  EXPECT_EQ(mpPage->findNode("SysRoot")->mPri, 192u);

  const cSprite* band = mpPage->findNode("title_base_00");
  const cSprite* plate = mpPage->findNode("title_base_01");
  const cSprite* rule = mpPage->findNode("title_base_02");
  ASSERT_TRUE(band && plate && rule);
  for (u32 shown = 0; shown < 3; ++shown) {
    SCOPED_TRACE(shown);
    ASSERT_EQ(mpPage->mPage, shown);
    EXPECT_EQ(bool(band->mIsDisp), shown == 0);
    EXPECT_TRUE(plate->mIsDisp);
    EXPECT_TRUE(rule->mIsDisp);
    pressOn(1, screenTest::kDecide);
    takeSe();
  }
  EXPECT_TRUE(mpPage->mbEnded);
  mpPage->releaseLayout();
  mpPage.reset();
  sNoxArea::get()->endAll();
}

}  // namespace
