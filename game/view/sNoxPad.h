// The game's pad system: the engine's pads with the game's input rules on
// top. This form holds the system's place in the game's start-up and frame,
// the player manager's per-frame cursor step, and the input kind and the
// mouse-in-use state that the interface's id maps read; the per-frame choice
// of input, the key tests and the cursor's rules are not here yet.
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
  // The active input kind changed this frame (the per-frame decision sets it).
  bool isInputKindChanged() const { return mbInputKindChanged; }
  u32 padIndex(s32 pad) const { return pad < 0 ? u32(mActivePad) % kPadNum : u32(pad) % kPadNum; }

  // Keyboard keys by Windows virtual-key code (0-255) pressed this frame:
  // false while the keyboard is locked or a game pad is the active input,
  // unless forced. The per-frame input step fills the pressed set.
  static constexpr u32 kKeyNum = 256;
  bool isKeyboardKeyOn(s32 key, bool force) const {
    if (key < 0 || key >= s32(kKeyNum)) return false;
    if (!force && (mbKeyboardLock || mInputKind == kInputPad)) return false;
    return (mKeyPressed[u32(key) / 32] >> (u32(key) % 32)) & 1u;
  }
  void setKeyPressed(s32 key, bool on) {
    if (key < 0 || key >= s32(kKeyNum)) return;
    const u32 bit = 1u << (u32(key) % 32);
    mKeyPressed[u32(key) / 32] = on ? (mKeyPressed[u32(key) / 32] | bit) : (mKeyPressed[u32(key) / 32] & ~bit);
  }
  // Mouse input of a kind (0-9) this frame: bit `kind` of the mouse input
  // word the per-frame input step fills; false while the keyboard and mouse
  // are locked, unless forced.
  bool isMouseInput(s32 kind, bool force) const {
    if (kind < 0 || kind > 9) return false;
    if (!force && mbKeyboardLock) return false;
    return (mMouseInput >> u32(kind)) & 1u;
  }
  void setActivePad(s32 pad) { mActivePad = s32(u32(pad) % kPadNum); }
  u32 mKeyPressed[kKeyNum / 32] = {};
  u32 mMouseInput = 0;
  u8 mbKeyboardLock = 0;

  // The keyboard's second cancel key (backspace) as a menu bit.
  static constexpr u32 kKeySecondCancel = 0x1000000;
  u32 mTrg[kPadNum] = {}, mRep[kPadNum] = {}, mOn[kPadNum] = {};
  u32 mKeyTrg = 0, mKeyRep = 0, mKeyOn = 0;
  s32 mActivePad = 0;
  u32 mCursorUpdateCount = 0;           // the steps run so far
  u8 mInputKind = kInputKeyboardMouse;  // 1: the game pad is the active input
  bool mMouseUsed = false;              // the mouse is in use for the interface
  bool mbInputKindChanged = false;
  // Frames in which the game ignores the pads: a closing menu's press must
  // not reach the game.
  u8 mInputHold = 0;

private:
  static sNoxPad* spInstance;
};
