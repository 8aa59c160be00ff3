// The message system: the message texts on screen. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sMessage : public cSystem {
  ZE_DTI_DECLARE(sMessage)
public:
  sMessage();
  ~sMessage() override;
  static sMessage* get() { return spInstance; }
  void beginFrame();

private:
  static sMessage* spInstance;
};
