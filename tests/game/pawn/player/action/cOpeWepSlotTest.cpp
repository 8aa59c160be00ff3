// The weapon-slot ring: the start delay and opening, a computer player's
// reset, direct equips (pad directions, number keys, stepping over empty
// cells), pending choices blocking input, the page flips' frame counts, the
// cursor crossing into the partner's grid, the command lists and their
// enabled commands, moving, combining and asking the partner (with their
// notices), the request timer and the menu rectangles; the mouse (hover,
// clicks, drag and drop, the closing press) and the key of function 12.
#include <gtest/gtest.h>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/sId.h"
#include "input/sMouse.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/pawn/player/PadTestRig.h"

namespace cOpeWepSlotTest {

struct Ring : ::testing::Test {
  Ring() {
    mPlayer.mControlKind = uPlayer::kControlPad;
    mPartner.mControlKind = uPlayer::kControlComputer;
    mRig.mInfo.getLiveGameInfo().mProgress.mStage = 200;
    mRig.mInfo.getLiveGameInfo().mProgress.mProgress = 3000;
  }
  static cItem* put(uPlayer& p, u32 id, u32 slot, s32 num = 1, s32 max = 50, u32 equip = 0) {
    cItem* e = p.mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = num;
    e->Max = max;
    e->EquipType = equip;
    e->Alive = true;
    return e;
  }
  // One frame with the pad's pressed word.
  void frame(u32 trg = 0, u32 on = 0) {
    mPad.Trg = trg;
    mPad.On = on;
    mRing.update(&mPlayer, &mPad);
  }
  // Through the start delay into the closed state.
  void toClosed() {
    for (s32 i = 0; i < 12 && mRing.mRno != cOpeWepSlot::kClosed; ++i) frame();
  }
  void openGrid() {
    toClosed();
    frame(cOpeWepSlot::kBitOpen);
  }
  s32 lastSe() const { return mSound.mLastSystemSe; }
  u32 decide() const { return mRig.mPads.getDecideMask(); }
  u32 cancel() const { return mRig.mPads.getCancelMask(); }

  padtest::PadRig mRig;
  sNoxSound mSound;
  sItem mItems;
  uPlayer mPlayer;
  uPlayer mPartner;
  cPad mPad;
  cOpeWepSlot mRing;
};

TEST_F(Ring, StartDelayThenOpenOnTheTopButton) {
  frame();
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kDelay);
  EXPECT_EQ(mRing.mOwnFirst, 0);
  EXPECT_EQ(mRing.mPartnerFirst, 9);
  // 0.25 s at 1/30 s a frame: the delay ends on the eighth frame.
  s32 frames = 0;
  while (mRing.mRno == cOpeWepSlot::kDelay && frames < 20) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  mRing.mLockTime = 0.3f;
  frame(cOpeWepSlot::kBitOpen);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kClosed) << "the lock blocks the open";
  mRing.mLockTime = 0.0f;
  mRing.mCursor = 0;
  frame(cOpeWepSlot::kBitOpen);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  EXPECT_EQ(mRing.mCursor, 4);
  EXPECT_FLOAT_EQ(mRing.mOpenTime, 1.5f);
  EXPECT_EQ(mRing.mOpenedNow, 1);
  EXPECT_EQ(mRing.isRingOpen(), 1);
  EXPECT_EQ(lastSe(), 60);
  EXPECT_FLOAT_EQ(mPlayer.mViewHoldTime, 0.5f);
  // The top button again closes it.
  frame(cOpeWepSlot::kBitOpen);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart);
  EXPECT_EQ(mRing.isRingOpen(), 0);
  EXPECT_EQ(mRing.mWasReset, 1);
}

TEST_F(Ring, ComputerPlayerResetsEveryFrameAndTheRequestStillCountsDown) {
  mPlayer.mControlKind = uPlayer::kControlComputer;
  mRing.setItemRequest(3, 0x200);
  mRing.mRno = cOpeWepSlot::kOwnGrid;
  mRing.mRingOpen = 1;
  mRing.mOpenTime = 1.0f;
  frame(cOpeWepSlot::kBitOpen);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart);
  EXPECT_EQ(mRing.mWasReset, 1);
  EXPECT_NEAR(mRing.mRequestTime, 8.0f - 1.0f / 30.0f, 1e-5f);
  // Without a pad record only the request counts down.
  mPlayer.mControlKind = uPlayer::kControlNetwork;
  mRing.mRno = cOpeWepSlot::kClosed;
  mRing.mRequestTime = 0.02f;
  mRing.update(&mPlayer, nullptr);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kClosed);
  EXPECT_EQ(mRing.mItemRequest, 0);
  EXPECT_EQ(mRing.mRequestTime, 0.0f);
}

TEST_F(Ring, DirectEquipByPadKeysAndStepping) {
  for (u32 slot = 0; slot < 9; ++slot) put(mPlayer, 0x105, slot);
  struct Direct {
    u32 mTrg;
    s32 mCell;
  };
  for (const Direct& d : {Direct{0x10, 1}, Direct{0x40, 7}, Direct{0x80, 3}, Direct{0x20, 5}}) {
    toClosed();
    mRing.clearSelectors();
    frame(d.mTrg);
    EXPECT_EQ(mRing.mSelector[cOpeWepSlot::kChoiceEquip], d.mCell) << std::hex << d.mTrg;
    EXPECT_EQ(mRing.mDirect, 1);
    EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart) << "reset after a direct equip";
  }
  // A pending choice blocks the next one.
  toClosed();
  frame(0x40);
  EXPECT_EQ(mRing.mSelector[0], 5);
  // Number keys 23-31 pick cells 0-8 (keyboard play).
  mRing.clearSelectors();
  mRig.keyboardMouse();
  toClosed();
  mRig.assign(23 + 6, 40);
  mRig.holdKeyId(40, true, true);
  frame();
  EXPECT_EQ(mRing.mSelector[0], 6);
  mRig.holdKeyId(40, false);
  // Next and previous step over empty cells and stop at the start.
  mPlayer.mItemManager.clearAll();
  put(mPlayer, 0x105, 2);
  put(mPlayer, 0x105, 7);
  struct Step {
    s32 mKey;
    s32 mFrom;
    s32 mCell;  // -1: nothing chosen
  };
  for (const Step& s : {Step{33, 2, 7}, Step{33, 7, 2}, Step{32, 2, 7}, Step{32, 8, 7}}) {
    mRing.clearSelectors();
    toClosed();
    mRing.mCursor = s.mFrom;
    const s32 keyId = s.mKey == 33 ? 41 : 42;
    mRig.holdKeyId(41, false);
    mRig.holdKeyId(42, false);
    mRig.assign(s.mKey, keyId);
    mRig.holdKeyId(keyId, true, true);
    frame();
    mRig.holdKeyId(keyId, false);
    EXPECT_EQ(mRing.mSelector[0], s.mCell) << s.mKey << " from " << s.mFrom;
  }
  mPlayer.mItemManager.clearAll();
  put(mPlayer, 0x105, 4);
  mRing.clearSelectors();
  toClosed();
  mRing.mCursor = 4;
  mRig.assign(33, 41);
  mRig.holdKeyId(41, true, true);
  frame();
  EXPECT_EQ(mRing.mSelector[0], cOpeWepSlot::kNoSelection) << "only the start cell holds an item";
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kClosed);
}

TEST_F(Ring, CursorCrossesIntoThePartnerGridOnlyWhenShown) {
  mPlayer.mpPartner[1] = &mPartner;
  openGrid();
  mRing.mCursor = 2;
  frame(0x20);
  EXPECT_EQ(mRing.mCursor, 2) << "stops at the edge without the partner grid";
  frame(0x10);
  EXPECT_EQ(mRing.mCursor, 2) << "top row";
  mPlayer.mShowPartnerGrid = 1;
  frame(0x20);
  EXPECT_EQ(mRing.mCursor, 0);
  EXPECT_EQ(mRing.mPage, 1);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kPartnerGrid);
  EXPECT_EQ(lastSe(), 60);
}

TEST_F(Ring, PageFlipsTakeFiveAndThreeAndAHalfFrames) {
  mPlayer.mpPartner[1] = &mPartner;
  openGrid();
  frame(cOpeWepSlot::kBitPage);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid) << "the first frame never flips";
  frame(cOpeWepSlot::kBitPage);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kFlipOut);
  EXPECT_EQ(lastSe(), 59);
  s32 frames = 0;
  while (mRing.mRno != cOpeWepSlot::kOwnGrid && frames < 20) {
    frame();
    ++frames;
  }
  // Start, five flipping frames, the flipped state.
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(mPlayer.mShowPartnerGrid, 1);
  frame(cOpeWepSlot::kBitPage);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kFlipBack);
  frames = 0;
  while (mRing.mRno != cOpeWepSlot::kOwnGrid && frames < 20) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 6) << "3.5 frames round up to four";
  EXPECT_EQ(mPlayer.mShowPartnerGrid, 0);
}

TEST_F(Ring, CommandListsByItemAndTheDiscardGate) {
  mPlayer.mpPartner[1] = &mPartner;
  struct List {
    u32 mId;
    s32 mKind;
    std::vector<s32> mCodes;
  };
  const List lists[] = {
      {310, 0, {0, 7, 5, 2, 3}}, {262, 0, {0, 5, 2, 3}}, {0x105, 0, {0, 5, 3}}, {0x200, 1, {0, 5, 2, 3}},
      {773, 2, {0, 4, 5, 2, 3}}, {775, 2, {0, 4, 5, 3}}, {774, 2, {0, 5, 2, 3}},
  };
  for (const List& l : lists) {
    mPlayer.mItemManager.clearAll();
    put(mPlayer, l.mId, 4, 5);
    mRing.reset();
    openGrid();
    frame(decide());
    ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMenu) << l.mId;
    EXPECT_EQ(mRing.mMenuKind, l.mKind) << l.mId;
    ASSERT_EQ(mRing.mMenuCount, s32(l.mCodes.size())) << l.mId;
    for (size_t i = 0; i < l.mCodes.size(); ++i) EXPECT_EQ(mRing.mMenuCode[i], l.mCodes[i]) << l.mId << " " << i;
    EXPECT_EQ(lastSe(), 66);
  }
  // Without a partner there is no hand command; discard waits for progress 1177.
  mPlayer.mpPartner[1] = nullptr;
  mPlayer.mItemManager.clearAll();
  put(mPlayer, 0x105, 4);
  for (s32 progress : {1176, 1177}) {
    mRig.mInfo.getLiveGameInfo().mProgress.mProgress = progress;
    mRing.reset();
    openGrid();
    frame(decide());
    ASSERT_EQ(mRing.mMenuCount, 2);
    EXPECT_EQ(mRing.mMenuCode[1], cOpeWepSlot::kCmdDiscard);
    EXPECT_EQ(mRing.mMenuEnable[0], 1);
    EXPECT_EQ(mRing.mMenuEnable[1], progress > 1176 ? 1 : 0) << progress;
  }
  // An empty cell refuses.
  mRing.reset();
  openGrid();
  mRing.mCursor = 0;
  frame(decide());
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  EXPECT_EQ(lastSe(), 65);
}

TEST_F(Ring, MoveSwapsCellsAndCombineMergesStacks) {
  put(mPlayer, 0x105, 4);
  put(mPlayer, 0x200, 5, 10, 50);
  put(mPlayer, 0x200, 8, 10, 50);
  openGrid();
  frame(cOpeWepSlot::kBitMove);
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMoving);
  EXPECT_EQ(lastSe(), 57);
  frame(0x40);  // target down to 7
  EXPECT_EQ(mRing.mTarget, 7);
  frame(decide());
  EXPECT_EQ(mPlayer.mItemManager.getSlot(7)->Id, 0x105u);
  EXPECT_EQ(mPlayer.mItemManager.getSlot(4), nullptr);
  EXPECT_EQ(mRing.mCursor, 7);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  EXPECT_EQ(lastSe(), 58);
  ASSERT_EQ(mRing.mNoticeNum, 1u);
  EXPECT_EQ(mRing.mNotice[0].mType, cOpeWepSlot::kMsgMove);
  EXPECT_EQ(mRing.mNotice[0].mA, 4);
  EXPECT_EQ(mRing.mNotice[0].mB, 7);
  // Moving ammunition onto the same ammunition combines the two.
  mRing.mCursor = 5;
  frame(cOpeWepSlot::kBitMove);
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMoving);
  frame(0x40);
  EXPECT_EQ(mRing.mTarget, 8);
  frame(decide());
  EXPECT_EQ(mPlayer.mItemManager.getSlot(8)->Num, 20);
  EXPECT_EQ(mPlayer.mItemManager.getSlot(5), nullptr);
  EXPECT_EQ(mRing.mCombined, 1);
  EXPECT_FLOAT_EQ(mRing.mCombineTime, 0.667f);
  EXPECT_EQ(lastSe(), 50);
  ASSERT_EQ(mRing.mNoticeNum, 3u);
  EXPECT_EQ(mRing.mNotice[1].mType, cOpeWepSlot::kMsgCombine);
  EXPECT_EQ(mRing.mNotice[1].mA, 5);
  EXPECT_EQ(mRing.mNotice[2].mA, 8);
}

TEST_F(Ring, AskingThePartnerPostsATakeAndClosesAfterADelay) {
  mPlayer.mpPartner[1] = &mPartner;
  mPlayer.mShowPartnerGrid = 1;
  put(mPartner, 0x200, 0, 10, 50);
  openGrid();
  mRing.mCursor = 2;
  frame(0x20);
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kPartnerGrid);
  frame(decide());
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kPartnerMenu);
  EXPECT_EQ(mRing.mMenuCode[0], cOpeWepSlot::kCmdAsk);
  frame();
  frame(decide());
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kClosing);
  EXPECT_EQ(mRing.mItemRequest, 1);
  EXPECT_EQ(mRing.mRequestItemId, 0x200);
  EXPECT_EQ(mRing.mRequestSlot, 0);
  EXPECT_EQ(mPlayer.mItemVoiceId, 0x200);
  ASSERT_EQ(mRing.mNoticeNum, 1u);
  EXPECT_EQ(mRing.mNotice[0].mType, cOpeWepSlot::kMsgTake);
  EXPECT_EQ(mRing.mNotice[0].mA, 0);
  EXPECT_EQ(mRing.mNotice[0].mB, -1);
  // 0.2 s later it closes.
  s32 frames = 0;
  while (mRing.mRno == cOpeWepSlot::kClosing && frames < 20) {
    frame();
    ++frames;
  }
  // Six frames of 1/30 s in single precision leave a sliver of the 0.2 s.
  EXPECT_GE(frames, 6);
  EXPECT_LE(frames, 7);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart);
}

TEST_F(Ring, PendingChoiceOrLockBlocksCommands) {
  put(mPlayer, 0x105, 4);
  openGrid();
  mRing.mSelector[cOpeWepSlot::kChoiceUse] = 2;
  frame(decide());
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  frame(cOpeWepSlot::kBitEquip);
  EXPECT_EQ(mRing.mSelector[0], cOpeWepSlot::kNoSelection);
  mRing.closeChoice(cOpeWepSlot::kChoiceUse);
  EXPECT_FLOAT_EQ(mRing.mOpenTime, 1.5f);
  mRing.mLockTime = 0.3f;
  frame(decide());
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  mRing.mLockTime = 0.0f;
  frame(cOpeWepSlot::kBitEquip);
  EXPECT_EQ(mRing.mSelector[0], 4) << "the right trigger equips the cursor cell";
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart);
}

TEST_F(Ring, MenuRectanglesAtTheCellAnchor) {
  struct Anchor {
    s32 mCell;
    bool mRight;
    s32 mX, mY;
  };
  for (const Anchor& a : {Anchor{0, false, 370, 211}, Anchor{5, false, 562, 308}, Anchor{8, false, 562, 404},
                          Anchor{0, true, 815, 211}, Anchor{4, true, 911, 308}, Anchor{8, true, 1007, 404}}) {
    s32 x = 0, y = 0;
    cOpeWepSlot::getCellAnchor(a.mCell, a.mRight, &x, &y);
    EXPECT_EQ(x, a.mX) << a.mCell << a.mRight;
    EXPECT_EQ(y, a.mY) << a.mCell << a.mRight;
  }
}

// The slot overlay's maps: 200 with both grids' cells (90 x 90 at the
// anchors) and four page buttons, 201 with five command rows.
struct RingMouse : Ring {
  RingMouse() {
    auto* list = new sId::rIdMapList;
    list->resizeMaps(cOpeWepSlot::kMapConfirmLeft + 1);
    auto* grid = new sId::Map;
    for (s32 e = 0; e < 18; ++e) {
      s32 x = 0, y = 0;
      cOpeWepSlot::getCellAnchor(e % 9, e >= 9, &x, &y);
      grid->addEntry(makeId({x, y, x + 90, y + 90}));
    }
    for (s32 e = 0; e < 4; ++e) grid->addEntry(makeId({100 + 50 * e, 600, 140 + 50 * e, 640}));
    list->setMap(grid, cOpeWepSlot::kMapGrid);
    auto* menu = new sId::Map;
    for (s32 r = 0; r < 5; ++r) menu->addEntry(makeId({0, 0, 1, 1}));
    list->setMap(menu, cOpeWepSlot::kMapMenu);
    // The discard confirmations: "yes", "no" and the box's last entry.
    for (s32 map : {cOpeWepSlot::kMapConfirm, cOpeWepSlot::kMapConfirmLeft}) {
      auto* confirm = new sId::Map;
      for (s32 e = 0; e < 3; ++e) confirm->addEntry(makeId(confirmRect(e)));
      list->setMap(confirm, u32(map));
    }
    mIds.setIdMapList(list);
    list->release();
    mRig.keyboardMouse();
    mRig.mPads.mMouseUsed = true;
  }
  ~RingMouse() override { mIds.clearIdMapList(); }
  static sId::Id* makeId(const ZeRect& rect) {
    auto* id = new sId::Id;
    id->mRect = rect;
    return id;
  }
  static ZeRect confirmRect(s32 entry) { return {300 + 100 * entry, 700, 360 + 100 * entry, 740}; }
  static ZeRect cellRect(s32 entry) {
    s32 x = 0, y = 0;
    cOpeWepSlot::getCellAnchor(entry % 9, entry >= 9, &x, &y);
    return {x, y, x + 90, y + 90};
  }
  // The mouse over an entry's middle (-1: outside every entry) with its decide
  // button held or not, then the hit update and a ring frame.
  void mouse(s32 entry, bool held) {
    const ZeRect r = entry >= 0 ? cellRect(entry) : ZeRect{1200, 700, 1200, 700};
    mouseAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, held);
  }
  void mouseAt(s32 x, s32 y, bool held) {
    sMouse* m = sMouse::get();
    const u32 on = held ? 1u : 0u;
    m->mDx = x - m->mX, m->mDy = y - m->mY, m->mX = x, m->mY = y;
    m->mTrg = on & ~m->mOn, m->mRel = m->mOn & ~on, m->mOn = on;
    mIds.move();
    frame();
  }
  sId mIds;
};

TEST_F(RingMouse, HoverMovesTheCursorAndAClickOpensTheList) {
  put(mPlayer, 0x105, 2, 5, 10);
  openGrid();
  mouse(4, false);  // the map is in the slot from this frame on
  mouse(2, false);
  EXPECT_EQ(mRing.mCursor, 2);
  EXPECT_EQ(lastSe(), 60);
  // The partner's grid is hidden: hovering there changes nothing.
  mouse(11, false);
  EXPECT_EQ(mRing.mCursor, 2);
  EXPECT_EQ(mRing.mPage, 0);
  EXPECT_EQ(mRing.mPageEntry, 18);
  mouse(2, true);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid) << "a press alone does not decide";
  mouse(2, false);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kMenu);
  EXPECT_EQ(lastSe(), 66);
  // A press outside every entry: the list goes back to the grid.
  mouse(-1, true);
  mouse(-1, false);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  mouse(2, true);
  mouse(2, false);
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMenu);
  // The command rows sit at cell 2's anchor (562, 211), 33 apart: hovering
  // row 1 moves the list cursor, a click on it runs its command (discard:
  // the confirmation).
  ASSERT_GE(mRing.mMenuCount, 2);
  ASSERT_EQ(mRing.mMenuCode[1], cOpeWepSlot::kCmdDiscard);
  mouseAt(600, 211 + 33 + 10, false);
  mouseAt(602, 211 + 33 + 12, false);
  EXPECT_EQ(mRing.mMenuCursor, 1);
  mouseAt(602, 211 + 33 + 12, true);
  EXPECT_EQ(mRing.mSubRno, 2) << "a press on a command row neither runs nor cancels";
  mouseAt(602, 211 + 33 + 12, false);
  EXPECT_EQ(mRing.mSubRno, 30);
  EXPECT_EQ(lastSe(), 71);
  frame(cancel());
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  // From the grid a press outside closes.
  mouse(-1, true);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart);
}

TEST_F(RingMouse, DragAndDropSwapsTheCellsAndAPressOnTheHiddenGridCloses) {
  cItem* gun = put(mPlayer, 0x105, 0, 5, 10);
  openGrid();
  mouse(4, false);
  mouse(0, true);  // pressed on cell 0
  EXPECT_EQ(mRing.mClickedId, 0);
  mouse(4, true);  // dragged onto cell 4
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kMoving);
  EXPECT_EQ(mRing.mCursor, 0);
  EXPECT_EQ(mRing.mDragged, 1);
  mouse(5, true);  // the target follows the pointer over the grid
  EXPECT_EQ(mRing.mTarget, 5);
  mouse(14, true);  // not over the partner's grid
  EXPECT_EQ(mRing.mTarget, 5);
  mouse(4, false);  // let go on cell 4
  EXPECT_EQ(gun->SlotNo, 4u);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  EXPECT_EQ(lastSe(), 58);
  // Let go outside the grid: the move is cancelled.
  mRing.mCursor = 4;
  mouse(4, true);
  mouse(1, true);
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMoving);
  mouse(-1, false);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  EXPECT_EQ(gun->SlotNo, 4u);
  // A press on the partner's side while its grid is hidden closes.
  mouse(13, true);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kStart);
}

TEST_F(RingMouse, CombineByClickingTheCommandAndThenTheTargetCell) {
  cItem* a = put(mPlayer, 0x200, 0, 5, 50);
  cItem* b = put(mPlayer, 0x200, 1, 5, 50);
  openGrid();
  mouse(4, false);
  mouse(0, false);
  mouse(0, true);
  mouse(0, false);
  ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMenu);
  s32 row = -1;
  for (s32 r = 0; r < mRing.mMenuCount; ++r)
    if (mRing.mMenuCode[r] == cOpeWepSlot::kCmdCombine) row = r;
  ASSERT_GE(row, 0);
  mouseAt(380, 211 + 33 * row + 10, false);  // cell 0's anchor (370, 211)
  mouseAt(380, 211 + 33 * row + 10, true);
  mouseAt(380, 211 + 33 * row + 10, false);
  ASSERT_EQ(mRing.mSubRno, 20) << "row " << row << " enabled " << int(mRing.mMenuEnable[row]) << " se " << lastSe();
  mouse(1, false);
  EXPECT_EQ(mRing.mTarget, 1);
  mouse(1, true);
  mouse(1, false);
  EXPECT_EQ(a->Num + b->Num, 10);
  EXPECT_EQ(mRing.mCursor, 1);
  EXPECT_EQ(lastSe(), 50) << "ammunition combined";
}

TEST_F(RingMouse, TheKeyboardsMenuBitsStayOutWhileFunction12IsOnAMouseButton) {
  toClosed();
  struct Case {
    s32 mKeyId;
    bool mOpens;
  };
  for (const Case& c : {Case{96, false}, Case{97, false}, Case{43, true}}) {
    mRig.assign(12, c.mKeyId);
    mRig.mPads.mKeyTrg = cOpeWepSlot::kBitOpen;  // the open bit from the keyboard
    frame();
    EXPECT_EQ(mRing.mRno == cOpeWepSlot::kOwnGrid, c.mOpens) << c.mKeyId;
    mRig.mPads.mKeyTrg = 0;
    mRing.reset();
    toClosed();
  }
}

TEST_F(RingMouse, TheKeyOfFunction12HoldsBackTheRightTriggerEquip) {
  EXPECT_FALSE(cOpeWepSlot::isEquipKeyBlocked());
  mRig.holdAction(12);
  EXPECT_TRUE(cOpeWepSlot::isEquipKeyBlocked());
  mRig.mPads.mInputKind = sNoxPad::kInputPad;
  EXPECT_FALSE(cOpeWepSlot::isEquipKeyBlocked()) << "only for the keyboard-and-mouse input";
}

// Entry 0 of the confirmation is "yes", the entry before the last "no".
TEST_F(RingMouse, TheDiscardConfirmationTakesYesAndNoFromTheMouse) {
  cItem* gun = put(mPlayer, 0x105, 2, 5, 10);
  auto confirmAt = [&](s32 entry, bool held) {
    const ZeRect r = confirmRect(entry);
    mouseAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, held);
  };
  auto enterConfirm = [&] {
    mouse(2, false);
    mouse(2, true);
    mouse(2, false);
    ASSERT_EQ(mRing.mRno, cOpeWepSlot::kMenu);
    ASSERT_EQ(mRing.mMenuCode[1], cOpeWepSlot::kCmdDiscard);
    mouseAt(602, 211 + 33 + 12, false);
    mouseAt(602, 211 + 33 + 12, true);
    mouseAt(602, 211 + 33 + 12, false);
    ASSERT_EQ(mRing.mSubRno, 30);
  };
  openGrid();
  mouse(4, false);
  enterConfirm();
  // Hovering selects with the keyboard and mouse; the box's last entry leaves the choice.
  confirmAt(0, false);
  EXPECT_EQ(mRing.mConfirm, 1);
  EXPECT_EQ(lastSe(), 66);
  confirmAt(2, false);
  EXPECT_EQ(mRing.mConfirm, 1);
  confirmAt(1, false);
  EXPECT_EQ(mRing.mConfirm, 0);
  // The pad's input kind selects by left and right, not by hovering.
  mRig.mPads.mInputKind = sNoxPad::kInputPad;
  frame(0x80);
  EXPECT_EQ(mRing.mConfirm, 1);
  confirmAt(1, false);
  EXPECT_EQ(mRing.mConfirm, 1);
  // A yes is never confirmed by a click on "no".
  mRig.keyboardMouse();
  confirmAt(0, false);
  ASSERT_EQ(mRing.mConfirm, 1);
  confirmAt(1, true);
  confirmAt(1, false);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kOwnGrid);
  EXPECT_EQ(mRing.mConfirmOn, 0);
  EXPECT_EQ(mRing.getChoice(cOpeWepSlot::kChoiceDump), cOpeWepSlot::kNoChoice);
  EXPECT_EQ(gun->Id, 0x105u);
  // A click on "yes" discards.
  enterConfirm();
  confirmAt(0, false);
  confirmAt(0, true);
  confirmAt(0, false);
  EXPECT_EQ(mRing.mSubRno, 31);
  frame();
  EXPECT_EQ(mRing.getChoice(cOpeWepSlot::kChoiceDump), 2) << "the dump choice posts the cursor cell";
  EXPECT_EQ(mRing.mConfirmOn, 0);
  EXPECT_EQ(lastSe(), 57);
}

TEST_F(RingMouse, TheExchangePicksTheOwnItemToGiveByClick) {
  mPlayer.mpPartner[1] = &mPartner;
  mPlayer.mShowPartnerGrid = 1;
  put(mPartner, 0x200, 2, 10, 50);
  put(mPlayer, 0x105, 1, 5, 10, 1);  // in hand: not given
  cItem* give = put(mPlayer, 0x200, 5, 10, 50);
  openGrid();
  mouse(4, false);
  mRing.mRno = cOpeWepSlot::kPartnerMenu;
  mRing.mSubRno = 3;
  mRing.mPage = 1;
  mRing.mCursor = 2;
  mRing.mTargetPage = 0;
  mRing.mTarget = 4;
  mRing.mPickOn = mRing.mMenuOpen = 1;
  mouse(13, false);  // the partner's grid is not where the item comes from
  EXPECT_EQ(mRing.mTarget, 4);
  mouse(13, true);
  mouse(13, false);
  EXPECT_EQ(mRing.mSubRno, 3);
  mouse(1, true);
  mouse(1, false);
  EXPECT_EQ(mRing.mTarget, 1);
  EXPECT_EQ(lastSe(), 65) << "the item in hand is not given";
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kPartnerMenu);
  mouse(5, true);
  mouse(5, false);
  EXPECT_EQ(mRing.mRno, cOpeWepSlot::kClosing);
  EXPECT_EQ(give->EquipType, 3u);
  EXPECT_EQ(mRing.mRequestItemId, 0x200);
  ASSERT_GE(mRing.mNoticeNum, 1u);
  EXPECT_EQ(mRing.mNotice[mRing.mNoticeNum - 1].mType, cOpeWepSlot::kMsgTake);
  EXPECT_EQ(mRing.mNotice[mRing.mNoticeNum - 1].mA, 2);
  EXPECT_EQ(mRing.mNotice[mRing.mNoticeNum - 1].mB, 5);
}

}  // namespace cOpeWepSlotTest
