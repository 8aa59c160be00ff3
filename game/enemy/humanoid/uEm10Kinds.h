// The humanoid enemy units of the common humanoid family: their class
// records with parents and kind id words, declared from a table in
// registration order; the family's carried objects come with their headers.
#pragma once

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/uEm0d.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uOm120a.h"
#include "game/enemy/humanoid/uOmChildEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/uEmKinds.h"

// X(class, parent, kind id word). uEm10, its variants, uEm0b-uEm0e have
// headers of their own.
#define GW_HUMANOID_KIND_TABLE(X) \
  X(uEm20, uEnemy, 0x03002000)    \
  X(uEm26, uEm20, 0x03002600)     \
  X(uEm22, uEnemy, 0x03002200)

GW_HUMANOID_KIND_TABLE(GW_ENEMY_KIND_DECLARE)
