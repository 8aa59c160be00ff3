// The player class of fixtures that need a player unit and nothing of a
// character (uPlayer's own record makes no player, as the characters'
// records do not): a name-derived class id without the player kind word, no
// parameter row, no resources.
#pragma once

#include "game/pawn/player/uPlayer.h"

class tPlainPlayer : public uPlayer {
  ZE_DTI_DECLARE(tPlainPlayer)
};
