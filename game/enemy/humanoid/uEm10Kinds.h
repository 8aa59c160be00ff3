// The humanoid enemy units of the common humanoid family: their class
// records with parents and kind id words, declared from a table in
// registration order; the family's carried objects come with their headers.
#pragma once

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uOm120a.h"
#include "game/enemy/humanoid/uOmChildEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/uEmKinds.h"

// X(class, parent, kind id word). uEm10, its variants, uEm0b, uEm0c, uEm20,
// uEm26 and uEm22 have headers of their own.
#define GW_HUMANOID_KIND_TABLE(X) \
  X(uEm0d, uEnemy, 0x03000d00)    \
  X(uEm0e, uEnemy, 0x03000e00)

GW_HUMANOID_KIND_TABLE(GW_ENEMY_KIND_DECLARE)
