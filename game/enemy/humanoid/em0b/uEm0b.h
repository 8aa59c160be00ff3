// The 0b parasite: a small enemy that leaps onto a player, clings and drains
// life until shaken or knocked off.
#pragma once

#include "game/pawn/enemy/uEnemy.h"

class uEm0b : public uEnemy {
  ZE_DTI_DECLARE(uEm0b)
public:
  static constexpr u32 kKindId = 0x03000b00;
  uEm0b() = default;
};
