// The mouse system: buttons, relative motion and wheel read once per frame
// from the input layer, motion scaled by "MouseBaseSpeed", with the same edge
// and repeat words as the pads; and the cursor requests of the shell.
#pragma once

#include "core/app/sApp.h"
#include "core/object/cSystem.h"

class sMouse : public cSystem {
  ZE_DTI_DECLARE(sMouse)
public:
  static constexpr u32 kButtonNum = 8;
  // One frame of the device: relative motion and wheel in counts (a wheel
  // notch is 120), and a non-zero byte per held button (0 left, 1 right,
  // 2 middle).
  struct DeviceState {
    s32 mX = 0;
    s32 mY = 0;
    s32 mZ = 0;
    u8 mButtons[kButtonNum] = {};
  };

  sMouse();
  ~sMouse() override;
  static sMouse* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;

  // Applies the cursor requests, then reads the device when the application
  // is active and mActive is set, on the main system's millisecond clock.
  void move() override;
  // One frame: `device` null when nothing could be read; `now` in milliseconds.
  void update(const DeviceState* device, u64 now);
  void applyCursorState();

  // What the cursor mapping reads of the renderer and the window: the output
  // rectangle, the virtual screen, the back buffer and the client area.
  struct Screen {
    sApp::Rect mOutput = {};
    sApp::Size mVirtual = {};
    sApp::Size mBackBuffer = {};
    sApp::Size mClient = {};
    bool mbFullScreen = false;
  };
  // Client coordinates to virtual-screen coordinates and back. A zero-size
  // client area, output rectangle, virtual screen or back buffer leaves the
  // coordinates of that step unscaled.
  static void clientToVirtual(const Screen& screen, s32* x, s32* y);
  static void virtualToClient(const Screen& screen, s32* x, s32* y);
  // The renderer's and the window's current values; tests may put their own
  // in place (null goes back to the renderer's).
  Screen readScreen() const;
  static void setScreenOverride(const Screen* screen) { spScreenOverride = screen; }
  // Puts the cursor at a virtual-screen position (mouse number 0).
  void setCursorPosition(s32 x, s32 y);

  s32 mX = 0;
  s32 mY = 0;
  s32 mDx = 0;
  s32 mDy = 0;
  s32 mWheel = 0;
  u32 mOn = 0;  // bit i: button i held
  u32 mOld = 0;
  u32 mTrg = 0;
  u32 mRel = 0;
  u32 mChg = 0;
  u32 mRep = 0;
  u64 mPressTime[kButtonNum] = {};
  bool mActive = true;
  u32 mRepeatStartTime = 500;
  u32 mRepeatTime = 100;
  f32 mBaseSpeed = 2.0f;
  bool mbShowCursorRequest = true;
  bool mbClipRequest = false;
  // The pointer is held by the window while the game plays (the input
  // layer's capture); it is given back while the application is inactive.
  bool mbCaptureRequest = false;
  bool mbMouseCaptured = false;
  bool mbCursorShown = true;
  // Raised by the window procedure when it sets the cursor; the player's aim
  // takes the mouse from then on.
  bool mbCursorSet = false;
  bool mbCursorClipped = false;

private:
  static sMouse* spInstance;
  static const Screen* spScreenOverride;
};
