#include "game/interface/sActionButton.h"

ZE_DTI_DEFINE(sActionButton, cSystem, 0, 0)

sActionButton* sActionButton::spInstance = nullptr;

sActionButton::sActionButton() { spInstance = this; }

sActionButton::~sActionButton() {
  if (spInstance == this) spInstance = nullptr;
}
