// Where a manager's prompts go on screen: the art element of each prompt, its
// width, and the position mode chosen from the classes of the prompts drawn.
#include <algorithm>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "render/camera/sCamera.h"

namespace actionbuttondraw {

constexpr f32 kSplitScale = 0.65f, kFullScale = 0.8f;
constexpr f32 kSplitWidth = 800.0f, kFullWidth = 1280.0f;
constexpr s32 kSplitTextSize = 28, kFullTextSize = 35;
constexpr f32 kSplitGap = 24.0f, kFullGap = 30.0f;
constexpr f32 kEventShift = 60.0f;
constexpr f32 kArtBase = 64.0f, kArtStick = 210.0f, kTextPad = 12.0f;
// Art elements of the stick checks.
constexpr s32 kArtWiggle = 20, kArtRotate = 28, kArtUpDown = 27, kArtLeftRight = 26;
constexpr s32 kMessageItemPrompt = 59;

bool isTriggerPair(s32 index) { return index == 17 || index == 19; }

// Where the art of a position mode sits in the layout: the prompts' row near
// the bottom of the view, from the left edge, centred, or at the item points.
constexpr f32 kRowY = 610.0f, kLeftX = 70.0f, kPointX = 860.0f, kSecondPointY = 550.0f;

// The first key element; below it the pad's own pictures.
constexpr s32 kArtFirstKey = 32;

// The elements of a prompt in their order from the left. On the keyboard a
// challenge's fixed picture comes with up to two keys: one key follows it,
// two stand on either side of it ("Shift + Space"). A part that kept the
// pad's picture (no key assigned) or repeats a key is left out: a layout
// holds each element once.
s32 artRow(const sActionButton::DrawItem& item, s32 row[3]) {
  s32 keys[2] = {};
  s32 keyNum = 0;
  for (s32 part = 1; part < 3; ++part) {
    const s32 art = item.mArt[part];
    if (art < kArtFirstKey || art >= s32(sActionButton::kArtNum) || art == item.mArt[0]) continue;
    if (keyNum == 1 && keys[0] == art) continue;
    keys[keyNum++] = art;
  }
  if (keyNum == 2) {
    row[0] = keys[0], row[1] = item.mArt[0], row[2] = keys[1];
    return 3;
  }
  row[0] = item.mArt[0], row[1] = keys[0];
  return 1 + keyNum;
}

// Shows an item's art elements alone in its layout slot, at its place, in
// the view of the manager's player.
void showItemArt(const sActionButton& system, const sActionButton::DrawItem& item, f32 scale, f32 width,
                 s32 view) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  cLayoutSprite* layout = layouts ? layouts->getSlotLayout(item.mLayoutSlot) : nullptr;
  const s32 art = item.mArt[0];
  if (!layout || art < 0 || art >= s32(sActionButton::kArtNum) || system.mArt[art] < 0) return;
  for (s32 i = 1; i < s32(layout->getSpriteNum()); ++i)
    if (cSprite* sprite = layout->getSprite(i)) sprite->mIsDisp = false;
  // A centred pair's place is its start; the other modes' is a shift.
  const bool point = item.mPosMode == sActionButton::kPosPoint || item.mPosMode == sActionButton::kPosSecondPoint;
  const f32 x = (item.mPosMode == sActionButton::kPosCentre ? 0.0f : point ? kPointX : kLeftX) + item.mX +
                item.mArtWidth / 2;
  const f32 y = item.mPosMode == sActionButton::kPosSecondPoint ? kSecondPointY : kRowY;
  // The plan's places are in the view's layout width; the layout spans 1280.
  const f32 across = width > 0 ? 1280.0f / width : 1.0f;
  // The row of elements is centred on the art's place, a cell apart.
  s32 row[3];
  const s32 count = artRow(item, row);
  bool shown = false;
  for (s32 i = 0; i < count; ++i) {
    cSprite* sprite = system.mArt[row[i]] >= 0 ? layout->getSprite(system.mArt[row[i]]) : nullptr;
    if (!sprite) continue;
    const f32 at = x + (f32(i) - f32(count - 1) / 2) * kArtBase * scale;
    sprite->mPos = ZeVector3(at * across, y, 0);
    sprite->mScale = ZeVector3(scale, scale, 1);
    sprite->mIsDisp = true;
    shown = true;
  }
  if (!shown) return;
  layouts->setSlotViewportMask(item.mLayoutSlot, u8(1u << (view & 3)));
  layouts->setSlotDraw(1, item.mLayoutSlot);
  layouts->calcSlotMatrices(item.mLayoutSlot);
}

// The screen place (1280 x 720) of a point of a view's layout: the whole
// screen for a full view, the view's part of it for a split one.
void toScreen(bool split, s32 view, f32& x, f32& y) {
  sCamera* cameras = split ? sCamera::get() : nullptr;
  sCamera::Viewport* viewport = cameras ? cameras->getViewport(u32(view & 3)) : nullptr;
  if (!viewport) return;
  ZeRect screen;
  cameras->getScreenRect(&screen);
  const ZeRect& r = viewport->mRegion;
  const f32 sw = f32(screen.right - screen.left), sh = f32(screen.bottom - screen.top);
  if (sw <= 0 || sh <= 0 || r.right <= r.left || r.bottom <= r.top) return;
  x = (f32(r.left - screen.left) + x * f32(r.right - r.left) / 1280.0f) * 1280.0f / sw;
  y = (f32(r.top - screen.top) + y * f32(r.bottom - r.top) / 720.0f) * 720.0f / sh;
}

// An item's words beside its art, from the interface table, at the text
// size of the view, their middle on the art's row.
void showItemText(const sActionButton::DrawItem& item, f32 scale, f32 width, s32 textSize, bool split, s32 view) {
  sMessage* messages = sMessage::get();
  const cActionButton* request = item.mpRequest;
  if (!messages || !request || !item.mbText || request->mMessage < 0) return;
  const bool point = item.mPosMode == sActionButton::kPosPoint || item.mPosMode == sActionButton::kPosSecondPoint;
  const f32 start = (item.mPosMode == sActionButton::kPosCentre ? 0.0f : point ? kPointX : kLeftX) + item.mX;
  s32 row[3];
  const f32 cells = f32(artRow(item, row)) * kArtBase * scale;
  const f32 centre = start + item.mArtWidth / 2;
  const f32 across = width > 0 ? 1280.0f / width : 1.0f;
  f32 x = (centre + std::max(item.mArtWidth, cells) / 2 + kTextPad * scale) * across;
  f32 y = (item.mPosMode == sActionButton::kPosSecondPoint ? kSecondPointY : kRowY) - f32(textSize) / 2;
  toScreen(split, view, x, y);
  sMessage::MessageParam param;
  param.mTable = sActionButton::kPromptTextTable;
  param.mMessage = sActionButton::kPromptTextFirst + u32(request->mMessage);
  param.mX = x;
  param.mY = y;
  param.mGlyphWidth = param.mGlyphHeight = textSize;
  messages->drawMessageParam(param);
}

}  // namespace actionbuttondraw

namespace abd = actionbuttondraw;

s32 sActionButton::getPromptArt(s32 buttonIndex, s32 checkType) {
  switch (checkType) {
    case kCheckWiggle:
      return abd::kArtWiggle;
    case kCheckRotate:
      return abd::kArtRotate;
    case kCheckStickUpDown:
      return abd::kArtUpDown;
    case kCheckStickLeftRight:
      return abd::kArtLeftRight;
    default:
      return buttonIndex;
  }
}

s32 sActionButton::getMessageClass(s32 message) {
  if (message == 1 || message == 15 || message == 113 || message == 173) return 1;
  return message == abd::kMessageItemPrompt ? 2 : 0;
}

void sActionButton::ButtonMgr::planDraw(sActionButton& system) {
  mDraw = DrawPlan();
  if ((mixFlags() & kMixNoDraw) && !system.mbEvent) return;
  if (!mbActive || !mbHadCandidate) return;
  if (system.isViewLocked(0, mSlotNo)) return;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (game && game->mPlayMode == cGameSys::kModeStory && mSlotNo > 1) return;

  const bool split = link().isSplitView(mSlotNo);
  const bool keyboard = link().isKeyboardMode();
  mDraw.mScale = split ? abd::kSplitScale : abd::kFullScale;
  mDraw.mLayoutWidth = split ? abd::kSplitWidth : abd::kFullWidth;
  mDraw.mTextSize = split ? abd::kSplitTextSize : abd::kFullTextSize;
  const f32 gap = split ? abd::kSplitGap : abd::kFullGap;

  const ButtonUnit* drawn[2] = {};
  s32 count = 0;
  for (const ButtonUnit& unit : mUnit) {
    if (unit.mbShown && unit.mbVisible && unit.mpRequest) drawn[count++] = &unit;
  }
  if (count == 2 && drawn[1]->mOrder < drawn[0]->mOrder) std::swap(drawn[0], drawn[1]);
  mDraw.mCount = count;
  f32 width[2] = {};
  // How far a keyboard row of keys beside a picture reaches past the art's
  // width: half on either side of the art's place.
  f32 overflow[2] = {};
  for (s32 i = 0; i < count; ++i) {
    const ButtonUnit& unit = *drawn[i];
    const cActionButton* request = unit.mpRequest;
    DrawItem& item = mDraw.mItem[i];
    item.mpRequest = unit.mpRequest;
    item.mLayoutSlot = unit.mLayoutSlot;
    const s32 index = readButtonIndex(request);
    const s32 type = unit.mCheckType;
    const s32 art = getPromptArt(index, type);
    item.mArt[0] = art;
    if (keyboard) {
      item.mArt[0] = system.remapForKeyboard(art, 0);
      if (item.mArt[0] != art) {
        item.mArt[1] = system.remapForKeyboard(art, 1);
        item.mArt[2] = system.remapForKeyboard(art, 2);
      }
    }
    f32 artWidth = abd::kArtBase * mDraw.mScale;
    if (!keyboard && (type == kCheckTogether || (type >= kCheckWiggle && type <= kCheckStickLeftRight))) {
      artWidth = abd::kArtStick * mDraw.mScale;
    }
    if (type == kCheckNone || type == kCheckTogether || type > 10) {
      artWidth *= abd::isTriggerPair(index) ? 3.5f : 2.0f;
    }
    item.mArtWidth = artWidth;
    item.mbText = request->mMessage < kHiddenMessage && request->mMessage != abd::kMessageItemPrompt;
    const f32 pairArt = type == kCheckTogether ? artWidth * 3.5f : artWidth;
    s32 row[3];
    overflow[i] = std::max(0.0f, f32(abd::artRow(item, row)) * abd::kArtBase * mDraw.mScale - artWidth);
    width[i] =
        link().getTextWidth(request->mMessage, mDraw.mTextSize) + abd::kTextPad * mDraw.mScale + pairArt;
  }

  DrawItem& first = mDraw.mItem[0];
  DrawItem& second = mDraw.mItem[1];
  if (count == 1) {
    if (getMessageClass(first.mpRequest->mMessage) == 0) {
      first.mPosMode = kPosLeft;
    } else {
      first.mPosMode = kPosPoint;
      first.mbItem = true;
    }
  } else if (count == 2) {
    const s32 a = getMessageClass(first.mpRequest->mMessage);
    const s32 b = getMessageClass(second.mpRequest->mMessage);
    if (a == 0) {
      if (b == 0) {
        first.mPosMode = second.mPosMode = kPosCentre;
        // A row wider than its art takes its overflow from the pair's room, so
        // the first prompt's words end before the second's keys begin.
        const f32 w0 = width[0] + overflow[0], w1 = width[1] + overflow[1];
        first.mX = mDraw.mLayoutWidth / 2 - (w0 + w1 + gap) / 2 + overflow[0] / 2;
        second.mX = first.mX - overflow[0] / 2 + w0 + gap + overflow[1] / 2;
      } else {
        first.mPosMode = kPosLeft;
        second.mPosMode = kPosPoint;
        second.mbItem = true;
      }
    } else {
      first.mPosMode = kPosPoint;
      first.mbItem = true;
      if (a == 1 && b == 0)
        second.mPosMode = kPosLeft;
      else if (a == 2 && b == 0)
        second.mPosMode = kPosCentre;
      else if (a == b)
        second.mPosMode = kPosSecondPoint;
      else
        second.mPosMode = kPosPoint;
      if (a == 1 && b == 1) first.mbTwoItems = second.mbTwoItems = true;
    }
  }
  if (system.mbEvent) {
    for (s32 i = 0; i < count; ++i) mDraw.mItem[i].mX -= abd::kEventShift;
  }
  for (s32 i = 0; i < count; ++i) {
    abd::showItemArt(system, mDraw.mItem[i], mDraw.mScale, mDraw.mLayoutWidth, mSlotNo);
    abd::showItemText(mDraw.mItem[i], mDraw.mScale, mDraw.mLayoutWidth, mDraw.mTextSize, split, mSlotNo);
  }
}
