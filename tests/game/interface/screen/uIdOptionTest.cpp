// The options screens over a main system: the top menu's cursor, decide,
// refusal, cancel, restore question and benchmark panel; the pages' values,
// defaults, drags and in-game writes; the keyboard page's capture and
// conflicts; the display page's apply, question and revert.
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdOption.h"
#include "game/interface/screen/uIdScreens.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using screenTest::kCancel;
// Not the pad's 0x1000, which is also the benchmark panel's bit.
constexpr u32 kOptionsDecide = 0x4000;

// Tests drive a screen frame by frame: open() builds and initialises it, step() feeds one frame of
// pad input, toRoutine() idles until the screen's state machine reaches a given number, and
// takeSe() reads back the sound. Routine 2 is where the menu and most pages take input; the
// display page does so in 3.
class Options : public screenTest::ScreenWorld {
protected:
  gametest::ModelRoot mRoot;
  void SetUp() override {
    ScreenWorld::SetUp();
    // The screens load their layouts as they open.
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpPad->mDecideButton = kOptionsDecide;
    // APageThatCannotBeMadeCountsAsClosed marks a page refused and does not undo it itself, so the
    // screen registry is reset here and again in TearDown.
    uIdScreens::reset();
    // Tests count from the default values. Brightness, for example, starts at 20, so one step
    // right must read 21.
    info().getLiveSystemInfo().resetSettings(true);
    setMaps({{140, 9}, {141, 6}, {142, 3}, {143, 10}, {144, 2}, {145, 4}, {146, 2}, {147, 4}, {148, 4},
             {149, 3}, {150, 3}, {152, 2}, {160, 8}, {215, 2}, {214, 2}, {228, 3}});
  }
  void TearDown() override { uIdScreens::reset(); }
  sInfoMan& info() { return *sInfoMan::get(); }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }

  template <class Screen>
  std::unique_ptr<Screen> open(bool inGame = false) {
    // init() runs before mInGame is written, so it sees the constructor's value and the flag takes
    // effect from the first step. The caller owns the screen, and its destruction at the end of a
    // scope matters to the display page's test.
    auto screen = std::make_unique<Screen>();
    screen->init();
    screen->mInGame = inGame ? 1 : 0;
    return screen;
  }
  // One frame: pad trigger and repeat words, the id system, the screen and
  // the unit lines (where a top menu's page moves).
  void step(uIdOption& s, u32 trg = 0, u32 rep = 0) {
    input(trg);
    // The repeat words keep their values between frames, so every pad is cleared before the active
    // one gets this frame's word.
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[mpPad->getActivePad()] = rep;
    s.move();
    sUnit::get()->move();
  }
  // Steps without input, for 60 frames (two seconds at 30 a second) unless told otherwise, and
  // takes no step if the routine is already reached. The ASSERT leaves this helper alone, so after
  // a failure the calling test still runs on.
  void toRoutine(uIdOption& s, u8 routine, s32 limit = 60) {
    for (s32 n = 0; n < limit && s.getRoutine() != routine; ++n) step(s);
    ASSERT_EQ(s.getRoutine(), routine);
  }
  // Idles until the screen reports itself done and returns the frames used. Reaching the limit is
  // not a failure here, so the caller has to check mDone.
  s32 run(uIdOption& s, s32 limit = 200) {
    s32 n = 0;
    while (!s.mDone && n < limit) {
      step(s);
      ++n;
    }
    return n;
  }
};

// ---- Top menu

TEST_F(Options, TopMenuWrapsOnATriggerAndStopsOnARepeat) {
  auto top = open<uIdOption00>();
  toRoutine(*top, 2);
  // Item 6 is the last of seven. A held direction arrives as a repeat alone and stops there; a
  // fresh press sets trigger and repeat together and wraps to 0.
  top->mCursor = 6;
  step(*top, 0, uIdBase::kDown);
  EXPECT_EQ(top->mCursor, 6);
  step(*top, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(top->mCursor, 0);
  EXPECT_EQ(takeSe(), 66);
}

TEST_F(Options, TopMenuRunsThePageOfTheDecidedItemAndComesBack) {
  // Menu order is not class number order: item 1 opens uIdOption05 and item 4 opens uIdOption02.
  // Item 6 is absent because it asks the restore question instead of opening a page.
  const struct {
    s32 item;
    const char* page;
  } kCases[] = {{0, "uIdOption01"}, {1, "uIdOption05"}, {2, "uIdOption04"},
                {3, "uIdOption03"}, {4, "uIdOption02"}, {5, "uIdOption06"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.page);
    auto top = open<uIdOption00>();
    toRoutine(*top, 2);
    top->mCursor = c.item;
    step(*top, kOptionsDecide);
    EXPECT_EQ(takeSe(), 76);
    toRoutine(*top, 6);
    step(*top);
    uIdOption* page = top->getPage();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->getDTI()->getName(), c.page);
    EXPECT_EQ(page->getDTI()->getParent(), &uIdOption::DTI);
    // Stands in for the page closing itself. The menu drops the page on its way back to routine 0,
    // so the page pointer must not be used after this.
    page->mDone = 1;
    toRoutine(*top, 0);
    EXPECT_EQ(top->getPage(), nullptr);
  }
}

TEST_F(Options, APageThatCannotBeMadeCountsAsClosed) {
  uIdScreens::setRefused("uIdOption03", true);
  auto top = open<uIdOption00>();
  toRoutine(*top, 2);
  top->mCursor = 3;
  step(*top, kOptionsDecide);
  toRoutine(*top, 0);
  // Falling back to routine 0 is what a normal page close does too; the menu itself has to stay
  // open.
  EXPECT_FALSE(top->mDone);
}

TEST_F(Options, InANetworkGameTheDisplayItemIsRefused) {
  game().mNetworkWord = 1;
  auto top = open<uIdOption00>(true);
  toRoutine(*top, 2);
  top->mCursor = 5;
  step(*top, kOptionsDecide);
  EXPECT_EQ(takeSe(), 65);
  EXPECT_EQ(top->getRoutine(), 2);
  // The neighbouring item is still accepted in the same state, so the refusal belongs to the
  // display item and not to the whole menu.
  top->mCursor = 4;
  step(*top, kOptionsDecide);
  EXPECT_EQ(takeSe(), 69);
  game().mNetworkWord = 0;
}

TEST_F(Options, CancelClosesWithTheDressingsSound) {
  for (bool inGame : {false, true}) {
    auto top = open<uIdOption00>(inGame);
    toRoutine(*top, 2);
    step(*top, kCancel);
    EXPECT_EQ(takeSe(), inGame ? 64 : 78);
    run(*top);
    EXPECT_TRUE(top->mDone);
    // A plain close gives -1; a choice made in the benchmark panel gives -2.
    EXPECT_EQ(top->getResult(true), -1);
  }
}

TEST_F(Options, InGameTheSystemFlagsHideTheMenuAndHoldIt) {
  auto top = open<uIdOption00>(true);
  mMain.mSystemFlag = 0x400;
  // Decide is pressed on each of the 20 frames to show that input cannot push the menu out of
  // routine 0 while the flag is set. Once it is cleared the menu opens as usual.
  for (s32 n = 0; n < 20; ++n) step(*top, kOptionsDecide);
  EXPECT_EQ(top->getRoutine(), 0);
  mMain.mSystemFlag = 0;
  toRoutine(*top, 2);
}

TEST_F(Options, TheRestoreQuestionPutsTheSettingsBack) {
  for (bool yes : {true, false}) {
    // 33 differs from the default of 20, so the two answers can be told apart: yes must leave 20,
    // no must leave 33.
    info().setBrightness(33);
    auto top = open<uIdOption00>();
    toRoutine(*top, 2);
    top->mCursor = 6;
    step(*top, kOptionsDecide);
    EXPECT_EQ(takeSe(), 71);
    toRoutine(*top, 10);
    EXPECT_EQ(top->mMessageBox, uIdOption00::kBoxRestore);
    step(*top, yes ? kOptionsDecide : kCancel);
    EXPECT_EQ(takeSe(), yes ? 54 : 64);
    toRoutine(*top, 2);
    EXPECT_EQ(info().getSettingWord(sInfoMan::kBrightness), yes ? 20 : 33);
  }
}

TEST_F(Options, TheBenchmarkPanelHandsItsChoiceToTheOwner) {
  auto top = open<uIdOption00>();
  toRoutine(*top, 2);
  step(*top, uIdOption::kPanelBit);
  EXPECT_EQ(top->mMessageBox, uIdOption00::kBoxPanel);
  EXPECT_EQ(top->getRoutine(), 99);
  step(*top, uIdBase::kDown);
  EXPECT_EQ(top->mPanelCursor, 1);
  step(*top, kOptionsDecide);
  EXPECT_EQ(takeSe(), 76);
  // The choice reaches the owner one frame after the decide press. The result says only that the
  // panel was used; which entry was chosen stays in mPanelCursor.
  step(*top);
  EXPECT_EQ(top->getResult(true), -2);
  EXPECT_EQ(top->mPanelCursor, 1);
  // In game the panel's key does nothing.
  auto inGame = open<uIdOption00>(true);
  toRoutine(*inGame, 2);
  step(*inGame, uIdOption::kPanelBit);
  EXPECT_EQ(inGame->getRoutine(), 2);
}

// ---- Simple pages

TEST_F(Options, ControllerRestoreWritesItsDefaultsByRegion) {
  for (u32 region : {0u, 1u}) {
    mMain.mRegion = region;
    // Values away from the defaults, so that the restore is visible. Of the settings checked, the
    // control type alone depends on the region: 0 for region 0 and 3 for region 1.
    info().setCtrlOptionA(1);
    info().setCtrlOptionC(4);
    info().setCtrlType(2);
    auto page = open<uIdOption01>();
    toRoutine(*page, 2);
    step(*page, uIdOption::kRestoreBit);
    EXPECT_EQ(takeSe(), 74);
    EXPECT_EQ(info().getSettingWord(sInfoMan::kCtrlOptionA), 0);
    EXPECT_EQ(info().getSettingWord(sInfoMan::kCtrlOptionB), 0);
    EXPECT_EQ(info().getSettingWord(sInfoMan::kCtrlOptionC), 2);
    EXPECT_EQ(info().getSettingWord(sInfoMan::kCtrlType), region ? 3 : 0);
  }
}

TEST_F(Options, InGameTheControllerPageWritesTheSessionSlotFirst) {
  game().setSlotOptionB(0, 0);
  game().setUserIndex(0, 0);
  auto page = open<uIdOption01>(true);
  page->mPlayerNo = 0;
  toRoutine(*page, 2);
  page->mCursor = 1;
  step(*page, 0, uIdBase::kRight);
  // One step right has to show up in both places: the running game's slot and the user's stored
  // setting.
  EXPECT_EQ(game().getSlotOptionB(0), 1);
  EXPECT_EQ(info().getSettingWord(sInfoMan::kCtrlOptionB), 1);
}

TEST_F(Options, ValuesStepWithinTheirRangesWithThePagesSounds) {
  auto bright = open<uIdOption02>();
  toRoutine(*bright, 2);
  step(*bright, 0, uIdBase::kRight);
  EXPECT_EQ(takeSe(), 56);
  EXPECT_EQ(info().getSettingWord(sInfoMan::kBrightness), 21);
  // Thirty more steps from 21 would give 51; the value must stop at the top of its range, 40.
  for (s32 n = 0; n < 30; ++n) step(*bright, 0, uIdBase::kRight);
  EXPECT_EQ(info().getSettingWord(sInfoMan::kBrightness), 40);
  auto sound = open<uIdOption03>();
  toRoutine(*sound, 2);
  // Discards any sound still pending, so that the -1 read after the next step really means that
  // nothing was played.
  takeSe();
  step(*sound, 0, uIdBase::kLeft);
  EXPECT_EQ(takeSe(), -1);  // the first level changes silently
  EXPECT_EQ(info().getSettingWord(sInfoMan::kSoundLevelA), 95);
  step(*sound, uIdBase::kDown, uIdBase::kDown);
  step(*sound, 0, uIdBase::kLeft);
  EXPECT_EQ(takeSe(), 55);
  EXPECT_EQ(info().getSettingWord(sInfoMan::kSoundLevelB), 95);
  auto switches = open<uIdOption04>();
  toRoutine(*switches, 2);
  takeSe();
  step(*switches, 0, uIdBase::kLeft);
  EXPECT_EQ(takeSe(), -1);
  step(*switches, 0, uIdBase::kRight);
  EXPECT_EQ(takeSe(), 67);
  EXPECT_EQ(info().getSettingWord(sInfoMan::kSwitchA), 1);
}

// The layout's frame gives each node the value of its scale track: a sound
// level's point is drawn at the level's share of its bar only when the
// page's scale reaches the track (before, every level showed a full bar).
TEST_F(Options, ASoundLevelsPointIsDrawnAtTheLevelsShareOfItsBar) {
  // The two levels differ in each case, so swapped points would fail. A level of 25 must give a
  // scale of 0.25.
  const struct {
    s32 levelA, levelB;
  } cases[] = {{50, 100}, {0, 25}};
  for (const auto& c : cases) {
    info().setSoundLevelA(c.levelA);
    info().setSoundLevelB(c.levelB);
    auto sound = open<uIdOption03>();
    toRoutine(*sound, 2);
    step(*sound);
    const s32 levels[2] = {c.levelA, c.levelB};
    for (s32 i = 0; i < 2; ++i) {
      const cSprite* point = sound->findNode(i == 0 ? "point01" : "point02");
      ASSERT_NE(point, nullptr);
      // With a single key the track has one value, so evaluating it at time 0 is enough.
      ASSERT_EQ(point->mAnimScale.getKeyNum(), 1u);
      EXPECT_FLOAT_EQ(point->mAnimScale.evaluate(0.0f).x, f32(levels[i]) / 100.0f) << i;
    }
  }
}

TEST_F(Options, AValueOutOfRangeInTheRecordIsClampedBeforeUse) {
  info().setBrightness(90);
  auto bright = open<uIdOption02>();
  // No step has run yet, so the clamping must happen while the page opens: 90 becomes 40 here, and
  // -7 becomes 0 for the sound level below.
  EXPECT_EQ(bright->mValue[0], 40);
  info().setSoundLevelA(-7);
  auto sound = open<uIdOption03>();
  EXPECT_EQ(sound->mValue[0], 0);
}

TEST_F(Options, BarDragsGiveTheirValues) {
  uIdOption02 bright;
  uIdOption03 sound;
  const struct {
    // The raw drag values are clamped to the pages' ranges before comparing. Brightness at 0.97 of
    // 40 is 38.8 and must give 39. The sound bar is not a plain percentage: the middle gives 51,
    // and 0.98 already gives the full 100.
    f32 fraction;
    s32 brightness, level;
  } kCases[] = {{0.0f, 0, 0}, {0.5f, 20, 51}, {0.97f, 39, 99}, {0.98f, 39, 100}, {1.0f, 40, 100}};
  for (const auto& c : kCases) {
    EXPECT_EQ(std::min(std::max(bright.dragValue(0, c.fraction), 0), 40), c.brightness) << c.fraction;
    EXPECT_EQ(std::min(std::max(sound.dragValue(0, c.fraction), 0), 100), c.level) << c.fraction;
  }
  EXPECT_FLOAT_EQ(uIdOption02::brightnessFactor(30), 1.25f);
  EXPECT_EQ(uIdOption02::barPointX(40), 1107);
}

TEST_F(Options, TheControlTypesChartsDiffer) {
  s32 pairs[4][10][2];
  for (s32 t = 0; t < 4; ++t) uIdOption01::chartPairs(t, pairs[t]);
  EXPECT_EQ(pairs[0][3][0], 1390);
  EXPECT_EQ(pairs[1][3][0], 1407);
  EXPECT_EQ(pairs[1][9][0], 1410);
  EXPECT_EQ(pairs[2][1][1], 1412);
  EXPECT_EQ(pairs[2][3][0], 1390);
  EXPECT_EQ(pairs[3][7][1], 1413);
  EXPECT_EQ(pairs[3][5][0], 1409);
}

// ---- Keyboard page

TEST_F(Options, KeyRowsMapToTheirAssignments) {
  // Rows 0 to 4 hold no key. Rows 5 to 18 map to row - 5 (18 gives 13), row 19 breaks the run with
  // assignment 39, and from row 20 the mapping is row - 6 (20 gives 14, 44 gives 38).
  const struct {
    s32 row, assignment;
  } kCases[] = {{0, -1}, {4, -1}, {5, 0}, {18, 13}, {19, 39}, {20, 14}, {44, 38}};
  for (const auto& c : kCases) EXPECT_EQ(uIdOption05::assignmentOfRow(c.row), c.assignment) << c.row;
  EXPECT_EQ(uIdOption05::keyNameMessage(0), -1);
  EXPECT_EQ(uIdOption05::keyNameMessage(101), -1);
  EXPECT_EQ(uIdOption05::keyNameMessage(31), 472);
}

TEST_F(Options, AKeyRowCapturesTheFirstKeyButHome) {
  auto page = open<uIdOption05>();
  toRoutine(*page, 2);
  page->mCursor = 6;  // row 6: assignment 1
  step(*page, kOptionsDecide);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(page->getRoutine(), 10);
  EXPECT_EQ(page->helpMessage(), 2291);
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  mpPad->setKeyPressed(36, true);  // Home
  step(*page);
  EXPECT_EQ(page->getRoutine(), 10);
  // Home is released first so that K is the only key down when the capture looks again.
  mpPad->setKeyPressed(36, false);
  mpPad->setKeyPressed('K', true);
  step(*page);
  mpPad->setKeyPressed('K', false);
  EXPECT_EQ(page->getRoutine(), 2);
  // Assignments hold the game's own key numbers, not the key codes given to the pad. A is 31, so K
  // is 31 + 10 = 41, and 0 means no key.
  EXPECT_EQ(info().getOption(1), 31 + ('K' - 'A'));
  // Backspace clears the assignment.
  step(*page, kOptionsDecide);
  mpPad->setKeyPressed(8, true);
  step(*page);
  mpPad->setKeyPressed(8, false);
  EXPECT_EQ(info().getOption(1), 0);
  // Cancel leaves the capture with nothing taken.
  info().setOption(1, 40);
  // The page works on its own copy of the values, so the record and the row are both set to 40.
  page->mValue[6] = 40;
  step(*page, kOptionsDecide);
  step(*page, kCancel);
  EXPECT_EQ(page->getRoutine(), 2);
  EXPECT_EQ(info().getOption(1), 40);
}

TEST_F(Options, AKeyHeldByTwoRowsMarksBoth) {
  auto page = open<uIdOption05>();
  toRoutine(*page, 2);
  // Gives every key row a different value, so the one conflict is the pair set on the next line.
  for (s32 r = uIdOption05::kFirstKeyRow; r < uIdOption05::kRowNum; ++r) page->mValue[r] = r;
  page->mValue[7] = page->mValue[8] = 60;
  EXPECT_TRUE(page->isConflict(7));
  EXPECT_TRUE(page->isConflict(8));
  page->mCursor = 3;
  // mWork[0] is the scroll offset: the row under the cursor is offset plus cursor, here 5 + 3 = 8.
  page->mWork[0] = 5;  // row 8
  EXPECT_EQ(page->helpMessage(), 2292);
  page->mValue[8] = 51;
  EXPECT_FALSE(page->isConflict(7));
  EXPECT_EQ(page->helpMessage(), 2290);
}

TEST_F(Options, CombinationRowsRefuseAndShowTheirNote) {
  auto page = open<uIdOption05>();
  toRoutine(*page, 2);
  page->mWork[0] = 4;
  page->mCursor = 6;  // row 10
  step(*page, kOptionsDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(page->getRoutine(), 20);
  EXPECT_EQ(page->helpMessage(), 2415);
  for (s32 n = 0; n < 89; ++n) step(*page);  // 2.97 s at 30 frames a second
  EXPECT_EQ(page->getRoutine(), 20);
  // The 90th and 91st frames carry the note past three seconds; the spare frame absorbs rounding
  // in the summed frame times.
  step(*page);
  step(*page);
  EXPECT_EQ(page->getRoutine(), 2);
}

TEST_F(Options, KeyboardRestoreFillsEveryRowFromTheDefaults) {
  // Non-default values, written before the page opens so that it starts from them and the restore
  // has something to change.
  info().setOption(0, 77);
  info().setPcSetting(1, 9);
  auto page = open<uIdOption05>();
  toRoutine(*page, 2);
  step(*page, uIdOption::kRestoreBit);
  EXPECT_EQ(takeSe(), 74);
  EXPECT_EQ(info().getOption(0), cSystemInfo::kDefaultKeys[0]);
  EXPECT_EQ(info().getSettingWord(sInfoMan::kPcSetting1), 4);
}

// ---- Display page

// Two players' display pages (local co-op pause): the switch stays open
// until the last one closes.
TEST_F(Options, TheDisplayPageClearsTheSwitchBlockWhileItExists) {
  sRender* render = sRender::get();
  ASSERT_NE(render, nullptr);
  EXPECT_TRUE(render->isDisplaySwitchBlocked());
  {
    auto page = open<uIdOption06>();
    EXPECT_FALSE(render->isDisplaySwitchBlocked());
    {
      // Closing this second page must not block the switch again. A plain on/off flag would fail
      // here; the block has to depend on whether any page is still open.
      auto second = open<uIdOption06>();
      EXPECT_FALSE(render->isDisplaySwitchBlocked());
    }
    EXPECT_FALSE(render->isDisplaySwitchBlocked()) << "the first page is still open";
  }
  EXPECT_TRUE(render->isDisplaySwitchBlocked());
}

TEST_F(Options, DecideWithoutAChangeAsksNothing) {
  auto page = open<uIdOption06>();
  toRoutine(*page, 3);
  step(*page, kOptionsDecide);
  EXPECT_EQ(takeSe(), 69);
  toRoutine(*page, 3);
  EXPECT_EQ(page->mBoxState, 0);
  EXPECT_FALSE(mMain.mbApplyOptions);
}

TEST_F(Options, AnUnansweredQuestionRevertsAfterItsCountdown) {
  auto page = open<uIdOption06>();
  toRoutine(*page, 3);
  page->mCursor = 4;  // frame rate
  const s32 before = page->mValue[4];
  page->mValue[4] = before == 0 ? 1 : 0;
  // Marks the new rate as allowed, so the test does not depend on which rates the machine's
  // display offers.
  page->mAllowed[4].set(page->mValue[4], true);
  step(*page, kOptionsDecide);
  for (s32 n = 0; n < 20 && page->getRoutine() != uIdOption06::kQuestion; ++n) {
    step(*page);
    // Clearing the request after each step also means that the one found at the end of the test
    // can come only from the revert.
    mMain.mbApplyOptions = false;  // the main system's apply is not run here
  }
  ASSERT_EQ(page->getRoutine(), uIdOption06::kQuestion);
  EXPECT_EQ(page->mBoxState, 1);
  EXPECT_FLOAT_EQ(page->mCountdown, 15.5f);
  s32 frames = 0;
  while (page->getRoutine() == uIdOption06::kQuestion && frames < 1000) {
    step(*page);
    ++frames;
  }
  // 15.5 x 30 is 465 frames, plus one for the frame on which the expiry is noticed.
  EXPECT_NEAR(frames, 466, 2);  // 15.5 s at 30 frames a second
  EXPECT_EQ(page->mValue[4], page->mSaved[4]);
  EXPECT_TRUE(mMain.mbApplyOptions);
}

}  // namespace
