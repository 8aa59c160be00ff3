// The flying parasite's seize and let-go, and the seized player's events.
#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"

#include "game/enemy/humanoid/em0c/uEm0c.h"

ZE_DTI_DEFINE(cEm0cActCatch, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActRelease, cEm0cAction, 0, 0)

void cEm0cActCatch::start() {
  cEm0cAction::start();
  if (!hasEm0c()) return;
  setStateWord();
  mpEm0c->setFly(false);
}

void cEm0cActCatch::move() {}

void cEm0cActCatch::end() {
  if (hasEm0c()) cEm0cAction::end();
}

void cEm0cActRelease::start() {
  cEm0cAction::start();
  if (!hasEm0c()) return;
  setStateWord();
  mpEm0c->setFly(false);
}

void cEm0cActRelease::move() {}
