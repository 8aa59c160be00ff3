// The control tests' rig: the game's pad system over scripted pads, the
// keyboard and mouse, the frame clock, the main state (window active), the
// live user's records and the session record. Pads are driven by writing
// the pad system's words and sticks; action keys by assigning a key id to an
// option word and holding its key.
#pragma once

#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"

namespace padtest {

struct Main : sMain, cNoxMainState {
  Main() : cNoxMainState(this) {}
};

class PadRig {
public:
  PadRig() {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    setWindowActive(true);
    setFrame(1.0f / 30.0f);
    mPads.mPad[0].Be_flag = 1;
    mPads.mPad[0].Kind = sPad::kKindGamepad;
    mPads.mInputKind = sNoxPad::kInputPad;
    for (s32& key : mInfo.getLiveSystemInfo().mLive.mKey) key = 0;
  }
  ~PadRig() { sInfoMan::env() = sInfoMan::Environment(); }
  PadRig(const PadRig&) = delete;
  PadRig& operator=(const PadRig&) = delete;

  // A frame of the given seconds (the frame step in 1/30 s units with it).
  void setFrame(f32 seconds) {
    mFps.mDeltaSec = mFps.mDeltaSecOrg = seconds;
    mFps.mDeltaFrame = seconds * 30.0f;
  }
  // Pad port p's held word, sticks (signed 16-bit) and trigger bytes.
  void pad(u32 port, u32 on, s32 lx = 0, s32 ly = 0, s32 rx = 0, s32 ry = 0, u8 lt = 0, u8 rt = 0) {
    mPads.mOn[port] = on;
    if (port < sPad::kPadNum) {
      sPad::Pad& p = mPads.mPad[port];
      p.Lx = lx, p.Ly = ly, p.Rx = rx, p.Ry = ry, p.Lz = lt, p.Rz = rt;
    }
  }
  void setWindowActive(bool on) {
    mApp.mbActive = on;
    mMain.updateWindowState();
  }
  void keyboardMouse() { mPads.mInputKind = sNoxPad::kInputKeyboardMouse; }
  // Game action k held (or pressed this frame) on the key with that id.
  void assign(s32 action, s32 keyId) { mInfo.setOption(action, keyId); }
  void holdKeyId(s32 keyId, bool on, bool pressed = false) {
    if (const s32 vk = sNoxPad::keyIdToVirtualKey(keyId); vk >= 0) {
      mPads.setKeyHeld(vk, on);
      mPads.setKeyPressed(vk, on && pressed);
    } else if (const s32 kind = sNoxPad::keyIdToMouseInput(keyId); kind >= 0) {
      const u32 bit = 1u << u32(kind);
      mPads.mMouseUsed = true;
      mPads.mMouseHeld = on ? mPads.mMouseHeld | bit : mPads.mMouseHeld & ~bit;
      mPads.mMouseInput = on && pressed ? mPads.mMouseInput | bit : mPads.mMouseInput & ~bit;
    }
  }
  // Game action k on key id 31 + k (letters and on), held.
  void holdAction(s32 action, bool on = true, bool pressed = false) {
    assign(action, 31 + action % 60);
    holdKeyId(31 + action % 60, on, pressed);
  }
  cSystemInfo::Live& user() { return mInfo.getLiveSystemInfo().mLive; }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  Main mMain;
  cGameSys mGameSys;
  sInfoMan mInfo;
  sFps mFps;
  sNoxPad mPads;
  sKeyboard mKeyboard;
  sMouse mMouse;
};

}  // namespace padtest
