// The id system's once-a-frame update: the mouse position in layout space,
// each slot's first entry under it, and the timers of double clicks,
// auto-repeat, long holds and clicks; then the cursor shape.
#include <algorithm>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sCursor.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"
#include "render/prim/sPrim.h"

void sId::move() {
  if (mUpdateState == kStateIdle && mpList) mUpdateState = kStateUpdating;
  if (mUpdateState != kStateUpdating) return;
  if (mpList)
    updateHits();
  else
    mUpdateState = kStateIdle;
}

s32 sId::entryAt(const Slot& s, s32 x, s32 y) const {
  const Map* map = getRuntimeMap(s.mMap);
  if (!map) return -1;
  // Edges half-open, the slot's offset added to every rectangle: the point
  // moves by the offset instead.
  const s32 px = x - s.mOffsetX, py = y - s.mOffsetY;
  const std::vector<Id*>& ids = map->mIds;
  for (size_t i = 0, n = ids.size(); i < n; ++i) {
    const Id* id = ids[i];
    if (!id || id->mMType != 0) continue;
    const ZeRect& r = id->mRect;
    if (r.left <= px && px < r.right && r.top <= py && py < r.bottom) return s32(i);
  }
  return -1;
}

// The mouse position of this frame in layout space; false without a mouse.
bool sId::readCursor() {
  const sMouse* mouse = sMouse::get();
  if (!mouse) return false;
  const s32 display[2] = {mouse->mX, mouse->mY};
  s32 layout[2] = {display[0], display[1]};
  if (const sPrim* prim = sPrim::get()) prim->toVirtualScreen(layout, display);
  mPrevX = mCursorX;
  mPrevY = mCursorY;
  mCursorX = layout[0];
  mCursorY = layout[1];
  mMotionX = mCursorX - mPrevX;
  mMotionY = mCursorY - mPrevY;
  return true;
}

void sId::findEntryAtCursor(s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return;
  readCursor();
  mSlot[slot].mFound = entryAt(mSlot[slot], mCursorX, mCursorY);
}

void sId::updateHits() {
  for (Slot& s : mSlot) {
    s.mPointed = s.mMoved = s.mHeld = s.mReleased = s.mPressed = s.mDoubleClick = s.mRepeat = -1;
    s.mWheelTarget = -1;
    s.mWheel = 0;
  }
  const cNoxMainState* main = cNoxMainState::get();
  const bool off = main && ((main->mSystemFlag & kSystemFlagOff) || !main->isWindowActive());
  if (off || isMouseUnused() || !readCursor()) {
    if (sCursor* cursor = sCursor::get()) cursor->setCursorIndex(kCursorOff);
    std::fill(&mRegistered[0][0], &mRegistered[0][0] + sizeof mRegistered, u8(0));
    return;
  }
  const sInfoMan* info = sInfoMan::get();
  const bool swap = info && info->isMouseButtonSwap();
  mDecideMask = swap ? 2 : 1;
  mCancelMask = swap ? 1 : 2;
  const sFps* fps = sFps::get();
  const f32 seconds = fps ? fps->mDeltaSec : 0.0f;
  const sNoxPad* pad = sNoxPad::get();
  const bool padActive = pad && pad->getInputKind() == sNoxPad::kInputPad;
  for (Slot& s : mSlot) updateSlot(s, seconds, padActive);
  updateCursor();
  std::fill(&mRegistered[0][0], &mRegistered[0][0] + sizeof mRegistered, u8(0));
}

void sId::updateSlot(Slot& s, f32 seconds, bool padActive) {
  // Results of a map set this frame count only from the next update on.
  s.mMapSeen = s.mMap;
  if (s.mDisabled || padActive || !getRuntimeMap(s.mMap)) return;
  const sMouse* mouse = sMouse::get();
  const s32 i = entryAt(s, mCursorX, mCursorY);
  if (i >= 0) {
    s.mPointed = i;
    if (mouse->mDx || mouse->mDy || mouse->mWheel) s.mMoved = i;
    if (mouse->mOn & mDecideMask) s.mHeld = i;
    if (mouse->mTrg & mDecideMask) s.mPressed = i;
    if (mouse->mRel & mDecideMask) s.mReleased = i;
    s.mWheelTarget = i;
    s.mWheel = mouse->mWheel;
  }
  updateDoubleClick(s, seconds);
  updateRepeat(s, seconds);
  updateLongHold(s, seconds);
  updateClick(s, seconds);
}

// A second press on the pending entry within the window is a double click.
// A press on another entry becomes the pending one without restarting the
// timer: it has only the rest of the first one's window.
void sId::updateDoubleClick(Slot& s, f32 seconds) {
  if (s.mPending != -1) s.mDoubleClickTimer += seconds;
  if (s.mDoubleClickTimer > s.mDoubleClickTime) {
    s.mDoubleClickTimer = 0;
    s.mPending = -1;
  } else if (s.mPressed != -1) {
    if (s.mPressed == s.mPending) {
      s.mDoubleClick = s.mPressed;
      s.mDoubleClickTimer = 0;
      s.mPending = -1;
    } else {
      s.mPending = s.mPressed;
    }
  }
}

void sId::updateRepeat(Slot& s, f32 seconds) {
  if (s.mHeld == -1) {
    s.mRepeatTimer = 0;
    return;
  }
  if (s.mPressed != -1) s.mRepeat = s.mPressed;
  s.mRepeatTimer += seconds;
  if (s.mRepeatTimer >= kRepeatFirst) {
    s.mRepeat = s.mHeld;
    s.mRepeatTimer = kRepeatAgain;
  }
}

// Once per hold: the fired byte keeps it off until the button is released.
void sId::updateLongHold(Slot& s, f32 seconds) {
  if (s.mHeld == -1) {
    s.mLastHeld = -1;
    s.mLongHoldTimer = 0;
    s.mLongHold = -1;
    s.mLongHoldFired = 0;
    return;
  }
  if (s.mHeld != s.mLastHeld) {
    s.mLongHoldTimer = 0;
    s.mLongHold = -1;
  }
  if (s.mLongHoldTimer < s.mLongHoldTime) {
    s.mLongHoldTimer += seconds;
  } else if (!s.mLongHoldFired) {
    s.mLongHold = s.mHeld;
    s.mLongHoldFired = 1;
  } else {
    s.mLongHold = -1;
  }
  s.mLastHeld = s.mHeld;
}

// A press and a release on the same entry within the click time give a
// click for the one frame of the release.
void sId::updateClick(Slot& s, f32 seconds) {
  const sMouse* mouse = sMouse::get();
  if (mouse->mTrg & mDecideMask) {
    s.mPressPending = s.mPressed;
    if (s.mPressed == -1) {
      s.mPressTimer = 0;
      s.mClick = -1;
    } else {
      s.mPressTimer = kClickTime;
    }
  }
  if (s.mPressTimer > 0) {
    s.mPressTimer -= seconds;
    if (s.mReleased != -1 && s.mPressPending != -1) {
      s.mClick = s.mPressPending == s.mReleased ? s.mPressPending : -1;
      s.mPressPending = -1;
      s.mPressTimer = 0;
    }
    return;
  }
  s.mPressPending = -1;
  s.mClick = -1;
}

void sId::updateCursor() {
  s32 shape = kCursorArrow;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    const s32 pointed = getPointedId(slot);
    if (pointed >= 0 && pointed < kEntryMax && mRegistered[slot][pointed]) shape = kCursorPoint;
  }
  if (sCursor* cursor = sCursor::get()) cursor->setCursorIndex(shape);
}
