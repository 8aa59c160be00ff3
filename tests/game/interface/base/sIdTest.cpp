// The id system on a whole main system: the runtime maps, one scripted-mouse
// timeline of presses, releases, clicks, double clicks, repeats and long
// holds with injected frame seconds, the validity of slots, the query
// kinds and ranges, the registered entries and the cursor shape, the wheel
// and the swapped buttons.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sCursor.h"
#include "game/flow/system/sFps.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/sId.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"

namespace {

constexpr f32 q = 1.0f / 64.0f;  // frame seconds that add up exactly

struct Point {
  s32 x, y;
};
constexpr Point kOnE0 = {20, 50}, kOverlap = {75, 50}, kOnE2 = {250, 50}, kOnE3 = {350, 50}, kOnE5 = {550, 50};
constexpr Point kOutside = {700, 600};

sId::Id* makeId(s32 l, s32 t, s32 r, s32 b, s32 kind = 0) {
  auto* id = new sId::Id;
  id->mRect = {l, t, r, b};
  id->mMType = kind;
  return id;
}

// Map 0: two entries; map 1: six entries 100 wide, the first two overlapping,
// the last of another kind in the file (runtime copies take kind 0).
sId::rIdMapList* makeList() {
  auto* list = new sId::rIdMapList;
  auto* small = new sId::Map;
  small->mName = "small";
  small->addEntry(makeId(0, 0, 10, 10));
  small->addEntry(makeId(10, 0, 20, 10));
  list->addMap(small);
  auto* menu = new sId::Map;
  menu->mName = "menu";
  menu->addEntry(makeId(0, 0, 100, 100));
  menu->addEntry(makeId(50, 0, 150, 100));
  for (s32 i = 2; i < 6; ++i) menu->addEntry(makeId(100 * i, 0, 100 * i + 100, 100, i == 5 ? 3 : 0));
  list->addMap(menu);
  return list;
}

class IdHits : public ::testing::Test {
protected:
  void SetUp() override {
    sNoxArea::get()->requestArea(nullptr);
    mApp.mbActive = true;
    mMain.updateWindowState();
    mMain.mSystemFlag = 0;
    sPrim::get()->mScreenLayout = 0;  // the mouse is in layout units already
    sNoxPad::get()->mMouseUsed = true;
    mpId = sId::get();
    sId::rIdMapList* list = makeList();
    mpId->setIdMapList(list);
    list->release();
  }
  // One frame: the mouse at a point with its held buttons, then the update.
  void frame(f32 seconds, Point at, u32 held, s32 wheel = 0) {
    sMouse* mouse = sMouse::get();
    mouse->mDx = at.x - mouse->mX;
    mouse->mDy = at.y - mouse->mY;
    mouse->mX = at.x;
    mouse->mY = at.y;
    mouse->mWheel = wheel;
    mouse->mTrg = held & ~mouse->mOn;
    mouse->mRel = mouse->mOn & ~held;
    mouse->mOn = held;
    sFps::get()->mDeltaSec = seconds;
    mpId->move();
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sId* mpId = nullptr;
};

TEST_F(IdHits, RuntimeMapsCopyTheRectanglesWithKindZero) {
  ASSERT_EQ(mpId->getMapCount(), 2u);
  const sId::Map* menu = mpId->getRuntimeMap(1);
  ASSERT_EQ(menu->getEntryCount(), 6u);
  EXPECT_EQ(menu->getEntry(5)->mRect, (ZeRect{500, 0, 600, 100}));
  EXPECT_EQ(menu->getEntry(5)->mMType, 0);
  EXPECT_EQ(mpId->getIdMapList()->getMap(1)->getEntry(5)->mMType, 3);
  EXPECT_NE(menu->getEntry(0), mpId->getIdMapList()->getMap(1)->getEntry(0));
  EXPECT_EQ(mpId->getRuntimeMap(2), nullptr);
  EXPECT_EQ(mpId->getRuntimeMap(-1), nullptr);
  mpId->setEntryRect(1, 6, {1, 1, 2, 2});  // no such entry: ignored
  mpId->setEntryRect(-1, 0, {1, 1, 2, 2});
  mpId->setEntryRect(1, 2, {1, 2, 3, 4});
  EXPECT_EQ(menu->getEntry(2)->mRect, (ZeRect{1, 2, 3, 4}));
  mpId->clearIdMapList();
  EXPECT_EQ(mpId->getMapCount(), 0u);
  EXPECT_EQ(mpId->getIdMapList(), nullptr);
}

// Each row: the frame's seconds, where the mouse is and whether the decide
// button is held; then what slot 0 reports.
TEST_F(IdHits, ScriptedMouseTimeline) {
  struct Row {
    f32 mSeconds;
    Point mAt;
    u32 mHeld;
    s32 mPointed, mPressed, mHeldId, mReleased, mClick, mDouble, mRepeat, mLongHold;
  } rows[] = {
      // Pointing; overlapping entries: the first in map order.
      {q, kOnE0, 0, 0, -1, -1, -1, -1, -1, -1, -1},
      {q, kOverlap, 0, 0, -1, -1, -1, -1, -1, -1, -1},
      // Press and release within 0.3 s: a click for one frame.
      {q, kOnE3, 1, 3, 3, 3, -1, -1, -1, 3, -1},
      {q, kOnE3, 0, 3, -1, -1, 3, 3, -1, -1, -1},
      {q, kOnE3, 0, 3, -1, -1, -1, -1, -1, -1, -1},
      // The second press within 0.3 s: a double click; repeat on the press,
      // at 0.24 s of holding, then every 0.06 s; the long hold once.
      {q, kOnE3, 1, 3, 3, 3, -1, -1, 3, 3, -1},
      {14 * q, kOnE3, 1, 3, -1, 3, -1, -1, -1, -1, -1},
      {q, kOnE3, 1, 3, -1, 3, -1, -1, -1, 3, -1},
      {q, kOnE3, 1, 3, -1, 3, -1, -1, -1, -1, 3},
      {3 * q, kOnE3, 1, 3, -1, 3, -1, -1, -1, 3, -1},
      // Released after 0.3 s: no click.
      {q, kOnE3, 0, 3, -1, -1, 3, -1, -1, -1, -1},
      // A second entry pressed inside the first one's window has only the
      // rest of it: its own second press comes too late.
      {q, kOnE3, 1, 3, 3, 3, -1, -1, -1, 3, -1},
      {q, kOnE3, 0, 3, -1, -1, 3, 3, -1, -1, -1},
      {12 * q, kOnE2, 0, 2, -1, -1, -1, -1, -1, -1, -1},
      {q, kOnE2, 1, 2, 2, 2, -1, -1, -1, 2, -1},
      {q, kOnE2, 0, 2, -1, -1, 2, 2, -1, -1, -1},
      {5 * q, kOnE2, 0, 2, -1, -1, -1, -1, -1, -1, -1},
      {q, kOnE2, 1, 2, 2, 2, -1, -1, -1, 2, -1},
      {q, kOnE2, 0, 2, -1, -1, 2, 2, -1, -1, -1},
      {20 * q, kOnE2, 0, 2, -1, -1, -1, -1, -1, -1, -1},
      // Another entry held restarts the long hold; pressed on 2 and
      // released on 3 is no click.
      {q, kOnE2, 1, 2, 2, 2, -1, -1, -1, 2, -1},
      {14 * q, kOnE2, 1, 2, -1, 2, -1, -1, -1, -1, -1},
      {q, kOnE3, 1, 3, -1, 3, -1, -1, -1, 3, -1},
      {q, kOnE3, 1, 3, -1, 3, -1, -1, -1, -1, -1},
      {14 * q, kOnE3, 1, 3, -1, 3, -1, -1, -1, 3, -1},
      {q, kOnE3, 1, 3, -1, 3, -1, -1, -1, -1, 3},
      {q, kOnE3, 0, 3, -1, -1, 3, -1, -1, -1, -1},
      // Nothing under the cursor.
      {q, kOutside, 1, -1, -1, -1, -1, -1, -1, -1, -1},
  };
  mpId->setMap(1, 0);
  mpId->setLongHoldTime(0.25f, 0);
  u32 i = 0;
  for (const Row& r : rows) {
    frame(r.mSeconds, r.mAt, r.mHeld);
    EXPECT_EQ(mpId->getPointedId(0), r.mPointed) << "row " << i;
    EXPECT_EQ(mpId->getClickedId(0), r.mPressed) << "row " << i;
    EXPECT_EQ(mpId->getHeldId(0), r.mHeldId) << "row " << i;
    EXPECT_EQ(mpId->getReleasedId(0), r.mReleased) << "row " << i;
    EXPECT_EQ(mpId->getClickReleaseId(0), r.mClick) << "row " << i;
    EXPECT_EQ(mpId->getDoubleClickId(0), r.mDouble) << "row " << i;
    EXPECT_EQ(mpId->getRepeatId(0), r.mRepeat) << "row " << i;
    EXPECT_EQ(mpId->getLongHoldId(0), r.mLongHold) << "row " << i;
    ++i;
  }
}

TEST_F(IdHits, SlotsAreValidOnlyFromTheUpdateAfterTheirMapAndWithTheMouse) {
  frame(q, kOnE2, 0);
  mpId->setMap(1, 2);
  EXPECT_EQ(mpId->getPointedId(2), -1);  // set this frame
  EXPECT_TRUE(mpId->isSlotInactive(2, true));
  EXPECT_FALSE(mpId->isSlotInactive(2, false));
  frame(q, kOnE2, 0);
  EXPECT_EQ(mpId->getPointedId(2), 2);
  EXPECT_TRUE(mpId->isAnySlotEnabled());
  // The slot offset moves every rectangle; edges are half-open.
  mpId->setSlotOffset(10, 0, 2);
  struct Edge {
    Point mAt;
    s32 mPointed;
  } edges[] = {{{159, 50}, 1}, {{160, 50}, -1}, {{210, 50}, 2}, {{309, 99}, 2},
               {{310, 50}, 3}, {{250, 100}, -1}, {{250, 0}, 2}};
  for (const Edge& e : edges) {
    frame(q, e.mAt, 0);
    EXPECT_EQ(mpId->getPointedId(2), e.mPointed) << e.mAt.x << "," << e.mAt.y;
  }
  ZeRect rect;
  EXPECT_TRUE(mpId->getEntryRect(3, &rect, 2));
  EXPECT_EQ(rect, (ZeRect{300, 0, 400, 100}));
  EXPECT_FALSE(mpId->getEntryRect(6, &rect, 2));
  // Game pad active, slot disabled, mouse unused, map changed: -1.
  auto expectQuiet = [&](const char* why) {
    EXPECT_EQ(mpId->getPointedId(2), -1) << why;
    EXPECT_FALSE(mpId->getEntryRect(3, &rect, 2)) << why;
  };
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  expectQuiet("pad");
  sNoxPad::get()->mInputKind = sNoxPad::kInputKeyboardMouse;
  sNoxPad::get()->mMouseUsed = false;
  expectQuiet("mouse unused");
  EXPECT_TRUE(mpId->isMouseUnused());
  sNoxPad::get()->mMouseUsed = true;
  mpId->setMap(0, 2);
  expectQuiet("map changed");
  mpId->setMap(1, 2);
  EXPECT_EQ(mpId->getPointedId(2), 2);
  mpId->resetSlots(1, 2);
  expectQuiet("disabled");
  EXPECT_EQ(mpId->getSlotMap(2), 0);
  // Map numbers past the list give no hits.
  for (s32 map : {-1, 2, 99}) {
    mpId->setMap(map, 3);
    frame(q, kOnE2, 0);
    EXPECT_EQ(mpId->getPointedId(3), -1) << map;
    EXPECT_EQ(mpId->getEntryCount(3), 0u) << map;
  }
  EXPECT_EQ(mpId->getPointedId(4), -1);
  EXPECT_EQ(mpId->getPointedId(-1), -1);
}

TEST_F(IdHits, KindsCountsAndRanges) {
  mpId->setMap(1, 0);
  frame(q, kOnE5, 1);  // entry 5 pressed
  EXPECT_TRUE(mpId->isIdHit(-1, sId::kHitPressed, 0));  // the last entry
  EXPECT_FALSE(mpId->isIdHitSecondLast(-1, sId::kHitPressed, 0));
  for (s32 kind : {sId::kHitPressed, sId::kHitHeld, sId::kHitRepeat}) EXPECT_TRUE(mpId->isIdHit(5, kind, 0)) << kind;
  for (s32 kind : {s32(sId::kHitReleased), s32(sId::kHitDoubleClick), s32(sId::kHitClick), 5, 6, 8, -1})
    EXPECT_FALSE(mpId->isIdHit(5, kind, 0)) << kind;
  EXPECT_FALSE(mpId->isIdHitUpTo(-1, sId::kHitPressed, 0));  // 0 to 4
  EXPECT_TRUE(mpId->isIdHitInRange(4, 5, sId::kHitHeld, 0));
  frame(q, kOnE5, 0);
  EXPECT_TRUE(mpId->isIdHit(5, sId::kHitReleased, 0));
  EXPECT_TRUE(mpId->isIdHit(5, sId::kHitClick, 0));
  frame(q, {450, 50}, 1);  // entry 4
  EXPECT_TRUE(mpId->isIdHitSecondLast(-1, sId::kHitPressed, 0));
  EXPECT_TRUE(mpId->isIdHitUpTo(-1, sId::kHitPressed, 0));
  EXPECT_FALSE(mpId->isIdHitUpTo(3, sId::kHitPressed, 0));
  EXPECT_EQ(mpId->cycleOnClick(6, 4, 7, 2, 0), 2);  // passes count - 1: the minimum
  EXPECT_EQ(mpId->cycleOnClick(0, 4, 7, 2, 0), 2);  // below the minimum
  EXPECT_EQ(mpId->cycleOnClick(3, 4, 7, 2, 0), 4);
  EXPECT_EQ(mpId->cycleOnClick(3, 3, 7, 2, 0), 3);
  EXPECT_FALSE(mpId->isClickedOutside(0));
  frame(q, kOutside, 0);
  frame(q, kOutside, 1);
  EXPECT_TRUE(mpId->isClickedOutside(0));
}

// Registered entries: asked about this frame, cleared by each update. The
// pointing cursor only over a registered entry below 64 of a valid slot.
TEST_F(IdHits, RegisteredEntriesChooseTheCursorShape) {
  mpId->setMap(1, 0);
  frame(q, kOnE2, 0);
  sCursor* cursor = sCursor::get();
  EXPECT_EQ(cursor->getCursorIndex(), sId::kCursorArrow);
  mpId->isIdHit(2, sId::kHitPressed, 0);
  EXPECT_TRUE(mpId->isRegistered(0, 2));
  frame(q, kOnE2, 0);
  EXPECT_EQ(cursor->getCursorIndex(), sId::kCursorPoint);
  EXPECT_FALSE(mpId->isRegistered(0, 2));  // cleared by the update
  frame(q, kOnE2, 0);
  EXPECT_EQ(cursor->getCursorIndex(), sId::kCursorArrow);
  mpId->isIdHitInRange(-3, 70, sId::kHitHeld, 0);
  EXPECT_TRUE(mpId->isRegistered(0, 63));
  EXPECT_FALSE(mpId->isRegistered(0, 64));
  EXPECT_FALSE(mpId->isRegistered(0, -1));
  mpId->setRegistered(4, 2, 1);
  EXPECT_FALSE(mpId->isRegistered(4, 2));
  mpId->clearRegistered(0, 63);
  EXPECT_FALSE(mpId->isRegistered(0, 63));
  // Off: the system flag, an inactive window, the mouse unused.
  mMain.mSystemFlag = sId::kSystemFlagOff;
  frame(q, kOnE2, 1);
  EXPECT_EQ(cursor->getCursorIndex(), sId::kCursorOff);
  EXPECT_FALSE(mpId->isMouseButtonOn(sId::kButtonDecide));
  mMain.mSystemFlag = 0;
  EXPECT_TRUE(mpId->isMouseButtonOn(sId::kButtonDecide));
  mApp.mbActive = false;
  mMain.updateWindowState();
  frame(q, kOnE2, 1);
  EXPECT_EQ(cursor->getCursorIndex(), sId::kCursorOff);
  EXPECT_FALSE(mpId->isRegistered(0, 2));
  mApp.mbActive = true;
  mMain.updateWindowState();
  // A pad user sees no pointing cursor.
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  mpId->isIdHit(2, sId::kHitPressed, 0);
  frame(q, kOnE2, 0);
  EXPECT_EQ(cursor->getCursorIndex(), sId::kCursorArrow);
}

TEST_F(IdHits, WheelAndMotion) {
  mpId->setMap(1, 1);
  frame(q, kOnE2, 0);
  frame(q, kOnE2, 0, -120);
  EXPECT_EQ(mpId->getMovedId(1), 2);  // a wheel value counts as motion
  EXPECT_EQ(mpId->getWheelTargetId(1), 2);
  EXPECT_EQ(mpId->getWheelDelta(1), -120);
  EXPECT_EQ(mpId->stepByWheelAmount(10, 2, 20, 0, 5, 1), 15);  // a negative wheel adds
  EXPECT_EQ(mpId->stepByWheelAmount(18, 2, 20, 0, 5, 1), 20);
  EXPECT_EQ(mpId->stepByWheelAmount(10, 3, 20, 0, 5, 1), 10);
  EXPECT_EQ(mpId->stepByWheel(3, 2, 5, 1, 1), 2);
  EXPECT_EQ(mpId->stepByWheel(1, 2, 5, 1, 1), 1);
  EXPECT_EQ(mpId->getHitIndexInRange(-9, 4, 1, 1), 1);
  EXPECT_EQ(mpId->getHitIndexInRange(-9, 2, 0, 1), -9);
  mMain.mIdWheelLock = 1;
  EXPECT_EQ(mpId->getWheelTargetId(1), -1);
  EXPECT_EQ(mpId->getWheelDelta(1), -1);
  mMain.mIdWheelLock = 0;
  frame(q, kOnE2, 0, 120);
  EXPECT_EQ(mpId->stepByWheelAmount(10, 2, 20, 0, 5, 1), 5);
  EXPECT_EQ(mpId->stepByWheel(3, 2, 5, 1, 1), 4);
  EXPECT_EQ(mpId->stepByWheel(4, 2, 5, 1, 1), 4);
  frame(q, kOnE2, 0);  // still: not moved over
  EXPECT_EQ(mpId->getMovedId(1), -1);
  EXPECT_EQ(mpId->getPointedId(1), 2);
  EXPECT_EQ(mpId->getWheelDelta(1), 0);
}

TEST_F(IdHits, SwappedButtonsPressWithTheSecondButton) {
  sInfoMan::get()->mMouseButtonSwap = 1;
  mpId->setMap(1, 0);
  frame(q, kOnE2, 1);
  EXPECT_EQ(mpId->getClickedId(0), -1);
  EXPECT_TRUE(mpId->isMouseButtonOn(sId::kButtonCancel));
  frame(q, kOnE2, 0);
  frame(q, kOnE2, 2);
  EXPECT_EQ(mpId->getClickedId(0), 2);
  EXPECT_TRUE(mpId->isMouseButtonTrg(sId::kButtonDecide));
  EXPECT_EQ(mpId->mDecideMask, 2u);
  EXPECT_EQ(mpId->mCancelMask, 1u);
  sInfoMan::get()->mMouseButtonSwap = 0;
  frame(q, kOnE2, 0);
  EXPECT_FALSE(mpId->isMouseButtonRel(sId::kButtonThird));
  EXPECT_EQ(mpId->mDecideMask, 1u);
}

TEST_F(IdHits, NoListNoUpdate) {
  mpId->setMap(1, 0);
  mpId->clearIdMapList();
  frame(q, kOnE2, 0);
  EXPECT_EQ(mpId->mUpdateState, sId::kStateIdle);
  EXPECT_EQ(mpId->getPointedId(0), -1);
}

}  // namespace
