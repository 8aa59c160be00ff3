// The creature, boss and gimmick enemy kinds that other units name by class:
// their class records with their parents and kind id words, declared from one
// table. Their own work comes with their families.
#pragma once

#include "game/pawn/enemy/uEnemy.h"

// X(class, parent, kind id word)
#define GW_ENEMY_KIND_TABLE(X)     \
  X(uEm30, uEnemy, 0x03003000)     \
  X(uEm31, uEm30, 0x03003100)      \
  X(uEm34, uEnemy, 0x03003400)     \
  X(uEm43, uEnemy, 0x03004300)     \
  X(uEm44, uEnemy, 0x03004400)     \
  X(uEm46, uEnemy, 0x03004600)

#define GW_ENEMY_KIND_DECLARE(Class, Parent, Kind) \
  class Class : public Parent {                    \
    ZE_DTI_DECLARE(Class)                          \
  public:                                          \
    static constexpr u32 kKindId = Kind;           \
    Class() = default;                             \
  };
GW_ENEMY_KIND_TABLE(GW_ENEMY_KIND_DECLARE)

// The lasher creature. Its tongue is a unit of its own linked to it; the
// player's knife attack on the tongue aims at the tongue's joint 30.
class uEm32 : public uEnemy {
  ZE_DTI_DECLARE(uEm32)
public:
  static constexpr u32 kKindId = 0x03003200;
  static constexpr s32 kTongueJoint = 30;
  uEm32() = default;
  // The linked tongue (uEm32::Tongue); reads null while none is linked.
  cUnitRef<uPawn> mpTongue;
};
// Kept defined: the humanoid kinds declare and define theirs with these.
#define GW_ENEMY_KIND_RECORD(Class, Parent, Kind) ZE_DTI_DEFINE(Class, Parent, 0, Kind)
