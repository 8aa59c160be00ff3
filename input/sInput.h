// Input systems: the pad system (start-up form) with its button map items,
// and the shell's input hook shared by the pad, mouse and keyboard systems.
#pragma once

#include "core/app/cSystem.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"

// Points the shell's input hook at the input systems; each system's
// constructor calls it.
void installInputShellHook();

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
