// The action-button system: the button prompts of the field. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sActionButton : public cSystem {
  ZE_DTI_DECLARE(sActionButton)
public:
  sActionButton();
  ~sActionButton() override;
  static sActionButton* get() { return spInstance; }

private:
  static sActionButton* spInstance;
};
