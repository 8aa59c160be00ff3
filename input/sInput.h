// Input systems (start-up forms): the pad system with its button map items,
// the mouse with its speed item and cursor requests, the keyboard with its
// system-key and accessibility-key states. Devices join them later.
#pragma once

#include "core/app/cSystem.h"

class sPad : public cSystem {
  ZE_DTI_DECLARE(sPad)
public:
  static constexpr u32 kPadNum = 2;
  static constexpr u32 kControlNum = 20;
  struct Pad {
    void stopVibration() { mbStopVibration = true; }
    bool mbStopVibration = false;
  };
  sPad();
  ~sPad() override;
  static sPad* get() { return spInstance; }
  Pad mPad[kPadNum];
  s32 mMap[kControlNum] = {};

private:
  static sPad* spInstance;
};

class sMouse : public cSystem {
  ZE_DTI_DECLARE(sMouse)
public:
  sMouse();
  ~sMouse() override;
  static sMouse* get() { return spInstance; }
  void applyCursorState();
  f32 mBaseSpeed = 2.0f;
  bool mbShowCursorRequest = true;
  bool mbClipRequest = false;
  bool mbCursorShown = true;
  bool mbCursorClipped = false;

private:
  static sMouse* spInstance;
};

class sKeyboard : public cSystem {
  ZE_DTI_DECLARE(sKeyboard)
public:
  sKeyboard();
  ~sKeyboard() override;
  static sKeyboard* get() { return spInstance; }
  void setBlockSystemKeys(bool on) { mbBlockSystemKeys = on; }
  void setAccessibilityKeys(bool enabled);
  bool mbBlockSystemKeys = false;
  bool mbAccessibilityKeys = true;
  u32 mAccessibilityChanges = 0;

private:
  static sKeyboard* spInstance;
};
