// The game's pad system: its class record and its instance, the frame's two
// steps that fold the engine's pads, keyboard and mouse into the game's
// words, the input notice and the cursor's rules.
#include "game/view/pad/sNoxPad.h"

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sMessage.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"

ZE_DTI_DEFINE(sNoxPad, sPad, 0, 0)

sNoxPad* sNoxPad::spInstance = nullptr;

sNoxPad::sNoxPad() { spInstance = this; }

sNoxPad::~sNoxPad() {
  if (spInstance == this) spInstance = nullptr;
}

namespace {
constexpr u16 kPadGlyphDecide = 2;
constexpr u16 kPadGlyphCancel = 3;
constexpr u16 kKeyGlyphDecide = 42;
constexpr u16 kKeyGlyphCancel = 50;

constexpr u32 kSystemFlagCursorForce = 0x20000;
constexpr u32 kStatusCursorOff = 0x10000000, kStatusCursorOff2 = 0x200, kStatusCursorOffIdle = 0x400;
constexpr u32 kStatusOverlay = 0x40000000;
constexpr u32 kStatusPauseOpen = 0x1000;
// Input stays silent this long after the block ends or the window comes back.
constexpr f32 kUnlockDelay = 0.1f;
// A present pad's auto-repeat restarts from this counter value after each
// repeat; an absent one is looked for again with these attributes.
constexpr u16 kRepeatRestart = 180;
constexpr u32 kRedetectFlags = 24;
// Mouse motion up to this many units on each axis is a hand resting on it.
constexpr s32 kMouseStill = 2;
constexpr u32 kPadStart = 0x8;

// The input notice: to the keyboard, to the pad, shown this long.
constexpr u32 kNoticeToKeyboard = 2338, kNoticeToPad = 2339;  // 0x922, 0x923
constexpr f32 kNoticeSeconds = 3.0f;
constexpr f32 kNoticeX = 96.0f, kNoticeY = 24.0f, kNoticeYLower = 56.0f;
constexpr s32 kNoticeGlyph = 30, kNoticeLayer = 32;
constexpr s32 kSceneStateSplit = 7;
constexpr s32 kOverlayView = 7;

// Virtual-key codes the menus read.
constexpr u32 kVkBack = 8, kVkReturn = 13, kVkEscape = 27, kVkSpace = 32, kVkHome = 36;
constexpr u32 kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkLeftAlt = 0xA4, kVkRightAlt = 0xA5;
// A direction key sets the direction-pad bit and the left-stick bit.
constexpr u32 kMenuUp = 0x10010, kMenuRight = 0x20020, kMenuDown = 0x40040, kMenuLeft = 0x80080;

bool keyBit(const u32* keys, u32 vk) { return (keys[vk / 32] >> (vk % 32)) & 1u; }

bool anyKey(const u32* keys) {
  for (u32 w = 0; w < sKeyboard::kWordNum; ++w)
    if (keys[w]) return true;
  return false;
}

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// The first local player's number, -1 when there is none.
s32 firstLocalPlayerNo() {
  const sPlayer* players = sPlayer::get();
  const uPlayer* first = players ? players->getFirstLocalPlayer() : nullptr;
  return first ? s32(first->mPlayerNo) : -1;
}
}  // namespace

// ---- The frame's steps

void sNoxPad::move() {
  mLastInputKind = mInputKind;
  updateInputLock();
  updateTrgSuppress();
  sPad::move();
  keepPadsAlive();
  readPadWords();
  mKeyboardNo = 0;
  mMouseNo = 0;
}

void sNoxPad::postMove() {
  mMouseUsed = isCursorInScreen();
  readKeyboardWords();
  readMouseWords();
  updateInputKind();
  // The menu bits follow the kind this step decided: every reader of the
  // next frame sees the same kind and the same bits.
  const bool read = keysRead() && !altHeld();
  mKeyTrg = read ? foldMenuKeys(mKeyPressed) : 0;
  mKeyRep = read ? foldMenuKeys(mKeyRepeat) : 0;
  mKeyOn = read ? foldMenuKeys(mKeyHeld) : 0;
  updateInputNotice();
}

// A block of the main system or an inactive window locks input; once both
// end, input stays locked for kUnlockDelay more, counted from the next move.
void sNoxPad::updateInputLock() {
  const cNoxMainState* main = cNoxMainState::get();
  const bool block =
      !main || (main->mSystemFlag & cNoxMainState::kSystemFlagInputBlock) || !main->isWindowActive();
  if (block) {
    mLockPending = true;
    mInputLock = true;
    return;
  }
  if (mLockPending) {
    mLockPending = false;
    mUnlockDelay = kUnlockDelay;
    return;
  }
  if (mUnlockDelay > 0) mUnlockDelay -= frameSeconds();
  if (mUnlockDelay <= 0) mInputLock = false;
}

void sNoxPad::updateTrgSuppress() {
  if (!mTrgSuppress) return;
  if (!mTrgSuppressSeen) {
    mTrgSuppressSeen = true;
    return;
  }
  mTrgSuppress = false;
  mTrgSuppressSeen = false;
}

bool sNoxPad::isPadPresent(u32 pad) const { return mPad[pad].Be_flag && mPad[pad].Kind != kKindNone; }

void sNoxPad::keepPadsAlive() {
  for (u32 p = 0; p < kPadNum; ++p) {
    Pad& pad = mPad[p];
    if (isPadPresent(p) && pad.getRepeatStartTime() != kRepeatRestart) pad.setRepeatStartTime(kRepeatRestart);
    if (!pad.Be_flag) redetectPads(p, kRedetectFlags);
  }
}

void sNoxPad::readPadWords() {
  for (u32 p = 0; p < kPadNum; ++p) {
    mOn[p] = mPad[p].On, mOld[p] = mPad[p].Old, mTrg[p] = mPad[p].Trg;
    mRel[p] = mPad[p].Rel, mChg[p] = mPad[p].Chg, mRep[p] = mPad[p].Rep;
  }
}

// Every key is kept, whatever the lock and kind: the forced tests, Escape
// and Home still see them.
void sNoxPad::readKeyboardWords() {
  const sKeyboard* keyboard = sKeyboard::get();
  for (u32 w = 0; w < kKeyWordNum; ++w) {
    mKeyPressed[w] = keyboard ? keyboard->mTrg[w] : 0;
    mKeyReleased[w] = keyboard ? keyboard->mRel[w] : 0;
    mKeyRepeat[w] = keyboard ? keyboard->mRep[w] : 0;
    mKeyHeld[w] = keyboard ? keyboard->mOn[w] : 0;
  }
}

// The wheel counts as pressed, repeating and held the frame it moves, and as
// released every frame it does not.
void sNoxPad::readMouseWords() {
  const sMouse* mouse = sMouse::get();
  mMouseInput = mMouseReleased = mMouseRepeat = mMouseHeld = 0;
  if (!mouse || !mMouseUsed) return;
  u32 wheel = 0;
  if (mouse->mWheel > 0) wheel |= 1u << kMouseWheelUp;
  if (mouse->mWheel < 0) wheel |= 1u << kMouseWheelDown;
  const u32 buttons = (1u << sMouse::kButtonNum) - 1;
  const u32 wheelKinds = (1u << kMouseWheelUp) | (1u << kMouseWheelDown);
  mMouseInput = (mouse->mTrg & buttons) | wheel;
  mMouseReleased = (mouse->mRel & buttons) | (wheelKinds & ~wheel);
  mMouseRepeat = (mouse->mRep & buttons) | wheel;
  mMouseHeld = (mouse->mOn & buttons) | wheel;
}

bool sNoxPad::isCursorInScreen() const {
  const sMouse* mouse = sMouse::get();
  if (!mouse) return false;
  const sMouse::Screen screen = mouse->readScreen();
  return screen.mbFullScreen || (mouse->mX >= 0 && mouse->mY >= 0 && mouse->mX < screen.mBackBuffer.mWidth &&
                                 mouse->mY < screen.mBackBuffer.mHeight);
}

// Each rule overrides the ones before it: the pad of the first local player
// pressed, a key (Home alone is the online overlay's and does not count), a
// mouse button, the mouse moved (the pad's kind kept while a pad button is
// held), and no pad at all.
void sNoxPad::updateInputKind() {
  u32 p = 0;
  const s32 player = firstLocalPlayerNo();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (player >= 0 && game) {
    const s32 user = game->getUserIndex(player);
    if (user >= 0 && user < s32(kPadNum)) p = u32(user);
  }
  if (mPad[p].Trg != 0) mInputKind = kInputPad;
  if (anyKey(mKeyPressed) && !keyBit(mKeyPressed, kVkHome)) mInputKind = kInputKeyboardMouse;
  const sMouse* mouse = sMouse::get();
  if (mouse && mouse->mTrg != 0) mInputKind = kInputKeyboardMouse;
  if (mouse && (mouse->mDx > kMouseStill || mouse->mDx < -kMouseStill || mouse->mDy > kMouseStill ||
                mouse->mDy < -kMouseStill || mouse->mWheel != 0))
    mInputKind = !mInputLock && mPad[p].On != 0 ? kInputPad : kInputKeyboardMouse;
  if (!isPadPresent(0) && !isPadPresent(1)) mInputKind = kInputKeyboardMouse;
}

void sNoxPad::updateInputNotice() {
  if (mNoticeState == 0) {
    mNoticeTime = 0;
    mNoticeState = 1;
    return;
  }
  bool start = mInputKind != mLastInputKind;
  if (mInputKind == kInputPad) {
    const sMouse* mouse = sMouse::get();
    if (anyKey(mKeyPressed) && !isKeyboardBackKeyTrg() && !isKeyboardHomeTrg()) start = true;
    if (mouse && mouse->mTrg != 0) start = true;
  }
  // The message is chosen as the notice starts: the frame after a switch
  // the last kind is already the new one, and the text must not flip over
  // for the rest of the three seconds.
  if (start) {
    mNoticeTime = kNoticeSeconds;
    mNoticeMessage = mLastInputKind == kInputPad ? kNoticeToKeyboard : kNoticeToPad;
  }
  if (mNoticeTime <= 0) return;
  const s32 player = firstLocalPlayerNo();
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = player < 0 ? 0 : camera ? camera->getViewOfPlayer(player) : -1;
  sMessage* messages = sMessage::get();
  if (view >= 0 && messages) {
    const cGameSys* game = sInfoMan::env().mpGameSys;
    const sNoxArea* areas = sNoxArea::get();
    const bool split = game && ((game->countActiveSlots() == 2 && areas && areas->isGameArea()) ||
                                game->getSceneState() == kSceneStateSplit);
    const cNoxMainState* main = cNoxMainState::get();
    const s32 drawView = main && (main->mStatusFlag & kStatusOverlay) ? kOverlayView : view;
    sMessage::MessageParam param;
    param.mTable = 0;
    param.mMessage = mNoticeMessage;
    param.mX = kNoticeX;
    param.mY = split ? kNoticeYLower : kNoticeY;
    param.mGlyphWidth = param.mGlyphHeight = kNoticeGlyph;
    param.mColour = 0xffffffffu;
    param.mLayer = kNoticeLayer;
    param.mFlags = u32(drawView) << 4 | u32(sNoxCamera::getViewNoForPlayer(view));
    messages->drawMessageParam(param);
  }
  mNoticeTime -= frameSeconds();
  if (mNoticeTime < 0) mNoticeTime = 0;
}

// Each rule overrides the ones before it.
// The pointer is held only while the keyboard and mouse play: a game area
// in play (the menus and the screens between stages are not) with the
// window active, no pause (status 0x1000), no input block and the weapon
// ring shut. The turn then reads the whole motion, past the window's and
// the screen's edge.
bool sNoxPad::isMouseCaptureWanted() const {
  const cNoxMainState* main = cNoxMainState::get();
  if (!main || !main->isWindowActive() || mInputKind == kInputPad) return false;
  if ((main->mSystemFlag & cNoxMainState::kSystemFlagInputBlock) || (main->mStatusFlag & kStatusPauseOpen)) return false;
  const sNoxArea* areas = sNoxArea::get();
  const aGame* area = areas ? areas->isGameArea() : nullptr;
  if (!area || !area->isPlaying() || area->mEventMode) return false;
  // The weapon ring's cursor follows the pointer while the ring is open.
  const sPlayer* players = sPlayer::get();
  const uPlayer* player = players ? players->getFirstLocalPlayer() : nullptr;
  return !(player && player->mpOpeWepSlot && player->mpOpeWepSlot->isRingOpen());
}

void sNoxPad::updateCursor() {
  const cNoxMainState* main = cNoxMainState::get();
  const u32 status = main ? main->mStatusFlag : 0;
  const u32 system = main ? main->mSystemFlag : 0;
  const bool active = main && main->isWindowActive();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const sId* ids = sId::get();
  const bool slot = ids && ids->isAnySlotEnabled();
  mShowCursor = true;
  if (status & (kStatusCursorOff | kStatusCursorOff2)) mShowCursor = false;
  if (!slot) {
    if (status & kStatusCursorOffIdle) mShowCursor = false;
    const sNoxArea* areas = sNoxArea::get();
    if (aGame* area = areas ? areas->isGameArea() : nullptr) {
      const s32 player = firstLocalPlayerNo();
      if (area->mEventMode || (player >= 0 && area->isPlayerStopped(player))) mShowCursor = false;
    }
  }
  if ((status & kStatusOverlay) && slot) mShowCursor = true;
  if (game && game->mCursorForce && (system & kSystemFlagCursorForce)) mShowCursor = true;
  if (game && game->mCursorBlock) mShowCursor = false;
  if (mInputKind == kInputPad) mShowCursor = false;
  if ((system & cNoxMainState::kSystemFlagInputBlock) || !active) mShowCursor = true;

  if (sMouse* mouse = sMouse::get()) {
    mShownCursor = mouse->mbShowCursorRequest;
    mouse->mbShowCursorRequest = mShowCursor;
    const sMouse::Screen screen = mouse->readScreen();
    mouse->mbClipRequest = screen.mbFullScreen || (active && game && game->mCursorClip);
    mouse->mbCaptureRequest = isMouseCaptureWanted();
    const bool edge = main && (main->isBecameActive() || main->isBecameInactive());
    if (!edge && mShownCursor != mShowCursor) {
      if (mShowCursor) {
        mouse->setCursorPosition(mCursorPos[0], mCursorPos[1]);
      } else {
        mCursorPos[0] = mouse->mX;
        mCursorPos[1] = mouse->mY;
      }
    }
  }
  mShowCursor = true;
}

// ---- Pads

bool sNoxPad::claimPadByStart() {
  if (mInputLock) return false;
  for (u32 p = 0; p < kPadNum; ++p)
    if (mTrg[p] & kPadStart) {
      mActivePad = p;
      return true;
    }
  return false;
}

s32 sNoxPad::findOtherStartPad() const {
  if (mInputLock) return -1;
  for (u32 p = 0; p < kPadNum; ++p)
    if (p != mActivePad && (mTrg[p] & kPadStart)) return s32(p);
  return -1;
}

// ---- Keyboard and mouse

void sNoxPad::setKeyBit(u32* map, s32 key, bool on) {
  if (key < 0 || key >= s32(kKeyNum)) return;
  const u32 bit = 1u << (u32(key) % 32);
  map[u32(key) / 32] = on ? (map[u32(key) / 32] | bit) : (map[u32(key) / 32] & ~bit);
}

bool sNoxPad::isKeyboardKeyUp(s32 key, bool force) const {
  if (key < 0 || key >= s32(kKeyNum)) return false;
  if (!force && !keysRead()) return false;
  return !keyBit(mKeyHeld, u32(key));
}

// Up is the one mouse test that answers true while the mouse is not in use.
bool sNoxPad::isMouseInputUp(s32 kind, bool force) const {
  if (kind < 0 || kind > kMouseWheelDown) return false;
  if (!force && !keysRead()) return false;
  return !mMouseUsed || !(mMouseHeld >> kind & 1u);
}

bool sNoxPad::altHeld() const { return keyBit(mKeyHeld, kVkLeftAlt) || keyBit(mKeyHeld, kVkRightAlt); }

u32 sNoxPad::foldMenuKeys(const u32* keys) const {
  u32 bits = 0;
  if (keyBit(keys, kVkDown)) bits |= kMenuDown;
  if (keyBit(keys, kVkUp)) bits |= kMenuUp;
  if (keyBit(keys, kVkLeft)) bits |= kMenuLeft;
  if (keyBit(keys, kVkRight)) bits |= kMenuRight;
  if (keyBit(keys, kVkReturn) || keyBit(keys, kVkSpace)) bits |= mDecideButton;
  if (keyBit(keys, kVkEscape) || keyBit(keys, kVkBack)) bits |= mCancelButton;
  return bits;
}

u32 sNoxPad::getKeyboardMenuBits(s32 flag) const {
  return mKeyTrg | (flag == 1 && isKeyboardCancelTrg() ? mCancelButton : 0);
}

u32 sNoxPad::getKeyboardMenuRepBits(s32 flag) const {
  return mKeyRep | (flag == 1 && isKeyboardCancelTrg() ? mCancelButton : 0);
}

bool sNoxPad::isKeyboardDecideTrg() const {
  return keysRead() && !altHeld() && (keyBit(mKeyPressed, kVkReturn) || keyBit(mKeyPressed, kVkSpace));
}

bool sNoxPad::isKeyboardDecideOn() const {
  return keysRead() && !altHeld() && (keyBit(mKeyHeld, kVkReturn) || keyBit(mKeyHeld, kVkSpace));
}

bool sNoxPad::isKeyboardCancelTrg() const {
  if (keysRead()) {
    if (altHeld()) return false;
    if (keyBit(mKeyPressed, kVkEscape) || keyBit(mKeyPressed, kVkBack)) return true;
  }
  const sId* ids = sId::get();
  return ids && ids->isMouseButtonTrg(1);
}

bool sNoxPad::isKeyboardCancelOn() const {
  if (keysRead()) {
    if (altHeld()) return false;
    if (keyBit(mKeyHeld, kVkEscape) || keyBit(mKeyHeld, kVkBack)) return true;
  }
  const sId* ids = sId::get();
  return ids && ids->isMouseButtonOn(1);
}

bool sNoxPad::isKeyboardBackKeyTrg() const {
  if (keysRead() && altHeld()) return false;
  return keyBit(mKeyPressed, kVkEscape);
}

bool sNoxPad::isKeyboardHomeTrg() const { return keyBit(mKeyPressed, kVkHome); }

// ---- The key table

namespace {
bool isKeyId(s32 id) { return id >= 1 && id <= sNoxPad::kKeyIdNum; }
// Glyphs run in id order with a gap after Enter and one after right Alt.
constexpr s32 kArtOffset = 8, kMessageOffset = 402;
}  // namespace

u16 sNoxPad::getKeyGlyph(s32 id) {
  if (!isKeyId(id)) return kKeyGlyphNone;
  return u16(id <= 3 ? 39 + id : id <= 9 ? 40 + id : 41 + id);
}

u16 sNoxPad::getKeyArtGlyph(s32 id) { return isKeyId(id) ? u16(getKeyGlyph(id) - kArtOffset) : 0; }

u16 sNoxPad::getKeyMessage(s32 id) { return isKeyId(id) ? u16(getKeyGlyph(id) + kMessageOffset) : 0; }

u16 sNoxPad::lookupKeyCode(s32 a) const {
  const s32 id = actionKeyId(a);
  return isKeyId(id) ? getKeyMessage(id) : kKeyMessageNone;
}

u16 sNoxPad::getButtonGlyph(u16 glyph) const {
  if (mInputKind == kInputPad) return glyph;
  if (glyph == kPadGlyphDecide) return kKeyGlyphDecide;
  if (glyph == kPadGlyphCancel) return kKeyGlyphCancel;
  return glyph;
}


// ---- Action-button art

namespace {
// An entry is a game action (kAction + a) or a fixed art number.
constexpr s32 kAction = 0x1000;
struct ArtRow {
  s32 part[3];
};
constexpr ArtRow kArtDefault = {{kAction + 4, 0, 0}};

ArtRow artRow(s32 type) {
  switch (type) {
    case 1:
    case 3:
      return {{kAction + 15, 0, 0}};
    case 4:
      return {{kAction + 16, 0, 0}};
    case 6:
      return {{kAction + 12, 0, 0}};
    case 9:
    case 11:
      return {{149, kAction + 15, 0}};
    case 12:
      return {{149, kAction + 16, 0}};
    case 14:
    case 15:
      return {{150, kAction + 15, kAction + 16}};
    case 17:
    case 19:
      return {{150, kAction + 2, kAction + 3}};
    case 20:
      return {{152, kAction + 2, kAction + 3}};
    case 21:
    case 26:
    case 28:
      return {{153, kAction + 2, kAction + 3}};
    case 22:
    case 24:
      return {{151, kAction + 15, 0}};
    case 25:
      return {{151, kAction + 16, 0}};
    case 27:
      return {{153, kAction + 0, kAction + 1}};
    case 29:
      return {{kAction + 38, 0, 0}};
    default:
      return kArtDefault;
  }
}
constexpr s32 kArtTypeKeep0 = 30, kArtTypeKeep1 = 31;
}  // namespace

s32 sNoxPad::getActionButtonArt(s32 type, s32 part) const {
  if (mInputKind == kInputPad || type == kArtTypeKeep0 || type == kArtTypeKeep1) return type;
  const ArtRow row = artRow(type);
  if (part < 0 || part > 2) return 0;
  const s32 entry = row.part[part];
  if (entry < kAction) return entry;
  const s32 id = actionKeyId(entry - kAction);
  if (id == 0) return 0;
  const u16 art = getKeyArtGlyph(id);
  return art ? s32(art) : type;
}

// ---- Mouse-button actions

namespace {
constexpr s32 kMouseSettingButton0 = 1, kMouseSettingButton1 = 2;

s32 mouseSettingAction(u32 setting) {
  const sInfoMan* info = sInfoMan::get();
  if (!info) return sInfoMan::kOptionMiss;
  if (setting == kMouseSettingButton0) return info->indexOfSystemWord(sNoxPad::kKeyIdFirstMouse);
  if (setting == kMouseSettingButton1) return info->indexOfSystemWord(sNoxPad::kKeyIdFirstMouse + 1);
  return sInfoMan::kOptionMiss;
}
}  // namespace

s32 sNoxPad::getMouseButtonAction() const {
  const sId* ids = sId::get();
  return mouseSettingAction(ids ? ids->mDecideMask : 0);
}

s32 sNoxPad::getMouseButtonAction2() const {
  const sId* ids = sId::get();
  return mouseSettingAction(ids ? ids->mCancelMask : 0);
}
