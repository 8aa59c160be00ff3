// The player class of the benchmark programs that need a player unit and
// nothing of a character (uPlayer's own record makes no player): a
// name-derived class id without the player kind word, no parameter row, no
// resources. One source of a program includes it (it defines the record).
#pragma once

#include "core/object/ZeDTI.h"
#include "game/pawn/player/uPlayer.h"

class uBenchPlainPlayer : public uPlayer {
  ZE_DTI_DECLARE(uBenchPlainPlayer)
};
ZE_DTI_DEFINE(uBenchPlainPlayer, uPlayer, 0, 0)
