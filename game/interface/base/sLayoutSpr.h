// The layout sprite system: the interface layouts. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class sLayoutSpr : public cSystem {
  ZE_DTI_DECLARE(sLayoutSpr)
public:
  sLayoutSpr();
  ~sLayoutSpr() override;
  static sLayoutSpr* get() { return spInstance; }
  void beginFrame();
  void shutdown();

private:
  static sLayoutSpr* spInstance;
};
