// What the application shell asks of systems that live above the core (the
// render system, the input systems, the cursor and the resource manager).
// Each of those systems installs its hook; a missing hook reads as a missing
// system, as the shell treats a system that was never created.
#pragma once

#include "core/ZeTypes.h"

class sAppRenderHook {
public:
  virtual ~sAppRenderHook() = default;
  virtual bool exists() = 0;
  virtual bool preFrame() = 0;
  virtual bool isFullScreen() = 0;
  virtual bool isWarmUpPending() = 0;
  // Clears the full-screen flag and sets the display mode again, forced and
  // full screen, with the back-buffer size (or the screen size).
  virtual void resetDisplayMode(bool screenSize) = 0;
  // Alt+Enter steps up to the change of state; false when nothing may change.
  // `stateChanged` tells whether full screen was entered or left.
  virtual bool toggleFullScreen(bool* stateChanged) = 0;
  virtual void updateViewport() = 0;
  virtual void presentNow() = 0;
  virtual void getBackBufferSize(s32* width, s32* height) = 0;
  virtual void getScreenSize(s32* width, s32* height) = 0;
};

class sAppInputHook {
public:
  virtual ~sAppInputHook() = default;
  virtual void setBlockSystemKeys(bool on) = 0;
  virtual void setAccessibilityKeys(bool enabled) = 0;
  virtual void showCursorUnclipped() = 0;  // request shown and unclipped, then apply
  virtual void stopPadVibration() = 0;     // both pads
};

class sAppCursorHook {
public:
  virtual ~sAppCursorHook() = default;
  virtual void setCurrentCursor() = 0;
};

class sAppResourceHook {
public:
  virtual ~sAppResourceHook() = default;
  virtual bool isLoading() = 0;
};
