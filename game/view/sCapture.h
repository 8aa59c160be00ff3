// The capture system: frame captures, taken last in the frame. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class sCapture : public cSystem {
  ZE_DTI_DECLARE(sCapture)
public:
  sCapture();
  ~sCapture() override;
  static sCapture* get() { return spInstance; }

private:
  static sCapture* spInstance;
};
