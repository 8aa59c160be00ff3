// The credits roll: the list's layout (anchors, spacing, logo room, the
// notice lines by region), the scroll factor, the ten-minute progress, the
// player's speed, cancel, and the owner-driven ending.
#include <gtest/gtest.h>

#include <memory>

#include "game/interface/screen/uIdCredit00.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using screenTest::kCancel;
using E = uIdCredit00::Entry;
constexpr u32 kText = uIdCredit00::kTextLine;
// Puts a count of lines into the spacing bits of an entry's flag word, so it can be joined to the
// column and offset flags with a bitwise or.
constexpr u32 sp(u32 n) { return n << uIdCredit00::kSpacingShift; }

class Credits : public screenTest::ScreenWorld {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    // The roll loads its layout as it opens.
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  gametest::ModelRoot mRoot;
  std::unique_ptr<uIdCredit00> open(const E* list = nullptr, s32 count = 0, f32 height = 0, s32 notice = -1) {
    // The list goes in before init, and the tests read positions and texts straight after it
    // without a move. With no list given, the roll keeps its own.
    auto roll = std::make_unique<uIdCredit00>();
    if (list) roll->setList(list, count, height, notice);
    roll->init();
    return roll;
  }
  void step(uIdCredit00& roll, u32 trg = 0) {
    input(trg);
    roll.move();
  }
  // Gives the opening routines at most 30 moves to reach the roll. It returns nothing because
  // ASSERT_EQ needs a void function.
  void toRoll(uIdCredit00& roll) {
    for (s32 n = 0; n < 30 && roll.getRoutine() != uIdCredit00::kRoll; ++n) step(roll);
    ASSERT_EQ(roll.getRoutine(), uIdCredit00::kRoll);
  }
};

// Spacing adds up from entry to entry: counts 0, 1, 2 and 3 put the entries 0, 1, 3 and 6 lines
// below 720. A line is 50 * 0.667 = 33.35, so the last stands at 920.1.
TEST_F(Credits, TheListIsLaidOutByColumnOffsetAndSpacing) {
  static const E kList[] = {
      {"abc", kText | uIdCredit00::kColumn0 | uIdCredit00::kNoOffset | sp(0)},
      {"abc", kText | uIdCredit00::kColumn0 | uIdCredit00::kHalfOffset | sp(1)},
      {"abc", kText | uIdCredit00::kColumn1 | sp(2)},
      {"abc", kText | uIdCredit00::kNoOffset | sp(3)},
      {nullptr, uIdCredit00::kEnd},
  };
  auto roll = open(kList, 5, 10000.0f);
  const f32 w = f32(roll->getTableTextWidth(35, uIdBase::kTagTable, "abc")) * 0.667f;
  const f32 line = 50.0f * 0.667f;
  const struct {
    f32 x, y;
  } kWant[] = {{525, 720}, {475 - w / 2, 720 + line}, {655 - w, 720 + 3 * line}, {655, 720 + 6 * line}};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(roll->getEntryX(i), kWant[i].x) << i;
    EXPECT_FLOAT_EQ(roll->mPos[i][1], kWant[i].y) << i;
  }
  // The offset is this factor times the progress, so a height of 10000 scrolls by about 8110 at
  // progress 100.
  EXPECT_NEAR(roll->mScrollFactor, 81.1f, 0.01f);
}

// The last argument of open is the index of the first notice line: with 1, entries 1 and 2 are the
// pair. Entry 2's own count of 1 would put it 33.35 lower, but 66.7 is expected.
TEST_F(Credits, TheNoticeLinesAreBlankedOutsideRegionZero) {
  static const E kList[] = {
      {"Title", kText | sp(0)}, {"Notice one", kText | sp(2)}, {"Notice two", kText | sp(1)}, {nullptr, uIdCredit00::kEnd}};
  mMain.mRegion = 0;
  auto kept = open(kList, 4, 200.0f, 1);
  EXPECT_STREQ(kept->getEntryText(1), "Notice one");
  // The second notice line takes the first one's spacing.
  EXPECT_FLOAT_EQ(kept->mPos[2][1] - kept->mPos[1][1], 2 * 50.0f * 0.667f);
  // The region is set before the second roll opens, as no move follows that could blank the texts
  // later.
  mMain.mRegion = 1;
  auto blank = open(kList, 4, 200.0f, 1);
  EXPECT_STREQ(blank->getEntryText(1), "");
  EXPECT_STREQ(blank->getEntryText(2), "");
}

TEST_F(Credits, TheProgramsListNamesTheProgramFirst) {
  auto roll = open();
  ASSERT_GT(roll->getEntryCount(), 10);
  EXPECT_STREQ(roll->getEntryText(0), "GREYWARD 5 for Linux");
  EXPECT_GT(uIdCredit00::kCreditHeight, 1000.0f);
  EXPECT_TRUE(roll->getEntry(roll->getEntryCount() - 1).flags & uIdCredit00::kEnd);
}

TEST_F(Credits, TheRollEndsAfterTenMinutes) {
  auto roll = open();
  toRoll(*roll);
  // Each move now counts as one second, a sixth of a progress point: 599 moves give 99.83. The
  // tolerance of 0.05 is less than one move's share, so a move too many or too few fails.
  sFps::get()->mDeltaSec = 1.0f;
  for (s32 n = 0; n < 599; ++n) step(*roll);
  EXPECT_EQ(roll->getRoutine(), uIdCredit00::kRoll);
  EXPECT_NEAR(roll->mProgress, 599.0f / 6.0f, 0.05f);
  // The 600th second brings the progress to 100. The check waits one move more, so it does not fix
  // which of the two leaves the roll.
  step(*roll);
  step(*roll);
  EXPECT_NE(roll->getRoutine(), uIdCredit00::kRoll);
  for (s32 n = 0; n < 20; ++n) step(*roll);
  EXPECT_TRUE(roll->mDone);
  EXPECT_FALSE(roll->mIsCancel);
}

TEST_F(Credits, CancelFadesOutAtOnceAndNotesTheSkip) {
  auto roll = open();
  toRoll(*roll);
  step(*roll, kCancel);
  EXPECT_EQ(takeSe(), 78);
  // Both endings set mDone; this flag tells a skip from a roll that ran out.
  EXPECT_TRUE(roll->mIsCancel);
  for (s32 n = 0; n < 12; ++n) step(*roll);
  EXPECT_TRUE(roll->mDone);
}

TEST_F(Credits, HoldingDownAtTheStartKeepsTheProgressAtZero) {
  auto roll = open();
  toRoll(*roll);
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  mpPad->setKeyHeld(40, true);
  for (s32 n = 0; n < 80; ++n) step(*roll);
  // No move runs between letting go of down and pressing up, so the speed is still -0.175 when the
  // direction changes.
  mpPad->setKeyHeld(40, false);
  EXPECT_LT(roll->mProgress, 0.01f);
  EXPECT_FLOAT_EQ(roll->mCtrlSpeed, -0.175f);
  // Up speeds the roll: the speed first drops to 0 on the change of direction.
  mpPad->setKeyHeld(38, true);
  step(*roll);
  EXPECT_FLOAT_EQ(roll->mCtrlSpeed, 0.0f);
  step(*roll);
  EXPECT_FLOAT_EQ(roll->mCtrlSpeed, 0.0025f);
  mpPad->setKeyHeld(38, false);
}

TEST_F(Credits, AnOwnerDrivenEndingNeitherAdvancesNorEnds) {
  auto roll = open();
  toRoll(*roll);
  roll->mIsEnding = true;
  // 150 is past the 100 at which a roll ends by itself, and 30 moves of a second would add 5, so a
  // roll that ignored the flag would fail here.
  roll->mProgress = 150.0f;
  sFps::get()->mDeltaSec = 1.0f;
  for (s32 n = 0; n < 30; ++n) step(*roll, kCancel);
  EXPECT_EQ(roll->getRoutine(), uIdCredit00::kRoll);
  EXPECT_FLOAT_EQ(roll->mProgress, 150.0f);
  EXPECT_FLOAT_EQ(roll->mScrollOffset, roll->mScrollFactor * 150.0f);
}

TEST_F(Credits, OnlyEntriesNearTheScreenAreDrawn) {
  auto roll = open();
  s32 shown[uIdCredit00::kEntryMax];
  // The offset is written directly and no move follows, since a move would work it out again from
  // the progress.
  roll->mScrollOffset = 0;
  ASSERT_GE(roll->cullVisible(shown), 1);
  EXPECT_EQ(shown[0], 0);  // the title at y 720
  roll->mScrollOffset = 1.0e6f;
  EXPECT_EQ(roll->cullVisible(shown), 0);
}

}  // namespace
