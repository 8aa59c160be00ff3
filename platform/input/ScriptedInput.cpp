// The scripted double of the input layer: devices are what the test set,
// and every output call is recorded for the test to read back.
#include <cstring>

#include "platform/input/Input.h"

namespace platform::input {

// Only a connected slot answers. On false, `out` keeps whatever the caller had in it, so callers
// must test the result before reading it.
bool ScriptedInput::getPadState(u32 user, PadState* out) {
  if (user >= kPadUserNum || !mPads[user].mbConnected) return false;
  *out = mPads[user].mState;
  return true;
}

bool ScriptedInput::getPadCaps(u32 user, PadCaps* out) {
  if (user >= kPadUserNum || !mPads[user].mbConnected) return false;
  *out = mPads[user].mCaps;
  return true;
}

bool ScriptedInput::setPadMotors(u32 user, u16 left, u16 right) {
  if (user >= kPadUserNum || !mPads[user].mbConnected) return false;
  Pad& pad = mPads[user];
  // Counted before the failure switch is tested, so a test can see attempts that were refused. The
  // motor levels keep the last pair that was accepted.
  ++pad.mMotorCalls;
  if (pad.mbFailMotors) return false;
  pad.mLeftMotor = left;
  pad.mRightMotor = right;
  return true;
}

u32 ScriptedInput::getJoystickCount() {
  u32 n = 0;
  for (const Joystick& j : mJoysticks) n += j.mbAttached;
  return n;
}

// Index i is the i-th attached entry, as device lists close their gaps.
bool ScriptedInput::getJoystickInfo(u32 index, JoystickInfo* out) {
  for (const Joystick& j : mJoysticks) {
    if (!j.mbAttached) continue;
    // The index counts down over attached entries only. With entries 0 and 2 attached, index 1
    // drops to 0 at entry 0 and then matches entry 2.
    if (index-- == 0) {
      *out = j.mInfo;
      return true;
    }
  }
  return false;
}

bool ScriptedInput::openJoystick(u32 socket, u64 instance) {
  if (socket >= kJoystickSocketNum || mOpen[socket] >= 0) return false;
  // Counts the tries that reach the search, found or not. A bad or occupied socket returns before
  // this.
  ++mOpenCalls;
  for (u32 i = 0; i < kJoystickMax; ++i)
    if (mJoysticks[i].mbAttached && mJoysticks[i].mInfo.mInstance == instance) {
      // The socket holds the entry number, not the instance. Unplugging therefore leaves the
      // socket open, and polls answer kUnplugged until it is closed or the same entry is plugged
      // again.
      mOpen[socket] = s32(i);
      return true;
    }
  return false;
}

void ScriptedInput::closeJoystick(u32 socket) {
  if (socket < kJoystickSocketNum) mOpen[socket] = -1;
}

ScriptedInput::Joystick* ScriptedInput::findOpen(u32 socket) {
  if (socket >= kJoystickSocketNum || mOpen[socket] < 0) return nullptr;
  return &mJoysticks[mOpen[socket]];
}

PollResult ScriptedInput::pollJoystick(u32 socket) {
  Joystick* j = findOpen(socket);
  if (!j || !j->mbAttached) return PollResult::kUnplugged;
  return j->mPoll;
}

bool ScriptedInput::getJoystickState(u32 socket, JoystickState* out) {
  Joystick* j = findOpen(socket);
  if (!j || !j->mbAttached || j->mbFailState) return false;
  *out = j->mState;
  return true;
}

bool ScriptedInput::getKeyboardState(u8* keys) {
  if (mbKeyboardLost) return false;
  std::memcpy(keys, mKeys, kKeyNum);
  return true;
}

bool ScriptedInput::getMouseState(MouseState* out) {
  if (mbMouseLost) return false;
  *out = mMouse;
  // Motion is handed out once, so a second read gives zeros. Buttons stay as the test set them.
  mMouse.mDx = mMouse.mDy = mMouse.mWheel = 0;
  return true;
}

void ScriptedInput::getCursorPosition(s32* x, s32* y) {
  *x = mCursorX;
  *y = mCursorY;
}

void ScriptedInput::setCursorPosition(s32 x, s32 y) {
  mWarpX = mCursorX = x;
  mWarpY = mCursorY = y;
  ++mWarpCalls;
}

void ScriptedInput::getClientSize(s32* width, s32* height) {
  *width = mClientWidth;
  *height = mClientHeight;
}

void ScriptedInput::setAccessibilityKeys(bool enabled) {
  mbAccessibilityKeys = enabled;
  ++mAccessibilityCalls;
}

void ScriptedInput::plugPad(u32 user, u8 subType) {
  if (user >= kPadUserNum) return;
  // Plugging starts from a fresh slot: state, motor levels, call count and failure switch all go
  // back to their defaults.
  mPads[user] = Pad();
  mPads[user].mbConnected = true;
  mPads[user].mCaps.mSubType = subType;
}

void ScriptedInput::unplugPad(u32 user) {
  // Only the connection is dropped, so a test can still read the last motor levels from the slot.
  if (user < kPadUserNum) mPads[user].mbConnected = false;
}

void ScriptedInput::plugJoystick(u32 index, u64 instance, const char* name, u32 product, bool padKind) {
  if (index >= kJoystickMax) return;
  Joystick& j = mJoysticks[index];
  j = Joystick();
  j.mbAttached = true;
  j.mInfo.mInstance = instance;
  j.mInfo.mProduct = product;
  j.mInfo.mbPadKind = padKind;
  // The fresh entry's name is all zeros and the copy stops one short, so a long name is cut and
  // still ends in a null.
  std::strncpy(j.mInfo.mName, name, kProductNameMax - 1);
}

void ScriptedInput::unplugJoystick(u32 index) {
  if (index < kJoystickMax) mJoysticks[index].mbAttached = false;
}

}  // namespace platform::input
