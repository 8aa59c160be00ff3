// The giant's player event actions that its co-op sync record starts on the
// player it holds when the owner's machine saw the player break free (its
// near and far catch). Their own work comes with the giant's actions: until
// then they end on their first step.
#pragma once

#include "game/pawn/work/cEventAct.h"

class cEm40ActNearCatchEscape_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm40ActNearCatchEscape_PL)
public:
  cEm40ActNearCatchEscape_PL() = default;
};

class cEm40ActFarCatchEscape_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm40ActFarCatchEscape_PL)
public:
  cEm40ActFarCatchEscape_PL() = default;
};
