// The enemy base as far as physics needs it: the source kind of an enemy's
// blasts (landings, falls) and their line of sight from the enemy's position.
#pragma once

#include "game/pawn/uPawn.h"

class uEnemy : public uPawn {
  ZE_DTI_DECLARE(uEnemy)
public:
  uEnemy() = default;
};
