// Base of every title-flow step that the demo area runs: four routine bytes
// (step, sub-step and two deeper ones) and one frame of work in move. Also
// the helpers the steps share: the frame time, the decide and skip inputs,
// the session settings and the screens they hold.
#pragma once

#include "core/object/ZeObject.h"

class cGameSys;
class cUnit;
class cUnitHandle;

class cDemoBase : public ZeObject {
  ZE_DTI_DECLARE(cDemoBase)
public:
  cDemoBase() = default;
  ~cDemoBase() override = default;
  // One frame of the step.
  virtual void move() {}

  u8 mR0 = 0;  // step
  u8 mR1 = 0;  // sub-step
  u8 mR2 = 0;
  u8 mR3 = 0;

  // ---- Shared helpers.
  // The session settings, or null.
  static cGameSys* gameSys();
  // Seconds of this frame (the frame-rate system's; 1/30 without one).
  static f32 frameSeconds();
  static u32 region();
  // The render system runs full screen while the main window is not active:
  // nothing is watched, so nothing times out and a movie is passed over.
  static bool isFullScreenInactive();
  // Decide held: pad 0's held word against the decide button, the keyboard's
  // decide key held, or mouse button 1 pressed.
  static bool isDecideHeld();
  // Decide pressed on pad 0 or 1, the keyboard's decide key pressed, or
  // mouse button 1 pressed.
  static bool isDecidePressed();
  // The movie skip: a button of 0xF008 pressed on pad 0 or 1, mouse button
  // 1 or the keyboard's decide key pressed.
  static bool isSkipPressed();
  // Sets the demo step with no argument.
  static void setDemoStep(s32 step);
  // Clears the unit's 0x2000 bit and kills it; forgets the handle.
  static void killHeld(cUnitHandle& held);
  // Adds a new unit with its 0x2000 bit set to a move line; false (and the
  // unit deleted) when the unit manager refuses it.
  static bool placeHeld(cUnit* unit, u32 line);

  // A fade to black over `frames` frames (0: black at once, and the fade is
  // kept), and over seconds at the main system's rate.
  static void fadeOut(s32 frames);
  static void fadeOutSec(f32 seconds);
  // True while the held fade still moves towards its goal.
  static bool isTransitionBusy();
  static void clearTransitions();
  static constexpr f32 kFadeBlack = 255.0f;
  // Closes the storage alert window and its sub-window.
  static void closeAlert();

  // The keyboard's decide key (virtual-key code of Return).
  static constexpr u32 kKeyDecide = 0x0D;
  static constexpr u32 kSkipButtons = 0xF008;
  static constexpr u32 kMouseButtonDecide = 0x1;
};
