// The player characters and their costumes: one class per character (no
// instances) and one per costume under it, each only a class record whose
// kind id word 0x01IIIIVV the player system builds from a slot's character
// number and costume to make that slot's player, and the costume's resource
// table (model, motions, sounds, effects and camera sets). They add nothing
// else to uPlayer. Records and tables: uPlayerClasses.cpp.
#pragma once

#include "game/pawn/player/uPlayer.h"

// Rows of every costume's resource table (an end row follows, not counted).
inline constexpr u32 kPlayerResourceNum = 23;

#define GW_PLAYER_CHARACTER(Class)             \
  class Class : public uPlayer {               \
    ZE_DTI_DECLARE(Class)                      \
  };
#define GW_PLAYER_COSTUME(Class, Character, id, ...)                     \
  class Class : public Character {                                       \
    ZE_DTI_DECLARE(Class)                                                \
  public:                                                                \
    const ResourceRow* getResourceTable() override;                      \
    u32 getResourceCount() override { return kPlayerResourceNum; }       \
  };
#include "game/pawn/player/uPlCharacters.inc"
#undef GW_PLAYER_CHARACTER
#undef GW_PLAYER_COSTUME

// The resource table of a costume class (what its getResourceTable answers),
// without making a player; null for any other class. Asset writers use it.
const uWork::ResourceRow* findPlayerCostumeTable(const ZeDTI* record);
