/*
 * Publishes the newest sShell, and an older one's destructor leaves it published.
 */
#include "game/flow/sShell.h"

ZE_DTI_DEFINE(sShell, cSystem, 0, 0)

sShell* sShell::spInstance = nullptr;

sShell::sShell() { spInstance = this; }

sShell::~sShell() {
  if (spInstance == this) spInstance = nullptr;
}
