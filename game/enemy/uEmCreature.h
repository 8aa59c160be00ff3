// The creature enemies whose motion events have their own numbers: class
// records with their kind id words, declared from one table. Their bodies,
// actions and intelligence come with the creature enemies.
#pragma once

#include "game/pawn/enemy/uEnemy.h"

// X(class, parent, kind id word)
#define GW_CREATURE_ENEMIES(X)     \
  X(uEm30, uEnemy, 0x03003000u)    \
  X(uEm31, uEm30, 0x03003100u)     \
  X(uEm32, uEnemy, 0x03003200u)    \
  X(uEm34, uEnemy, 0x03003400u)    \
  X(uEm43, uEnemy, 0x03004300u)    \
  X(uEm44, uEnemy, 0x03004400u)

#define GW_CREATURE_ENEMY_CLASS(Class, Parent, id) \
  class Class : public Parent {                    \
    ZE_DTI_DECLARE(Class)                          \
  public:                                          \
    static constexpr u32 kKindId = id;             \
  };
GW_CREATURE_ENEMIES(GW_CREATURE_ENEMY_CLASS)
#undef GW_CREATURE_ENEMY_CLASS
