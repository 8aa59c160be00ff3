// The screen table: every screen the title flow and the start-up menus make
// is found by its class name as a screen, a refused class gives none, and a
// script runs from the screen's own move.
#include <gtest/gtest.h>

#include <memory>

#include "game/interface/uIdScreens.h"

namespace {

// Each name goes through lookup, creation, an idle result and a refusal, and the name is streamed
// into most checks so that a failure tells which screen broke.
TEST(ScreenTable, EveryScreenIsMadeByItsClassNameAndCanBeRefused) {
  const char* names[] = {
      "uIdTitle00",
      "uIdTopMenu00",
      "uIdStartUp00",
      "uIdStartUp01",
      "uIdStartUp02",
      "uIdStartUp03",
      "uIdStartUp04",
      "uIdStartUp05",
      "uIdStartUp06",
      "uIdStartUp07",
      "uIdStartUp08",
      "uIdStartUp09",
      "uIdStartUp0a",
      "uIdStartUp0b",
      "uIdStartUp0c",
      "uIdStartUp0d",
      "uIdStartUp0e",
      "uIdStartUp0f",
      "uIdStartUp20",
      "uIdStartUp21",
      "uIdStartUp22",
      "uIdStartUp23",
      "uIdStartUp24",
      "uIdStartUp25",
      "uIdStartUp26",
      "uIdStartUp27",
      "uIdStartUp28",
      "uIdOption00",
      "uIdOption06",
      "uIdRecord00",
      "uIdLeaderboard00",
      "uIdLeaderboard20",
      "uIdViewer00",
      "uIdViewer01",
      "uIdViewer02",
      "uIdViewer03",
      "uIdCredit00",
      "uIdItemBox00",
      "uIdShop00",
      // The in-game area's screens.
      "uIdBenchmark00",
      "uIdBenchEd00",
      "uIdChapSt00",
      "uIdChapEd00",
      "uIdGameover00",
      "uIdSaving00",
      "uIdItemGet00",
      "uIdViewer04",
  };
  // The size check after the loop needs a log that holds this test's screens alone.
  uIdScreens::reset();
  for (const char* name : names) {
    const ZeDTI* record = ZeDTI::findByName(name, &uIdBase::DTI);
    ASSERT_NE(record, nullptr) << name;
    std::unique_ptr<uIdBase> screen(uIdScreens::create(*record));
    ASSERT_NE(screen, nullptr) << name;
    EXPECT_STREQ(screen->getDTI()->getName(), name);
    EXPECT_EQ(screen->getResult(true), 0);
    // A refusal lasts until it is lifted, so it is taken back before the next name.
    uIdScreens::setRefused(name, true);
    EXPECT_EQ(uIdScreens::create(*record), nullptr) << name;
    uIdScreens::setRefused(name, false);
  }
  // Every name reached create twice, once accepted and once refused. A log as long as the name
  // list shows that a refused creation leaves no entry.
  EXPECT_EQ(uIdScreens::madeLog().size(), std::size(names));
  uIdScreens::reset();
  EXPECT_TRUE(uIdScreens::madeLog().empty());
}

TEST(ScreenTable, ScriptsRunPerClassFromTheScreensMove) {
  uIdScreens::reset();
  int runs = 0;
  // The script holds a reference to the local counter, so it must not run after this test returns.
  uIdScreens::setScript("uIdStartUp21", [&](uIdBase& s) {
    ++runs;
    s.mBackToTop = 1;
    s.mDone = 1;
  });
  std::unique_ptr<uIdBase> lobby(uIdScreens::create(uIdStartUp21::DTI));
  std::unique_ptr<uIdBase> other(uIdScreens::create(uIdStartUp22::DTI));
  // No script is set for this class, so its move leaves the counter at 0 and its result at 0.
  other->move();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(other->getResult(true), 0);
  lobby->move();
  EXPECT_EQ(runs, 1);
  // Both bytes are now 1. Asking with true lets back-to-top win with -2, while asking with false
  // passes over it and gives 1 for done.
  EXPECT_EQ(lobby->getResult(true), -2);
  EXPECT_EQ(lobby->getResult(false), 1);
  // The done byte is still 1 here, so -1 shows that cancel outranks done.
  lobby->mCancel = 1;
  EXPECT_EQ(lobby->getResult(false), -1);
  // Clearing the script also affects a screen that already exists: the same lobby moves again and
  // the counter stays at 1.
  uIdScreens::setScript("uIdStartUp21", nullptr);
  lobby->move();
  EXPECT_EQ(runs, 1);
  uIdScreens::reset();
}

}  // namespace

namespace {

TEST(ScreenTable, InGameScreensStartClosed) {
  std::unique_ptr<uIdBase> result(uIdScreens::create(uIdBenchEd00::DTI));
  // The cast pointer only borrows the screen; the unique_ptr above still owns it.
  auto* bench = result->castTo<uIdBenchEd00>();
  ASSERT_NE(bench, nullptr);
  EXPECT_FALSE(bench->isOver());
  bench->mTimedOut = 1;
  EXPECT_TRUE(bench->isOver()) << "a timed-out result is over without the done byte";
  EXPECT_EQ(bench->getResult(), 0);
}

}  // namespace
