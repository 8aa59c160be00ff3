// SDL2 backend of the input layer: game controllers in four user slots,
// other joysticks in two sockets, keyboard and mouse from the events the
// window layer hands over (or that the layer takes itself when no window
// pumps), and the SDL virtual devices that tests drive.
#include <SDL.h>

#include <cstring>

#include "platform/input/Input.h"
#include "platform/window/Window.h"

namespace platform::input {

namespace {

// A rumble lasts past the pad system's 121-frame keep-alive at any frame rate
// the game runs, so a level holds until the next send changes it.
constexpr u32 kRumbleMs = 10000;
// The lowest value a raw axis may give. SDL's range has one more step on the negative side, which
// rawAxis folds into this one.
constexpr s32 kAxisMin = -32767;

// SDL scan code to keyboard scan code (the DirectInput codes).
struct ScanPair {
  SDL_Scancode mSdl;
  u8 mCode;
};
// A key missing from this table is never reported. No entry uses code 0, which leaves 0 free to
// mean "no such key".
constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
};

// Searches the table from the front and gives 0 for an unmapped key. handle() relies on that to
// skip the key.
u8 keyCodeOf(SDL_Scancode sdl) {
  for (const ScanPair& p : kScanPairs)
    if (p.mSdl == sdl) return p.mCode;
  return 0;
}

// SDL's buttons (1 left, 2 middle, 3 right, 4 and 5 extra) to ours.
s32 mouseButtonOf(u8 sdl) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// An up axis of SDL (positive down) read the XInput way: -32768 cannot be
// negated into 16 bits and gives 32767.
s16 negateAxis(s16 v) { return v == -32768 ? s16(32767) : s16(-v); }
// Scales 0..32767 to 0..255, rounding down: 32767 gives 255, 16384 gives 127, and anything below
// 129 gives 0. Negative values count as released.
u8 triggerOf(s16 v) { return v <= 0 ? 0 : u8(s32(v) * 255 / 32767); }
// Keeps the range even on both sides: -32768 becomes -32767, and everything else passes unchanged.
s32 rawAxis(s16 v) { return v < kAxisMin ? kAxisMin : v; }

// One value per eighth of a turn, so right and down together give 13500, or 135 degrees. A centred
// hat, or a mix of bits that is no direction, gives -1.
s32 povOf(u8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
  }
}

struct ButtonPair {
  SDL_GameControllerButton mSdl;
  u16 mBit;
};
// The directional pad arrives from SDL as four buttons, so it needs no hat reading here.
// Controller buttons not listed are left out of the pad state.
constexpr ButtonPair kButtonPairs[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadA}, {SDL_CONTROLLER_BUTTON_B, kPadB}, {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY}, {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_START, kPadStart}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder}, {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
};

// Keyboard and mouse are gathered by handle() as events arrive and drained by the getters, while
// pads and joysticks are read from SDL's current state at each call. update() must run before the
// reads, as it refreshes that state and assigns the pad slots.
class SdlInput final : public Input {
public:
  bool start() override {
    // A repeated start does nothing, so SDL's count of subsystem users goes up only once.
    if (mbStarted) return true;
    // Must be set before the subsystems start, since SDL decides then whether to install its own
    // interrupt and terminate handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0) return false;
    mbStarted = true;
    mbDevicesChanged = true;
    return true;
  }

  void update() override {
    if (!mbStarted) return;
    // Refreshes the device state and queues plug and unplug events. Running it first lets the loop
    // below see them in the same frame.
    SDL_JoystickUpdate();
    // With no window pumping, the joystick events waiting are ours alone.
    if (!window::isOpen()) {
      // The range takes in key, mouse, joystick and controller events. Window and quit events have
      // lower numbers and stay in the queue.
      SDL_Event e;
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_CONTROLLERSENSORUPDATE) > 0) handle(e);
    }
    const s32 count = SDL_NumJoysticks();
    // Both tests are needed. The count catches a change whose event has not come through handle(),
    // and the flag catches one device swapped for another between frames, where the count stays
    // the same.
    if (mbDevicesChanged || count != mJoystickCount) {
      mJoystickCount = count;
      mbDevicesChanged = false;
      fillPadSlots();
    }
  }

  bool getPadState(u32 user, PadState* out) override {
    // Looking up the pad also closes one that has been pulled out, so the slot reads as empty from
    // this call on.
    SDL_GameController* gc = attachedPad(user);
    if (!gc) return false;
    PadState s;
    for (const ButtonPair& p : kButtonPairs)
      if (SDL_GameControllerGetButton(gc, p.mSdl)) s.mButtons |= p.mBit;
    s.mThumbLX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL has y positive down and PadState has it positive up. A stick pushed fully up reads
    // -32768 and comes out as 32767.
    s.mThumbLY = negateAxis(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
    s.mThumbRX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
    s.mThumbRY = negateAxis(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
    s.mLeftTrigger = triggerOf(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.mRightTrigger = triggerOf(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    *out = s;
    return true;
  }

  bool getPadCaps(u32 user, PadCaps* out) override {
    SDL_GameController* gc = attachedPad(user);
    if (!gc) return false;
    PadCaps caps;
    // The type SDL gives the joystick under the controller picks the subtype. Types with no
    // counterpart here are reported as unknown, though the pad itself still works. The flags stay
    // 0.
    switch (SDL_JoystickGetType(SDL_GameControllerGetJoystick(gc))) {
      case SDL_JOYSTICK_TYPE_GAMECONTROLLER: caps.mSubType = kSubTypeGamepad; break;
      case SDL_JOYSTICK_TYPE_WHEEL: caps.mSubType = kSubTypeWheel; break;
      case SDL_JOYSTICK_TYPE_ARCADE_STICK: caps.mSubType = kSubTypeArcadeStick; break;
      default: caps.mSubType = kSubTypeUnknown; break;
    }
    *out = caps;
    return true;
  }

  bool setPadMotors(u32 user, u16 left, u16 right) override {
    SDL_GameController* gc = attachedPad(user);
    // A new rumble replaces the one running, so a pair of zeros stops the motors. The answer is
    // false for an empty slot and also when the device refuses the rumble.
    return gc && SDL_GameControllerRumble(gc, left, right, kRumbleMs) == 0;
  }

  // SDL answers a negative number on error, which is turned into 0 so that the unsigned count
  // cannot become huge. Game controllers are counted too; mbPadKind in the info tells them apart.
  u32 getJoystickCount() override { return mbStarted ? u32(SDL_NumJoysticks() < 0 ? 0 : SDL_NumJoysticks()) : 0; }

  bool getJoystickInfo(u32 index, JoystickInfo* out) override {
    // The index is only a place in SDL's current list and can shift when a device comes or goes.
    // Keep mInstance to name a device later.
    if (index >= getJoystickCount()) return false;
    const int i = int(index);
    JoystickInfo info;
    info.mInstance = u64(SDL_JoystickGetDeviceInstanceID(i));
    // Product 0x0002 from vendor 0x0001 gives 0x00020001. The product is widened before the shift
    // so that its high bits are kept.
    info.mProduct = u32(SDL_JoystickGetDeviceProduct(i)) << 16 | SDL_JoystickGetDeviceVendor(i);
    info.mbPadKind = SDL_IsGameController(i) == SDL_TRUE;
    // A device without a name leaves mName as an empty string, and the call still succeeds.
    if (const char* name = SDL_JoystickNameForIndex(i)) {
      std::strncpy(info.mName, name, kProductNameMax - 1);
      info.mName[kProductNameMax - 1] = 0;
    }
    *out = info;
    return true;
  }

  bool openJoystick(u32 socket, u64 instance) override {
    // An occupied socket is refused rather than replaced, so the handle it holds is not lost.
    // Close the socket first to change devices.
    if (socket >= kJoystickSocketNum || mJoysticks[socket]) return false;
    // SDL opens by list index, so the instance is looked up again at each open. A device that has
    // gone since it was listed is not found, and the answer is false.
    for (u32 i = 0, n = getJoystickCount(); i < n; ++i)
      if (u64(SDL_JoystickGetDeviceInstanceID(int(i))) == instance) {
        mJoysticks[socket] = SDL_JoystickOpen(int(i));
        return mJoysticks[socket] != nullptr;
      }
    return false;
  }

  void closeJoystick(u32 socket) override {
    if (socket >= kJoystickSocketNum || !mJoysticks[socket]) return;
    SDL_JoystickClose(mJoysticks[socket]);
    // Clearing the pointer marks the socket free and makes a second close do nothing.
    mJoysticks[socket] = nullptr;
  }

  bool isJoystickOpen(u32 socket) override { return socket < kJoystickSocketNum && mJoysticks[socket]; }

  PollResult pollJoystick(u32 socket) override {
    if (socket >= kJoystickSocketNum || !mJoysticks[socket]) return PollResult::kUnplugged;
    // An unplugged device keeps its handle, so isJoystickOpen() stays true until closeJoystick()
    // is called. This backend does not answer kLost.
    return SDL_JoystickGetAttached(mJoysticks[socket]) ? PollResult::kOk : PollResult::kUnplugged;
  }

  bool getJoystickState(u32 socket, JoystickState* out) override {
    if (socket >= kJoystickSocketNum || !mJoysticks[socket]) return false;
    SDL_Joystick* js = mJoysticks[socket];
    JoystickState s;
    const int axes = SDL_JoystickNumAxes(js), hats = SDL_JoystickNumHats(js), buttons = SDL_JoystickNumButtons(js);
    // The first six axes fill mAxis and the next two fill mSlider, so axis 7 lands in mSlider[1];
    // further axes are dropped. Controls the device lacks keep their defaults: 0 for an axis, -1
    // for a hat, released for a button.
    for (int a = 0; a < axes && a < 8; ++a) {
      const s32 v = rawAxis(SDL_JoystickGetAxis(js, a));
      if (a < 6) s.mAxis[a] = v;
      else s.mSlider[a - 6] = v;
    }
    for (int h = 0; h < hats && h < 4; ++h) s.mPov[h] = povOf(SDL_JoystickGetHat(js, h));
    for (int b = 0; b < buttons && b < int(kJoystickButtonNum); ++b)
      s.mButtons[b] = SDL_JoystickGetButton(js, b) ? 0x80 : 0;
    *out = s;
    return true;
  }

  // A key or button that went down since the last read reads as held for
  // that read even when it came up again: a tap shorter than a frame counts.
  bool getKeyboardState(u8* keys) override {
    // A key pressed and released between reads has mKeys at 0 and mKeysDown at 0x80, so it reads
    // 0x80 once and 0 the next time.
    for (u32 i = 0; i < kKeyNum; ++i) keys[i] = mKeys[i] | mKeysDown[i];
    // Reading uses up the short taps, so a second reader in the same frame would miss them. The
    // buffer is filled even when the answer is false.
    std::memset(mKeysDown, 0, sizeof mKeysDown);
    return mbStarted;
  }

  bool getMouseState(MouseState* out) override {
    *out = mMouse;
    // The taps are added to the caller's copy only. Putting them in mMouse would leave a released
    // button held.
    for (u32 i = 0; i < kMouseButtonNum; ++i) out->mButtons[i] |= mButtonsDown[i];
    std::memset(mButtonsDown, 0, sizeof mButtonsDown);
    // Motion and wheel start again from zero for the next read. The held buttons must survive,
    // because SDL sends no new event while a button stays down.
    mMouse.mDx = mMouse.mDy = mMouse.mWheel = 0;
    return mbStarted;
  }

  void getCursorPosition(s32* x, s32* y) override {
    *x = mCursorX;
    *y = mCursorY;
  }

  void setCursorPosition(s32 x, s32 y) override {
    // Stored at once, so a read straight after gives the new place without waiting for a motion
    // event, and also when there is no window to warp in.
    mCursorX = x;
    mCursorY = y;
    if (SDL_Window* w = window()) SDL_WarpMouseInWindow(w, x, y);
  }

  void getClientSize(s32* width, s32* height) override {
    // With no window the size is given as 0 by 0, so callers that divide by it must check.
    int w = 0, h = 0;
    if (SDL_Window* win = window()) SDL_GetWindowSize(win, &w, &h);
    *width = w;
    *height = h;
  }

  void showCursor(bool visible) override {
    // The layer can run with only the joystick side of SDL started. Cursor calls are skipped until
    // video is up.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void clipCursor(bool on) override {
    if (SDL_Window* w = window()) SDL_SetWindowMouseGrab(w, on ? SDL_TRUE : SDL_FALSE);
  }

  // SDL's relative mode: the pointer hidden and held, motion read whole.
  // Asked every frame, so only a change reaches SDL.
  void captureMouse(bool on) override {
    // Compares with SDL's own mode instead of a stored flag, so a change made elsewhere is noticed
    // too.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || bool(SDL_GetRelativeMouseMode()) == on) return;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  }

  void setKeyboardGrab(bool on) override {
    SDL_Window* w = window();
    if (!w) return;
    // SDL's desktop full-screen mode includes this bit, so it counts as well. The test is made
    // only at the call, so after a switch between window and full screen the grab has to be asked
    // for again.
    const bool fullScreen = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowKeyboardGrab(w, on && fullScreen ? SDL_TRUE : SDL_FALSE);
  }

  // The desktops SDL runs on have no shortcut keys of this kind to switch.
  void setAccessibilityKeys(bool) override {}

  // The program's two cursors are a crosshair and a hand.
  void loadCursors() override {
    // The arrow's entry doubles as the "already made" mark, which keeps a repeated call from
    // creating the cursors twice.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || mCursors[0]) return;
    mCursors[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    mCursors[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    mCursors[2] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  }

  void freeCursors() override {
    for (SDL_Cursor*& c : mCursors) {
      if (c) SDL_FreeCursor(c);
      // The loop variable is a reference, so this clears the array entry itself. loadCursors() can
      // then make the set again, and setCursorShape() does not use a freed cursor.
      c = nullptr;
    }
  }

  void setCursorShape(s32 shape) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // A number outside 0..2 and a shape that was not made both end as null, which hides the cursor
    // below.
    SDL_Cursor* c = shape >= 0 && shape < 3 ? mCursors[shape] : nullptr;
    if (c) {
      SDL_SetCursor(c);
      // Only a hide done by this method is undone here. A cursor hidden through showCursor() stays
      // hidden when its shape changes.
      if (mbCursorHiddenByShape) SDL_ShowCursor(SDL_ENABLE);
      mbCursorHiddenByShape = false;
    } else if (!mbCursorHiddenByShape) {
      SDL_ShowCursor(SDL_DISABLE);
      mbCursorHiddenByShape = true;
    }
  }

  // Events come here from the window layer through handleSdlEvent(), or from update() when no
  // window is open. It only records; nothing is passed on.
  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Remembers the window that last sent input, so window() can find it for cursor and grab
        // calls.
        mWindowId = e.key.windowID;
        if (const u8 code = keyCodeOf(e.key.keysym.scancode)) {
          mKeys[code] = e.type == SDL_KEYDOWN ? 0x80 : 0;
          // The release leaves this mark alone, as it adds 0, so the press lasts until the next
          // read. Key repeats only set the same bit again.
          mKeysDown[code] |= mKeys[code];
        }
        break;
      case SDL_MOUSEMOTION:
        mWindowId = e.motion.windowID;
        mCursorX = e.motion.x;
        mCursorY = e.motion.y;
        // Several motion events can arrive in a frame, so the steps are summed: 3 and then 4 read
        // as 7. The position above is absolute, and the latest one wins.
        mMouse.mDx += e.motion.xrel;
        mMouse.mDy += e.motion.yrel;
        break;
      case SDL_MOUSEWHEEL: {
        // With flipped scrolling SDL reports the opposite sign, so it is turned back. A flipped y
        // of -1 becomes 1 notch, or 120 counts.
        const s32 notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        mMouse.mWheel += notches * kWheelNotch;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Compared with 0 or more because button 0 is the left one. Unknown buttons give -1 and
        // are ignored.
        if (const s32 b = mouseButtonOf(e.button.button); b >= 0) {
          mMouse.mButtons[b] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
          mButtonsDown[b] |= mMouse.mButtons[b];
        }
        break;
      case SDL_WINDOWEVENT:
        mWindowId = e.window.windowID;
        // Keys let go while another window had the keyboard never come up here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // The pending taps are cleared along with the held state, or a press from before the
          // switch would show up in the next read.
          std::memset(mKeys, 0, sizeof mKeys);
          std::memset(mKeysDown, 0, sizeof mKeysDown);
          std::memset(mMouse.mButtons, 0, sizeof mMouse.mButtons);
          std::memset(mButtonsDown, 0, sizeof mButtonsDown);
        }
        break;
      case SDL_JOYDEVICEADDED:
      case SDL_JOYDEVICEREMOVED:
      case SDL_CONTROLLERDEVICEADDED:
      // Only marks the change. Controllers are opened and closed later, when update() refills the
      // slots.
      case SDL_CONTROLLERDEVICEREMOVED: mbDevicesChanged = true; break;
      default: break;
    }
  }

private:
  // Prefers the window that last sent input, then the one with keyboard focus, then the one under
  // the mouse. The result can be null, so each caller tests it. The id starts at 0, which SDL
  // gives to no window.
  SDL_Window* window() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    if (SDL_Window* w = SDL_GetWindowFromID(mWindowId)) return w;
    if (SDL_Window* w = SDL_GetKeyboardFocus()) return w;
    return SDL_GetMouseFocus();
  }

  // The way to a pad's handle for all the pad methods. A pad found detached is closed and its slot
  // cleared, so a controller plugged in later can take the place.
  SDL_GameController* attachedPad(u32 user) {
    if (user >= kPadUserNum || !mPads[user]) return nullptr;
    if (SDL_GameControllerGetAttached(mPads[user])) return mPads[user];
    SDL_GameControllerClose(mPads[user]);
    mPads[user] = nullptr;
    return nullptr;
  }

  // Controllers take the free user slots in the order they were connected; a
  // removed one frees its slot, and one past the fourth waits for a free slot.
  void fillPadSlots() {
    // Called for its side effect: removed pads give up their slots first, so a new controller can
    // use one in this same pass.
    for (u32 u = 0; u < kPadUserNum; ++u) attachedPad(u);
    for (int i = 0; i < mJoystickCount; ++i) {
      if (!SDL_IsGameController(i)) continue;
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      bool held = false;
      // Matches by instance id because list indexes shift. Without this check a pad already in use
      // would be opened into a second slot. If pads hold slots 0 and 1 and the first is pulled
      // out, the second stays in slot 1 and the next newcomer gets slot 0.
      for (SDL_GameController* gc : mPads)
        held |= gc && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) == id;
      if (held) continue;
      for (SDL_GameController*& slot : mPads)
        if (!slot) {
          // A failed open leaves the slot empty, and the controller is tried again at the next
          // device change. When all four slots are taken, the loop ends without opening anything.
          slot = SDL_GameControllerOpen(i);
          break;
        }
    }
  }

  bool mbStarted = false;
  bool mbDevicesChanged = true;
  // No real count is -1, so the first update always fills the slots.
  s32 mJoystickCount = -1;
  SDL_GameController* mPads[kPadUserNum] = {};
  SDL_Joystick* mJoysticks[kJoystickSocketNum] = {};
  u8 mKeys[kKeyNum] = {};
  u8 mKeysDown[kKeyNum] = {};  // went down since the last read
  MouseState mMouse;
  u8 mButtonsDown[kMouseButtonNum] = {};
  s32 mCursorX = 0, mCursorY = 0;
  u32 mWindowId = 0;
  SDL_Cursor* mCursors[3] = {};
  // True while setCursorShape() itself keeps the cursor hidden.
  bool mbCursorHiddenByShape = false;
};

// Built at first use, so it is ready even if another file's static setup asks for the input layer.
SdlInput& sdlInput() {
  static SdlInput instance;
  return instance;
}

// Null stands for the SDL backend. The pointer is not owned, so an installed layer must outlive
// its use.
Input* gpInput = nullptr;

}  // namespace

Input& get() { return gpInput ? *gpInput : sdlInput(); }
void set(Input* input) { gpInput = input; }
Input& sdlBackend() { return sdlInput(); }
// Goes to the SDL backend even while another layer is installed, so its key and mouse state keeps
// following the events.
void handleSdlEvent(const SDL_Event& event) { sdlInput().handle(event); }

// The previous layer is saved before the body replaces it. Null is saved as it is and brings SDL
// back. Nested scopes must end in reverse order to restore the right layer.
ScopedInput::ScopedInput(Input& input) : mpPrevious(gpInput) { gpInput = &input; }
ScopedInput::~ScopedInput() { gpInput = mpPrevious; }

namespace virtualdevice {

namespace {

// A slot is free when mpJoystick is null, whatever its other fields hold.
struct Device {
  SDL_JoystickID mId = -1;
  SDL_Joystick* mpJoystick = nullptr;
  u16 mLow = 0, mHigh = 0;
  u32 mCalls = 0;
};
constexpr u32 kDeviceMax = 8;
// A fixed array, because SDL keeps a pointer to the slot for rumble calls and its address must not
// move.
Device gDevices[kDeviceMax];

int onRumble(void* user, Uint16 low, Uint16 high) {
  Device* d = static_cast<Device*>(user);
  d->mLow = low;
  d->mHigh = high;
  ++d->mCalls;
  // Zero tells SDL the rumble worked, which setPadMotors() then reports as true.
  return 0;
}

Device* findDevice(s32 id) {
  for (Device& d : gDevices)
    if (d.mpJoystick && d.mId == id) return &d;
  return nullptr;
}

// Takes a free slot, attaches the device with that slot as its rumble target, then opens it. It
// answers -1 when all eight slots are taken or SDL fails.
s32 attachDevice(SDL_VirtualJoystickDesc& desc) {
  Device* slot = nullptr;
  for (Device& d : gDevices)
    if (!d.mpJoystick) {
      slot = &d;
      break;
    }
  if (!slot) return -1;
  *slot = Device();
  desc.userdata = slot;
  desc.Rumble = &onRumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return -1;
  // The handle stays open for the device's whole life, since the setters below need it to feed
  // values in.
  slot->mpJoystick = SDL_JoystickOpen(index);
  if (!slot->mpJoystick) {
    // Takes the device back out when it cannot be opened, so that no device is left behind without
    // a slot. The slot is still free, as mpJoystick is null.
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  slot->mId = SDL_JoystickInstanceID(slot->mpJoystick);
  return slot->mId;
}

}  // namespace

bool startSdl() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a focused window SDL would hold back joystick input, so headless runs need this.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) == 0;
}

s32 attachController(const char* name) {
  SDL_VirtualJoystickDesc desc;
  // Everything not set below must be zero, or SDL would take stray bytes for callbacks and counts.
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // One bit for each axis, counted from 0: six axes give 0x3F. The masks tell SDL which controller
  // controls the device has.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = name;
  return attachDevice(desc);
}

s32 attachJoystick(const char* name, u16 vendor, u16 product) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  // Not declared as a game controller, unlike the device above, so its axes and buttons are plain
  // numbers without a controller layout.
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 6;
  desc.nbuttons = 16;
  desc.nhats = 1;
  desc.vendor_id = vendor;
  desc.product_id = product;
  desc.name = name;
  return attachDevice(desc);
}

bool detach(s32 id) {
  Device* d = findDevice(id);
  if (!d) return false;
  // The id is checked against our slots first, so only devices attached here can be detached.
  // Freeing the slot makes a second detach of the same id answer false.
  SDL_JoystickClose(d->mpJoystick);
  d->mpJoystick = nullptr;
  // SDL detaches by list index, so the id is turned into its present index.
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
  return false;
}

// The value reaches the backend's reads only after the next SDL_JoystickUpdate(), which
// SdlInput::update() calls. The same holds for buttons and hats.
bool setAxis(s32 id, u32 axis, s16 value) {
  Device* d = findDevice(id);
  return d && SDL_JoystickSetVirtualAxis(d->mpJoystick, int(axis), value) == 0;
}

bool setButton(s32 id, u32 button, bool down) {
  Device* d = findDevice(id);
  return d && SDL_JoystickSetVirtualButton(d->mpJoystick, int(button), down ? 1 : 0) == 0;
}

bool setHat(s32 id, u32 hat, u8 bits) {
  Device* d = findDevice(id);
  return d && SDL_JoystickSetVirtualHat(d->mpJoystick, int(hat), bits) == 0;
}

// The levels and the count come from onRumble, so they show what SDL passed to the device. They
// start at zero for each newly attached device, and the outputs are left alone for an unknown id.
bool getRumble(s32 id, u16* low, u16* high, u32* calls) {
  Device* d = findDevice(id);
  if (!d) return false;
  *low = d->mLow;
  *high = d->mHigh;
  *calls = d->mCalls;
  return true;
}

}  // namespace virtualdevice

}  // namespace platform::input
