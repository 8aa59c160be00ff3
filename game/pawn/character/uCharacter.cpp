// The character unit's class record.
#include "game/pawn/character/uCharacter.h"

ZE_DTI_DEFINE_NOINSTANCE(uCharacter, uPawn, 1, 0)
