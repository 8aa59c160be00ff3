// The game's pad system: the engine's pads with the game's input rules on
// top. Each frame its move reads the pads and keeps them silent while input
// is blocked, and its second step (after the keyboard and the mouse) folds
// the frame's pads, keys and mouse into the words the game reads, decides
// whether the pad or the keyboard and mouse is in use, and whether the mouse
// is, and answers the game's key assignment (action keys through the live
// user's option words). The input notice and the cursor's rules are not
// here yet.
#pragma once

#include "input/sPad.h"

class sNoxPad : public sPad {
  ZE_DTI_DECLARE(sNoxPad)
public:
  enum InputKind : u8 { kInputKeyboardMouse = 0, kInputPad = 1 };

  sNoxPad();
  ~sNoxPad() override;
  sNoxPad(const sNoxPad&) = delete;
  sNoxPad& operator=(const sNoxPad&) = delete;
  // The pad system when it is the game's own, else null. The interface asks
  // several times per slot each frame: the instance is kept, not looked up
  // through the engine's pad system.
  static sNoxPad* get() { return spInstance; }

  // Once a frame, from the player manager: whether the mouse cursor shows.
  void updateCursor() { ++mCursorUpdateCount; }

  // The frame's two steps: the move with the platform systems, and the
  // second step (the main system's extra step of the pads) once the keyboard,
  // the mouse and the cursor have moved.
  void move() override;
  void postMove();
  // The keyboard's menu bits of one of its key maps (pressed, repeating,
  // held): nothing while an Alt key is held.
  static u32 foldMenuKeys(const u32* keys, const u32* held, u32 decide, u32 cancel);

  static constexpr u16 kKeyIconNone = 142;

  u8 getInputKind() const { return mInputKind; }
  // The icon of a decide (2) or cancel (3) button for the active input: the
  // keyboard shows its own keys; other icons stay as they are.
  u16 getButtonIcon(u16 icon) const;
  // The icon of a keyboard key; keys without one show kKeyIconNone.
  u16 getKeyIcon(s32 key) const;
  bool isMouseUsed() const { return mMouseUsed; }

  static constexpr u32 kPadNum = 4;
  // The pad words of pad n (pressed this frame, auto-repeating, held); a
  // negative n reads the active pad. The keyboard's menu bits come in the
  // same direction and button bits.
  u32 getTrg(s32 pad) const { return mTrg[padIndex(pad)]; }
  u32 getRep(s32 pad) const { return mRep[padIndex(pad)]; }
  u32 getOn(s32 pad) const { return mOn[padIndex(pad)]; }
  u32 getKeyboardMenuBits(bool secondCancel) const { return secondCancel ? mKeyTrg : mKeyTrg & ~kKeySecondCancel; }
  u32 getKeyboardMenuRepBits(bool secondCancel) const { return secondCancel ? mKeyRep : mKeyRep & ~kKeySecondCancel; }
  u32 getKeyboardMenuOnBits(bool secondCancel) const { return secondCancel ? mKeyOn : mKeyOn & ~kKeySecondCancel; }
  s32 getActivePad() const { return mActivePad; }
  // The pad's decide and cancel button bits; the keyboard's menu bits carry
  // its decide and cancel keys as the same bits.
  u32 getDecideMask() const { return mDecideButton; }
  u32 getCancelMask() const { return mCancelButton; }
  bool isKeyboardDecideTrg() const { return (mKeyTrg & mDecideButton) != 0; }
  bool isKeyboardCancelTrg() const { return (mKeyTrg & mCancelButton) != 0; }
  // The active input kind changed at the end of the last frame.
  bool isInputKindChanged() const { return mLastInputKind != mInputKind; }
  u8 getLastInputKind() const { return mLastInputKind; }
  u32 padIndex(s32 pad) const { return pad < 0 ? u32(mActivePad) % kPadNum : u32(pad) % kPadNum; }

  // Keyboard keys by Windows virtual-key code (0-255) pressed this frame:
  // false while the keyboard is locked or a game pad is the active input,
  // unless forced. The per-frame input step fills the pressed set.
  static constexpr u32 kKeyNum = 256;
  bool isKeyboardKeyOn(s32 key, bool force) const {
    if (key < 0 || key >= s32(kKeyNum)) return false;
    if (!force && (mInputLock || mInputKind == kInputPad)) return false;
    return (mKeyPressed[u32(key) / 32] >> (u32(key) % 32)) & 1u;
  }
  void setKeyPressed(s32 key, bool on) {
    if (key < 0 || key >= s32(kKeyNum)) return;
    const u32 bit = 1u << (u32(key) % 32);
    mKeyPressed[u32(key) / 32] = on ? (mKeyPressed[u32(key) / 32] | bit) : (mKeyPressed[u32(key) / 32] & ~bit);
  }
  // Mouse input of a kind (0-9: buttons 0-7, wheel up, wheel down) this
  // frame: bit `kind` of the mouse input word the second step fills while
  // the mouse is in use; false while input is locked or the pad is in use,
  // unless forced.
  static constexpr s32 kMouseWheelUp = 8, kMouseWheelDown = 9;
  bool isMouseInput(s32 kind, bool force) const {
    if (kind < 0 || kind > kMouseWheelDown) return false;
    if (!force && (mInputLock || mInputKind == kInputPad)) return false;
    return (mMouseInput >> u32(kind)) & 1u;
  }
  void setActivePad(s32 pad) { mActivePad = s32(u32(pad) % kPadNum); }

  // Sticks (signed 16-bit range, y positive up) and trigger bytes of pad
  // port 0-3; 0 for any other port, a port without a device and while input
  // is locked.
  s32 getLx(s32 port) const { return readPad(port, &Pad::Lx); }
  s32 getLy(s32 port) const { return readPad(port, &Pad::Ly); }
  s32 getRx(s32 port) const { return readPad(port, &Pad::Rx); }
  s32 getRy(s32 port) const { return readPad(port, &Pad::Ry); }
  u8 getLt(s32 port) const { return u8(readPad(port, &Pad::Lz)); }
  u8 getRt(s32 port) const { return u8(readPad(port, &Pad::Rz)); }

  // Trigger suppression: an interface screen sets it as it closes; it holds
  // through the pad system's next two moves, and while it holds the players'
  // pad records take every held button as already held.
  void setTrgSuppress() { mInputHold = 2; }
  bool isTrgSuppressed() const { return mInputHold > 0; }

  // Set by the first local player's control step while it runs.
  u8 mLocalPlayerMarker = 0;

  // Key ids 1-100 of the key table: 1-95 keyboard keys, 96-100 the mouse's
  // buttons 0-2 and its wheel up and down. Held this frame, or pressed this
  // frame; other ids never answer. The lock and the input kind apply.
  static constexpr s32 kKeyIdNum = 100, kKeyIdFirstMouse = 96;
  static s32 keyIdToVirtualKey(s32 id);
  static s32 keyIdToMouseInput(s32 id);
  bool isKeyIdHeld(s32 id) const;
  bool isKeyIdTrg(s32 id) const;
  // The key assigned to game action k (option word k of the live user's
  // options) held or pressed this frame; false while the pad is in use.
  bool isActionKeyHeld(s32 k) const;
  bool isActionKeyPressed(s32 k) const;
  // A keyboard key (virtual-key code) held this frame; the lock and input
  // kind apply unless forced.
  bool isKeyboardKeyHeld(s32 key, bool force) const {
    if (key < 0 || key >= s32(kKeyNum)) return false;
    if (!force && (mInputLock || mInputKind == kInputPad)) return false;
    return (mKeyHeld[u32(key) / 32] >> (u32(key) % 32)) & 1u;
  }
  void setKeyHeld(s32 key, bool on) {
    if (key < 0 || key >= s32(kKeyNum)) return;
    const u32 bit = 1u << (u32(key) % 32);
    mKeyHeld[u32(key) / 32] = on ? (mKeyHeld[u32(key) / 32] | bit) : (mKeyHeld[u32(key) / 32] & ~bit);
  }
  // The mouse input kinds held this frame (buttons, and the wheel moved).
  bool isMouseInputHeld(s32 kind, bool force) const {
    if (kind < 0 || kind > kMouseWheelDown) return false;
    if (!force && (mInputLock || mInputKind == kInputPad)) return false;
    return (mMouseHeld >> u32(kind)) & 1u;
  }
  u32 mKeyHeld[kKeyNum / 32] = {};
  u32 mMouseHeld = 0;
  u32 mKeyPressed[kKeyNum / 32] = {};
  u32 mMouseInput = 0;

  // The keyboard's second cancel key (backspace) as a menu bit of its own
  // beside the cancel bits, past the pad word's 24 bits.
  static constexpr u32 kKeySecondCancel = 0x1000000;
  u32 mTrg[kPadNum] = {}, mRep[kPadNum] = {}, mOn[kPadNum] = {};
  u32 mKeyTrg = 0, mKeyRep = 0, mKeyOn = 0;
  s32 mActivePad = 0;
  u32 mCursorUpdateCount = 0;           // the steps run so far
  bool mInputLock = false;    // pad, keyboard and mouse answer nothing
  bool mLockPending = false;  // the lock held last move: the release delay starts when it ends
  f32 mUnlockDelay = 0;       // seconds before the lock is released
  u8 mInputKind = kInputKeyboardMouse;  // 1: the game pad is the active input
  u8 mLastInputKind = kInputKeyboardMouse;
  bool mMouseUsed = false;              // the mouse is in use for the interface
  // Frames in which the game ignores the pads: a closing menu's press must
  // not reach the game.
  u8 mInputHold = 0;

private:
  void updateInputLock();
  void keepPadsAlive();
  void readPadWords();
  void readKeyboardWords();
  void readMouseWords();
  void updateMouseUsed();
  void updateInputKind();
  bool isPadPresent(u32 pad) const;
  template <class T>
  s32 readPad(s32 port, T Pad::*field) const {
    if (port < 0 || port >= s32(sPad::kPadNum) || mInputLock) return 0;
    return s32(mPad[port].*field);
  }

  static sNoxPad* spInstance;
};
