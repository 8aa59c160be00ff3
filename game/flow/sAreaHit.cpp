/*
 * Publishes the newest sAreaHit through get() until that instance is destroyed.
 */
#include "game/flow/sAreaHit.h"

ZE_DTI_DEFINE(sAreaHit, cSystem, 0, 0)

sAreaHit* sAreaHit::spInstance = nullptr;

sAreaHit::sAreaHit() { spInstance = this; }

sAreaHit::~sAreaHit() {
  if (spInstance == this) spInstance = nullptr;
}
