// The start-up pages' routine scheme: nine base frames of fade-in, the input
// of routine 2 (decide, cancel, refusal, cursor by pad and mouse), the 0.25 s
// exit with the camera pair, the fade-out and the done byte.
#include <gtest/gtest.h>

#include <memory>

#include "game/interface/hud/uIdMenu.h"
#include "game/interface/screen/uIdScreens.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

using screenTest::entryPoint;

constexpr s32 kMap = 3;
constexpr s32 kEntries = 4;

// A page of four entries on map 3 (back button fifth); entry 2 is disabled.
class TestPage : public uIdMenu {
public:
  void move() override {
    if (stepStartUpRoutine()) return;
    switch (readStartUpInput(kMap, kEntries)) {
      case kInputDecide:
        if (mCursor == 2) {
          playSe71();
          return;
        }
        mWord = mCursor;  // the choice
        setExitPair(1, 4 + mCursor);
        takeStartUpDecide();
        return;
      case kInputCancel:
        setExitPair(1, 0);
        takeStartUpCancel();
        return;
      default:
        return;
    }
  }
};

class StartUpRoutine : public screenTest::ScreenWorld {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    setMaps({{kMap, kEntries + 1}});
    mpTop.reset(static_cast<uIdTopMenu00*>(uIdScreens::create(uIdTopMenu00::DTI)));
    mPage.mOwner = mpTop.get();
  }
  // Frames until the routine byte reaches `routine` (at most `limit`).
  s32 runTo(u8 routine, s32 limit = 60) {
    for (s32 frame = 1; frame <= limit; ++frame) {
      input(0);
      mPage.move();
      if (mPage.getRoutine() == routine) return frame;
    }
    return -1;
  }
  void step(u32 trg, screenTest::Point at = screenTest::outside(), u32 mouse = 0) {
    input(trg, at, mouse);
    mPage.move();
  }

  std::unique_ptr<uIdTopMenu00> mpTop;
  TestPage mPage;
};

TEST_F(StartUpRoutine, FadesInOverNineBaseFramesThenTakesInput) {
  EXPECT_EQ(runTo(uIdMenu::kRoutineFadeIn), 1);
  EXPECT_EQ(runTo(uIdMenu::kRoutineInput), 9);
  EXPECT_TRUE(mPage.isFadeFull(0));
  EXPECT_EQ(mpId->getSlotMap(0), 0) << "the map is set by the input routine";
  step(0);
  EXPECT_EQ(mpId->getSlotMap(0), kMap);
}

TEST_F(StartUpRoutine, DecideWaitsAQuarterSecondSendsThePairThenFadesOutToDone) {
  runTo(uIdMenu::kRoutineInput);
  takeSe();
  step(uIdBase::kDown);
  EXPECT_EQ(mPage.mCursor, 1);
  EXPECT_EQ(takeSe(), 66);
  step(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 76);
  EXPECT_EQ(mPage.mDecided, 1);
  EXPECT_EQ(mPage.getRoutine(), uIdMenu::kRoutineExit);
  // 0.25 s at 30 frames a second: the eighth frame passes it.
  EXPECT_EQ(runTo(uIdMenu::kRoutineFadeFull), 8);
  EXPECT_EQ(mpTop->mCameraMotion, 8);  // the pair (1, 5)
  EXPECT_EQ(mpTop->mCameraRequest, 1);
  EXPECT_EQ(mPage.mDecided, 0);
  EXPECT_EQ(runTo(uIdMenu::kRoutineDone), 10);
  EXPECT_EQ(mPage.mDone, 0);
  step(0);
  EXPECT_EQ(mPage.mDone, 1);
  EXPECT_EQ(mPage.getResult(), 1);
  EXPECT_EQ(mPage.mWord, 1);
}

TEST_F(StartUpRoutine, CancelLeavesAtOnceAndReportsCancelEvenWithAChoiceWritten) {
  runTo(uIdMenu::kRoutineInput);
  takeSe();
  mPage.mWord = 3;  // a choice written before
  step(screenTest::kCancel);
  EXPECT_EQ(takeSe(), 78);
  EXPECT_EQ(runTo(uIdMenu::kRoutineFadeFull), 1);
  EXPECT_EQ(mpTop->mCameraMotion, 7);  // the pair (1, 0)
  runTo(uIdMenu::kRoutineDone);
  step(0);
  EXPECT_EQ(mPage.getResult(), -1);
}

TEST_F(StartUpRoutine, MouseBackButtonCancelsAndAClickDecidesOnce) {
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  runTo(uIdMenu::kRoutineInput);
  step(0);  // the map is in the slot from the next frame on
  step(0, entryPoint(kEntries), 1);
  EXPECT_EQ(mPage.mCancel, 1);

  TestPage second;
  second.mOwner = mpTop.get();
  for (s32 i = 0; i < 10; ++i) {
    input(0);
    second.move();
  }
  ASSERT_EQ(second.getRoutine(), uIdMenu::kRoutineInput);
  input(0);
  second.move();
  takeSe();
  input(0, entryPoint(3), 0);
  second.move();
  EXPECT_EQ(second.mCursor, 3) << "the mouse over an entry moves the cursor";
  EXPECT_EQ(takeSe(), 66);
  input(0, entryPoint(3), 1);
  second.move();
  EXPECT_EQ(second.mDecided, 1);
  EXPECT_EQ(takeSe(), 76);
  // The slots are locked: the next click hits nothing.
  input(0, entryPoint(1), 0);
  input(0, entryPoint(1), 1);
  EXPECT_FALSE(mpId->isIdHitInRange(0, kEntries - 1, sId::kHitPressed, 0));
}

TEST_F(StartUpRoutine, DisabledEntryIsRefusedAndTheCursorWrapsOnPresses) {
  runTo(uIdMenu::kRoutineInput);
  takeSe();
  step(uIdBase::kUp);
  EXPECT_EQ(mPage.mCursor, 3) << "a fresh press wraps";
  step(uIdBase::kUp);
  EXPECT_EQ(mPage.mCursor, 2);
  takeSe();
  step(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(mPage.getRoutine(), uIdMenu::kRoutineInput);
  EXPECT_EQ(mPage.mDecided, 0);
}

}  // namespace
