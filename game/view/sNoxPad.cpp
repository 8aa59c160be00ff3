// The game's pad system: its class record and its instance, the frame's two
// steps that fold the engine's pads, keyboard and mouse into the game's
// words, and the icons of the active input.
#include "game/view/sNoxPad.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"

ZE_DTI_DEFINE(sNoxPad, sPad, 0, 0)

sNoxPad* sNoxPad::spInstance = nullptr;

sNoxPad::sNoxPad() { spInstance = this; }

sNoxPad::~sNoxPad() {
  if (spInstance == this) spInstance = nullptr;
}

namespace {
constexpr u16 kPadIconDecide = 2;
constexpr u16 kPadIconCancel = 3;
constexpr u16 kKeyIconDecide = 42;
constexpr u16 kKeyIconCancel = 50;

// The main system's input block (a modal window of the shell, a dialog).
constexpr u32 kSystemFlagInputBlock = 0x1000;
// Input stays silent this long after the block ends or the window comes back.
constexpr f32 kUnlockDelay = 0.1f;
// A present pad's auto-repeat restarts from this counter value after each
// repeat; an absent one is looked for again with these attributes.
constexpr u16 kRepeatRestart = 180;
constexpr u32 kRedetectFlags = 24;
// Mouse motion up to this many units on each axis is a hand resting on it.
constexpr s32 kMouseStill = 2;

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
}  // namespace

u16 sNoxPad::getButtonIcon(u16 icon) const {
  if (mInputKind == kInputPad) return icon;
  if (icon == kPadIconDecide) return kKeyIconDecide;
  if (icon == kPadIconCancel) return kKeyIconCancel;
  return icon;
}

// The key icons come with the keyboard's own tables; until then no key has one.
u16 sNoxPad::getKeyIcon(s32) const { return kKeyIconNone; }

void sNoxPad::move() {
  mLastInputKind = mInputKind;
  updateInputLock();
  if (mInputHold > 0) --mInputHold;
  sPad::move();
  keepPadsAlive();
  readPadWords();
}

void sNoxPad::postMove() {
  readKeyboardWords();
  updateMouseUsed();
  readMouseWords();
  updateInputKind();
}

// A block of the main system or an inactive window locks input; once both
// end, input stays locked for kUnlockDelay more, counted from the next move.
void sNoxPad::updateInputLock() {
  const cNoxMainState* main = cNoxMainState::get();
  const bool block = !main || (main->mSystemFlag & kSystemFlagInputBlock) || !main->isWindowActive();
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
  if (mUnlockDelay > 0) {
    const sFps* fps = sFps::get();
    mUnlockDelay -= fps ? fps->mDeltaSec : 0.0f;
  }
  if (mUnlockDelay <= 0) mInputLock = false;
}

bool sNoxPad::isPadPresent(u32 pad) const { return mPad[pad].Be_flag && mPad[pad].Kind != kKindNone; }

void sNoxPad::keepPadsAlive() {
  for (u32 p = 0; p < sPad::kPadNum; ++p) {
    Pad& pad = mPad[p];
    if (isPadPresent(p) && pad.getRepeatStartTime() != kRepeatRestart) pad.setRepeatStartTime(kRepeatRestart);
    if (!pad.Be_flag) redetectPads(p, kRedetectFlags);
  }
}

void sNoxPad::readPadWords() {
  for (u32 p = 0; p < kPadNum; ++p) {
    const bool read = p < sPad::kPadNum && !mInputLock;
    mTrg[p] = read ? mPad[p].Trg : 0;
    mRep[p] = read ? mPad[p].Rep : 0;
    mOn[p] = read ? mPad[p].On : 0;
  }
}

u32 sNoxPad::foldMenuKeys(const u32* keys, const u32* held, u32 decide, u32 cancel) {
  if (keyBit(held, kVkLeftAlt) || keyBit(held, kVkRightAlt)) return 0;
  u32 bits = 0;
  if (keyBit(keys, kVkDown)) bits |= kMenuDown;
  if (keyBit(keys, kVkUp)) bits |= kMenuUp;
  if (keyBit(keys, kVkLeft)) bits |= kMenuLeft;
  if (keyBit(keys, kVkRight)) bits |= kMenuRight;
  if (keyBit(keys, kVkReturn) || keyBit(keys, kVkSpace)) bits |= decide;
  if (keyBit(keys, kVkEscape) || keyBit(keys, kVkBack)) bits |= cancel;
  if (keyBit(keys, kVkBack)) bits |= kKeySecondCancel;
  return bits;
}

// The keys answer only in keyboard mode while input is unlocked; the pressed
// set keeps every key so that the forced tests still see them.
void sNoxPad::readKeyboardWords() {
  const sKeyboard* keyboard = sKeyboard::get();
  const bool read = keyboard && !mInputLock && mInputKind == kInputKeyboardMouse;
  for (u32 w = 0; w < kKeyNum / 32; ++w) {
    mKeyPressed[w] = keyboard ? keyboard->mTrg[w] : 0;
    mKeyHeld[w] = keyboard ? keyboard->mOn[w] : 0;
  }
  mKeyTrg = read ? foldMenuKeys(keyboard->mTrg, keyboard->mOn, mDecideButton, mCancelButton) : 0;
  mKeyRep = read ? foldMenuKeys(keyboard->mRep, keyboard->mOn, mDecideButton, mCancelButton) : 0;
  mKeyOn = read ? foldMenuKeys(keyboard->mOn, keyboard->mOn, mDecideButton, mCancelButton) : 0;
}

// In use: full screen, or the cursor inside the screen.
void sNoxPad::updateMouseUsed() {
  const sMouse* mouse = sMouse::get();
  if (!mouse) {
    mMouseUsed = false;
    return;
  }
  const sMouse::Screen screen = mouse->readScreen();
  mMouseUsed = screen.mbFullScreen || (mouse->mX >= 0 && mouse->mY >= 0 && mouse->mX < screen.mVirtual.mWidth &&
                                        mouse->mY < screen.mVirtual.mHeight);
}

void sNoxPad::readMouseWords() {
  const sMouse* mouse = sMouse::get();
  mMouseInput = 0;
  mMouseHeld = 0;
  if (!mouse || !mMouseUsed) return;
  u32 wheel = 0;
  if (mouse->mWheel > 0) wheel |= 1u << kMouseWheelUp;
  if (mouse->mWheel < 0) wheel |= 1u << kMouseWheelDown;
  mMouseInput = (mouse->mTrg & ((1u << sMouse::kButtonNum) - 1)) | wheel;
  mMouseHeld = (mouse->mOn & ((1u << sMouse::kButtonNum) - 1)) | wheel;
}

// ---- The key assignment

namespace {
// Virtual-key codes of key ids 1-95, in id order.
constexpr u8 kKeyIdVirtualKey[95] = {
    8,   9,   13,                                                    // Backspace, Tab, Enter
    160, 161, 162, 163, 164, 165,                                    // Shift, Ctrl, Alt (left, right)
    32,  33,  34,  35,  36,  37,  38,  39,  40,  45,  46,             // Space .. Delete
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,                  // digits
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,   // letters
    78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 109,  // numeric pad
    110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,       // F1-F12
    186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222, 226,       // punctuation
};
// Mouse input kinds of key ids 96-100: buttons 0-2, wheel up, wheel down.
constexpr s8 kKeyIdMouse[5] = {0, 1, 2, sNoxPad::kMouseWheelUp, sNoxPad::kMouseWheelDown};
}  // namespace

s32 sNoxPad::keyIdToVirtualKey(s32 id) { return id >= 1 && id < kKeyIdFirstMouse ? kKeyIdVirtualKey[id - 1] : -1; }

s32 sNoxPad::keyIdToMouseInput(s32 id) {
  return id >= kKeyIdFirstMouse && id <= kKeyIdNum ? kKeyIdMouse[id - kKeyIdFirstMouse] : -1;
}

bool sNoxPad::isKeyIdHeld(s32 id) const {
  if (const s32 vk = keyIdToVirtualKey(id); vk >= 0) return isKeyboardKeyHeld(vk, false);
  if (const s32 kind = keyIdToMouseInput(id); kind >= 0) return isMouseInputHeld(kind, false);
  return false;
}

bool sNoxPad::isKeyIdTrg(s32 id) const {
  if (const s32 vk = keyIdToVirtualKey(id); vk >= 0) return isKeyboardKeyOn(vk, false);
  if (const s32 kind = keyIdToMouseInput(id); kind >= 0) return isMouseInput(kind, false);
  return false;
}

bool sNoxPad::isActionKeyHeld(s32 k) const {
  const sInfoMan* info = sInfoMan::get();
  return mInputKind != kInputPad && info && isKeyIdHeld(info->getOption(k));
}

bool sNoxPad::isActionKeyPressed(s32 k) const {
  const sInfoMan* info = sInfoMan::get();
  return mInputKind != kInputPad && info && isKeyIdTrg(info->getOption(k));
}

// Each rule overrides the ones before it: the pad of the first local player
// pressed, a key (Home alone is the online overlay's and does not count), a
// mouse button, the mouse moved (the pad's kind kept while a pad button is
// held), and no pad at all.
void sNoxPad::updateInputKind() {
  u32 p = 0;
  const sPlayer* players = sPlayer::get();
  const uPlayer* first = players ? players->getFirstLocalPlayer() : nullptr;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (first && game && game->getUserIndex(first->mPlayerNo) >= 0) p = u32(game->getUserIndex(first->mPlayerNo)) % sPad::kPadNum;
  if (mPad[p].Trg != 0) mInputKind = kInputPad;
  if (const sKeyboard* keyboard = sKeyboard::get(); keyboard && anyKey(keyboard->mTrg) && !keyboard->isTrg(kVkHome))
    mInputKind = kInputKeyboardMouse;
  const sMouse* mouse = sMouse::get();
  if (mouse && mouse->mTrg != 0) mInputKind = kInputKeyboardMouse;
  if (mouse && (mouse->mDx > kMouseStill || mouse->mDx < -kMouseStill || mouse->mDy > kMouseStill ||
                mouse->mDy < -kMouseStill || mouse->mWheel != 0))
    mInputKind = !mInputLock && mPad[p].On != 0 ? kInputPad : kInputKeyboardMouse;
  if (!isPadPresent(0) && !isPadPresent(1)) mInputKind = kInputKeyboardMouse;
}
