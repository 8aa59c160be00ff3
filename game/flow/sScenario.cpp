/*
 * Points spInstance at the newest scenario system; an older one's destructor leaves it.
 */
#include "game/flow/sScenario.h"

ZE_DTI_DEFINE(sScenario, cSystem, 0, 0)

sScenario* sScenario::spInstance = nullptr;

sScenario::sScenario() { spInstance = this; }

sScenario::~sScenario() {
  if (spInstance == this) spInstance = nullptr;
}
