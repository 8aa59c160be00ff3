// The event theatre: the event table against a second transcription, the
// list's opening page, its cards and pages, locked events, and the
// overlay's theatre flag, bar toggle and leave byte.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdViewer03.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using screenTest::kCancel;
using screenTest::kDecide;

// row: event, scene, stage, name, picture (the Part's table, row by row).
constexpr s32 kEventTable[56][5] = {
    {0, 49, 601, 1626, 1},   {1, 0, 100, 1628, 2},    {2, 18, 115, 1629, 3},   {3, 19, 115, 1630, 4},
    {4, 20, 116, 1631, 5},   {5, 15, 114, 1632, 6},   {6, 16, 114, 1633, 7},   {7, 1, 102, 1634, 8},
    {8, 2, 102, 1635, 9},    {9, 21, 117, 1636, 10},  {10, 3, 103, 1637, 11},  {11, 22, 118, 1638, 12},
    {12, 4, 105, 1679, 13},  {12, 5, 105, 1679, 13},  {12, 6, 105, 1679, 13},  {13, 7, 106, 1639, 14},
    {14, 59, 615, 1641, 15}, {15, 8, 108, 1642, 16},  {16, 9, 108, 1643, 17},  {17, 10, 108, 1644, 18},
    {18, 11, 109, 1645, 19}, {19, 12, 111, 1646, 20}, {20, 13, 111, 1647, 21}, {21, 14, 111, 1648, 22},
    {22, 51, 606, 1649, 23}, {23, 23, 203, 1650, 24}, {24, 24, 203, 1651, 25}, {25, 25, 209, 1652, 26},
    {26, 26, 209, 1653, 27}, {27, 28, 204, 1655, 28}, {28, 52, 607, 1654, 29}, {29, 29, 205, 1656, 30},
    {30, 41, 313, 1657, 31}, {31, 31, 300, 1680, 32}, {31, 30, 300, 1680, 32}, {32, 58, 614, 1658, 33},
    {33, 40, 312, 1659, 34}, {34, 32, 304, 1660, 35}, {35, 33, 304, 1661, 36}, {36, 34, 304, 1662, 37},
    {37, 39, 310, 1663, 38}, {38, 35, 308, 1664, 39}, {39, 36, 309, 1665, 40}, {40, 37, 309, 1666, 41},
    {41, 38, 309, 1667, 42}, {42, 53, 609, 1668, 43}, {43, 42, 501, 1669, 44}, {44, 57, 613, 1670, 45},
    {45, 43, 503, 1671, 46}, {46, 48, 512, 1672, 47}, {47, 56, 612, 1673, 48}, {48, 44, 506, 1674, 49},
    {49, 54, 610, 1675, 50}, {50, 45, 508, 1676, 51}, {51, 47, 508, 1677, 52}, {52, 55, 611, 1678, 53},
};

// The 56 rows cover 53 events, 0 to 52, because event 12 takes three rows and event 31 two. The
// picture column is checked through eventPicture(), the other columns against the row itself.
TEST(EventTable, MatchesASecondTranscriptionRowByRow) {
  for (s32 r = 0; r < 56; ++r) {
    const sInfoMan::AreaRow* row = sInfoMan::areaRow(r);
    ASSERT_NE(row, nullptr) << "row " << r;
    EXPECT_EQ(row->mKey, kEventTable[r][0]) << "row " << r;
    EXPECT_EQ(row->mFlagIndex, kEventTable[r][1]) << "row " << r;
    EXPECT_EQ(row->mArea, kEventTable[r][2]) << "row " << r;
    EXPECT_EQ(row->mMessage, kEventTable[r][3]) << "row " << r;
    // The first row of an event decides.
    if (r == 0 || kEventTable[r - 1][0] != kEventTable[r][0]) {
      // The lookups go by event, so each is asked once, at its first row: event 12 is checked at
      // row 12, and rows 13 and 14 are passed over.
      EXPECT_EQ(uIdViewer03::eventPicture(kEventTable[r][0]), kEventTable[r][4]) << "row " << r;
      EXPECT_EQ(uIdViewer03::eventName(kEventTable[r][0]), kEventTable[r][3]) << "row " << r;
    }
  }
  // 53 is the first number past the last event. Outside the table the name falls back to 1626,
  // which is event 0's, while the picture becomes 0, a number no row uses.
  for (s32 e : {53, -1, 200}) {
    EXPECT_EQ(uIdViewer03::eventName(e), 1626) << e;
    EXPECT_EQ(uIdViewer03::eventPicture(e), 0) << e;
  }
}

// mGame belongs to the fixture, so the kept event in mViewerWord[1], the bar byte and the leave
// byte start afresh for each test.
class Theatre : public screenTest::ScreenWorld {
protected:
  gametest::ModelRoot mRoot;
  cGameSys mGame;
  cGameSys* mpSavedGame = nullptr;
  void SetUp() override {
    ScreenWorld::SetUp();
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    setMaps({{0, 1}, {125, 18}, {126, 2}});
    sInfoMan::get()->getLiveSystemInfo().resetProgress();
    mpSavedGame = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGame;
  }
  // The environment must let go of mGame before the fixture is destroyed.
  void TearDown() override { sInfoMan::env().mpGameSys = mpSavedGame; }
  // Events count from 0, so the number is the bit itself, with no 1 taken off as for the figures.
  void unlock(u32 e) { sInfoMan::get()->getLiveSystemInfo().setBit(cSystemInfo::kSetB, e); }
  template <class Screen>
  void step(Screen& s, u32 trg = 0, u32 rep = 0) {
    input(trg);
    // Clearing all repeat words first keeps a direction from lasting into the next step.
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[mpPad->getActivePad()] = rep;
    s.move();
  }
  std::unique_ptr<uIdViewer03> list() {
    auto screen = std::make_unique<uIdViewer03>();
    screen->init();
    for (s32 n = 0; n < 40 && screen->getRoutine() != uIdViewer03::kList; ++n) step(*screen);
    EXPECT_EQ(screen->getRoutine(), uIdViewer03::kList);
    // One idle frame, then the opening sounds are dropped, so that tests hear just what their own
    // input causes.
    step(*screen);
    takeSe();
    return screen;
  }
};

TEST_F(Theatre, OpensOnThePageAndCardOfTheChosenEvent) {
  const struct {
    // Pages hold six events. Event 40 is on the page starting at 36, card 4; event 52 is card 4 of
    // the last page, 48; and 99 is past the end and opens on event 52.
    s32 word, first, cursor;
  } cases[] = {{0, 0, 0}, {40, 36, 4}, {52, 48, 4}, {99, 48, 4}};
  for (const auto& c : cases) {
    mGame.mViewerWord[1] = c.word;
    auto screen = list();
    EXPECT_EQ(screen->mFirst, c.first) << c.word;
    EXPECT_EQ(screen->mCursor, c.cursor) << c.word;
  }
}

// A page shows two rows of three cards, so down from card 1 goes to 4. Right from card 5 turns to
// the next page's card 0, and left from there comes back to card 5. The last page holds just
// events 48 to 52, so down from card 2 would need event 53 and is refused.
TEST_F(Theatre, CardsAndPagesMoveWithinTheEvents) {
  const struct {
    s32 first, cursor;
    u32 rep;
    s32 wantFirst, wantCursor;
  } cases[] = {
      {0, 5, uIdBase::kRight, 6, 0},  {6, 0, uIdBase::kLeft, 0, 5},  {0, 0, uIdBase::kLeft, 0, 0},
      {0, 1, uIdBase::kDown, 0, 4},   {0, 4, uIdBase::kDown, 0, 4},  {0, 4, uIdBase::kUp, 0, 1},
      {0, 2, uIdBase::kUp, 0, 2},     {48, 4, uIdBase::kRight, 48, 4}, {48, 1, uIdBase::kDown, 48, 4},
      {48, 2, uIdBase::kDown, 48, 2}, {48, 3, uIdBase::kRight, 48, 4},
  };
  for (const auto& c : cases) {
    // A new list for each case, with page and card set by hand, keeps one case's moves out of the
    // next.
    auto screen = list();
    screen->mFirst = c.first;
    screen->mCursor = c.cursor;
    step(*screen, 0, c.rep);
    EXPECT_EQ(screen->mFirst, c.wantFirst) << c.first << "/" << c.cursor << " by " << std::hex << c.rep;
    EXPECT_EQ(screen->mCursor, c.wantCursor) << c.first << "/" << c.cursor << " by " << std::hex << c.rep;
    const bool moved = c.wantFirst != c.first || c.wantCursor != c.cursor;
    EXPECT_EQ(takeSe(), moved ? 66 : -1);
  }
}

TEST_F(Theatre, OnlyUnlockedEventsAreChosen) {
  unlock(7);
  // The list opens on event 6, which is locked, so the decide gives 71 and stays. One step right
  // reaches event 7, the one unlocked, and the decide stores 7 for the next opening.
  mGame.mViewerWord[1] = 6;
  auto screen = list();
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(screen->getRoutine(), uIdViewer03::kList);
  step(*screen, 0, uIdBase::kRight);
  takeSe();
  step(*screen, kDecide);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(mGame.mViewerWord[1], 7);
  // The result is read once mDone is set; the limit of 40 frames keeps a list that never closes
  // from hanging the test.
  for (s32 n = 0; n < 40 && !screen->mDone; ++n) step(*screen);
  EXPECT_EQ(screen->getResult(), 1);

  auto back = list();
  step(*back, kCancel);
  EXPECT_EQ(takeSe(), 78);
  for (s32 n = 0; n < 40 && !back->mDone; ++n) step(*back);
  EXPECT_EQ(back->getResult(), -1);
}

TEST_F(Theatre, TheOverlayTogglesTheBarAndLeaves) {
  mGame.mViewerByte = 1;
  {
    // The inner block bounds the overlay's life: its constructor sets the theatre flag, and the
    // check after the block shows that its destructor clears it.
    uIdViewer04 overlay;
    EXPECT_TRUE(mMain.mSystemFlag & uIdViewer04::kTheatreFlag);
    EXPECT_EQ(overlay.getTransView(), 1u);
    step(overlay, uIdViewer04::kToggleBit);
    // The bar byte and the forced cursor always change together and hold opposite values: 0 and 1
    // after the first toggle, 1 and 0 after the second.
    EXPECT_EQ(mGame.mViewerByte, 0);
    EXPECT_EQ(mGame.mCursorForce, 1);
    step(overlay, uIdViewer04::kToggleBit);
    EXPECT_EQ(mGame.mViewerByte, 1);
    EXPECT_EQ(mGame.mCursorForce, 0);
    step(overlay, kDecide);
    EXPECT_EQ(mGame.mViewerDone, 0) << "a skip does not leave";
    step(overlay, kCancel);
    EXPECT_EQ(mGame.mViewerDone, 1);
  }
  EXPECT_FALSE(mMain.mSystemFlag & uIdViewer04::kTheatreFlag);
}

TEST_F(Theatre, LosingTheFocusLeavesOnlyWhenThatPauses) {
  sRender* render = sRender::get();
  if (!render) GTEST_SKIP() << "no render system in this world";
  uIdViewer04 overlay;
  mApp.mbActive = false;
  // The lost focus reaches the main state through this call, so it has to come before the
  // overlay's steps.
  mMain.updateWindowState();
  for (bool pauses : {false, true}) {
    // Full screen is what makes losing the focus pause. In a window the overlay must stay, so
    // mViewerDone remains 0; in full screen the same step sets it to 1.
    render->mFullScreen = pauses;
    // The byte is cleared for each pass, so a 1 can come just from the step below.
    mGame.mViewerDone = 0;
    step(overlay);
    EXPECT_EQ(mGame.mViewerDone, pauses ? 1 : 0) << pauses;
  }
  // The render system outlives this test, so the window mode is put back for the tests after it.
  render->mFullScreen = false;
}

}  // namespace
