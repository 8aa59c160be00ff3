// The 0c flying parasite.
#pragma once

#include "game/pawn/enemy/uEnemy.h"

class uEm0c : public uEnemy {
  ZE_DTI_DECLARE(uEm0c)
public:
  static constexpr u32 kKindId = 0x03000c00;
  uEm0c() = default;
};
