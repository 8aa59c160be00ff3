// The input layer: pads of the XInput kind (four user slots), raw joysticks
// (two sockets, read as a DirectInput joystick state), keyboard, mouse and the
// system cursor. Backed by SDL2 (SdlInput.cpp), or by a scripted double in
// tests (ScriptedInput.cpp). The engine reads it through `get()`.
#pragma once

#include "platform/os/OsTypes.h"

union SDL_Event;

namespace platform::input {

using ::os::u8, ::os::u16, ::os::u32, ::os::u64, ::os::s8, ::os::s16, ::os::s32, ::os::s64, ::os::f32;

// Pads of the XInput kind.
constexpr u32 kPadUserNum = 4;
enum PadButton : u16 {
  kPadDpadUp = 0x0001, kPadDpadDown = 0x0002, kPadDpadLeft = 0x0004, kPadDpadRight = 0x0008,
  kPadStart = 0x0010, kPadBack = 0x0020, kPadLeftThumb = 0x0040, kPadRightThumb = 0x0080,
  kPadLeftShoulder = 0x0100, kPadRightShoulder = 0x0200, kPadA = 0x1000, kPadB = 0x2000, kPadX = 0x4000,
  kPadY = 0x8000,
};
// Thumbs with y positive up; triggers 0-255.
struct PadState {
  u16 mButtons = 0;
  u8 mLeftTrigger = 0;
  u8 mRightTrigger = 0;
  s16 mThumbLX = 0, mThumbLY = 0, mThumbRX = 0, mThumbRY = 0;
};
// Subtypes in the XInput numbering.
enum PadSubType : u8 { kSubTypeUnknown = 0, kSubTypeGamepad = 1, kSubTypeWheel = 2, kSubTypeArcadeStick = 3 };
constexpr u16 kPadCapsVoice = 0x0004;
struct PadCaps {
  u8 mSubType = kSubTypeUnknown;
  u16 mFlags = 0;
};

// Raw joysticks, read as a DirectInput joystick state: axes -32767..32767
// (lX, lY, lZ, lRx, lRy, lRz), POV hats in hundredths of a degree clockwise
// from up (-1 centred), buttons 0x80 while held.
constexpr u32 kJoystickSocketNum = 2;
constexpr u32 kJoystickButtonNum = 128;
struct JoystickState {
  s32 mAxis[6] = {};
  s32 mSlider[2] = {};
  s32 mPov[4] = {-1, -1, -1, -1};
  u8 mButtons[kJoystickButtonNum] = {};
};
constexpr u32 kProductNameMax = 256;
struct JoystickInfo {
  u64 mInstance = 0;        // unique per attached device
  u32 mProduct = 0;         // product id << 16 | vendor id
  bool mbPadKind = false;   // the device is read as a pad of the XInput kind
  char mName[kProductNameMax] = {};
};
enum class PollResult { kOk, kLost, kUnplugged };

// Keyboard and mouse.
constexpr u32 kKeyNum = 256;
constexpr u32 kMouseButtonNum = 8;
constexpr s32 kWheelNotch = 120;
struct MouseState {
  s32 mDx = 0, mDy = 0, mWheel = 0;  // counts since the last read; a wheel notch is 120
  u8 mButtons[kMouseButtonNum] = {};  // 0 left, 1 right, 2 middle
};

class Input {
public:
  virtual ~Input() = default;
  // False when the layer cannot run at all.
  virtual bool start() = 0;
  // Once per frame before the reads: takes in pending events when no window
  // does, and follows plugged and unplugged devices.
  virtual void update() = 0;

  virtual bool getPadState(u32 user, PadState* out) = 0;  // false: no pad in that slot
  virtual bool getPadCaps(u32 user, PadCaps* out) = 0;
  virtual bool setPadMotors(u32 user, u16 left, u16 right) = 0;  // left = low frequency

  virtual u32 getJoystickCount() = 0;
  virtual bool getJoystickInfo(u32 index, JoystickInfo* out) = 0;
  virtual bool openJoystick(u32 socket, u64 instance) = 0;
  virtual void closeJoystick(u32 socket) = 0;
  virtual bool isJoystickOpen(u32 socket) = 0;
  virtual PollResult pollJoystick(u32 socket) = 0;
  virtual bool getJoystickState(u32 socket, JoystickState* out) = 0;

  // 256 bytes by keyboard scan code (the DirectInput codes), non-zero while held.
  virtual bool getKeyboardState(u8* keys) = 0;
  virtual bool getMouseState(MouseState* out) = 0;
  virtual void getCursorPosition(s32* x, s32* y) = 0;  // client coordinates
  virtual void setCursorPosition(s32 x, s32 y) = 0;
  virtual void getClientSize(s32* width, s32* height) = 0;
  virtual void showCursor(bool visible) = 0;
  virtual void clipCursor(bool on) = 0;
  // Holds the pointer in the window and hides it: the mouse's motion then
  // reads whole whatever the pointer's place (as a device read would), and
  // never stops at the window's or the screen's edge. Off gives it back.
  virtual void captureMouse(bool on) = 0;
  // Keeps the system keys in the game while full screen.
  virtual void setKeyboardGrab(bool on) = 0;
  // The desktop's accessibility shortcut keys: on gives the user's back.
  virtual void setAccessibilityKeys(bool enabled) = 0;
  // Cursor shapes over the window: the arrow and the program's two cursors,
  // made once; a shape not made (or kCursorNone) shows no cursor.
  virtual void loadCursors() = 0;
  virtual void freeCursors() = 0;
  virtual void setCursorShape(s32 shape) = 0;
};
enum CursorShape : s32 { kCursorNone = -1, kCursorArrow = 0, kCursorProgram0 = 1, kCursorProgram1 = 2 };

// The layer in use: the one installed, else the SDL backend.
Input& get();
// Installs a layer (tests install a ScriptedInput); null goes back to SDL.
void set(Input* input);
// The SDL backend itself.
Input& sdlBackend();

// The window layer hands every event it takes to the input layer first.
void handleSdlEvent(const SDL_Event& event);

// The scripted double: tests set device states, plug and unplug devices, and
// read back motor levels and cursor calls.
class ScriptedInput final : public Input {
public:
  struct Pad {
    bool mbConnected = false;
    PadState mState;
    PadCaps mCaps;
    u16 mLeftMotor = 0, mRightMotor = 0;
    u32 mMotorCalls = 0;
    bool mbFailMotors = false;
  };
  struct Joystick {
    bool mbAttached = false;
    JoystickInfo mInfo;
    JoystickState mState;
    PollResult mPoll = PollResult::kOk;
    bool mbFailState = false;
  };
  static constexpr u32 kJoystickMax = 4;

  bool start() override { return !mbFailStart; }
  void update() override { ++mUpdates; }
  bool getPadState(u32 user, PadState* out) override;
  bool getPadCaps(u32 user, PadCaps* out) override;
  bool setPadMotors(u32 user, u16 left, u16 right) override;
  u32 getJoystickCount() override;
  bool getJoystickInfo(u32 index, JoystickInfo* out) override;
  bool openJoystick(u32 socket, u64 instance) override;
  void closeJoystick(u32 socket) override;
  bool isJoystickOpen(u32 socket) override { return socket < kJoystickSocketNum && mOpen[socket] >= 0; }
  PollResult pollJoystick(u32 socket) override;
  bool getJoystickState(u32 socket, JoystickState* out) override;
  bool getKeyboardState(u8* keys) override;
  bool getMouseState(MouseState* out) override;
  void getCursorPosition(s32* x, s32* y) override;
  void setCursorPosition(s32 x, s32 y) override;
  void getClientSize(s32* width, s32* height) override;
  void showCursor(bool visible) override { mbCursorShown = visible; }
  void clipCursor(bool on) override { mbCursorClipped = on; }
  void captureMouse(bool on) override { mbMouseCaptured = on; }
  void setKeyboardGrab(bool on) override { mbKeyboardGrab = on; }
  void setAccessibilityKeys(bool enabled) override;
  void loadCursors() override { mbCursorsLoaded = true; }
  void freeCursors() override { mbCursorsLoaded = false; }
  void setCursorShape(s32 shape) override { mCursorShape = mbCursorsLoaded ? shape : kCursorNone; }

  // Plugging: a pad takes its user slot; a joystick takes entry `index`.
  void plugPad(u32 user, u8 subType);
  void unplugPad(u32 user);
  void plugJoystick(u32 index, u64 instance, const char* name, u32 product, bool padKind = false);
  void unplugJoystick(u32 index);
  Joystick* findOpen(u32 socket);

  Pad mPads[kPadUserNum];
  Joystick mJoysticks[kJoystickMax];
  s32 mOpen[kJoystickSocketNum] = {-1, -1};  // joystick entry per socket
  u32 mOpenCalls = 0;
  u8 mKeys[kKeyNum] = {};
  bool mbKeyboardLost = false;
  MouseState mMouse;
  bool mbMouseLost = false;
  s32 mCursorX = 0, mCursorY = 0;
  s32 mClientWidth = 1280, mClientHeight = 720;
  s32 mWarpX = 0, mWarpY = 0;
  u32 mWarpCalls = 0;
  bool mbCursorShown = true;
  bool mbCursorClipped = false;
  bool mbMouseCaptured = false;
  bool mbKeyboardGrab = false;
  bool mbAccessibilityKeys = true;
  u32 mAccessibilityCalls = 0;
  bool mbFailStart = false;
  u32 mUpdates = 0;
  bool mbCursorsLoaded = false;
  s32 mCursorShape = kCursorArrow;
};

// Installs a layer for a scope and puts the previous one back.
class ScopedInput {
public:
  explicit ScopedInput(Input& input);
  ~ScopedInput();
  ScopedInput(const ScopedInput&) = delete;
  ScopedInput& operator=(const ScopedInput&) = delete;

private:
  Input* mpPrevious;
};

// SDL virtual devices, for tests and benchmarks that drive the SDL backend
// headless. A controller is a device of the game-controller kind with the
// standard controller layout; a raw joystick has 6 axes, 16 buttons and a hat.
namespace virtualdevice {
// Starts SDL's joystick and controller systems with background events on.
bool startSdl();
// Each answers the device's id (its joystick instance id), or -1.
s32 attachController(const char* name);
s32 attachJoystick(const char* name, u16 vendor, u16 product);
bool detach(s32 id);
// Button and axis numbers of SDL's virtual joystick (for a controller, SDL's
// controller button and axis numbers; axes in SDL's sense, y positive down).
bool setAxis(s32 id, u32 axis, s16 value);
bool setButton(s32 id, u32 button, bool down);
bool setHat(s32 id, u32 hat, u8 sdlHatBits);
// The last rumble a device got (low frequency, high frequency) and how many.
bool getRumble(s32 id, u16* low, u16* high, u32* calls);
}  // namespace virtualdevice

}  // namespace platform::input
