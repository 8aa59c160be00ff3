// The SDL backend of the input layer on SDL's virtual devices and pushed
// events, headless: controller slots, axis and trigger scaling, subtypes,
// rumble, raw joysticks as a DirectInput state, keyboard and mouse events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/input/Input.h"
#include "platform/window/Window.h"

namespace sdlinputtest {

namespace pin = platform::input;
using pin::u8, pin::u16, pin::u32, pin::u64, pin::s16, pin::s32;
namespace vd = platform::input::virtualdevice;

// Runs the tests against SDL's virtual devices. A test changes a device through vd or supplies an
// SDL event, lets the backend take it in, usually with input.update(), and then reads the result
// through the getters. The backend is held by reference and not owned by the fixture, so a test
// should release what it pressed and let TearDown detach what attach() recorded.
class SdlInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The final 0 keeps a driver already chosen in the environment. This has to come before SDL
    // starts, because SDL reads the variable when it initialises video.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_TRUE(vd::startSdl()) << SDL_GetError();
    ASSERT_TRUE(input.start());
    input.update();
  }
  void TearDown() override {
    for (s32 id : mDevices) vd::detach(id);
    // Lets the backend process the removals before another test attaches its own devices.
    input.update();
  }
  // Vendor and product reach raw joysticks only; the controller branch ignores them.
  s32 attach(bool controller, const char* name, u16 vendor = 0x1234, u16 product = 0x5678) {
    const s32 id = controller ? vd::attachController(name) : vd::attachJoystick(name, vendor, product);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_GE(id, 0) << SDL_GetError();
    mDevices.push_back(id);
    return id;
  }
  pin::Input& input = pin::sdlBackend();
  std::vector<s32> mDevices;
};

TEST_F(SdlInputTest, ControllersFillFourSlotsInConnectionOrder) {
  s32 ids[5];
  for (s32 i = 0; i < 5; ++i) ids[i] = attach(true, "GW Test Pad");
  input.update();
  for (u32 user = 0; user < pin::kPadUserNum; ++user) {
    // Tell the slots apart by a button held on one device only.
    vd::setButton(ids[user], SDL_CONTROLLER_BUTTON_A, true);
    input.update();
    pin::PadState state;
    ASSERT_TRUE(input.getPadState(user, &state)) << user;
    // Compares the whole button mask, so a button leaking in from another pad fails too.
    EXPECT_EQ(state.mButtons, pin::kPadA) << user;
    // This release is seen at the next update: the following pass for the first three pads, and
    // the update after the loop for the last.
    vd::setButton(ids[user], SDL_CONTROLLER_BUTTON_A, false);
  }
  vd::setButton(ids[4], SDL_CONTROLLER_BUTTON_B, true);  // the fifth is read nowhere
  input.update();
  for (u32 user = 0; user < pin::kPadUserNum; ++user) {
    pin::PadState state;
    ASSERT_TRUE(input.getPadState(user, &state));
    EXPECT_EQ(state.mButtons, 0) << user;
  }
  // A removed controller frees its slot; the waiting one takes it.
  ASSERT_TRUE(vd::detach(ids[1]));
  // B is still held on the fifth pad, so after this one update slot 1 must read B. That shows the
  // slot was both freed and refilled.
  input.update();
  pin::PadState state;
  ASSERT_TRUE(input.getPadState(1, &state));
  EXPECT_EQ(state.mButtons, pin::kPadB);
  // Users run from 0 to 3, so 4 is refused even though a fifth pad had been connected.
  EXPECT_FALSE(input.getPadState(4, &state));
}

TEST_F(SdlInputTest, AxesTriggersSubtypeAndRumbleOfAController) {
  const s32 id = attach(true, "GW Test Pad");
  input.update();
  pin::PadCaps caps;
  ASSERT_TRUE(input.getPadCaps(0, &caps));
  EXPECT_EQ(caps.mSubType, pin::kSubTypeGamepad);
  struct Case {
    // Raw values set on the virtual device; the remaining fields are the readings expected from
    // them.
    s16 mLeftX, mLeftY, mRightY, mTrigger;
    // X passes through unchanged, while Y changes sign because SDL counts downward as positive.
    // Negating -32768 would overflow 16 bits, so it reads as 32767; 32767 becomes -32767 and 0
    // stays 0.
    s16 mThumbLX, mThumbLY, mThumbRY;
    // The full raw range is squeezed into 0 to 255 and rounded down: raw 0 is the midpoint and
    // gives 127, and -32767, one step above rest, still gives 0.
    u8 mLeftTrigger;
  } cases[] = {// A virtual trigger axis spans the whole range; SDL reads it as 0..32767.
               {100, -32768, 32767, 32767, 100, 32767, -32767, 255},
               {-32768, 32767, -32768, 0, -32768, -32767, 32767, 127},
               {0, 0, 0, -32768, 0, 0, 0, 0},
               {0, 1, -1, -32767, 0, -1, 1, 0}};
  for (const Case& c : cases) {
    vd::setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, c.mLeftX);
    vd::setAxis(id, SDL_CONTROLLER_AXIS_LEFTY, c.mLeftY);
    vd::setAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, c.mRightY);
    vd::setAxis(id, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.mTrigger);
    input.update();
    pin::PadState s;
    ASSERT_TRUE(input.getPadState(0, &s));
    EXPECT_EQ(s.mThumbLX, c.mThumbLX);
    EXPECT_EQ(s.mThumbLY, c.mThumbLY) << c.mLeftY;
    EXPECT_EQ(s.mThumbRY, c.mThumbRY) << c.mRightY;
    EXPECT_EQ(s.mLeftTrigger, c.mLeftTrigger) << c.mTrigger;
  }
  // No update follows, so the motor speeds must reach the device within this call. 50000 is above
  // the signed 16-bit maximum and would expose a signed conversion.
  ASSERT_TRUE(input.setPadMotors(0, 1000, 50000));
  u16 low = 0, high = 0;
  u32 calls = 0;
  ASSERT_TRUE(vd::getRumble(id, &low, &high, &calls));
  EXPECT_EQ(low, 1000);  // the left motor is the low-frequency one
  EXPECT_EQ(high, 50000);
  EXPECT_EQ(calls, 1u);
}

TEST_F(SdlInputTest, RawJoysticksReadAsADirectInputState) {
  // A controller is attached as well, so the joystick list holds both kinds and the mbPadKind flag
  // is tested both ways.
  attach(true, "GW Test Pad");
  const s32 id = attach(false, "GW Test Stick", 0x1234, 0x5678);
  input.update();
  u64 instance = 0;
  bool seen = false;
  for (u32 i = 0; i < input.getJoystickCount(); ++i) {
    pin::JoystickInfo info;
    ASSERT_TRUE(input.getJoystickInfo(i, &info));
    // Looks the stick up by name, so the test does not depend on its place in the list.
    if (std::strcmp(info.mName, "GW Test Stick") == 0) {
      EXPECT_FALSE(info.mbPadKind);
      // Packed as in a DirectInput product GUID: product 0x5678 in the high half, vendor 0x1234 in
      // the low half.
      EXPECT_EQ(info.mProduct, 0x56781234u);
      instance = info.mInstance;
      seen = true;
    } else {
      EXPECT_TRUE(info.mbPadKind);
    }
  }
  ASSERT_TRUE(seen);
  ASSERT_TRUE(input.openJoystick(1, instance));
  EXPECT_FALSE(input.openJoystick(1, instance));  // the socket is taken
  struct Case {
    u8 mHat;
    // Hundredths of a degree clockwise from up, with -1 for centred: right-up is 45 degrees, hence
    // 4500.
    s32 mPov;
  } cases[] = {{SDL_HAT_CENTERED, -1}, {SDL_HAT_UP, 0},           {SDL_HAT_RIGHTUP, 4500},
               {SDL_HAT_RIGHT, 9000},  {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
               {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000},   {SDL_HAT_LEFTUP, 31500}};
  for (const Case& c : cases) {
    vd::setHat(id, 0, c.mHat);
    vd::setAxis(id, 0, -32768);
    vd::setAxis(id, 5, 1234);
    vd::setButton(id, 3, true);
    input.update();
    ASSERT_EQ(input.pollJoystick(1), pin::PollResult::kOk);
    pin::JoystickState s;
    ASSERT_TRUE(input.getJoystickState(1, &s));
    EXPECT_EQ(s.mPov[0], c.mPov) << int(c.mHat);
    // The lowest raw value is clamped so that the range is symmetrical, -32767 to 32767.
    EXPECT_EQ(s.mAxis[0], -32767);
    EXPECT_EQ(s.mAxis[5], 1234);
    // DirectInput marks a pressed button with the high bit of its byte. Button 2 is checked to
    // show that the neighbour stays up.
    EXPECT_EQ(s.mButtons[3], 0x80);
    EXPECT_EQ(s.mButtons[2], 0);
  }
  ASSERT_TRUE(vd::detach(id));
  // The stick was attached last, so this drops its id and TearDown does not detach it a second
  // time.
  mDevices.pop_back();
  input.update();
  EXPECT_EQ(input.pollJoystick(1), pin::PollResult::kUnplugged);
  input.closeJoystick(1);
  EXPECT_FALSE(input.isJoystickOpen(1));
}

TEST_F(SdlInputTest, KeyAndMouseEventsKeepTheirOwnStateHeadless) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  pin::handleSdlEvent(e);
  e.key.keysym.scancode = SDL_SCANCODE_RSHIFT;
  // The first key went straight to the handler; this one travels through SDL's queue, so both
  // routes are covered.
  SDL_PushEvent(&e);  // taken by the layer itself when no window pumps
  input.update();
  u8 keys[pin::kKeyNum];
  ASSERT_TRUE(input.getKeyboardState(keys));
  // The array is indexed by DirectInput key codes, not SDL scancodes: 0x1E is A and 0x36 is right
  // shift.
  EXPECT_EQ(keys[0x1E], 0x80);
  EXPECT_EQ(keys[0x36], 0x80);
  e.type = SDL_KEYUP;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  pin::handleSdlEvent(e);
  e.key.keysym.scancode = SDL_SCANCODE_RSHIFT;
  pin::handleSdlEvent(e);
  // Read without an update in between: events given to handleSdlEvent take effect at once.
  input.getKeyboardState(keys);
  EXPECT_EQ(keys[0x1E], 0);

  SDL_zero(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 300;
  e.motion.y = 200;
  e.motion.xrel = 3;
  e.motion.yrel = -2;
  pin::handleSdlEvent(e);
  // The same motion twice: relative movement adds up to 6 and -4, while the absolute position
  // stays at 300, 200.
  pin::handleSdlEvent(e);
  SDL_zero(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  pin::handleSdlEvent(e);
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  pin::handleSdlEvent(e);
  pin::MouseState m;
  ASSERT_TRUE(input.getMouseState(&m));
  EXPECT_EQ(m.mDx, 6);
  EXPECT_EQ(m.mDy, -4);
  // Each wheel notch counts 120, as on Windows, so two notches down give -240.
  EXPECT_EQ(m.mWheel, -240);
  EXPECT_EQ(m.mButtons[1], 0x80);
  EXPECT_EQ(m.mButtons[0], 0);
  s32 x = 0, y = 0;
  input.getCursorPosition(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  ASSERT_TRUE(input.getMouseState(&m));  // motion is taken once
  EXPECT_EQ(m.mDx, 0);
  // Reading clears the movement but not the buttons, which stay down until their release arrives.
  EXPECT_EQ(m.mButtons[1], 0x80);
  // The event still names the right button, so this releases it and leaves nothing held for later
  // tests.
  e.type = SDL_MOUSEBUTTONUP;
  pin::handleSdlEvent(e);
}

// A key or button that goes down and up again between two reads (a tap
// shorter than a frame) reads as held once, then as up.
TEST_F(SdlInputTest, ATapBetweenTwoReadsReadsAsHeldOnce) {
  SDL_Event e;
  SDL_zero(e);
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  // Both events arrive before any read, so the layer has to remember the press; the current state
  // alone would already be up.
  for (u32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    e.type = type;
    pin::handleSdlEvent(e);
  }
  SDL_Event b;
  SDL_zero(b);
  b.button.button = SDL_BUTTON_LEFT;
  for (u32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    b.type = type;
    pin::handleSdlEvent(b);
  }
  u8 keys[pin::kKeyNum];
  pin::MouseState m;
  for (u8 expected : {u8(0x80), u8(0)}) {
    ASSERT_TRUE(input.getKeyboardState(keys));
    ASSERT_TRUE(input.getMouseState(&m));
    EXPECT_EQ(keys[0x1C], expected);
    EXPECT_EQ(m.mButtons[0], expected);
  }
}

TEST_F(SdlInputTest, TheWindowHandsItsKeyEventsToTheLayer) {
  ASSERT_TRUE(platform::window::open("input", 0, 0, 320, 200));
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_Q;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  platform::window::Event event;
  // Emptying the window's queue is what forwards the key. input.update() is not called, so the
  // state read below can only have come through the window.
  while (platform::window::pollEvent(&event)) {
  }
  u8 keys[pin::kKeyNum];
  input.getKeyboardState(keys);
  EXPECT_EQ(keys[0x10], 0x80);
  // The press was read above, so the release shows at the next read instead of being held over as
  // a tap.
  e.type = SDL_KEYUP;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  while (platform::window::pollEvent(&event)) {
  }
  input.getKeyboardState(keys);
  EXPECT_EQ(keys[0x10], 0);
  platform::window::close();
}

TEST(ScriptedInputLayer, InstallsForAScopeAndRecordsOutputs) {
  pin::ScriptedInput scripted;
  {
    // The scope installs the scripted layer as the current one until the block ends. The layer
    // itself is declared outside, so its recordings can still be read afterwards.
    pin::ScopedInput scope(scripted);
    EXPECT_EQ(&pin::get(), &scripted);
    pin::get().setCursorPosition(5, 6);
    pin::get().setAccessibilityKeys(false);
  }
  EXPECT_NE(&pin::get(), &scripted);
  EXPECT_EQ(scripted.mWarpX, 5);
  EXPECT_EQ(scripted.mAccessibilityCalls, 1u);
  EXPECT_FALSE(scripted.mbAccessibilityKeys);
}

}  // namespace sdlinputtest
