// The game's pad system: the engine's two pads with the game's input rules
// on top. Each frame its move reads the pads and keeps them silent while
// input is blocked (and for 0.1 s after), and its second step (after the
// keyboard and the mouse) folds the frame's keys and mouse into the words
// the game reads, decides whether the pad or the keyboard and mouse is in
// use, and shows a notice when that changes. It answers the game's key
// assignment (action keys through the live user's option words, the key
// table's glyphs and messages) and decides the mouse cursor's visibility.
#pragma once

#include "game/flow/info/sInfoMan.h"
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

  // The frame's two steps: the move with the platform systems, and the
  // second step once the keyboard, the mouse and the cursor have moved.
  void move() override;
  void postMove();
  // Once a frame, from the player system: whether the cursor shows, whether
  // it is clipped, and where it comes back.
  void updateCursor();
  // Whether the pointer is to be held by the window this frame (play on the
  // keyboard and mouse).
  bool isMouseCaptureWanted() const;

  // ---- Pad words of pad 0 or 1 (any other number answers 0); all 0 while
  // input is locked.
  u32 getOn(s32 pad) const { return padWord(mOn, pad); }
  u32 getOld(s32 pad) const { return padWord(mOld, pad); }
  u32 getTrg(s32 pad) const { return padWord(mTrg, pad); }
  u32 getRel(s32 pad) const { return padWord(mRel, pad); }
  u32 getChg(s32 pad) const { return padWord(mChg, pad); }
  u32 getRep(s32 pad) const { return padWord(mRep, pad); }
  u32 getOnAny() const { return getOn(0) | getOn(1); }
  u32 getTrgAny() const { return getTrg(0) | getTrg(1); }
  u32 getRepAny() const { return getRep(0) | getRep(1); }
  // Sticks (signed 16-bit range, y positive up) and trigger bytes.
  s32 getLx(s32 pad) const { return readPad(pad, &Pad::Lx); }
  s32 getLy(s32 pad) const { return readPad(pad, &Pad::Ly); }
  s32 getRx(s32 pad) const { return readPad(pad, &Pad::Rx); }
  s32 getRy(s32 pad) const { return readPad(pad, &Pad::Ry); }
  u8 getLt(s32 pad) const { return u8(readPad(pad, &Pad::Lz)); }
  u8 getRt(s32 pad) const { return u8(readPad(pad, &Pad::Rz)); }
  // Start pressed on a pad: the first such pad (0 before 1) becomes the
  // active one. And a pad other than the active one with Start pressed, -1
  // when none (or while locked).
  bool claimPadByStart();
  s32 findOtherStartPad() const;
  s32 getActivePad() const { return s32(mActivePad); }
  void setActivePad(s32 pad) {
    if (pad >= 0 && pad < s32(kPadNum)) mActivePad = u32(pad);
  }
  // The pad's decide and cancel button bits; the keyboard's menu bits carry
  // its decide and cancel keys as the same bits.
  u32 getDecideMask() const { return mDecideButton; }
  u32 getCancelMask() const { return mCancelButton; }

  // ---- Input kind, decided at the end of each frame.
  u8 getInputKind() const { return mInputKind; }
  bool isInputKindChanged() const { return mLastInputKind != mInputKind; }
  u8 getLastInputKind() const { return mLastInputKind; }
  bool isMouseUsed() const { return mMouseUsed; }
  // Full screen, or the mouse inside the back buffer.
  bool isCursorInScreen() const;

  // ---- Keyboard keys by virtual-key code (0-255; others answer false):
  // false while input is locked or the pad is in use, unless forced.
  static constexpr u32 kKeyNum = 256;
  static constexpr u32 kKeyWordNum = kKeyNum / 32;
  bool isKeyboardKeyOn(s32 key, bool force) const { return keyTest(mKeyPressed, key, force); }
  bool isKeyboardKeyRel(s32 key, bool force) const { return keyTest(mKeyReleased, key, force); }
  bool isKeyboardKeyRep(s32 key, bool force) const { return keyTest(mKeyRepeat, key, force); }
  bool isKeyboardKeyHeld(s32 key, bool force) const { return keyTest(mKeyHeld, key, force); }
  bool isKeyboardKeyUp(s32 key, bool force) const;
  // Test hooks: put one key into the pressed or held set of this frame.
  void setKeyPressed(s32 key, bool on) { setKeyBit(mKeyPressed, key, on); }
  void setKeyHeld(s32 key, bool on) { setKeyBit(mKeyHeld, key, on); }

  // ---- Mouse inputs of a kind (0-7 buttons, 8 wheel up, 9 wheel down):
  // false unless the mouse is in use, and while input is locked or the pad
  // is in use unless forced.
  static constexpr s32 kMouseWheelUp = 8, kMouseWheelDown = 9;
  bool isMouseInput(s32 kind, bool force) const { return mouseGate(kind, force) && (mMouseInput >> kind & 1u); }
  bool isMouseInputRel(s32 kind, bool force) const { return mouseGate(kind, force) && (mMouseReleased >> kind & 1u); }
  bool isMouseInputRep(s32 kind, bool force) const { return mouseGate(kind, force) && (mMouseRepeat >> kind & 1u); }
  bool isMouseInputHeld(s32 kind, bool force) const { return mouseGate(kind, force) && (mMouseHeld >> kind & 1u); }
  bool isMouseInputUp(s32 kind, bool force) const;

  // ---- Key ids 1-100 of the key table: 1-95 keyboard keys, 96-100 the
  // mouse's buttons 0-2 and its wheel up and down. Other ids answer false.
  static constexpr s32 kKeyIdNum = 100, kKeyIdFirstMouse = 96;
  // Menus and the player's control ask these many times a frame: they stay
  // inline, on the table below.
  static s32 keyIdToVirtualKey(s32 id) { return id >= 1 && id < kKeyIdFirstMouse ? kKeyIdVirtualKey[id - 1] : -1; }
  static s32 keyIdToMouseInput(s32 id) {
    return id >= kKeyIdFirstMouse && id <= kKeyIdNum ? kKeyIdMouse[id - kKeyIdFirstMouse] : -1;
  }
  bool isKeyIdTrg(s32 id) const { return keyIdBit(mKeyPressed, mMouseInput, id); }
  bool isKeyIdRel(s32 id) const { return keyIdBit(mKeyReleased, mMouseReleased, id); }
  bool isKeyIdRep(s32 id) const { return keyIdBit(mKeyRepeat, mMouseHeld, id); }
  bool isKeyIdHeld(s32 id) const { return keyIdBit(mKeyHeld, mMouseHeld, id); }
  bool isKeyIdUp(s32 id) const { return keyIdTest<&sNoxPad::isKeyboardKeyUp, &sNoxPad::isMouseInputUp>(id); }
  // The key assigned to game action a (option word a of the live user):
  // On pressed this frame, Trg held, Rel, Rep and Up as their key-id tests;
  // false while the pad is in use.
  bool isActionKeyOn(s32 a) const { return mInputKind != kInputPad && isKeyIdTrg(actionKeyId(a)); }
  bool isActionKeyRel(s32 a) const { return mInputKind != kInputPad && isKeyIdRel(actionKeyId(a)); }
  bool isActionKeyRep(s32 a) const { return mInputKind != kInputPad && isKeyIdRep(actionKeyId(a)); }
  bool isActionKeyTrg(s32 a) const { return mInputKind != kInputPad && isKeyIdHeld(actionKeyId(a)); }
  bool isActionKeyUp(s32 a) const { return mInputKind != kInputPad && isKeyIdUp(actionKeyId(a)); }
  // The movement actions' keys held, as the left stick's direction bits they
  // stand for (forward up, back down, left, right); 0 while the pad is in use.
  static constexpr s32 kActionForward = 0, kActionBackward = 1, kActionLeft = 2, kActionRight = 3;
  u32 getMovementKeyStickBits() const {
    return (isActionKeyTrg(kActionForward) ? u32(sPad::kLStickUp) : 0u) |
           (isActionKeyTrg(kActionBackward) ? u32(sPad::kLStickDown) : 0u) |
           (isActionKeyTrg(kActionLeft) ? u32(sPad::kLStickLeft) : 0u) |
           (isActionKeyTrg(kActionRight) ? u32(sPad::kLStickRight) : 0u);
  }

  // ---- The keys menus read. Nothing answers while an Alt key is held.
  bool isKeyboardDecideTrg() const;
  bool isKeyboardDecideOn() const;
  // Escape or Backspace, else the interface's cancel mouse button.
  bool isKeyboardCancelTrg() const;
  bool isKeyboardCancelOn() const;
  bool isKeyboardBackKeyTrg() const;
  bool isKeyboardHomeTrg() const;
  // Pad trigger bits from the keys of this frame: a direction key sets its
  // direction-pad and left-stick bits, Enter and Space the decide mask,
  // Escape and Backspace the cancel mask; flag 1 adds the mouse cancel.
  u32 getKeyboardMenuBits(s32 flag) const;
  u32 getKeyboardMenuRepBits(s32 flag) const;
  u32 getKeyboardMenuOnBits() const { return mKeyOn; }

  // ---- Glyphs and message numbers of the key table.
  static constexpr u16 kKeyGlyphNone = 142;
  static constexpr u16 kKeyMessageNone = 544;
  static u16 getKeyGlyph(s32 id);
  static u16 getKeyArtGlyph(s32 id);
  static u16 getKeyMessage(s32 id);
  u16 getActionKeyGlyph(s32 a) const { return getKeyGlyph(actionKeyId(a)); }
  u16 getActionKeyArtGlyph(s32 a) const { return getKeyArtGlyph(actionKeyId(a)); }
  // The message number of action a's key, kKeyMessageNone without one.
  u16 lookupKeyCode(s32 a) const;
  // A decide (2) or cancel (3) button glyph shows the keyboard's own keys in
  // keyboard mode; other glyphs stay as they are.
  u16 getButtonGlyph(u16 glyph) const;
  // The art of the key that performs an action button's art type in
  // keyboard mode (the type itself in pad mode).
  s32 getActionButtonArt(s32 type, s32 part) const;

  // ---- The game actions the interface's two mouse settings stand for.
  s32 getMouseButtonAction() const;
  s32 getMouseButtonAction2() const;
  bool isMouseButtonAction(s32 a) const { return a == getMouseButtonAction(); }
  bool isMouseButtonAction2(s32 a) const { return a == getMouseButtonAction2(); }

  // ---- Trigger suppression: an interface screen sets it as it closes; it
  // holds through the pad system's next two moves, and while it holds the
  // players' pad records take every held button as already held.
  void setTrgSuppress() { mTrgSuppress = true; }
  bool isTrgSuppressed() const { return mTrgSuppress; }

  // Set by the first local player's control step while it runs.
  u8 mLocalPlayerMarker = 0;

  u32 mActivePad = 0;
  bool mInputLock = false;    // pad, keyboard and mouse answer nothing
  bool mLockPending = false;  // the lock held last move: the release delay starts when it ends
  f32 mUnlockDelay = 0;       // seconds before the lock is released
  bool mTrgSuppress = false;
  bool mTrgSuppressSeen = false;
  u32 mKeyboardNo = 0;
  u32 mMouseNo = 0;
  u8 mInputKind = kInputKeyboardMouse;  // 1: the game pad is the active input
  u8 mLastInputKind = kInputKeyboardMouse;
  u32 mNoticeState = 0;  // 1 once the notice has been armed
  f32 mNoticeTime = 0;   // seconds the notice still shows
  u32 mNoticeMessage = 0;  // the notice's message, chosen as it starts
  bool mShowCursor = true;
  bool mShownCursor = true;
  s32 mCursorPos[2] = {};  // where the cursor comes back when it shows again
  bool mMouseUsed = false;

  // The frame's words, read in the moves (so every reader of a frame sees
  // the same ones). Tests write them directly.
  u32 mOn[kPadNum] = {}, mOld[kPadNum] = {}, mTrg[kPadNum] = {};
  u32 mRel[kPadNum] = {}, mChg[kPadNum] = {}, mRep[kPadNum] = {};
  u32 mKeyPressed[kKeyWordNum] = {}, mKeyReleased[kKeyWordNum] = {};
  u32 mKeyRepeat[kKeyWordNum] = {}, mKeyHeld[kKeyWordNum] = {};
  // Mouse words while the mouse is in use: button bits 0-7 and the wheel's
  // two kinds (in the pressed, repeating and held words).
  u32 mMouseInput = 0, mMouseReleased = 0, mMouseRepeat = 0, mMouseHeld = 0;
  // The menu bits of the keys pressed, repeating and held.
  u32 mKeyTrg = 0, mKeyRep = 0, mKeyOn = 0;

private:
  void updateInputLock();
  void updateTrgSuppress();
  void keepPadsAlive();
  void readPadWords();
  void readKeyboardWords();
  void readMouseWords();
  void updateInputKind();
  void updateInputNotice();
  bool isPadPresent(u32 pad) const;
  bool keyTest(const u32* map, s32 key, bool force) const {
    if (key < 0 || key >= s32(kKeyNum)) return false;
    if (!force && !keysRead()) return false;
    return (map[u32(key) / 32] >> (u32(key) % 32)) & 1u;
  }
  bool mouseGate(s32 kind, bool force) const {
    return kind >= 0 && kind <= kMouseWheelDown && mMouseUsed && (force || keysRead());
  }
  // The key ids' inputs in one code each: a virtual key (below kKeyNum), a
  // mouse input (kKeyNum + its kind) or none (id 0), so that a key-id test
  // is one table read, the gate and one bit.
  static constexpr u16 kKeyIdNone = 0xFFFF;
  struct KeyIdCodes {
    u16 mCode[kKeyIdNum + 1];
  };
  static constexpr KeyIdCodes makeKeyIdCodes() {
    KeyIdCodes codes{};
    codes.mCode[0] = kKeyIdNone;
    for (s32 id = 1; id <= kKeyIdNum; ++id)
      codes.mCode[id] = id < kKeyIdFirstMouse ? u16(kKeyIdVirtualKey[id - 1])
                                               : u16(kKeyNum + u32(kKeyIdMouse[id - kKeyIdFirstMouse]));
    return codes;
  }
  bool keyIdBit(const u32* keys, u32 mouse, s32 id) const {
    if (u32(id) > u32(kKeyIdNum) || !keysRead()) return false;
    const u32 code = kKeyIdCodes.mCode[id];
    if (code < kKeyNum) return (keys[code / 32] >> (code % 32)) & 1u;
    return code != kKeyIdNone && mMouseUsed && ((mouse >> (code - kKeyNum)) & 1u);
  }
  template <bool (sNoxPad::*Key)(s32, bool) const, bool (sNoxPad::*Mouse)(s32, bool) const>
  bool keyIdTest(s32 id) const {
    if (const s32 vk = keyIdToVirtualKey(id); vk >= 0) return (this->*Key)(vk, false);
    if (const s32 kind = keyIdToMouseInput(id); kind >= 0) return (this->*Mouse)(kind, false);
    return false;
  }
  // Virtual-key codes of key ids 1-95, in id order, and the mouse inputs of
  // ids 96-100 (buttons 0-2, wheel up, wheel down).
  static constexpr u8 kKeyIdVirtualKey[95] = {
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
  static constexpr s8 kKeyIdMouse[5] = {0, 1, 2, kMouseWheelUp, kMouseWheelDown};
  static const KeyIdCodes kKeyIdCodes;  // made from the two tables above, below the class
  bool altHeld() const;
  bool keysRead() const { return !mInputLock && mInputKind == kInputKeyboardMouse; }
  u32 foldMenuKeys(const u32* keys) const;
  // Option word a of the live user: every action-key test asks it.
  static s32 actionKeyId(s32 a) {
    const sInfoMan* info = sInfoMan::get();
    return info ? info->getOption(a) : 0;
  }
  static void setKeyBit(u32* map, s32 key, bool on);
  u32 padWord(const u32* words, s32 pad) const {
    return pad >= 0 && pad < s32(kPadNum) && !mInputLock ? words[pad] : 0;
  }
  template <class T>
  s32 readPad(s32 pad, T Pad::*field) const {
    if (pad < 0 || pad >= s32(kPadNum) || mInputLock) return 0;
    return s32(mPad[pad].*field);
  }

  static sNoxPad* spInstance;
};

inline constexpr sNoxPad::KeyIdCodes sNoxPad::kKeyIdCodes = sNoxPad::makeKeyIdCodes();
