// The flying parasite's seize of a player and its let-go, and the three
// event actions it pushes onto the seized player (caught, let go, escape).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/humanoid/em0c/cEm0cAction.h"

class uPlayer;

class cEm0cActCatch : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActCatch)
public:
  cEm0cActCatch() = default;
  void start() override;
  void move() override;
  void end() override;
};

class cEm0cActRelease : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActRelease)
public:
  cEm0cActRelease() = default;
  void start() override;
  void move() override;
};
