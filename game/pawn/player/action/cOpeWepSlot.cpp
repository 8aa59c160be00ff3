// The weapon-slot ring's per-frame step: the guards, the open and close
// states, the own and partner grids, page flips, the direct equip keys and
// the cursor tables.
#include "game/pawn/player/action/cOpeWepSlot.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/sId.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"

namespace ope_wep_slot {

// Stages without the ring: the two shooting stages, and stage 100 while the
// story walks its weaponless opening there.
constexpr s32 kNoRingStages[] = {109, 111};
// These bits end update before any timer or state runs, so an open grid is frozen, not closed.
constexpr u32 kMainStopBits = 0x200 | 0x400 | 0x1000 | 0x8000000;
// These bits fail canRun, which makes update close the grid.
constexpr u32 kMainNoRunBits = 0x40000000 | 0x20000000;
// Keys: 23-31 the cells, 32 previous, 33 next; keyboard 88 page, 90 move.
constexpr s32 kKeyCell0 = 23, kKeyPrev = 32, kKeyNext = 33, kKeyPage = 88, kKeyMove = 90;
constexpr f32 kFrame = 1.0f / 30.0f;
// Function 12 of the key assignment and the key ids of the mouse's first two buttons.
constexpr s32 kFunctionEquip = 12, kKeyIdMouse0 = 96, kKeyIdMouse1 = 97;

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// True means the ring is barred on this stage.
bool has(s32 stage) {
  for (s32 s : kNoRingStages)
    if (s == stage) return true;
  return sInfoMan::isOpeningWalk(stage);
}

}  // namespace ope_wep_slot


// ---- Small operations

void cOpeWepSlot::playSe(s32 no) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(no, nullptr);
}

s32 cOpeWepSlot::getProgressNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

// One frame of 1/30 second counts the page flips.
bool cOpeWepSlot::stepFlip(f32 limit) {
  using namespace ope_wep_slot;
  // At 60 frames a second each call adds 0.5, so a limit of 5 takes ten calls.
  mFlipTime += frameSeconds() / kFrame;
  if (mFlipTime < limit) return false;
  mFlipTime = limit;
  return true;
}

// Sets mRno to kStart, not kClosed, so after each reset the start delay runs again and the id
// ranges are worked out anew. The cursor, page, lock time, item request and posted choices are
// left alone.
void cOpeWepSlot::reset() {
  mOpenTime = 0.0f;
  mRno = mSubRno = mSavedRno = mArmed = 0;
  mRingOpen = mConfirmOn = mConfirmSpare = 0;
  mMenuRefresh = mMenuOpen = 0;
  mCombineOn = mCombined = 0;
  for (u8& c : mCombinable) c = 0;
  mFlipping = 0;
  // Stays set until the next update clears it on entry.
  mWasReset = 1;
}

bool cOpeWepSlot::isChoicePending() const {
  for (s32 choice : mSelector)
    if (choice != kNoSelection) return true;
  return false;
}

// A second request overwrites the first and restarts the time, which update counts down.
void cOpeWepSlot::setItemRequest(s32 cell, s32 id) {
  mItemRequest = 1;
  mRequestTime = kRequestTime;
  mRequestSlot = cell;
  mRequestItemId = id;
}

void cOpeWepSlot::clearPassingState(uPlayer* player) {
  if (!player) return;
  for (s32 cell = 0; cell < kCellNum; ++cell)
    if (cItem* e = player->mItemManager.getSlot(cell); e && e->EquipType == 3) e->EquipType = 0;
}

bool cOpeWepSlot::canRun(uPlayer* player) {
  using namespace ope_wep_slot;
  if (!player) return false;
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStatusFlag() & kMainNoRunBits)) return false;
  if (player->mStatus & (0x2 | 0x100 | 0x40)) return false;
  return player->isAbleToAct() && player->canOpenWeaponRing();
}

// Stricter than canRun: it also refuses on status bit 0x1, on mStatus2 and during an event action.
// The grid can therefore stay open at moments when an equip is refused.
bool cOpeWepSlot::canCommand(uPlayer* player) {
  if (!player) return false;
  if (player->mStatus & (0x2 | 0x100 | 0x1 | 0x40)) return false;
  if (player->mStatus2 & 0x2) return false;
  if (player->isEventActionRunning()) return false;
  return player->isAbleToAct() && player->canOpenWeaponRing();
}

bool cOpeWepSlot::canEquipNow(uPlayer* player) { return player && !(player->mStatus & 0x20) && canCommand(player); }

void cOpeWepSlot::chooseEquip(uPlayer* player) {
  cItem* e = player ? player->mItemManager.getSlot(mCursor) : nullptr;
  // Choosing the item already in the first equip selection posts nothing and only drops the click.
  if (e && player->mItemManager.getSlot(cItemManager::kSelectEquip1) == e) {
    resetMouse();
    return;
  }
  const sParameter::ITEM_INFO_STRUCT* row = e ? sParameter::findItemInfo(e->Id) : nullptr;
  // An empty cell or an item that cannot be equipped writes kNoSelection, which also withdraws an
  // equip choice posted before. Cells run 0 to 8, so 13 never collides with one.
  mSelector[kChoiceEquip] = row && row->mbEquip ? mCursor : kNoSelection;
}

// Ends in reset, so using an item closes the grid while the choice stays posted; chooseHand and
// chooseDump leave the own grid open.
void cOpeWepSlot::chooseUse(uPlayer* player) {
  mSelector[kChoiceUse] = mCursor;
  mRno = kOwnGrid;
  setMouseMap(kMapGrid);
  reset();
}

void cOpeWepSlot::chooseHand(uPlayer* player) {
  mSelector[kChoiceHand] = mCursor;
  mRno = kOwnGrid;
  setMouseMap(kMapGrid);
}

void cOpeWepSlot::chooseDump(uPlayer* player) {
  mSelector[kChoiceDump] = mCursor;
  mRno = kOwnGrid;
  setMouseMap(kMapGrid);
}

// After nine notices with none taken out, mNoticeNum is 8 and mNoticeCount is 9: the count
// includes the notices shifted out.
void cOpeWepSlot::notice(u8 type, s32 a, s32 b) {
  if (mNoticeNum == kNoticeMax) {
    for (u32 i = 1; i < kNoticeMax; ++i) mNotice[i - 1] = mNotice[i];
    --mNoticeNum;
  }
  mNotice[mNoticeNum++] = Notice{type, a, b};
  ++mNoticeCount;
}

void cOpeWepSlot::setMouseMap(s32 map) {
  if (sId* ids = sId::get()) ids->setMap(map, 0);
}

void cOpeWepSlot::resetMouse() {
  if (sId* ids = sId::get()) ids->resetSlots(0, 0);
  mClickedId = -1;
}

bool cOpeWepSlot::isDecide(u32 input) const {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (input & pads->getDecideMask());
}

bool cOpeWepSlot::isCancel(u32 input) const {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (input & pads->getCancelMask());
}

void cOpeWepSlot::close() {
  resetMouse();
  reset();
}

void cOpeWepSlot::open() {
  mRno = kOwnGrid;
  mRingOpen = 1;
  mOpenedNow = 1;
  mConfirmOn = mConfirmSpare = 0;
  // Must be above zero before the next update, which closes any state past kClosed whose open time
  // has run out.
  mOpenTime = kOpenTime;
  // Cell 4 is the centre of the 3 by 3 grid.
  mCursor = 4;
  mPage = 0;
  resetMouse();
  setMouseMap(kMapGrid);
  playSe(kSeOpen);
}

// ---- The per-frame step

u32 cOpeWepSlot::readInput(uPlayer* player, cPad* pad, u32* repeat) const {
  using namespace ope_wep_slot;
  const sNoxPad* pads = sNoxPad::get();
  // With function 12 on a mouse button the keyboard's menu bits stay out.
  const sInfoMan* info = sInfoMan::get();
  const s32 key12 = info ? info->getOption(kFunctionEquip) : 0;
  const bool keysOff = key12 == kKeyIdMouse0 || key12 == kKeyIdMouse1;
  const u32 keys = pads && !keysOff ? pads->getKeyboardMenuBits(true) : 0;
  const u32 keyRep = pads && !keysOff ? pads->getKeyboardMenuRepBits(true) : 0;
  *repeat = pad->mTrgRep | keyRep;
  return pad->Trg | keys;
}

// The order of the guards decides what keeps running. A barred stage, a main stop bit or a scene
// stop freezes everything; a null pad still lets the item request expire; a computer-controlled
// player is reset; a failed canRun closes the grid.
void cOpeWepSlot::update(uPlayer* player, cPad* pad) {
  using namespace ope_wep_slot;
  mWasReset = 0;
  if (!player) return;
  sInfoMan* info = sInfoMan::get();
  if (info && has(info->getLiveGameInfo().mProgress.mStage)) return;
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStatusFlag() & kMainStopBits)) return;
  if (player->isStoppedByScene()) return;

  const f32 dt = frameSeconds();
  mRequestTime -= dt;
  if (mRequestTime <= 0.0f) {
    mItemRequest = 0;
    mRequestTime = 0.0f;
  }
  if (!pad) return;
  if (player->isComputerControlled()) {
    reset();
    return;
  }
  u32 repeat = 0;
  u32 input = readInput(player, pad, &repeat);
  mOpenedNow = 0;
  const cGameSys* gs = info ? sInfoMan::env().mpGameSys : nullptr;
  const bool sessionFull = gs && (gs->mPlayMode == 1 || gs->mPlayMode == 2) && gs->getMember(0) == 3;
  if (!canRun(player) || sessionFull) {
    mOpenTime = 0.0f;
    // Repeats on each blocked frame and so holds mRno at kStart. Once the block lifts, kStartDelay
    // must pass before the ring can open.
    close();
    return;
  }
  if (mRno > kClosed && mOpenTime <= 0.0f) {
    close();
    return;
  }

  switch (mRno) {
    case kStart: {
      const bool left = player->mHandType == 1;
      // Mouse ids 0-8 belong to the left grid and 9-17 to the right one. Hand type 1 puts the own
      // grid on the right, so there id 13 is own cell 4 (13 % 9).
      mOwnFirst = left ? 9 : 0;
      mOwnLast = left ? 17 : 8;
      mPartnerFirst = left ? 0 : 9;
      mPartnerLast = left ? 8 : 17;
      mWaitTime = kStartDelay;
      mRno = kDelay;
      break;
    }
    case kDelay:
      mWaitTime -= dt;
      if (mWaitTime <= 0.0f) mRno = kClosed;
      break;
    case kClosed:
      // Tested before the open bit, so a frame that picks a cell directly never opens the grid as
      // well.
      if (checkDirectEquip(player, pad)) break;
      if ((input & kBitOpen) && mLockTime <= 0.0f) open();
      break;
    case kOwnGrid: runOwnGrid(player, pad, input, repeat); break;
    case kMenu:
      if (input & kBitOpen)
        close();
      else
        updateMenu(player, pad, input, repeat);
      break;
    case kMoving:
      if (input & kBitOpen)
        close();
      else
        updateMove(player, pad, input, repeat);
      break;
    case kPartnerGrid: runPartnerGrid(player, pad, input, repeat); break;
    case kPartnerMenu:
      updatePartnerMenu(player, pad, input, repeat);
      if (input & kBitOpen) close();
      break;
    case kClosing:
      mWaitTime -= dt;
      if (mWaitTime <= 0.0f) close();
      break;
    // A flip takes three states: set up, count, finish. The partner's grid is switched on or off
    // only in the last one.
    case kFlipOut:
      mFlipDir = 1;
      mFlipping = 1;
      mFlipTime = 0.0f;
      mRno = kFlippingOut;
      break;
    case kFlippingOut:
      if (stepFlip(kFlipFrames)) mRno = kFlippedOut;
      break;
    case kFlippedOut:
      // Returns to the state navigate saved. The page goes to 0, so the cursor is still on the own
      // cells and must cross over to reach the partner's.
      mRno = mSavedRno;
      mPage = 0;
      player->mShowPartnerGrid = 1;
      mFlipping = 0;
      break;
    case kFlipBack:
      mFlipDir = -1;
      mFlipping = 1;
      mFlipTime = 0.0f;
      mRno = kFlippingBack;
      break;
    case kFlippingBack:
      if (stepFlip(kFlipBackFrames)) mRno = kFlippedBack;
      break;
    case kFlippedBack:
      mRno = kOwnGrid;
      mPage = 0;
      player->mShowPartnerGrid = 0;
      mFlipping = 0;
      break;
    default: break;
  }
  // Counted down after the states have run, so a lock that ends on this frame still blocks it.
  mLockTime = mLockTime - dt > 0.0f ? mLockTime - dt : 0.0f;
  if (mRno > kClosed) player->mViewHoldTime = kViewHoldTime;
}

// ---- Direct equip

bool cOpeWepSlot::checkDirectEquip(uPlayer* player, cPad* pad) {
  using namespace ope_wep_slot;
  // kBitHold is the same bit as cOpeEmotion::kBitOpen. While it is held the directions pick
  // emotions, so they must not equip too.
  if (mLockTime > 0.0f || isChoicePending() || !canEquipNow(player) || (pad->On & kBitHold)) return false;
  s32 cell = -1;
  // The directions map to the cells around centre 4: up 1, down 7, left 3, right 5. The first
  // match wins, and the keys below are read only if none matched.
  if (pad->Trg & 0x10)
    cell = 1;
  else if (pad->Trg & 0x40)
    cell = 7;
  else if (pad->Trg & 0x80)
    cell = 3;
  else if (pad->Trg & 0x20)
    cell = 5;
  const sNoxPad* pads = sNoxPad::get();
  for (s32 k = 0; cell < 0 && pads && k < kCellNum; ++k)
    if (pads->isActionKeyOn(kKeyCell0 + k)) cell = k;
  if (cell < 0 && pads) {
    // Next wins when both keys are on. From cell 8 a step of 1 wraps to 0, as (8 + 1 + 9) % 9, and
    // from cell 0 a step of -1 gives 8.
    const s32 step = pads->isActionKeyOn(kKeyNext) ? 1 : pads->isActionKeyOn(kKeyPrev) ? -1 : 0;
    if (step != 0) {
      // Steps over empty cells; coming back to the start finds nothing.
      for (s32 c = (mCursor + step + kCellNum) % kCellNum; c != mCursor; c = (c + step + kCellNum) % kCellNum)
        if (player->mItemManager.getSlot(c)) {
          cell = c;
          break;
        }
    }
  }
  if (cell < 0) return false;
  // chooseEquip works on mCursor, so the cursor has to move first.
  mCursor = cell;
  mDirect = 1;
  chooseEquip(player);
  // The posted choice survives the reset. The result is true for any picked cell, even one for
  // which chooseEquip posted nothing.
  reset();
  return true;
}

// ---- Grids

void cOpeWepSlot::runOwnGrid(uPlayer* player, cPad* pad, u32 input, u32 repeat) {
  using namespace ope_wep_slot;
  setMouseMap(kMapGrid);
  if (isCancel(input) || (input & kBitOpen) || checkMouseCancel(player)) {
    close();
    return;
  }
  // Menus, moves and equips wait until the lock has run out and the posted choices are taken;
  // cancelling and moving the cursor do not.
  const bool free = mLockTime <= 0.0f && !isChoicePending();
  cItem* entry = player->mItemManager.getSlot(mCursor);
  if (isDecide(input) || isMouseHitIn(mOwnFirst, mOwnLast)) {
    if (!free) return;
    if (!entry) {
      playSe(kSeRefuse);
      return;
    }
    // The high byte of the id is the item's kind: 0x601 gives 6.
    const u32 kind = entry->Id >> 8;
    // An item with Num 0 gets no menu unless its kind is 1.
    if (entry->Num > 0 || kind == 1) {
      if (kind >= 1 && kind <= 5) setMenuRects(player);
      if (kind >= 1 && kind <= 3) buildMenu(player, entry);
      refreshMenuEnable(player, entry);
      playSe(kSeList);
    }
    return;
  }
  const sNoxPad* pads = sNoxPad::get();
  // mArmed is 0 until navigate has run once after a reset, so the move key cannot act on the first
  // grid step after opening.
  const bool moveKey = pads && pads->isKeyboardKeyHeld(kKeyMove, false) && mArmed;
  if ((pad->Trg & kBitMove) || checkMouseDrag() || moveKey) {
    if (!free) return;
    // Items with nothing left can still be moved if they are weapons or one of these two ids. An
    // empty cell gets the refusal sound, an immovable item is ignored silently.
    const bool movable =
        entry && (entry->Num > 0 || entry->isWeapon() || entry->Id == 0x601 || entry->Id == 0x606);
    if (!entry) {
      playSe(kSeRefuse);
      return;
    }
    if (!movable) return;
    mRno = kMoving;
    mSubRno = 0;
    // The target starts on the item's own cell and page.
    mTargetPage = mPage;
    mTarget = mCursor;
    mMenuOpen = 1;
    playSe(kSeAccept);
    return;
  }
  if ((input & kBitEquip) && !isEquipKeyBlocked()) {
    if (free && canEquipNow(player)) {
      mDirect = 0;
      // Posted before closing; close leaves mSelector alone, so the choice outlives the grid.
      chooseEquip(player);
      close();
    }
    return;
  }
  navigate(player, input, repeat, false);
}

void cOpeWepSlot::runPartnerGrid(uPlayer* player, cPad* pad, u32 input, u32 repeat) {
  setMouseMap(kMapGrid);
  const sNoxPad* pads = sNoxPad::get();
  if (isCancel(input) || (input & kBitOpen) || (pads && pads->isKeyboardCancelTrg()) || checkMouseCancel(player)) {
    close();
    return;
  }
  if (isDecide(input) || isMouseHitIn(mPartnerFirst, mPartnerLast) || (pad->Trg & kBitMove)) {
    if (mLockTime > 0.0f) return;
    uPlayer* partner = player->getPartner(1);
    // The same cursor indexes the partner's inventory while this grid is active.
    cItem* entry = partner ? partner->mItemManager.getSlot(mCursor) : nullptr;
    if (!entry) {
      playSe(kSeRefuse);
      return;
    }
    // Kind 6 cannot be asked for, and the press is dropped without a sound.
    if ((entry->Id >> 8) == 6) return;
    setMenuRects(player);
    mMenuRefresh = 1;
    mRno = kPartnerMenu;
    mSubRno = 0;
    mMenuKind = 4;
    mMenuCursor = 0;
    // The list is built by hand because asking is the only command on a partner's item.
    mMenuCode[0] = kCmdAsk;
    mMenuCount = 1;
    refreshMenuEnable(player, entry);
    playSe(kSeList);
    return;
  }
  navigate(player, input, repeat, true);
}

// The common tail of both grids, run when no command was taken. The cursor moves first, then the
// mouse may override it, and the page flip comes last because it replaces mRno.
void cOpeWepSlot::navigate(uPlayer* player, u32 input, u32 repeat, bool partnerGrid) {
  using namespace ope_wep_slot;
  moveCursor(player, input, repeat);
  updateMouseCursor(player, !partnerGrid && !player->mShowPartnerGrid);
  input = checkPageButton(player, input);
  const sNoxPad* pads = sNoxPad::get();
  const bool page = (input & kBitPage) || (pads && pads->isKeyboardKeyHeld(kKeyPage, false));
  if (page && player->getPartner(1) && mArmed) {
    mSavedRno = mRno;
    // With the partner's grid already shown, a flip from either grid hides it again.
    mRno = partnerGrid || player->mShowPartnerGrid ? kFlipBack : kFlipOut;
    playSe(kSeFlip);
  }
  // Set last, so the first call after a reset can never flip the page.
  mArmed = 1;
}

void cOpeWepSlot::moveCursor(uPlayer* player, u32 input, u32 repeat) {
  // The mask is the union of the four direction constants, pad bits and keyboard twins together.
  const u32 bits = (input | repeat) & 0xF00F0u;
  const bool twoGrids = player->mShowPartnerGrid && player->getPartner(1);
  // For hand types 0 and 1 this is 0 when the cursor is on the left grid and 1 on the right: page
  // 0 with hand type 1 gives 1.
  const s32 table = mPage ^ (player->mHandType != 0 ? 1 : 0);
  bool moved = false;
  const u32 dirs[4] = {kBitUp, kBitDown, kBitLeft, kBitRight};
  // Each direction starts from the cell the one before it reached, so up and right together take
  // cell 4 to 1 and then to 2.
  for (s32 d = 0; d < 4; ++d) {
    if (!(bits & dirs[d])) continue;
    const s32 row = mCursor / 3, col = mCursor % 3;
    s32 next = -1;
    bool cross = false;
    switch (d) {
      case 0: next = row > 0 ? mCursor - 3 : -1; break;
      case 1: next = row < 2 ? mCursor + 3 : -1; break;
      case 2:
        if (col > 0)
          next = mCursor - 1;
        else if (twoGrids && table == 1)
          next = mCursor + 2, cross = true;
        break;
      case 3:
        if (col < 2)
          next = mCursor + 1;
        else if (twoGrids && table == 0)
          next = mCursor - 2, cross = true;
        break;
    }
    if (next < 0) continue;
    mCursor = next;
    moved = true;
    if (cross) {
      mPage ^= 1;
      // The state has to follow the page, since update picks the grid handler by mRno.
      mRno = mPage == 1 ? kPartnerGrid : kOwnGrid;
    }
  }
  if (moved) playSe(kSeOpen);
}

void cOpeWepSlot::moveTarget(u32 input, u32 repeat) {
  const u32 bits = (input | repeat) & 0xF00F0u;
  const s32 before = mTarget;
  const s32 row = mTarget / 3, col = mTarget % 3;
  // Unlike moveCursor, this takes one direction per call, up first, and does not leave the
  // target's grid.
  if ((bits & kBitUp) && row > 0) mTarget -= 3;
  else if ((bits & kBitDown) && row < 2) mTarget += 3;
  else if ((bits & kBitLeft) && col > 0) mTarget -= 1;
  else if ((bits & kBitRight) && col < 2) mTarget += 1;
  if (mTarget != before) playSe(kSeOpen);
  // Then the pointer over a cell of the grid the target is on.
  const sId* ids = sId::get();
  const s32 hovered = ids ? ids->getMovedId(0) : -1;
  const s32 first = mTargetPage == 0 ? mOwnFirst : mPartnerFirst, last = mTargetPage == 0 ? mOwnLast : mPartnerLast;
  // Without sId the id is -1, which falls below either range. Resting on the current target
  // returns too, so the sound does not repeat.
  if (hovered < first || hovered > last || hovered % kCellNum == mTarget) return;
  mTarget = hovered % kCellNum;
  playSe(kSeOpen);
}

// ---- Mouse rectangles

void cOpeWepSlot::getCellAnchor(s32 cell, bool rightGrid, s32* x, s32* y) {
  static constexpr s32 kLeftX[3] = {370, 466, 562}, kRightX[3] = {815, 911, 1007}, kRowY[3] = {211, 308, 404};
  // An index out of range falls back to cell 0. Cell 5 of the left grid gives column 2 and row 1,
  // so x 562 and y 308.
  const s32 c = cell >= 0 && cell < kCellNum ? cell : 0;
  *x = (rightGrid ? kRightX : kLeftX)[c % 3];
  *y = kRowY[c / 3];
}

void cOpeWepSlot::setMenuRects(uPlayer* player) {
  sId* ids = sId::get();
  if (!ids || !player) return;
  const bool left = player->mHandType == 1;
  const bool rightGrid = (mPage == 1 && !left) || (mPage == 0 && left);
  s32 x = 0, y = 0;
  getCellAnchor(mCursor, rightGrid, &x, &y);
  // Also switches the mouse to the menu map; the grid handlers set the grid map again on their
  // next run.
  ids->setMap(kMapMenu, 0);
  // Rows are 33 apart and 31 high, leaving a gap of 2. At cell 5 of the left grid, row 1 spans x
  // 562 to 726 and y 341 to 372.
  for (s32 r = 0; r < 5; ++r) ids->setEntryRect(kMapMenu, r, ZeRect{x, y + 33 * r, x + 164, y + 33 * r + 31});
}
