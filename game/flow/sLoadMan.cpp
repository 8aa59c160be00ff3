/*
 * Points spInstance at the newest load manager, which alone clears it when destroyed.
 */
#include "game/flow/sLoadMan.h"

ZE_DTI_DEFINE(sLoadMan, cSystem, 0, 0)

sLoadMan* sLoadMan::spInstance = nullptr;

sLoadMan::sLoadMan() { spInstance = this; }

sLoadMan::~sLoadMan() {
  if (spInstance == this) spInstance = nullptr;
}
