// The player's weapon-slot ring: the operation side of the nine inventory
// cells (and the partner's nine beside them). It equips a cell at once from
// the pad, the number keys and the wheel keys, or opens the grid where a
// cursor (pad, keys or mouse) gives commands to the item under it. Slow
// commands are posted as choices that the control step turns into actions;
// moving, combining and asking the partner act here on the item managers
// and tell the peer. The HUD reads the fields to draw the grids.
// Sources: cOpeWepSlot.cpp (states, grids, commands), cOpeWepSlotMenu.cpp
// (command lists, moving, combining, the partner's grid, the mouse).
#pragma once

#include "core/ZeTypes.h"

class cItem;
class cPad;
class uPlayer;

class cOpeWepSlot {
public:
  static constexpr s32 kCellNum = 9;
  static constexpr s32 kNoChoice = 13;
  static constexpr s32 kSelectorNum = 4, kNoSelection = 13;
  // The four posted choices (mSelector): equip, use, hand to the partner, dump.
  enum Choice : s32 { kChoiceEquip, kChoiceUse, kChoiceHand, kChoiceDump };
  // Main states (mRno).
  enum State : u8 {
    kStart = 0, kDelay = 1, kClosed = 2, kOwnGrid = 3, kMenu = 30, kMoving = 31, kPartnerGrid = 40,
    kPartnerMenu = 41, kClosing = 50, kFlipOut = 60, kFlippingOut = 61, kFlippedOut = 62, kFlipBack = 70,
    kFlippingBack = 71, kFlippedBack = 72
  };
  // Command codes.
  enum Command : s32 {
    kCmdEquip, kCmdMove, kCmdCombine, kCmdDiscard, kCmdUse, kCmdHand, kCmdAsk, kCmdUseWeapon, kCmdExchange
  };
  static constexpr s32 kMenuMax = 9;
  static constexpr f32 kOpenTime = 1.5f, kStartDelay = 0.25f, kCloseDelay = 0.2f, kRequestTime = 8.0f;
  static constexpr f32 kCombineTime = 0.667f, kViewHoldTime = 0.5f;
  static constexpr f32 kFlipFrames = 5.0f, kFlipBackFrames = 3.5f;
  // Interface sounds: grid open and cursor, list and confirmation cursor,
  // accepted, swapped, page flip, refused, target selection, discard asked,
  // combined (ammunition, other).
  static constexpr s32 kSeOpen = 60, kSeList = 66, kSeAccept = 57, kSeSwap = 58, kSeFlip = 59, kSeRefuse = 65;
  static constexpr s32 kSeTarget = 67, kSeConfirm = 71, kSeCombineAmmo = 50, kSeCombine = 48;
  // Input bits: open/close (top face button), equip at once (right
  // trigger), move (left face button), page; directions with their
  // keyboard twins.
  static constexpr u32 kBitOpen = 0x1000, kBitEquip = 0x800, kBitMove = 0x8000, kBitPage = 0x200, kBitHold = 0x2000;
  static constexpr u32 kBitUp = 0x10010, kBitDown = 0x40040, kBitLeft = 0x80080, kBitRight = 0x20020;
  // Mouse maps of the slot overlay.
  static constexpr s32 kMapGrid = 200, kMapMenu = 201, kMapConfirm = 202, kMapConfirmLeft = 213;
  // The co-op notices a ring sends: move (9, a | b << 8), combine (17 per
  // changed cell), take (18, partner cell and own cell or -1).
  static constexpr u8 kMsgMove = 9, kMsgCombine = 17, kMsgTake = 18;
  struct Notice {
    u8 mType = 0;
    s32 mA = 0, mB = 0;
  };
  static constexpr u32 kNoticeMax = 8;

  cOpeWepSlot() = default;

  // ---- The per-frame step and its states.
  void update(uPlayer* player, cPad* pad);
  // Closes everything; the posted choices stay.
  void reset();
  // 1 while the grid is shown and may stay open.
  u8 isRingOpen() const { return mRingOpen && mOpenTime > 0.0f ? 1 : 0; }
  s32 getChoice(s32 n) const { return n >= 0 && n < kSelectorNum ? mSelector[n] : kNoChoice; }
  // Closing a posted choice keeps the grid open a while longer.
  void closeChoice(s32 n) {
    if (n < 0 || n >= kSelectorNum || mSelector[n] == kNoSelection) return;
    mSelector[n] = kNoSelection;
    mOpenTime = kOpenTime;
  }
  bool isChoicePending() const;
  void clearSelectors() {
    for (s32& selector : mSelector) selector = kNoSelection;
  }
  // The peer's player asks for the item of a cell: shown for 8 seconds.
  void setItemRequest(s32 cell, s32 id);
  // Cells being handed over (state 3) go back to 0.
  static void clearPassingState(uPlayer* player);
  static bool canRun(uPlayer* player);
  static bool canEquipNow(uPlayer* player);
  static bool canCommand(uPlayer* player);
  void chooseEquip(uPlayer* player);
  void chooseUse(uPlayer* player);
  void chooseHand(uPlayer* player);
  void chooseDump(uPlayer* player);
  // Equips at once from the pad, the number keys or the wheel keys; true
  // when it equipped.
  bool checkDirectEquip(uPlayer* player, cPad* pad);
  // The five command rectangles of map 201 at the cursor cell's anchor.
  void setMenuRects(uPlayer* player);
  // ---- The mouse on the slot overlay's maps (request slot 0).
  // A press on an own cell held while the pointer moves to another entry:
  // that cell becomes the cursor and the drag starts (true).
  bool checkMouseDrag();
  // The pointer over a cell moves the cursor there; over the partner's grid
  // (unless ownOnly) it also turns the page.
  void updateMouseCursor(uPlayer* player, bool ownOnly);
  void updateMouseMenuCursor();
  // The command row clicked this frame (below the command count), else -1.
  s32 clickedMenuRow() const;
  // The input with the page bit when the page button was clicked.
  u32 checkPageButton(uPlayer* player, u32 input);
  // A press that closes: outside every entry, on an entry of the grid map
  // that is neither a cell nor the page button, on the hidden grid's side,
  // or on a command row past the list.
  bool checkMouseCancel(uPlayer* player);
  // A click on an entry of the grid map within [first, last].
  bool isMouseHitIn(s32 first, s32 last) const;
  // The key assigned to function 12 blocks the right-trigger equip of the
  // keyboard-and-mouse input.
  static bool isEquipKeyBlocked();
  static void getCellAnchor(s32 cell, bool rightGrid, s32* x, s32* y);

  // ---- Fields the HUD and the control step read (mRingOpen is the grid
  // shown, mItemRequest/mRequestItemId the request shown and its item).
  u8 mRno = kStart, mSubRno = 0, mSavedRno = 0, mArmed = 0;
  s32 mCursor = 4, mTarget = 4, mPage = 0, mTargetPage = 0;
  u8 mItemRequest = 0;
  s32 mRequestSlot = -1;
  s32 mRequestItemId = 0;
  f32 mRequestTime = 0.0f;
  u8 mCombineOn = 0;
  u8 mCombinable[kCellNum] = {};
  u8 mCombined = 0;
  f32 mCombineTime = 0.0f;
  s32 mCombineSlot = 0;
  u8 mPickOn = 0;
  u8 mPickable[kCellNum] = {};
  u8 mSpare = 0;
  f32 mOpenTime = 0.0f;
  f32 mLockTime = 0.0f;
  s32 mSelector[kSelectorNum] = {kNoSelection, kNoSelection, kNoSelection, kNoSelection};
  u8 mRingOpen = 0;
  u8 mOpenedNow = 0, mDirect = 0, mFlipping = 0;
  s32 mFlipDir = 0;
  u8 mConfirmOn = 0, mConfirmSpare = 0;
  f32 mFlipTime = 0.0f, mWaitTime = 0.0f;
  u8 mMenuRefresh = 0, mMenuOpen = 0, mWasReset = 0;
  s32 mMenuKind = 0, mMenuCursor = 0, mMenuCount = 0;
  s32 mMenuCode[kMenuMax] = {};
  u8 mMenuEnable[kMenuMax] = {};
  s32 mConfirm = 0;
  s32 mClickedId = -1;
  u8 mDragged = 0;
  s32 mPageEntry = 0;
  s32 mOwnFirst = 0, mOwnLast = 0, mPartnerFirst = 0, mPartnerLast = 0;
  u8 mHold = 0;  // the ring button held (the HUD's panel)
  s32 mChoice = kNoChoice;
  // The notices for the peer, newest last (a full journal drops the oldest).
  Notice mNotice[kNoticeMax];
  u32 mNoticeNum = 0;
  u32 mNoticeCount = 0;

private:
  u32 readInput(uPlayer* player, cPad* pad, u32* repeat) const;
  void close();
  void open();
  void runOwnGrid(uPlayer* player, cPad* pad, u32 input, u32 repeat);
  void runPartnerGrid(uPlayer* player, cPad* pad, u32 input, u32 repeat);
  void navigate(uPlayer* player, u32 input, u32 repeat, bool partnerGrid);
  void moveCursor(uPlayer* player, u32 input, u32 repeat);
  void moveTarget(u32 input, u32 repeat);
  void buildMenu(uPlayer* player, const cItem* entry);
  void refreshMenuEnable(uPlayer* player, const cItem* entry);
  void updateMenu(uPlayer* player, cPad* pad, u32 input, u32 repeat);
  void updateMove(uPlayer* player, cPad* pad, u32 input, u32 repeat);
  void updatePartnerMenu(uPlayer* player, cPad* pad, u32 input, u32 repeat);
  void backToGrid();
  void combineOrSwap(uPlayer* player, bool swapOtherwise);
  void swapCells(uPlayer* player);
  void postTake(uPlayer* player, s32 partnerCell, s32 ownCell, s32 id);
  void setMouseMap(s32 map);
  void resetMouse();
  bool isDecide(u32 input) const;
  bool isCancel(u32 input) const;
  void notice(u8 type, s32 a, s32 b);
  bool stepFlip(f32 limit);
  static void playSe(s32 no);
  static s32 getProgressNo();
};
