// The co-op sync records of the enemies: the base record that every enemy
// family's record derives from, and one kind per humanoid family. Only their
// class records and the owner link are here yet; their layouts come with the
// co-op records of the enemies.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cNetEnemy : public ZeObject {
  ZE_DTI_DECLARE(cNetEnemy)
public:
  cNetEnemy() = default;
  cUnitHandle mpOwner;  // the enemy the record belongs to
};

// X(class)
#define GW_NET_ENEMY_KIND_TABLE(X) X(cNetEm0b) X(cNetEm0c) X(cNetEm10) X(cNetEm20) X(cNetEm22)

#define GW_NET_ENEMY_KIND_DECLARE(Class) \
  class Class : public cNetEnemy {       \
    ZE_DTI_DECLARE(Class)                \
  public:                                \
    Class() = default;                   \
  };
GW_NET_ENEMY_KIND_TABLE(GW_NET_ENEMY_KIND_DECLARE)
#undef GW_NET_ENEMY_KIND_DECLARE
