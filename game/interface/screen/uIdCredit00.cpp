// The credits roll: the list's layout at init, the progress and the
// player's speed, and the frame's drawing of what is on screen.
#include "game/interface/screen/uIdCredit00.h"

#include <cmath>
#include <cstdio>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"

// Rolls the credits up the screen from a progress in percent. init loads the sprites and calls
// layOut, which fixes the entries' places once; move then steps a routine from the fade-in through
// the roll to the fade-out and turns mProgress into mScrollOffset. stepInput adds the player's
// speed or cancels, and drawRoll draws what cullVisible finds at that offset. mpList, mPos and
// mText share one index, so a new list or text scale needs layOut again.
UID_DEFINE_SCREEN(uIdCredit00, uIdMenu)

namespace {

constexpr const char* kCreditLayout = "id\\jpn\\credits\\credeits";
constexpr s32 kCreditAreaSound = 153;
constexpr u32 kCreditRootPri = 96;
constexpr s32 kCreditKeyUp = 38, kCreditKeyDown = 40;
constexpr f32 kCreditDeadZone = 0.3f;
constexpr f32 kCreditTextTop = -160.0f, kCreditTextBottom = 880.0f;
constexpr f32 kCreditLogoTop = -300.0f, kCreditLogoBottom = 1020.0f;
// Column anchors by offset kind (none, half, full).
constexpr f32 kCreditAnchors[3][3] = {{525, 475, 625}, {625, 640, 655}, {655, 805, 755}};

// kColumn0 wins when both bits are set, and an entry with neither bit falls into column 2.
s32 creditColumn(u32 flags) {
  if (flags & uIdCredit00::kColumn0) return 0;
  return flags & uIdCredit00::kColumn1 ? 1 : 2;
}

bool isCreditDemoArea() {
  const sNoxArea* area = sNoxArea::get();
  return area && !area->isGameArea();
}

}  // namespace

// The list is given the addresses of live members, so a value written there counts from the next
// move. mStrScale is the exception: the glyph size follows at once, but the positions and the
// scroll factor only after another layOut.
void uIdCredit00::registerProperties(ZePropertyList* list) {
  uIdMenu::registerProperties(list);
  list->addMember(this, "Timer(0~100%)", ZeProperty::kF32, &mProgress);
  list->addMember(this, "isENDING", ZeProperty::kBool, &mIsEnding);
  list->addMember(this, "isKILL", ZeProperty::kBool, &mIsKill);
  list->addMarker(this, ZeProperty::kGroup, "CONTROLER");
  list->addMember(this, "mCtrlSpeed", ZeProperty::kF32, &mCtrlSpeed);
  list->addMember(this, "mCtrlAccel", ZeProperty::kF32, &mCtrlAccel);
  list->addMember(this, "mCtrlSpeedMax", ZeProperty::kF32, &mCtrlSpeedMax);
  list->addMember(this, "mCtrlSpeedMin", ZeProperty::kF32, &mCtrlSpeedMin);
  list->addMember(this, "mIsCancel", ZeProperty::kBool, &mIsCancel);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "TEXT");
  list->addMember(this, "mPrio", ZeProperty::kS32, &mPrio);
  list->addMember(this, "mStrColor", ZeProperty::kU32, &mStrColor);
  list->addMember(this, "mStrScale", ZeProperty::kF32, &mStrScale);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "TITLE_MENU_MODE");
  list->addMember(this, "mMaxTime(sec)", ZeProperty::kF32, &mMaxTime);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// Keeps the pointer without copying, so the list must outlive the screen, and layOut must follow
// before the next draw. The count is clamped to the size of mPos and mText; a negative noticeLine
// means the list has no notice lines.
void uIdCredit00::setList(const Entry* list, s32 count, f32 height, s32 noticeLine) {
  mpList = list;
  mListCount = count < 0 ? 0 : count > kEntryMax ? kEntryMax : count;
  mListHeight = height;
  mNoticeLine = noticeLine;
}

void uIdCredit00::init() {
  uIdMenu::init();
  releaseLayout();
  // The layout has to be in before layOut, which measures the logo nodes and reads the anchor
  // nodes from it.
  loadLayout(kLayoutSlot, kCreditLayout, kCreditRootPri);
  hideAllSprites();
  mMaxTime = 600.0f;
  // In percent per second: 1/6 times 600 seconds gives 100. It is set beside mMaxTime, not derived
  // from it.
  mRate = 1.0f / 6.0f;
  layOut();
}

void uIdCredit00::kill() {
  releaseLayout();
  uIdMenu::kill();
}

// A logo without a node answers 0 and so reserves no room in the list. The sprite's own scale is
// included here; the caller applies mStrScale.
f32 uIdCredit00::logoHeight(s32 logo) const {
  char name[32];
  std::snprintf(name, sizeof name, "logo%02d", logo);
  const cSprite* sprite = findNode(name);
  return sprite ? f32(sprite->mSprRect.bottom - sprite->mSprRect.top) * sprite->mScale.y : 0.0f;
}

void uIdCredit00::layOut() {
  const cNoxMainState* main = cNoxMainState::get();
  const bool blankNotice = main && main->getRegion() != 0;
  const f32 step = kLineHeight * mStrScale;
  f32 y = kStartY;
  f32 reserved = 0;
  s32 spread = 0;
  mCount = 0;
  for (s32 i = 0; i < mListCount; ++i) {
    const Entry& e = mpList[i];
    const bool end = (e.flags & kEnd) != 0;
    u32 spacing = (e.flags & kSpacingMask) >> kSpacingShift;
    mText[i] = e.text ? e.text : "";
    // The notice is two entries long. Blanked lines keep their spacing, so the roll is equally
    // long in either case; when shown, the second line takes the spacing of the first.
    if (mNoticeLine >= 0 && (i == mNoticeLine || i == mNoticeLine + 1)) {
      if (blankNotice) mText[i] = "";
      else if (i == mNoticeLine + 1 && i > 0) spacing = (mpList[i - 1].flags & kSpacingMask) >> kSpacingShift;
    }
    // The logos before this spaced entry make room for themselves, and pull
    // the lines beside them down by half of it.
    if ((spacing != 0 || end) && reserved > 0) {
      // Example: a reserved height of 80 moves this entry and those after it down by 80, and the
      // last `spread` entries by 40, to the middle of the logo.
      y += reserved;
      for (s32 back = 1; back <= spread && i - back >= 0; ++back) mPos[i - back][1] += reserved * 0.5f;
      reserved = 0;
      spread = 0;
    }
    mCount = i + 1;
    // A bare end entry only marks the foot of the list: it takes the current y without its own
    // spacing, but still counts in mCount.
    if (end && !e.text && !(e.flags & (kTextLine | kLogoLine))) {
      mPos[i][0] = 0;
      mPos[i][1] = y;
      break;
    }
    y += f32(spacing) * step;
    mPos[i][1] = y;
    const s32 column = creditColumn(e.flags);
    if (e.flags & kLogoLine) {
      mPos[i][0] = 0;
      const f32 h = logoHeight(s32(e.flags & kLogoMask)) * mStrScale;
      // Logos with no spacing between them stand side by side, so the tallest one decides: heights
      // of 60 and 80 reserve 80.
      if (h > reserved) reserved = h;
      if (e.flags & kSpread)
        spread = 1 + ((e.flags & kColumn0) ? 1 : 0) + ((e.flags & kColumn1) ? 1 : 0);
    } else {
      const f32 w = f32(getTableTextWidth(kGlyphSize, kTagTable, mText[i])) * mStrScale;
      // No offset starts the text at the anchor, half centres it there and full ends it there. In
      // column 1 with the half bit, a text 200 wide starts at 640 - 100 = 540.
      const s32 kind = (e.flags & kNoOffset) ? 0 : (e.flags & kHalfOffset) ? 1 : 2;
      const f32 offset = kind == 0 ? 0.0f : kind == 1 ? w * 0.5f : w;
      mPos[i][0] = kCreditAnchors[column][kind] - offset;
    }
    if (end) break;
  }
  // Pixels per percent. With a height of 2400 and scale 0.667 this is (1600.8 + 1440) / 100 =
  // 30.408; at 100 percent the foot, which began at 720 plus the scaled height, stands at -720.
  mScrollFactor = (mListHeight * mStrScale + 1440.0f) * 0.01f;
  static constexpr const char* kAnchorNodes[3] = {"null_logo01", "null_logo02", "null_logo03"};
  for (s32 a = 0; a < 3; ++a)
    if (const cSprite* node = findNode(kAnchorNodes[a])) mAnchorX[a] = node->mPos.x;
}

void uIdCredit00::move() {
  if (uIdScreens::runScript(*this)) return;
  const sFps* fps = sFps::get();
  const f32 seconds = fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
  switch (getRoutine()) {
    case kStart:
      if (isCreditDemoArea()) aDemo::playAreaSound(kCreditAreaSound);
      resetFade(0);
      mProgress = 0;
      mCtrlSpeed = 0;
      setRoutine(kFadeIn);
      return;
    case kFadeIn:
      if (stepFadeIn(0)) setRoutine(kRoll);
      break;
    case kRoll:
      // While an ending drives the progress, neither input nor time changes it here, and reaching
      // 100 does not end the roll.
      if (!mIsEnding) {
        stepInput();
        // A cancel in stepInput has already moved the routine to kRollEnd; the test keeps this
        // frame from adding time.
        if (getRoutine() == kRoll) mProgress += seconds * mRate;
      }
      mScrollOffset = mScrollFactor * mProgress;
      if (!mIsEnding && mProgress >= 100.0f && getRoutine() == kRoll) setRoutine(kRollEnd);
      break;
    case kRollEnd:
      if (isCreditDemoArea()) aDemo::playAreaSound(0);
      setFadeFull(0);
      setRoutine(kFadeOut);
      break;
    case kFadeOut:
      if (stepFadeOut(0)) {
        mIsKill = true;
        // Set only once the fade-out has finished. This last frame is still drawn; from the next
        // one kEnded returns before drawRoll.
        mDone = 1;
        setRoutine(kEnded);
      }
      break;
    default:
      return;
  }
  drawRoll();
}

void uIdCredit00::stepInput() {
  sNoxPad* pads = sNoxPad::get();
  sId* ids = sId::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad);
  if (ids) ids->setMap(0, 0);
  if ((pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHit(0, 0, 0))) {
    playSe(78);
    mIsCancel = true;
    mCancel = 1;
    setRoutine(kRollEnd);
    return;
  }
  f32 e = 0;
  if (pads && pads->isKeyboardKeyHeld(kCreditKeyUp, false))
    e = 1;
  else if (pads && pads->isKeyboardKeyHeld(kCreditKeyDown, false))
    e = -1;
  else if (pads)
    e = f32(pads->getLy(pad)) / 32767.0f;
  // A turn of the wheel this frame replaces the keys and the stick.
  if (pads && pads->isMouseInput(sNoxPad::kMouseWheelUp, false))
    e = 1;
  else if (pads && pads->isMouseInput(sNoxPad::kMouseWheelDown, false))
    e = -1;
  const f32 frames = sFps::get() ? sFps::get()->mDeltaFrame : 1.0f;
  // A push builds speed up step by step, but letting go or reversing drops it to 0 at once; a
  // reversal therefore gains speed only from the next frame. At full push and one frame per move,
  // 0.175 / 0.0025 = 70 moves reach the limit.
  if (std::fabs(e) > kCreditDeadZone) {
    const f32 g = frames * mCtrlAccel * e;
    if (mCtrlSpeed == 0 || (mCtrlSpeed > 0) == (g > 0)) {
      mCtrlSpeed += g;
      if (mCtrlSpeed > mCtrlSpeedMax) mCtrlSpeed = mCtrlSpeedMax;
      if (mCtrlSpeed < mCtrlSpeedMin) mCtrlSpeed = mCtrlSpeedMin;
    } else {
      mCtrlSpeed = 0;
    }
  } else {
    mCtrlSpeed = 0;
  }
  mProgress += frames * mCtrlSpeed;
  // Only the lower end is clamped here; move handles 100 by ending the roll.
  if (mProgress < 0) mProgress = 0;
}

// `out` is never overrun, as mCount stays within kEntryMax. Logos get a range 140 wider at both
// ends than text, and empty texts are dropped, which also removes blanked notice lines and the end
// entry.
s32 uIdCredit00::cullVisible(s32* out) const {
  s32 n = 0;
  for (s32 i = 0; i < mCount; ++i) {
    const u32 flags = mpList[i].flags;
    const f32 y = mPos[i][1] - mScrollOffset;
    if (flags & kLogoLine) {
      if (y > kCreditLogoTop && y < kCreditLogoBottom) out[n++] = i;
    } else if (y > kCreditTextTop && y < kCreditTextBottom && mText[i][0] != '\0') {
      out[n++] = i;
    }
  }
  return n;
}

void uIdCredit00::drawRoll() {
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  // The low three bytes of mStrColor give the colour; its top byte is ignored, as the fade
  // supplies the alpha.
  const Colour colour{u8(mStrColor), u8(mStrColor >> 8), u8(mStrColor >> 16), alpha};
  const s32 size = s32(f32(kGlyphSize) * mStrScale);
  s32 shown[kEntryMax];
  const s32 n = cullVisible(shown);
  for (s32 k = 0; k < n; ++k) {
    const s32 i = shown[k];
    const u32 flags = mpList[i].flags;
    const s32 y = s32(screenY(i));
    if (flags & kLogoLine) {
      char name[32];
      std::snprintf(name, sizeof name, "logo%02d", s32(flags & kLogoMask));
      // The order of the tests matters: a logo with both kColumn1 and kSpread uses anchor 1. An
      // anchor whose node was missing keeps its default x.
      const s32 anchor = (flags & kColumn1) ? 1 : (flags & kSpread) ? 2 : 0;
      setNodePosAlpha(name, s32(mAnchorX[anchor]), y, alpha);
      setNodePri(name, u32(mPrio));
    } else if (alpha != 0) {
      drawTagText(size, s32(mPos[i][0]), y, &colour, mText[i], mPrio);
    }
  }
}
