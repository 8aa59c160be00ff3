// The character unit: the base of the player characters and the enemies
// that move like them. Only its class record is here yet; the character's
// own state and steps come with the character unit's work.
#pragma once

#include "game/pawn/work/uPawn.h"

class uCharacter : public uPawn {
  ZE_DTI_DECLARE(uCharacter)
};
