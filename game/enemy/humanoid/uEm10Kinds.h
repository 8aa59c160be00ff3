// The humanoid enemy units and the carried objects of the common humanoid
// family: their class records with parents and kind id words, declared from
// tables in registration order. Their own work comes with each class.
#pragma once

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/uEmKinds.h"
#include "game/object/uObjModel.h"

// X(class, parent, kind id word). uEm10, its variants, uEm0b and uEm0c have
// headers of their own.
#define GW_HUMANOID_KIND_TABLE(X) \
  X(uEm0d, uEnemy, 0x03000d00)    \
  X(uEm0e, uEnemy, 0x03000e00)    \
  X(uEm20, uEnemy, 0x03002000)    \
  X(uEm26, uEm20, 0x03002600)     \
  X(uEm22, uEnemy, 0x03002200)

GW_HUMANOID_KIND_TABLE(GW_ENEMY_KIND_DECLARE)

// The objects the family carries: their base is abstract and has no kind id.
class uOmChildEm10 : public uObjModel {
  ZE_DTI_DECLARE(uOmChildEm10)
public:
  uOmChildEm10() = default;
};

#define GW_HUMANOID_OBJECT_TABLE(X)  \
  X(uOm1202, uOmChildEm10, 0x06120200) \
  X(uOm1203, uOmChildEm10, 0x06120300) \
  X(uOm1206, uOmChildEm10, 0x06120600) \
  X(uOm120a, uOmChildEm10, 0x06120a00) \
  X(uOm120b, uOm120a, 0x06120b00)      \
  X(uOm120c, uOm120a, 0x06120c00)      \
  X(uOm120d, uOm120a, 0x06120d00)
GW_HUMANOID_OBJECT_TABLE(GW_ENEMY_KIND_DECLARE)
