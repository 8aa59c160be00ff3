// The player characters and their costumes: one class per character (no
// instances) and one per costume under it, each only a class record whose
// kind id word 0x01IIIIVV the player system builds from a slot's character
// number and costume to make that slot's player. They add nothing to
// uPlayer. Their resource tables (model, motions, sounds, effects and camera
// sets per costume) are not here yet: until then a costume loads nothing of
// its own and plays as a plain player unit.
#pragma once

#include "game/pawn/player/uPlayer.h"

#define GW_PLAYER_CHARACTER(Class)             \
  class Class : public uPlayer {               \
    ZE_DTI_DECLARE(Class)                      \
  };
#define GW_PLAYER_COSTUME(Class, Character, id) \
  class Class : public Character {             \
    ZE_DTI_DECLARE(Class)                      \
  };
#include "game/pawn/player/uPlCharacters.inc"
#undef GW_PLAYER_CHARACTER
#undef GW_PLAYER_COSTUME
