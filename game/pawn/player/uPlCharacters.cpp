/*
 * Expands the shared character and costume list into the class records declared in the header.
 */
#include "game/pawn/player/uPlCharacters.h"

#define GW_PLAYER_CHARACTER(Class) ZE_DTI_DEFINE_NOINSTANCE(Class, uPlayer, ZeDTI::kAbstract, 0)
#define GW_PLAYER_COSTUME(Class, Character, id) ZE_DTI_DEFINE(Class, Character, 0, id)
#include "game/pawn/player/uPlCharacters.inc"
