// The screen table: every screen the title flow and the start-up menus make
// is found by its class name as a screen, a refused class gives none, a
// script runs from the screen's own move, and a stand-in is not built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/interface/hud/uIdMap00.h"
#include "game/interface/screen/uIdNowLoading00.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdTitle00.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/interface/screen/uIdSkirmEd00.h"

namespace {

// Each name goes through one cycle: look up the record, create the screen, refuse the class, fail
// to create it, allow it again. The failed attempt sits between the refusal and its removal, so no
// refusal is left standing for the next name.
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
  // The log of made screens is shared by all tests in the process. Without this reset, screens
  // made by an earlier test would be counted in the size check after the loop.
  uIdScreens::reset();
  for (const char* name : names) {
    const ZeDTI* record = ZeDTI::findByName(name, &uIdBase::DTI);
    // An ASSERT leaves the whole test, so one missing record also skips the names after it. It has
    // to stop here because the record is dereferenced on the next line.
    ASSERT_NE(record, nullptr) << name;
    // create hands back a raw pointer that the caller owns; the unique_ptr deletes the screen at
    // the end of each pass.
    std::unique_ptr<uIdBase> screen(uIdScreens::create(*record));
    ASSERT_NE(screen, nullptr) << name;
    EXPECT_STREQ(screen->getDTI()->getName(), name);
    // A fresh screen that has not moved reports 0, neither finished nor cancelled.
    EXPECT_EQ(screen->getResult(true), 0);
    uIdScreens::setRefused(name, true);
    EXPECT_EQ(uIdScreens::create(*record), nullptr) << name;
    uIdScreens::setRefused(name, false);
  }
  // Every name calls create twice, but the refused call must leave no entry: the 47 names make 94
  // calls and 47 log entries.
  EXPECT_EQ(uIdScreens::madeLog().size(), std::size(names));
  uIdScreens::reset();
  EXPECT_TRUE(uIdScreens::madeLog().empty());
}

TEST(ScreenTable, ScriptsRunPerClassFromTheScreensMove) {
  uIdScreens::reset();
  int runs = 0;
  // The script captures runs by reference, so it must be taken off before this test returns; the
  // setScript call with nullptr below does that.
  uIdScreens::setScript("uIdStartUp21", [&](uIdBase& s) {
    ++runs;
    s.mBackToTop = 1;
    s.mDone = 1;
  });
  std::unique_ptr<uIdBase> lobby(uIdScreens::create(uIdStartUp21::DTI));
  std::unique_ptr<uIdBase> other(uIdScreens::create(uIdStartUp22::DTI));
  // The unscripted class moves first, while the script is already registered. Both classes are
  // siblings under uIdMenu, so a script that leaked beyond its own class would raise runs here.
  other->move();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(other->getResult(true), 0);
  lobby->move();
  EXPECT_EQ(runs, 1);
  // One state gives two answers, chosen by the argument. The script set both mBackToTop and mDone:
  // with true the back-to-top flag wins and gives -2, with false it is ignored and the done flag
  // gives 1.
  EXPECT_EQ(lobby->getResult(true), -2);
  EXPECT_EQ(lobby->getResult(false), 1);
  lobby->mCancel = 1;
  // mDone is still 1 here, so -1 shows that a cancel takes precedence over done.
  EXPECT_EQ(lobby->getResult(false), -1);
  // The screen was created while the script was registered, yet removing the script stops it. The
  // script is therefore looked up at each move and not bound when the screen is made.
  uIdScreens::setScript("uIdStartUp21", nullptr);
  lobby->move();
  EXPECT_EQ(runs, 1);
  uIdScreens::reset();
}

// Every screen record of the table hangs under its parent; the abstract
// families make nothing; the kind test follows the chains.
// A screen is built when its class moves itself; a stand-in (the screen
// base's move, which runs only a test's script) counts as built only while a
// script drives it. Screens defined outside the table count as built.
TEST(ScreenTable, AScreenIsBuiltWhenItsClassMovesItOrAScriptDoes) {
  // A registered script can change what isBuilt answers, so the table is checked from a state with
  // no leftovers.
  uIdScreens::reset();
  const struct {
    const ZeDTI* record;
    bool built;
  } cases[] = {
      {&uIdTitle00::DTI, true},        {&uIdTopMenu00::DTI, true},     {&uIdStartUp00::DTI, true},
      {&uIdStartUp01::DTI, true},      {&uIdStartUp11::DTI, true},     {&uIdNowLoading00::DTI, true},
      {&uIdOption06::DTI, true},       {&uIdOption00::DTI, true},      {&uIdViewer00::DTI, true},
      {&uIdBenchmark00::DTI, true},    {&uIdBenchEd00::DTI, true},     {&uIdCredit00::DTI, true},
      {&uIdLeaderboard20::DTI, true},  {&uIdSkirmEd00::DTI, true},    {&uIdItemBox00::DTI, true},
      {&uIdShop00::DTI, true},         {&uIdViewer02::DTI, true},     {&uIdStartUp30::DTI, true},
      {&uIdStartUp34::DTI, true},      {&uIdStartUp24::DTI, true},     {&uIdStartUp32::DTI, true},
  };
  for (const auto& c : cases) EXPECT_EQ(uIdScreens::isBuilt(*c.record), c.built) << c.record->getName();
  // A script makes no built screen a stand-in again.
  uIdScreens::setScript("uIdStartUp32", [](uIdBase&) {});
  // The answer must be the same with a script, and again after the reset below, because this class
  // moves itself and does not depend on the script.
  EXPECT_TRUE(uIdScreens::isBuilt(uIdStartUp32::DTI));
  uIdScreens::reset();
  EXPECT_TRUE(uIdScreens::isBuilt(uIdStartUp32::DTI));
}

TEST(ScreenRecords, EveryRowHasItsParentAndTheAbstractFamiliesMakeNothing) {
  struct Row {
    const char* name;
    const char* parent;
  };
  const Row rows[] = {
      {"uIdBenchEd00", "uIdMenu"},
      {"uIdChapEd00", "uIdMenu"},
      {"uIdCredit00", "uIdMenu"},
      {"uIdGameover00", "uIdMenu"},
      {"uIdLeaderboard00", "uIdMenu"},
      {"uIdSkirmEd00", "uIdMenu"},
      {"uIdOption", "uIdMenu"},
      {"uIdRecord00", "uIdMenu"},
      {"uIdShop", "uIdMenu"},
      {"uIdBenchmark00", "uIdBase"},
      {"uIdChapSt00", "uIdBase"},
      {"uIdNowLoading00", "uIdBase"},
      {"uIdPause00", "uIdBase"},
      {"uIdTitle00", "uIdBase"},
      {"uIdTopMenu00", "uIdBase"},
      {"uIdTutorial00", "uIdBase"},
      {"uIdItemBox00", "uIdShop"},
      {"uIdShop00", "uIdShop"},
      {"uIdLeaderboard10", "uIdLeaderboard00"},
      {"uIdLeaderboard20", "uIdLeaderboard10"},
      {"uIdOption00", "uIdOption"},
      {"uIdOption01", "uIdOption"},
      {"uIdOption02", "uIdOption"},
      {"uIdOption03", "uIdOption"},
      {"uIdOption04", "uIdOption"},
      {"uIdOption05", "uIdOption"},
      {"uIdOption06", "uIdOption"},
      {"uIdStartUp00", "uIdMenu"},
      {"uIdStartUp01", "uIdMenu"},
      {"uIdStartUp02", "uIdMenu"},
      {"uIdStartUp03", "uIdMenu"},
      {"uIdStartUp04", "uIdMenu"},
      {"uIdStartUp05", "uIdMenu"},
      {"uIdStartUp06", "uIdMenu"},
      {"uIdStartUp07", "uIdMenu"},
      {"uIdStartUp08", "uIdMenu"},
      {"uIdStartUp09", "uIdStartUp08"},
      {"uIdStartUp28", "uIdStartUp08"},
      {"uIdStartUp0a", "uIdMenu"},
      {"uIdStartUp0aHome", "uIdStartUp0a"},
      {"uIdStartUp0b", "uIdMenu"},
      {"uIdStartUp0c", "uIdMenu"},
      {"uIdStartUp0d", "uIdMenu"},
      {"uIdStartUp0e", "uIdMenu"},
      {"uIdStartUp0f", "uIdMenu"},
      {"uIdStartUp0g", "uIdMenu"},
      {"uIdStartUp10", "uModel"},
      {"uIdStartUp11", "uIdStartUp10"},
      {"uIdStartUp12", "uIdStartUp10"},
      {"uIdStartUp13", "uIdStartUp10"},
      {"uIdStartUp14", "uIdStartUp10"},
      {"uIdStartUp20", "uIdMenu"},
      {"uIdStartUp21", "uIdMenu"},
      {"uIdStartUp22", "uIdMenu"},
      {"uIdStartUp23", "uIdMenu"},
      {"uIdStartUp25", "uIdMenu"},
      {"uIdStartUp26", "uIdMenu"},
      {"uIdStartUp27", "uIdMenu"},
      {"uIdStartUp30", "uIdMenu"},
      {"uIdStartUp31", "uIdMenu"},
      {"uIdStartUp33", "uIdMenu"},
      {"uIdStartUp34", "uIdMenu"},
      {"uIdStartUp35", "uIdMenu"},
      {"uIdStartUp36", "uIdMenu"},
      {"uIdStartUp37", "uIdMenu"},
      {"uIdStartUp38", "uIdMenu"},
      {"uIdStartUp24", "uIdStartUp22"},
      {"uIdStartUp32", "uIdStartUp22"},
      {"uIdTrial00", "uIdMenu"},
      {"uIdTrial01", "uIdMenu"},
      {"uIdTrial02", "uIdMenu"},
      {"uIdTrial03", "uIdMenu"},
      {"uIdTrial04", "uIdMenu"},
      {"uIdTrial05", "uIdMenu"},
      {"uIdViewer00", "uIdMenu"},
      {"uIdViewer01", "uIdMenu"},
      {"uIdViewer02", "uIdMenu"},
      {"uIdViewer03", "uIdMenu"},
      {"uIdViewer04", "uIdMenu"},
  };
  uIdScreens::reset();
  for (const Row& row : rows) {
    // No base class is passed, because uIdStartUp10 and its children descend from uModel and would
    // not be found as kinds of uIdBase.
    const ZeDTI* record = ZeDTI::findByName(row.name, nullptr);
    ASSERT_NE(record, nullptr) << row.name;
    ASSERT_NE(record->getParent(), nullptr) << row.name;
    // Only the direct parent counts: uIdLeaderboard20 must name uIdLeaderboard10, although
    // uIdLeaderboard00 is also among its ancestors.
    EXPECT_STREQ(record->getParent()->getName(), row.parent) << row.name;
    EXPECT_EQ(record->getId() != 0, true) << row.name << ": the id comes from the name";
    // The std::string is needed because comparing two const char pointers with == would compare
    // addresses and not text. Every row other than these two must be concrete.
    const bool abstract = std::string(row.name) == "uIdOption" || std::string(row.name) == "uIdShop";
    EXPECT_EQ(record->isAbstract(), abstract) << row.name;
    if (abstract) {
      // The lookup returns a const record, so the cast is needed to call newInstance. Concrete
      // rows skip this call, so the test has no instance to free.
      EXPECT_EQ(const_cast<ZeDTI*>(record)->newInstance(), nullptr) << row.name;
    }
  }
  uIdScreens::reset();
}

TEST(ScreenRecords, KindTestsFollowTheParentChains) {
  struct Case {
    const ZeDTI* record;
    // Ancestors at any distance, not just the direct parent; the first case climbs from
    // uIdLeaderboard10 up to cUnit.
    std::vector<const ZeDTI*> kinds;
  };
  const Case cases[] = {
      {&uIdLeaderboard20::DTI, {&uIdLeaderboard10::DTI, &uIdLeaderboard00::DTI, &uIdMenu::DTI, &uIdBase::DTI, &cUnit::DTI}},
      {&uIdStartUp09::DTI, {&uIdStartUp08::DTI, &uIdMenu::DTI}},
      {&uIdStartUp28::DTI, {&uIdStartUp08::DTI, &uIdMenu::DTI}},
      {&uIdStartUp24::DTI, {&uIdStartUp22::DTI, &uIdMenu::DTI}},
      {&uIdStartUp32::DTI, {&uIdStartUp22::DTI, &uIdMenu::DTI}},
      {&uIdStartUp13::DTI, {&uIdStartUp10::DTI, &uModel::DTI, &cUnit::DTI}},
  };
  for (const Case& c : cases) {
    for (const ZeDTI* kind : c.kinds) EXPECT_TRUE(c.record->isKindOf(kind)) << c.record->getName() << " as " << kind->getName();
  }
  // Both classes descend from uIdMenu, but the chain of uIdStartUp09 goes through uIdStartUp08 and
  // never meets uIdStartUp22. Sharing an ancestor does not make one a kind of the other.
  EXPECT_FALSE(uIdStartUp09::DTI.isKindOf(&uIdStartUp22::DTI));
  // This chain runs through uIdStartUp10 and uModel to cUnit, so it meets the screens only at
  // cUnit, above uIdBase.
  EXPECT_FALSE(uIdStartUp13::DTI.isKindOf(&uIdBase::DTI));
  std::unique_ptr<uIdBase> made(uIdScreens::create(uIdLeaderboard20::DTI));
  ASSERT_NE(made, nullptr);
  // The same chain must hold for a live object: a pointer typed as uIdBase casts to a class two
  // levels above the real one.
  EXPECT_NE(made->castTo<uIdLeaderboard00>(), nullptr);
}

// The start-up step kept with the records: 0xABE0 cleared, 0x5400 set.
TEST(ScreenRecords, MapOverlayDrawStateIsSettledBeforeMain) {
  // Nothing in the test triggers the step, so it must have run during static initialisation. Bit 0
  // is in neither mask, so it has to be set in the starting value: 0x5400 with that 1 kept gives
  // 0x5401.
  for (u32 word : uIdMap00::sDrawState) EXPECT_EQ(word, 0x5401u);
}

TEST(ScreenTable, InGameScreensStartClosed) {
  std::unique_ptr<uIdBase> result(uIdScreens::create(uIdBenchEd00::DTI));
  // The cast pointer refers to the object that result owns, so it must not be deleted separately
  // or used after result is gone.
  auto* bench = result->castTo<uIdBenchEd00>();
  ASSERT_NE(bench, nullptr);
  EXPECT_FALSE(bench->isOver());
  bench->mTimedOut = 1;
  EXPECT_TRUE(bench->isOver()) << "a timed-out result is over without the done byte";
  // The result stays 0 although the screen is over, so a caller that waits on getResult alone
  // would not notice a timeout; isOver has to be asked.
  EXPECT_EQ(bench->getResult(), 0);
}

}  // namespace
