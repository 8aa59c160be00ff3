// The weapon-slot ring's command lists: building them by item, which
// commands are enabled, the own list with its move, combine, discard and
// exchange sub-states, moving an item, and the partner's list.
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/interface/base/sId.h"
#include "game/view/pad/sNoxPad.h"

namespace ope_wep_slot_menu {

// The discard command waits for this progress.
constexpr s32 kDiscardProgress = 1176;

// An item the partner may hand or take: use kind B 2 or 3, or no row.
bool isPassable(u32 id) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  return !row || row->mItemExecB == 2 || row->mItemExecB == 3;
}

}  // namespace ope_wep_slot_menu

namespace ope_wep_slot_mouse {
// The sId slot that the mouse queries below read; updateMove passes the same 0 as a literal.
constexpr s32 kSlot = 0;
constexpr s32 kCellEntries = 18;  // both grids' cells: entries 0-17 of the grid map
// The page buttons: hand type 1 uses 20 (own grid) and 21 (partner grid shown), others 18 and 19.
constexpr s32 kPageEntryLeft = 20, kPageEntryRight = 18;
constexpr s32 kFunctionEquip = 12;

// The grid map numbers both grids in one run, so the remainder drops which grid was hit and keeps
// the cell. With nine cells to a grid, entry 13 becomes cell 4.
s32 foldCell(s32 entry) { return entry % cOpeWepSlot::kCellNum; }
// The discard confirmation's map (202, or 213 for hand type 1): entry 0 is
// "yes" and the entry before the last "no", the same order as the pad's left
// (yes) and right (no). Answers 1 for yes, 0 for no, -1 for any other entry;
// in a map too short to tell them apart the entry counts as no.
s32 confirmChoiceOf(s32 entry, s32 count) {
  // This has to come first: with a count of 1, count - 2 is -1, and a missing entry would
  // otherwise match "no".
  if (entry < 0) return -1;
  // With three entries, 0 is yes, 1 is no and 2 is neither. With two, entry 0 already equals count
  // - 2 and is taken as no, because this test runs before the one for yes.
  if (entry == count - 2) return 0;
  return entry == 0 ? 1 : -1;
}
}  // namespace ope_wep_slot_mouse


// Chooses the list from the item id alone and fills it in display order; which rows may be picked
// is left to refreshMenuEnable. The entry must not be null. The longest lists built here have five
// commands, and add does not check against kMenuMax, so a new command has to fit that size.
void cOpeWepSlot::buildMenu(uPlayer* player, const cItem* entry) {
  const u32 id = entry->Id;
  const bool partner = player->getPartner(1) != nullptr;
  s32 codes[kMenuMax];
  s32 n = 0;
  auto add = [&](s32 code) { codes[n++] = code; };
  s32 kind = -1;
  // The id's upper part is its family: 310 and 316 fall under 1 (256 to 511), 773 under 3 (768 to
  // 1023).
  switch (id >> 8) {
    case 1:
      kind = 0;
      add(kCmdEquip);
      if (id == 310 || (id >= 316 && id <= 318)) add(kCmdUseWeapon);
      if (partner) add(kCmdHand);
      // Wider than the test for use: 262 to 264 and 266 can be combined but get no use command.
      if (id == 310 || (id >= 316 && id <= 318) || (id >= 262 && id <= 264) || id == 266) add(kCmdCombine);
      add(kCmdDiscard);
      break;
    case 2:
      kind = 1;
      add(kCmdEquip);
      if (partner) add(kCmdHand);
      add(kCmdCombine);
      add(kCmdDiscard);
      break;
    case 3:
      if (id == 773 || id == 772 || id == 775 || id == 777 || id == 774) {
        kind = 2;
        add(kCmdEquip);
        // Use and combine differ by id: 774 combines but has no use, 772, 775 and 777 have a use
        // but do not combine, and 773 has both.
        if (id != 774) add(kCmdUse);
        if (partner) add(kCmdHand);
        if (id == 773 || id == 774) add(kCmdCombine);
        add(kCmdDiscard);
      }
      break;
    default: break;
  }
  // The commands were gathered in a local array, so an item without a list leaves the ring's state
  // as it was.
  if (kind < 0) return;
  // Makes updateMenu work out the enable flags before it reads them; they are not set here.
  mMenuRefresh = 1;
  mRno = kMenu;
  mSubRno = 0;
  mMenuKind = kind;
  mMenuCursor = 0;
  mMenuCount = n;
  for (s32 i = 0; i < n; ++i) mMenuCode[i] = codes[i];
}

// Sets the enable flag of each command and also rewrites some codes: hand and exchange replace
// each other in the own lists, ask and exchange in the kind 4 list. It is run again while a list
// is open, so each pass must reach the right code from whatever the last pass left.
void cOpeWepSlot::refreshMenuEnable(uPlayer* player, const cItem* entry) {
  using namespace ope_wep_slot_menu;
  uPlayer* partner = player->getPartner(1);
  const bool open = !isChoicePending() && canCommand(player);
  for (s32 i = 0; i < mMenuCount && i < kMenuMax; ++i) {
    // A reference, so the changes of code below are written into the list itself.
    s32& code = mMenuCode[i];
    bool on = open;
    // Turn an exchange back into a hand-over before judging it. Without this the row would stay an
    // exchange after one of the inventories got a free cell.
    if (code == kCmdExchange && mMenuKind != 4) code = kCmdHand;
    if (code == kCmdHand) {
      // A plain hand-over asks canPickUpItem with 1 and an exchange asks it with 0. With no
      // partner object only canReachPartner decides.
      on = on && player->canReachPartner() && (!partner || partner->canPickUpItem(entry->Id, 1));
      // An exchange is offered only when both inventories are full and the partner has no entry of
      // equip type 3, the mark that updateMenu and updatePartnerMenu put on an item given in
      // exchange.
      if (partner && player->areBothInventoriesFull() && !partner->mItemManager.findEquipType3() &&
          entry->canHandOver(partner)) {
        code = kCmdExchange;
        // Starts over from the common condition, dropping the result of the plain hand-over test,
        // which was made for a different kind of pick-up. The exchange's own test follows.
        on = open;
      }
    }
    if (code == kCmdExchange && mMenuKind != 4) on = on && !(partner && !partner->canPickUpItem(entry->Id, 0));
    // In the partner's list the direction is reversed: the player is the one who must be able to
    // pick the item up, with the same 1 for a plain take and 0 for an exchange.
    if (code == kCmdAsk || (code == kCmdExchange && mMenuKind == 4)) {
      const bool full = player->areBothInventoriesFull();
      code = full ? kCmdExchange : kCmdAsk;
      on = on && isPassable(entry->Id) && player->canPickUpItem(entry->Id, full ? 0 : 1);
    }
    // Progress 1176 still refuses the discard; 1177 is the first value that allows it.
    if (code == kCmdDiscard && getProgressNo() <= kDiscardProgress) on = false;
    // A kind 3 list is shown with its commands but none of them can be picked.
    if (mMenuKind == 3) on = false;
    mMenuEnable[i] = on ? 1 : 0;
  }
}

// Leaves mMenuOpen and the flags of the sub-states alone, so a caller that set one of those, such
// as mConfirmOn, clears it itself.
void cOpeWepSlot::backToGrid() {
  mRno = kOwnGrid;
  setMouseMap(kMapGrid);
  mMenuRefresh = 0;
}

void cOpeWepSlot::swapCells(uPlayer* player) {
  player->mItemManager.swapSlots(mCursor, mTarget);
  // Sent before the cursor moves, while mCursor still names the source cell.
  notice(kMsgMove, mCursor, mTarget);
  // The cursor follows the item to its new cell.
  mCursor = mTarget;
  mRno = kOwnGrid;
  setMouseMap(kMapGrid);
  mMenuRefresh = mMenuOpen = 0;
  playSe(kSeSwap);
}

// Posts the request for the partner's item and starts closing the ring. Callers set mRequestSlot
// first, and for an exchange also mark the item given up. An ownCell of -1 means that nothing is
// given in return.
void cOpeWepSlot::postTake(uPlayer* player, s32 partnerCell, s32 ownCell, s32 id) {
  mItemRequest = 1;
  mRequestTime = kRequestTime;
  mRequestItemId = id;
  player->cueItemVoice(id);
  notice(kMsgTake, partnerCell, ownCell);
  mRno = kClosing;
  mWaitTime = kCloseDelay;
  mMenuRefresh = mMenuOpen = mPickOn = mSpare = 0;
  mMenuCursor = 0;
}

// Runs the own list as a state machine on mSubRno: 2 is the list itself, 10 moves the item, 20
// picks a cell to combine with, 30 and 31 ask about and carry out a discard, 40 to 43 turn to the
// partner's grid, and 50 picks the item wanted in exchange. Cancelling 10, 20 or 50 goes back to
// the list, while cancelling the discard goes back to the grid.
void cOpeWepSlot::updateMenu(uPlayer* player, cPad* pad, u32 input, u32 repeat) {
  using namespace ope_wep_slot_menu;
  cItem* entry = player->mItemManager.getSlot(mCursor);
  // The item can go away while its list is open. A weapon is kept at a count of 0, since an empty
  // weapon is still an item; another item at 0 closes the list.
  if (!entry || (entry->Num <= 0 && !entry->isWeapon())) {
    mRno = kOwnGrid;
    mMenuRefresh = 0;
    return;
  }
  if (mMenuRefresh) refreshMenuEnable(player, entry);
  // A click on a command row picks it.
  const s32 clickedRow = clickedMenuRow();
  // Rows count only while the list is showing; in the later sub-states the mouse works on a grid
  // or on the confirmation.
  const bool rowClicked = mSubRno <= 2 && clickedRow >= 0;
  if (rowClicked) mMenuCursor = clickedRow;
  // The lock time holds back decisions only; a cancel works during it.
  const bool decide = (isDecide(input) || (pad->Trg & kBitMove) || rowClicked) && mLockTime <= 0.0f;
  const bool cancel = isCancel(input) || (mSubRno <= 2 && !rowClicked && checkMouseCancel(player));
  switch (mSubRno) {
    case 0:
    case 1:
      mMenuCursor = 0;
      mSubRno = 2;
      [[fallthrough]];
    case 2: {
      if (decide && mMenuCount > 0) {
        const s32 i = mMenuCursor;
        if (!mMenuEnable[i]) {
          playSe(kSeRefuse);
          return;
        }
        switch (mMenuCode[i]) {
          case kCmdEquip:
            mDirect = 0;
            if (!isChoicePending() && canEquipNow(player)) chooseEquip(player);
            break;
          case kCmdMove:
            mSubRno = 10;
            mTargetPage = mPage;
            mTarget = mCursor;
            mMenuOpen = 1;
            playSe(kSeAccept);
            break;
          case kCmdCombine:
            mSubRno = 20;
            setMouseMap(kMapGrid);
            mTargetPage = mPage;
            mTarget = mCursor;
            mMenuOpen = 1;
            mCombineOn = 1;
            // Taken once on entry, and combineOrSwap later refuses a target by this table. The
            // exchange's mPickable differs in that it is rebuilt on each update.
            for (s32 c = 0; c < kCellNum; ++c) mCombinable[c] = player->mItemManager.canMoveOnto(mCursor, c) ? 1 : 0;
            playSe(kSeTarget);
            break;
          case kCmdDiscard:
            mSubRno = 30;
            setMouseMap(player->mHandType == 1 ? kMapConfirmLeft : kMapConfirm);
            // The question starts on "no", so a second press of decide does not discard.
            mConfirm = 0;
            mConfirmOn = 1;
            playSe(kSeConfirm);
            break;
          case kCmdUse:
          case kCmdUseWeapon: chooseUse(player); break;
          case kCmdHand: chooseHand(player); break;
          case kCmdExchange:
            mSubRno = 40;
            // Flips between pages 0 and 1, so from the own page the target goes to the partner's.
            mTargetPage = mPage ^ 1;
            mTarget = 4;
            setMouseMap(kMapGrid);
            mPickOn = 1;
            playSe(kSeAccept);
            break;
          default: break;
        }
        return;
      }
      if (cancel) {
        backToGrid();
        return;
      }
      // The repeat bits let a held direction keep scrolling; decide and cancel look at the input
      // alone.
      const u32 bits = input | repeat;
      if (mMenuCount > 0 && (bits & (kBitDown | kBitUp))) {
        // Wraps at both ends. With five commands, up from row 0 gives (0 + 4) % 5 = 4; adding the
        // count first keeps the remainder from going negative.
        mMenuCursor = (bits & kBitDown) ? (mMenuCursor + 1) % mMenuCount : (mMenuCursor + mMenuCount - 1) % mMenuCount;
        playSe(kSeList);
      }
      updateMouseMenuCursor();
      // The equip key works from the list whichever row is selected, under the same conditions as
      // the equip command, and then resets the ring.
      if ((input & kBitEquip) && !isEquipKeyBlocked() && mLockTime <= 0.0f && !isChoicePending() &&
          canEquipNow(player)) {
        mDirect = 0;
        chooseEquip(player);
        reset();
      }
      return;
    }
    case 10:
      if (decide) {
        swapCells(player);
      } else if (cancel) {
        mSubRno = 2;
        mMenuOpen = 0;
      } else {
        moveTarget(input, repeat);
      }
      return;
    case 20:
      // The false passed on means that a target that cannot be combined is refused rather than
      // swapped.
      if (decide || (mLockTime <= 0.0f && isMouseHitIn(mOwnFirst, mOwnLast))) {
        combineOrSwap(player, false);
      } else if (cancel) {
        mCombineOn = 0;
        mSubRno = 2;
        mMenuOpen = 0;
      } else {
        moveTarget(input, repeat);
      }
      return;
    case 21:
      backToGrid();
      mCombineOn = 0;
      return;
    case 30: {
      using namespace ope_wep_slot_mouse;
      sId* ids = sId::get();
      const s32 map = ids ? ids->getSlotMap(kSlot) : -1;
      // Without an sId the map is -1, so onConfirm being true also guarantees that ids is not null
      // for the reads below.
      const bool onConfirm = map == kMapConfirm || map == kMapConfirmLeft;
      const s32 count = onConfirm ? s32(ids->getEntryCount(kSlot)) : 0;
      const s32 clicked = onConfirm ? ids->getClickReleaseId(kSlot) : -1;
      // A click on "no" only cancels, so it can never confirm a choice of yes
      // left by the pad; a click on "yes" selects it and decides.
      const bool mouseNo = clicked >= 0 && confirmChoiceOf(clicked, count) == 0;
      const bool mouseDecide = clicked >= 0 && !mouseNo && mLockTime <= 0.0f;
      if ((decide && !mouseNo) || mouseDecide) {
        // For a pad decision clicked is -1, which gives no choice here and leaves mConfirm as the
        // pad set it.
        if (confirmChoiceOf(clicked, count) == 1) mConfirm = 1;
        mSubRno = 31;
        return;
      }
      // A click on "no" does not wait for the lock time, whereas a click on "yes" does.
      if (cancel || mouseNo) {
        backToGrid();
        mConfirmOn = 0;
        return;
      }
      const s32 before = mConfirm;
      const sNoxPad* pads = sNoxPad::get();
      // The pointer chooses only while keyboard and mouse are the current input, so a mouse left
      // lying on an answer does not override the pad.
      if (onConfirm && pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse) {
        const s32 hovered = confirmChoiceOf(ids->getMovedId(kSlot), count);
        if (hovered >= 0) mConfirm = hovered;
      } else {
        if (input & kBitLeft) mConfirm = 1;
        // Tested after left, so both directions together end on "no".
        if (input & kBitRight) mConfirm = 0;
      }
      if (mConfirm != before) playSe(kSeList);
      return;
    }
    // The answer is carried out one update after it was given. On yes, chooseDump takes over;
    // otherwise the grid comes back.
    case 31:
      if (mConfirm == 1) {
        chooseDump(player);
        playSe(kSeAccept);
      } else {
        backToGrid();
      }
      mConfirmOn = 0;
      return;
    case 40:
      // If the partner's grid is already showing there is nothing to turn, so picking starts at
      // once. Otherwise 41 starts the flip, 42 steps it until it is over, and 43 switches the
      // grids.
      if (player->mShowPartnerGrid) {
        mSubRno = 50;
        mMenuOpen = 1;
        playSe(kSeFlip);
      } else {
        mSubRno = 41;
      }
      return;
    case 41:
      mFlipping = 1;
      mFlipDir = 1;
      mFlipTime = 0.0f;
      mSubRno = 42;
      return;
    case 42:
      if (stepFlip(kFlipFrames)) mSubRno = 43;
      return;
    case 43:
      mSubRno = 50;
      // Set only once the flip is over, so that the partner's grid does not count as shown during
      // the turn.
      player->mShowPartnerGrid = 1;
      mFlipping = 0;
      mMenuOpen = 1;
      return;
    case 50: {
      uPlayer* partner = player->getPartner(1);
      for (s32 c = 0; c < kCellNum; ++c) {
        const cItem* e = partner ? partner->mItemManager.getSlot(c) : nullptr;
        // Rebuilt on each update from the partner's present slots. It is 0 without a partner or
        // for an empty cell, which is also why wanted cannot be null when it is read for postTake
        // below.
        mPickable[c] = e && isPassable(e->Id) && player->canPickUpItem(e->Id, 0) ? 1 : 0;
      }
      if (decide || (mLockTime <= 0.0f && isMouseHitIn(mPartnerFirst, mPartnerLast))) {
        const cItem* wanted = partner ? partner->mItemManager.getSlot(mTarget) : nullptr;
        if (mPickable[mTarget] && cItemManager::hasParamFlag(wanted)) {
          player->mItemManager.clearPendingEntries();
          // Marks the player's own item as the one given up. Earlier pending entries are cleared
          // first, so that just this one carries the mark.
          entry->EquipType = 3;
          mRequestSlot = mTarget;
          postTake(player, mTarget, mCursor, s32(wanted->Id));
        } else {
          // Two ways to fail: a cell that cannot be picked gets the refusal sound, and one that
          // can but has no param flag gets only the list sound.
          playSe(mPickable[mTarget] ? kSeList : kSeRefuse);
        }
      } else if (cancel) {
        mPickOn = 0;
        mSubRno = 2;
        mMenuOpen = 0;
      } else {
        moveTarget(input, repeat);
      }
      return;
    }
    // A sub-state without a case of its own falls back to the list.
    default:
      mSubRno = 2;
      mMenuOpen = 0;
      setMenuRects(player);
      return;
  }
}

// Tries to merge the item at mCursor into mTarget. The drag or move passes true: it checks the
// cell afresh and swaps the two if they do not merge. The list's combine command passes false: it
// relies on the mCombinable table and refuses instead.
void cOpeWepSlot::combineOrSwap(uPlayer* player, bool swapOtherwise) {
  cItemManager& items = player->mItemManager;
  const cItem* source = items.getSlot(mCursor);
  // Read before moveOnto changes the cells; it picks the sound at the end.
  const bool ammo = source && (source->Id >> 8) == 2;
  const bool allowed = swapOtherwise ? items.canMoveOnto(mCursor, mTarget) : mCombinable[mTarget] != 0;
  // The order matters: moveOnto does the merge itself, so it must run only for an allowed cell
  // other than the source. If it returns false, nothing is reported and the fallback below
  // applies.
  if (allowed && mTarget != mCursor && items.moveOnto(player, mCursor, mTarget)) {
    notice(kMsgCombine, mCursor, 0);
    notice(kMsgCombine, mTarget, 0);
    mCombineTime = kCombineTime;
    mCombineSlot = mTarget;
    mCursor = mTarget;
    if (swapOtherwise) {
      // Takes updateMove from its first sub-state to 1, where the next update closes the move.
      ++mSubRno;
      mCombined = 1;
    } else {
      mSubRno = 21;
      mRno = kOwnGrid;
      mMenuRefresh = mMenuOpen = mCombineOn = 0;
      mMenuCursor = 0;
    }
    playSe(ammo ? kSeCombineAmmo : kSeCombine);
    return;
  }
  if (swapOtherwise)
    swapCells(player);
  else
    playSe(kSeRefuse);
}

// Moves an item straight from the grid, by pad or by drag, without the command list. A decision
// merges or swaps through combineOrSwap, and a cancel returns to the grid with the items unmoved.
void cOpeWepSlot::updateMove(uPlayer* player, cPad* pad, u32 input, u32 repeat) {
  if (mSubRno == 1) {
    mRno = kOwnGrid;
    mMenuOpen = mCombined = 0;
    mMenuCursor = 0;
    return;
  }
  // A drag ends where the button is let go: on an own cell that cell is the
  // target, anywhere else the move is cancelled.
  bool dropped = false, dropCancelled = false;
  if (mDragged) {
    sId* ids = sId::get();
    // A missing sId counts as a release, with no entry under it, so the drag is cancelled instead
    // of staying on.
    if (!ids || !ids->isMouseButtonOn(sId::kButtonDecide)) {
      const s32 released = ids ? ids->getReleasedId(0) : -1;
      mDragged = 0;
      // Forget the pressed cell, or checkMouseDrag could start a new drag from it at the next
      // press.
      mClickedId = -1;
      if (released >= mOwnFirst && released <= mOwnLast) {
        mTarget = released % kCellNum;
        dropped = true;
      } else {
        dropCancelled = true;
      }
    }
  }
  const bool decide = (isDecide(input) || (pad->Trg & kBitMove) || dropped) && mLockTime <= 0.0f;
  if (decide) {
    combineOrSwap(player, true);
  } else if (isCancel(input) || dropCancelled || checkMouseCancel(player)) {
    mRno = kOwnGrid;
    mMenuOpen = 0;
  } else {
    moveTarget(input, repeat);
  }
}

// The partner's list: mCursor is a cell of the partner's inventory here. A plain take posts its
// request at once, while an exchange first goes to sub-state 3 to pick the own item to give.
void cOpeWepSlot::updatePartnerMenu(uPlayer* player, cPad* pad, u32 input, u32 repeat) {
  using namespace ope_wep_slot_menu;
  uPlayer* partner = player->getPartner(1);
  cItem* wanted = partner ? partner->mItemManager.getSlot(mCursor) : nullptr;
  if (!wanted) {
    mRno = kPartnerGrid;
    mMenuRefresh = mMenuOpen = mPickOn = 0;
    return;
  }
  // Done on every update, where the own list waits for mMenuRefresh. It comes before the input so
  // that the code and enable flag read below are current.
  refreshMenuEnable(player, wanted);
  const s32 clickedRow = mSubRno <= 2 ? clickedMenuRow() : -1;
  const bool decide = (isDecide(input) || clickedRow >= 0) && mLockTime <= 0.0f;
  switch (mSubRno) {
    case 0:
    case 1:
      mMenuCursor = 0;
      mSubRno = 2;
      [[fallthrough]];
    case 2:
      if (clickedRow >= 0) mMenuCursor = clickedRow;
      if (decide && mMenuCount > 0) {
        if (!mMenuEnable[mMenuCursor]) {
          playSe(kSeRefuse);
          return;
        }
        if (mMenuCode[mMenuCursor] == kCmdExchange) {
          mSubRno = 3;
          // The wanted item is on the partner's page, so the flipped page is the own one.
          mTargetPage = mPage ^ 1;
          mTarget = 4;
          mPickOn = mMenuOpen = 1;
          setMouseMap(kMapGrid);
          playSe(kSeTarget);
        } else if (cItemManager::hasParamFlag(wanted)) {
          mRequestSlot = mCursor;
          postTake(player, mCursor, -1, s32(wanted->Id));
        }
        return;
      }
      if (isCancel(input) || checkMouseCancel(player)) {
        mRno = kPartnerGrid;
        setMouseMap(kMapGrid);
        return;
      }
      if (mMenuCount > 0 && ((input | repeat) & (kBitDown | kBitUp))) {
        mMenuCursor = ((input | repeat) & kBitDown) ? (mMenuCursor + 1) % mMenuCount
                                                    : (mMenuCursor + mMenuCount - 1) % mMenuCount;
        playSe(kSeList);
      }
      updateMouseMenuCursor();
      return;
    case 3: {
      for (s32 c = 0; c < kCellNum; ++c) {
        const cItem* own = player->mItemManager.getSlot(c);
        // An own item of equip type 1 cannot be given. The partner is not null here, because
        // wanted was found in its inventory.
        mPickable[c] = own && own->EquipType != 1 && isPassable(own->Id) && partner->canPickUpItem(own->Id, 0) ? 1 : 0;
      }
      // A click on an own cell picks that cell and decides.
      const bool mouse = mLockTime <= 0.0f && isMouseHitIn(mOwnFirst, mOwnLast);
      // A hit has already shown that the sId exists, so it is used without a test. The target has
      // to be set before the decision below reads it.
      if (mouse) mTarget = ope_wep_slot_mouse::foldCell(sId::get()->getClickReleaseId(ope_wep_slot_mouse::kSlot));
      if (decide || mouse) {
        cItem* own = player->mItemManager.getSlot(mTarget);
        if (!mPickable[mTarget]) {
          playSe(kSeRefuse);
        } else if (!cItemManager::hasParamFlag(own)) {
          playSe(kSeList);
        } else {
          player->mItemManager.clearPendingEntries();
          // The own item goes out in exchange. An empty cell never gets this far, since its
          // mPickable is 0.
          own->EquipType = 3;
          mRequestSlot = mCursor;
          postTake(player, mCursor, mTarget, s32(wanted->Id));
        }
      } else if (isCancel(input)) {
        mSubRno = 2;
        mPickOn = mMenuOpen = 0;
        playSe(kSeList);
      } else {
        moveTarget(input, repeat);
      }
      return;
    }
    default: mSubRno = 2; return;
  }
}

// ---- The mouse

bool cOpeWepSlot::isMouseHitIn(s32 first, s32 last) const {
  // The map has to be tested as well as the range: command rows also count from 0, so entry 2 of
  // the list would otherwise pass for a cell.
  sId* ids = sId::get();
  return ids && ids->getSlotMap(ope_wep_slot_mouse::kSlot) == kMapGrid &&
         ids->isIdHitInRange(first, last, sId::kHitClick, ope_wep_slot_mouse::kSlot);
}

// Keeps the equip shortcut from firing while keyboard and mouse are in use and this action key was
// the one pressed.
bool cOpeWepSlot::isEquipKeyBlocked() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse &&
         pads->isActionKeyTrg(ope_wep_slot_mouse::kFunctionEquip);
}

// Starts a drag once a press on an own cell has moved to another entry with the button still held.
// The pressed cell is kept in mClickedId between updates. Pressing cell 3 and sliding to 5 answers
// true with the cursor on 3, the item to move; updateMove then handles the release.
bool cOpeWepSlot::checkMouseDrag() {
  using namespace ope_wep_slot_mouse;
  sId* ids = sId::get();
  if (!ids) return false;
  const s32 clicked = ids->getClickedId(kSlot);
  if (clicked >= mOwnFirst && clicked <= mOwnLast) mClickedId = clicked;
  if (mClickedId < 0 || !ids->isMouseButtonOn(sId::kButtonDecide)) return false;
  const s32 under = ids->getPointedId(kSlot);
  // Off the map or still on the pressed cell it remains a plain click.
  if (under < 0 || under == mClickedId) return false;
  mCursor = foldCell(mClickedId);
  mDragged = 1;
  return true;
}

// Lets the cell under the pointer take the cursor and, unless ownOnly is set, switches between the
// two grids' states with it. It also refreshes mPageEntry, which checkPageButton and
// checkMouseCancel rely on.
void cOpeWepSlot::updateMouseCursor(uPlayer* player, bool ownOnly) {
  using namespace ope_wep_slot_mouse;
  const cGameSys* gs = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  // With no page entry, checkPageButton returns its input unchanged.
  if (gs && gs->isSkirmNormal())
    mPageEntry = -1;
  else
    mPageEntry = (player->mHandType == 1 ? kPageEntryLeft : kPageEntryRight) + (player->mShowPartnerGrid ? 1 : 0);
  sId* ids = sId::get();
  const s32 hovered = ids ? ids->getMovedId(kSlot) : -1;
  // Entries from 18 on are page buttons, not cells, and folding them would give a wrong cell.
  if (hovered < 0 || hovered >= kCellEntries) return;
  const bool own = hovered >= mOwnFirst && hovered <= mOwnLast;
  if (ownOnly && !own) return;
  const s32 page = own ? 0 : 1;
  // The page is compared too, because the same cell number exists in both grids. A resting pointer
  // stops here, so it neither repeats the sound nor takes the cursor back each update.
  if (foldCell(hovered) == mCursor && page == mPage) return;
  mCursor = foldCell(hovered);
  if (!ownOnly) {
    if (page == 1 && mPage == 0) mRno = kPartnerGrid;
    if (page == 0 && mPage == 1) mRno = kOwnGrid;
    mPage = page;
  }
  playSe(kSeOpen);
}

s32 cOpeWepSlot::clickedMenuRow() const {
  const sId* ids = sId::get();
  const s32 row = ids && ids->getSlotMap(ope_wep_slot_mouse::kSlot) == kMapMenu
                      ? ids->getClickReleaseId(ope_wep_slot_mouse::kSlot)
                      : -1;
  // Entries past the last command give -1 here; checkMouseCancel treats those as a cancel.
  return row >= 0 && row < mMenuCount ? row : -1;
}

void cOpeWepSlot::updateMouseMenuCursor() {
  sId* ids = sId::get();
  const s32 hovered = ids ? ids->getMovedId(ope_wep_slot_mouse::kSlot) : -1;
  if (hovered < 0 || hovered >= mMenuCount || hovered == mMenuCursor) return;
  mMenuCursor = hovered;
  playSe(kSeList);
}

// Turns a click on the page button into the page bit, so the caller can treat mouse and pad alike.
u32 cOpeWepSlot::checkPageButton(uPlayer* player, u32 input) {
  if (mPageEntry < 0 || !player) return input;
  sId* ids = sId::get();
  if (ids && ids->isIdHit(mPageEntry, sId::kHitClick, ope_wep_slot_mouse::kSlot)) input |= kBitPage;
  return input;
}

bool cOpeWepSlot::checkMouseCancel(uPlayer* player) {
  using namespace ope_wep_slot_mouse;
  sId* ids = sId::get();
  if (!ids || ids->isMouseUnused() || !ids->isMouseButtonTrg(sId::kButtonDecide)) return false;
  const s32 pressed = ids->getClickedId(kSlot);
  // A press outside the map's entries cancels.
  if (pressed < 0) return true;
  const s32 map = ids->getSlotMap(kSlot);
  if (map == kMapGrid) {
    // The page button has its own use and does not cancel; other entries past the cells do.
    if (pressed >= kCellEntries) return pressed != mPageEntry;
    const bool own = pressed >= mOwnFirst && pressed <= mOwnLast;
    // With the partner's grid hidden, a press on one of its cells counts as a press beside the own
    // grid.
    return !own && !player->mShowPartnerGrid;
  }
  // The rows past the commands; a press on a command row is that command's.
  if (map == kMapMenu) return pressed >= mMenuCount;
  return false;
}
