// The event player: the scripted event scenes. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sEventPlayer : public cSystem {
  ZE_DTI_DECLARE(sEventPlayer)
public:
  sEventPlayer();
  ~sEventPlayer() override;
  static sEventPlayer* get() { return spInstance; }

private:
  static sEventPlayer* spInstance;
};
