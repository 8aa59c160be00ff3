/*
 * Publishes the newest sTransition, which an older one's destructor leaves in place; moveExtra
 * does nothing.
 */
#include "game/flow/sTransition.h"

ZE_DTI_DEFINE(sTransition, cSystem, 0, 0)

sTransition* sTransition::spInstance = nullptr;

sTransition::sTransition() { spInstance = this; }

sTransition::~sTransition() {
  if (spInstance == this) spInstance = nullptr;
}
void sTransition::moveExtra() {}
