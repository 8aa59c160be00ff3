/*
 * Makes the newest sEnemy the one get() returns, until its destruction.
 */
#include "game/flow/sEnemy.h"

ZE_DTI_DEFINE(sEnemy, cSystem, 0, 0)

sEnemy* sEnemy::spInstance = nullptr;

sEnemy::sEnemy() { spInstance = this; }

sEnemy::~sEnemy() {
  if (spInstance == this) spInstance = nullptr;
}
