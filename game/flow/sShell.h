// The shell manager: the shots in flight. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sShell : public cSystem {
  ZE_DTI_DECLARE(sShell)
public:
  sShell();
  ~sShell() override;
  static sShell* get() { return spInstance; }

private:
  static sShell* spInstance;
};
